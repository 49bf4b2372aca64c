/*
 * Finds a free file name made of a kind, a local date and time and an extension, and claims it by
 * creating the file empty. `named` supplies the current moment and zone to `named_at`, which does
 * the work. The caller gets the path of a file that already exists, so it has to write into or
 * replace that file.
 */
#include "app/capture/named.h"

#include "app/time.h"
#include "core/clock.h"
#include "core/format/moment.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zorv_mac::capture {

namespace {

std::string stamp(std::int64_t moment, zorv_core::format::Zone const& zone) {
    // Rounds down before 1970 as well: -1 ms gives second -1, where plain division would give 0.
    auto const seconds = moment >= 0 ? moment / 1000 : (moment - 999) / 1000;
    auto const at = zorv_core::format::local_time({seconds, 0}, zone);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u at %02u.%02u.%02u", int(at.date.year), unsigned(at.date.month),
                  unsigned(at.date.day), unsigned(at.time.hour), unsigned(at.time.minute), unsigned(at.time.second));
    return text;
}

}

zorv_core::Result<std::filesystem::path> named(std::string_view kind, std::string_view extension,
                                               std::filesystem::path const& folder) {
    auto const now = zorv_core::ms_since_epoch(std::chrono::system_clock::now());
    return named_at(kind, extension, folder, now, time::local_zone());
}

zorv_core::Result<std::filesystem::path> named_at(std::string_view kind, std::string_view extension,
                                                  std::filesystem::path const& folder, std::int64_t moment,
                                                  zorv_core::format::Zone const& zone) {
    auto const base = std::string(kind) + " " + stamp(moment, zone);
    for (unsigned n = 1;; ++n) {
        auto const name = n == 1 ? base : base + " (" + std::to_string(n) + ")";
        auto const path = folder / (name + "." + std::string(extension));
        // O_EXCL makes the check and the creation one step, so two captures in the same second
        // can't get the same name; the later one gets " (2)".
        int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another number; an error such as a missing folder would come
        // back for each one and the loop would not end.
        if (errno != EEXIST)
            return zorv_core::make_unexpected(zorv_core::Error::from_errno(errno).context("create " + path.string()));
    }
}

}
