/*
 * Starts helper processes for the benchmarks and gathers what they report. run_child launches the
 * running program again with an environment that picks the child's role and data root, reads its
 * standard output until it closes, then reaps it and returns the lines with the spawn time.
 * LocalCloud keeps one service process alive for as long as the object lives and learns its
 * address from a port file. Both the roots and the service folder take their names from
 * scratch_root, so they carry this process's id.
 */
#include "children.h"

#include "gui/window.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app_bench {

std::int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::optional<Said> run_child(char const* kind, std::filesystem::path const& root, bool kept,
                              std::function<void(std::string const&)> const& on_line, std::string const& cloud) {
    if (!kept)
        std::filesystem::remove_all(root);
    std::vector<std::string> env_text;
    // Inherited values of the three variables are dropped, since getenv usually finds the first
    // match and an old entry would win over the one appended below. The lengths count the equals
    // sign, so ZORV_ROOTS=x would still pass.
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "ZORV_ROOT=", 10) != 0 && std::strncmp(*e, "ZORV_BENCH_CHILD=", 17) != 0 &&
            std::strncmp(*e, "ZORV_CLOUD=", 11) != 0)
            env_text.emplace_back(*e);
    }
    env_text.push_back("ZORV_ROOT=" + root.string());
    env_text.push_back(std::string("ZORV_BENCH_CHILD=") + kind);
    env_text.push_back("GTK_A11Y=none");
    // A loopback cloud address, as scripts/run gives: the sign-in screen then offers its
    // name field. Nothing answers there (but on the signed-in roots, the local cloud
    // service); the window does not reach the cloud before sign-in.
    env_text.push_back("ZORV_CLOUD=" + cloud);
    // Pointers are taken only after the last push_back: growing env_text moves its strings and
    // would leave earlier pointers dangling.
    std::vector<char*> env;
    for (auto& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t child = -1;
    Said said;
    // Read just before the spawn, so differences from the child's own times include process start.
    said.began = monotonic_ns();
    int const spawned = ::posix_spawn(&child, self, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    std::size_t heard = 0;  // the bytes of the lines told to on_line
    char buffer[256];
    // Reading ends when no write end is left open, which is why the parent has closed its own copy
    // first.
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, std::size_t(n));
        // A line may span reads: after "a 1\nb", "a 1" is told and heard is 4; after " 2\n", the
        // search from 4 tells "b 2". An unfinished last line is not told, but still lands in
        // said.lines.
        for (auto end = text.find('\n', heard); end != std::string::npos; end = text.find('\n', heard)) {
            if (on_line)
                on_line(text.substr(heard, end - heard));
            heard = end + 1;
        }
    }
    ::close(out[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    if (!kept)
        std::filesystem::remove_all(root);
    if (spawned != 0)
        return std::nullopt;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            said.lines.push_back(line);
    if (said.lines.empty())
        return std::nullopt;
    return said;
}

std::filesystem::path scratch_root(std::string const& name) {
    return std::filesystem::temp_directory_path() / ("tallowin-startup-" + name + "-" + std::to_string(::getpid()));
}

bool displayed(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

LocalCloud::LocalCloud() {
    std::filesystem::remove_all(state);
    std::filesystem::create_directories(state);
    auto const port_file = state / "port";
    std::string const program = ZORV_BENCH_DEVCLOUD, state_dir = (state / "state").string(), port = port_file.string();
    char const* argv[] = {program.c_str(), "--state", state_dir.c_str(), "--port-file", port.c_str(), nullptr};
    auto const log = (state / "cloud.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int const spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid = -1;
        return;
    }
    // Waits up to about 10 seconds (100 tries of 100 ms); if no port appears, address stays empty.
    for (int tries = 0; tries < 100 && address.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(port_file);
        std::string said;
        if (std::getline(in, said) && !said.empty())
            address = "http://127.0.0.1:" + said;
    }
}

LocalCloud::~LocalCloud() {
    // The check matters because kill with -1 signals every process it may reach. Waiting comes
    // before the folder is removed, so the service has stopped using it.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove_all(state);
}

LocalCloud& local_cloud() {
    static LocalCloud cloud;
    return cloud;
}

bool click(gui::Window& window, std::string const& id) {
    auto bounds = window.bounds_of(id);
    if (!bounds)
        return false;
    gui::Point at{bounds->left() + bounds->size.width / 2, bounds->top() + bounds->size.height / 2};
    window.dispatch_mouse_down({gui::MouseButton::Left, at, {}, 1});
    window.dispatch_mouse_up({gui::MouseButton::Left, at, {}, 1});
    return true;
}

}
