// brisko_fuzz: feeds every file of a folder, as one kind of input, to the code
// that reads that kind in the game or the level compiler, in one process.
//
//   brisko_fuzz KIND CASES_DIR [--progress FILE] [--assets DIR] [--timeout SECONDS]
//
// KIND: level, table, template, scene, settings, svg, picture (SVG, PNG or JPEG bytes, read
// by the picture compiler as a player's picture is), input, cmdline. Input that is
// refused with an error is fine; a crash, a sanitizer report, a hang (10 s per
// case unless --timeout says otherwise) or an uncaught exception is a finding.
// The progress file gets "begin NAME" before each case and "ok" or "refused"
// after it, so a driver that dies names the case that killed it. A few invariants are checked too
// and abort when broken: a settings store reads back cleanly after it was written, a damaged
// settings file is still there whole (as it was or as a copy kept aside), and a level the compiler
// writes passes the game's own picture check. A refusal whose messages name neither the file nor
// what was read from it is an unclear error: "unclear" in the progress file, and the message on
// stderr after "UNCLEAR:".
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Level.h"
#include "Picture.h"
#include "SvgDocument.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "framework/Game.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameConst.h"
#include "gameplay/GameMgr.h"
#include "services/ConfigMgr.h"
#include "services/ConfigTableLoader.h"
#include "shapes/MySvgImporter.h"
#include "ui/UIMgr.h"

namespace fs = std::filesystem;

namespace {

int g_progress = -1;
std::string g_case;

void onAlarm(int) {
    const char msg[] = "\nbrisko_fuzz: TIMEOUT\n";
    if (write(2, msg, sizeof msg - 1) < 0) {
    }
    _exit(3);
}

unsigned g_timeout = 10;

void note(const std::string& line) {
    if (g_progress < 0) return;
    const std::string text = line + "\n";
    if (write(g_progress, text.data(), text.size()) < 0) {
    }
}

void begin(const std::string& name) {
    g_case = name;
    note("begin " + name);
    alarm(g_timeout);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

[[noreturn]] void broken(const std::string& what) {
    std::cerr << "brisko_fuzz: INVARIANT BROKEN in " << g_case << ": " << what << "\n";
    std::abort();
}

// The game, booted once on a private copy of the assets that the cases overwrite.
struct Harness {
    fs::path assets, data;
    std::unique_ptr<app::GameApp> app;

    Harness(const fs::path& source, const fs::path& work) {
        assets = work / "assets";
        data = work / "data";
        fs::remove_all(work);
        fs::create_directories(data);
        fs::copy(source, assets, fs::copy_options::recursive);
    }
    void boot() {
        app.reset();
        EventCenter::Clear();
        app::Options o;
        o.engine.headless = true;
        o.engine.seed = 1;
        o.engine.dataDir = data;
        o.engine.assets = assets;
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        if (!app->start(&error)) throw std::runtime_error("the game does not start: " + error);
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    // Starts level 1, plays a little (reveals a few pieces), and goes home.
    void playLevelOne() {
        GameMgr* mgr = GameMgr::Instance();
        if (!mgr) return;
        mgr->StartGame(1);
        frames(3);
        for (int i = 0; i < 6 && mgr->CurrentState() == GameState::Playing; ++i) {
            if (!mgr->allNodes.empty()) {
                auto* r = mgr->allNodes[(mgr->allNodes.size() * static_cast<size_t>(i)) / 6];
                mgr->ShowShape(&r->gameObject(), r->gameObject().position());
            }
            frames(5);
        }
        EventCenter::Broadcast(MessageType::ReturnLobby);
        frames(3);
    }
};

struct Counts {
    int cases = 0, refused = 0;
};

using Runner = std::function<void(const fs::path& file, const std::string& text)>;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: brisko_fuzz KIND CASES_DIR [--progress FILE] [--assets DIR]\n";
        return 2;
    }
    const std::string kind = argv[1];
    const fs::path dir = argv[2];
    fs::path source = fs::path(BRISKO_SOURCE_DIR) / "assets";
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--progress")
            g_progress = ::open(argv[i + 1], O_WRONLY | O_CREAT | O_APPEND, 0644);
        else if (a == "--assets")
            source = argv[i + 1];
        else if (a == "--timeout")
            g_timeout = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
    }
    signal(SIGALRM, onAlarm);
    // The game's own error lines are the expected answer to bad input; keep them out
    // of the way unless asked for.
    // A case counts as refused when it throws or when the game logs an error for
    // it (a level that cannot start, a window that cannot open).
    const bool quiet = std::getenv("BRISKO_FUZZ_VERBOSE") == nullptr;
    static int errorLines = 0;
    static std::vector<std::string> caseErrors;
    engine::EngineLog::setSink([quiet](engine::LogKind k, std::string_view t) {
        if (k == engine::LogKind::Error) {
            ++errorLines;
            if (caseErrors.size() < 20) caseErrors.emplace_back(t);
        }
        if (!quiet) std::cerr << t << "\n";
    });

    const fs::path work = fs::temp_directory_path() / ("brisko-fuzz-" + std::to_string(::getpid()));
    std::unique_ptr<Harness> game;
    auto needGame = [&] {
        if (!game) {
            game = std::make_unique<Harness>(source, work);
            game->boot();
        }
        return game.get();
    };

    Counts counts;
    Runner run;
    engine::World world;
    if (kind == "settings") {
        run = [&](const fs::path&, const std::string& text) {
            const fs::path d = work / "settings";
            fs::remove_all(d);
            fs::create_directories(d);
            std::ofstream(d / "settings.json", std::ios::binary) << text;
            engine::Settings s;
            const int before = errorLines;
            s.open(d);
            (void)s.getInt("Level");
            (void)s.getFloat("Coin");
            (void)s.getString("Vorn.Sdk_RateMyAppMgr+Date");
            if (errorLines > before) {
                // Something was found damaged: the file is still there, whole, somewhere.
                bool kept = false;
                for (auto& e : fs::directory_iterator(d)) kept = kept || readFile(e.path()) == text;
                if (!kept) broken("a damaged settings file is gone (data lost)");
            }
            s.setInt("Level", s.getInt("Level") + 1);
            s.setFloat("Coin", s.getFloat("Coin") * 3.0e38f);
            if (!s.flush()) broken("a store in a writable folder could not be written");
            int errors = 0;
            auto previous = engine::EngineLog::setSink([&](engine::LogKind k, std::string_view) {
                if (k != engine::LogKind::Ordinary) ++errors;
            });
            engine::Settings again;
            again.open(d);
            engine::EngineLog::setSink(previous);
            if (errors) broken("a store just written does not read back cleanly");
            if (again.getInt("Level") != s.getInt("Level")) broken("the stored level changed");
        };
    } else if (kind == "input") {
        run = [&](const fs::path& f, const std::string& text) {
            auto script = engine::InputScript::parse(text, f.filename().string());
            Harness* g = needGame();
            for (int frame = 0; frame <= std::min(script.lastFrame(), 200); ++frame) {
                script.deliver(frame);
                g->frames(1);
            }
        };
    } else if (kind == "cmdline") {
        run = [&](const fs::path&, const std::string& text) {
            std::vector<std::string> args;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);) args.push_back(line);
            app::Options o = app::parseCommandLine(args);
            (void)o;
        };
    } else if (kind == "svg" || kind == "picture") {
        engine::World::setCurrent(&world);
        app::registerAllComponents();
        run = [&](const fs::path& f, const std::string& text) {
            const std::vector<unsigned char> bytes(text.begin(), text.end());
            const levelc::PictureResult r =
                levelc::compilePicture(bytes, f.filename().string(), levelc::PictureOptions{});
            if (r.error) {
                // A refusal names the picture it refuses.
                if (r.error->detail.find(f.filename().string()) == std::string::npos)
                    broken("a refusal that does not name the file: " + r.error->detail);
                throw std::runtime_error(r.error->detail);
            }
            // What the compiler writes, the game takes: it reads, and passes the check.
            auto tmpl = engine::Template::parse(r.json, f.filename().string() + ".json");
            engine::GameObject* root = tmpl->instantiate(world);
            auto* imp = root->getComponent<MySvgImporter>();
            if (!imp) broken("the compiled level has no importer");
            auto check = imp->CheckPicture(imp->ObjectPositions.at(0), GameConst::PlayfieldMin,
                                           GameConst::PlayfieldMax);
            if (!check.error.empty()) broken("the game refuses a compiled level: " + check.error);
            if (check.pieces != r.stats.pieces) broken("the game counts other pieces");
            world.destroyImmediate(root);
        };
    } else if (kind == "table") {
        run = [&](const fs::path& f, const std::string& text) {
            std::string stem = f.stem().string();
            stem = stem.substr(0, stem.find('-'));
            auto table = Vorn::ConfigTableLoader::Read(text, f.filename().string(), stem);
            table->CheckIds();
            Harness* g = needGame();
            auto* configs = Game::GetMgr<Vorn::ConfigMgr>();
            const std::string type(table->ConfigType());
            auto original = configs->allConfig.count(type) ? configs->allConfig[type] : nullptr;
            configs->allConfig[type] = table;
            g->playLevelOne();
            if (original)
                configs->allConfig[type] = original;
            else
                configs->allConfig.erase(type);
        };
    } else if (kind == "level") {
        run = [&](const fs::path&, const std::string& text) {
            Harness* g = needGame();
            std::ofstream(g->assets / "Levels" / "1.json", std::ios::binary) << text;
            engine::Resources::instance().clearCache();
            // The home screen built the last case's picture ahead: this case's file
            // is the one to start.
            if (GameMgr* mgr = GameMgr::Instance())
                if (engine::GameObject* ahead = mgr->PreparedPicture())
                    engine::World::current().destroyImmediate(ahead);
            g->playLevelOne();
        };
    } else if (kind == "template") {
        run = [&](const fs::path& f, const std::string& text) {
            Harness* g = needGame();
            std::string window = f.stem().string();
            window = window.substr(0, window.rfind('-'));
            auto* ui = Game::GetMgr<Vorn::UIMgr>();
            if (!ui) return;
            ui->Remove(window);
            g->frames(1);
            const fs::path file = g->assets / "_UI" / (window + ".json");
            const std::string original = readFile(source / "_UI" / (window + ".json"));
            std::ofstream(file, std::ios::binary) << text;
            engine::Resources::instance().clearCache();
            // The next case finds the window as shipped, whatever this one does.
            struct Restore {
                fs::path file;
                std::string text;
                ~Restore() { std::ofstream(file, std::ios::binary) << text; }
            } restore{file, original};
            ui->CreateMain(window);
            g->frames(10);
            ui->Close(window, true);
            g->frames(3);
        };
    } else if (kind == "scene") {
        run = [&](const fs::path&, const std::string& text) {
            Harness* g = needGame();
            std::ofstream(g->assets / "scenes" / "main.json", std::ios::binary) << text;
            try {
                g->boot();
            } catch (...) {
                g->app.reset();
                throw;
            }
            g->frames(30);
            g->playLevelOne();
        };
    } else {
        std::cerr << "brisko_fuzz: unknown kind '" << kind << "'\n";
        return 2;
    }

    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    // What a refusal of each kind must name: the file, or the table or window read.
    auto names = [&](const fs::path& f, const std::string& message) {
        const std::string stem = f.stem().string();
        std::vector<std::string> tokens;
        if (kind == "level") tokens = {"Levels/1", "1.json"};
        if (kind == "scene") tokens = {"scenes/main", "main.json"};
        if (kind == "settings") tokens = {"settings.json"};
        if (kind == "input") tokens = {f.filename().string()};
        if (kind == "template") tokens = {stem.substr(0, stem.rfind('-'))};
        if (kind == "table") tokens = {f.filename().string(), stem.substr(0, stem.find('-'))};
        if (tokens.empty()) return true;
        // Lines that refuse nothing of the input: a fresh store's first read of the
        // level, and the driver's own out-of-range value.
        for (const char* benign : {"no such key for int ", "cannot store an infinite value"})
            if (message.find(benign) != std::string::npos) return true;
        for (const std::string& t : tokens)
            if (message.find(t) != std::string::npos) return true;
        return false;
    };
    for (const fs::path& f : files) {
        begin(f.filename().string());
        ++counts.cases;
        caseErrors.clear();
        std::string message;
        bool refused = false;
        try {
            const int before = errorLines;
            run(f, readFile(f));
            refused = errorLines > before;
        } catch (const std::exception& e) {
            refused = true;
            message = e.what();
            if (!quiet) std::cerr << f.filename().string() << ": " << e.what() << "\n";
        }
        alarm(0);
        if (!refused) {
            note("ok");
            continue;
        }
        ++counts.refused;
        bool clear = names(f, message);
        for (const std::string& line : caseErrors) clear = clear || names(f, line);
        if (clear) {
            note("refused");
            continue;
        }
        note("unclear");
        std::cerr << "UNCLEAR: " << f.filename().string() << ": "
                  << (message.empty() ? (caseErrors.empty() ? "?" : caseErrors[0]) : message)
                         .substr(0, 400)
                  << "\n";
    }
    game.reset();
    engine::World::setCurrent(nullptr);
    fs::remove_all(work);
    std::cout << kind << ": " << counts.cases << " cases, " << counts.refused << " refused\n";
    return 0;
}
