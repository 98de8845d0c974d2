#pragma once
// Registers the rendering components (Camera, SpriteRenderer, MeshFilter,
// MeshRenderer, LineRenderer, ParticleSystem), the "Material" asset kind and
// the ".png" image loader. Safe to call more than once.

namespace engine {

void registerRenderComponents();

}  // namespace engine
