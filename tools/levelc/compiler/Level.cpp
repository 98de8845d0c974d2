#include "Level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Tessellator.h"
#include "Utf8.h"
#include "shapes/LevelLimits.h"

namespace levelc {
namespace {

double r4(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

// Whole numbers are written without a fraction ("1", not "1.0").
Json number(double v) {
    // JSON has no infinity: it would be written as null, which no reader takes.
    if (!std::isfinite(v)) throw LevelError("a value to write is not finite");
    const double r = r4(v);
    if (r == std::floor(r) && std::fabs(r) < 1e9) return static_cast<long long>(r);
    return r;
}

Json vec(std::initializer_list<double> v) {
    Json a = Json::array();
    for (double x : v) a.push_back(number(x));
    return a;
}

Json materialRef(const std::string& id) {
    return Json{{"asset", id}};
}

Json* findChild(Json& obj, const std::string& path) {
    Json* cur = &obj;
    size_t i = 0;
    while (i < path.size()) {
        const size_t slash = path.find('/', i);
        const std::string name =
            path.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
        Json* found = nullptr;
        if (cur->contains("children"))
            for (Json& c : (*cur)["children"])
                if (c.value("name", "") == name) {
                    found = &c;
                    break;
                }
        if (!found) return nullptr;
        cur = found;
        if (slash == std::string::npos) break;
        i = slash + 1;
    }
    return cur;
}

Json* findComponent(Json& obj, const std::string& type) {
    if (!obj.contains("components")) return nullptr;
    for (Json& c : obj["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Colour property "_ColorOne" of a referenced local material, if any.
std::optional<Json> materialColor(const Json& level, const Json& ref) {
    if (!ref.is_object() || !ref.contains("asset")) return std::nullopt;
    const std::string id = ref["asset"].get<std::string>();
    if (!level.contains("assets") || !level["assets"].contains(id)) return std::nullopt;
    const Json& m = level["assets"][id];
    if (!m.contains("colors") || !m["colors"].contains("_ColorOne")) return std::nullopt;
    return m["colors"]["_ColorOne"];
}

bool hasMaterial(const Json& ref) {
    return ref.is_object() && ref.contains("asset");
}

Json& vec3Field(Json& obj, const char* key, Json fallback) {
    if (!obj.contains(key) || !obj[key].is_array() || obj[key].size() != 3)
        obj[key] = std::move(fallback);
    return obj[key];
}

}  // namespace

Color colorFromJson(const Json& j) {
    Color c;
    if (!j.is_array() || j.size() < 3) return c;
    c.r = j[0].get<float>();
    c.g = j[1].get<float>();
    c.b = j[2].get<float>();
    c.a = j.size() > 3 ? j[3].get<float>() : 1.0f;
    return c;
}

Json colorToJson(const Color& c) {
    return vec({c.r, c.g, c.b, c.a});
}

Json& importerOf(Json& level) {
    if (!level.is_object() || !level.contains("root"))
        throw LevelError("not a level template: no \"root\"");
    Json* imp = findComponent(level["root"], "MySvgImporter");
    if (!imp) throw LevelError("the template's root has no MySvgImporter component");
    return *imp;
}
const Json& importerOf(const Json& level) {
    return importerOf(const_cast<Json&>(level));
}

Json& recordsOf(Json& level) {
    Json& imp = importerOf(level);
    std::string path = "Store";
    if (imp.contains("svgTest") && imp["svgTest"].is_object())
        path = imp["svgTest"].value("ref", path);
    Json* obj = path.empty() ? &level["root"] : findChild(level["root"], path);
    if (!obj) throw LevelError("record store object \"" + path + "\" not found");
    Json* store = findComponent(*obj, "SVGTest");
    if (!store) throw LevelError("object \"" + path + "\" has no SVGTest component");
    if (!store->contains("dtArr")) (*store)["dtArr"] = Json::array();
    return (*store)["dtArr"];
}
const Json& recordsOf(const Json& level) {
    return recordsOf(const_cast<Json&>(level));
}

int countPieces(const Json& level) {
    int total = 0;
    const Json& records = recordsOf(level);
    for (const Json& r : records) {
        const int n = static_cast<int>(r["Vertices"].size() / 2);
        total += std::max(0, n - 3);
        // A one-record picture gets the importer's closing piece.
        if (records.size() == 1 && n >= 2) ++total;
    }
    return total;
}

bool colorSimilar(Color one, Color two, float maxOffset) {
    const float d = std::fabs(one.r - two.r) + std::fabs(one.g - two.g) + std::fabs(one.b - two.b);
    return d <= maxOffset;
}

void groupByColor(Json& level) {
    Json& imp = importerOf(level);
    const Json& records = recordsOf(level);
    const Json old = imp.contains("matIntListPair") && imp["matIntListPair"].is_array()
                         ? imp["matIntListPair"]
                         : Json::array();
    Json groups = Json::array();
    for (size_t i = 0; i < records.size(); ++i) {
        const Color c = colorFromJson(records[i]["Color"]);
        bool placed = false;
        for (Json& g : groups) {
            if (colorSimilar(colorFromJson(g["color"]), c, 0.08f)) {
                g["intList"].push_back(static_cast<int>(i));
                placed = true;
                break;
            }
        }
        if (!placed)
            groups.push_back(Json{{"mat", nullptr},
                                  {"intList", Json::array({static_cast<int>(i)})},
                                  {"color", records[i]["Color"]}});
    }
    if (!old.empty()) {
        for (size_t j = 0; j < groups.size(); ++j)
            groups[j]["mat"] = old[std::min(j, old.size() - 1)].value("mat", Json());
    }
    imp["matIntListPair"] = std::move(groups);
}

void saveMaterials(Json& level) {
    Json& imp = importerOf(level);
    if (!imp.contains("settings") || !imp["settings"].is_array()) imp["settings"] = Json::array();
    Json& settings = imp["settings"];
    const Json defaultMat = imp.value("defaultMat", Json());
    const size_t records = recordsOf(level).size();
    // Entries an import would have made for shapes without settings.
    while (settings.size() < records) {
        settings.push_back(
            Json{{"mat", defaultMat},
                 {"isGradient", false},
                 {"colorOne", materialColor(level, defaultMat).value_or(vec({0, 0, 0, 0}))}});
    }
    for (const Json& g : imp.value("matIntListPair", Json::array())) {
        for (const Json& x : g["intList"]) {
            const size_t i = x.get<size_t>();
            if (i >= settings.size())
                throw LevelError("group member " + std::to_string(i) + " has no settings entry");
            settings[i] = Json{{"mat", g.value("mat", Json())},
                               {"isGradient", false},
                               {"colorOne", vec({0, 0, 0, 0})}};
        }
    }
    for (Json& s : settings) {
        if (!hasMaterial(s["mat"])) continue;
        if (auto c = materialColor(level, s["mat"])) s["colorOne"] = *c;
    }
}

void changePos(Json& level, double h, double a) {
    Json& imp = importerOf(level);
    Json& root = level["root"];
    int pos = imp.value("pos", 0) + 1;
    const double w = h * a;
    Json p;
    switch (pos) {
        case 1:
            p = vec({-w, h, 0});
            break;
        case 2:
            p = vec({w, h, 0});
            break;
        case 3:
            p = vec({w, -h, 0});
            break;
        case 4:
            p = vec({-w, -h, 0});
            break;
        default:
            pos = 0;
            p = vec({0, 0, 0});
    }
    imp["pos"] = pos;
    root["position"] = p;
}

void flipPicture(Json& level) {
    Json& imp = importerOf(level);
    int f = imp.value("flip", 0) + 1;
    if (f > 4) f = 1;
    imp["flip"] = f;
    level["root"]["scale"] = (f == 1 || f == 3) ? vec({1, 1, 1}) : vec({1, -1, 1});
}

void savePosition(Json& level) {
    Json& imp = importerOf(level);
    // The template's root has no parent, so its local position is its world position.
    const Json p = vec3Field(level["root"], "position", vec({0, 0, 0}));
    imp["ObjectPositions"] = Json::array({p});
}

Artwork withoutStrayPoints(const Artwork& art, std::vector<std::string>& warnings) {
    std::vector<double> xs, ys;
    for (const Region& r : art.regions)
        for (const Contour& c : r.contours)
            for (const Vec2& p : c) {
                xs.push_back(p.x);
                ys.push_back(p.y);
            }
    if (xs.size() < 8) return art;
    auto percentile = [](std::vector<double>& v, double q) {
        const size_t at = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
        return v[at];
    };
    const double x0 = percentile(xs, 0.02), x1 = percentile(xs, 0.98);
    const double y0 = percentile(ys, 0.02), y1 = percentile(ys, 0.98);
    const double margin = std::max({x1 - x0, y1 - y0, 1e-9});
    const Box keep{x0 - margin, y0 - margin, x1 + margin, y1 + margin};
    auto kept = [&](const Vec2& p) {
        return p.x >= keep.minX && p.x <= keep.maxX && p.y >= keep.minY && p.y <= keep.maxY;
    };
    Artwork out = art;
    out.regions.clear();
    for (const Region& r : art.regions) {
        Region clean = r;
        clean.contours.clear();
        size_t dropped = 0;
        Vec2 example;
        for (const Contour& c : r.contours) {
            Contour cc;
            for (const Vec2& p : c) {
                if (kept(p)) {
                    cc.push_back(p);
                } else if (dropped++ == 0) {
                    example = p;
                }
            }
            if (cc.size() >= 3) clean.contours.push_back(std::move(cc));
        }
        if (dropped > 0) {
            char what[200];
            std::snprintf(what, sizeof what,
                          "%zu point%s far outside the picture (such as %g, %g) dropped", dropped,
                          dropped == 1 ? "" : "s", example.x, example.y);
            warnings.push_back(r.name + ": " + what +
                               (clean.contours.empty() ? "; nothing of the shape is left" : ""));
        }
        if (!clean.contours.empty()) out.regions.push_back(std::move(clean));
    }
    return out;
}

Json compileLevel(const Artwork& input, const CompileOptions& opt, CompileStats* stats,
                  const std::function<bool(float)>& progress) {
    std::vector<std::string> warnings;
    Artwork art = withoutStrayPoints(input, warnings);
    Box box = art.bounds();
    if (art.regions.empty() || box.empty() || box.width() <= 0 || box.height() <= 0)
        throw LevelError(
            "the picture has no shapes the game can use (nothing is filled or "
            "stroked)",
            ErrorKind::NoUsableShapes);
    for (const Region& r : art.regions) {
        const Box b = r.bounds();
        const double far =
            std::max({std::fabs(b.minX), std::fabs(b.maxX), std::fabs(b.minY), std::fabs(b.maxY)});
        if (!(far <= kMaxArtworkCoordinate))
            throw LevelError(r.name + ": coordinates reach " + std::to_string(far) +
                             " artwork units; the game takes at most 1e6 (scale the artwork down)");
    }
    if (opt.minPieces < 1 || opt.maxPieces < opt.minPieces)
        throw LevelError("the piece budget needs 1 <= minimum <= maximum");
    if (opt.maxPieces > LevelLimits::kMaxPieces)
        throw LevelError("the piece budget's maximum is above the " +
                         std::to_string(LevelLimits::kMaxPieces) + " pieces a level may have");
    if (opt.name.size() > LevelLimits::kMaxNameBytes || !validUtf8(opt.name))
        throw LevelError("the level's name must be UTF-8 of at most " +
                         std::to_string(LevelLimits::kMaxNameBytes) + " bytes");
    // Artwork far smaller or larger than usual is rescaled (the picture's look
    // does not depend on its units): vertices are written with four decimals
    // and scaler too, which would lose a tiny picture's shape or a huge one's
    // size.
    if (const double extent = std::max(box.width(), box.height());
        extent < kMinArtworkExtent || extent > kMaxArtworkExtent) {
        const double k = kNormalArtworkExtent / extent;
        const Vec2 origin{box.minX, box.minY};
        for (Region& r : art.regions)
            for (Contour& c : r.contours)
                for (Vec2& p : c) p = (p - origin) * k;
        box = art.bounds();
    }
    if (opt.cellWorld && !(*opt.cellWorld >= kMinCellWorld && *opt.cellWorld <= kMaxCellWorld))
        throw LevelError("the cell size must lie between " + std::to_string(kMinCellWorld) +
                         " and " + std::to_string(kMaxCellWorld) + " world units");

    // Artwork units times scaler * 0.01 are world units.
    const double scale = std::min(opt.worldWidth * opt.widthFraction / box.width(),
                                  opt.maxHeightWorld / box.height());
    const double scaler = r4(scale * 100.0);
    const double worldPerArt = scaler * 0.01;
    const double centerY =
        opt.centerY.value_or(std::min(1.3, opt.topWorld - box.height() * worldPerArt / 2));
    if (centerY + box.height() * worldPerArt / 2 > opt.topWorld + 1e-6)
        warnings.push_back("the picture's top reaches above y " + std::to_string(opt.topWorld) +
                           ", under the in-game bar");

    struct Rec {
        std::string name;
        Color color;
        Strip verts;
    };
    // A one-shape picture gets a closing piece joining the record's last rung to
    // its first, which would cut across the picture; two records get none.
    auto splitSingle = [](std::vector<Rec>& recs) {
        if (recs.size() != 1 || recs[0].verts.size() < 8) return;
        const size_t rungs = recs[0].verts.size() / 2, half = rungs / 2;
        Rec second{
            recs[0].name + ".1", recs[0].color,
            Strip(recs[0].verts.begin() + static_cast<long>(2 * (half - 1)), recs[0].verts.end())};
        recs[0].verts.resize(2 * half);
        recs.push_back(std::move(second));
    };
    int builds = 0;
    auto checkProgress = [&]() {
        // Each build may be followed by a few more while the cell size is searched.
        ++builds;
        if (progress && !progress(static_cast<float>(builds) / static_cast<float>(builds + 2)))
            throw LevelError("cancelled", ErrorKind::Cancelled);
    };
    auto build = [&](double cellWorld) {
        std::vector<Rec> recs;
        const double cellArt = cellWorld / worldPerArt;
        std::vector<std::vector<Strip>> all = tessellatePicture(art.regions, cellArt);
        for (size_t ri = 0; ri < art.regions.size(); ++ri) {
            const Region& region = art.regions[ri];
            std::vector<Strip>& strips = all[ri];
            for (size_t i = 0; i < strips.size(); ++i) {
                Rec r{strips.size() > 1 && i > 0 ? region.name + "." + std::to_string(i)
                                                 : region.name,
                      region.color, std::move(strips[i])};
                for (Vec2& v : r.verts) v = {r4(v.x), r4(v.y)};
                recs.push_back(std::move(r));
            }
        }
        splitSingle(recs);
        checkProgress();
        return recs;
    };
    auto pieces = [](const std::vector<Rec>& recs) {
        int n = 0;
        for (const Rec& r : recs) n += piecesOf(r.verts);
        // The game adds a closing piece to a picture of one record (one too small
        // to be split in two).
        if (recs.size() == 1 && recs[0].verts.size() >= 2) ++n;
        return n;
    };

    // The work of one cutting grows with the number of times the outlines cross
    // a band's edge. It is counted first, and cells too fine for the budget are
    // never tried: a picture whose outlines are too busy even for the coarsest
    // cell is refused before any cutting.
    double sumDy = 0;
    for (const Region& r : art.regions)
        for (const Contour& c : r.contours)
            for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
                sumDy += std::fabs(c[i].y - c[j].y);
    const double workCell = sumDy * worldPerArt / kMaxBandCrossings;
    if (workCell > kMaxCellWorld || (opt.cellWorld && *opt.cellWorld < workCell)) {
        char what[200];
        std::snprintf(what, sizeof what,
                      "the outlines are too busy to cut in time (they would cross %.0f band "
                      "edges at cell %.2f, and the budget is %.0f)",
                      sumDy * worldPerArt / opt.cellWorld.value_or(kMaxCellWorld),
                      opt.cellWorld.value_or(kMaxCellWorld), kMaxBandCrossings);
        throw LevelError(std::string(what) + (opt.cellWorld ? "; use a coarser --cell" : ""),
                         ErrorKind::TooManySegments);
    }

    // Each shape is also cut against every opaque shape above it in the same
    // band: shapes piled on one another cost the square of their number per
    // band. That is counted too, from the shapes' boxes, and cells are kept
    // coarse enough for it (or the picture is refused as too many shapes).
    std::vector<std::pair<double, double>> spansY;
    for (const Region& r : art.regions) {
        const Box b = r.bounds();
        spansY.push_back({b.minY - box.minY, b.maxY - box.minY});
    }
    auto pileUp = [&](double cellW) {
        const double cellArt = cellW / worldPerArt;
        const size_t bands = static_cast<size_t>(std::ceil(box.height() / cellArt)) + 1;
        std::vector<double> starts(bands + 1, 0);
        for (const auto& [y0, y1] : spansY) {
            starts[std::min(bands, static_cast<size_t>(y0 / cellArt))] += 1;
            starts[std::min(bands, static_cast<size_t>(y1 / cellArt) + 1)] -= 1;
        }
        double total = 0, open = 0;
        for (size_t k = 0; k < bands; ++k) {
            open += starts[k];
            total += open * open;
        }
        return total;
    };
    double pileCell = std::max(workCell, opt.cellWorld.value_or(0.15));
    for (int i = 0; i < 40 && pileUp(pileCell) > kMaxPileUp && pileCell < kMaxCellWorld; ++i)
        pileCell = std::min(kMaxCellWorld, pileCell * 1.15);
    if (pileUp(pileCell) > kMaxPileUp || (opt.cellWorld && pileCell > *opt.cellWorld)) {
        char what[200];
        std::snprintf(what, sizeof what,
                      "%zu shapes pile up on one another too much to cut in time (%.0f shape "
                      "pairs across the bands at cell %.2f; the budget is %.0f)",
                      art.regions.size(), pileUp(pileCell), pileCell, kMaxPileUp);
        throw LevelError(std::string(what) + (opt.cellWorld ? "; use a coarser --cell" : ""),
                         ErrorKind::TooManyShapes);
    }
    const double workCellAll = std::max(workCell, pileCell > 0.15 ? pileCell : 0.0);

    double cell = opt.cellWorld.value_or(std::max(0.15, workCellAll));
    std::vector<Rec> recs = build(cell);
    if (!opt.cellWorld) {
        // Keep cells near 0.15 world units, within 0.08 .. 0.3, and the piece count in range
        // (busy pictures get coarser cells); past that range only to keep within the
        // piece budget: coarser up to the coarsest cell, finer down to 0.05.
        const int high = opt.maxPieces - opt.maxPieces / 20,
                  low = opt.minPieces + opt.minPieces / 3;
        auto wanted = [&](int p, double c, double* lo, double* hi) -> double {
            *lo = std::max(workCellAll, 0.05), *hi = kMaxCellWorld;
            if (p > high && c < 0.3) return *hi = 0.3, high * 0.97;
            if (p < low && c > 0.08 && p < opt.maxPieces)
                return *lo = std::max(*lo, 0.08), low * 1.1;
            if (p > opt.maxPieces && c < kMaxCellWorld) return opt.maxPieces * 0.95;
            if (p < opt.minPieces && c > *lo) return opt.minPieces * 1.05;
            return 0;
        };
        // Pieces fall about as the square of the cell size (as its first power for
        // thin lines): each step solves for the cell that gives the wanted count,
        // with the power measured from the last two cuttings.
        double lastCell = 0;
        int lastPieces = 0;
        // The finest cell seen that gave too many pieces, to come back towards.
        double tooFine = 0;
        for (int iter = 0; iter < 8; ++iter) {
            const int p = pieces(recs);
            double lo, hi;
            const double target = wanted(p, cell, &lo, &hi);
            if (target <= 0 || p <= 0) break;
            if (p > target) tooFine = std::max(tooFine, cell);
            double power = 2;
            if (lastCell > 0 && lastPieces > 0 && lastPieces != p &&
                std::fabs(std::log(lastCell / cell)) > 1e-6)
                power = std::clamp(
                    std::log(static_cast<double>(p) / lastPieces) / std::log(lastCell / cell), 0.5,
                    3.0);
            const double next =
                std::clamp(cell * std::pow(static_cast<double>(p) / target, 1 / power), lo, hi);
            if (std::fabs(next - cell) < 1e-4) break;
            lastCell = cell;
            lastPieces = p;
            cell = next;
            recs = build(cell);
        }
        // A jump may land well coarser than needed: halve the way back to the
        // finest cell that was too fine while the pieces stay within bounds,
        // so busy pictures keep as fine a cut as their budget allows.
        for (int iter = 0; iter < 3 && tooFine > 0 && tooFine < cell * 0.97; ++iter) {
            const double mid = std::sqrt(tooFine * cell);
            std::vector<Rec> trial = build(mid);
            const int p = pieces(trial);
            if (p <= (mid <= 0.3 ? high : opt.maxPieces)) {
                cell = mid;
                recs = std::move(trial);
            } else {
                tooFine = mid;
            }
        }
        // The search may stop above the budget; coarser still, while it can.
        for (int iter = 0; iter < 6 && pieces(recs) > opt.maxPieces && cell < kMaxCellWorld;
             ++iter) {
            cell = std::min(kMaxCellWorld, cell * 1.3);
            recs = build(cell);
        }
    }

    if (recs.empty())
        throw LevelError("the artwork's fill rules leave nothing to draw",
                         ErrorKind::NoUsableShapes);
    if (const int p = pieces(recs); p > opt.maxPieces) {
        throw LevelError(std::to_string(p) + " pieces at cell " + std::to_string(cell) +
                             (opt.cellWorld ? " (--cell)" : " (the coarsest)") +
                             ", above the budget of " + std::to_string(opt.maxPieces) +
                             (opt.cellWorld ? "; use a coarser --cell or raise --max-pieces"
                                            : "; simplify the artwork or raise --max-pieces"),
                         ErrorKind::TooManyPieces);
    } else if (p < opt.minPieces) {
        warnings.push_back("only " + std::to_string(p) + " pieces, below the budget's minimum of " +
                           std::to_string(opt.minPieces));
    }

    {
        // What the game's loader accepts (it checks the same limits first).
        size_t vertices = 0;
        for (const Rec& r : recs) vertices += r.verts.size();
        if (recs.size() > static_cast<size_t>(LevelLimits::kMaxRecords) ||
            vertices > static_cast<size_t>(LevelLimits::kMaxVertices))
            throw LevelError(std::to_string(recs.size()) + " records of " +
                                 std::to_string(vertices) + " vertices; a level may have " +
                                 std::to_string(LevelLimits::kMaxRecords) + " and " +
                                 std::to_string(LevelLimits::kMaxVertices),
                             ErrorKind::TooManyPieces);
        for (const Rec& r : recs)
            if (r.name.size() > LevelLimits::kMaxNameBytes)
                throw LevelError("a shape's name is longer than " +
                                 std::to_string(LevelLimits::kMaxNameBytes) + " bytes");
    }

    // Centre offsets: each record's own box centre, moved by one common shift so
    // that their mean is the centre of the whole picture's box. The importer
    // centres on that mean, so the picture's box ends up centred on the level's
    // position.
    Box pic;
    std::vector<Vec2> centres;
    for (const Rec& r : recs) {
        Box b;
        for (const Vec2& v : r.verts) b.add(v);
        pic.add(b);
        centres.push_back(b.center());
    }
    Vec2 mean{0, 0};
    for (const Vec2& c : centres) mean = mean + c;
    mean = mean * (1.0 / static_cast<double>(centres.size()));
    const Vec2 shift = pic.center() - mean;

    Json assets = Json::object();
    Json root;
    root["name"] = opt.name;
    root["tag"] = "Untagged";
    root["active"] = true;
    root["position"] = vec({0, 0, 0});
    root["rotation"] = 0;
    root["scale"] = vec({1, 1, 1});

    Json dtArr = Json::array();
    for (size_t i = 0; i < recs.size(); ++i) {
        Json verts = Json::array();
        for (const Vec2& v : recs[i].verts) {
            verts.push_back(number(v.x));
            verts.push_back(number(v.y));
        }
        const Vec2 c = centres[i] + shift;
        dtArr.push_back(Json{{"name", recs[i].name},
                             {"centerOffset", vec({c.x, c.y})},
                             {"Vertices", std::move(verts)},
                             {"Indices", Json::array()},
                             {"Color", colorToJson(recs[i].color)},
                             {"worldTransform", vec({1, 0, 0, 1, 0, 0})}});
    }

    // The game's placement: shapes at minus the mean centre offset, pieces with y
    // flipped, the whole picture at (0, centerY).
    {
        double mx = 0, my = 0;
        for (const Json& r : dtArr) {
            mx += r["centerOffset"][0].get<double>();
            my += r["centerOffset"][1].get<double>();
        }
        const double n = static_cast<double>(dtArr.size());
        const double cx = mx / n * worldPerArt, cy = my / n * worldPerArt;
        for (const Json& r : dtArr) {
            const Json& v = r["Vertices"];
            for (size_t k = 0; k + 1 < v.size(); k += 2) {
                const double x = -cx + v[k].get<double>() * worldPerArt;
                const double y = centerY + cy - v[k + 1].get<double>() * worldPerArt;
                if (x >= opt.fieldMinX && x <= opt.fieldMaxX && y >= opt.fieldMinY &&
                    y <= opt.fieldMaxY)
                    continue;
                char where[200];
                std::snprintf(where, sizeof where,
                              ": a piece reaches (%.3f, %.3f), outside the playfield x %g..%g, "
                              "y %g..%g",
                              x, y, opt.fieldMinX, opt.fieldMaxX, opt.fieldMinY, opt.fieldMaxY);
                throw LevelError(r["name"].get<std::string>() + where);
            }
        }
    }

    Json importer;
    importer["type"] = "MySvgImporter";
    importer["pos"] = 0;
    importer["flip"] = 0;
    importer["isShow"] = false;
    importer["svgTest"] = Json{{"ref", "Store"}, {"component", "SVGTest"}};
    importer["scaler"] = scaler;
    importer["defaultMat"] = materialRef("mat0");
    importer["matIntListPair"] = Json::array();
    importer["settings"] = Json::array();
    importer["pm2D"] = materialRef("pm");
    importer["roots"] = Json::array();
    importer["svgs"] = Json::array();
    importer["ObjectPositions"] = Json::array({vec({0, centerY, 0})});
    importer["Groups"] = 0;
    root["components"] = Json::array({importer});
    root["children"] = Json::array({Json{
        {"name", "Store"},
        {"components", Json::array({Json{{"type", "SVGTest"}, {"dtArr", std::move(dtArr)}}})}}});

    Json level;
    level["assets"] = std::move(assets);
    level["root"] = std::move(root);

    // One material per colour group, coloured like the group.
    groupByColor(level);
    Json& imp = importerOf(level);
    Json materials = Json::object();
    for (size_t j = 0; j < imp["matIntListPair"].size(); ++j) {
        Json& g = imp["matIntListPair"][j];
        const std::string id = "mat" + std::to_string(j);
        // No "_Strength" on the shared material: the shader shades by strength only
        // where a gradient piece's own property block sets one.
        materials[id] = Json{
            {"kind", "Material"}, {"shader", "Shape"}, {"colors", Json{{"_ColorOne", g["color"]}}}};
        g["mat"] = materialRef(id);
    }
    materials["pm"] = Json{{"kind", "PhysicsMaterial2D"}, {"friction", 0}, {"bounciness", 1}};
    level["assets"] = std::move(materials);
    saveMaterials(level);

    if (stats) {
        stats->warnings = std::move(warnings);
        stats->records = static_cast<int>(recs.size());
        stats->pieces = pieces(recs);
        stats->groups = static_cast<int>(imp["matIntListPair"].size());
        stats->cellWorld = cell;
        stats->scaler = scaler;
    }
    return level;
}

}  // namespace levelc
