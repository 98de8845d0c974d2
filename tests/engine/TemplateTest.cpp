// Template references and enumeration names: an included template is built in
// place with its own paths, changed by overrides written in the including file,
// and joins the including file's paths; malformed references, overrides, cycles
// and runaway nesting are refused with the file, object and field and leave
// nothing behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The values leave a gap on purpose: 3 written as a number must give Cross, which a reader
// counting positions (Cross would be 1) would get wrong.
enum class Mood : int32_t { Calm = 0, Cross = 3 };
// It is never passed to addEnum, so files can only give its values as integers: 1 reads as B,
// while the name "B" is refused.
enum class Unnamed : int32_t { A, B };

// Its text shows which file's "assets" table a name was looked up in, such as "home" against
// "scene" in the first test.
class Note : public Asset {
  public:
    std::string text;
};

// Carries one field for each kind of value under test: a plain number, named and unnamed
// enumerations, a list, an object reference and an asset.
class Holder : public Component {
  public:
    int value = 0;
    Mood mood = Mood::Calm;
    std::vector<Mood> moods;
    Unnamed unnamed = Unnamed::A;
    Ref<GameObject> buddy;
    std::shared_ptr<Note> note;
    // Not registered as a field, so no file can set it; only onAwake does, which lets tests tell
    // whether the component was woken.
    bool awoken = false;
    void onAwake() override { awoken = true; }
};

// No template lists this type among its own components. It appears only when an override's
// "components" list adds it.
class Tagger : public Component {
  public:
    int value = 0;
};

// Runs from SetUp, so tests sharing a process register the same names again in the same global
// registries. Registration has to bear being repeated.
void registerTypes() {
    auto& r = ComponentRegistry::global();
    // The error case for "Grumpy" expects these names listed as "Calm, Cross", so renaming or
    // adding one here changes that message too.
    r.addEnum<Mood>({{"Calm", Mood::Calm}, {"Cross", Mood::Cross}});
    r.add<Holder>("Holder")
        .field("value", &Holder::value)
        .field("mood", &Holder::mood)
        .field("moods", &Holder::moods)
        .field("unnamed", &Holder::unnamed)
        .field("buddy", &Holder::buddy)
        .field("note", &Holder::note);
    r.add<Tagger>("Tagger").field("value", &Tagger::value);
    // A note without "text" gets an empty string instead of failing.
    AssetKinds::add("Note", [](const Json& j, ReadContext&) {
        auto n = std::make_shared<Note>();
        n->text = j.value("text", "");
        return n;
    });
}

class TemplateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerTypes();
        // The process id and test name keep tests running at the same time out of each other's
        // files. A parameterized test's name contains a slash, so its root is a nested directory;
        // write() creates the missing levels.
        root = fs::temp_directory_path() /
               ("template-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // Resources is one shared instance, so the root set here holds for the whole process until
        // TearDown puts "assets" back.
        Resources::instance().setRoot(root);
        World::setCurrent(&world);
    }
    void TearDown() override {
        // The current world is a member of this fixture, so the global pointer is cleared before
        // that member is destroyed.
        World::setCurrent(nullptr);
        Resources::instance().setRoot("assets");
        fs::remove_all(root);
    }
    // Takes a resource path without extension: "_UI/Badge" becomes _UI/Badge.json under root, with
    // the _UI folder made as needed.
    void write(const std::string& path, const std::string& text) {
        fs::path p = root / fs::u8path(path + ".json");
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is completely
        // written before a later load reads it.
        std::ofstream(p) << text;
    }
    std::shared_ptr<Template> load(const std::string& path) {
        return Resources::instance().load<Template>(path);
    }
    // The message of the TemplateError that instantiating `path` throws ("" if none).
    std::string failure(const std::string& path) {
        auto t = load(path);
        // An empty result means success, so a template that does not load must return some text.
        // The callers' searches for message pieces then fail and print it.
        if (!t) return "not loaded";
        try {
            // The returned roots are dropped, but whatever was built stays in the world, where
            // callers can check what is left. Exceptions other than TemplateError are not caught
            // and fail the test.
            t->instantiateAll(world);
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "";
    }
    // Gives null when nothing stands at the path, so it serves paths the test expects to exist.
    Holder* holder(const std::string& path) {
        GameObject* o = world.find(path);
        return o ? o->getComponent<Holder>() : nullptr;
    }

    fs::path root;
    // A new world comes with each test, so roots() starts empty; the checks that a failure leaves
    // nothing behind depend on that.
    World world;
};

TEST_F(TemplateTest, IncludedTreesKeepTheirOwnPathsJoinTheIncludersAndTakeOverrides) {
    // A window in its own file, with a badge included in turn.
    write("_UI/Badge", R"({"root": {"name": "Badge", "components": [{"type": "Holder",
        "value": 1, "buddy": {"ref": "Icon"}}], "children": [{"name": "Icon", "active": false}]}})");
    // Home's reference "Panel/Title" is relative to its own root and is written before any
    // renaming. The scene below renames that child, and the reference must still find it.
    write("_UI/Home", R"({"assets": {"hello": {"kind": "Note", "text": "home"}},
      "root": {"name": "Home", "components": [{"type": "Holder", "value": 2,
          "buddy": {"ref": "Panel/Title"}, "note": {"asset": "hello"}}],
        "children": [{"name": "Panel", "children": [
            {"name": "Title", "position": [1, 2, 0], "components": [{"type": "Holder", "value": 3}]},
            {"template": "_UI/Badge"}]}]}})");
    // Keys beside "template" change the included root itself, here its position and Holder value.
    // Keys under "overrides" are paths below that root using the names in the included files, so
    // "Panel/Title" is right even though the same entry renames it to Heading. Probe and Deep use
    // the final paths, which start at the scene's roots and contain the new name.
    write("scenes/main", R"({"assets": {"mine": {"kind": "Note", "text": "scene"}},
      "roots": [
        {"name": "UI", "children": [{"name": "Dynamic", "children": [
          {"template": "_UI/Home", "position": [5, 0, 0], "Holder": {"value": 20},
           "overrides": {
             "Panel/Title": {"name": "Heading", "active": false, "scale": [2, 2, 1],
                             "Holder": {"value": 30, "mood": "Cross", "buddy": {"ref": "Probe"},
                                        "note": {"asset": "mine"}}},
             "Panel/Badge/Icon": {"tag": "Shiny", "active": true,
                                  "components": [{"type": "Tagger", "value": 7}]}}}]}]},
        {"name": "Probe", "components": [{"type": "Holder",
          "buddy": {"ref": "UI/Dynamic/Home/Panel/Heading"}}]},
        {"name": "Deep", "components": [{"type": "Holder",
          "buddy": {"ref": "UI/Dynamic/Home/Panel/Badge/Icon"}}]}]})");
    auto roots = load("scenes/main")->instantiateAll(world);
    ASSERT_EQ(roots.size(), 3u);

    // The included root stands where the node stood, with the node's own changes.
    GameObject* home = world.find("UI/Dynamic/Home");
    // The assertion ends the test here, as the lines below would otherwise use a null pointer.
    ASSERT_NE(home, nullptr);
    EXPECT_FLOAT_EQ(home->localPosition().x, 5);
    EXPECT_EQ(home->getComponent<Holder>()->value, 20);
    // Its own references still resolve in its own paths, through the renamed child.
    GameObject* heading = world.find("UI/Dynamic/Home/Panel/Heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(home->getComponent<Holder>()->buddy.get(), heading);
    ASSERT_TRUE(home->getComponent<Holder>()->note);
    // The name "hello" exists only in Home's assets, so finding it shows the included file keeps
    // its own table.
    EXPECT_EQ(home->getComponent<Holder>()->note->text, "home");

    // The override changed the object and read its values in the scene's own scope.
    EXPECT_FALSE(heading->activeSelf());
    EXPECT_FLOAT_EQ(heading->localScale().x, 2);
    EXPECT_FLOAT_EQ(heading->localPosition().y, 2) << "what the override leaves alone stays";
    Holder* h = heading->getComponent<Holder>();
    EXPECT_EQ(h->value, 30);
    EXPECT_EQ(h->mood, Mood::Cross);
    // Probe is a root of the scene and unknown to Home, so this reference can only resolve from
    // the scene's paths.
    EXPECT_EQ(h->buddy.get(), world.findRoot("Probe"));
    ASSERT_TRUE(h->note);
    EXPECT_EQ(h->note->text, "scene");
    EXPECT_FALSE(h->awoken) << "an inactive object's components wait for activation";

    // Templates included in turn are reached by their merged paths too.
    GameObject* icon = world.find("UI/Dynamic/Home/Panel/Badge/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->tag(), "Shiny");
    // Badge's file makes Icon inactive, and the override two templates up turns it on. This also
    // needs every parent up to UI to be active.
    EXPECT_TRUE(icon->activeInHierarchy());
    // A "components" list in an override adds a component, whereas a type name used as a key
    // changes one already there and is refused if there is none.
    ASSERT_NE(icon->getComponent<Tagger>(), nullptr);
    EXPECT_EQ(icon->getComponent<Tagger>()->value, 7);
    EXPECT_EQ(holder("UI/Dynamic/Home/Panel/Badge")->buddy.get(), icon);
    EXPECT_EQ(holder("Probe")->buddy.get(), heading);
    EXPECT_EQ(holder("Deep")->buddy.get(), icon);
    EXPECT_TRUE(holder("UI/Dynamic/Home")->awoken);

    // The window file alone builds as before: the scene's changes stay in the scene.
    world.destroyImmediate(roots[0]);
    GameObject* alone = load("_UI/Home")->instantiate(world);
    // The value is 2 again, not 20, and the child is Title again, not Heading: overrides act on
    // the objects built for the scene and are not written back into the loaded Home template.
    EXPECT_EQ(alone->getComponent<Holder>()->value, 2);
    EXPECT_NE(world.find("Home/Panel/Title"), nullptr);
}

TEST_F(TemplateTest, ATemplateOfSeveralRootsIncludesAsSiblings) {
    // Touch refers to a path that begins with the name of its sibling root, so references within
    // one file reach across its roots.
    write("scenes/field", R"({"roots": [
        {"name": "Env", "children": [{"name": "Paddle"}]},
        {"name": "Touch", "components": [{"type": "Holder", "buddy": {"ref": "Env/Paddle"}}]}]})");
    // With several roots, override keys begin with a root's name, as in "Env/Paddle". With a
    // single root they are relative to it, and the empty key means the root itself.
    write("scenes/main", R"({"roots": [{"name": "Main"},
        {"template": "scenes/field", "overrides": {"Env/Paddle": {"position": [0, -4, 0]}}},
        {"name": "Mgr", "components": [{"type": "Holder", "buddy": {"ref": "Env/Paddle"}}]}]})");
    auto roots = load("scenes/main")->instantiateAll(world);
    // The reference node gives no object of its own: Main, the two included roots and Mgr make
    // four.
    ASSERT_EQ(roots.size(), 4u);
    std::vector<std::string> names;
    for (GameObject* r : roots) names.push_back(r->name());
    // The included roots take the place of the reference in file order, between Main and Mgr.
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "Env", "Touch", "Mgr"}));
    GameObject* paddle = world.find("Env/Paddle");
    ASSERT_NE(paddle, nullptr);
    EXPECT_FLOAT_EQ(paddle->localPosition().y, -4);
    EXPECT_EQ(holder("Touch")->buddy.get(), paddle);
    EXPECT_EQ(holder("Mgr")->buddy.get(), paddle);
}

TEST_F(TemplateTest, EnumerationsReadNamesAndNumbers) {
    write("ok", R"({"root": {"name": "r", "components": [{"type": "Holder",
        "mood": "Cross", "moods": ["Calm", 3, "Cross"], "unnamed": 1}]}})");
    GameObject* o = load("ok")->instantiate(world);
    Holder* h = o->getComponent<Holder>();
    EXPECT_EQ(h->mood, Mood::Cross);
    // The list mixes both spellings, and the number 3 gives the same value as the name "Cross".
    EXPECT_EQ(h->moods, (std::vector<Mood>{Mood::Calm, Mood::Cross, Mood::Cross}));
    EXPECT_EQ(h->unnamed, Unnamed::B);
}

// One set of files that must fail to build, with what the error has to say. PrintTo labels the
// case by its last piece, so that should be the most telling one.
struct BadCase {
    std::map<std::string, std::string> files;  // resource path -> text; "main" is built
    // Each piece is searched for separately, so the order in which they appear in the message is
    // not checked.
    std::vector<std::string> expected;         // pieces of the message
};

// What ctest and failure messages show for a case: the last piece of its message.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << (c.expected.empty() ? std::string("no message") : c.expected.back());
}

class TemplateReferenceErrors : public TemplateTest,
                                public ::testing::WithParamInterface<BadCase> {};

TEST_P(TemplateReferenceErrors, NameFileObjectAndFieldAndLeaveNothingBehind) {
    for (auto& [path, text] : GetParam().files) write(path, text);
    std::string message = failure("main");
    // This also lets "not loaded" through; the pieces below then reject it, since they come from
    // real template errors.
    ASSERT_FALSE(message.empty()) << "instantiation should fail";
    for (auto& piece : GetParam().expected)
        EXPECT_NE(message.find(piece), std::string::npos) << message << "\nlacks: " << piece;
    // The first case lists a good root "A" before the bad reference, so an empty world means that
    // the whole build is undone, not only the failing node.
    EXPECT_TRUE(world.roots().empty()) << "a failed instantiation leaves no objects";
}

// Only the root has a Holder. Child has none, which the case overriding a Holder on Child relies
// on.
const std::string kWindow = R"({"root": {"name": "W", "components": [{"type": "Holder"}],
    "children": [{"name": "Child"}]}})";

// The misspellings "valeu" and "Hodler" are deliberate and must stay. An override with the empty
// key is reported as 'overrides[]'. In the three-file cycle, main leads into the loop without
// belonging to it: a includes b and b includes a, so the message has to show the whole chain up to
// the second a.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateReferenceErrors,
    ::testing::Values(
        BadCase{{{"main", R"({"roots": [{"name": "A"}, {"template": "nowhere"}]})"}},
                {"main.json", "field 'template'", "no template at resource path 'nowhere'"}},
        BadCase{{{"main", R"({"roots": [{"template": "text"}]})"}, {"text", R"({"a": 1})"}},
                {"main.json", "resource 'text' is not a template"}},
        BadCase{{{"main", R"({"roots": [{"name": "UI", "children": [{"template": "w",
                     "overrides": {"Child/Gone": {"active": false}}}]}]})"},
                 {"w", kWindow}},
                {"main.json", "object 'UI/W'", "field 'overrides[Child/Gone]'",
                 "no object 'Child/Gone'"}},
        BadCase{{{"main", R"({"roots": [{"template": "w",
                     "overrides": {"": {"Holder": {"valeu": 1}}}}]})"},
                 {"w", kWindow}},
                {"main.json", "field 'overrides[].Holder.valeu'", "unknown field"}},
        BadCase{{{"main", R"({"roots": [{"template": "w",
                     "overrides": {"Child": {"Holder": {"value": 1}}}}]})"},
                 {"w", kWindow}},
                {"field 'overrides[Child].Holder'", "no Holder component"}},
        BadCase{{{"main", R"({"roots": [{"template": "w",
                     "overrides": {"Child": {"template": "w"}}}]})"},
                 {"w", kWindow}},
                {"field 'overrides[Child].template'", "neither an object key"}},
        BadCase{
            {{"main", R"({"roots": [{"template": "w", "Hodler": {"value": 1}}]})"}, {"w", kWindow}},
            {"field 'Hodler'", "neither an object key nor a component type"}},
        BadCase{{{"main", R"({"roots": [{"template": "w", "Holder": {"mood": "Grumpy"}}]})"},
                 {"w", kWindow}},
                {"field 'Holder.mood'", "unknown name \"Grumpy\"; valid names: Calm, Cross"}},
        BadCase{{{"main", R"({"roots": [{"name": "r", "components": [{"type": "Holder",
                     "unnamed": "B"}]}]})"}},
                {"field 'Holder.unnamed'", "written as an integer"}},
        BadCase{
            {{"main", R"({"roots": [{"template": "w", "position": [1, "x"]}]})"}, {"w", kWindow}},
            {"object 'W' field 'position'"}},
        BadCase{{{"main", R"({"roots": [{"template": "w", "children": []}]})"}, {"w", kWindow}},
                {"field 'children'", "takes no children"}},
        // A fault inside the included file names that file, then where it was included.
        BadCase{{{"main", R"({"roots": [{"name": "UI", "children": [{"template": "w"}]}]})"},
                 {"w", R"({"root": {"name": "W", "components": [{"type": "Holder",
                     "buddy": {"ref": "Nope"}}]}})"}},
                {"w.json: object 'W' field 'Holder.buddy'", "missing object 'Nope'", "included by",
                 "main.json at object 'UI/W'"}},
        BadCase{
            {{"main", R"({"roots": [{"template": "a"}]})"},
             {"a", R"({"root": {"name": "A", "children": [{"template": "b"}]}})"},
             {"b", R"({"root": {"name": "B", "children": [{"template": "a"}]}})"}},
            {"template reference cycle", "main.json -> ", "a.json -> ", "b.json -> ", "a.json"}},
        BadCase{{{"main", R"({"roots": [{"template": "main"}]})"}},
                {"template reference cycle", "main.json -> "}},
        BadCase{{{"main", R"({"roots": [{"template": "two", "name": "X"}]})"},
                 {"two", R"({"roots": [{"name": "A"}, {"name": "B"}]})"}},
                {"field 'name'", "several roots", "\"overrides\" only"}},
        BadCase{{{"main", R"({"root": {"template": "two"}})"},
                 {"two", R"({"roots": [{"name": "A"}, {"name": "B"}]})"}},
                {"a \"root\" cannot be a template of several roots"}}));

// Depth: a deep chain of children, or children and references together, is
// refused before it can exhaust the stack; the limit itself still builds.
std::string nested(int levels, const std::string& innermost) {
    std::string text = innermost;
    for (int i = 0; i < levels; ++i) text = R"({"name": "n", "children": [)" + text + "]}";
    return text;
}

TEST_F(TemplateTest, NestingIsLimitedAcrossChildrenAndReferences) {
    // The file has to load first, since failure() would otherwise return "not loaded"; the depth
    // is refused while building. The message checked below spells out 64, so it must change
    // together with kMaxDepth.
    write("deep", R"({"root": )" + nested(5000, R"({"name": "leaf"})") + "}");
    std::string message = failure("deep");
    EXPECT_NE(message.find("deep.json"), std::string::npos) << message;
    EXPECT_NE(message.find("nested deeper than 64 levels"), std::string::npos) << message;
    EXPECT_TRUE(world.roots().empty());

    // 40 levels here and 30 in the included file: too deep together.
    write("inner", R"({"root": )" + nested(29, R"({"name": "leaf"})") + "}");
    // The reference sits below 40 objects and the included tree adds 29 + 1 = 30, making 70
    // levels. Either file alone stays under 64, so this fails only if the count carries on into
    // the included file, which is the one the error names.
    write("outer", R"({"root": )" + nested(40, R"({"template": "inner"})") + "}");
    message = failure("outer");
    EXPECT_NE(message.find("inner.json"), std::string::npos) << message;
    EXPECT_NE(message.find("nested deeper than"), std::string::npos) << message;
    EXPECT_TRUE(world.roots().empty());

    // kMaxDepth - 1 wrappers plus the leaf give exactly kMaxDepth levels, 63 + 1 for a limit of
    // 64. The empty message shows the limit itself is allowed.
    write("limit", R"({"root": )" + nested(Template::kMaxDepth - 1, R"({"name": "leaf"})") + "}");
    EXPECT_EQ(failure("limit"), "");
}

// Breadth: a template that would build more objects than any window or scene,
// by itself (found before anything is built) or through a template it includes
// many times, is refused and leaves nothing behind; the limit itself still builds.
TEST_F(TemplateTest, ObjectsBuiltAreLimitedAcrossReferences) {
    auto children = [](int n, const std::string& node) {
        std::string list;
        for (int i = 0; i < n; ++i) list += (i ? "," : "") + node;
        return R"({"root": {"name": "top", "children": [)" + list + "]}}";
    };
    write("wide", children(Template::kMaxObjects, R"({"name": "c"})"));
    std::string message = failure("wide");
    EXPECT_NE(message.find("wide.json: object '(root)': has more than 10000 objects"),
              std::string::npos)
        << message;
    EXPECT_TRUE(world.roots().empty());

    write("hundred", children(99, R"({"name": "c"})"));
    write("many", children(101, R"({"template": "hundred"})"));
    message = failure("many");
    EXPECT_NE(message.find("builds more than 10000 objects"), std::string::npos) << message;
    EXPECT_TRUE(world.roots().empty());

    write("limit", children(Template::kMaxObjects - 1, R"({"name": "c"})"));
    EXPECT_EQ(failure("limit"), "");
}

}  // namespace
