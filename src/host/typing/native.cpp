#include "host/typing/native.h"

#include "host/typing/confine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ZORV_NATIVE_TSC
#define ZORV_NATIVE_TSC ""
#endif

namespace zorv_host::typing {

using zorv_core::Error;
namespace fs = std::filesystem;

NativeChecker NativeChecker::installed() {
    std::error_code ec;
    auto executable = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = executable.parent_path().parent_path() / "lib" / "tallowin" / "typescript" / "tsc";
        if (::access(beside.c_str(), X_OK) == 0)
            return {beside};
    }
    return {ZORV_NATIVE_TSC};
}

namespace {

Error system_error(std::string what) { return Error::from(std::error_code(errno, std::generic_category())).context(std::move(what)); }

}

// A check's fresh folder, of this user's alone, removed with all it holds when it goes.
class CheckFolder {
public:
    static zorv_core::Result<CheckFolder> make() {
        std::error_code ec;
        auto base = fs::temp_directory_path(ec);
        if (ec)
            base = "/tmp";
        sweep(base);
        std::string pattern = (base / (std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))  // made 0700
            return tl::make_unexpected(system_error("making the check's folder in " + base.string()));
        return CheckFolder(pattern);
    }
    CheckFolder(CheckFolder&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
    CheckFolder& operator=(CheckFolder&&) = delete;
    ~CheckFolder() {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    fs::path const& path() const { return m_path; }

private:
    static constexpr std::string_view prefix = "tallowin-check-";
    explicit CheckFolder(fs::path path) : m_path(std::move(path)) {}

    // A worker killed during its check leaves its folder behind: the folders of this user's
    // workers that are gone are removed before a new one is made.
    static void sweep(fs::path const& base) {
        std::error_code ec;
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
            auto name = it->path().filename().string();
            if (!name.starts_with(prefix))
                continue;
            auto rest = std::string_view(name).substr(prefix.size());
            auto dash = rest.find('-');
            if (dash == std::string_view::npos || !std::all_of(rest.begin(), rest.begin() + dash, ::isdigit) || dash == 0)
                continue;
            struct stat seen {};
            if (::lstat(it->path().c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != ::getuid())
                continue;
            auto const pid = static_cast<pid_t>(std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10));
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
    }

    fs::path m_path;
};

namespace {

zorv_core::Result<void> write_file(fs::path const& folder, std::string const& relative, std::string const& text) {
    auto path = folder / relative;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("write " + relative));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return tl::make_unexpected(system_error("write " + relative));
    std::size_t done = 0;
    while (done < text.size()) {
        auto n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            auto error = system_error("write " + relative);
            ::close(fd);
            return tl::make_unexpected(error);
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {};
}

struct Ran {
    bool signalled = false;
    int status = 0;  // the exit code, or the signal
    bool stopped = false;  // past the limit
    std::string out;
    std::string err;
};

}

// The compiler's process, started ahead and blocked on `go` (an eventfd) until its files
// are written, with the read ends of both its outputs. Confined, its files go into its
// own root, once it says it is ready; else into a private folder on the disk.
struct StagedCheck::Parts {
    NativeChecker checker;
    std::optional<CheckFolder> folder;  // where the system gives no namespaces
    fs::path app;  // where its files are written
    pid_t pid = -1;  // until reaped
    int go = -1, out = -1, err = -1;
    int ready = -1;  // confined: gives a byte once its root is made, its end when it failed

    explicit Parts(NativeChecker checker) : checker(std::move(checker)) {}
    Parts(Parts const&) = delete;
    Parts& operator=(Parts const&) = delete;
    // Kills a process still there (one never let go, or past its limit) and reaps it, before
    // the folder goes.
    ~Parts() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            reap();
        }
        for (int fd : {go, out, err, ready})
            if (fd >= 0)
                ::close(fd);
    }
    int reap() {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
        return status;
    }
};

namespace {

// The errors with which the system refuses namespaces it does not give.
bool no_namespaces(int error) {
    return error == EPERM || error == EINVAL || error == ENOSPC || error == EUSERS || error == ENOSYS;
}

char const* const compiler_argv[] = {"tsc", "-p", ".zorv/tsconfig.json", "--pretty", "false", nullptr};
char const* const compiler_envp[] = {nullptr};

// Where the system gives no namespaces: the compiler in a private folder on the disk, with
// the disk around it.
zorv_core::Result<void> start_unconfined(StagedCheck::Parts& parts, Streams streams) {
    parts.folder.emplace(ZORV_TRY(CheckFolder::make().map_error(zorv_core::with_context("placing the request's files"))));
    parts.app = parts.folder->path() / "app";
    if (::mkdir(parts.app.c_str(), 0700) != 0)
        return tl::make_unexpected(system_error("making the check's folder").context("placing the request's files"));
    std::string const program = parts.checker.program.string();
    std::string const app = parts.app.string();
    int const go = parts.go;
    pid_t const parent = ::getpid();
    pid_t const pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to the exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (::dup2(streams.input, 0) < 0 || ::dup2(streams.output, 1) < 0 || ::dup2(streams.errors, 2) < 0)
            ::_exit(127);
        await_go(go);
        if (::chdir(app.c_str()) != 0)
            ::_exit(127);
        ::execve(program.c_str(), const_cast<char* const*>(compiler_argv), const_cast<char* const*>(compiler_envp));
        static char const failed[] = "the type checker could not be started\n";
        (void)!::write(2, failed, sizeof failed - 1);  // the child ends next: nothing is left to tell
        ::_exit(127);
    }
    if (pid < 0)
        return tl::make_unexpected(system_error("starting the type checker " + program).context("running the type checker"));
    parts.pid = pid;
    return {};
}

// Starts the compiler with an empty environment, confined where the system allows; it
// waits for `go` before it runs, and is killed when this process ends.
zorv_core::Result<void> start_compiler(StagedCheck::Parts& parts) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return tl::make_unexpected(system_error("making the compiler's pipes").context("running the type checker"));
    parts.out = out[0];
    if (::pipe2(err, O_CLOEXEC) != 0) {
        auto error = system_error("making the compiler's pipes");
        ::close(out[1]);
        return tl::make_unexpected(error.context("running the type checker"));
    }
    parts.err = err[0];
    struct Ends {
        int null, out, err;
        ~Ends() {
            for (int fd : {null, out, err})
                if (fd >= 0)
                    ::close(fd);
        }
    } const ends{::open("/dev/null", O_RDONLY | O_CLOEXEC), out[1], err[1]};
    parts.go = ::eventfd(0, EFD_CLOEXEC);
    if (parts.go < 0 || ends.null < 0)
        return tl::make_unexpected(system_error("making the compiler's signals").context("running the type checker"));
    Streams const streams{ends.null, ends.out, ends.err};
    if (parts.checker.confined) {
        auto const confinement = confinement_for(parts.checker.program);
        auto const child = start_confined(confinement, const_cast<char* const*>(compiler_argv),
                                          const_cast<char* const*>(compiler_envp), parts.go, streams);
        if (child.pid > 0) {
            parts.pid = child.pid;
            parts.ready = child.ready;
            parts.app = fs::path("/proc") / std::to_string(child.pid) / "root" / "app";
            return {};
        }
        if (!no_namespaces(errno))
            return tl::make_unexpected(system_error("starting the type checker " + parts.checker.program.string())
                                           .context("running the type checker"));
    }
    return start_unconfined(parts, streams);
}

// Whether a confined compiler has made and entered its root; false when it failed.
bool is_ready(StagedCheck::Parts& parts) {
    if (parts.ready < 0)
        return true;
    char byte = 0;
    ssize_t n;
    while ((n = ::read(parts.ready, &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(parts.ready);
    parts.ready = -1;
    return n == 1;
}

// Lets the compiler go (unless it failed before) and reads both its outputs to their ends;
// it is killed past the limit.
zorv_core::Result<Ran> finish_compiler(StagedCheck::Parts& parts, bool let_go) {
    std::uint64_t const one = 1;
    if (let_go && ::write(parts.go, &one, sizeof one) != static_cast<ssize_t>(sizeof one))
        return tl::make_unexpected(system_error("starting the type checker " + parts.checker.program.string()));
    Ran ran;
    auto const deadline = std::chrono::steady_clock::now() + parts.checker.limit;
    pollfd fds[2] = {{parts.out, POLLIN, 0}, {parts.err, POLLIN, 0}};
    std::string* into[2] = {&ran.out, &ran.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ran.stopped = true;
            ::kill(parts.pid, SIGKILL);
            break;
        }
        int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            auto n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int const status = parts.reap();
    ran.signalled = WIFSIGNALED(status);
    ran.status = ran.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    return ran;
}

std::string trimmed(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty())
        return;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// "<category> TS<digits>: " at the start of `text`: the category and the length taken.
std::optional<std::pair<std::string, std::size_t>> category_at(std::string_view text) {
    for (std::string_view category : {"error", "warning", "suggestion", "message"}) {
        if (!text.starts_with(category) || text.substr(category.size()).substr(0, 3) != " TS")
            continue;
        std::size_t at = category.size() + 3;
        std::size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == digits || text.substr(at, 2) != ": ")
            return std::nullopt;
        return std::pair{std::string(category), at + 2};
    }
    return std::nullopt;
}

bool digits_only(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint32_t number(std::string_view digits) {
    unsigned long long value = 0;
    for (char c : digits)
        value = std::min<unsigned long long>(value * 10 + static_cast<unsigned>(c - '0'), 0xFFFFFFFFull);
    return static_cast<std::uint32_t>(value);
}

// A first line of a finding: "file(line,column): category TSn: text" or "category TSn: text".
// The lines of a message's chain are indented, so a line that starts with a space is never one.
std::optional<RawDiagnostic> header(std::string_view line) {
    if (line.empty() || line.front() == ' ')
        return std::nullopt;
    if (auto found = category_at(line))
        return RawDiagnostic{found->first, std::string(line.substr(found->second)), std::nullopt, 0, 0};
    for (auto close = line.find("): "); close != std::string_view::npos; close = line.find("): ", close + 1)) {
        auto found = category_at(line.substr(close + 3));
        auto open = line.rfind('(', close);
        if (!found || open == std::string_view::npos || open == 0)
            continue;
        auto place = line.substr(open + 1, close - open - 1);
        auto comma = place.find(',');
        if (comma == std::string_view::npos || !digits_only(place.substr(0, comma)) || !digits_only(place.substr(comma + 1)))
            continue;
        auto line_number = number(place.substr(0, comma));
        auto column = number(place.substr(comma + 1));
        return RawDiagnostic{found->first, std::string(line.substr(close + 3 + found->second)),
                             std::string(line.substr(0, open)), line_number == 0 ? 0 : line_number - 1,
                             column == 0 ? 0 : column - 1};
    }
    return std::nullopt;
}

}

std::vector<RawDiagnostic> read_compiler_output(std::string_view output, std::string_view folder) {
    std::string const inside = std::string(folder) + "/";
    std::vector<RawDiagnostic> found;
    std::size_t at = 0;
    while (at < output.size()) {
        auto end = output.find('\n', at);
        auto line = output.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? output.size() : end + 1;
        if (auto started = header(line)) {
            found.push_back(std::move(*started));
        } else if (!found.empty()) {
            found.back().message += "\n";
            found.back().message += line;
        }
    }
    for (auto& d : found) {
        while (d.message.ends_with('\n'))
            d.message.pop_back();
        replace_all(d.message, inside, "/app/");
        replace_all(d.message, folder, "/app");
        if (!d.file)
            continue;
        auto& name = *d.file;
        if (name.starts_with(inside))
            name = "/app/" + name.substr(inside.size());
        else if (!name.starts_with("/") && !name.starts_with("../"))
            name = "/app/" + name;
    }
    return found;
}

zorv_core::Result<StagedCheck> StagedCheck::stage(NativeChecker const& checker) {
    auto parts = std::make_unique<Parts>(checker);
    ZORV_TRY(start_compiler(*parts));
    return StagedCheck(std::move(parts));
}

StagedCheck::StagedCheck(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}
StagedCheck::StagedCheck(StagedCheck&&) noexcept = default;
StagedCheck::~StagedCheck() = default;

zorv_core::Result<std::vector<RawDiagnostic>> StagedCheck::run(Request const& request) && {
    auto const parts = std::move(m_parts);  // the process and any folder go when this returns
    bool const ready = is_ready(*parts);
    if (ready) {
        for (auto const& source : request.files)
            ZORV_TRY(write_file(parts->app, source.path, source.text)
                         .map_error(zorv_core::with_context("placing the request's files")));
    }
    auto ran = ZORV_TRY(finish_compiler(*parts, ready).map_error(zorv_core::with_context("running the type checker")));
    if (ran.stopped)
        return tl::make_unexpected(Error::failed("it ran longer than its limit and was stopped").context("running the type checker"));
    auto said = trimmed(ran.err);
    // With findings it ends with status 1 (2 when it also wrote output); anything else is its failure.
    if (ran.signalled || ran.status > 2 || !said.empty()) {
        std::string how = ran.signalled ? "signal " + std::to_string(ran.status) : "exit status: " + std::to_string(ran.status);
        replace_all(said, parts->app.string(), "/app");
        return tl::make_unexpected(Error::failed("the type checker failed (" + how + ")" + (said.empty() ? "" : ": " + said))
                                       .context("running the type checker"));
    }
    auto found = read_compiler_output(ran.out, parts->app.string());
    if (ran.status != 0 && found.empty())
        return tl::make_unexpected(Error::failed("the type checker failed (exit status: " + std::to_string(ran.status) +
                                                 ") without saying why").context("running the type checker"));
    return found;
}

zorv_core::Result<std::vector<RawDiagnostic>> run_checker(Request const& request, NativeChecker const& checker) {
    return ZORV_TRY(StagedCheck::stage(checker)).run(request);
}

}
