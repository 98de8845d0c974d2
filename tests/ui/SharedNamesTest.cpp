// The names the window code and the template generators share are written once,
// in scripts/authoring/names.py. The window and scene names reach the game
// through headers that names.py's own generator writes (the regeneration check
// compares them); the button action kinds and window layers are also the names
// of C++ enumeration members, so those copies are compared here.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Reflection.h"
#include "ui/EWindowLayer.h"
#include "ui/Sub_UIBtn.h"
#include "ui/WidgetActions.h"
#include "ui/WidgetComponents.h"
#include "ui/WindowComponents.h"
#include "ui/WindowNames.h"

namespace {

// NAME = "value" lines of names.py.
std::map<std::string, std::string> pythonNames() {
    std::ifstream in(std::string(BRISKO_SOURCE_DIR) + "/scripts/authoring/names.py");
    std::map<std::string, std::string> out;
    const std::regex line(R"(^([A-Z_]+) = "([^"]*)\")");
    std::smatch m;
    for (std::string s; std::getline(in, s);)
        if (std::regex_search(s, m, line)) out[m[1]] = m[2];
    return out;
}

std::vector<std::string> registeredNames(std::type_index type) {
    std::vector<std::string> out;
    if (auto* names = engine::ComponentRegistry::global().enumNames(type))
        for (const auto& n : *names) out.push_back(n.name);
    return out;
}

TEST(SharedNamesTest, TheCodeSpellsEveryNameAsTheGeneratorsDo) {
    Vorn::registerWindowComponents();
    registerWidgetComponents();
    auto py = pythonNames();
    ASSERT_FALSE(py.empty()) << "names.py not read";

    EXPECT_EQ(registeredNames(typeid(Brisko::Sub_UIBtn::EType)),
              (std::vector<std::string>{py["OPEN"], py["CLOSE"], py["POPUP_INFO"],
                                        py["WIDGET_EVENT"], py["GLOBAL_EVENT"]}))
        << "the button action kinds, in the enumeration's order";
    const std::vector<std::string> layers{py["HIDDEN"], py["STILL"], py["DYNAMIC"], py["POP"]};
    EXPECT_EQ(registeredNames(typeid(Vorn::EWindowLayer)), layers);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Vorn::describeEnum(static_cast<Vorn::EWindowLayer>(i)), layers[i]);
    EXPECT_EQ(Brisko::WidgetActions::kPopUpEvent, py["POPUP_TEXT_EVENT"]);
    EXPECT_EQ(WindowNames::kPopup, py["POPUP"]);
    EXPECT_EQ(WindowNames::kHome, py["HOME"]) << "the generated header is the one in use";
}

}  // namespace
