/*
 * Turns a moment into a UTC stamp and adds single lines to the log file. An append goes folder,
 * size, rename, open, write, and stops at the first step that fails with an error naming it. It
 * takes no lock, so callers must serialise appends to one folder: the size check and the rename
 * are separate steps on a path.
 */
#include "app/log/file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace zorv_mac::log {

namespace {

// Writes all of `text`, again after a signal or a short write; 0 or the errno.
int write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        auto n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}

std::string timestamp(std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    auto const nanos = time_point_cast<nanoseconds>(at);
    // Flooring, unlike truncation, keeps the time of day and the fraction from going negative for
    // moments before 1970.
    auto const day = floor<days>(nanos);
    auto const second = floor<seconds>(nanos);
    year_month_day const date{day};
    hh_mm_ss const time{second - day};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    std::string out = text;
    if (auto const fraction = (nanos - second).count(); fraction != 0) {
        std::snprintf(text, sizeof text, ".%09lld", static_cast<long long>(fraction));
        out += text;
        // A quarter second prints as ".250000000" and is cut to ".25". The fraction is not zero
        // here, so a digit always stops the cut before the dot.
        out.erase(out.find_last_not_of('0') + 1);
    }
    return out + "Z";
}

zorv_core::Result<void> append(std::filesystem::path const& folder, std::string_view line) {
    using zorv_core::Error;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return zorv_core::make_unexpected(Error::from(ec).context("make the folder"));
    auto const file = folder / "zorv.log";
    // A file that cannot be examined (most often: not there yet) counts as empty.
    auto const size = std::filesystem::file_size(file, ec);
    // `ec` must be tested first, since a failed size is the largest value and the sum would wrap.
    // A sum equal to the limit still fits: 262100 + 44 stays, 262100 + 45 rotates.
    if (!ec && size + line.size() > size_limit) {
        std::filesystem::rename(file, folder / "zorv.1.log", ec);
        if (ec)
            return zorv_core::make_unexpected(Error::from(ec).context("rename zorv.log to zorv.1.log"));
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return zorv_core::make_unexpected(Error::from_errno(errno).context("open zorv.log"));
    // The errno is carried in `written` because close may overwrite it.
    int written = write_all(fd, line);
    ::close(fd);
    if (written != 0)
        return zorv_core::make_unexpected(Error::from_errno(written).context("write zorv.log"));
    return {};
}

}
