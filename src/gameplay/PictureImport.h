#pragma once
// PictureImport: a picture file dropped on the window (or given with --import)
// becomes a level. The file is read and compiled off the main thread (the window
// stays live; a bar shows the progress when it takes longer than kBarAfter), then
// the picture is kept among the player's pictures and played at once. A picture
// that cannot be a level is refused with a message in the player's language, one
// for each reason, and nothing of it is kept. Every outcome goes to the event
// log: "picture"/"imported" (file, pieces, groups, ms) before the level starts,
// "picture"/"refused" (file, error, text), "picture"/"limit" when the pictures
// are full.
//
// Headless runs wait for the work in the frame after the drop, so that they stay
// deterministic frame by frame. Where the build has no threads (the browser's)
// the work stops the frames while it runs: the bar is shown in the frame before.

#include <atomic>
#include <deque>
#include <memory>
#include <string>

#include "Picture.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/async/BackgroundJob.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/PlayerPictures.h"

class PictureImport : public engine::Component {
  public:
    // A compile that takes longer than this shows its progress.
    static constexpr double kBarAfter = 0.2;
    // How a player's picture plays: this many reveal groups (at most one a piece),
    // with the gate factor and the par of the game's level nearest to it in groups.
    static constexpr int kGroups = 30;

    // A file to import once the first screens are up (--import).
    std::string startWith;

    PictureImport() = default;
    PictureImport(const PictureImport& o) : Component(o), startWith(o.startWith) {}
    ~PictureImport() override;

    static PictureImport* Instance() { return instance_; }

    // Queues a file; files are made into levels one at a time, in turn.
    void Import(const std::string& path);
    // A picture is being made, or waits its turn.
    bool Busy() const { return job_.pending() || !queue_.empty(); }

    // Plays a stored picture at once, from whatever screen is up; false (with the
    // reason shown) when its file cannot be read.
    static bool Play(const std::shared_ptr<const PlayerPicture>& picture);

    // The refusal's name in the event log ("no_usable_shapes"), and the string
    // table key of its message ("PictureNoUsableShapes").
    static std::string ErrorName(levelc::ErrorKind kind);
    static std::string MessageKey(levelc::ErrorKind kind);
    // The message in the player's language (English when the table lacks it).
    static std::string Message(levelc::ErrorKind kind);
    // A path's last part, as the player would call the file, in valid UTF-8.
    static std::string DisplayName(const std::string& path);

    void onAwake() override;
    void onUpdate() override;
    void onDestroy() override;

  private:
    struct Outcome {
        levelc::PictureResult result;
        double ms = 0;
    };
    void begin(const std::string& path);
    void finish(Outcome outcome);
    void refuse(levelc::ErrorKind kind, const std::string& detail);
    void showBar(float share);
    void hideBar();

    static inline PictureImport* instance_ = nullptr;
    std::deque<std::string> queue_;
    engine::BackgroundJob<Outcome> job_;
    std::shared_ptr<std::atomic<float>> share_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::string file_;  // the one being made, as the player calls it
    double startedAt_ = 0;
    int startFrame_ = 0;
    int frames_ = 0;
    engine::Ref<engine::GameObject> bar_;
    engine::Ref<engine::RectTransform> barFill_;
};
