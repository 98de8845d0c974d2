#pragma once
// Host: what differs between the targets the engine runs on, a desktop process
// and a browser page. Each target has its own source file (host/desktop/,
// host/web/) and the build picks one; nothing above the engine sees which.

#include <string>

namespace engine {
class Engine;
}

namespace engine::host {

// Hands the frame loop to the host where the host calls the frames itself (a
// browser calls one per animation frame); false where the caller loops.
bool runFrameLoop(Engine& engine);

// Whether the host sizes and places the game's window itself (a page lays out its
// canvas); where it does not, the engine fits the first window to the display.
bool placesWindow();

// Whether the application may end itself: a desktop process exits; a browser
// page stops its game and leaves (back past it in the tab's history, or closes
// the window that an installed app or the game's own tab is).
bool canQuit();

// Whether the player hands the game files through the host's own control (a
// page's picker) rather than by dropping them on the game's window.
bool picksFiles();

// The settings file was replaced or set aside: where storage needs an explicit
// commit (a browser's), it is made now.
void settingsStored();

// A font file with Chinese glyphs, or empty when there is none.
std::string cjkFontPath();
// Frees what the font lookup holds, at exit once the fonts are closed.
void releaseFontLookup();

}  // namespace engine::host
