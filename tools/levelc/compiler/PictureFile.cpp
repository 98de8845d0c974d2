#include "PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CompileError.h"

namespace levelc {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

[[noreturn]] void notRegular(const std::string& path, mode_t mode) {
    throw CompileError(ErrorKind::NotARegularFile,
                       path + ": " + kindOf(mode) + ", not a picture file");
}

[[noreturn]] void cannot(const std::string& path, const char* what, int err) {
    throw CompileError(ErrorKind::Unreadable,
                       path + ": cannot " + what + ": " + std::strerror(err));
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::vector<unsigned char> readPictureFile(const std::string& path, std::size_t maxBytes) {
    // Looked at before it is opened: opening a device or a FIFO can block or
    // act on the device.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) cannot(path, "open the file", errno);
    if (!S_ISREG(st.st_mode)) notRegular(path, st.st_mode);
    // Non-blocking in case the path was swapped for a FIFO since; checked again
    // on what was opened.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) cannot(path, "open the file", errno);
    if (::fstat(f.fd, &st) != 0) cannot(path, "read the file", errno);
    if (!S_ISREG(st.st_mode)) notRegular(path, st.st_mode);
    auto tooBig = [&]() {
        throw CompileError(ErrorKind::TooBig, path + ": more than " +
                                                  std::to_string(maxBytes >> 20) +
                                                  " MB; a picture file may have at most that");
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) tooBig();
    std::vector<unsigned char> out;
    out.reserve(static_cast<size_t>(st.st_size));
    unsigned char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            cannot(path, "read the file", errno);
        }
        if (n == 0) break;
        // A file that grows while it is read is still bounded.
        if (out.size() + static_cast<size_t>(n) > maxBytes) tooBig();
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

}  // namespace levelc
