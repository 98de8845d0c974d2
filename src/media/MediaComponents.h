#pragma once
// Registers the media layer's component types with the template registry.

void registerMediaComponents();
