// The resource store reads nothing outside its root: names that climb out, absolute
// names and symbolic links that lead outside are refused with a clear error, while
// names that only wander inside still load. It reads only regular files, no more
// of one than a bound, and says why a file cannot be loaded.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/anim/AnimComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Builds a small folder tree in which an assets folder sits beside a text file it must not reach,
// then asks the resource store for names that stay inside or lead out. Links inside the assets
// point at the outer file, at an inner file and at the parent folder. The store and the log sink
// are shared by the whole process, so the fixture redirects both and puts them back afterwards.
// Logged errors are collected, which lets a test tell a refusal from a resource that is merely
// missing.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("brisko-resources-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "assets" / "sub");
        std::ofstream(base / "secret.txt") << "outside";
        std::ofstream(base / "assets" / "ok.txt") << "inside";
        std::ofstream(base / "assets" / "sub" / "deep.txt") << "deeper";
        fs::create_symlink(base / "secret.txt", base / "assets" / "escape.txt");
        fs::create_symlink(base / "assets" / "ok.txt", base / "assets" / "alias.txt");
        // Links back to the folder above, so up/secret names the outer file through a folder link.
        // It also forms a loop, as up contains assets again.
        fs::create_directory_symlink(base, base / "assets" / "up");
        Resources::instance().setRoot(base / "assets");
        previous = EngineLog::setSink([this](LogKind k, std::string_view t) {
            if (k == LogKind::Error) errors.emplace_back(t);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        EngineLog::setSink(previous);
        Resources::instance().setRoot("assets");
        fs::remove_all(base);
    }
    // Names carry no file extension: ok finds ok.txt. A resource that does not load gives an empty
    // text, which differs from the contents of all the files written above.
    std::string text(const std::string& name) {
        auto t = Resources::instance().load<TextAsset>(name);
        return t ? t->text() : "";
    }
    fs::path base;
    std::vector<std::string> errors;
    EngineLog::Sink previous;
};

TEST_F(ResourcesTest, NamesOutsideTheRootAreRefused) {
    struct Case {
        std::string name;
        const char* why;
    };
    // The first three can be refused from the name alone: sub/../../secret enters sub, returns to
    // the assets and then climbs out. The last two look harmless as names and show their target
    // only when the links are followed.
    const Case refused[] = {
        {"../secret", "leads outside the assets folder"},
        {"sub/../../secret", "leads outside the assets folder"},
        {(base / "secret").string(), "is an absolute path"},
        {"escape", "resolves outside the assets folder"},
        {"up/secret", "resolves outside the assets folder"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        errors.clear();
        EXPECT_EQ(Resources::instance().load(c.name), nullptr);
        EXPECT_FALSE(Resources::instance().exists(c.name));
        // Loading and asking for existence log one error between them, not one each.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        EXPECT_NE(Resources::instance().refusal(c.name).find(c.why), std::string::npos);
    }
    errors.clear();
    EXPECT_EQ(text("ok"), "inside");
    EXPECT_EQ(text("sub/../sub/deep"), "deeper");
    EXPECT_EQ(text("alias"), "inside") << "a link that stays inside is fine";
    EXPECT_EQ(Resources::instance().load("missing"), nullptr);
    EXPECT_TRUE(errors.empty()) << "a missing resource is no refusal";
    EXPECT_TRUE(Resources::instance().loadAll("..").empty());
    // Listing the root meets the outward links too, and must not return the outer file's text. The
    // cast counts on the folder holding nothing but text files.
    for (auto& a : Resources::instance().loadAll(""))
        EXPECT_NE(std::dynamic_pointer_cast<TextAsset>(a)->text(), "outside");
}

// An animator in a window template naming a controller outside the assets, and a
// template asset named by an absolute path, are template errors naming the field.
TEST_F(ResourcesTest, TemplateReferencesOutsideAreTemplateErrors) {
    // Without this the template would fail on an unknown component type before its controller
    // field was looked at.
    registerAnimComponents();
    World world;
    World::setCurrent(&world);
    const std::string cases[] = {
        R"({"type": "Animator", "controller": {"resource": "../../../../../../../etc/hostname"}})",
        R"({"type": "Animator", "controller": {"resource": ")" + (base / "secret").string() +
            R"("}})",
    };
    for (const std::string& component : cases) {
        // Stays empty if nothing is thrown, and then the searches below fail the test.
        std::string message;
        try {
            Template::parse(R"({"root": {"name": "w", "components": [)" + component + "]}}",
                            "window.json")
                ->instantiate(world);
        } catch (const TemplateError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find("window.json: object 'w' field 'Animator.controller': resource"),
                  std::string::npos)
            << message;
        EXPECT_TRUE(message.find("leads outside") != std::string::npos ||
                    message.find("absolute path") != std::string::npos)
            << message;
    }
    // The world is a local, so it must stop being the current one before it goes out of scope.
    World::setCurrent(nullptr);
}

// What cannot be loaded says why, to the caller that asks: the file and what it
// is, or the parse position of bad JSON; nothing blocks on a FIFO.
TEST_F(ResourcesTest, AFileThatCannotBeLoadedSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "fifo.json is a FIFO, not a file that can be read"},
        {"folder", [](const fs::path& f) { fs::create_directory(f); },
         "folder.json is a folder, not a file that can be read"},
        {"zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "zero.json is a link to /dev/zero, a character device"},
        {"missing", [](const fs::path&) {}, "no resource 'missing' in the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(base / "assets" / (std::string(c.name) + ".json"));
        std::string why;
        EXPECT_EQ(Resources::instance().load(c.name, &why), nullptr);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_TRUE(errors.empty()) << "the caller that asks why reports it: " << errors[0];
    EXPECT_EQ(Resources::instance().load("fifo"), nullptr);
    EXPECT_EQ(errors.size(), 0u) << "a missing or unreadable file is no refusal of its name";
}

// A folder with rules: its files are bounded before they are parsed, must be JSON
// templates, and pass the check on the parsed JSON before anything is built.
TEST_F(ResourcesTest, FolderRulesBoundParseAndCheckBeforeBuilding) {
    fs::create_directories(base / "assets" / "Levels");
    int checked = 0;
    Resources::instance().setFolderRules("Levels", {200, [&](const Json& j) -> std::string {
                                                        ++checked;
                                                        return j.contains("bad") ? "it is bad" : "";
                                                    }});
    struct Case {
        const char* name;
        std::string text;
        const char* why;
        int checks;
    };
    const Case cases[] = {
        {"big", R"({"root": {"name": ")" + std::string(300, 'x') + R"("}})",
         "big.json: it is 322 bytes, more than the 200 bytes it may have", 0},
        {"nan", "NaN", "nan.json: not valid JSON: parse error at line 1, column 1", 0},
        {"cut", R"({"root": {"name": )",
         "cut.json: not valid JSON: parse error at line 1, column 19", 0},
        {"utf8", "{\"root\": {\"name\": \"a\xff\"}}", "utf8.json: not valid JSON: parse error", 0},
        {"array", "[]", "array.json: a template needs a \"root\" object", 1},
        {"bad", R"({"bad": 1, "root": {"name": "x"}})", "bad.json: it is bad", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checked = 0;
        std::ofstream(base / "assets" / "Levels" / (std::string(c.name) + ".json")) << c.text;
        std::string why;
        EXPECT_EQ(Resources::instance().load(std::string("Levels/") + c.name, &why), nullptr);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(why.find('\xff'), std::string::npos) << "a message is valid UTF-8";
        EXPECT_EQ(checked, c.checks);
    }
    std::ofstream(base / "assets" / "Levels" / "good.json") << R"({"root": {"name": "x"}})";
    std::string why;
    EXPECT_NE(Resources::instance().load<Template>("Levels/good", &why), nullptr) << why;
    EXPECT_NE(Resources::instance().load<TextAsset>("sub/deep"), nullptr)
        << "other folders are read as before";
    Resources::instance().setFolderRules("Levels", {});
}

// A sprite name that leads outside the assets folder is an error of the template
// that gives it, when the template is built, not a surprise when it is drawn.
TEST_F(ResourcesTest, SpriteNamesOutsideTheAssetsAreTemplateErrors) {
    registerRenderComponents();
    registerUiComponents();
    World world;
    World::setCurrent(&world);
    struct Case {
        std::string component;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Image", "sprite": ")" + (base / "secret").string() + R"("})",
         "field 'Image.sprite': resource '"},
        {R"({"type": "SpriteRenderer", "sprite": "../secret"})",
         "field 'SpriteRenderer.sprite': resource '../secret' leads outside"},
        {R"({"type": "ParticleSystem", "sprite": "sub/../../secret"})",
         "field 'ParticleSystem.sprite': resource 'sub/../../secret' leads outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        std::string message;
        try {
            Template::parse(R"({"root": {"name": "w", "components": [)" + c.component + "]}}",
                            "window.json")
                ->instantiate(world);
        } catch (const TemplateError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find("window.json: object 'w' "), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_NO_THROW(Template::parse(R"({"root": {"name": "w", "components": [
                        {"type": "Image", "sprite": "circle"},
                        {"type": "SpriteRenderer", "sprite": "sub/deep"}]}})",
                                    "window.json")
                        ->instantiate(world))
        << "built-in and inside names are fine";
    World::setCurrent(nullptr);
}

// A template's text of megabytes would take the screen seconds and gigabytes to
// draw: it is an error of the template naming the field, while a long text that
// a screen could show still reads.
TEST_F(ResourcesTest, ATemplateTextPastItsSizeIsAnError) {
    registerUiComponents();
    World world;
    World::setCurrent(&world);
    auto build = [&](size_t bytes) -> std::string {
        try {
            Template::parse(R"({"root": {"name": "w", "components": [{"type": "Text", "text": ")" +
                                std::string(bytes, 'W') + R"("}]}})",
                            "window.json")
                ->instantiate(world);
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "";
    };
    const std::string message = build(2'000'000);
    EXPECT_NE(message.find("window.json: object 'w' field 'Text.text': a text of 2000000 bytes, "
                           "more than the 4096"),
              std::string::npos)
        << message.substr(0, 200);
    EXPECT_EQ(build(4096), "");
    World::setCurrent(nullptr);
}

}  // namespace
