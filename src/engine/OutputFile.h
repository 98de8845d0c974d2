#pragma once
// OutputFile: a file the game writes for its user (the event log, a screenshot,
// the soak report).
//
// It is made as a new file of its own beside the target, created exclusively and
// never through a link, and renamed to the target: a file of that name is replaced,
// never written through (a hard link to it stays as it was). A whole file (a
// screenshot) takes the target's name when it is closed, so until then an older file
// of that name stays as it was. A log takes it at once and every line reaches it as
// it is written, so that it can be read while the game runs and keeps its lines up
// to a crash. A target that is a FIFO or a character device (a pipe, /dev/null) is
// written as the stream it is; one that is a folder, a block device or a socket is
// refused, and so is a link to a file or to nothing: a planted link is never written
// through. A write that fails (a full disk) is said once, naming the file and the
// cause; the failure is kept for the exit status.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class OutputFile {
  public:
    OutputFile() = default;
    // Closes the file (see close) unless that was done.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Why `target` cannot be written, or empty when it can (nothing is left behind
    // by the check). `what` names the file in messages ("the event log").
    static std::string refusal(const std::filesystem::path& target, std::string_view what);

    enum class Kind { Whole, Log };
    // Starts the file; false when it cannot be, with the reason in `error` for the
    // caller to report, or logged when there is no `error`.
    bool open(const std::filesystem::path& target, std::string_view what, Kind kind,
              std::string* error = nullptr);
    bool isOpen() const { return fd_ >= 0; }
    // Appends bytes; false once a write has failed (the first failure is logged).
    bool write(std::string_view bytes);
    // Puts the file in place under its name; false (logged) when it is not, and the
    // target is then as it was before.
    bool close();
    // Gives the file up: the target stays as it was (the caller says why).
    void discard();
    const std::filesystem::path& target() const { return target_; }
    bool failed() const { return failed_; }

    // Creates a file of a new name beside `target` ("settings.json.tmp.k3v9q0za"),
    // exclusively and not through a link; its descriptor, or -1 with errno set.
    static int createTemporary(const std::filesystem::path& target, std::filesystem::path& made);
    static constexpr const char* kTemporaryInfix = ".tmp.";

    // What could not be written in this run, one line per file (the exit status).
    static std::vector<std::string> failures();
    static void clearFailures();
    // Keeps a failure of another output (a screenshot whose pixels cannot be read).
    static void addFailure(std::string what);

  private:
    bool fail(const std::string& what, int error);

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty for a stream
    std::string what_;
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace engine
