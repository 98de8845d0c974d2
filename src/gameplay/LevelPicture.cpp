#include "gameplay/LevelPicture.h"

#include <exception>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/GameConst.h"
#include "shapes/MySvg.h"
#include "shapes/MySvgImporter.h"

LevelPicture::LevelPicture(engine::World& world, engine::GameObject* container,
                           std::weak_ptr<void> lifetime, std::function<bool()> loading)
    : world_(world),
      container_(container),
      lifetime_(std::move(lifetime)),
      loading_(std::move(loading)),
      builder_(world) {}

MySvgImporter* LevelPicture::Importer() const {
    return importer_.get();
}

bool LevelPicture::Replayable(int file) const {
    return file == playedFile_ && !loading_() && root_.get() && importer_.get();
}

bool LevelPicture::Load(int level, const PictureSource& source, bool replay,
                        const std::function<int()>& groups, std::string& error) {
    const int file = source.file;
    if (replay) {
        reset();
        return setGroups(level, source, groups, error);
    }
    Destroy();
    if (container_) {
        container_->setPosition({0, 0, 0});
        container_->setLocalScale(engine::Vec3::one());
    }
    PictureBuilder::Picture picture = builder_.Take(file, container_);
    if (!picture.root) {
        dropPrepared();  // of another file, if any
        picture = builder_.Build(source, groups, container_);
        if (!picture.root) {
            error = picture.error;
            return false;
        }
    }
    root_ = engine::Ref<engine::GameObject>(picture.root);
    importer_ = engine::Ref<MySvgImporter>(picture.importer);
    pieces_ = picture.pieces;
    // Read from the table again as the level starts: it may have changed since the
    // picture was built ahead.
    return setGroups(level, source, groups, error);
}

bool LevelPicture::setGroups(int level, const PictureSource& source,
                             const std::function<int()>& groups, std::string& error) {
    int group = 0;
    try {
        group = groups();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (group > pieces_) {
        // More groups than pieces would leave groups empty, and the first reveal
        // would show the whole picture.
        const std::string asks = source.level
                                     ? source.name
                                     : "level " + std::to_string(level) + ": BeatLevelConfig " +
                                           std::to_string(source.file);
        const std::string has =
            source.level ? "it" : std::string(GameConst::LevelPath) + std::to_string(source.file);
        engine::EngineLog::warning(asks + " asks for " + std::to_string(group) + " groups but " +
                                   has + " has " + std::to_string(pieces_) + " pieces; using " +
                                   std::to_string(pieces_));
        group = pieces_;
    }
    importer_->SetGroup(group);
    return true;
}

void LevelPicture::reset() {
    MySvgImporter* importer = importer_.get();
    const bool shown = importer->isShow;
    int pieces = 0;
    for (auto& svg : importer->svgs) {
        if (!svg.get()) continue;
        for (auto& child : svg->children) {
            engine::MeshRenderer* r = child.get();
            if (!r) continue;
            if (auto* col = r->gameObject().getComponent<engine::CircleCollider2D>()) {
                col->setIsTrigger(false);
                col->setEnabled(true);
            }
            r->setEnabled(shown);
            ++pieces;
        }
    }
    pieces_ = pieces;
}

void LevelPicture::Destroy() {
    playedFile_ = 0;
    if (engine::GameObject* old = root_.get()) world_.destroyImmediate(old);
    root_ = nullptr;
    importer_ = nullptr;
    pieces_ = 0;
}

void LevelPicture::Prepare(const PictureSource& source, const std::function<int()>& groups) {
    if (builder_.Holds(source.file)) return;
    dropPrepared();
    builder_.Prepare(source, groups);
}

void LevelPicture::dropPrepared() {
    if (engine::Ref<engine::GameObject> old = builder_.Release(); old.get())
        engine::startRoutine(lifetime_, discardWhenStarted(std::move(old)));
}

engine::Routine LevelPicture::discardWhenStarted(engine::Ref<engine::GameObject> picture) {
    // Out of sight and out of play as it is, it goes once the level that replaced it is
    // in play, rather than in the frames that start it.
    co_await engine::nextFrame();
    while (loading_()) co_await engine::nextFrame();
    co_await engine::nextFrame();
    if (engine::GameObject* o = picture.get()) world_.destroyImmediate(o);
}
