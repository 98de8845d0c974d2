#pragma once
// PictureBuilder: turns a level file into its picture, hidden and grouped, or
// says why it cannot be played, and builds one picture ahead so that a level's
// start only has to bring it in. It touches no screen and no level state; the
// level flow decides what to do with what it returns.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {
class Template;
class World;
}  // namespace engine
class MySvgImporter;

// Where a level's picture comes from: one of the game's level files
// ("Levels/<file>"), or a level template held in memory (a player's own picture),
// which the flow knows by a key of its own below 0 in place of a file number.
struct PictureSource {
    PictureSource(int levelFile = 0) : file(levelFile) {}  // NOLINT: a file number is a source
    PictureSource(int key, std::shared_ptr<const engine::Template> template_, std::string name_)
        : file(key), level(std::move(template_)), name(std::move(name_)) {}

    int file = 0;
    std::shared_ptr<const engine::Template> level;  // null: the level file
    std::string name;                               // names it in messages when in memory
};

class PictureBuilder {
  public:
    struct Picture {
        engine::GameObject* root = nullptr;  // null when it cannot be played
        MySvgImporter* importer = nullptr;
        int pieces = 0;
        std::string error;  // why, when root is null
    };

    explicit PictureBuilder(engine::World& world) : world_(world) {}

    // Level file `file`'s picture under `parent`, its pieces hidden and split into
    // the reveal groups `groups` asks for (at most one per piece; asked once the file
    // is known to be playable, and a throw is the error), placed where the level
    // shows it. Nothing is built unless the picture can be played: it has pieces,
    // and all of them lie inside the playfield; otherwise nothing is left behind.
    Picture Build(const PictureSource& source, const std::function<int()>& groups,
                  engine::GameObject* parent);

    // Builds file `file`'s picture ahead, out of sight and out of play: under a
    // root of its own, at rest, its colliders and drawing switched off. False when it
    // cannot be played (the level's start reports why). Release a picture built
    // ahead for another file first.
    bool Prepare(const PictureSource& source, const std::function<int()>& groups);
    // Whether the picture built ahead is file `file`'s.
    bool Holds(int file) const { return ahead_.file == file && ahead_.root.get(); }
    // The picture built ahead for `file`, moved under `parent` and switched on again;
    // an empty Picture when there is none for that file.
    Picture Take(int file, engine::GameObject* parent);
    // Lets the picture built ahead go: its root, for the caller to destroy when it
    // suits (null when there is none).
    engine::Ref<engine::GameObject> Release();
    // The picture built ahead, or null.
    engine::GameObject* Prepared() const { return ahead_.root.get(); }

  private:
    engine::World& world_;
    struct Ahead {
        int file = 0;
        int pieces = 0;
        engine::Ref<engine::GameObject> root;
        // Its colliders and renderers that Take switches on again.
        std::vector<engine::Ref<engine::Component>> switchedOff;
    };
    Ahead ahead_;
    // The inactive root the picture is built under, made once.
    engine::Ref<engine::GameObject> holder_;
};
