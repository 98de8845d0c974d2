/*
 * Keeps triangle geometry consistent while its parts are replaced one by one. Vertices are the
 * reference: new indices, colors and uvs are checked against their count, so vertices must be set
 * first. Each accepted change takes a number from a shared counter, which tells renderers to
 * rebuild.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
std::atomic<uint64_t> g_meshVersions{1};
}

Mesh::Mesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    setVertices(std::move(vertices));
    setIndices(std::move(indices));
}

void Mesh::touch() {
    version_ = ++g_meshVersions;
}

void Mesh::setVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    // Colors and uvs survive a change of vertices when the count stays the same; otherwise they
    // are dropped.
    if (!colors_.empty() && colors_.size() != vertices_.size()) colors_.clear();
    if (!uv_.empty() && uv_.size() != vertices_.size()) uv_.clear();
    touch();
}

void Mesh::setIndices(std::vector<int> i) {
    // Both checks run before the move, so a rejected list leaves the old indices and version in
    // place. With 4 vertices, 0 to 3 are valid.
    if (i.size() % 3 != 0)
        throw std::invalid_argument("mesh indices must come in threes, got " +
                                    std::to_string(i.size()));
    for (int x : i)
        if (x < 0 || static_cast<size_t>(x) >= vertices_.size())
            throw std::invalid_argument("mesh index " + std::to_string(x) + " is out of range of " +
                                        std::to_string(vertices_.size()) + " vertices");
    indices_ = std::move(i);
    touch();
}

void Mesh::setColors(std::vector<Color> c) {
    if (!c.empty() && c.size() != vertices_.size())
        throw std::invalid_argument("mesh colors must be one per vertex");
    colors_ = std::move(c);
    touch();
}

void Mesh::setUv(std::vector<Vec2> uv) {
    if (!uv.empty() && uv.size() != vertices_.size())
        throw std::invalid_argument("mesh uvs must be one per vertex");
    uv_ = std::move(uv);
    touch();
}

Bounds Mesh::bounds() const {
    Bounds b;
    // Depth is ignored: the box covers x and y.
    for (auto& v : vertices_) b.encapsulate(v.xy());
    return b;
}

}  // namespace engine
