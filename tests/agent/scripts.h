// scripts: small shell and python3 programs that stand in for agents and tools.
#pragma once

#include "fixtures/temp_path.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <chrono>

namespace zorv_test {

// Writes an executable script under the test temporary folder and gives its path.
inline std::filesystem::path script(std::string_view name, std::string_view text) {
    auto path = std::filesystem::path(temp_path(name));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    ::chmod(path.c_str(), 0755);
    return path;
}

inline std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The one line of /proc/<pid>/stat; nothing once the process is gone. A process reaped
// between the opening and the read reads as "No such process": getline leaves the line
// empty then, where reading through an istreambuf_iterator would throw.
inline std::optional<std::string> process_stat(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!stat || !std::getline(stat, text))
        return std::nullopt;
    return text;
}

// The parent of a process, from its /proc/<pid>/stat ("pid (name) state ppid ..."); 0 once
// it is gone.
inline int parent_of(int pid) {
    auto const stat = process_stat(pid).value_or("");
    auto const closing = stat.rfind(')');
    if (closing == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(closing + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    return parent;
}

// Whether a process of that id still exists, waiting up to 3 s for it to go: killed
// processes take a moment to die and be reaped. A zombie counts unless `dead_is_gone`
// (a grandchild is reaped by whoever adopted it, which a test does not control).
inline bool process_lingers(int pid, bool dead_is_gone = false) {
    for (int i = 0; i < 300; ++i) {
        auto const stat = process_stat(pid);
        if (!stat)
            return false;
        auto const& text = *stat;
        auto close = text.rfind(')');
        if (dead_is_gone && close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z')
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}
