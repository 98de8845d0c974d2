#pragma once
// A registry fixture with a temporary assets root whose frames also complete
// resource requests and keyed-asset operations, as the frame loop does.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Resources.h"
#include "engine/assets/KeyedAssets.h"
#include "engine/async/Task.h"
#include "services/DataFixture.h"

class LoaderFixture : public DataFixture {
  protected:
    LoaderFixture() { engine::KeyedAssets::instance().reset(); }
    ~LoaderFixture() override { engine::KeyedAssets::instance().reset(); }

    void asset(const std::string& path, const std::string& text) {
        auto p = dir / "assets" / std::filesystem::u8path(path);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        engine::Resources::instance().clearCache();
    }
    void pump() {
        engine::Resources::instance().tick();
        engine::KeyedAssets::instance().tick();
        step();
    }
    // Frames until the task is done (a few at most), then its result.
    template <typename T>
    decltype(auto) await(const engine::Task<T>& task) {
        for (int i = 0; i < 5 && !task.isDone(); ++i) pump();
        EXPECT_TRUE(task.isDone());
        return task.result();
    }
};
