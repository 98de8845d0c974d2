#include "gameplay/PictureImport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/Game.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameMgr.h"
#include "gameplay/LevelStars.h"
#include "media/LocalizeMgr.h"
#include "platform/OverlayWidgets.h"
#include "platform/dialogs/OverlayDialogs.h"
#include "services/ConfigMgr.h"
#include "services/records/BeatLevelConfig.h"
#include "shapes/LevelCheck.h"
#include "ui/UIMgr.h"
#include "ui/WindowNames.h"

namespace {

using levelc::ErrorKind;

// Each refusal's string table key, and its English for a table without it.
struct KindText {
    ErrorKind kind;
    const char* key;
    const char* english;
};
constexpr KindText kTexts[] = {
    {ErrorKind::NotAnImage, "PictureNotAnImage",
     "This file is not a picture the game can read (SVG, PNG or JPEG)."},
    {ErrorKind::Truncated, "PictureTruncated",
     "This picture is incomplete: the file was cut short."},
    {ErrorKind::Malformed, "PictureMalformed", "This picture is damaged and cannot be read."},
    {ErrorKind::TooBig, "PictureTooBig", "This picture file is too large."},
    {ErrorKind::TooManyShapes, "PictureTooManyShapes", "This picture has too many shapes."},
    {ErrorKind::TooManySegments, "PictureTooManySegments", "This picture is too detailed."},
    {ErrorKind::TooManyPixels, "PictureTooManyPixels", "This picture has too many pixels."},
    {ErrorKind::EmptyViewBox, "PictureEmptyViewBox", "This picture has no size."},
    {ErrorKind::ExternalReference, "PictureExternalReference",
     "This picture uses other files, which the game does not open."},
    {ErrorKind::NoUsableShapes, "PictureNoUsableShapes",
     "This picture has no shapes the game can use."},
    {ErrorKind::TooManyPieces, "PictureTooManyPieces", "This picture would need too many pieces."},
    {ErrorKind::NotARegularFile, "PictureNotARegularFile", "This is not a picture file."},
    {ErrorKind::Unreadable, "PictureUnreadable", "This file could not be read."},
    {ErrorKind::Cancelled, "PictureCancelled", "Making the level was stopped."},
};

std::string text(const char* key, const char* fallback) {
    auto* local = Game::GetMgr<Brisko::LocalizeMgr>();
    std::string s = local ? local->GetByKey(std::string_view(key)) : std::string();
    return s.empty() || s == Brisko::LocalizeMgr::kNotFound ? std::string(fallback) : s;
}

platform::OverlayDialogs& dialogs() {
    static platform::OverlayDialogs d;
    return d;
}

bool headless() {
    engine::Engine* e = engine::Engine::instance();
    return e && e->config().headless;
}

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The game's level nearest to `groups` in reveal groups: a player's picture takes
// its gate factor and its par, so that it plays as that level does.
void nearestLevel(int groups, float& gate, float& par) {
    gate = 60;
    par = 0;
    auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
    if (!configs) return;
    int best = -1, bestLevel = 0;
    for (auto& c : configs->GetAll<Brisko::Common::BeatLevelConfig>()) {
        auto rec = Vorn::ConfigMgr::As<Brisko::Common::BeatLevelConfig>(c);
        if (!rec) continue;
        const int d = std::abs(rec->group - groups);
        if (best < 0 || d < best) {
            best = d;
            bestLevel = rec->level;
            gate = rec->pro;
        }
    }
    if (bestLevel > 0) par = LevelStars::Par(bestLevel);
}

// Valid UTF-8: each byte that starts no well-formed sequence becomes U+FFFD.
std::string validUtf8(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok && len == 2 && c < 0xC2) ok = false;  // overlong
        if (ok && len == 1 && c < 0x20) {
            out += ' ';  // no control characters in a name shown on screen
            ++i;
            continue;
        }
        if (!ok) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(s, i, len);
        i += len;
    }
    return out;
}

}  // namespace

PictureImport::~PictureImport() {
    if (instance_ == this) instance_ = nullptr;
}

void PictureImport::onAwake() {
    instance_ = this;
    // A game started afresh reads its data folder afresh.
    PlayerPictures::instance().Reload();
}

void PictureImport::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
    // A picture still being made stops at its next step rather than holding the exit.
    if (stop_) stop_->store(true);
    hideBar();
}

std::string PictureImport::ErrorName(levelc::ErrorKind kind) {
    std::string name = levelc::errorKindName(kind);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::string PictureImport::MessageKey(levelc::ErrorKind kind) {
    for (const KindText& t : kTexts)
        if (t.kind == kind) return t.key;
    return "PictureMalformed";
}

std::string PictureImport::Message(levelc::ErrorKind kind) {
    for (const KindText& t : kTexts)
        if (t.kind == kind) return text(t.key, t.english);
    return text("PictureMalformed", "This picture is damaged and cannot be read.");
}

std::string PictureImport::DisplayName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (name.empty()) name = path;
    // Long names are cut, at a character's start.
    if (name.size() > 120) {
        std::size_t cut = 120;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return validUtf8(name);
}

void PictureImport::Import(const std::string& path) {
    queue_.push_back(path);
}

void PictureImport::onUpdate() {
    if (!startWith.empty() && ++frames_ >= 3) {
        // After the home window has opened, as a level given on the command line.
        queue_.push_back(startWith);
        startWith.clear();
    }
    for (std::string& path : engine::Input::takeDrops()) queue_.push_back(std::move(path));

    if (job_.pending()) {
        if (!engine::kBackgroundThreads && !headless() && !bar_.get()) {
            // Where the work runs inside take(), the page stands still while it
            // runs: the bar goes up first, in a frame of its own, so that the
            // player sees what the wait is.
            showBar(0);
            return;
        }
        const bool now = headless() ? engine::Time::frameCount() != startFrame_ : job_.ready();
        if (now) {
            Outcome outcome;
            try {
                outcome = job_.take();
            } catch (const std::exception& e) {
                // The compiler never throws; memory running out still may.
                outcome.result.error = levelc::PictureError{ErrorKind::Unreadable, e.what()};
            }
            hideBar();
            finish(std::move(outcome));
        } else if (seconds() - startedAt_ > kBarAfter) {
            showBar(share_->load());
        }
        return;
    }
    if (!queue_.empty()) {
        const std::string path = std::move(queue_.front());
        queue_.pop_front();
        begin(path);
    }
}

void PictureImport::begin(const std::string& path) {
    file_ = DisplayName(path);
    if (PlayerPictures::instance().Full()) {
        const std::string message =
            text("PictureLimit",
                 "You have 100 pictures already. Delete one in My pictures to add another.");
        engine::EngineLog::warning(path + ": not imported: there are " +
                                   std::to_string(PlayerPictures::kMax) + " pictures already");
        engine::EventLog::write("picture", "limit", {{"file", file_}, {"text", message}});
        dialogs().ShowAlert(text("PictureRefusedTitle", "Cannot use this picture"), message,
                            text("OK", "OK"));
        return;
    }
    share_ = std::make_shared<std::atomic<float>>(0.0f);
    stop_ = std::make_shared<std::atomic<bool>>(false);
    startedAt_ = seconds();
    startFrame_ = engine::Time::frameCount();
    job_ = engine::BackgroundJob<Outcome>([path, name = file_, share = share_,
                                           stop = stop_]() -> Outcome {
        Outcome out;
        levelc::PictureBytes file = levelc::readPicture(path);
        if (file.error) {
            out.result.error = file.error;
            return out;
        }
        levelc::PictureOptions options;
        options.name = "Picture";
        const auto start = std::chrono::steady_clock::now();
        out.result = levelc::compilePicture(file.bytes, name, options, [&](float done) {
            share->store(done);
            return !stop->load();
        });
        out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
        return out;
    });
}

void PictureImport::refuse(levelc::ErrorKind kind, const std::string& detail) {
    const std::string message = Message(kind);
    engine::EngineLog::warning("picture " + file_ + " refused: " + detail);
    engine::EventLog::write("picture", "refused",
                            {{"file", file_}, {"error", ErrorName(kind)}, {"text", message}});
    dialogs().ShowAlert(text("PictureRefusedTitle", "Cannot use this picture"), message,
                        text("OK", "OK"));
}

void PictureImport::finish(Outcome outcome) {
    levelc::PictureResult& r = outcome.result;
    if (r.error) {
        refuse(r.error->kind, r.error->detail);
        return;
    }
    // The level is checked as a level file is, before anything is built from it.
    if (std::string over = LevelCheck::budgetError(r.level); !over.empty()) {
        refuse(ErrorKind::TooManyPieces, file_ + ": " + over);
        return;
    }
    std::shared_ptr<const engine::Template> level;
    try {
        level = engine::Template::fromJson(r.level, file_);
    } catch (const std::exception& e) {
        refuse(ErrorKind::Malformed, e.what());
        return;
    }
    for (const std::string& w : r.warnings) engine::EngineLog::warning(file_ + ": " + w);

    PlayerPicture picture;
    picture.name = file_;
    picture.pieces = r.stats.pieces;
    picture.groups = std::max(1, std::min(kGroups, r.stats.pieces));
    nearestLevel(picture.groups, picture.gate, picture.par);
    std::string why;
    std::shared_ptr<const PlayerPicture> stored =
        PlayerPictures::instance().Add(picture, r.json, why);
    engine::EventLog::write("picture", "imported",
                            {{"file", file_},
                             {"pieces", picture.pieces},
                             {"groups", picture.groups},
                             {"ms", static_cast<int>(std::lround(outcome.ms))}});
    if (!stored) {
        // Played all the same; only keeping it failed.
        engine::EngineLog::warning("picture " + file_ + " is played but not kept: " + why);
        stored = std::make_shared<const PlayerPicture>(picture);
        dialogs().ShowAlert(
            text("PictureNotKeptTitle", "Not kept"),
            text("PictureNotKept", "This picture can be played, but it could not be kept."),
            text("OK", "OK"));
    }
    GameMgr* mgr = GameMgr::Instance();
    if (!mgr) return;
    if (stored->key == 0) {
        // Not kept: a key of its own for this run all the same.
        static int unkept = -1000000;
        auto copy = std::make_shared<PlayerPicture>(*stored);
        copy->key = --unkept;
        stored = copy;
    }
    if (mgr->CurrentState() != GameState::HomePage)
        EventCenter::Broadcast(MessageType::ReturnLobby);
    mgr->StartPicture(stored, level);
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
        for (const char* w : {WindowNames::kHome, WindowNames::kLevelSelect, WindowNames::kWin,
                              WindowNames::kFail, WindowNames::kPause, WindowNames::kGallery,
                              WindowNames::kMyPictures, WindowNames::kSetting})
            ui->Close(w, false);
        ui->CreateMain(WindowNames::kGame);
    }
}

bool PictureImport::Play(const std::shared_ptr<const PlayerPicture>& picture) {
    GameMgr* mgr = GameMgr::Instance();
    if (!picture || !mgr) return false;
    std::string why;
    std::shared_ptr<const engine::Template> level = PlayerPictures::instance().Level(*picture, why);
    if (!level) {
        engine::EngineLog::error("picture cannot be played: " + why);
        dialogs().ShowAlert(
            text("PictureRefusedTitle", "Cannot use this picture"),
            text("PictureFileDamaged", "This picture's file is damaged and was set aside."),
            text("OK", "OK"));
        return false;
    }
    if (mgr->CurrentState() != GameState::HomePage)
        EventCenter::Broadcast(MessageType::ReturnLobby);
    mgr->StartPicture(picture, level);
    return true;
}

void PictureImport::showBar(float share) {
    share = std::clamp(share, 0.0f, 1.0f);
    if (!bar_.get()) {
        auto& world = engine::World::current();
        engine::GameObject* root = platform::overlay::topCanvas("PictureProgress", 4500);
        auto* dim = world.createObject("Dim", root);
        platform::overlay::place(dim, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        dim->addComponent<engine::Image>()->color = {0, 0, 0, 0.55f};
        auto* panel = world.createObject("Panel", root);
        platform::overlay::place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 330});
        auto* back = panel->addComponent<engine::Image>();
        back->color = {0.98f, 0.97f, 0.94f, 1};
        back->cornerRadius = 48;
        platform::overlay::label(panel, "Title",
                                 text("PictureMaking", "Making a level of your picture..."), 48, 1,
                                 {0.15f, 0.15f, 0.2f, 1}, {0, 70}, {780, 110});
        auto* track = world.createObject("Track", panel);
        platform::overlay::place(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {700, 56});
        auto* trackImage = track->addComponent<engine::Image>();
        trackImage->color = {0.85f, 0.87f, 0.92f, 1};
        trackImage->cornerRadius = 28;
        auto* fill = world.createObject("Fill", track);
        engine::RectTransform* rt =
            platform::overlay::place(fill, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
        auto* fillImage = fill->addComponent<engine::Image>();
        fillImage->color = {1.0f, 0.48f, 0.27f, 1};
        fillImage->cornerRadius = 28;
        bar_ = engine::Ref<engine::GameObject>(root);
        barFill_ = engine::Ref<engine::RectTransform>(rt);
        engine::EventLog::write("picture", "progress", {{"file", file_}});
    }
    if (engine::RectTransform* rt = barFill_.get()) rt->setAnchors({0, 0}, {share, 1});
}

void PictureImport::hideBar() {
    if (engine::GameObject* root = bar_.get()) engine::World::current().destroy(root);
    bar_ = nullptr;
    barFill_ = nullptr;
}
