// Sound: clips from the resource store, sources that play, stop and report
// what they do, with and without an open device.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for its lifetime and puts back what was there.
class ScopedEnv {
  public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not stay valid once the variable changes. The name is kept as a bare pointer, so it has
    // to outlive this object; the tests pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        setenv(name, value, 1);
    }
    // A variable that was unset is removed again instead of being left empty, since programs can
    // tell the two apart.
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after someone else had changed it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

// An engine on the game's assets with its settings in a scratch folder.
EngineConfig engineConfig(bool headless, const char* dataFolder) {
    EngineConfig config;
    config.headless = headless;
    // Each caller passes its own folder name and removes that folder at the end of its test.
    config.dataDir = fs::temp_directory_path() / dataFolder;
    config.assets = fs::path(BRISKO_SOURCE_DIR) / "assets";
    return config;
}

// The fixture works on the game's real sound files and opens no device itself, so a test runs on
// the clock alone unless it opens one. Sound events are captured so that tests can read back what
// the sources reported.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The root is remembered before it is replaced, and TearDown puts it back for tests
        // elsewhere in the program.
        oldRoot_ = Resources::instance().root();
        Resources::instance().setRoot(fs::path(BRISKO_SOURCE_DIR) / "assets");
        Resources::instance().clearCache();
        registerAudioComponents();
        World::setCurrent(&world);
        Time::reset();
        // Capture is switched on and then emptied, so that lines from an earlier test cannot be
        // counted in this one.
        EventLog::setCapture(true);
        EventLog::clearCaptured();
    }
    void TearDown() override {
        // Closing comes first and happens even when a test stopped at a failed ASSERT, so an open
        // device does not leak into the next test.
        AudioDevice::close();
        EventLog::setCapture(false);
        EventLog::clearCaptured();
        World::setCurrent(nullptr);
        Resources::instance().clearCache();
        Resources::instance().setRoot(oldRoot_);
    }
    // Sets real time to an absolute value with a frame delta of 0. Playing time is judged by this
    // clock, so tests can jump to just before or after the end of a clip without waiting.
    void at(double seconds) { Time::beginFrame(0, seconds); }

    AudioSource* source(const std::string& clip, bool playOnAwake = false) {
        GameObject* o = world.createObject("Speaker");
        auto* s = o->addComponent<AudioSource>();
        // Play on awake is settled before the clip is given, so with the default argument the
        // source stays quiet until a test calls play.
        s->setPlayOnAwake(playOnAwake);
        s->setClip(Resources::instance().load<AudioClip>("_Audio/" + clip));
        return s;
    }
    std::vector<nlohmann::json> soundEvents() const {
        std::vector<nlohmann::json> out;
        for (auto& line : EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            // Other parts of the engine write to the same log, so lines of another kind are
            // dropped. The order of the sound events is kept, and tests index into it.
            if (j["kind"] == "sound") out.push_back(j);
        }
        return out;
    }

    World world;
    fs::path oldRoot_;
};

TEST_F(AudioTest, ClipsLoadFromTheAudioFolder) {
    auto clip = Resources::instance().load<AudioClip>("_Audio/FireAudio");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "FireAudio");
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->channels(), 1);
    // 12394 bytes of 16-bit mono, less the header.
    EXPECT_NEAR(clip->length(), (12394 - 44) / 2 / 44100.0, 0.01);

    auto all = Resources::instance().loadAll("_Audio");
    std::vector<std::string> names;
    for (auto& a : all)
        if (std::dynamic_pointer_cast<AudioClip>(a)) names.push_back(a->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"BarrierAudio", "CollisionAudio", "FailAudio", "FireAudio",
                                        "LockedAudio", "WinAudio", "fx_lose_1"}));
}

TEST_F(AudioTest, DamagedSoundFileIsReportedByName) {
    fs::path dir = fs::temp_directory_path() / "brisko-audio-test";
    fs::create_directories(dir / "_Audio");
    // The text begins like a wave file but has no usable content, so the file is found and then
    // fails while being decoded.
    std::ofstream(dir / "_Audio" / "Broken.wav") << "RIFF....WAVEnot really";
    Resources::instance().setRoot(dir);
    std::vector<std::string> errors;
    auto previous = EngineLog::setSink([&](LogKind k, std::string_view text) {
        if (k == LogKind::Error) errors.emplace_back(text);
    });
    // A damaged file gives null and one logged error instead of an exception, and the error must
    // name the file so that it can be found.
    EXPECT_EQ(Resources::instance().load("_Audio/Broken"), nullptr);
    EngineLog::setSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Broken.wav"), std::string::npos) << errors[0];
    fs::remove_all(dir);
}

TEST_F(AudioTest, WithoutADeviceSourcesPlayForTheClipLength) {
    ASSERT_EQ(AudioDevice::mode(), AudioDevice::Mode::Closed);
    AudioSource* s = source("WinAudio");
    float length = s->clip()->length();
    // A clip longer than half a second keeps the checks just before and just after its end clearly
    // apart.
    ASSERT_GT(length, 0.5f);

    at(10);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // The two checks stand on either side of the end, at 90% and 101% of the length. Nothing but
    // the clock has moved between them.
    at(10 + length * 0.9);
    EXPECT_TRUE(s->isPlaying());
    at(10 + length * 1.01);
    EXPECT_FALSE(s->isPlaying());

    s->setPitch(2);  // twice as fast
    s->play();
    // At double pitch the clip lasts half its length, so the end falls between 0.49 and 0.51 of
    // it, counted from the second play.
    at(10 + length * 1.01 + length * 0.49);
    EXPECT_TRUE(s->isPlaying());
    at(10 + length * 1.01 + length * 0.51);
    EXPECT_FALSE(s->isPlaying());

    // A looping source has no end of its own: it still plays at 1000 s, far beyond the clip, until
    // stop is called.
    s->setLoop(true);
    s->play();
    at(1000);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlaysAndStopsAreLogged) {
    AudioSource* s = source("FireAudio");
    s->setVolume(0.5f);
    s->setPitch(1.5f);
    // Nothing is playing yet, so this call logs a stop but no cut. A cut is reported when a
    // sounding voice is ended early.
    s->stop();
    s->play();
    auto events = soundEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "FireAudio");
    EXPECT_EQ(events[0]["action"], "stop");
    EXPECT_EQ(events[1]["action"], "play");
    // The event carries the pitch and volume in force at the moment of the play.
    EXPECT_FLOAT_EQ(events[1]["pitch"].get<float>(), 1.5f);
    EXPECT_FLOAT_EQ(events[1]["volume"].get<float>(), 0.5f);

    // Switching the object off stops what plays, and says so.
    s->gameObject().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    events = soundEvents();
    // Two more events follow: the stop, and a cut for the voice it ended. The clock has not moved
    // since play, so that voice was still sounding.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2]["action"], "stop");
    EXPECT_EQ(events[3]["action"], "cut");
    EXPECT_EQ(events[3]["by"], "stop");
}

TEST_F(AudioTest, VoicesOverlapUpToTheCapAndEveryCutOffIsReported) {
    AudioSource* s = source("WinAudio");
    const double length = s->clip()->length();
    // Turns each cut into its reason and the milliseconds the voice had played, as in "restart
    // 100", so that one comparison checks both.
    auto cuts = [&] {
        std::vector<std::string> out;
        for (auto& e : soundEvents())
            if (e["action"] == "cut")
                out.push_back(e["by"].get<std::string>() + " " +
                              std::to_string(e["played_ms"].get<int>()));
        return out;
    };
    // The counters are static and shared by all sources, so they are cleared before the plays and
    // cuts that are added up at the end.
    AudioSource::resetStats();

    // One voice: a play while the clip sounds cuts it; after its end nothing is cut.
    at(1);
    // The second play comes 0.1 s after the first and cuts it, giving "restart 100". The third
    // comes 0.01 s after the second has run out, so there is nothing left to cut.
    s->play();
    at(1.1);
    s->play();
    at(1.1 + length + 0.01);
    s->play();
    EXPECT_EQ(cuts(), std::vector<std::string>{"restart 100"});
    EXPECT_EQ(s->voiceCount(), 1);
    // The third voice has only just begun, so this stop cuts it. The list is cleared right after,
    // but the cut still counts in the totals below.
    s->stop();
    EventLog::clearCaptured();

    // Three voices: plays ring on together, each at its own pitch, until the cap.
    s->setMaxVoices(3);
    at(10);
    s->play();
    at(10.05);
    // Changing the pitch affects the plays that follow; a voice already sounding keeps its own, as
    // the end time of the fast one shows.
    s->setPitch(2);  // half as long
    s->play();
    at(10.1);
    s->setPitch(1);
    s->play();
    EXPECT_EQ(s->voiceCount(), 3);
    EXPECT_TRUE(cuts().empty());
    at(10.2);
    // The voices began at 10, 10.05 and 10.1. The one from 10 is replaced after 0.2 s, hence
    // "voice cap 200", and the count stays at 3.
    s->play();  // the oldest gives way
    EXPECT_EQ(cuts(), std::vector<std::string>{"voice cap 200"});
    EXPECT_EQ(s->voiceCount(), 3);
    // The fast voice began at 10.05 and lasts half the length, so it has just ended while those
    // from 10.1 and 10.2 go on.
    at(10.05 + length / 2 + 0.01);
    EXPECT_EQ(s->voiceCount(), 2) << "the fast voice has ended";

    // Two plays in one frame sound as one.
    EventLog::clearCaptured();
    // By this time the earlier voices have run out. Although three voices are allowed, a second
    // play at the same instant replaces the first instead of doubling it.
    at(20);
    s->play();
    s->play();
    EXPECT_EQ(cuts(), std::vector<std::string>{"restart 0"});
    EXPECT_EQ(s->voiceCount(), 1);

    // Stop silences every voice; the cap cannot be set outside its range.
    at(20.1);
    // This adds a voice to the one begun at 20. The stop that follows ends both, the older first:
    // one after 100 ms, one after 0 ms.
    s->play();
    EventLog::clearCaptured();
    s->stop();
    EXPECT_EQ(cuts(), (std::vector<std::string>{"stop 100", "stop 0"}));
    EXPECT_FALSE(s->isPlaying());
    // The six cuts are the restart after 100 ms, the stop before the cap was raised, the voice
    // cap, the restart after 0 ms and the two from the last stop. The ten plays are three, then
    // four, then two, then one.
    EXPECT_EQ(AudioSource::stats().cutOffs, 6u);
    EXPECT_EQ(AudioSource::stats().plays, 10u);
    // Values outside the range are pulled to its nearest end rather than refused: 0 becomes 1 and
    // 100 becomes kMaxVoices.
    s->setMaxVoices(0);
    EXPECT_EQ(s->maxVoices(), 1);
    s->setMaxVoices(100);
    EXPECT_EQ(s->maxVoices(), AudioSource::kMaxVoices);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceIsEnabled) {
    registerAudioComponents();
    auto t = Template::parse(R"({"root": {"name": "Jingle", "components": [
        {"type": "AudioSource", "clip": {"resource": "_Audio/CollisionAudio"}, "volume": 0.25,
         "pitch": 1.2, "loop": true, "playOnAwake": true}]}})",
                             "jingle.json");
    GameObject* o = t->instantiate(world);
    auto* s = o->getComponent<AudioSource>();
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->name(), "CollisionAudio");
    EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    EXPECT_TRUE(s->loop());
    // No frame has run, so the sound starts while the object is being instantiated, with the clip
    // and settings from the template already in place.
    EXPECT_TRUE(s->isPlaying());
    auto events = soundEvents();
    // One event means that applying the settings neither logs anything nor starts the sound twice.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(events[0]["pitch"].get<float>(), 1.2f);

    // A template that names a missing sound is refused with an exception, unlike a plain load of a
    // damaged file, which returns null.
    EXPECT_THROW(Template::parse(R"({"root": {"name": "X", "components": [
        {"type": "AudioSource", "clip": {"resource": "_Audio/NoSuchSound"}}]}})",
                                 "missing.json")
                     ->instantiate(world),
                 TemplateError);
}

TEST_F(AudioTest, DummyDeviceMixesResampledClips) {
    ASSERT_TRUE(AudioDevice::open(true));
    ASSERT_EQ(AudioDevice::mode(), AudioDevice::Mode::Dummy);
    auto clip = Resources::instance().load<AudioClip>("_Audio/FailAudio");
    ASSERT_TRUE(clip);
    // A chunk is the clip converted to the device's format at a given pitch, so a device has to be
    // open before one can be asked for.
    Mix_Chunk* normal = clip->chunk(1);
    Mix_Chunk* fast = clip->chunk(2);
    ASSERT_TRUE(normal && fast);
    // The same pointer shows that 2 and 2.001 fall into one pitch step and share a conversion, so
    // tiny changes in pitch do not each create a new one.
    EXPECT_EQ(clip->chunk(2.001f), fast) << "one conversion per pitch step";
    // One frame is a 16-bit sample of two bytes for each channel. The chunk's length is in bytes,
    // so dividing by this and by the frequency gives seconds.
    int frame = 2 * AudioDevice::channels();
    double seconds = static_cast<double>(normal->alen) / frame / AudioDevice::frequency();
    EXPECT_NEAR(seconds, clip->length(), 0.01);
    // Twice the pitch leaves half as many samples to play, and so about half the bytes.
    EXPECT_NEAR(static_cast<double>(fast->alen) / normal->alen, 0.5, 0.01);

    AudioSource* s = source("FailAudio");
    at(1);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    at(1 + clip->length() + 0.01);
    EXPECT_FALSE(s->isPlaying()) << "the dummy device follows the engine's clock";

    // Each voice mixes on a channel of its own, and gives it back when it ends.
    s->setLoop(true);
    s->setMaxVoices(3);
    // Four plays 0.1 s apart with a cap of three: the fourth takes the place of the oldest, so the
    // mixer, asked about all channels with -1, counts three.
    for (int i = 0; i < 4; ++i) {
        at(2 + i * 0.1);
        s->play();
    }
    EXPECT_EQ(Mix_Playing(-1), 3);
    s->stop();
    EXPECT_EQ(Mix_Playing(-1), 0);

    // Reopening makes the conversions again for the new device.
    AudioDevice::close();
    EXPECT_EQ(clip->chunk(1), nullptr);
    ASSERT_TRUE(AudioDevice::open(true));
    EXPECT_NE(clip->chunk(1), nullptr);
}

TEST_F(AudioTest, AnOpeningPutOffHappensAtItsTimeOrAtTheFirstQuestion) {
    // Asked for later, nothing is opened until the time comes.
    AudioDevice::openLater(true);
    EXPECT_TRUE(AudioDevice::pending());
    // Setting up a source before anything plays needs no device yet.
    source("FailAudio")->setVolume(0.5f);
    EXPECT_TRUE(AudioDevice::pending());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    AudioDevice::openPending();
    EXPECT_FALSE(AudioDevice::pending());
    EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Dummy);
    AudioDevice::close();

    // A question before then opens it at once: the sound asked for is mixed, not lost.
    AudioDevice::openLater(true);
    AudioSource* s = source("FailAudio");
    at(1);
    // Play needs to know the device, so the pending opening happens inside this call and the sound
    // already has a mixer channel when it returns.
    s->play();
    EXPECT_FALSE(AudioDevice::pending());
    EXPECT_EQ(Mix_Playing(-1), 1);
    s->stop();
    AudioDevice::close();

    // Closed while it waits, it stays closed, and nothing opens it afterwards.
    AudioDevice::openLater(true);
    // Closing also cancels an opening that is still waiting, so pending turns false without SDL
    // audio ever having been started in this step.
    AudioDevice::close();
    EXPECT_FALSE(AudioDevice::pending());
    EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Closed);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioTest, WithoutARendererAWindowsGameOpensTheDeviceAfterItsFirstFrame) {
    // The dummy driver stands in for a sound card, so an engine that is not headless can open a
    // device on a machine without one. The variable is set before the engine starts and restored
    // after it has gone.
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    {
        Engine engine(engineConfig(false, "brisko-audio-window-data"));
        engine.addModule(std::make_unique<AudioModule>());
        std::string error;
        ASSERT_TRUE(engine.start(&error)) << error;
        // Starting the engine only schedules the opening. With no render module there are no
        // screens to wait for, so the first finished frame is enough to bring it about.
        EXPECT_TRUE(AudioDevice::pending());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "opened before the first frame";
        engine.frame();
        EXPECT_FALSE(AudioDevice::pending());
        EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Dummy);
        engine.shutdown();
    }
    // Shutting the engine down closes the device. The inner block ends the engine's life before
    // its data folder is deleted.
    EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Closed);
    fs::remove_all(fs::temp_directory_path() / "brisko-audio-window-data");
}

TEST_F(AudioTest, AWindowsGameOpensTheDeviceBesideItsFrames) {
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    {
        Engine engine(engineConfig(false, "brisko-audio-beside-data"));
        engine.addModule(std::make_unique<AudioModule>());
        std::string error;
        ASSERT_TRUE(engine.start(&error)) << error;
        engine.frame();
        // The frame that asks for the device ends without it: it opens on its own thread
        // and is taken in by a later frame, or by the first question about it.
        EXPECT_FALSE(AudioDevice::pending());
        EXPECT_TRUE(AudioDevice::opening());
        EXPECT_FALSE(AudioDevice::mixingNow());
        AudioSource* s = source("FailAudio");
        at(1);
        s->play();
        EXPECT_FALSE(AudioDevice::opening());
        EXPECT_EQ(Mix_Playing(-1), 1) << "a sound asked for meanwhile is mixed, not lost";
        s->stop();
        engine.shutdown();
    }
    EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Closed);

    // Closed while it opens, it waits for the opening and closes what it opened.
    AudioDevice::openLater(true);
    AudioDevice::openInBackground();
    EXPECT_TRUE(AudioDevice::opening());
    AudioDevice::close();
    EXPECT_FALSE(AudioDevice::opening());
    EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Closed);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    fs::remove_all(fs::temp_directory_path() / "brisko-audio-beside-data");
}

TEST_F(AudioTest, AWindowsGameOpensTheDeviceOnceItsScreensHaveBeenShown) {
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    {
        Engine engine(engineConfig(false, "brisko-audio-screens-data"));
        engine.addModule(std::make_unique<RenderModule>());
        engine.addModule(std::make_unique<AudioModule>());
        std::string error;
        ASSERT_TRUE(engine.start(&error)) << error;
        // The fixture made its own world current. The objects below live in the engine's world, so
        // that one has to be current instead.
        World::setCurrent(&engine.world());
        // With a render module present, frames alone do not open the device: two pass with no user
        // interface in the world, and the opening is still pending.
        engine.frame();
        engine.frame();
        EXPECT_TRUE(AudioDevice::pending()) << "frames of the scene alone";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        // A canvas holding a visible image of 200 by 200 counts as a screen. The next frame shows
        // it, and the device opens by the end of that frame.
        GameObject* canvas = engine.world().createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        GameObject* panel = engine.world().createObject("Panel", canvas);
        panel->addComponent<RectTransform>()->sizeDelta = {200, 200};
        panel->addComponent<Image>()->color = {1, 1, 1, 1};
        engine.frame();
        EXPECT_FALSE(AudioDevice::pending());
        EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Dummy);
        engine.shutdown();
    }
    fs::remove_all(fs::temp_directory_path() / "brisko-audio-screens-data");
}

TEST_F(AudioTest, ModuleRunsSilentWhenNoDeviceOpens) {
    // SDL knows no driver by this name, so opening fails on any machine and the test does not
    // depend on its hardware.
    ScopedEnv audio("SDL_AUDIODRIVER", "no-such-driver");
    std::vector<std::string> warnings;
    auto previous = EngineLog::setSink([&](LogKind k, std::string_view text) {
        if (k == LogKind::Warning) warnings.emplace_back(text);
    });
    {
        Engine engine(engineConfig(true, "brisko-audio-data"));
        engine.addModule(std::make_unique<AudioModule>());
        std::string error;
        // A missing device does not keep the engine from starting. The mode becomes Silent, which
        // is distinct from Closed, where no opening has been made.
        ASSERT_TRUE(engine.start(&error)) << error;
        EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Silent);
        World::setCurrent(&engine.world());
        GameObject* o = engine.world().createObject("Speaker");
        auto* s = o->addComponent<AudioSource>();
        s->setClip(Resources::instance().load<AudioClip>("_Audio/FireAudio"));
        s->play();
        // In Silent mode a source still reports that it plays, so game code that waits for a sound
        // behaves as usual.
        EXPECT_TRUE(s->isPlaying());
        engine.frame();
        engine.shutdown();
    }
    EngineLog::setSink(previous);
    EXPECT_EQ(AudioDevice::mode(), AudioDevice::Mode::Closed);
    // The failed opening is reported once. Playing a sound and running a frame afterwards add no
    // further warnings.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("without sound"), std::string::npos) << warnings[0];
    fs::remove_all(fs::temp_directory_path() / "brisko-audio-data");
}

TEST_F(AudioTest, AFailedSoundCardProbeSaysOnlyOurOneLine) {
    // Whether this driver finds a card depends on the machine, so the checks at the end allow for
    // both outcomes.
    ScopedEnv audio("SDL_AUDIODRIVER", "alsa");
    std::vector<std::string> warnings;
    auto previous = EngineLog::setSink([&](LogKind k, std::string_view text) {
        if (k == LogKind::Warning) warnings.emplace_back(text);
    });
    // What the libraries write to stderr while the device opens.
    const fs::path capture =
        fs::temp_directory_path() / ("brisko-audio-stderr-" + std::to_string(::getpid()) + ".txt");
    // Text already buffered is written out first, so that it goes to the real stderr and not into
    // the capture.
    std::fflush(stderr);
    // Libraries may write to descriptor 2 directly, so the redirection is done at that level and
    // not on the stream. This duplicate is the way back to the original.
    const int savedErr = ::dup(2);
    const int file = ::open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    const bool opened = AudioDevice::open(false);
    AudioDevice::close();
    // Flushed again before descriptor 2 is restored, so that anything still buffered lands in the
    // file and is seen by the check.
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    ::close(file);
    EngineLog::setSink(previous);

    std::ifstream in(capture);
    const std::string noise((std::istreambuf_iterator<char>(in)), {});
    fs::remove(capture);
    // Holds whether or not the device opened: the library's own messages must not reach the
    // player's terminal.
    EXPECT_EQ(noise.find("ALSA"), std::string::npos) << noise;
    // If a card was found there is nothing to warn about. If not, exactly one warning has to say
    // that the game goes on without sound.
    if (!opened) {
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("runs without sound"), std::string::npos) << warnings[0];
    }
}

}  // namespace
