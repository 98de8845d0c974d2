#pragma once
// Registers the game's decorative widget effects with the template registry.

void registerEffectComponents();
