// children: app_bench started again as a child process (the shipped window, or a bare GTK
// host) over a data root of its own, told apart by ZORV_BENCH_CHILD, and what the
// benchmarks share to run them: the clock the children's lines use, the spawning and
// reading of a child, and the local cloud service the signed-in roots sign in to.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace app_bench {

// CLOCK_MONOTONIC in nanoseconds, the clock of every time a child says.
std::int64_t monotonic_ns();

// What a child said, one line a figure, and when it was spawned.
struct Said {
    std::int64_t began = 0;
    std::vector<std::string> lines;
};

// Spawns this program as the child of that kind over the data root (made fresh and removed
// after when `kept` is false) and reads what it says until it ends; `on_line` hears each
// line as it comes.
std::optional<Said> run_child(char const* kind, std::filesystem::path const& root, bool kept,
                              std::function<void(std::string const&)> const& on_line = {},
                              std::string const& cloud = "http://127.0.0.1:9");

std::filesystem::path scratch_root(std::string const& name);
// Whether there is a display; when not, the benchmark is skipped saying so.
bool displayed(benchmark::State& state);

// The local cloud service, started once for the signed-in roots and ended with the bench.
struct LocalCloud {
    pid_t pid = -1;
    std::string address;
    std::filesystem::path state = scratch_root("cloud");
    LocalCloud();
    ~LocalCloud();
};
LocalCloud& local_cloud();

// The children: the window over a fresh root through two turns of Chat with the scripted
// agent (turn_window_bench.cpp).
int child_turns(char* program);

// A click at the middle of the element with this id in a child's window, which gives it
// focus as a person's click does; false when the window draws no such element.
bool click(gui::Window& window, std::string const& id);

}
