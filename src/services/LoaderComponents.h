#pragma once
// Adds the asset loader's component types to the component registry.

void registerLoaderComponents();
