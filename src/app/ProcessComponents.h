#pragma once
// Registers the game-process manager with the template registry.

void registerProcessComponents();
