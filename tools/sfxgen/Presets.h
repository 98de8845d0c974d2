#pragma once
// The game's sound clips, each named after the clip file the game loads.

#include <string_view>
#include <vector>

#include "sfxgen/Synth.h"

namespace sfxgen {

const std::vector<Sound>& gamePresets();

// The preset with that name, or nullptr.
const Sound* findPreset(std::string_view name);

}  // namespace sfxgen
