#pragma once
// LevelPicture: the picture of the level in play, under the playfield's picture
// container, and the one built ahead for the level that comes next. It brings a
// level file's picture in (put back as built when the same picture is played
// again, the one built ahead taken, or a new one built), lets old pictures go
// once they are out of the way, and says why a file cannot be played; what that
// means for the level is the level flow's to decide.

#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/async/Routine.h"
#include "gameplay/PictureBuilder.h"

class MySvgImporter;

class LevelPicture {
  public:
    // `container`: where the picture in play goes. `lifetime`: of the owner, whose
    // frames let old pictures go. `loading`: whether a level is being brought in now.
    LevelPicture(engine::World& world, engine::GameObject* container, std::weak_ptr<void> lifetime,
                 std::function<bool()> loading);

    // Level file `file`'s picture in place for level `level`, its pieces hidden, not
    // yet in play: with `replay` (see Replayable) the one in play put back, otherwise a
    // new one. Its reveal groups are what `groups` reads from the level's table, at
    // most one per piece (a clamp is warned of). False, with the reason in `error`,
    // when it cannot be played or the table fails.
    bool Load(int level, const PictureSource& source, bool replay,
              const std::function<int()>& groups, std::string& error);
    // The pieces of the picture in play.
    int Pieces() const { return pieces_; }
    // File `file`'s picture is the one in play now: played again, it is put back.
    void Played(int file) { playedFile_ = file; }
    // The picture in play, destroyed at once.
    void Destroy();
    // Whether file `file`'s picture is in play, whole and played, so that playing it
    // again only needs its pieces put back (a retry or a restart) rather than rebuilt.
    bool Replayable(int file) const;

    // Builds file `file`'s picture ahead, out of sight and out of play; one built
    // ahead for another file is let go. Nothing when it cannot be played (its start
    // says why).
    void Prepare(const PictureSource& source, const std::function<int()>& groups);
    engine::GameObject* Prepared() const { return builder_.Prepared(); }

    engine::GameObject* Root() const { return root_.get(); }
    MySvgImporter* Importer() const;

  private:
    // Every piece back as built: hidden (or shown, as the picture asks), solid, in play.
    void reset();
    bool setGroups(int level, const PictureSource& source, const std::function<int()>& groups,
                   std::string& error);
    void dropPrepared();
    engine::Routine discardWhenStarted(engine::Ref<engine::GameObject> picture);

    engine::World& world_;
    engine::GameObject* container_;
    std::weak_ptr<void> lifetime_;
    std::function<bool()> loading_;
    PictureBuilder builder_;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<MySvgImporter> importer_;
    int pieces_ = 0;
    // The file whose picture is in play and has been played (0: none, or one loading).
    int playedFile_ = 0;
};
