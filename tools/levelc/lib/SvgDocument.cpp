/*
 * Turns SVG text into an Artwork: the viewBox, a list of filled regions made of flattened
 * polygons, and warnings about what could not be represented. readSvgFile loads the bytes, readSvg
 * parses the XML with pugixml, and a Reader walks the tree, handing style and transform down from
 * parent to child. Basic shapes are rewritten as path commands, so they share one flattening route
 * with real paths. Malformed geometry, transforms and fills throw SvgError and end the read, while
 * unsupported features add a warning and the walk goes on.
 */
#include "SvgDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "PathData.h"

namespace levelc {
namespace {

// Chord length for flattening curves, in artwork units.
constexpr double kFlattenTolerance = 0.25;

// The colour is packed as 0xRRGGBB, the layout fromRgb unpacks.
struct NamedColor {
    const char* name;
    unsigned rgb;
};

// Names must be in lower case, because parseColor lowers its input before comparing. The lookup is
// a linear scan, so the order carries no meaning.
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

// Returns a copy, empty when the text is all white space. The casts to unsigned char matter
// because std::isspace is undefined for negative char values, which bytes of UTF-8 text can be.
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

// Takes one byte per channel from the top down and makes the colour opaque: 0xFFA500 gives red 1,
// green 165 / 255 = 0.647 and blue 0.
Color fromRgb(unsigned rgb) {
    auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 255u) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

// Accepts both cases, so 'b' and 'B' give 11. Anything that is not a hex digit gives -1, which
// parseColor uses to reject the whole colour.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A paint value: none, a colour, or a reference to a paint server.
struct Paint {
    enum class Kind { None, Color, Url, CurrentColor } kind = Kind::Color;
    // For Url this holds the fallback colour, used when no average can be taken from the
    // referenced element.
    Color color;
    // The referenced id without the leading '#', in its original case, ready for a lookup in ids_.
    std::string url;
};

// Properties that inherit down the tree, plus the opacity accumulated from groups.
struct Style {
    Paint fill;  // default: black
    // A nested fill-opacity replaces this value, whereas a nested opacity is multiplied into the
    // one below.
    float fillOpacity = 1;
    float opacity = 1;
    FillRule fillRule = FillRule::NonZero;
    // Strokes are never drawn; this only decides which warning a shape gets.
    bool stroked = false;
    Color currentColor;
    bool visible = true;
};

// Lenient on purpose of its callers' optional attributes: text after the number is ignored, and
// missing, non-numeric or infinite input gives the fallback. Shape attributes go through
// Reader::number, which rejects such input instead.
double parseLength(const char* text, double fallback) {
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v)) return fallback;
    return v;
}

// Accepts a plain number or a percentage and limits it to 0..1: "50%" gives 0.5 and "1.7" gives 1.
// Blank or non-numeric text gives the fallback.
float parseOpacity(const std::string& text, float fallback) {
    const std::string t = trim(text);
    if (t.empty()) return fallback;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str()) return fallback;
    if (*end == '%') v /= 100.0;
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

// Walks one parsed document and fills one Artwork. It keeps references to the source name and the
// output, and node handles into the document, so all three must outlive it. The id index and the
// counters build up during run, so a Reader serves for a single document.
class Reader {
  public:
    Reader(const std::string& source, Artwork& out) : source_(source), out_(out) {}

    void run(const pugi::xml_document& doc) {
        const pugi::xml_node root = doc.document_element();
        if (!root || std::string_view(localName(root)) != "svg")
            throw SvgError(source_ + ": the document element is not <svg>");
        // Has to come before the walk for two reasons: a fill may refer to a gradient that stands
        // later in the document, and the depth limit checked here is what bounds the recursion of
        // visit and visitChildren, which do not check it themselves.
        indexIds(root);
        if (const char* vb = root.attribute("viewBox").value(); *vb) {
            try {
                const auto v = parseNumberList(vb);
                // Throwing the parser's own error type sends a wrong count or a non-positive size
                // through the same handler as unreadable numbers, so both get the same message
                // form.
                if (v.size() != 4 || v[2] <= 0 || v[3] <= 0)
                    throw PathSyntaxError("expected four numbers", 0);
                Box b;
                // The attribute holds a corner and a size, while Box is built from points: "10 20
                // 100 50" becomes the corners (10, 20) and (110, 70).
                b.add(Vec2{v[0], v[1]});
                b.add(Vec2{v[0] + v[2], v[1] + v[3]});
                out_.viewBox = b;
            } catch (const PathSyntaxError& e) {
                throw SvgError(source_ + ": <svg>: bad viewBox \"" + vb + "\": " + e.what());
            }
        }
        Style style;
        visitChildren(root, style, Affine{});
    }

  private:
    // Drops a namespace prefix, so "svg:path" is handled as "path". The result points into the
    // node's name and lives as long as the document does.
    static const char* localName(const pugi::xml_node& n) {
        const char* name = n.name();
        const char* colon = std::strrchr(name, ':');
        return colon ? colon + 1 : name;
    }

    // Deeper nesting than this is refused: no artwork needs it, and walking it
    // would exhaust the stack.
    static constexpr int kMaxDepth = 200;

    void indexIds(const pugi::xml_node& n, int depth = 0) {
        if (depth > kMaxDepth)
            throw SvgError(source_ + ": <" + localName(n) + ">: elements nest more than " +
                           std::to_string(kMaxDepth) + " levels deep");
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            // Where an id occurs twice, the later element in document order replaces the earlier
            // one.
            if (const char* id = c.attribute("id").value(); *id) ids_[id] = c;
            indexIds(c, depth + 1);
        }
    }

    // Names an element in messages by its id, as in <path> id="leaf", or by its visit number, as
    // in <path> #7, when it has none.
    std::string describe(const pugi::xml_node& n, int index) const {
        std::string s = std::string("<") + localName(n) + ">";
        if (const char* id = n.attribute("id").value(); *id) return s + " id=\"" + id + "\"";
        return s + " #" + std::to_string(index);
    }

    // Records the problem and lets the walk continue; fail is the counterpart that abandons the
    // whole document.
    void warn(const pugi::xml_node& n, int index, const std::string& what) {
        out_.warnings.push_back(source_ + ": " + describe(n, index) + ": " + what);
    }

    // Being noreturn lets callers end a branch or a catch block with it and supply no value
    // afterwards.
    [[noreturn]] void fail(const pugi::xml_node& n, int index, const std::string& what) {
        throw SvgError(source_ + ": " + describe(n, index) + ": " + what);
    }

    // Presentation attributes first, then the style attribute, which wins.
    std::map<std::string, std::string> properties(const pugi::xml_node& n) {
        std::map<std::string, std::string> props;
        // Only the listed attributes are picked up here, while the loop over the style attribute
        // below stores whatever it declares. With fill="red" and style="fill: blue" the map ends
        // up holding blue.
        for (const char* key : {"fill", "fill-opacity", "opacity", "fill-rule", "stroke", "color",
                                "display", "visibility", "clip-path", "mask", "filter"}) {
            if (pugi::xml_attribute a = n.attribute(key)) props[key] = trim(a.value());
        }
        const std::string style = n.attribute("style").value();
        std::stringstream ss(style);
        std::string decl;
        while (std::getline(ss, decl, ';')) {
            const size_t colon = decl.find(':');
            // Skips pieces that are not declarations, such as the blank text after a trailing
            // semicolon.
            if (colon == std::string::npos) continue;
            // Property names are lowered for lookup, but values keep their case because a url()
            // value can hold a case-sensitive id.
            std::string key = lower(trim(decl.substr(0, colon)));
            std::string value = trim(decl.substr(colon + 1));
            // The marker is cut off so that the value still parses. It gives no priority: the last
            // declaration of a property wins.
            if (const size_t imp = value.find("!important"); imp != std::string::npos)
                value = trim(value.substr(0, imp));
            props[key] = value;
        }
        return props;
    }

    // Keywords are matched on a lowered copy, while the id is cut from the original text to keep
    // its case. For "url(#Sky) red" the '#' is at 4 and the ')' at 8, so the id is the 3
    // characters from 5, "Sky", and " red" becomes the fallback colour. Text that fits no form
    // ends the read.
    Paint parsePaint(const std::string& text, const pugi::xml_node& n, int index) {
        Paint p;
        const std::string t = lower(trim(text));
        if (t == "none" || t == "transparent") {
            p.kind = Paint::Kind::None;
        } else if (t == "currentcolor") {
            p.kind = Paint::Kind::CurrentColor;
        } else if (t.rfind("url(", 0) == 0) {
            p.kind = Paint::Kind::Url;
            const size_t hash = text.find('#'), close = text.find(')');
            if (hash != std::string::npos && close != std::string::npos && close > hash)
                p.url = trim(text.substr(hash + 1, close - hash - 1));
            // A fallback colour may follow the reference: url(#g) red.
            if (close != std::string::npos) {
                if (auto c = parseColor(text.substr(close + 1))) p.color = *c;
            }
        } else if (auto c = parseColor(text)) {
            p.color = *c;
        } else {
            fail(n, index, "bad colour \"" + text + "\"");
        }
        return p;
    }

    // Starts from a copy of the parent's style and changes only what the element sets, so siblings
    // do not affect one another.
    Style inherit(const Style& parent, const pugi::xml_node& n, int index) {
        Style s = parent;
        s.opacity = parent.opacity;
        const auto props = properties(n);
        // Gives null both for a missing property and for "inherit", so in either case the value
        // copied from the parent stays. The pointer refers into props and is valid only inside
        // this call.
        auto get = [&](const char* key) -> const std::string* {
            auto it = props.find(key);
            if (it == props.end() || it->second == "inherit") return nullptr;
            return &it->second;
        };
        // An unreadable value here leaves the inherited colour in place, unlike a bad fill, which
        // ends the read. The result is not applied to the fill yet: visit resolves currentColor at
        // the shape, so a fill inherited from a group picks up the colour in force there.
        if (auto v = get("color")) {
            if (auto c = parseColor(*v)) s.currentColor = *c;
        }
        if (auto v = get("fill")) s.fill = parsePaint(*v, n, index);
        if (auto v = get("fill-opacity")) s.fillOpacity = parseOpacity(*v, 1);
        // Multiplying carries group opacity down to the shapes: a shape at 0.5 inside a group at
        // 0.5 gets 0.25.
        if (auto v = get("opacity")) s.opacity *= parseOpacity(*v, 1);
        if (auto v = get("fill-rule"))
            s.fillRule = lower(*v) == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero;
        if (auto v = get("stroke")) s.stroked = lower(*v) != "none";
        if (auto v = get("display"); v && lower(*v) == "none") s.visible = false;
        if (auto v = get("visibility"); v && (lower(*v) == "hidden" || lower(*v) == "collapse"))
            s.visible = false;
        if (auto v = get("clip-path"); v && lower(*v) != "none")
            warn(n, index, "clip-path is not applied; drawn unclipped");
        if (auto v = get("mask"); v && lower(*v) != "none")
            warn(n, index, "mask is not applied; drawn unmasked");
        if (auto v = get("filter"); v && lower(*v) != "none")
            warn(n, index, "filter is not applied");
        return s;
    }

    // A missing or empty attribute gives the identity. The parser knows only the text, so its
    // error is thrown again with the element's name added.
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

    // The colour a gradient stands for: the average of its stops.
    std::optional<Color> gradientColor(const std::string& id, int depth = 0) {
        // The depth limit ends a chain of references that loops, such as two gradients pointing at
        // each other. An unknown id and an exhausted chain both give no colour, and the caller
        // then uses the fallback.
        auto it = ids_.find(id);
        if (it == ids_.end() || depth > 8) return std::nullopt;
        const pugi::xml_node g = it->second;
        float r = 0, gg = 0, b = 0, a = 0;
        int count = 0;
        for (pugi::xml_node stop : g.children()) {
            if (std::string_view(localName(stop)) != "stop") continue;
            const auto props = properties(stop);
            std::string colorText = stop.attribute("stop-color").value();
            std::string opacityText = stop.attribute("stop-opacity").value();
            const std::string style = stop.attribute("style").value();
            // stop-color may live in the style attribute.
            std::stringstream ss(style);
            std::string decl;
            while (std::getline(ss, decl, ';')) {
                const size_t colon = decl.find(':');
                if (colon == std::string::npos) continue;
                const std::string key = lower(trim(decl.substr(0, colon)));
                // Declarations in the style attribute overwrite the values read from the
                // attributes above, the same precedence as in properties.
                if (key == "stop-color") colorText = trim(decl.substr(colon + 1));
                if (key == "stop-opacity") opacityText = trim(decl.substr(colon + 1));
            }
            // A stop without a colour counts as black.
            Color c = parseColor(colorText.empty() ? "black" : colorText).value_or(Color{});
            c.a *= parseOpacity(opacityText, 1);
            // Stops weigh the same wherever their offsets lie: one opaque red and one opaque blue
            // stop average to red 0.5, green 0, blue 0.5, alpha 1.
            r += c.r, gg += c.g, b += c.b, a += c.a;
            ++count;
        }
        if (count == 0) {
            // Stops inherited through xlink:href.
            std::string href = g.attribute("href").value();
            if (href.empty()) href = g.attribute("xlink:href").value();
            // Only references within this document, written with a leading '#', are followed, and
            // only when the gradient has no stops of its own.
            if (!href.empty() && href[0] == '#') return gradientColor(href.substr(1), depth + 1);
            return std::nullopt;
        }
        const auto n = static_cast<float>(count);
        return Color{r / n, gg / n, b / n, a / n};
    }

    // Text, comments and other non-element nodes are passed over and take no visit number.
    void visitChildren(const pugi::xml_node& n, const Style& style, const Affine& transform) {
        for (pugi::xml_node c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            visit(c, style, transform);
        }
    }

    // Handles one element in a fixed order: filter by tag, work out style and transform, then
    // recurse into containers or turn a shape into a region. The number is taken before the
    // filter, so skipped elements still use one up, though their descendants do not.
    void visit(const pugi::xml_node& n, const Style& parentStyle, const Affine& parentTransform) {
        const int index = elementIndex_++;
        const std::string tag = localName(n);
        static const char* kSkipped[] = {
            "defs",   "clipPath", "mask",  "linearGradient", "radialGradient", "pattern", "marker",
            "filter", "symbol",   "title", "desc",           "metadata",       "script"};
        // Skipping a container such as defs keeps its content from being drawn, while gradients
        // inside it can still be reached through ids_, which was filled beforehand.
        for (const char* s : kSkipped)
            if (tag == s) return;
        if (tag == "style") {
            warn(n, index, "style sheets are not applied");
            return;
        }
        const Style style = inherit(parentStyle, n, index);
        // Returning before the children are reached leaves out the whole subtree.
        if (!style.visible) return;
        // The element's own transform stands on the right, so it acts on the points first and the
        // ancestors' transforms follow.
        Affine transform = parentTransform * elementTransform(n, index);
        // Factors that are finite one by one can still overflow when multiplied down the tree, so
        // the product is checked at each level.
        if (!finite(transform))
            fail(n, index, "the transforms down to this element overflow to infinity");

        if (tag == "g" || tag == "a" || tag == "switch") {
            visitChildren(n, style, transform);
            return;
        }
        if (tag == "svg") {  // nested viewport: placed at x, y; its own viewBox is not applied
            // The offset is multiplied on the right, so x and y are measured in the element's own
            // coordinates, after its transform.
            transform = transform * Affine::translate(parseLength(n.attribute("x").value(), 0),
                                                      parseLength(n.attribute("y").value(), 0));
            visitChildren(n, style, transform);
            return;
        }
        if (tag == "use" || tag == "text" || tag == "image" || tag == "foreignObject" ||
            tag == "tspan") {
            warn(n, index, "<" + tag + "> is not supported; skipped");
            return;
        }
        // A line encloses no area, so there is nothing to fill; a warning is given only if it
        // would have been visible as a stroke.
        if (tag == "line") {
            if (style.stroked) warn(n, index, "stroke-only shape is not represented; skipped");
            return;
        }
        static const char* kShapes[] = {"path", "circle", "ellipse", "rect", "polygon", "polyline"};
        if (std::find_if(std::begin(kShapes), std::end(kShapes),
                         [&](const char* s) { return tag == s; }) == std::end(kShapes)) {
            warn(n, index, "unknown element; skipped");
            return;
        }

        // Geometry is read before the paint is looked at, so malformed data ends the read even for
        // a shape without a fill.
        std::vector<Contour> contours = shapeContours(n, index, tag, transform);
        for (const Contour& contour : contours)
            for (const Vec2& p : contour)
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    fail(n, index, "coordinates overflow to infinity once transformed");
        // A copy, because resolving currentColor changes it and the style is const.
        Paint fill = style.fill;
        if (fill.kind == Paint::Kind::CurrentColor) {
            fill.kind = Paint::Kind::Color;
            fill.color = style.currentColor;
        }
        if (fill.kind == Paint::Kind::None) {
            if (style.stroked) warn(n, index, "stroke-only shape is not represented; skipped");
            return;
        }
        if (style.stroked) warn(n, index, "stroke is not represented; only the fill is kept");
        Color color = fill.color;
        if (fill.kind == Paint::Kind::Url) {
            // The average takes the place of the fallback colour already in color. Without a
            // result that fallback stays, and the warning says so.
            if (auto g = gradientColor(fill.url)) {
                color = *g;
                warn(n, index, "gradient fill \"" + fill.url + "\" is drawn in its average colour");
            } else {
                warn(n, index,
                     "paint server \"" + fill.url +
                         "\" is not supported; drawn in its fallback colour");
            }
        }
        // Opacities multiply onto the colour's own alpha: an alpha of 0.5 with fill-opacity 0.5
        // and accumulated opacity 0.8 gives 0.2.
        color.a *= style.fillOpacity * style.opacity;
        if (contours.empty()) return;  // nothing to fill (zero size or empty data)
        Region region;
        const char* id = n.attribute("id").value();
        // The counter also advances for shapes that have an id, so the number equals the region's
        // place in out_.regions: an unnamed circle that becomes the third region is called
        // "circle2".
        region.name = *id ? std::string(id) : tag + std::to_string(shapeIndex_);
        ++shapeIndex_;
        region.color = color;
        region.fillRule = style.fillRule;
        region.contours = std::move(contours);
        out_.regions.push_back(std::move(region));
    }

    // Strict reading for shape attributes. A missing attribute gives the fallback, but one that is
    // present must hold a finite number, alone or followed by px: "12px" gives 12, while "12%" and
    // "3em" end the read.
    double number(const pugi::xml_node& n, int index, const char* attr, double fallback) {
        pugi::xml_attribute a = n.attribute(attr);
        if (!a) return fallback;
        const std::string t = trim(a.value());
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        if (t.empty() || end == t.c_str() || !std::isfinite(v))
            fail(n, index, std::string("bad ") + attr + " \"" + t + "\"");
        const std::string unit = trim(end);
        if (!unit.empty() && unit != "px")
            fail(n, index, std::string("unsupported unit in ") + attr + " \"" + t + "\"");
        return v;
    }

    // Builds path commands in the element's own coordinates and leaves the transform to
    // flattenPath. An empty result means there is nothing to fill, and visit then adds no region.
    std::vector<Contour> shapeContours(const pugi::xml_node& n, int index, const std::string& tag,
                                       const Affine& transform) {
        using K = PathCommand::Kind;
        std::vector<PathCommand> cmds;
        auto moveTo = [&](double x, double y) { cmds.push_back({K::Move, {}, {}, {x, y}}); };
        auto lineTo = [&](double x, double y) { cmds.push_back({K::Line, {}, {}, {x, y}}); };
        // Draws a quarter turn in the direction of positive angles, clockwise on screen with y
        // down. The large-arc flag stays false, since a quarter is below half a turn.
        auto arcTo = [&](double rx, double ry, double x, double y) {
            PathCommand c{K::Arc, {}, {}, {x, y}};
            c.rx = rx, c.ry = ry, c.sweep = true;
            cmds.push_back(c);
        };
        // Closes back to the first command's point, which is right because the shapes built here
        // have a single subpath. At least one command must exist by then.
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
                // The fallback -1 marks a missing radius, which then takes the value of the other
                // one.
                rx = number(n, index, "rx", -1);
                ry = number(n, index, "ry", -1);
                if (rx < 0) rx = ry;
                if (ry < 0) ry = rx;
            }
            if (rx < 0 || ry < 0) fail(n, index, "negative radius");
            if (rx == 0 || ry == 0) return {};
            // Four quarter arcs starting at the rightmost point. One arc could not make the full
            // turn, because an SVG arc whose end points coincide is dropped.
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
            // A missing radius copies the other one before both are limited to half the side. For
            // a 100 x 20 rectangle with only rx = 15, ry becomes 15 and is then cut to 10, while
            // rx stays 15. With both missing, -1 is clamped to 0 and the corners are sharp.
            double rx = number(n, index, "rx", -1), ry = number(n, index, "ry", -1);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
            rx = std::clamp(rx, 0.0, w / 2);
            ry = std::clamp(ry, 0.0, h / 2);
            if (rx > 0 && ry > 0) {
                // Starts just after the top-left corner and goes round clockwise, an edge and then
                // a corner, so the last arc ends on the starting point.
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
        } else {  // polygon, polyline: both are filled as closed
            std::vector<double> v;
            try {
                v = parseNumberList(n.attribute("points").value());
            } catch (const PathSyntaxError& e) {
                fail(n, index, std::string("bad points: ") + e.what());
            }
            if (v.size() % 2)
                warn(n, index, "odd number of coordinates in points; the last is ignored");
            // The bound i + 1 leaves out an unpaired last number, as the warning above announces.
            for (size_t i = 0; i + 1 < v.size(); i += 2) {
                if (i == 0)
                    moveTo(v[0], v[1]);
                else
                    lineTo(v[i], v[i + 1]);
            }
            // Without any points close would read the front of an empty vector, so the shape ends
            // here with nothing to fill.
            if (cmds.empty()) return {};
            close();
        }
        return flattenPath(cmds, transform, kFlattenTolerance);
    }

    const std::string& source_;
    Artwork& out_;
    // Handles into the pugixml document, not copies, so they are valid only while that document
    // exists.
    std::map<std::string, pugi::xml_node> ids_;
    // Counts visited elements from 0 and is used only to identify them in messages.
    int elementIndex_ = 0;
    // Goes up once per region added, so it matches the size of out_.regions.
    int shapeIndex_ = 0;
};

}  // namespace

Box Region::bounds() const {
    Box b;
    for (const Contour& c : contours)
        for (const Vec2& p : c) b.add(p);
    return b;
}

// Measured from the regions themselves; the viewBox plays no part.
Box Artwork::bounds() const {
    Box b;
    for (const Region& r : regions) b.add(r.bounds());
    return b;
}

// Reads hex, rgb()/rgba() and named colours, ignoring case and surrounding white space. It never
// throws: text it cannot read gives nullopt, and the caller decides whether that is an error, a
// default or a reason to keep the old value.
std::optional<Color> parseColor(std::string_view textIn) {
    const std::string t = lower(trim(textIn));
    if (t.empty()) return std::nullopt;
    if (t[0] == '#') {
        const std::string h = t.substr(1);
        // Checking all digits up front lets the lambdas below use hexDigit without looking for -1.
        for (char c : h)
            if (hexDigit(c) < 0) return std::nullopt;
        if (h.size() == 3 || h.size() == 4) {
            auto nibble = [&](size_t i) {
                // Multiplying by 17 doubles the digit: f gives 255 and 8 gives 136, so #f80 equals
                // #ff8800.
                return static_cast<float>(hexDigit(h[i]) * 17) / 255.0f;
            };
            Color c{nibble(0), nibble(1), nibble(2), 1};
            if (h.size() == 4) c.a = nibble(3);
            return c;
        }
        if (h.size() == 6 || h.size() == 8) {
            auto byte = [&](size_t i) {
                // Two digits make one byte: "80" is 8 * 16 + 0 = 128, or 0.502 of full strength.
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
        // The closing bracket has to be the last character, so trailing text makes the colour
        // invalid.
        if (closeP == std::string::npos || closeP != t.size() - 1) return std::nullopt;
        std::string inner = t.substr(open + 1, closeP - open - 1);
        // Turning commas and the slash into spaces lets one loop read both notations: "rgb(255, 0,
        // 0 / 50%)" splits into 255, 0, 0 and 50%.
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
            if (end == part.c_str()) return std::nullopt;
            const bool percent = *end == '%';
            // After the number only a single '%' may follow, and nothing after that.
            if (*end && !(percent && end[1] == 0)) return std::nullopt;
            // The first three values count up to 255 and the fourth is already a fraction, so a
            // plain alpha is not divided. Percentages are divided by 100 in either place.
            if (count < 3)
                x = percent ? x / 100.0 : x / 255.0;
            else if (percent)
                x /= 100.0;
            v[count++] = static_cast<float>(std::clamp(x, 0.0, 1.0));
        }
        // Alpha may be left out and stays at its preset 1; the three colour channels may not.
        if (count < 3) return std::nullopt;
        return Color{v[0], v[1], v[2], v[3]};
    }
    for (const NamedColor& nc : kNamedColors)
        if (t == nc.name) return fromRgb(nc.rgb);
    return std::nullopt;
}

// Reads a list such as "translate(10,0) scale(2)" into one matrix; empty text gives the identity.
// Errors carry the text but not the element, which elementTransform adds.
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
        // Arguments hold no nested brackets, so the first ')' ends the call. In "scale(2)" the
        // brackets are at 5 and 7, which leaves the one character "2" as the argument list.
        const size_t close = s.find(')', i);
        if (close == std::string::npos) throw SvgError("bad transform \"" + s + "\": missing ')'");
        std::vector<double> a;
        try {
            // The view refers to s, which lives until the function returns, so no temporary string
            // is left dangling.
            a = parseNumberList(std::string_view(s).substr(i + 1, close - i - 1));
        } catch (const PathSyntaxError& e) {
            throw SvgError("bad transform \"" + s + "\": " + e.what());
        }
        // Checks the argument count before any element of a is read, so the indexing in the
        // branches stays in range.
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
            // A single factor scales both axes, whereas a single translate value leaves y unmoved.
            t = Affine::scale(a[0], a.size() > 1 ? a[1] : a[0]);
        } else if (name == "rotate") {
            want({1, 3});
            t = Affine::rotateDegrees(a[0]);
            // Rotation about a point, read from right to left: move the point to the origin, turn,
            // move back. With rotate(90, 10, 0) the point (10, 0) stays where it is.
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
        // Appending on the right makes the last function in the list act first: "translate(10,0)
        // scale(2)" takes (1, 0) to (2, 0) and then to (12, 0).
        m = m * t;
        i = close + 1;
        skip();
    }
    return m;
}

// The document and the Reader are local to this call; the Artwork receives its own strings and
// points and outlives both. The source name serves only as a prefix for messages.
Artwork readSvg(std::string_view text, const std::string& sourceName) {
    pugi::xml_document doc;
    const pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size());
    if (!res)
        throw SvgError(sourceName + ": XML error at offset " + std::to_string(res.offset) + ": " +
                       res.description());
    Artwork art;
    Reader(sourceName, art).run(doc);
    return art;
}

// Binary mode hands the bytes over unchanged, so the offset in an XML error matches the file and
// the parser can detect the encoding itself.
Artwork readSvgFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SvgError(path + ": cannot open file");
    std::stringstream ss;
    ss << in.rdbuf();
    return readSvg(ss.str(), path);
}

}  // namespace levelc
