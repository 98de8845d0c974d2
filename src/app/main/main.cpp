// brisko: the game's executable.

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/OutputFile.h"
#include "engine/Termination.h"

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko: %s\n\n%s", e.what(), app::usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("brisko %s\n", BRISKO_VERSION);
        return 0;
    }
    if (options.engine.assets == "assets") options.engine.assets = BRISKO_DEFAULT_ASSETS;

    // Where the host calls the frames itself, run() hands the loop over and this
    // function is left by unwinding, so the game must not live on its stack.
    auto* game = new app::GameApp(std::move(options));
    std::string error;
    if (!game->start(&error)) {
        std::fprintf(stderr, "brisko: %s\n", error.c_str());
        delete game;
        return 1;
    }
    game->run();
    game->shutdown();
    delete game;
    // Asked to end by a signal: ended by it, once everything is saved.
    engine::Termination::endBySignal();
    // A file asked for that could not be written (said when it failed) fails the run.
    return engine::OutputFile::failures().empty() ? 0 : 1;
}
