// The resource store reads nothing outside its root: names that climb out, absolute
// names and symbolic links that lead outside are refused with a clear error, while
// names that only wander inside still load.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/anim/AnimComponents.h"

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

}  // namespace
