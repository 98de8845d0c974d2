#include "engine/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// What could not be written in this run, for the exit status.
struct Failures {
    std::mutex mutex;
    std::vector<std::string> lines;
};
Failures& failuresOfRun() {
    static Failures f;
    return f;
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file that can be written";
}

bool isStream(mode_t mode) {
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

}  // namespace

int OutputFile::createTemporary(const fs::path& target, fs::path& made) {
    static std::mt19937_64 names{std::random_device{}()};
    static std::mutex namesMutex;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0;; ++attempt) {
        std::string suffix(8, 'x');
        {
            std::lock_guard lock(namesMutex);
            for (char& c : suffix) c = kLetters[names() % (sizeof kLetters - 1)];
        }
        made = target;
        made += kTemporaryInfix + suffix;
        const int fd = ::open(
            made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd >= 0 || errno != EEXIST || attempt >= 100) return fd;
    }
}

std::string OutputFile::refusal(const fs::path& target, std::string_view what) {
    const std::string name = std::string(what) + " " + target.string();
    if (target.empty() || target.filename().empty())
        return std::string(what) + " needs a file name, not '" + target.string() + "'";
    struct stat own {};
    if (::lstat(target.c_str(), &own) == 0) {
        struct stat st {};
        const bool reached = ::stat(target.c_str(), &st) == 0;
        if (S_ISLNK(own.st_mode)) {
            // A stream reached through a link (/dev/stdout) is written as that stream;
            // a file never is.
            if (reached && isStream(st.st_mode)) return {};
            std::error_code ec;
            return name + " is a link to " + fs::read_symlink(target, ec).string() +
                   "; it is not written through: name the file itself";
        }
        if (isStream(own.st_mode)) return {};
        if (!S_ISREG(own.st_mode)) return name + " is " + kindOf(own.st_mode);
    }
    // A new file is made beside the target and renamed: try it.
    fs::path probe;
    const int fd = createTemporary(target, probe);
    if (fd < 0) return "cannot write " + name + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

bool OutputFile::open(const fs::path& target, std::string_view what, Kind kind,
                      std::string* error) {
    if (fd_ >= 0) close();
    target_ = target;
    what_ = std::string(what);
    failed_ = false;
    temporary_.clear();
    auto refuse = [&](const std::string& why) {
        failed_ = true;
        addFailure(why);
        if (error)
            *error = why;
        else
            EngineLog::error(why);
        return false;
    };
    if (std::string why = refusal(target, what); !why.empty()) return refuse(why);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && isStream(st.st_mode)) {
        // Not blocking on a FIFO that nobody reads; the writes themselves do block.
        fd_ = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            return refuse("cannot write " + what_ + " " + target.string() + ": " +
                          (errno == ENXIO ? "nothing reads from it" : std::strerror(errno)));
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    } else {
        fd_ = createTemporary(target, temporary_);
        if (fd_ < 0)
            return refuse("cannot write " + what_ + " " + target.string() + ": " +
                          std::strerror(errno));
        if (kind == Kind::Log) {
            if (::rename(temporary_.c_str(), target.c_str()) != 0) {
                const int e = errno;
                ::close(fd_);
                fd_ = -1;
                ::unlink(temporary_.c_str());
                return refuse("cannot write " + what_ + " " + target.string() + ": " +
                              std::strerror(e));
            }
            // In place: written as a stream from here on.
            temporary_.clear();
        }
    }
    return true;
}

OutputFile::~OutputFile() {
    close();
}

bool OutputFile::fail(const std::string& what, int error) {
    if (failed_) return false;
    failed_ = true;
    const std::string line = "cannot write " + what_ + " " + target_.string() + ": " + what +
                             (what.empty() ? "" : ": ") + std::strerror(error) +
                             (temporary_.empty() ? "; nothing more is written to it"
                                                 : "; an older file of that name is kept");
    EngineLog::error(line);
    addFailure(line);
    return false;
}

bool OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("", n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    return true;
}

bool OutputFile::close() {
    if (fd_ < 0) return !failed_;
    const int fd = fd_;
    fd_ = -1;
    if (temporary_.empty()) {
        // A stream: what was written is gone to it.
        if (::close(fd) != 0 && !failed_) return fail("", errno);
        return !failed_;
    }
    bool ok = !failed_;
    if (ok && ::fsync(fd) != 0) ok = fail("", errno);
    if (::close(fd) != 0 && ok) ok = fail("", errno);
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) ok = fail("", errno);
    if (!ok) {
        ::unlink(temporary_.c_str());
        return false;
    }
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void OutputFile::discard() {
    failed_ = true;
    close();
}

std::vector<std::string> OutputFile::failures() {
    std::lock_guard lock(failuresOfRun().mutex);
    return failuresOfRun().lines;
}

void OutputFile::clearFailures() {
    std::lock_guard lock(failuresOfRun().mutex);
    failuresOfRun().lines.clear();
}

void OutputFile::addFailure(std::string what) {
    std::lock_guard lock(failuresOfRun().mutex);
    failuresOfRun().lines.push_back(std::move(what));
}

}  // namespace engine
