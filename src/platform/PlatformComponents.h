#pragma once
// Registers the platform layer's component types with the template registry.

void registerPlatformComponents();
