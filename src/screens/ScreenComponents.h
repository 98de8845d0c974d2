#pragma once
// Registers the game screens' component types with the template registry.

void registerScreenComponents();
