#pragma once
// Process-wide state that belongs to one run of the game (a registry of
// managers, a table of listeners, a shot flag) registers here how to forget
// itself. The engine's shutdown tears its world down and then calls every
// reset, so a second engine made in the same process starts from nothing.

namespace engine::RunState {

using Reset = void (*)();

// Registering the same reset twice keeps one.
void addReset(Reset reset);
// Calls every registered reset, in registration order.
void resetAll();

}  // namespace engine::RunState
