#include "app/log.h"

#include "app/log/file.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <string>

#include <unistd.h>

namespace zorv_mac::log {

namespace {

// The process's one log folder: reports of every thread meet here.
struct Folder {
    std::mutex mutex;  // guards path, and the file step of each report
    std::optional<std::filesystem::path> path;
};

Folder& folder() {
    static Folder instance;
    return instance;
}

// One write of the whole line, so that the lines of different threads interleave only
// whole. A failure here has nowhere to be told and is ignored.
void tell(std::string const& line) {
    std::string_view rest = line;
    while (!rest.empty()) {
        auto n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}

void keep_in(std::filesystem::path const& root) {
    auto& f = folder();
    std::scoped_lock lock(f.mutex);
    if (!f.path)
        f.path = root / "logs";
}

void failed(std::string_view what, zorv_core::Error const& error) { failed(what, error.to_string()); }

void failed(std::string_view what, std::string_view error) {
    std::string message(what);
    message += ": ";
    message += error;
    tell("zorv: " + message + "\n");
    auto& f = folder();
    // Held over the file step: the size check, the rotation and the append of one report
    // must not interleave with another's, and the lines keep the order of the reports.
    std::scoped_lock lock(f.mutex);
    if (!f.path)
        return;
    auto const line = timestamp(std::chrono::system_clock::now()) + " " + message + "\n";
    if (auto appended = append(*f.path, line); !appended)
        tell("zorv: the log in " + f.path->string() + " was not written: " + appended.error().to_string() + "\n");
}

}
