/*
 * Checks what a report leaves on standard error and in `logs/zorv.log` under the kept root, and
 * when that file moves to `zorv.1.log`. The `Log` tests call `keep_in` and `failed` in a forked
 * child, then compare its standard error and the files it left. The `LogFile` tests call `append`
 * and `timestamp` directly, with no root set.
 */
#include "app/log.h"

#include "app/log/file.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zorv_mac::log {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Owns its folder from construction to the end of the scope, whatever the test leaves in it. A
// copy would delete the folder under the original when it goes, so keep it a plain local.
struct TempFolder {
    fs::path path;
    explicit TempFolder(std::string_view name = "log") : path(zorv_test::temp_path(name)) { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

// A missing file reads as empty text, so an absent log shows up as a failed comparison or a short
// line count, not as an exception.
std::string read_file(fs::path const& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file when the
// call returns.
void write_file(fs::path const& file, std::string const& text) { std::ofstream(file, std::ios::binary) << text; }

// The log folder is set once per process, so each run of reports happens in a child
// process of its own; what it wrote to standard error comes back.
std::string stderr_of_child(std::function<void()> const& reports) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    pid_t const child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // Only standard error and files outlive the child: an expectation that failed in here
        // would be counted in the child's copy of the test state, so checks belong after the call.
        // `_exit` then skips the destructors and exit handlers inherited from the parent.
        reports();
        ::_exit(0);
    }
    ::close(out[1]);
    // The pipe is drained before `waitpid`, since a child that writes more than the pipe holds
    // would block while the parent waited for it. The read ends at 0 bytes, which comes only once
    // every write end is closed, the parent's own included.
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    ::close(out[0]);
    // A child killed by a signal fails here too, as WIFEXITED is then false.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return text;
}

// A fraction must end in a digit other than 0: `.25Z` fits, `.250Z` and a bare `.Z` don't.
std::string const timestamp_form = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d*[1-9])?Z)";

TEST(Log, ReportsGoToStandardErrorAndOnceTheRootIsKeptToItsLog) {
    TempFolder first("log-first"), second("log-second");
    // The report comes before `keep_in`, so it has no log to go to, and `keep_in` alone must not
    // make the folder.
    auto said = stderr_of_child([&] {
        failed("the chosen space didn't open", "no such space");
        keep_in(first.path);
    });
    EXPECT_EQ(said, "zorv: the chosen space didn't open: no such space\n");
    EXPECT_FALSE(fs::exists(first.path / "logs")) << "made before any report was kept";

    auto const denied = zorv_core::Error::from_errno(EACCES).context("write /home/p/settings.json");
    // The second `keep_in` changes nothing: the report lands under `first`, and `second` gets no
    // logs folder.
    said = stderr_of_child([&] {
        keep_in(first.path);
        keep_in(second.path);
        failed("your name could not be saved", denied);
    });
    EXPECT_EQ(said, "zorv: your name could not be saved: write /home/p/settings.json: Permission denied\n");
    auto const kept = read_file(first.path / "logs" / "zorv.log");
    EXPECT_TRUE(std::regex_match(
        kept, std::regex(timestamp_form + " your name could not be saved: write /home/p/settings.json: Permission denied\n")))
        << kept;
    EXPECT_FALSE(fs::exists(second.path / "logs"));
}

// The folder cannot be made (its parent is a file, as good as a read-only folder even for root).
TEST(Log, AFileStepThatFailsIsSaidAfterEachReport) {
    TempFolder temp;
    write_file(temp.path / "file", "x");
    auto const logs = (temp.path / "file" / "root" / "logs").string();
    auto const said = stderr_of_child([&] {
        keep_in(temp.path / "file" / "root");
        // Two reports show that the notice is repeated, not given once per process.
        failed("the chosen space didn't open", "one");
        failed("the chosen space didn't open", "two");
    });
    auto const not_written = "zorv: the log in " + logs + " was not written: make the folder: Not a directory\n";
    EXPECT_EQ(said, "zorv: the chosen space didn't open: one\n" + not_written +
                        "zorv: the chosen space didn't open: two\n" + not_written);
}

// Enough reports to pass the limit once: none is lost in the rotation, and every line stays whole.
TEST(Log, ReportsOfManyThreadsStayWholeLines) {
    TempFolder temp;
    // 8 × 40 = 320 lines of roughly 1,050 bytes make about 336,000 bytes: more than one file of
    // 262,144 takes, less than two. So one rotation happens and the two files together still hold
    // every line. Much larger numbers would rotate twice and drop the oldest lines.
    int const threads = 8, reports = 40;
    std::string const error(1000, 'e');
    auto const said = stderr_of_child([&] {
        keep_in(temp.path);
        // The threads join when the vector goes at the end of the lambda, so all reports are done
        // before the child exits.
        std::vector<std::jthread> running;
        for (int t = 0; t < threads; ++t)
            running.emplace_back([t, &error] {
                for (int r = 0; r < reports; ++r)
                    failed("thread " + std::to_string(t) + " report " + std::to_string(r), error);
            });
    });
    // Each line must match from end to end, so two reports mixed into one line fail the form even
    // where the count would come out right.
    auto const count_lines = [](std::string const& text, std::regex const& form) {
        std::istringstream lines(text);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_TRUE(std::regex_match(line, form)) << line;
        return count;
    };
    EXPECT_EQ(count_lines(said, std::regex("zorv: thread \\d report \\d+: e{1000}")), threads * reports);
    auto const previous = read_file(temp.path / "logs" / "zorv.1.log");
    auto const current = read_file(temp.path / "logs" / "zorv.log");
    EXPECT_LE(previous.size(), size_limit);
    EXPECT_LE(current.size(), size_limit);
    std::regex const file_line(timestamp_form + " thread \\d report \\d+: e{1000}");
    EXPECT_EQ(count_lines(previous, file_line) + count_lines(current, file_line), threads * reports);
}

struct FitCase {
    char const* what;
    std::size_t kept;  // bytes already in zorv.log; npos: no file
    std::size_t line;  // bytes of the new line
    bool rotates;
};

// The limit itself still fits: 262100 + 44 = 262144 is appended, 262100 + 45 = 262145 rotates
// first.
FitCase const fit_cases[] = {
    {"the first line makes the file", std::string::npos, 44, false},
    {"a line that fills the file to the limit is appended", 262100, 44, false},
    {"one byte more starts a new file", 262100, 45, true},
    {"an empty file takes a line of the whole limit", 0, 262144, false},
};

TEST(LogFile, RotatesBeforeALineWouldPassTheLimit) {
    for (auto const& c : fit_cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        auto const folder = temp.path / "logs";
        // With no file the old text is empty, so `old_text + line` below holds for that case too.
        std::string const old_text(c.kept == std::string::npos ? 0 : c.kept, 'o');
        if (c.kept != std::string::npos) {
            fs::create_directories(folder);
            // An older `zorv.1.log` is put in place so that a rotation has to replace it:
            // afterwards it must hold `old_text`, not "the previous log".
            write_file(folder / "zorv.log", old_text);
            write_file(folder / "zorv.1.log", "the previous log\n");
        }
        // The newline counts towards the line's length, hence one letter fewer.
        std::string const line = std::string(c.line - 1, 'n') + "\n";
        auto appended = append(folder, line);
        ASSERT_TRUE(appended) << appended.error().to_string();
        if (c.rotates) {
            EXPECT_EQ(read_file(folder / "zorv.log"), line);
            EXPECT_EQ(read_file(folder / "zorv.1.log"), old_text);
        } else {
            EXPECT_EQ(read_file(folder / "zorv.log"), old_text + line);
            // Without a rotation `zorv.1.log` exists only where the setup made it.
            EXPECT_EQ(fs::exists(folder / "zorv.1.log"), c.kept != std::string::npos);
        }
    }
}

TEST(LogFile, TimestampsAreUtcWithTheFractionOnlyWhenThereIsOne) {
    struct Case {
        system_clock::duration since_epoch;
        char const* text;
    };
    // Trailing zeros go (250 ms gives `.25`) while leading ones stay (1 ns gives nine digits). The
    // last case lies before 1970: the seconds must round down to 23:59:59, as rounding towards
    // zero would leave a negative fraction. The nanosecond cases need a system clock that counts
    // in nanoseconds, as libstdc++'s does.
    Case const cases[] = {
        {seconds(0), "1970-01-01T00:00:00Z"},
        {seconds(1772701620), "2026-03-05T09:07:00Z"},
        {seconds(1772701620) + milliseconds(250), "2026-03-05T09:07:00.25Z"},
        {seconds(1772701620) + nanoseconds(1), "2026-03-05T09:07:00.000000001Z"},
        {seconds(951782400) + nanoseconds(123456789), "2000-02-29T00:00:00.123456789Z"},
        {-nanoseconds(1), "1969-12-31T23:59:59.999999999Z"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(timestamp(system_clock::time_point(c.since_epoch)), c.text);
}

}
}
