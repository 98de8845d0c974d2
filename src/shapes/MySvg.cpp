#include "shapes/MySvg.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/EdgeFringe.h"
#include "engine/render/Mesh.h"
#include "shapes/MySvgImporter.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Regular pieces draw (0, 3, 1) and (0, 2, 3); the closing piece's corners come in
// another order, hence its own list.
constexpr std::array<int, 6> kPieceIndices = {0, 3, 1, 0, 2, 3};
constexpr std::array<int, 6> kClosingIndices = {3, 2, 0, 1, 3, 0};
constexpr const char* kClosingName = "AABBCCC";

// The importer's own default, for a shape that has lost its importer.
constexpr float kDefaultScaler = 6;

}  // namespace

float MySvg::scaler() const {
    if (MySvgImporter* p = parent.get()) return p->scaler;
    return kDefaultScaler;
}

GameObject* MySvg::CreateChild(GameObject& parentObject, std::string name) {
    GameObject* o = parentObject.world().createObject(std::move(name), &parentObject);
    // A new child shares its parent's placement; a parent away from the origin
    // needs the inverse so the child still starts at the world origin.
    const engine::Affine2& m = parentObject.worldMatrix();
    bool identity = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0 &&
                    parentObject.position().z == 0;
    if (!identity) {
        Vec3 ps = parentObject.lossyScale();
        auto inv = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : 1.0f / v; };
        o->setLocalScale({inv(ps.x), inv(ps.y), inv(ps.z)});
        o->setLocalRotation(-parentObject.rotation());
        o->setPosition({0, 0, 0});
    }
    return o;
}

Vec3 MySvg::TransformPoint(Vec2 v) const {
    return TransformPoint(v, scaler() * 0.01f);
}

Vec3 MySvg::TransformPoint(Vec2 v, float scale) const {
    Vec2 p = svgTest.worldTransform.MultiplyPoint(v) * scale;
    return {p.x, p.y, 0};
}

void MySvg::SetSvg(int32_t index_, MySvgImporter* parent_, const SVGTest::Data& svgTest_,
                   std::shared_ptr<MySvgSettings> settings_, int32_t groups, bool isCreate,
                   std::shared_ptr<engine::PhysicsMaterial2D> pm2D_, bool isShow_) {
    index = index_;
    parent = engine::Ref<MySvgImporter>(parent_);
    pm2D = std::move(pm2D_);
    Groups = groups;
    isShow = isShow_;
    svgTest = svgTest_;
    settings = std::move(settings_);
    DeleteChildren();
    Import(isCreate);
    ChangeColor();
    isInited = true;
}

void MySvg::Import(bool isCrerate) {
    const auto& v = svgTest.Vertices;
    const size_t n = v.size();
    if (n >= 4) children.reserve(children.size() + (n - 3) + (isCrerate ? 1 : 0));
    const size_t first = children.size();
    const std::string& shapeName = gameObject().name();
    std::vector<std::array<Vec3, 4>> built;
    if (n >= 4) built.reserve(n - 3);
    const float scale = scaler() * 0.01f;
    for (size_t k = 0; k + 3 < n; ++k) {
        std::array<Vec3, 4> corners = {TransformPoint(v[k], scale), TransformPoint(v[k + 1], scale),
                                       TransformPoint(v[k + 2], scale),
                                       TransformPoint(v[k + 3], scale)};
        built.push_back(corners);
        float strength = static_cast<float>(k) / static_cast<float>(n);
        // "<shape>-[k]", made in one allocation.
        const std::string number = std::to_string(k);
        std::string name;
        name.reserve(shapeName.size() + number.size() + 3);
        name.append(shapeName).append("-[").append(number).push_back(']');
        BuildPiece(corners, kPieceIndices, std::move(name), k % 2 == 0, true, strength);
    }
    AddEdgeFringe(first, built);
    if (isCrerate) CreateLastObject();
    ChangeColor();
}

void MySvg::CreateLastObject() {
    const auto& v = svgTest.Vertices;
    const size_t n = v.size();
    // Joining end to start takes two points at each end; with fewer there is nothing to join.
    if (n < 2) return;
    std::array<Vec3, 4> corners = {TransformPoint(v[0]), TransformPoint(v[1]),
                                   TransformPoint(v[n - 2]), TransformPoint(v[n - 1])};
    BuildPiece(corners, kClosingIndices, kClosingName, true, false, 1.0f);
}

void MySvg::BuildPiece(const std::array<Vec3, 4>& corners, const std::array<int, 6>& indices,
                       std::string name, bool withCollider, bool usePm2D, float strength) {
    GameObject* piece = CreateChild(gameObject(), std::move(name));
    piece->reserveComponents(withCollider ? 3 : 2);
    // Artwork y grows downwards; the piece's scale turns it upwards.
    piece->setLocalScale({1, -1, 1});

    auto mesh = std::make_shared<engine::Mesh>(std::vector<Vec3>(corners.begin(), corners.end()),
                                               std::vector<int>(indices.begin(), indices.end()));
    auto filter = std::make_shared<engine::MeshFilter>();
    filter->mesh = mesh;
    piece->addComponent(std::move(filter));

    // Enabled state and material are set before the renderer joins the scene, so a
    // hidden piece never registers for drawing.
    auto renderer = std::make_shared<engine::MeshRenderer>();
    renderer->setEnabled(isShow);
    renderer->setSharedMaterial(mat());
    if (isGradient()) {
        renderer->material();
        engine::MaterialPropertyBlock block;
        block.setFloat("_Strength", strength);
        renderer->setPropertyBlock(block);
    }
    engine::MeshRenderer* raw = renderer.get();
    piece->addComponent(std::move(renderer));

    if (withCollider) {
        // The circle sits on the piece's box: centred on it, with the mean of its half
        // sides as the initial radius, so thin pieces do not reach far past their edges.
        engine::Bounds b = mesh->bounds();
        Vec2 size = b.size();
        float initial = (size.x + size.y) * 0.25f;
        auto collider = std::make_shared<engine::CircleCollider2D>();
        collider->setOffset(b.center());
        collider->setRadius(initial * kColliderShrink);
        if (usePm2D) collider->setSharedMaterial(pm2D);
        piece->setTag(kPieceTag);
        piece->addComponent(std::move(collider));
    }
    children.emplace_back(raw);
}

void MySvg::ChangeColor() {
    if (isGradient()) return;
    if (children.empty()) return;
    if (auto m = mat()) m->setColor("_ColorOne", colorOne());
}

engine::EdgeFringe* MySvg::edgeFringe(bool make) {
    // The picture's one fringe sits on the importer's object (the picture's root).
    engine::GameObject* at = nullptr;
    if (MySvgImporter* p = parent.get()) at = p->ownerOrNull();
    if (!at) at = ownerOrNull();
    if (!at) return nullptr;
    auto* fringe = at->getComponent<engine::EdgeFringe>();
    if (!fringe && make) fringe = at->addComponent<engine::EdgeFringe>();
    return fringe;
}

namespace {

// Whether `p` lies in the convex cell with corners `q` (in order around it).
bool insideCell(const std::array<engine::Vec2, 4>& q, engine::Vec2 p) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 a = q[static_cast<size_t>(i)], b = q[static_cast<size_t>((i + 1) % 4)];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

}  // namespace

void MySvg::AddEdgeFringe(size_t first, const std::vector<std::array<engine::Vec3, 4>>& pieces) {
    // The even pieces are the cells of the strip, each between two rungs (corners 0-1
    // and 2-3). Along a span a rung is shared with the next cell; where the span ends
    // (at the shape's outline) nothing lies beyond it, and that rung gets a soft edge.
    // The sides along the bands run level in the artwork: they have no stairs.
    if (pieces.size() < 1) return;
    engine::EdgeFringe* fringe = edgeFringe(true);
    auto cell = [&](size_t k) {
        const auto& c = pieces[k];
        return std::array<engine::Vec2, 4>{c[0].xy(), c[2].xy(), c[3].xy(), c[1].xy()};
    };
    for (size_t k = 0; k < pieces.size() && first + k < children.size(); k += 2) {
        engine::MeshRenderer* piece = children[first + k].get();
        if (!piece) continue;
        const auto q = cell(k);  // p_i, p_i+1, q_i+1, q_i
        const engine::Vec2 centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        struct Rung {
            engine::Vec2 a, b;
            int from, to, inside;
        };
        const Rung rungs[2] = {{q[0], q[3], 0, 1, 2}, {q[1], q[2], 2, 3, 0}};
        for (const Rung& r : rungs) {
            const engine::Vec2 mid = (r.a + r.b) * 0.5f;
            const engine::Vec2 away = mid - centre;
            const float len = away.length();
            if (len <= 0) continue;
            // A little past the rung, away from this cell: inside a neighbouring cell of
            // the strip when the span goes on.
            const engine::Vec2 probe = mid + away * (0.05f * (r.b - r.a).length() / len + 0.02f);
            bool covered = false;
            for (size_t n : {k - 2, k + 2})
                if (n < pieces.size() && insideCell(cell(n), probe)) covered = true;
            if (!covered) fringe->add(*piece, r.from, r.to, r.inside, this);
        }
    }
}

void MySvg::DeleteChildren() {
    if (engine::EdgeFringe* fringe = edgeFringe(false)) fringe->clear(this);
    for (auto& r : children)
        if (engine::MeshRenderer* mr = r.get()) {
            GameObject& o = mr->gameObject();
            o.world().destroy(&o);
        }
    children.clear();
}

void MySvg::OnValidate() {
    if (!isInited) return;
    ChangeColor();
    if (MySvgImporter* p = parent.get())
        if (index >= 0 && static_cast<size_t>(index) < p->settings.size())
            p->settings[index] = settings;
}
