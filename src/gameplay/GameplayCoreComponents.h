#pragma once
// Adds the gameplay core's component types (the pools) to the component registry.

void registerGameplayCoreComponents();
