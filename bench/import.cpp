// A player's own picture becoming a level: a 4,000 x 3,000 photo and a 1 MB SVG,
// each compiled by the picture compiler and, beside it, the same bytes only
// decoded (the JPEG by the same library, libjpeg-turbo, the SVG by the same XML
// parser), in one process; then the import as the game does it, from the drop on
// the window to the first frame of the level in play (the file read, compiled,
// kept in the data folder, its picture built and grouped), against reading the
// same file from disk and decoding it alone; then how long the refusals of
// hostile pictures take.
//
//   bench_import [--photo FILE.jpg] [--svg FILE.svg] [--runs N]
//
// Without files both pictures are made here: the photo from shapes, shading and
// grain (so that it compresses like one), the SVG from the game's own artwork
// tiled twice over, written the way drawing programs write (six decimals,
// style attributes), to 1 MB.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Picture.h"
#include "app/GameApp.h"
#include "engine/EventLog.h"
#include "engine/Input.h"
#include "gameplay/GameMgr.h"

// clang-format off
#include <cstddef>
#include <jpeglib.h>
// clang-format on

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

// A JPEG decoded to RGBA by libjpeg-turbo, as the compiler decodes it, written
// here on its own: the decoding alone, for the pair. Returns the pixels'
// size, and the image's in w and h.
size_t decodeJpeg(const Bytes& b, int* w, int* h) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, b.data(), static_cast<unsigned long>(b.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    *w = static_cast<int>(cinfo.output_width);
    *h = static_cast<int>(cinfo.output_height);
    std::vector<unsigned char> px(static_cast<size_t>(*w) * static_cast<size_t>(*h) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            px.data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(*w) * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return px.size();
}

// The median of `runs` timings of f, in milliseconds.
double timeMs(int runs, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes makePhoto(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
    unsigned seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const double grain = static_cast<double>((seed >> 16) & 31) - 16;
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            // Sky, a hill, a sun and a house.
            double r = 90 + 100 * v, g = 140 + 60 * v, b = 230 - 40 * v;
            if (v > 0.6 + 0.08 * std::sin(u * 7)) r = 60 + 40 * u, g = 150 - 50 * v, b = 50;
            if (std::hypot(u - 0.75, v - 0.25) < 0.09) r = 250, g = 220, b = 80;
            if (u > 0.2 && u < 0.4 && v > 0.45 && v < 0.75) r = 200, g = 80, b = 60;
            auto* p = &px[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(r + grain, 0.0, 255.0));
            p[1] = static_cast<unsigned char>(std::clamp(g + grain, 0.0, 255.0));
            p[2] = static_cast<unsigned char>(std::clamp(b + grain, 0.0, 255.0));
        }
    Bytes out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<Bytes*>(ctx);
            v->insert(v->end(), static_cast<unsigned char*>(data),
                      static_cast<unsigned char*>(data) + size);
        },
        &out, w, h, 3, px.data(), 90);
    return out;
}

// Fractions with six decimals, as drawing programs write them (whole numbers
// stay, so that arc flags stay flags).
std::string sixDecimals(const std::string& s) {
    static const std::regex number(R"(-?\d*\.\d+)");
    std::string out;
    std::sregex_iterator it(s.begin(), s.end(), number), end;
    size_t last = 0;
    for (; it != end; ++it) {
        out += s.substr(last, static_cast<size_t>(it->position()) - last);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6f", std::stod(it->str()));
        out += buf;
        last = static_cast<size_t>(it->position() + it->length());
    }
    return out + s.substr(last);
}

Bytes makeSvg(size_t atLeast) {
    std::vector<std::string> bodies;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(BRISKO_SOURCE_DIR) + "/assets/art")) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string t = ss.str();
        const size_t open = t.find('>', t.find("<svg")), close = t.rfind("</svg>");
        std::string body = t.substr(open + 1, close - open - 1);
        // fill="#abc" as a style attribute, the way drawing programs write it.
        body = std::regex_replace(body, std::regex(R"re(fill="(#[0-9A-Fa-f]+)")re"),
                                  "style=\"fill:$1;fill-opacity:1;fill-rule:nonzero;stroke:none\"");
        std::string d;
        std::smatch m;
        std::string rest = body;
        while (std::regex_search(rest, m, std::regex(R"re(d="([^"]*)")re"))) {
            d += m.prefix().str() + "d=\"" + sixDecimals(m[1].str()) + "\"";
            rest = m.suffix().str();
        }
        bodies.push_back(d + rest);
    }
    std::sort(bodies.begin(), bodies.end());
    const int columns = 11;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 396 396\">\n";
    for (int copy = 0; svg.size() < atLeast; ++copy)
        for (size_t i = 0; i < bodies.size() && svg.size() < atLeast; ++i) {
            char g[96];
            std::snprintf(g, sizeof g, "<g transform=\"translate(%d %d)\">",
                          static_cast<int>(i % columns) * 36 + copy * 9,
                          static_cast<int>(i / columns) * 36 + copy * 9);
            svg += g + bodies[i] + "</g>\n";
        }
    svg += "</svg>\n";
    return Bytes(svg.begin(), svg.end());
}

void pair(const char* what, const char* decodeWhat, const Bytes& bytes, const std::string& name,
          int runs, const std::function<void()>& decode) {
    levelc::PictureResult last;
    const double ours =
        timeMs(runs, [&] { last = levelc::compilePicture(bytes, name, levelc::PictureOptions{}); });
    const double alone = timeMs(runs, decode);
    std::printf("import %s %.1f ms, decode %s %.1f ms, ratio %.2f\n", what, ours, decodeWhat, alone,
                ours / alone);
    if (last.ok())
        std::printf("  %s: %zu KB, %d records, %d pieces, cell %.3f\n", name.c_str(),
                    bytes.size() >> 10, last.stats.records, last.stats.pieces,
                    last.stats.cellWorld);
    else
        std::printf("  %s: refused: %s\n", name.c_str(), last.error->detail.c_str());
}

// The game booted headless from its first scene, on a data folder of its own.
class Game {
  public:
    Game() {
        app::Options o;
        o.engine.headless = true;
        o.engine.seed = 1;
        o.engine.dataDir = std::filesystem::temp_directory_path() /
                           ("brisko-bench-import-" + std::to_string(::getpid()));
        o.engine.assets = std::filesystem::path(BRISKO_SOURCE_DIR) / "assets";
        dir_ = o.engine.dataDir;
        std::filesystem::remove_all(dir_);
        app_ = std::make_unique<app::GameApp>(o);
        std::string error;
        if (!app_->start(&error)) {
            std::fprintf(stderr, "the game does not start: %s\n", error.c_str());
            std::exit(1);
        }
        for (int i = 0; i < 10; ++i) app_->frame();
    }
    ~Game() {
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    const std::filesystem::path& dir() const { return dir_; }
    // From the drop to the first frame with the new picture in play, in ms.
    double import(const std::string& file) {
        const auto start = Clock::now();
        engine::Input::pushDrop(file);
        const GameMgr* mgr = GameMgr::Instance();
        for (int i = 0; i < 600; ++i) {
            app_->frame();
            const PlayerPicture* p = mgr->PictureInPlay();
            if (p && p->key != lastKey_ && mgr->CurrentState() == GameState::Playing) {
                lastKey_ = p->key;
                pieces_ = static_cast<int>(mgr->allNodes.size());
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
        }
        std::fprintf(stderr, "%s did not come into play\n", file.c_str());
        std::exit(1);
    }
    int pieces() const { return pieces_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<app::GameApp> app_;
    int lastKey_ = 0;
    int pieces_ = 0;
};

void gamePair(Game& game, const char* what, const char* decodeWhat, const Bytes& bytes,
              const std::string& name, int runs, const std::function<void(const Bytes&)>& decode) {
    const std::string file = (game.dir() / name).string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const double ours = timeMs(runs, [&] { game.import(file); });
    const double alone = timeMs(runs, [&] { decode(readFile(file)); });
    std::printf("game import %s %.1f ms, read and decode %s %.1f ms, ratio %.2f\n", what, ours,
                decodeWhat, alone, ours / alone);
    std::printf("  from the drop to the level in play, %d pieces%s\n", game.pieces(),
                ours < 1000 ? "" : "  OVER 1 s");
}

void refusal(const char* what, const Bytes& bytes, int runs) {
    levelc::PictureResult last;
    const double ms =
        timeMs(runs, [&] { last = levelc::compilePicture(bytes, what, levelc::PictureOptions{}); });
    std::printf("refuse %-30s %8.1f ms  %s\n", what, ms,
                last.ok() ? "ACCEPTED" : levelc::errorKindName(last.error->kind));
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

Bytes svgOf(const std::string& body) {
    const std::string s =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">" + body + "</svg>";
    return Bytes(s.begin(), s.end());
}

}  // namespace

int main(int argc, char** argv) {
    std::string photoPath, svgPath;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--photo") photoPath = argv[i + 1];
        if (a == "--svg") svgPath = argv[i + 1];
        if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const Bytes photo = photoPath.empty() ? makePhoto(4000, 3000) : readFile(photoPath);
    const Bytes svg = svgPath.empty() ? makeSvg(1u << 20) : readFile(svgPath);
    int w = 0, h = 0;
    decodeJpeg(photo, &w, &h);
    char what[64];
    std::snprintf(what, sizeof what, "photo %dx%d", w, h);
    pair(what, "jpeg", photo, photoPath.empty() ? "photo.jpg" : photoPath, runs, [&] {
        int x, y;
        decodeJpeg(photo, &x, &y);
    });
    std::snprintf(what, sizeof what, "svg %zu KB", svg.size() >> 10);
    pair(what, "xml", svg, svgPath.empty() ? "art.svg" : svgPath, runs, [&] {
        pugi::xml_document doc;
        doc.load_buffer(svg.data(), svg.size());
    });

    {
        Game game;
        std::snprintf(what, sizeof what, "photo %dx%d", w, h);
        gamePair(game, what, "jpeg", photo, "photo.jpg", runs, [](const Bytes& b) {
            int x, y;
            decodeJpeg(b, &x, &y);
        });
        std::snprintf(what, sizeof what, "svg %zu KB", svg.size() >> 10);
        gamePair(game, what, "xml", svg, "art.svg", runs, [](const Bytes& b) {
            pugi::xml_document doc;
            doc.load_buffer(b.data(), b.size());
        });
    }

    // Hostile pictures, each refused before the work it asks for.
    std::string zigzag = "M0 0";
    for (int i = 0; i < 100000; ++i) zigzag += i % 2 ? " L1000 0" : " L0 1000";
    Bytes huge = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                  0,    0x75, 0x30, 0,   0,    0x75, 0x30, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    refusal("50,000 paths", svgOf(repeat("<path d=\"M0 0h9v9z\"/>", 50000)), runs);
    refusal("50,000 overlapping rectangles",
            svgOf(repeat("<rect x=\"10\" y=\"10\" width=\"900\" height=\"900\"/>", 50000)), runs);
    refusal("a path of 1M segments", svgOf("<path d=\"M0 0" + repeat(" l1 1", 1000000) + "\"/>"),
            runs);
    refusal("a 100k-segment zigzag", svgOf("<path d=\"" + zigzag + "\"/>"), runs);
    refusal("30,000 x 30,000 PNG header", huge, runs);
    refusal("zero-sized viewBox",
            Bytes{reinterpret_cast<const unsigned char*>("<svg viewBox='0 0 0 0'/>"),
                  reinterpret_cast<const unsigned char*>("<svg viewBox='0 0 0 0'/>") + 24},
            runs);
    // Files that are not files.
    const std::string fifo = (std::filesystem::temp_directory_path() /
                              ("bench_import_fifo_" + std::to_string(::getpid())))
                                 .string();
    ::mkfifo(fifo.c_str(), 0600);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        levelc::PictureBytes r;
        const double ms = timeMs(runs, [&] { r = levelc::readPicture(path); });
        std::printf("refuse %-30s %8.1f ms  %s\n", path.c_str(), ms,
                    r.error ? levelc::errorKindName(r.error->kind) : "READ");
    }
    ::unlink(fifo.c_str());
    return 0;
}
