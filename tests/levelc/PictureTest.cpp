#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Picture.h"
#include "Preview.h"
#include "Tessellator.h"
#include "shapes/LevelLimits.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace levelc {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::string svg(const std::string& body, const std::string& viewBox = "0 0 100 100") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"" +
           viewBox + "\">" + body + "</svg>";
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// An RGBA picture as PNG or JPEG bytes; `paint` gives each pixel's colour.
Bytes encode(int w, int h, const std::function<std::array<unsigned char, 4>(int, int)>& paint,
             bool jpeg = false) {
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = paint(x, y);
            std::copy(c.begin(), c.end(), px.begin() + (y * w + x) * 4);
        }
    Bytes out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<Bytes*>(ctx);
        const auto* b = static_cast<unsigned char*>(data);
        v->insert(v->end(), b, b + size);
    };
    if (jpeg)
        stbi_write_jpg_to_func(sink, &out, w, h, 4, px.data(), 95);
    else
        stbi_write_png_to_func(sink, &out, w, h, 4, px.data(), w * 4);
    return out;
}

// A PNG whose header claims any size, with no real image data behind it.
Bytes pngHeader(unsigned w, unsigned h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (unsigned v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

PictureResult compile(const Bytes& b, const std::string& name = "pic.svg") {
    return compilePicture(b, name, PictureOptions{});
}

struct Refusal {
    std::string name;
    std::function<Bytes()> bytes;
    ErrorKind kind;
    std::string detail;  // a part of the message (the element, the attribute, ...)
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, ComeWithTheirKindAndNameWhatIsWrong) {
    const Refusal& r = GetParam();
    const PictureResult res = compile(r.bytes(), "bad.file");
    ASSERT_TRUE(res.error) << "accepted";
    EXPECT_EQ(errorKindName(res.error->kind), std::string(errorKindName(r.kind)))
        << res.error->detail;
    EXPECT_NE(res.error->detail.find("bad.file"), std::string::npos) << res.error->detail;
    EXPECT_NE(res.error->detail.find(r.detail), std::string::npos) << res.error->detail;
    EXPECT_TRUE(res.json.empty());
}

const Bytes kSquarePng = encode(8, 8, [](int, int) {
    return std::array<unsigned char, 4>{9, 99, 199, 255};
});

INSTANTIATE_TEST_SUITE_P(
    Pictures, Refusals,
    testing::Values(
        Refusal{"text", [] { return bytesOf("hello, world"); }, ErrorKind::NotAnImage,
                "not an SVG"},
        Refusal{"empty", [] { return Bytes{}; }, ErrorKind::NotAnImage, "empty"},
        Refusal{"html", [] { return bytesOf("<html><body/></html>"); }, ErrorKind::NotAnImage,
                "<svg>"},
        Refusal{"cut svg",
                [] { return bytesOf(svg("<rect width='5' height='5'/>").substr(0, 110)); },
                ErrorKind::Truncated, "XML"},
        Refusal{"cut png", [] { return Bytes(kSquarePng.begin(), kSquarePng.end() - 20); },
                ErrorKind::Truncated, "PNG"},
        Refusal{"cut jpeg",
                [] {
                    Bytes j = encode(
                        64, 64,
                        [](int x, int) {
                            return std::array<unsigned char, 4>{static_cast<unsigned char>(x * 4),
                                                                9, 9, 255};
                        },
                        true);
                    return Bytes(j.begin(), j.begin() + static_cast<long>(j.size() / 2));
                },
                ErrorKind::Truncated, "JPEG"},
        Refusal{"30000 square png", [] { return pngHeader(30000, 30000); },
                ErrorKind::TooManyPixels, "30000 x 30000"},
        Refusal{"long thin png", [] { return pngHeader(20000, 10); }, ErrorKind::TooManyPixels,
                "20000 x 10"},
        Refusal{"zero viewBox",
                [] { return bytesOf(svg("<rect width='5' height='5'/>", "0 0 0 10")); },
                ErrorKind::EmptyViewBox, "viewBox"},
        Refusal{"negative viewBox",
                [] { return bytesOf(svg("<rect width='5' height='5'/>", "0 0 10 -4")); },
                ErrorKind::EmptyViewBox, "viewBox"},
        Refusal{
            "linked image",
            [] { return bytesOf(svg("<image id='photo' xlink:href='http://x.invalid/a.png'/>")); },
            ErrorKind::ExternalReference, "<image> id=\"photo\""},
        Refusal{"fill from another file",
                [] {
                    return bytesOf(
                        svg("<rect id='r' width='5' height='5' fill='url(other.svg#g)'/>"));
                },
                ErrorKind::ExternalReference, "fill"},
        Refusal{"use of another file",
                [] { return bytesOf(svg("<use id='u' href='lib.svg#star'/>")); },
                ErrorKind::ExternalReference, "<use> id=\"u\""},
        Refusal{"entity from a file",
                [] {
                    return bytesOf("<!DOCTYPE svg [<!ENTITY x SYSTEM \"/etc/passwd\">]>" +
                                   svg("<rect width='5' height='5'/>"));
                },
                ErrorKind::ExternalReference, "entity"},
        Refusal{"50000 paths", [] { return bytesOf(svg(repeat("<path d='M0 0h9v9z'/>", 50000))); },
                ErrorKind::TooManyShapes, "elements"},
        Refusal{
            "use copies multiplying",
            [] {
                // Six levels of ten copies each: a million elements from 60.
                std::string body = "<defs><g id='a0'/>";
                for (int i = 1; i <= 6; ++i)
                    body += "<g id='a" + std::to_string(i) + "'>" +
                            repeat("<use href='#a" + std::to_string(i - 1) + "'/>", 10) + "</g>";
                return bytesOf(svg(body + "</defs><use href='#a6'/><rect width='1' height='1'/>"));
            },
            ErrorKind::TooManyShapes, "<use> copies"},
        Refusal{"a path of a million segments",
                [] {
                    return bytesOf(
                        svg("<path id='long' d='M0 0" + repeat(" l1 1 l-1 0", 500000) + "'/>"));
                },
                ErrorKind::TooManySegments, "<path> id=\"long\""},
        Refusal{"busy zigzag",
                [] {
                    std::string d = "M0 0";
                    for (int i = 0; i < 40000; ++i) d += i % 2 ? " L100 0" : " L0 100";
                    return bytesOf(svg("<path d='" + d + "'/>"));
                },
                ErrorKind::TooManySegments, "too busy"},
        Refusal{"a stroke wider than a level",
                [] {
                    return bytesOf(
                        svg("<rect id='r' width='5' height='5' stroke='#000' "
                            "stroke-width='1e30' stroke-linejoin='round'/>"));
                },
                ErrorKind::Malformed, "<rect> id=\"r\": stroke-width 1e+30"},
        Refusal{"a wide stroke folding over itself",
                [] {
                    std::string pts;
                    for (int i = 0; i < 5000; ++i)
                        pts +=
                            std::to_string(i * 7 % 100) + " " + std::to_string(i * 13 % 100) + " ";
                    return bytesOf(svg("<polyline id='scribble' points='" + pts +
                                       "' fill='none' stroke='#321' stroke-width='30' "
                                       "stroke-linejoin='round'/>"));
                },
                ErrorKind::TooManySegments, "<polyline> id=\"scribble\": the stroke folds"},
        Refusal{"3,000 shapes piled up",
                [] { return bytesOf(svg(repeat("<path d='M5 30L6 3l25 25z'/>", 3000))); },
                ErrorKind::TooManyShapes, "pile up"},
        Refusal{
            "nan opacity",
            [] { return bytesOf(svg("<rect id='r1' width='5' height='5' fill-opacity='nan'/>")); },
            ErrorKind::Malformed, "<rect> id=\"r1\": fill-opacity \"nan\""},
        Refusal{"id not utf-8",
                [] {
                    return bytesOf(svg(
                        "<rect id='a\xff\xfe' width='5' height='5'/><rect width='5' height='5'/>"));
                },
                ErrorKind::Malformed, "<rect> #0: id is not valid UTF-8"},
        Refusal{"10 MB id",
                [] {
                    return bytesOf(svg("<rect id='" + std::string(10 << 20, 'x') +
                                       "' width='5' height='5'/>"));
                },
                ErrorKind::Malformed, "id of 10485760 bytes"},
        Refusal{"nothing drawn",
                [] { return bytesOf(svg("<rect width='5' height='5' fill='none'/>")); },
                ErrorKind::NoUsableShapes, "no shapes the game can use"},
        Refusal{"transparent png",
                [] {
                    return encode(16, 16, [](int, int) {
                        return std::array<unsigned char, 4>{255, 0, 0, 0};
                    });
                },
                ErrorKind::NoUsableShapes, "transparent"}));

TEST(Picture, ProgressRisesToOneAndCanStop) {
    const Bytes b = bytesOf(svg("<circle cx='50' cy='50' r='40' fill='#f80'/>"));
    std::vector<float> heard;
    const PictureResult done = compilePicture(b, "c.svg", PictureOptions{}, [&](float f) {
        heard.push_back(f);
        return true;
    });
    ASSERT_TRUE(done.ok()) << done.error->detail;
    ASSERT_GE(heard.size(), 3u);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), 1.0f);

    // Stopped while the picture is being cut.
    const PictureResult stopped = compilePicture(b, "c.svg", PictureOptions{},
                                                 [&](float f) { return !(f > 0.3f && f < 1.0f); });
    ASSERT_TRUE(stopped.error);
    EXPECT_EQ(stopped.error->kind, ErrorKind::Cancelled);
    EXPECT_TRUE(stopped.json.empty());
}

// What the game's loader checks of every level before it builds anything.
void expectTheGameTakesIt(const PictureResult& r) {
    ASSERT_TRUE(r.ok()) << r.error->detail;
    const Json level = Json::parse(r.json);
    EXPECT_LE(r.json.size(), LevelLimits::kMaxFileBytes);
    const Json& records = recordsOf(level);
    EXPECT_LE(records.size(), static_cast<size_t>(LevelLimits::kMaxRecords));
    EXPECT_LE(countPieces(level), LevelLimits::kMaxPieces);
    for (const Json& rec : records) {
        EXPECT_LE(rec["name"].get<std::string>().size(), LevelLimits::kMaxNameBytes);
        Strip s;
        for (size_t k = 0; k + 1 < rec["Vertices"].size(); k += 2)
            s.push_back({rec["Vertices"][k].get<double>(), rec["Vertices"][k + 1].get<double>()});
        ASSERT_GE(s.size(), 4u) << rec["name"];
        for (size_t k = 0; k + 3 < s.size(); k += 2)
            EXPECT_GT(pieceArea2(s, k), 0) << rec["name"] << " piece " << k;
    }
    for (const PieceTriangle& t : pieceTriangles(level))
        for (Vec2 p : {t.a, t.b, t.c}) {
            const Vec2 w = p + Vec2{0, importerOf(level)["ObjectPositions"][0][1].get<double>()};
            EXPECT_TRUE(w.x >= -3.2 && w.x <= 3.2 && w.y >= -4.0 && w.y <= 3.8 + 1e-3)
                << w.x << ", " << w.y;
        }
}

// Artwork of any size compiles into a level the game accepts: its units do not
// matter, only its shape.
TEST(Picture, ViewBoxesOfAnySizeGiveLevelsTheGameTakes) {
    for (const char* vb : {"0 0 0.001 0.001", "0 0 1 1", "0 0 100000 100000"}) {
        const double s = std::strtod(vb + 4, nullptr);
        char body[300];
        std::snprintf(body, sizeof body,
                      "<circle cx='%g' cy='%g' r='%g' fill='red'/><rect width='%g' height='%g' "
                      "fill='blue'/>",
                      s / 2, s / 2, s * 0.4, s * 0.2, s * 0.2);
        SCOPED_TRACE(vb);
        const PictureResult r = compile(bytesOf(svg(body, vb)));
        expectTheGameTakesIt(r);
        EXPECT_EQ(r.stats.records, 2);
    }
}

TEST(Photo, RegionsKeepTheirColoursAndClearPartsStayEmpty) {
    // A landscape picture: red left half, blue right half, and a clear band
    // across its middle third.
    const Bytes png = encode(300, 150, [](int x, int y) -> std::array<unsigned char, 4> {
        if (y >= 50 && y < 100) return {0, 0, 0, 0};
        return x < 150 ? std::array<unsigned char, 4>{220, 30, 30, 255}
                       : std::array<unsigned char, 4>{30, 40, 220, 255};
    });
    for (PhotoMethod m : {PhotoMethod::Clusters, PhotoMethod::Superpixels}) {
        PictureOptions opt;
        opt.photoMethod = m;
        const PictureResult r = compilePicture(png, "flag.png", opt);
        expectTheGameTakesIt(r);
        EXPECT_EQ(r.format, ImageFormat::Png);
        EXPECT_LT(r.photo.meanError, 1.0);
        const Json level = Json::parse(r.json);
        // Fitted, not stretched: twice as wide as high, 85 % of the field wide.
        Box box;
        bool red = false, blue = false;
        for (const PieceTriangle& t : pieceTriangles(level)) {
            for (Vec2 p : {t.a, t.b, t.c}) box.add(p);
            red = red || (t.color.r > 0.8f && t.color.b < 0.2f);
            blue = blue || (t.color.b > 0.8f && t.color.r < 0.2f);
            // Nothing inside the clear band (its middle, away from the seams).
            const Vec2 c = (t.a + t.b + t.c) * (1.0 / 3);
            EXPECT_FALSE(std::fabs(c.y) < 0.3) << c.x << ", " << c.y;
        }
        EXPECT_TRUE(red && blue);
        EXPECT_NEAR(box.width(), 5.44, 0.1);
        EXPECT_NEAR(box.width() / box.height(), 2.0, 0.1);
    }
}

// Pictures smaller than a superpixel (an icon, a single pixel) still become a
// level, for either method.
TEST(Photo, TinyPicturesAreNotEmpty) {
    for (const int size : {1, 3, 16}) {
        const Bytes png = encode(size, size, [](int x, int) -> std::array<unsigned char, 4> {
            return {static_cast<unsigned char>(200 - x), 90, 40, 255};
        });
        for (PhotoMethod m : {PhotoMethod::Clusters, PhotoMethod::Superpixels}) {
            PictureOptions opt;
            opt.photoMethod = m;
            SCOPED_TRACE(size);
            expectTheGameTakesIt(compilePicture(png, "icon.png", opt));
        }
    }
}

// An underexposed photo is brightened so that its parts stay apart on the dark
// playfield; the flag above, bright and colourful, kept its colours.
TEST(Photo, DarkDullPhotosAreBrightened) {
    const Bytes png = encode(80, 60, [](int x, int y) -> std::array<unsigned char, 4> {
        const auto v = static_cast<unsigned char>(x < 40 ? 12 : 40 + y / 4);
        return {v, static_cast<unsigned char>(v + 3), v, 255};
    });
    const PictureResult r = compile(png, "night.png");
    expectTheGameTakesIt(r);
    float brightest = 0;
    for (const PieceTriangle& t : pieceTriangles(Json::parse(r.json)))
        brightest = std::max(brightest, t.color.g);
    EXPECT_GT(brightest, 60 / 255.0f * 1.4f);
}

TEST(Photo, JpegIsReadLikePng) {
    const Bytes jpg = encode(
        120, 160,
        [](int x, int y) -> std::array<unsigned char, 4> {
            const bool inside = (x - 60) * (x - 60) + (y - 80) * (y - 80) < 45 * 45;
            return inside ? std::array<unsigned char, 4>{250, 200, 20, 255}
                          : std::array<unsigned char, 4>{20, 120, 40, 255};
        },
        true);
    const PictureResult r = compile(jpg, "sun.jpg");
    expectTheGameTakesIt(r);
    EXPECT_EQ(r.format, ImageFormat::Jpeg);
    EXPECT_GE(r.stats.groups, 2);
}

// Paths that do not name a regular file are refused, naming the path, without
// being read (a FIFO would block, a device never end).
TEST(ReadPicture, OnlyRegularFilesAreRead) {
    const std::filesystem::path dir =
        testing::TempDir() + "levelc_read_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero-link");
    std::filesystem::create_symlink(fifo, dir / "fifo-link");
    std::ofstream(dir / "pic.svg") << svg("<rect width='5' height='5'/>");
    std::filesystem::create_symlink(dir / "pic.svg", dir / "pic-link.svg");

    struct Case {
        std::string path;
        ErrorKind kind;
    };
    for (const Case& c : {Case{fifo, ErrorKind::NotARegularFile},
                          Case{(dir / "fifo-link").string(), ErrorKind::NotARegularFile},
                          Case{"/dev/zero", ErrorKind::NotARegularFile},
                          Case{(dir / "zero-link").string(), ErrorKind::NotARegularFile},
                          Case{dir.string(), ErrorKind::NotARegularFile},
                          Case{(dir / "missing.svg").string(), ErrorKind::Unreadable}}) {
        const PictureBytes r = readPicture(c.path);
        ASSERT_TRUE(r.error) << c.path;
        EXPECT_EQ(r.error->kind, c.kind) << r.error->detail;
        EXPECT_EQ(r.error->detail.rfind(c.path, 0), 0u) << r.error->detail;
    }
    for (const char* ok : {"pic.svg", "pic-link.svg"}) {
        const PictureBytes r = readPicture((dir / ok).string());
        EXPECT_FALSE(r.error) << ok;
        EXPECT_TRUE(compile(r.bytes).ok());
    }
    const PictureBytes big = readPicture((dir / "pic.svg").string(), 20);
    ASSERT_TRUE(big.error);
    EXPECT_EQ(big.error->kind, ErrorKind::TooBig);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace levelc
