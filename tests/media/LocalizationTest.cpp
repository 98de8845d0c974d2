// The localization manager over a string table of the test's own, and the
// Localizer component that hands a key's text to what its event is wired to.

#include <gtest/gtest.h>

#include "engine/Reflection.h"
#include "media/LocalizationComponents.h"
#include "media/LocalizeMgr.h"
#include "media/Localizer.h"
#include "services/ConfigMgr.h"
#include "services/DataFixture.h"

namespace {

// What a Localizer's event hands on, as a text widget would show it.
struct Shown : engine::Component {
    std::string text = "unset";
    void Show(std::string t) { text = std::move(t); }
};

// Registers the component types before a test builds anything, because the event entries further
// down name their target by the strings "Shown" and "Show" instead of by type.
class LocalizationTest : public DataFixture {
  protected:
    LocalizationTest() {
        registerLocalizationComponents();
        engine::ComponentRegistry::global().add<Shown>("Shown").method("Show", &Shown::Show);
    }
    // Takes the records as the text of a JSON array, brackets included, and splices it into the
    // config wrapper. The table has to be in place before the managers are added, and the config
    // manager goes in ahead of the localization manager.
    Brisko::LocalizeMgr& boot(const std::string& records) {
        table("StringLocalizationConfig",
              R"({"configType": "StringLocalizationConfig", "configs": )" + records + "}");
        Game::AddMgr<Vorn::ConfigMgr>();
        return *Game::AddMgr<Brisko::LocalizeMgr>();
    }
};

TEST_F(LocalizationTest, ARepeatedKeyOrIdStopsTheLoadThereAndKeepsWhatCameBefore) {
    struct Case {
        const char* repeat;  // the third record
        const char* what;    // named in the error
    };
    for (const Case& c :
         {Case{R"({"Id": 3, "keyID": 1, "key": "Third", "cn": "三", "en": "3"})", "the id 1"},
          Case{R"({"Id": 3, "keyID": 3, "key": "First", "cn": "三", "en": "3"})",
               "the key 'First'"}}) {
        SCOPED_TRACE(c.what);
        // The raw pointers are collected first, so that no root is destroyed while world.roots()
        // is being walked.
        std::vector<engine::GameObject*> roots;
        for (auto& r : world.roots()) roots.push_back(r.get());
        for (auto* r : roots) world.destroyImmediate(r);
        Game::ResetStatics();
        // Drops the lines of the previous case, so that its error cannot satisfy this case's
        // check.
        lines.clear();
        // Records 1 and 2 are good and the third repeats one of them: the first case reuses keyID
        // 1 under a new text key, the second reuses "First" under the new id 3. The fourth is
        // valid by itself, so its absence shows that loading stopped.
        auto& mgr = boot(
            std::string(R"([{"Id": 1, "keyID": 1, "key": "First", "cn": "一", "en": "one"},
            {"Id": 2, "keyID": 2, "key": "Second", "cn": "二", "en": "two"}, )") +
            c.repeat + R"(, {"Id": 4, "keyID": 4, "key": "Fourth", "cn": "四", "en": "four"}])");
        mgr.ChangeLanguage(LanguageCode::English);
        EXPECT_EQ(mgr.GetByKey(std::string_view("First")), "one");
        EXPECT_EQ(mgr.GetByKey(2u), "two");
        // Matters in the first case, where the refused record brings the unused key "Third": a
        // repeated id must not leave its text key behind.
        EXPECT_EQ(mgr.GetByKey(std::string_view("Third")), "Not found");
        EXPECT_EQ(mgr.GetByKey(4u), "Not found") << "the records after it are not loaded";
        EXPECT_TRUE(loggedContaining(engine::LogKind::Error, c.what));
    }
}

TEST_F(LocalizationTest, ALocalizerHandsItsKeysTextToItsEventOnEveryChangeOfLanguage) {
    auto& mgr = boot(R"([{"Id": 1, "keyID": 7, "key": "Hello", "cn": "你好", "en": "Hello"},
        {"Id": 2, "keyID": 0, "key": "Zero", "cn": "零", "en": "zero"}])");
    // Builds an object holding both the receiver and the localizer. The keys and the event entry
    // are filled in between beginBatch and endBatch, so they are complete when the batch ends.
    auto wired = [&](uint32_t keyId, const std::string& keyString) {
        engine::GameObject* o = world.createObject("label");
        auto* shown = o->addComponent<Shown>();
        world.beginBatch();
        auto* localizer = o->addComponent<Brisko::Localizer>();
        localizer->keyId = keyId;
        localizer->keyString = keyString;
        localizer->事件.entries.push_back(
            {engine::Ref<engine::GameObject>(o), "Shown", "Show", {}, false});
        world.endBatch();
        return shown;
    };
    Shown* byText = wired(0, "Hello");
    Shown* byId = wired(7, "Zero");  // the id wins over the text key
    // Key id 0 counts as no id here, so the lookup falls back to the text key.
    Shown* zeroKey = wired(0, "Zero");
    EXPECT_EQ(byText->text, "unset") << "nothing is fetched when it is created";
    step();  // the first choice of language, before the manager's first frame, announces
    // Checks just that some text arrived, since the test has not picked a language yet.
    EXPECT_NE(byText->text, "unset");

    mgr.ChangeLanguage(LanguageCode::Chinese);
    EXPECT_EQ(byText->text, "你好");
    EXPECT_EQ(byId->text, "你好");
    EXPECT_EQ(zeroKey->text, "零") << "a record with id 0 is found by its text key";
    mgr.ChangeLanguage(LanguageCode::English);
    EXPECT_EQ(byText->text, "Hello");
    EXPECT_EQ(zeroKey->text, "zero");

    // byText dangles from here on, so the last check reads the surviving byId.
    world.destroyImmediate(&byText->gameObject());
    mgr.ChangeLanguage(LanguageCode::Chinese);  // a destroyed localizer is not called
    EXPECT_EQ(byId->text, "你好");
}

}  // namespace
