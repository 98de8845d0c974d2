#pragma once
// Mesh: triangles in the object's local space (vertices, indices, optional
// per-vertex colors and uvs), and MeshFilter, the component that holds one.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh {
  public:
    Mesh() = default;
    Mesh(std::vector<Vec3> vertices, std::vector<int> indices);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    void setVertices(std::vector<Vec3> v);
    // Throws std::invalid_argument when the count is not a multiple of three or an
    // index is out of range of the vertices.
    void setIndices(std::vector<int> i);
    // Empty or one per vertex.
    void setColors(std::vector<Color> c);
    void setUv(std::vector<Vec2> uv);
    // Local-space box.
    Bounds bounds() const;
    uint64_t version() const { return version_; }

  private:
    void touch();
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    std::vector<Color> colors_;
    std::vector<Vec2> uv_;
    uint64_t version_ = 0;
};

class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> mesh;

    MeshFilter() = default;
    MeshFilter(const MeshFilter& o) : Component(o), mesh(o.mesh) {}
};

}  // namespace engine
