// scripts/soak.sh counts every sanitizer's report as a failure, a leak report
// included, whatever exit status the run ends with; lost levels are results.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string output;
};

// Runs the soak script over levels 1 and 2 with a stand-in for the game that
// writes `result` into its report, prints `stderrText` and exits with `code`.
Result soak(const fs::path& dir, const std::string& result, const std::string& stderrText,
            int code) {
    fs::create_directories(dir);
    const fs::path fake = dir / "fake-brisko";
    {
        std::ofstream f(fake);
        f << "#!/usr/bin/env bash\n"
             "while [[ $# -gt 0 ]]; do [[ $1 == --soak-report ]] && report=$2; shift; done\n"
             "printf 'level\\tgroups\\tpieces\\tresult\\tframes\\tpeak_balls\\tgates\\tcaught\\n"
             "1\\t4\\t100\\t"
          << result << "\\t900\\t3\\t2\\t1\\n' > \"$report\"\n"
          << "printf '%s\\n' '" << stderrText << "' >&2\n"
          << "exit " << code << "\n";
    }
    fs::permissions(fake, fs::perms::owner_all);
    auto quoted = [](const fs::path& p) {
        std::string q(1, '\'');
        q += p.string();
        q += '\'';
        return q;
    };
    const std::string command =
        "cd " + quoted(BRISKO_SOURCE_DIR) +
        " && SOAK_NO_BUILD=1 SEEDS=1 JOBS=2 BRISKO=" + quoted(fake) + " SOAK_OUT=" + quoted(dir) +
        " SOAK_RECORD=" + quoted(dir / "soak.md") + " scripts/soak.sh 1 2 2>&1";
    Result r;
    FILE* p = ::popen(command.c_str(), "r");
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(SoakScriptTest, EverySanitizerReportFailsTheSoak) {
    const fs::path dir =
        fs::temp_directory_path() / ("brisko-soak-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    struct Case {
        const char* name;
        const char* result;
        const char* stderrText;
        int code;
        int exitCode;
        const char* line;
    };
    const Case cases[] = {
        {"clean", "won", "", 0, 0, "sanitizer reports: 0"},
        {"a lost level", "lost", "", 0, 0, "runs 2: won 0, lost 2"},
        {"a leak, exit 23", "won", "==1==ERROR: LeakSanitizer: detected memory leaks", 23, 1,
         "sanitizer reports: 2"},
        {"a leak, exit 0", "won", "==1==ERROR: LeakSanitizer: detected memory leaks", 0, 1,
         "sanitizer reports: 2"},
        {"an address error", "won", "==1==ERROR: AddressSanitizer: heap-use-after-free", 134, 1,
         "sanitizer reports: 2"},
        {"undefined behaviour", "won", "x.cpp:3:5: runtime error: signed integer overflow", 0, 1,
         "sanitizer reports: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = soak(dir / c.name, c.result, c.stderrText, c.code);
        EXPECT_EQ(r.code, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
}

}  // namespace
