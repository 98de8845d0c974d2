/*
 * Gives each test a private folder with an assets tree and a settings store, by pointing the
 * shared resource and settings singletons into it. The constructor remembers the old resource
 * root, and the destructor puts it back before deleting the folder. Tests write tables through one
 * helper and then search the log lines gathered by the base fixture.
 */
#pragma once
// A registry fixture with its own assets root and settings store in a temporary
// folder, for the configuration and saved-data tests.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Resources.h"
#include "engine/Settings.h"
#include "framework/RegistryFixture.h"

class DataFixture : public RegistryFixture {
  protected:
    DataFixture() {
        dir = std::filesystem::temp_directory_path() /
              ("brisko-data-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "assets" / "_Configs");
        previousRoot_ = engine::Resources::instance().root();
        engine::Resources::instance().setRoot(dir / "assets");
        engine::Settings::instance().open(dir / "data");
    }
    ~DataFixture() override {
        engine::Resources::instance().setRoot(previousRoot_);
        std::filesystem::remove_all(dir);
    }

    // Writes assets/_Configs/<name>.json.
    void table(const std::string& name, const std::string& text) {
        std::ofstream(dir / "assets" / "_Configs" / (name + ".json"), std::ios::binary) << text;
        // Without this, a table written twice in one test could still be read from the cache.
        engine::Resources::instance().clearCache();
    }

    bool loggedContaining(engine::LogKind kind, const std::string& part) const {
        for (auto& l : lines)
            if (l.kind == kind && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;

  private:
    std::filesystem::path previousRoot_;
};
