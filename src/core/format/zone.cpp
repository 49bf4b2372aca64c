#include "core/format/zone.h"

#include "core/format/posix_zone.h"
#include "core/quoted.h"

#include <date/tz.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <optional>
#include <string>

namespace zorv_core::format {

namespace {

// Where the system's time-zone database keeps one file per zone.
constexpr std::string_view zone_folder = "/usr/share/zoneinfo/";

// The whole file, or nothing when it cannot be read. Zone files are a few KiB.
std::optional<std::string> file_bytes(std::string const& path) {
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    return bytes;
}

// A zone without a readable rule keeps the database's own answers.
std::optional<PosixZone> rule_of(std::string_view name) {
    auto const bytes = file_bytes(std::string(zone_folder) + std::string(name));
    auto const footer = bytes ? tzif_footer(*bytes) : std::nullopt;
    return footer ? parse_posix_zone(*footer) : std::nullopt;
}

// The database's answer from the last transition on, which the rule refines.
bool is_open_ended(date::sys_info const& info) {
    return info.end >= date::sys_days{date::year{10000} / date::January / 1};
}

}

struct Zone::Named {
    date::time_zone const* zone = nullptr;  // owned by the database, which lives as long as the process
    // The rule after the zone file's last transition: without it, daylight saving time
    // would end in 2037, where the system's files stop listing transitions.
    std::optional<PosixZone> rule;
};

Result<Zone> Zone::named(std::string_view name) {
    try {
        auto const* found = date::locate_zone(name);
        // The zone's file is read on first use: read it here, where a failure can still
        // be returned, so that offset_at never meets one.
        (void)found->get_info(date::sys_seconds{});
        Zone zone;
        zone.m_named = std::make_shared<Named const>(Named{found, rule_of(found->name())});
        return zone;
    } catch (std::exception const& e) {
        return make_unexpected(Error::failed(e.what()).context("find the time zone " + quoted(name)));
    }
}

Zone Zone::fixed(std::int32_t offset_seconds) {
    Zone zone;
    zone.m_offset = offset_seconds;
    return zone;
}

std::int32_t Zone::offset_at(std::int64_t unix_seconds) const {
    if (!m_named)
        return m_offset;
    auto const info = m_named->zone->get_info(date::sys_seconds{std::chrono::seconds{unix_seconds}});
    if (m_named->rule && is_open_ended(info))
        return posix_offset_at(*m_named->rule, unix_seconds);
    return static_cast<std::int32_t>(info.offset.count());
}

}
