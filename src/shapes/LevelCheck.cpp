#include "shapes/LevelCheck.h"

#include <new>
#include <stdexcept>

#include "engine/JsonDepth.h"
#include "engine/Template.h"
#include "shapes/LevelLimits.h"

namespace LevelCheck {

using engine::Json;

namespace {

// Counts what the level's record stores hold, node by node, and stops at the
// first limit passed.
struct Budget {
    long long records = 0, vertices = 0, pieces = 0;
    std::string error;

    static std::string where(const std::string& object, const std::string& field) {
        return "object '" + object + "' field '" + field + "': ";
    }

    bool name(const Json& j, const std::string& object, const std::string& field) {
        if (!j.is_string() || j.get_ref<const std::string&>().size() <= LevelLimits::kMaxNameBytes)
            return true;
        error = where(object, field) + "a name of " +
                std::to_string(j.get_ref<const std::string&>().size()) + " bytes, more than the " +
                std::to_string(LevelLimits::kMaxNameBytes) + " a name may have";
        return false;
    }

    bool store(const Json& dtArr, const std::string& object) {
        const std::string field = "SVGTest.dtArr";
        if (!dtArr.is_array()) return true;  // the template's reader says what is wrong
        records += static_cast<long long>(dtArr.size());
        if (records > LevelLimits::kMaxRecords) {
            error = where(object, field) + std::to_string(dtArr.size()) +
                    " shape records, more than the " + std::to_string(LevelLimits::kMaxRecords) +
                    " a level may have";
            return false;
        }
        for (size_t i = 0; i < dtArr.size(); ++i) {
            const Json& r = dtArr[i];
            if (!r.is_object()) continue;
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (auto n = r.find("name"); n != r.end() && !name(*n, object, at + ".name"))
                return false;
            auto v = r.find("Vertices");
            if (v == r.end() || !v->is_array()) continue;
            // Flat [x0, y0, x1, y1, ...] or [[x0, y0], ...].
            const long long count = !v->empty() && (*v)[0].is_number()
                                        ? static_cast<long long>(v->size() / 2)
                                        : static_cast<long long>(v->size());
            vertices += count;
            if (vertices > LevelLimits::kMaxVertices) {
                error = where(object, at + ".Vertices") + "the records' outlines pass " +
                        std::to_string(LevelLimits::kMaxVertices) +
                        " vertices here, more than a level may have";
                return false;
            }
            // As the importer builds them: n - 3 pieces for n >= 4 points, and a
            // closing piece for a picture of a single record.
            pieces += (count >= 4 ? count - 3 : 0) + (dtArr.size() == 1 && count >= 2 ? 1 : 0);
            if (pieces > LevelLimits::kMaxPieces) {
                error = where(object, at + ".Vertices") + "the records make more than " +
                        std::to_string(LevelLimits::kMaxPieces) +
                        " pieces from here on, more than a level may have";
                return false;
            }
        }
        return true;
    }

    // An object's name as a message shows it; one past the limit is not quoted.
    static std::string nameOf(const Json& n) {
        if (!n.is_object()) return "?";
        auto it = n.find("name");
        if (it == n.end() || !it->is_string()) return "?";
        const std::string& name = it->get_ref<const std::string&>();
        if (name.size() > LevelLimits::kMaxNameBytes)
            return "(a name of " + std::to_string(name.size()) + " bytes)";
        return name;
    }

    // `path` as the template's own paths go: the root of a "root" template is ""
    // (and said by its name), its descendants "child/grandchild".
    bool node(const Json& n, const std::string& path, bool root) {
        if (!n.is_object()) return true;
        const std::string shown = root ? nameOf(n) : path;
        if (auto it = n.find("name"); it != n.end() && !name(*it, shown, "name")) return false;
        // A level is one file: one that takes in another template (the first scene, a
        // window) would build a second game inside the picture.
        if (n.contains("template")) {
            error =
                where(root ? "(root)" : shown, "template") + "a level includes no other template";
            return false;
        }
        if (auto list = n.find("components"); list != n.end() && list->is_array())
            for (const Json& c : *list) {
                if (!c.is_object()) continue;
                auto type = c.find("type");
                if (type == c.end() || *type != "SVGTest") continue;
                if (auto dt = c.find("dtArr"); dt != c.end() && !store(*dt, shown)) return false;
            }
        if (auto kids = n.find("children"); kids != n.end() && kids->is_array())
            for (const Json& child : *kids) {
                const std::string below = path.empty() ? nameOf(child) : path + "/" + nameOf(child);
                if (!node(child, below, false)) return false;
            }
        return true;
    }
};

}  // namespace

std::string budgetError(const Json& level) {
    if (!level.is_object()) return {};
    Budget b;
    if (auto root = level.find("root"); root != level.end()) {
        b.node(*root, "", true);
    } else if (auto roots = level.find("roots"); roots != level.end() && roots->is_array()) {
        for (const Json& r : *roots)
            if (!b.node(r, Budget::nameOf(r), false)) break;
    }
    return b.error;
}

std::string fileError(const std::filesystem::path& file) {
    try {
        const std::string text = engine::readTextFile(file, LevelLimits::kMaxFileBytes);
        if (std::string deep = engine::jsonDepthError(text); !deep.empty())
            return file.string() + ": not valid JSON: " + deep;
        Json level;
        try {
            level = Json::parse(text);
        } catch (const Json::exception& e) {
            return file.string() + ": not valid JSON: " + engine::jsonErrorText(e);
        }
        if (std::string why = budgetError(level); !why.empty()) return file.string() + ": " + why;
        (void)engine::Template::fromJson(std::move(level), file.string());
        return {};
    } catch (const std::bad_alloc&) {
        return file.string() + ": not enough memory to read it";
    } catch (const std::exception& e) {
        return e.what();
    }
}

engine::FolderRules folderRules() {
    return {LevelLimits::kMaxFileBytes, &budgetError};
}

}  // namespace LevelCheck
