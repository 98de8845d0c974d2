/*
 * Builds a level picture from the record store, one child object with a MySvg for each record, and
 * centres the whole on this object. Import clears the old shapes, fills missing settings, lets
 * each MySvg build its pieces and then groups the shapes by colour. SaveMaterials carries the
 * materials chosen for those groups back into the settings, which the next Import hands to the
 * shapes. CheckPicture repeats the placement arithmetic without building anything, so a change to
 * Import's layout has to be made there as well.
 */
#include "shapes/MySvgImporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

void MySvgImporter::onAwake() {
    // Import passes this flag to the shapes, so pieces built while it is false start with their
    // renderers disabled.
    isShow = false;
}

void MySvgImporter::ImportSVG() {
    DeleteChildren();
    Import();
}

void MySvgImporter::Import() {
    DeleteChildren();
    roots.clear();

    SVGTest* store = svgTest.get();
    if (!store) {
        // The import still runs on with zero records: the old shapes are already gone, and the
        // colour groups end up empty.
        engine::EngineLog::warning("MySvgImporter on '" + gameObject().path() +
                                   "': no record store (svgTest), nothing to build");
    }
    const auto empty = std::vector<SVGTest::Data>{};
    const auto& records = store ? store->dtArr : empty;
    const size_t n = records.size();

    Vec2 c;
    if (n > 0) {
        Vec2 sum;
        for (const auto& r : records) sum += r.centerOffset;
        // Two centres (100, 200) and (300, 400) at scaler 6 sum to (400, 600), scale by 0.06 to
        // (24, 36) and halve to c = (12, 18). The shapes then go to (-12, 18), which puts the mean
        // centre on this object's origin.
        c = sum * (scaler * 0.01f) / static_cast<float>(n);
    }

    svgs.reserve(n);
    roots.reserve(n);
    GameObject& self = gameObject();
    for (size_t i = 0; i < n; ++i) {
        const SVGTest::Data& record = records[i];
        // The list grows but never shrinks here, and filled entries are kept, so settings survive
        // a repeated import.
        if (settings.size() < i + 1) settings.resize(i + 1);
        if (!settings[i]) {
            Color one = defaultMat ? defaultMat->getColor("_ColorOne") : Color{0, 0, 0, 0};
            settings[i] = std::make_shared<MySvgSettings>(defaultMat, false, one);
        }
        GameObject* shape = MySvg::CreateChild(self, record.name + ":" + std::to_string(i));
        MySvg* svg = shape->addComponent<MySvg>();
        svgs.emplace_back(svg);
        // The n == 1 argument asks for the closing piece, which joins the outline's end to its
        // start in a picture of a single record.
        svg->SetSvg(static_cast<int32_t>(i), this, record, settings[i], Groups, n == 1, pm2D,
                    isShow);
        roots.emplace_back(shape);
        // The pieces flip y, so the centre's y goes in unflipped.
        shape->setLocalPosition({-c.x, c.y, 0});
    }
    GroupSvgDataByColor();
}

MySvgImporter::PictureCheck MySvgImporter::CheckPicture(Vec3 position, Vec2 fieldMin,
                                                        Vec2 fieldMax) const {
    PictureCheck out;
    const SVGTest* store = svgTest.get();
    const size_t n = store ? store->dtArr.size() : 0;
    // The same arithmetic as Import and MySvg::TransformPoint: the shapes sit at
    // minus the mean centre, their pieces flip y.
    const float s = scaler * 0.01f;
    Vec2 c;
    if (n > 0) {
        Vec2 sum;
        for (const auto& r : store->dtArr) sum += r.centerOffset;
        c = sum * s / static_cast<float>(n);
    }
    const GameObject& self = gameObject();
    // Lets the check answer for another position without moving the object.
    const Vec2 shift = position.xy() - self.position().xy();
    for (size_t i = 0; i < n; ++i) {
        const SVGTest::Data& r = store->dtArr[i];
        const size_t count = r.Vertices.size();
        // Matches the limits in MySvg: regular pieces need four points, the closing piece two.
        const bool closing = n == 1 && count >= 2;
        if (count < 4 && !closing) continue;
        // A lone record with 6 points counts 3 regular pieces and 1 closing piece; one with 3
        // points counts the closing piece alone.
        out.pieces += static_cast<int>(count >= 4 ? count - 3 : 0) + (closing ? 1 : 0);
        // After the first error the loop goes on counting, so the piece total stays complete while
        // the message names the first record that failed.
        if (!out.error.empty()) continue;
        for (size_t k = 0; k < count; ++k) {
            const Vec2 p = r.worldTransform.MultiplyPoint(r.Vertices[k]) * s;
            const Vec2 w = self.transformPoint({-c.x + p.x, c.y - p.y}) + shift;
            // The limits are inclusive. A NaN coordinate fails these comparisons and is reported
            // as outside.
            if (w.x >= fieldMin.x && w.x <= fieldMax.x && w.y >= fieldMin.y && w.y <= fieldMax.y)
                continue;
            char where[256];
            std::snprintf(where, sizeof where,
                          "point %zu of record %zu reaches (%g, %g), outside the playfield "
                          "x %g..%g, y %g..%g",
                          k, i, static_cast<double>(w.x), static_cast<double>(w.y),
                          static_cast<double>(fieldMin.x), static_cast<double>(fieldMax.x),
                          static_cast<double>(fieldMin.y), static_cast<double>(fieldMax.y));
            out.error = "record '" + r.name + "': " + where;
            break;
        }
    }
    if (out.pieces == 0 && out.error.empty())
        out.error = "the picture has no pieces (" + std::to_string(n) +
                    " records, none with four or more outline points)";
    return out;
}

bool MySvgImporter::ColorSimilar(Color one, Color two, float maxOffset) {
    // Adds up the three channel differences and ignores alpha: colours 0.1 apart in red, green and
    // blue are 0.3 apart here.
    float d = std::fabs(one.r - two.r) + std::fabs(one.g - two.g) + std::fabs(one.b - two.b);
    return d <= maxOffset;
}

void MySvgImporter::GroupSvgDataByColor() {
    // Set aside for the materials: with two old groups and four new ones, the new groups take the
    // materials of old groups 0, 1, 1 and 1.
    std::vector<MatIntListPair> old = std::move(matIntListPair);
    matIntListPair.clear();
    SVGTest* store = svgTest.get();
    for (size_t i = 0; i < svgs.size(); ++i) {
        Color color;
        if (MySvg* s = svgs[i].get())
            color = s->svgTest.Color;
        else if (store && i < store->dtArr.size())
            color = store->dtArr[i].Color;
        else
            continue;
        // Compares with the colour of a group's first shape and takes the first group that fits,
        // so the grouping depends on record order.
        auto it = std::find_if(matIntListPair.begin(), matIntListPair.end(),
                               [&](const MatIntListPair& g) {
                                   return ColorSimilar(g.color, color, kGroupColorOffset);
                               });
        if (it != matIntListPair.end()) {
            it->intList.push_back(static_cast<int32_t>(i));
        } else {
            MatIntListPair group;
            group.intList.push_back(static_cast<int32_t>(i));
            group.color = color;
            matIntListPair.push_back(std::move(group));
        }
    }
    // Materials stay with their group's position; surplus new groups take the last old one's.
    if (!old.empty())
        for (size_t j = 0; j < matIntListPair.size(); ++j)
            matIntListPair[j].mat = old[std::min(j, old.size() - 1)].mat;
}

void MySvgImporter::SaveMaterials() {
    for (const auto& group : matIntListPair)
        for (int32_t x : group.intList) {
            // Group indices can outlast the settings they were made for, so they are checked
            // before use.
            if (x < 0 || static_cast<size_t>(x) >= settings.size()) {
                engine::EngineLog::warning("MySvgImporter on '" + gameObject().path() +
                                           "': colour group names shape " + std::to_string(x) +
                                           " but there are " + std::to_string(settings.size()) +
                                           " settings entries; run Import first");
                continue;
            }
            // A new object replaces the entry, so shapes already built keep the one they were
            // given. The zero colour stays only if the group has no material; otherwise the loop
            // below overwrites it.
            settings[x] = std::make_shared<MySvgSettings>(group.mat, false, Color{0, 0, 0, 0});
        }
    for (auto& s : settings)
        if (s && s->mat) s->colorOne = s->mat->getColor("_ColorOne");
}

void MySvgImporter::DeleteChildren() {
    for (auto& s : svgs)
        if (MySvg* svg = s.get()) {
            GameObject& o = svg->gameObject();
            o.world().destroy(&o);
        }
    svgs.clear();
    // Import fills roots with the same objects that carry the svgs, so they need no destroying of
    // their own.
    roots.clear();
}

void MySvgImporter::ChangePos() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::EngineLog::warning(
            "MySvgImporter::ChangePos: there is no main camera to place the picture in");
        return;
    }
    const float h = cam->orthographicSize;
    const float a = cam->aspect();
    // Advanced after the camera check, so a call without a camera does not use up a step.
    ++pos;
    Vec3 p;
    // Steps clockwise from the top left corner, then returns to the origin. With h = 5 and a =
    // 0.5, step 1 gives (-2.5, 5). The camera's own position is not added.
    switch (pos) {
        case 1:
            p = {-h * a, h, 0};
            break;
        case 2:
            p = {h * a, h, 0};
            break;
        case 3:
            p = {h * a, -h, 0};
            break;
        case 4:
            p = {-h * a, -h, 0};
            break;
        default:
            pos = 0;
            p = {0, 0, 0};
            break;
    }
    gameObject().setPosition(p);
}

void MySvgImporter::Flip() {
    // Runs 1, 2, 3, 4 and back to 1; odd steps stand upright and even ones mirror y.
    flip = flip + 1 > 4 ? 1 : flip + 1;
    gameObject().setLocalScale(flip == 1 || flip == 3 ? Vec3{1, 1, 1} : Vec3{1, -1, 1});
}

void MySvgImporter::SavePosition() {
    ObjectPositions.clear();
    ObjectPositions.push_back(gameObject().position());
}

// Copies material colours into the settings without recolouring any pieces; entries with no
// material keep their colour.
void MySvgImporter::OnValidate() {
    for (auto& s : settings)
        if (s && s->mat) s->colorOne = s->mat->getColor("_ColorOne");
}
