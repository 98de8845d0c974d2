#include "gameplay/PictureBuilder.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"
#include "gameplay/GameConst.h"
#include "shapes/MySvgImporter.h"

PictureBuilder::Picture PictureBuilder::Build(const PictureSource& source,
                                              const std::function<int()>& groups,
                                              engine::GameObject* parent) {
    Picture out;
    std::shared_ptr<const engine::Template> level = source.level;
    const std::string path =
        level ? source.name : std::string(GameConst::LevelPath) + std::to_string(source.file);
    if (!level) {
        std::string reason;
        level = engine::Resources::instance().load<engine::Template>(path, &reason);
        if (!level) {
            out.error = reason;
            return out;
        }
    }
    const std::string what = source.level ? source.name : "level asset " + path;
    engine::GameObject* obj = nullptr;
    try {
        obj = level->instantiate(world_, parent);
    } catch (const std::exception& e) {
        out.error = what + ": " + e.what();
        return out;
    }
    obj->setPosition({0, 0, 0});
    obj->setLocalScale(engine::Vec3::one());
    auto fail = [&](std::string why) {
        world_.destroyImmediate(obj);
        out.error = std::move(why);
        return out;
    };
    MySvgImporter* importer = obj->getComponent<MySvgImporter>();
    if (!importer) return fail(what + " has no MySvgImporter on its root");
    // Nothing is built before the picture is known to be playable: it has pieces,
    // and all of them lie inside the walls, above the launcher.
    const engine::Vec3 shownAt =
        importer->ObjectPositions.empty() ? engine::Vec3{} : importer->ObjectPositions[0];
    const MySvgImporter::PictureCheck check =
        importer->CheckPicture(shownAt, GameConst::PlayfieldMin, GameConst::PlayfieldMax);
    if (!check.error.empty()) return fail(what + ": " + check.error);
    int groupCount = 0;
    try {
        groupCount = groups();
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // More groups than pieces would leave groups empty, and the first reveal would
    // show the whole picture.
    importer->SetGroup(std::min(groupCount, check.pieces));
    // The pieces start hidden, as the importer sets itself when it wakes (one built
    // ahead wakes only once it is built).
    importer->isShow = false;
    importer->ImportSVG();
    // Already where the level shows it, so its pieces enter the physics in place
    // rather than being placed and moved again.
    if (!importer->ObjectPositions.empty()) obj->setPosition(importer->ObjectPositions[0]);
    out.root = obj;
    out.importer = importer;
    out.pieces = check.pieces;
    return out;
}

bool PictureBuilder::Prepare(const PictureSource& source, const std::function<int()>& groups) {
    const int file = source.file;
    if (Holds(file)) return true;
    // A root of its own, at rest: the picture is built as under the level's container
    // at its start, whatever that container's animation is doing meanwhile. It is
    // built inactive, so that nothing of it joins the physics or the drawing.
    engine::GameObject* holder = holder_.get();
    if (!holder) {
        holder = world_.createObject("Prepared picture");
        holder_ = engine::Ref<engine::GameObject>(holder);
    }
    holder->setActive(false);
    const Picture picture = Build(source, groups, holder);
    if (!picture.root) return false;
    // Then it wakes, now rather than at the level's start, but stays out of sight and
    // out of play: its colliders and what it draws (its soft edges; the pieces are
    // hidden) are switched off until the level starts.
    std::vector<engine::Ref<engine::Component>> off;
    auto switchOff = [&](engine::Component* c) {
        if (!c->enabled()) return;
        c->setEnabled(false);
        off.emplace_back(c);
    };
    for (auto* c : picture.root->getComponentsInChildren<engine::Collider2D>(true)) switchOff(c);
    for (auto* r : picture.root->getComponentsInChildren<engine::Renderer>(true)) switchOff(r);
    holder->setActive(true);
    ahead_ = {file, picture.pieces, engine::Ref<engine::GameObject>(picture.root), std::move(off)};
    return true;
}

PictureBuilder::Picture PictureBuilder::Take(int file, engine::GameObject* parent) {
    engine::GameObject* obj = ahead_.root.get();
    if (!obj || ahead_.file != file) return {};
    Picture out{obj, obj->getComponent<MySvgImporter>(), ahead_.pieces, {}};
    const std::vector<engine::Ref<engine::Component>> off = std::move(ahead_.switchedOff);
    ahead_ = {};
    obj->setParent(parent, false);
    for (const auto& ref : off)
        if (engine::Component* c = ref.get()) c->setEnabled(true);
    return out;
}

engine::Ref<engine::GameObject> PictureBuilder::Release() {
    engine::Ref<engine::GameObject> root = std::move(ahead_.root);
    ahead_ = {};
    return root;
}
