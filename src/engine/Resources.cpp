#include "engine/Resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/JsonDepth.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string sizeText(std::size_t bytes) {
    char text[32];
    if (bytes >= (1u << 20))
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1u << 20));
    else if (bytes >= (1u << 10))
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / (1u << 10));
    else
        std::snprintf(text, sizeof text, "%zu bytes", bytes);
    std::string out = text;
    if (auto at = out.find(".0 "); at != std::string::npos) out.erase(at, 2);
    return out;
}

// `text` with every byte that is not part of valid UTF-8 shown as '?', so that a
// message quoting a damaged file can be printed and drawn.
std::string validUtf8(std::string text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n > 0 && i + n <= text.size();
        for (size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
        if (!ok) {
            text[i++] = '?';
            continue;
        }
        i += n;
    }
    return text;
}

// The kind of a file that is no regular file, said the way a reader understands
// it: "a FIFO", "a link to /dev/zero, a character device".
std::string describe(const fs::path& file, mode_t mode) {
    std::string kind = kindOf(mode);
    struct stat own {};
    if (::lstat(file.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(file, ec);
        if (!ec) kind = "a link to " + target.string() + ", " + kind;
    }
    return kind;
}

}  // namespace

std::string notRegularFile(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return describe(file, st.st_mode);
}

std::string readTextFile(const fs::path& file, std::size_t maxBytes) {
    // Not blocking: a FIFO opens at once (and is refused below) instead of waiting
    // for a writer that may never come.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        throw std::runtime_error(file.string() + ": cannot be opened (" + std::strerror(errno) +
                                 ")");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw std::runtime_error(file.string() + ": cannot be read (" + std::strerror(errno) + ")");
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error(file.string() + " is " + describe(file, st.st_mode) +
                                 ", not a file that can be read");
    const auto tooBig = [&](std::size_t bytes) {
        return std::runtime_error(file.string() + " is " + sizeText(bytes) + ", more than the " +
                                  sizeText(maxBytes) + " it may have");
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        throw tooBig(static_cast<std::size_t>(st.st_size));
    std::string text;
    try {
        text.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(file.string() + ": not enough memory to read its " +
                                 sizeText(static_cast<std::size_t>(st.st_size)));
    }
    // The file may grow while it is read: never past the bound.
    std::size_t done = 0;
    for (;;) {
        if (done == text.size()) {
            if (text.size() > maxBytes) throw tooBig(text.size());
            text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw std::runtime_error(file.string() + ": read error (" + std::strerror(errno) + ")");
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) throw tooBig(done);
    text.resize(done);
    return text;
}

std::string jsonErrorText(const std::exception& e) {
    std::string text = e.what();
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    if (text.rfind("[json.exception.", 0) == 0)
        if (auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
    return validUtf8(std::move(text));
}

Resources& Resources::instance() {
    static Resources store;
    return store;
}

void Resources::setRoot(fs::path root) {
    root_ = std::move(root);
    refused_.clear();
    std::error_code ec;
    canonicalRoot_ = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    if (ec) canonicalRoot_ = fs::absolute(root_, ec).lexically_normal();
    cache_.clear();
}

namespace {

// Compares whole path components, not characters: against root /a/assets, /a/assets2/x becomes
// ../assets2/x and is rejected, though a string prefix test would accept it. Both paths must
// already be resolved.
bool within(const fs::path& path, const fs::path& root) {
    const fs::path rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::string Resources::nameRefusal(std::string_view path) const {
    const std::string name(path);
    if (name.find('\0') != std::string::npos)
        return "resource name '" + name.substr(0, name.find('\0')) + "...' contains a NUL byte";
    const fs::path p = fs::u8path(name);
    if (p.has_root_path())
        return "resource '" + name + "' is an absolute path; resources are named inside " +
               root_.string();
    const fs::path normal = p.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..")
        return "resource '" + name + "' leads outside the assets folder " + root_.string();
    return {};
}

std::string Resources::refusal(std::string_view path) const {
    if (std::string why = nameRefusal(path); !why.empty()) return why;
    const std::string name(path);
    const fs::path p = fs::u8path(name);
    // The name stays inside; a symbolic link on the way may not.
    const fs::path base = root_ / p;
    std::vector<std::string> exts = {"", ".json", ".txt"};
    for (auto& [ext, loader] : loaders_) exts.push_back(ext);
    std::error_code ec;
    for (const std::string& ext : exts) {
        fs::path file = base;
        file += ext;
        if (fs::is_regular_file(file, ec) && inside(file).empty())
            return "resource '" + name + "' (" + file.string() +
                   ") resolves outside the assets folder " + root_.string();
    }
    return {};
}

// Returns the fully resolved path, or an empty one if the file is missing, cannot be resolved or
// lies outside the root.
fs::path Resources::inside(const fs::path& file) const {
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec) return {};
    // Until setRoot() has stored a resolved root, it is worked out from root_ on each call.
    if (canonicalRoot_.empty()) {
        fs::path root = fs::weakly_canonical(fs::absolute(root_, ec), ec);
        return within(real, root) ? real : fs::path();
    }
    return within(real, canonicalRoot_) ? real : fs::path();
}

// The extension includes its dot, as it is matched against path::extension(). Registering one
// again replaces the earlier loader, and a ".json" loader overrides the built-in handling.
void Resources::addLoader(std::string extension, Loader loader) {
    loaders_[std::move(extension)] = std::move(loader);
}

void Resources::setFolderRules(std::string folder, FolderRules rules) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    for (auto& [name, r] : rules_)
        if (name == folder) {
            r = std::move(rules);
            return;
        }
    rules_.emplace_back(std::move(folder), std::move(rules));
    cache_.clear();
}

const FolderRules* Resources::rulesFor(std::string_view key) const {
    const std::string normal = fs::u8path(std::string(key)).lexically_normal().generic_string();
    for (auto& [folder, rules] : rules_)
        if (normal.size() > folder.size() && normal.compare(0, folder.size(), folder) == 0 &&
            normal[folder.size()] == '/')
            return &rules;
    return nullptr;
}

fs::path Resources::findFile(std::string_view path) const {
    const std::string name(path);
    const fs::path p = fs::u8path(name);
    if (name.find('\0') != std::string::npos || p.has_root_path()) return {};
    if (const fs::path normal = p.lexically_normal(); !normal.empty() && *normal.begin() == "..")
        return {};
    fs::path base = root_ / p;
    std::error_code ec;
    auto accept = [&](const fs::path& file) {
        return fs::is_regular_file(file, ec) && !inside(file).empty();
    };
    // The exact name wins, then .json, .txt and the registered extensions. Each is appended, not
    // substituted, so "a.b" is tried as "a.b.json".
    if (accept(base)) return base;
    static const char* const kBuiltIn[] = {".json", ".txt"};
    for (const char* ext : kBuiltIn) {
        fs::path file = base;
        file += ext;
        if (accept(file)) return file;
    }
    for (auto& [ext, loader] : loaders_) {
        (void)loader;
        fs::path file = base;
        file += ext;
        if (accept(file)) return file;
    }
    return {};
}

std::string Resources::missing(std::string_view path) const {
    if (std::string why = refusal(path); !why.empty()) return why;
    const std::string name(path);
    const fs::path base = root_ / fs::u8path(name);
    std::vector<std::string> exts = {"", ".json", ".txt"};
    for (auto& [ext, loader] : loaders_) exts.push_back(ext);
    for (const std::string& ext : exts) {
        fs::path file = base;
        file += ext;
        if (std::string kind = notRegularFile(file); !kind.empty())
            return file.string() + " is " + kind + ", not a file that can be read";
    }
    return "no resource '" + name + "' in the assets folder " + root_.string();
}

std::shared_ptr<Asset> Resources::loadFile(const fs::path& file, const std::string& key,
                                           std::string* why) {
    std::string ext = file.extension().string();
    std::shared_ptr<Asset> asset;
    const FolderRules* rules = rulesFor(key);
    std::error_code statEc;
    const auto size = rules ? fs::file_size(file, statEc) : 0;
    const auto changed =
        rules && !statEc ? fs::last_write_time(file, statEc) : fs::file_time_type{};
    if (rules && !statEc)
        if (auto it = refused_.find(key);
            it != refused_.end() && it->second.size == size && it->second.changed == changed) {
            // Parsing a big damaged level again at every try would cost each one.
            return failed(key, file, it->second.what, why);
        }
    auto refuse = [&](const std::string& what) {
        if (rules && !statEc) refused_[key] = {size, changed, what};
        return failed(key, file, what, why);
    };
    try {
        if (rules) {
            // Bounded before it is parsed, refused before anything is built.
            const std::string text = readTextFile(file, rules->maxBytes);
            if (std::string deep = jsonDepthError(text); !deep.empty())
                throw std::runtime_error("not valid JSON: " + deep);
            Json data;
            try {
                data = Json::parse(text);
            } catch (const Json::exception& e) {
                // A syntax error, or a number no JSON reader can hold (1e400).
                throw std::runtime_error("not valid JSON: " + jsonErrorText(e));
            }
            if (rules->check)
                if (std::string bad = rules->check(data); !bad.empty())
                    throw std::runtime_error(bad);
            asset = Template::fromJson(std::move(data), file.string());
        } else if (auto it = loaders_.find(ext); it != loaders_.end()) {
            asset = it->second(file);
        } else if (ext == ".json") {
            std::string text = readTextFile(file);
            Json data = Json::parse(text, nullptr, false);
            if (!data.is_discarded() && data.is_object() &&
                (data.contains("root") || data.contains("roots")))
                asset = Template::fromJson(std::move(data), file.string());
            else
                asset = std::make_shared<TextAsset>(std::move(text));
        } else {
            asset = std::make_shared<TextAsset>(readTextFile(file));
        }
    } catch (const std::bad_alloc&) {
        return refuse("not enough memory to read it");
    } catch (const TemplateError& e) {
        // Already names the file.
        std::string text = e.what();
        if (text.rfind(file.string(), 0) == 0) text.erase(0, file.string().size());
        if (text.rfind(": ", 0) == 0) text.erase(0, 2);
        return refuse(text);
    } catch (const std::exception& e) {
        std::string text = e.what();
        // Reading errors name the file first; it is said once.
        if (text.rfind(file.string(), 0) == 0) {
            text.erase(0, file.string().size());
            if (text.rfind(": ", 0) == 0)
                text.erase(0, 2);
            else if (!text.empty() && text[0] == ' ')
                text = "it" + text;
        }
        return refuse(text);
    }
    if (asset) {
        asset->setName(file.stem().string());
        asset->setSource(file.string());
        cache_[key] = asset;
    }
    return asset;
}

std::shared_ptr<Asset> Resources::failed(const std::string& key, const fs::path& file,
                                         const std::string& what, std::string* why) {
    if (why)
        *why = file.string() + ": " + what;
    else
        EngineLog::error("resource '" + key + "' (" + file.string() + "): " + what);
    return nullptr;
}

std::shared_ptr<Asset> Resources::load(std::string_view path, std::string* why) {
    std::string key(path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    fs::path file = findFile(path);
    if (file.empty()) {
        if (why)
            *why = missing(path);
        else if (std::string refused = refusal(path); !refused.empty())
            EngineLog::error(refused + "; not loaded");
        return nullptr;
    }
    return loadFile(file, key, why);
}

std::vector<std::shared_ptr<Asset>> Resources::loadAll(std::string_view folder) {
    std::vector<std::shared_ptr<Asset>> out;
    if (std::string why = refusal(folder); !why.empty()) {
        EngineLog::error(why + "; not loaded");
        return out;
    }
    fs::path dir = root_ / fs::u8path(std::string(folder));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    if (inside(dir).empty()) {
        EngineLog::error("resource folder '" + std::string(folder) +
                         "' resolves outside the assets folder " + root_.string() + "; not loaded");
        return out;
    }
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::error_code fileEc;
        if (!e.is_regular_file(fileEc)) continue;
        if (inside(e.path()).empty()) {
            EngineLog::error("resource file " + e.path().string() +
                             " resolves outside the assets folder " + root_.string() +
                             "; not loaded");
            continue;
        }
        files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string ext = f.extension().string();
        if (ext != ".json" && ext != ".txt" && !loaders_.count(ext)) continue;
        std::string key = std::string(folder) + "/" + f.stem().string();
        if (auto it = cache_.find(key); it != cache_.end()) {
            out.push_back(it->second);
            continue;
        }
        if (auto a = loadFile(f, key, nullptr)) out.push_back(a);
    }
    return out;
}

std::string Resources::insideNames(std::string text) const {
    std::error_code ec;
    for (const fs::path& root : {canonicalRoot_, fs::absolute(root_, ec).lexically_normal()}) {
        if (root.empty()) continue;
        const std::string prefix = (root / "").string();
        for (size_t at; (at = text.find(prefix)) != std::string::npos;)
            text.erase(at, prefix.size());
    }
    return text;
}

std::shared_ptr<ResourceRequest> Resources::loadAsync(std::string_view path) {
    auto req = std::make_shared<ResourceRequest>();
    req->path = std::string(path);
    pending_.push_back(req);
    return req;
}

void Resources::tick() {
    // Taking the queue first means requests added by callbacks wait for the next tick instead of
    // changing the vector being walked.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& req : pending) {
        req->asset = load(req->path);
        // Set even when loading failed, so callbacks must check asset for null.
        req->isDone = true;
        auto callbacks = std::move(req->completed);
        for (auto& cb : callbacks) cb(*req);
    }
}

}  // namespace engine
