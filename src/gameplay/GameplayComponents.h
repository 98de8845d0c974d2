#pragma once
// Adds the gameplay component types (level state, balls, launcher, aiming,
// gates, walls, camera fitting, built-in player) to the component registry and
// hooks the level state and the player's switches into the layers below.
void registerGameplayComponents();
