// The audio manager over the shipped clips: one source per clip, the sound
// switch that refuses without touching anything, overlapping repeats, rising
// runs, exact key look-ups, removed sources, and folders with no or clashing
// clips.

#include "media/AudioMgr.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "media/AudioName.h"
#include "platform/ProfileSwitches.h"

namespace {

// At file scope because the switch handed to ProfileSwitches is a lambda without captures. The
// manager's answers change as soon as a test writes to it.
bool g_soundOn = true;

// Sets up the process-wide services a manager needs, namely the current world, resource root,
// sound switch, event capture and log sink, and puts them back afterwards. A test calls start,
// triggers sounds, then reads what happened from sounds and logged instead of listening. Because
// those services are shared, two of these fixtures must not be alive at once.
class AudioMgrTest : public ::testing::Test {
  protected:
    AudioMgrTest() {
        engine::Time::reset();
        engine::World::setCurrent(&world);
        engine::AudioClip::registerLoader();
        // Has to be read before useAssets replaces the root, or the destructor would restore the
        // wrong folder.
        previousRoot_ = engine::Resources::instance().root();
        useAssets(std::filesystem::path(BRISKO_SOURCE_DIR) / "assets");
        g_soundOn = true;
        platform::ProfileSwitches::install([] { return g_soundOn; }, [] { return true; });
        // Clearing along with switching on keeps events of earlier tests out of sounds.
        engine::EventLog::setCapture(true);
        engine::EventLog::clearCaptured();
        Log::useLog = true;
        // The sink writes into this fixture's lines, so it must be taken out again before the
        // fixture goes away.
        previousSink_ = engine::EngineLog::setSink(
            [this](engine::LogKind, std::string_view text) { lines.emplace_back(text); });
    }
    ~AudioMgrTest() override {
        engine::EngineLog::setSink(previousSink_);
        Log::useLog = false;
        // Iterates over a copy, because destroying a root changes the world's own list. The
        // objects go while the world is still current and before the statics are reset.
        for (auto& root : std::vector(world.roots())) world.destroyImmediate(root.get());
        engine::World::setCurrent(nullptr);
        Game::ResetStatics();
        platform::ProfileSwitches::install(nullptr, nullptr);
        engine::EventLog::setCapture(false);
        engine::EventLog::clearCaptured();
        useAssets(previousRoot_);
        // Stays empty unless emptyAudio ran, so no folder is removed for tests on the shipped
        // assets.
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
    }

    // Changing the root alone is not enough: clips cached from the previous folder could still be
    // handed out.
    void useAssets(const std::filesystem::path& root) {
        engine::Resources::instance().setRoot(root);
        engine::Resources::instance().clearCache();
    }
    // An assets folder of our own with an empty "_Audio".
    void emptyAudio() {
        // Process id and test name together keep parallel runs apart. A folder left by an earlier
        // run under the same name is removed first.
        scratch = std::filesystem::temp_directory_path() /
                  ("brisko-audio-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch / "_Audio");
        useAssets(scratch);
    }
    // The manager on its object, past its first frame.
    AudioMgr* start() {
        // Adding the component does not yet fill asDict; that happens in runStarts. A test that
        // needs to act between the two has to make these calls itself.
        auto* mgr = world.createObject("AudioMgr")->addComponent<AudioMgr>();
        world.runStarts();
        return mgr;
    }
    // "play <clip>" / "stop <clip>" for every sound event so far.
    std::vector<std::string> sounds() const {
        // Each captured line is one JSON object. Events of other kinds are skipped, and the order
        // of the sounds is kept.
        std::vector<std::string> out;
        for (auto& line : engine::EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            if (j["kind"] == "sound")
                out.push_back(j["action"].get<std::string>() + " " + j["name"].get<std::string>());
        }
        return out;
    }
    // Matches any part of any line collected since the fixture was built or lines was last
    // cleared.
    bool logged(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    engine::World world;
    std::vector<std::string> lines;
    std::filesystem::path scratch;

  private:
    std::filesystem::path previousRoot_;
    engine::EngineLog::Sink previousSink_;
};

TEST_F(AudioMgrTest, GivesEveryClipItsOwnQuietSource) {
    AudioMgr* mgr = start();
    EXPECT_TRUE(logged("Audio clip count: 7"));
    std::vector<std::string> keys;
    for (auto& [key, source] : mgr->asDict) keys.push_back(key);
    // The map yields its keys in byte order, so the lower-case name comes after all the
    // capitalised ones.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"BarrierAudio", "CollisionAudio", "FailAudio", "FireAudio",
                                        "LockedAudio", "WinAudio", "fx_lose_1"}));
    EXPECT_EQ(mgr->clipDict.size(), 7u);
    // The enum names double as clip keys. LockedAudio and fx_lose_1 are not in this list and are
    // covered by the key check above.
    for (AudioName name : {AudioName::FireAudio, AudioName::FailAudio, AudioName::WinAudio,
                           AudioName::CollisionAudio, AudioName::BarrierAudio}) {
        engine::AudioSource* source = nullptr;
        ASSERT_TRUE(mgr->TryGetAudioSource(std::string(describeEnum(name)), source))
            << describeEnum(name);
        EXPECT_EQ(&source->gameObject(), &mgr->gameObject());
        EXPECT_EQ(source->clip()->name(), describeEnum(name));
        EXPECT_EQ(source->pitch(), 1);
        EXPECT_EQ(source->volume(), 1);
        EXPECT_FALSE(source->loop());
        EXPECT_EQ(source->maxVoices(), AudioMgr::kVoicesPerClip);
        EXPECT_FALSE(source->isPlaying());
    }
    // Creating the sources must not sound anything.
    EXPECT_TRUE(sounds().empty());
}

TEST_F(AudioMgrTest, SoundOffRefusesAndTouchesNothing) {
    AudioMgr* mgr = start();
    // Played while the switch is still on, so there is a running voice that the refusals below
    // could wrongly disturb.
    ASSERT_TRUE(mgr->TryPlay("WinAudio", true, 1, 1));
    engine::AudioSource* win = nullptr;
    ASSERT_TRUE(mgr->TryGetAudioSource("WinAudio", win));

    g_soundOn = false;
    // The arguments 2 and 0.25 differ from the 1 each source holds, so a refusal that came after
    // writing them would show up in the loop below.
    for (const char* key : {"WinAudio", "FireAudio", "fx_lose_1", "NoSuchClip"})
        EXPECT_FALSE(mgr->TryPlay(key, true, 2, 0.25f)) << key;
    for (auto& [key, source] : mgr->asDict) {
        EXPECT_EQ(source->pitch(), 1) << key;
        EXPECT_EQ(source->volume(), 1) << key;
    }
    // What was playing goes on.
    EXPECT_TRUE(win->isPlaying());
    // Still the single play from before: the refusals logged neither a new sound nor a stop.
    EXPECT_EQ(sounds(), std::vector<std::string>{"play WinAudio"});
    EXPECT_FALSE(mgr->TryPlayRising("CollisionAudio"));
    EXPECT_EQ(sounds(), std::vector<std::string>{"play WinAudio"});
}

TEST_F(AudioMgrTest, RepeatsOverlapUpToTheVoiceCapButOneFrameSoundsOnce) {
    AudioMgr* mgr = start();
    engine::AudioSource* fire = nullptr;
    ASSERT_TRUE(mgr->TryGetAudioSource("FireAudio", fire));
    // Two requests in one frame: the second starts the clip over.
    ASSERT_TRUE(mgr->TryPlay("FireAudio", true, 1.5f, 0.5f));
    ASSERT_TRUE(mgr->TryPlay("FireAudio", true, 1, 1));
    EXPECT_EQ(sounds(),
              (std::vector<std::string>{"play FireAudio", "cut FireAudio", "play FireAudio"}));
    EXPECT_EQ(fire->voiceCount(), 1);
    EXPECT_EQ(fire->pitch(), 1);

    // Requests in following frames ring on together; past the cap the oldest gives way.
    engine::EventLog::clearCaptured();
    // One voice is already sounding, so kVoicesPerClip - 1 further frames fill the cap exactly and
    // nothing is cut yet.
    for (int i = 1; i < AudioMgr::kVoicesPerClip; ++i) {
        engine::Time::beginFrame(0.01, 0.01 * i);
        ASSERT_TRUE(mgr->TryPlay("FireAudio", i % 2 == 0, 2, 0.25f));
    }
    EXPECT_EQ(fire->voiceCount(), AudioMgr::kVoicesPerClip);
    const auto overlapping = sounds();
    EXPECT_EQ(std::count(overlapping.begin(), overlapping.end(), "cut FireAudio"), 0);
    // Has to be later than the last frame of the loop, 0.01 * (kVoicesPerClip - 1). With a cap
    // above 5 the clock would no longer move forward here.
    engine::Time::beginFrame(0.01, 0.05);
    ASSERT_TRUE(mgr->TryPlay("FireAudio", true, 1, 1));
    EXPECT_EQ(fire->voiceCount(), AudioMgr::kVoicesPerClip);
    const auto capped = sounds();
    // Events have added up since the clear, so just the last two belong to this request. The
    // oldest voice is cut before the new one starts, and the count stays at the cap.
    ASSERT_GE(capped.size(), 2u);
    EXPECT_EQ(capped.back(), "play FireAudio");
    EXPECT_EQ(capped[capped.size() - 2], "cut FireAudio");
    EXPECT_EQ(fire->volume(), 1);
    // Overlap comes from voices inside one source, so the object still has seven sources.
    EXPECT_EQ(mgr->gameObject().getComponents<engine::AudioSource>().size(), 7u);
}

TEST_F(AudioMgrTest, QuickRunsRiseASemitoneAPlayAndStartLowAfterAPause) {
    AudioMgr* mgr = start();
    // The pitch of each play in hundredths, rounded: 1.0595 becomes 106. These are ratios times
    // 100, not musical cents.
    auto pitches = [] {
        std::vector<int> cents;
        for (auto& line : engine::EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            if (j["kind"] == "sound" && j["action"] == "play")
                cents.push_back(static_cast<int>(std::lround(j["pitch"].get<double>() * 100)));
        }
        return cents;
    };
    double t = 1;
    // Moves the clock, then plays. The time is kept in t so that later steps can be given relative
    // to the last play.
    auto playAt = [&](double at) {
        t = at;
        engine::Time::beginFrame(0.01, t);
        return mgr->TryPlayRising("CollisionAudio");
    };
    // Ten plays 0.1 s apart climb seven semitones and stay there.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(playAt(1 + 0.1 * i));
    // Step n has pitch 2^(n/12): 1.0595, 1.1225 and so on up to 2^(7/12) = 1.4983, which rounds to
    // 150 and is then held.
    EXPECT_EQ(pitches(), (std::vector<int>{100, 106, 112, 119, 126, 133, 141, 150, 150, 150}));
    EXPECT_NEAR(mgr->RisingPitch("CollisionAudio"), 1.498f, 1e-3f);
    // Another sound keeps its own run; a pause starts this one again at pitch 1.
    engine::EventLog::clearCaptured();
    // At 1.95 the run is 0.05 s old and stays at the top. BarrierAudio in the same frame begins at
    // 100, so runs are counted per key.
    ASSERT_TRUE(playAt(t + 0.05));
    ASSERT_TRUE(mgr->TryPlayRising("BarrierAudio"));
    EXPECT_EQ(pitches(), (std::vector<int>{150, 100}));
    engine::EventLog::clearCaptured();
    // Just past kRunGap the run starts over, and a play 0.2 s later already continues it at 106.
    ASSERT_TRUE(playAt(t + AudioMgr::kRunGap + 0.01));
    ASSERT_TRUE(playAt(t + 0.2));
    EXPECT_EQ(pitches(), (std::vector<int>{100, 106}));
    // Unknown sounds start no run.
    EXPECT_FALSE(mgr->TryPlayRising("NoSuchClip"));
    EXPECT_EQ(mgr->RisingPitch("NoSuchClip"), 1.0f);
}

TEST_F(AudioMgrTest, KeysMatchExactly) {
    AudioMgr* mgr = start();
    for (const char* key : {"fireaudio", "FIREAUDIO", "FireAudio ", "", "fx_lose_1.wav"}) {
        // A non-null pointer that is never followed. It shows that a failed look-up overwrites the
        // caller's pointer with null instead of leaving it alone.
        engine::AudioSource* source = reinterpret_cast<engine::AudioSource*>(1);
        EXPECT_FALSE(mgr->TryGetAudioSource(key, source)) << key;
        EXPECT_EQ(source, nullptr);
        EXPECT_FALSE(mgr->TryPlay(key, true, 1, 1)) << key;
    }
    EXPECT_TRUE(sounds().empty());
}

TEST_F(AudioMgrTest, RemovedOrDestroyedSourcesAreNeverUsed) {
    AudioMgr* mgr = start();
    mgr->RemoveAudioSource("FailAudio");
    // Removing a key that does not exist must do nothing.
    mgr->RemoveAudioSource("NoSuchClip");
    engine::AudioSource* source = nullptr;
    // The key is gone at once, but the component itself is counted out only after flushDestroyed,
    // which takes the seven sources to six.
    EXPECT_FALSE(mgr->TryGetAudioSource("FailAudio", source));
    EXPECT_FALSE(mgr->TryPlay("FailAudio", true, 1, 1));
    world.flushDestroyed();
    EXPECT_EQ(mgr->gameObject().getComponents<engine::AudioSource>().size(), 6u);

    // A source destroyed behind the manager's back reads as missing too.
    ASSERT_TRUE(mgr->TryGetAudioSource("WinAudio", source));
    world.destroyImmediate(source);
    EXPECT_FALSE(mgr->TryPlay("WinAudio", true, 1, 1));
    EXPECT_FALSE(mgr->TryGetAudioSource("WinAudio", source));
    EXPECT_TRUE(sounds().empty());

    // A new source under a used key replaces the entry; the older source stays.
    auto clip = mgr->clipDict.at("FireAudio");
    mgr->AddAudio("CollisionAudio", clip, true, 1, 1);
    ASSERT_TRUE(mgr->TryGetAudioSource("CollisionAudio", source));
    EXPECT_EQ(source->clip(), clip);
    EXPECT_TRUE(source->loop());
    // Six after the removal, five after WinAudio was destroyed, and six again with the added
    // source. Replacing the entry does not destroy the old CollisionAudio source.
    EXPECT_EQ(mgr->gameObject().getComponents<engine::AudioSource>().size(), 6u);
}

TEST_F(AudioMgrTest, EmptyFolderOrClashingNamesLeaveTheMissingSoundsSilent) {
    // Must come before start, since the manager collects its clips from the current root.
    emptyAudio();
    AudioMgr* empty = start();
    EXPECT_TRUE(logged("Audio clip count: 0"));
    EXPECT_TRUE(empty->asDict.empty());
    EXPECT_FALSE(empty->TryPlay("FireAudio", true, 1, 1));
    // The first manager and the statics go before the second one is made in the same world.
    world.destroyImmediate(&empty->gameObject());
    Game::ResetStatics();

    // Two clips of one name: the later one and every clip after it get no source.
    useAssets(std::filesystem::path(BRISKO_SOURCE_DIR) / "assets");
    // Drops the first manager's messages, so the check at the end sees just those of the second.
    lines.clear();
    // Does not use start, because the clip list has to be changed after the component exists and
    // before runStarts builds the sources from it.
    auto* clash = world.createObject("AudioMgr")->addComponent<AudioMgr>();
    auto& clips = *clash->clipArr;
    ASSERT_EQ(clips.size(), 7u);
    // The list becomes BarrierAudio, CollisionAudio, BarrierAudio and then the rest. Building
    // stops at the third entry, which leaves two sources.
    clips.insert(clips.begin() + 2, clips[0]);
    world.runStarts();
    std::vector<std::string> keys;
    for (auto& [key, source] : clash->asDict) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"BarrierAudio", "CollisionAudio"}));
    EXPECT_TRUE(logged("two clips are named 'BarrierAudio'"));
}

}  // namespace
