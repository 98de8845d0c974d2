#include "SvgDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "Budget.h"
#include "Level.h"
#include "PathData.h"
#include "PictureFile.h"
#include "Utf8.h"
#include "shapes/LevelLimits.h"

namespace levelc {
namespace {

// Chord length for flattening curves, in artwork units.
constexpr double kFlattenTolerance = 0.25;

struct NamedColor {
    const char* name;
    unsigned rgb;
};

constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"grey", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Color fromRgb(unsigned rgb) {
    auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 255u) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A paint value: none, a colour, or a reference to a paint server.
struct Paint {
    enum class Kind { None, Color, Url, CurrentColor } kind = Kind::Color;
    Color color;
    std::string url;
};

// Properties that inherit down the tree, plus the opacity accumulated from groups.
struct Style {
    Paint fill;  // default: black
    Paint stroke{Paint::Kind::None, {}, {}};
    float fillOpacity = 1;
    float strokeOpacity = 1;
    float opacity = 1;
    FillRule fillRule = FillRule::NonZero;
    StrokeStyle line;
    Color currentColor;
    bool visible = true;
};

double parseLength(const char* text, double fallback) {
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v)) return fallback;
    return v;
}

class Reader {
  public:
    Reader(const std::string& source, Artwork& out) : source_(source), out_(out) {}

    void run(const pugi::xml_document& doc, std::string_view text) {
        const pugi::xml_node root = doc.document_element();
        if (!root || std::string_view(localName(root)) != "svg")
            throw SvgError(source_ + ": the document element is not <svg>", ErrorKind::NotAnImage);
        // An entity declared from another file or address is never loaded; such a
        // picture would be missing what it expects to be there.
        if (text.find("<!ENTITY") != std::string_view::npos &&
            (text.find("SYSTEM") != std::string_view::npos ||
             text.find("PUBLIC") != std::string_view::npos))
            throw SvgError(source_ + ": the document type declares an entity from another file",
                           ErrorKind::ExternalReference);
        int elements = 0;
        indexIds(root, 0, elements);
        if (const char* vb = root.attribute("viewBox").value(); *vb) {
            std::vector<double> v;
            try {
                v = parseNumberList(vb);
            } catch (const PathSyntaxError& e) {
                throw SvgError(source_ + ": <svg>: bad viewBox \"" + vb + "\": " + e.what());
            }
            if (v.size() != 4)
                throw SvgError(source_ + ": <svg>: bad viewBox \"" + vb +
                               "\": expected four numbers");
            if (!(v[2] > 0) || !(v[3] > 0))
                throw SvgError(source_ + ": <svg>: viewBox \"" + vb +
                                   "\" has no area (its width and height must be above 0)",
                               ErrorKind::EmptyViewBox);
            Box b;
            b.add(Vec2{v[0], v[1]});
            b.add(Vec2{v[0] + v[2], v[1] + v[3]});
            out_.viewBox = b;
        }
        // Curves are cut finer than the picture's detail can show but no finer:
        // an absolute chord for artwork of ordinary size, a share of the picture
        // for very large or very small artwork.
        if (out_.viewBox) {
            const double extent = std::max(out_.viewBox->width(), out_.viewBox->height());
            tolerance_ = extent >= 36 ? std::max(kFlattenTolerance, extent / 400)
                                      : kFlattenTolerance * extent / 36;
        }
        Style style;
        visitChildren(root, style, Affine{});
    }

  private:
    static const char* localName(const pugi::xml_node& n) {
        const char* name = n.name();
        const char* colon = std::strrchr(name, ':');
        return colon ? colon + 1 : name;
    }

    // Deeper nesting than this is refused: no artwork needs it, and walking it
    // would exhaust the stack.
    static constexpr int kMaxDepth = 200;
    // <use> inside what a <use> shows, this many times at most.
    static constexpr int kMaxUseDepth = 16;

    void indexIds(const pugi::xml_node& n, int depth, int& elements) {
        if (depth > kMaxDepth)
            throw SvgError(source_ + ": <" + localName(n) + ">: elements nest more than " +
                           std::to_string(kMaxDepth) + " levels deep");
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            if (++elements > kMaxElements)
                throw SvgError(source_ + ": more than " + std::to_string(kMaxElements) +
                                   " elements; a level can show far fewer shapes",
                               ErrorKind::TooManyShapes);
            if (const char* id = c.attribute("id").value(); *id) ids_.emplace(id, c);
            indexIds(c, depth + 1, elements);
        }
    }

    std::string describe(const pugi::xml_node& n, int index) const {
        std::string s = std::string("<") + localName(n) + ">";
        const std::string_view id = n.attribute("id").value();
        if (!id.empty() && id.size() <= 64 && validUtf8(id))
            return s + " id=\"" + std::string(id) + "\"";
        return s + " #" + std::to_string(index);
    }

    void warn(const pugi::xml_node& n, int index, const std::string& what) {
        out_.warnings.push_back(source_ + ": " + describe(n, index) + ": " + what);
    }

    [[noreturn]] void fail(const pugi::xml_node& n, int index, const std::string& what,
                           ErrorKind kind = ErrorKind::Malformed) {
        throw SvgError(source_ + ": " + describe(n, index) + ": " + what, kind);
    }

    // Presentation attributes first, then the style attribute, which wins.
    std::map<std::string, std::string> properties(const pugi::xml_node& n) {
        std::map<std::string, std::string> props;
        for (const char* key : {"fill",
                                "fill-opacity",
                                "opacity",
                                "fill-rule",
                                "stroke",
                                "stroke-width",
                                "stroke-opacity",
                                "stroke-linejoin",
                                "stroke-linecap",
                                "stroke-miterlimit",
                                "stroke-dasharray",
                                "stroke-dashoffset",
                                "color",
                                "display",
                                "visibility",
                                "clip-path",
                                "mask",
                                "filter",
                                "stop-color",
                                "stop-opacity"}) {
            if (pugi::xml_attribute a = n.attribute(key)) props[key] = trim(a.value());
        }
        const std::string style = n.attribute("style").value();
        std::stringstream ss(style);
        std::string decl;
        while (std::getline(ss, decl, ';')) {
            const size_t colon = decl.find(':');
            if (colon == std::string::npos) continue;
            std::string key = lower(trim(decl.substr(0, colon)));
            std::string value = trim(decl.substr(colon + 1));
            if (const size_t imp = value.find("!important"); imp != std::string::npos)
                value = trim(value.substr(0, imp));
            props[key] = value;
        }
        return props;
    }

    // The target of url(#id); a reference into another file is refused.
    std::string urlTarget(const std::string& text, const pugi::xml_node& n, int index,
                          const char* property) {
        const size_t open = text.find('('), close = text.find(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            fail(n, index, std::string("bad ") + property + " \"" + text + "\"");
        std::string inner = trim(text.substr(open + 1, close - open - 1));
        if (inner.size() >= 2 && (inner[0] == '\'' || inner[0] == '"'))
            inner = inner.substr(1, inner.size() - 2);
        if (inner.empty() || inner[0] != '#')
            fail(n, index,
                 std::string(property) + " refers to \"" + inner.substr(0, 80) +
                     "\" outside this file",
                 ErrorKind::ExternalReference);
        return inner.substr(1);
    }

    Paint parsePaint(const std::string& text, const pugi::xml_node& n, int index,
                     const char* property) {
        Paint p;
        const std::string t = lower(trim(text));
        if (t == "none" || t == "transparent") {
            p.kind = Paint::Kind::None;
        } else if (t == "currentcolor") {
            p.kind = Paint::Kind::CurrentColor;
        } else if (t.rfind("url(", 0) == 0) {
            p.kind = Paint::Kind::Url;
            p.url = urlTarget(text, n, index, property);
            // A fallback colour may follow the reference: url(#g) red.
            p.color = Color{0, 0, 0, 0};
            if (const size_t close = text.find(')'); close != std::string::npos) {
                const std::string rest = lower(trim(text.substr(close + 1)));
                if (rest == "none")
                    p.color = Color{0, 0, 0, 0};
                else if (auto c = parseColor(rest))
                    p.color = *c;
            }
        } else if (auto c = parseColor(text)) {
            p.color = *c;
        } else {
            fail(n, index, std::string("bad colour \"") + text + "\" in " + property);
        }
        return p;
    }

    // A number property; non-finite values are errors naming the property.
    std::optional<double> numberProperty(const std::string& text, const pugi::xml_node& n,
                                         int index, const char* property) {
        const std::string t = trim(text);
        if (t.empty()) return std::nullopt;
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        if (end == t.c_str()) return std::nullopt;  // not a number: the default applies
        if (!std::isfinite(v))
            fail(n, index, std::string(property) + " \"" + t + "\" is not a finite number");
        if (*end == '%') v /= 100.0;
        return v;
    }

    float opacityProperty(const std::string& text, const pugi::xml_node& n, int index,
                          const char* property, float fallback) {
        const std::optional<double> v = numberProperty(text, n, index, property);
        return v ? static_cast<float>(std::clamp(*v, 0.0, 1.0)) : fallback;
    }

    Style inherit(const Style& parent, const pugi::xml_node& n, int index) {
        Style s = parent;
        const auto props = properties(n);
        auto get = [&](const char* key) -> const std::string* {
            auto it = props.find(key);
            if (it == props.end() || it->second == "inherit") return nullptr;
            return &it->second;
        };
        if (auto v = get("color")) {
            if (auto c = parseColor(*v)) s.currentColor = *c;
        }
        if (auto v = get("fill")) s.fill = parsePaint(*v, n, index, "fill");
        if (auto v = get("stroke")) s.stroke = parsePaint(*v, n, index, "stroke");
        if (auto v = get("fill-opacity"))
            s.fillOpacity = opacityProperty(*v, n, index, "fill-opacity", 1);
        if (auto v = get("stroke-opacity"))
            s.strokeOpacity = opacityProperty(*v, n, index, "stroke-opacity", 1);
        if (auto v = get("opacity")) s.opacity *= opacityProperty(*v, n, index, "opacity", 1);
        if (auto v = get("fill-rule"))
            s.fillRule = lower(*v) == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero;
        if (auto v = get("stroke-width")) {
            if (auto w = numberProperty(*v, n, index, "stroke-width")) {
                // A percentage is of the viewport's normalised diagonal.
                if (v->find('%') != std::string::npos) {
                    const double d =
                        out_.viewBox ? std::hypot(out_.viewBox->width(), out_.viewBox->height()) /
                                           std::sqrt(2.0)
                                     : 100.0;
                    *w *= d;
                }
                s.line.width = std::max(0.0, *w);
            }
        }
        if (auto v = get("stroke-linejoin")) {
            const std::string j = lower(*v);
            s.line.join = j == "round"   ? LineJoin::Round
                          : j == "bevel" ? LineJoin::Bevel
                                         : LineJoin::Miter;
        }
        if (auto v = get("stroke-linecap")) {
            const std::string c = lower(*v);
            s.line.cap = c == "round"    ? LineCap::Round
                         : c == "square" ? LineCap::Square
                                         : LineCap::Butt;
        }
        if (auto v = get("stroke-miterlimit")) {
            if (auto m = numberProperty(*v, n, index, "stroke-miterlimit"); m && *m >= 1)
                s.line.miterLimit = *m;
        }
        if (auto v = get("stroke-dashoffset")) {
            if (auto o = numberProperty(*v, n, index, "stroke-dashoffset")) s.line.dashOffset = *o;
        }
        if (auto v = get("stroke-dasharray")) {
            s.line.dashes.clear();
            std::string list = lower(*v);
            if (list != "none") {
                for (const char* unit : {"px"})
                    for (size_t at; (at = list.find(unit)) != std::string::npos;)
                        list.erase(at, std::strlen(unit));
                std::vector<double> d;
                try {
                    d = parseNumberList(list);
                } catch (const PathSyntaxError& e) {
                    fail(n, index, "bad stroke-dasharray \"" + *v + "\": " + e.what());
                }
                double sum = 0;
                bool negative = false;
                for (double x : d) {
                    sum += x;
                    negative = negative || x < 0;
                }
                // An invalid or all-zero pattern draws the stroke solid.
                if (!negative && sum > 0) {
                    if (d.size() % 2) d.insert(d.end(), d.begin(), d.end());
                    s.line.dashes = std::move(d);
                }
            }
        }
        if (auto v = get("display"); v && lower(*v) == "none") s.visible = false;
        if (auto v = get("visibility"); v && (lower(*v) == "hidden" || lower(*v) == "collapse"))
            s.visible = false;
        for (const char* key : {"clip-path", "mask", "filter"})
            if (auto v = get(key); v && lower(*v) != "none") {
                if (lower(*v).rfind("url(", 0) == 0) urlTarget(*v, n, index, key);
                warn(n, index, std::string(key) + " is not applied");
            }
        return s;
    }

    Affine elementTransform(const pugi::xml_node& n, int index) {
        const char* t = n.attribute("transform").value();
        if (!*t) return {};
        try {
            return parseTransformList(t);
        } catch (const SvgError& e) {
            fail(n, index, e.what());
        }
    }

    static bool finite(const Affine& m) {
        return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) &&
               std::isfinite(m.d) && std::isfinite(m.e) && std::isfinite(m.f);
    }

    // --- gradients -----------------------------------------------------------

    pugi::xml_node lookup(const std::string& id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? pugi::xml_node() : it->second;
    }

    static std::string href(const pugi::xml_node& n) {
        std::string h = n.attribute("href").value();
        if (h.empty()) h = n.attribute("xlink:href").value();
        return trim(h);
    }

    // The gradient's chain through href, nearest first (cycles and over-long
    // chains cut off).
    std::vector<pugi::xml_node> gradientChain(pugi::xml_node g) const {
        std::vector<pugi::xml_node> chain;
        while (g && chain.size() < 16) {
            const std::string tag = localName(g);
            if (tag != "linearGradient" && tag != "radialGradient") break;
            if (std::find(chain.begin(), chain.end(), g) != chain.end()) break;
            chain.push_back(g);
            const std::string h = href(g);
            if (h.empty() || h[0] != '#') break;
            g = lookup(h.substr(1));
        }
        return chain;
    }

    // A gradient coordinate: a fraction of the box, or user units (a
    // percentage of the viewport there).
    double coordinate(const std::vector<pugi::xml_node>& chain, const char* attr, double fallback,
                      bool boxUnits, double viewport, const pugi::xml_node& who, int index) {
        for (const pugi::xml_node& g : chain) {
            pugi::xml_attribute a = g.attribute(attr);
            if (!a) continue;
            const std::string t = trim(a.value());
            char* end = nullptr;
            const double v = std::strtod(t.c_str(), &end);
            if (t.empty() || end == t.c_str() || !std::isfinite(v))
                fail(who, index,
                     std::string("gradient \"") + g.attribute("id").value() + "\": bad " + attr +
                         " \"" + t + "\"");
            if (*end == '%') return boxUnits ? v / 100 : v / 100 * viewport;
            return v;
        }
        return fallback;
    }

    const char* chainAttr(const std::vector<pugi::xml_node>& chain, const char* attr) const {
        for (const pugi::xml_node& g : chain)
            if (pugi::xml_attribute a = g.attribute(attr)) return a.value();
        return nullptr;
    }

    // The gradient `id` painting a shape whose box in its own user space is
    // `box`, drawn under `ctm`; nullopt when `id` names no gradient.
    std::optional<Gradient> gradient(const std::string& id, const Box& box, const Affine& ctm,
                                     const pugi::xml_node& who, int index) {
        const std::vector<pugi::xml_node> chain = gradientChain(lookup(id));
        if (chain.empty()) return std::nullopt;
        Gradient g;
        g.radial = std::string_view(localName(chain[0])) == "radialGradient";
        const char* units = chainAttr(chain, "gradientUnits");
        const bool boxUnits = !units || std::string_view(units) != "userSpaceOnUse";
        const double vw = out_.viewBox ? out_.viewBox->width() : 100;
        const double vh = out_.viewBox ? out_.viewBox->height() : 100;
        const double vd = std::hypot(vw, vh) / std::sqrt(2.0);
        Affine gt;
        if (const char* t = chainAttr(chain, "gradientTransform"); t && *t) {
            try {
                gt = parseTransformList(t);
            } catch (const SvgError& e) {
                fail(who, index, std::string("gradient \"") + id + "\": " + e.what());
            }
        }
        Affine space = ctm;
        if (boxUnits) {
            // A box without width or height gives the gradient nothing to span.
            if (!(box.width() > 0) || !(box.height() > 0)) return std::nullopt;
            space = space * Affine{box.width(), 0, 0, box.height(), box.minX, box.minY};
        }
        g.toArtwork = space * gt;
        if (!finite(g.toArtwork)) fail(who, index, "gradient \"" + id + "\" overflows");
        if (g.radial) {
            g.center = {coordinate(chain, "cx", boxUnits ? 0.5 : vw / 2, boxUnits, vw, who, index),
                        coordinate(chain, "cy", boxUnits ? 0.5 : vh / 2, boxUnits, vh, who, index)};
            g.radius = coordinate(chain, "r", boxUnits ? 0.5 : vd / 2, boxUnits, vd, who, index);
            g.focus = {coordinate(chain, "fx", g.center.x, boxUnits, vw, who, index),
                       coordinate(chain, "fy", g.center.y, boxUnits, vh, who, index)};
            // A focus outside the circle is moved onto it.
            const Vec2 off = g.focus - g.center;
            const double dist = std::hypot(off.x, off.y);
            if (dist > g.radius * 0.99 && dist > 0)
                g.focus = g.center + off * (g.radius * 0.99 / dist);
        } else {
            g.p1 = {coordinate(chain, "x1", 0, boxUnits, vw, who, index),
                    coordinate(chain, "y1", 0, boxUnits, vh, who, index)};
            g.p2 = {coordinate(chain, "x2", boxUnits ? 1 : vw, boxUnits, vw, who, index),
                    coordinate(chain, "y2", 0, boxUnits, vh, who, index)};
        }
        if (const char* sm = chainAttr(chain, "spreadMethod")) {
            const std::string m = lower(sm);
            g.spread = m == "reflect"  ? Gradient::Spread::Reflect
                       : m == "repeat" ? Gradient::Spread::Repeat
                                       : Gradient::Spread::Pad;
        }
        // The stops of the nearest gradient in the chain that has any.
        for (const pugi::xml_node& gn : chain) {
            double last = 0;
            for (pugi::xml_node stop : gn.children()) {
                if (stop.type() != pugi::node_element ||
                    std::string_view(localName(stop)) != "stop")
                    continue;
                const auto props = properties(stop);
                auto prop = [&](const char* key) -> std::string {
                    auto it = props.find(key);
                    return it == props.end() ? std::string() : it->second;
                };
                double offset = 0;
                if (pugi::xml_attribute a = stop.attribute("offset")) {
                    if (auto v = numberProperty(a.value(), who, index, "stop offset")) offset = *v;
                }
                offset = std::max(last, std::clamp(offset, 0.0, 1.0));
                last = offset;
                const std::string colorText = prop("stop-color");
                Color c{0, 0, 0, 1};
                if (!colorText.empty() && lower(colorText) != "currentcolor") {
                    if (auto parsed = parseColor(colorText)) c = *parsed;
                }
                c.a *= opacityProperty(prop("stop-opacity"), who, index, "stop-opacity", 1);
                g.stops.push_back({offset, c});
            }
            if (!g.stops.empty()) break;
        }
        if (g.stops.empty()) return std::nullopt;
        return g;
    }

    // --- the tree ---------------------------------------------------------------

    void visitChildren(const pugi::xml_node& n, const Style& style, const Affine& transform) {
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            visit(c, style, transform);
        }
    }

    void visit(const pugi::xml_node& n, const Style& parentStyle, const Affine& parentTransform) {
        const int index = elementIndex_++;
        // <use> copies count again: nested copies could multiply without end.
        if (++visited_ > kMaxElements)
            fail(n, index,
                 "more than " + std::to_string(kMaxElements) +
                     " elements once <use> copies are counted",
                 ErrorKind::TooManyShapes);
        const std::string tag = localName(n);
        static const char* kSkipped[] = {
            "defs",   "clipPath", "mask",  "linearGradient", "radialGradient", "pattern", "marker",
            "filter", "symbol",   "title", "desc",           "metadata",       "script"};
        for (const char* s : kSkipped)
            if (tag == s) return;
        if (tag == "style") {
            warn(n, index, "style sheets are not applied");
            return;
        }
        const Style style = inherit(parentStyle, n, index);
        if (!style.visible) return;
        Affine transform = parentTransform * elementTransform(n, index);
        if (!finite(transform))
            fail(n, index, "the transforms down to this element overflow to infinity");

        if (tag == "g" || tag == "a" || tag == "switch") {
            visitChildren(n, style, transform);
            return;
        }
        if (tag == "svg") {  // nested viewport: placed at x, y; its own viewBox is not applied
            transform = transform * Affine::translate(parseLength(n.attribute("x").value(), 0),
                                                      parseLength(n.attribute("y").value(), 0));
            visitChildren(n, style, transform);
            return;
        }
        if (tag == "use") {
            visitUse(n, index, style, transform);
            return;
        }
        if (tag == "image") {
            const std::string h = href(n);
            if (!h.empty() && lower(h).rfind("data:", 0) != 0)
                fail(n, index, "href refers to \"" + h.substr(0, 80) + "\" outside this file",
                     ErrorKind::ExternalReference);
            warn(n, index, "<image> is not supported; skipped");
            return;
        }
        if (tag == "text" || tag == "foreignObject" || tag == "tspan") {
            warn(n, index, "<" + tag + "> is not supported; skipped");
            return;
        }
        static const char* kShapes[] = {"path",    "circle",   "ellipse", "rect",
                                        "polygon", "polyline", "line"};
        if (std::find_if(std::begin(kShapes), std::end(kShapes),
                         [&](const char* s) { return tag == s; }) == std::end(kShapes)) {
            warn(n, index, "unknown element; skipped");
            return;
        }
        drawShape(n, index, tag, style, transform);
    }

    void visitUse(const pugi::xml_node& n, int index, const Style& style, const Affine& transform) {
        const std::string h = href(n);
        if (h.empty()) return;
        if (h[0] != '#')
            fail(n, index, "href refers to \"" + h.substr(0, 80) + "\" outside this file",
                 ErrorKind::ExternalReference);
        const pugi::xml_node target = lookup(h.substr(1));
        if (!target) {
            warn(n, index, "href \"" + h.substr(0, 80) + "\" names no element; skipped");
            return;
        }
        for (pugi::xml_node p = n; p; p = p.parent())
            if (p == target) fail(n, index, "shows an element that contains it");
        if (std::find(useStack_.begin(), useStack_.end(), target) != useStack_.end())
            fail(n, index, "shows itself through a chain of <use>");
        if (useStack_.size() >= kMaxUseDepth)
            fail(n, index, "<use> nests more than " + std::to_string(kMaxUseDepth) + " deep");
        const Affine placed =
            transform * Affine::translate(parseLength(n.attribute("x").value(), 0),
                                          parseLength(n.attribute("y").value(), 0));
        useStack_.push_back(target);
        if (std::string_view(localName(target)) == "symbol")
            visitChildren(target, inherit(style, target, index), placed);
        else
            visit(target, style, placed);
        useStack_.pop_back();
    }

    // The paint of a fill or stroke as regions of one colour each.
    void paint(const pugi::xml_node& n, int index, const std::string& name, Paint p, float opacity,
               const Style& style, FillRule rule, std::vector<Contour> contours,
               const Box& localBox, const Affine& transform) {
        if (contours.empty()) return;
        if (p.kind == Paint::Kind::CurrentColor) {
            p.kind = Paint::Kind::Color;
            p.color = style.currentColor;
        }
        if (p.kind == Paint::Kind::None) return;
        if (p.kind == Paint::Kind::Url) {
            if (std::optional<Gradient> g = gradient(p.url, localBox, transform, n, index)) {
                std::vector<PaintBand> bands;
                try {
                    bands = gradientBands(*g, contours, rule);
                } catch (const std::exception& e) {
                    fail(n, index,
                         "gradient \"" + p.url.substr(0, 80) +
                             "\" cannot be cut into bands: " + e.what());
                }
                for (size_t i = 0; i < bands.size(); ++i) {
                    Color c = bands[i].color;
                    c.a *= opacity;
                    addRegion(n, index, i == 0 ? name : name + "~" + std::to_string(i), c,
                              FillRule::NonZero, std::move(bands[i].contours));
                }
                return;
            }
            const pugi::xml_node server = lookup(p.url);
            const std::string what = server ? localName(server) : "";
            if (what == "linearGradient" || what == "radialGradient") {
                // A gradient without stops, or over a box without area, paints nothing.
                return;
            }
            if (p.color.a <= 0) {
                warn(n, index,
                     "paint server \"" + p.url.substr(0, 80) + "\" is not supported; not drawn");
                return;
            }
            warn(n, index,
                 "paint server \"" + p.url.substr(0, 80) +
                     "\" is not supported; drawn in its fallback colour");
        }
        Color c = p.color;
        c.a *= opacity;
        addRegion(n, index, name, c, rule, std::move(contours));
    }

    void addRegion(const pugi::xml_node& n, int index, std::string name, Color color, FillRule rule,
                   std::vector<Contour> contours) {
        if (contours.empty()) return;
        long points = 0;
        for (const Contour& c : contours) {
            for (const Vec2& p : c)
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    fail(n, index, "coordinates overflow to infinity once transformed");
            points += static_cast<long>(c.size());
        }
        outlinePoints_ += points;
        if (outlinePoints_ > kMaxOutlinePoints)
            fail(n, index,
                 "the outlines reach more than " + std::to_string(kMaxOutlinePoints) +
                     " points; simplify the picture",
                 ErrorKind::TooManySegments);
        if (static_cast<int>(out_.regions.size()) >= kMaxShapes)
            fail(n, index,
                 "more than " + std::to_string(kMaxShapes) + " shapes; a level can show far fewer",
                 ErrorKind::TooManyShapes);
        Region region;
        region.name = std::move(name);
        region.color = color;
        region.fillRule = rule;
        region.contours = std::move(contours);
        out_.regions.push_back(std::move(region));
    }

    std::string shapeName(const pugi::xml_node& n, int index, const std::string& tag) {
        const std::string_view id = n.attribute("id").value();
        std::string name;
        if (id.empty()) {
            name = tag + std::to_string(shapeIndex_);
        } else {
            if (!validUtf8(id)) fail(n, index, "id is not valid UTF-8");
            // Suffixes for strips, bands and strokes are added to the name.
            if (id.size() > LevelLimits::kMaxNameBytes - 24)
                fail(n, index,
                     "id of " + std::to_string(id.size()) + " bytes; a level takes names of " +
                         std::to_string(LevelLimits::kMaxNameBytes - 24) + " bytes at most");
            name = std::string(id);
        }
        ++shapeIndex_;
        return name;
    }

    void drawShape(const pugi::xml_node& n, int index, const std::string& tag, const Style& style,
                   const Affine& transform) {
        const std::vector<PathCommand> cmds = shapeCommands(n, index, tag);
        pathSegments_ += static_cast<long>(cmds.size());
        if (pathSegments_ > kMaxPathSegments)
            fail(n, index,
                 "the paths reach more than " + std::to_string(kMaxPathSegments) +
                     " segments; simplify the picture",
                 ErrorKind::TooManySegments);
        const bool filled = style.fill.kind != Paint::Kind::None && tag != "line";
        const bool stroked = style.stroke.kind != Paint::Kind::None && style.line.width > 0;
        if (cmds.empty() || (!filled && !stroked)) return;
        const std::string name = shapeName(n, index, tag);
        // The box in the element's own user space, for objectBoundingBox units.
        Box localBox;
        for (const Subpath& s : flattenSubpaths(cmds, Affine{}, tolerance_))
            for (const Vec2& p : s.points) localBox.add(p);
        const size_t before = out_.regions.size();
        if (filled) {
            std::vector<Contour> fill = flattenPath(cmds, transform, tolerance_);
            for (const Contour& c : fill)
                for (const Vec2& p : c)
                    if (!std::isfinite(p.x) || !std::isfinite(p.y))
                        fail(n, index, "coordinates overflow to infinity once transformed");
            paint(n, index, name, style.fill, style.fillOpacity * style.opacity, style,
                  style.fillRule, std::move(fill), localBox, transform);
        }
        if (stroked) {
            // Outlined in the element's own units, then transformed, so unequal
            // scales stretch the stroke as they do the shape.
            const double scale = std::max(transform.maxScale(), 1e-12);
            std::vector<Subpath> subpaths = flattenSubpaths(cmds, Affine{}, tolerance_ / scale);
            if (tag == "polygon" || tag == "rect" || tag == "circle" || tag == "ellipse")
                for (Subpath& s : subpaths) s.closed = true;
            long points = 0;
            for (const Subpath& s : subpaths) points += static_cast<long>(s.points.size());
            if (outlinePoints_ + points > kMaxOutlinePoints)
                fail(n, index,
                     "the outlines reach more than " + std::to_string(kMaxOutlinePoints) +
                         " points; simplify the picture",
                     ErrorKind::TooManySegments);
            // The outline may not reach past the coordinates a level can hold.
            if (style.line.width * scale > 2 * kMaxArtworkCoordinate) {
                char what[160];
                std::snprintf(what, sizeof what,
                              "stroke-width %g reaches beyond the 1e6 artwork units a level can "
                              "hold",
                              style.line.width);
                fail(n, index, what);
            }
            bool dashesDropped = false;
            std::vector<Contour> outline;
            try {
                outline = strokeOutline(subpaths, style.line, transform, tolerance_, kMaxDashes,
                                        &dashesDropped);
            } catch (const CompileError& e) {
                fail(n, index, e.what(), e.kind);
            } catch (const std::exception& e) {
                fail(n, index, std::string("the stroke cannot be outlined: ") + e.what());
            }
            if (dashesDropped)
                warn(n, index,
                     "stroke-dasharray would cut more than " + std::to_string(kMaxDashes) +
                         " dashes; drawn solid");
            paint(n, index, out_.regions.size() > before ? name + "-stroke" : name, style.stroke,
                  style.strokeOpacity * style.opacity, style, FillRule::NonZero, std::move(outline),
                  localBox, transform);
        }
    }

    double number(const pugi::xml_node& n, int index, const char* attr, double fallback) {
        pugi::xml_attribute a = n.attribute(attr);
        if (!a) return fallback;
        const std::string t = trim(a.value());
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        if (t.empty() || end == t.c_str() || !std::isfinite(v))
            fail(n, index, std::string("bad ") + attr + " \"" + t.substr(0, 80) + "\"");
        const std::string unit = trim(end);
        if (!unit.empty() && unit != "px")
            fail(n, index,
                 std::string("unsupported unit in ") + attr + " \"" + t.substr(0, 80) + "\"");
        return v;
    }

    // The element's geometry as path commands in its own user space.
    std::vector<PathCommand> shapeCommands(const pugi::xml_node& n, int index,
                                           const std::string& tag) {
        using K = PathCommand::Kind;
        std::vector<PathCommand> cmds;
        auto moveTo = [&](double x, double y) { cmds.push_back({K::Move, {}, {}, {x, y}}); };
        auto lineTo = [&](double x, double y) { cmds.push_back({K::Line, {}, {}, {x, y}}); };
        auto arcTo = [&](double rx, double ry, double x, double y) {
            PathCommand c{K::Arc, {}, {}, {x, y}};
            c.rx = rx, c.ry = ry, c.sweep = true;
            cmds.push_back(c);
        };
        auto close = [&]() { cmds.push_back({K::Close, {}, {}, cmds.front().to}); };

        if (tag == "path") {
            const char* d = n.attribute("d").value();
            try {
                cmds = parsePathData(d);
            } catch (const PathSyntaxError& e) {
                fail(n, index, std::string("bad path data: ") + e.what());
            }
        } else if (tag == "circle" || tag == "ellipse") {
            const double cx = number(n, index, "cx", 0), cy = number(n, index, "cy", 0);
            double rx, ry;
            if (tag == "circle") {
                rx = ry = number(n, index, "r", 0);
            } else {
                rx = number(n, index, "rx", -1);
                ry = number(n, index, "ry", -1);
                if (rx < 0) rx = ry;
                if (ry < 0) ry = rx;
            }
            if (rx < 0 || ry < 0) fail(n, index, "negative radius");
            if (rx == 0 || ry == 0) return {};
            moveTo(cx + rx, cy);
            arcTo(rx, ry, cx, cy + ry);
            arcTo(rx, ry, cx - rx, cy);
            arcTo(rx, ry, cx, cy - ry);
            arcTo(rx, ry, cx + rx, cy);
            close();
        } else if (tag == "rect") {
            const double x = number(n, index, "x", 0), y = number(n, index, "y", 0);
            const double w = number(n, index, "width", 0), h = number(n, index, "height", 0);
            if (w < 0 || h < 0) fail(n, index, "negative size");
            if (w == 0 || h == 0) return {};
            double rx = number(n, index, "rx", -1), ry = number(n, index, "ry", -1);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
            rx = std::clamp(rx, 0.0, w / 2);
            ry = std::clamp(ry, 0.0, h / 2);
            if (rx > 0 && ry > 0) {
                moveTo(x + rx, y);
                lineTo(x + w - rx, y);
                arcTo(rx, ry, x + w, y + ry);
                lineTo(x + w, y + h - ry);
                arcTo(rx, ry, x + w - rx, y + h);
                lineTo(x + rx, y + h);
                arcTo(rx, ry, x, y + h - ry);
                lineTo(x, y + ry);
                arcTo(rx, ry, x + rx, y);
            } else {
                moveTo(x, y);
                lineTo(x + w, y);
                lineTo(x + w, y + h);
                lineTo(x, y + h);
            }
            close();
        } else if (tag == "line") {
            moveTo(number(n, index, "x1", 0), number(n, index, "y1", 0));
            lineTo(number(n, index, "x2", 0), number(n, index, "y2", 0));
        } else {  // polygon, polyline: a polyline is open when stroked, closed when filled
            std::vector<double> v;
            try {
                v = parseNumberList(n.attribute("points").value());
            } catch (const PathSyntaxError& e) {
                fail(n, index, std::string("bad points: ") + e.what());
            }
            if (v.size() % 2)
                warn(n, index, "odd number of coordinates in points; the last is ignored");
            for (size_t i = 0; i + 1 < v.size(); i += 2) {
                if (i == 0)
                    moveTo(v[0], v[1]);
                else
                    lineTo(v[i], v[i + 1]);
            }
            if (cmds.empty()) return {};
            if (tag == "polygon") close();
        }
        return cmds;
    }

    const std::string& source_;
    Artwork& out_;
    std::map<std::string, pugi::xml_node> ids_;
    std::vector<pugi::xml_node> useStack_;
    double tolerance_ = kFlattenTolerance;
    int elementIndex_ = 0;
    int shapeIndex_ = 0;
    int visited_ = 0;
    long pathSegments_ = 0;
    long outlinePoints_ = 0;
};

}  // namespace

Box Region::bounds() const {
    Box b;
    for (const Contour& c : contours)
        for (const Vec2& p : c) b.add(p);
    return b;
}

Box Artwork::bounds() const {
    Box b;
    for (const Region& r : regions) b.add(r.bounds());
    return b;
}

std::optional<Color> parseColor(std::string_view textIn) {
    const std::string t = lower(trim(textIn));
    if (t.empty()) return std::nullopt;
    if (t[0] == '#') {
        const std::string h = t.substr(1);
        for (char c : h)
            if (hexDigit(c) < 0) return std::nullopt;
        if (h.size() == 3 || h.size() == 4) {
            auto nibble = [&](size_t i) {
                return static_cast<float>(hexDigit(h[i]) * 17) / 255.0f;
            };
            Color c{nibble(0), nibble(1), nibble(2), 1};
            if (h.size() == 4) c.a = nibble(3);
            return c;
        }
        if (h.size() == 6 || h.size() == 8) {
            auto byte = [&](size_t i) {
                return static_cast<float>(hexDigit(h[i]) * 16 + hexDigit(h[i + 1])) / 255.0f;
            };
            Color c{byte(0), byte(2), byte(4), 1};
            if (h.size() == 8) c.a = byte(6);
            return c;
        }
        return std::nullopt;
    }
    if (t.rfind("rgb(", 0) == 0 || t.rfind("rgba(", 0) == 0) {
        const size_t open = t.find('('), closeP = t.find(')');
        if (closeP == std::string::npos || closeP != t.size() - 1) return std::nullopt;
        std::string inner = t.substr(open + 1, closeP - open - 1);
        for (char& c : inner)
            if (c == ',' || c == '/') c = ' ';
        std::stringstream ss(inner);
        std::string part;
        float v[4] = {0, 0, 0, 1};
        int count = 0;
        while (ss >> part) {
            if (count >= 4) return std::nullopt;
            char* end = nullptr;
            double x = std::strtod(part.c_str(), &end);
            if (end == part.c_str() || !std::isfinite(x)) return std::nullopt;
            const bool percent = *end == '%';
            if (*end && !(percent && end[1] == 0)) return std::nullopt;
            if (count < 3)
                x = percent ? x / 100.0 : x / 255.0;
            else if (percent)
                x /= 100.0;
            v[count++] = static_cast<float>(std::clamp(x, 0.0, 1.0));
        }
        if (count < 3) return std::nullopt;
        return Color{v[0], v[1], v[2], v[3]};
    }
    for (const NamedColor& nc : kNamedColors)
        if (t == nc.name) return fromRgb(nc.rgb);
    return std::nullopt;
}

Affine parseTransformList(std::string_view text) {
    Affine m;
    size_t i = 0;
    const std::string s(text);
    auto skip = [&]() {
        while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
    };
    skip();
    while (i < s.size()) {
        size_t nameEnd = i;
        while (nameEnd < s.size() && std::isalpha(static_cast<unsigned char>(s[nameEnd])))
            ++nameEnd;
        const std::string name = s.substr(i, nameEnd - i);
        i = nameEnd;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (name.empty() || i >= s.size() || s[i] != '(')
            throw SvgError("bad transform \"" + s + "\" at offset " + std::to_string(i));
        const size_t close = s.find(')', i);
        if (close == std::string::npos) throw SvgError("bad transform \"" + s + "\": missing ')'");
        std::vector<double> a;
        try {
            a = parseNumberList(std::string_view(s).substr(i + 1, close - i - 1));
        } catch (const PathSyntaxError& e) {
            throw SvgError("bad transform \"" + s + "\": " + e.what());
        }
        auto want = [&](std::initializer_list<size_t> counts) {
            for (size_t c : counts)
                if (a.size() == c) return;
            throw SvgError("bad transform \"" + s + "\": wrong number of arguments to " + name);
        };
        Affine t;
        if (name == "matrix") {
            want({6});
            t = {a[0], a[1], a[2], a[3], a[4], a[5]};
        } else if (name == "translate") {
            want({1, 2});
            t = Affine::translate(a[0], a.size() > 1 ? a[1] : 0);
        } else if (name == "scale") {
            want({1, 2});
            t = Affine::scale(a[0], a.size() > 1 ? a[1] : a[0]);
        } else if (name == "rotate") {
            want({1, 3});
            t = Affine::rotateDegrees(a[0]);
            if (a.size() == 3)
                t = Affine::translate(a[1], a[2]) * t * Affine::translate(-a[1], -a[2]);
        } else if (name == "skewX") {
            want({1});
            t = Affine::skewXDegrees(a[0]);
        } else if (name == "skewY") {
            want({1});
            t = Affine::skewYDegrees(a[0]);
        } else {
            throw SvgError("bad transform \"" + s + "\": unknown function " + name);
        }
        m = m * t;
        i = close + 1;
        skip();
    }
    return m;
}

Artwork readSvg(std::string_view text, const std::string& sourceName) {
    pugi::xml_document doc;
    const pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size());
    if (!res) {
        // A document that stops before its elements are closed was cut short.
        const bool cut = res.offset + 1 >= static_cast<ptrdiff_t>(text.size()) &&
                         (res.status == pugi::status_end_element_mismatch ||
                          res.status == pugi::status_bad_start_element ||
                          res.status == pugi::status_bad_attribute ||
                          res.status == pugi::status_bad_end_element ||
                          res.status == pugi::status_unrecognized_tag);
        throw SvgError(sourceName + ": XML error at offset " + std::to_string(res.offset) + ": " +
                           res.description(),
                       cut ? ErrorKind::Truncated : ErrorKind::Malformed);
    }
    Artwork art;
    Reader(sourceName, art).run(doc, text);
    return art;
}

Artwork readSvgFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    try {
        bytes = readPictureFile(path);
    } catch (const CompileError& e) {
        throw SvgError(e.what(), e.kind);
    }
    return readSvg(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                   path);
}

}  // namespace levelc
