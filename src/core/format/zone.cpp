#include "core/format/zone.h"

#include "core/format/posix_zone.h"
#include "core/quoted.h"

#include <date/tz.h>

#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace zorv_core::format {

namespace {

// Where the system's time-zone database keeps one file per zone.
constexpr std::string_view zone_folder = "/usr/share/zoneinfo/";

std::shared_ptr<PosixZone const> rule_of(std::string_view name) {
    std::ifstream in(std::string(zone_folder) + std::string(name), std::ios::binary);
    if (!in)
        return nullptr;
    std::string const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto footer = tzif_footer(bytes);
    auto zone = footer ? parse_posix_zone(*footer) : std::nullopt;
    return zone ? std::make_shared<PosixZone const>(*zone) : nullptr;
}

// The database's answer from the last transition on, which the rule refines.
bool is_open_ended(date::sys_info const& info) {
    return info.end >= date::sys_days{date::year{10000} / date::January / 1};
}

}

Result<Zone> Zone::named(std::string_view name) {
    try {
        Zone zone;
        zone.m_zone = date::locate_zone(name);
        // The zone's file is read on first use: read it here, where a failure can still
        // be returned, so that offset_at never meets one.
        (void)zone.m_zone->get_info(date::sys_seconds{});
        zone.m_rule = rule_of(zone.m_zone->name());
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
    if (!m_zone)
        return m_offset;
    auto const info = m_zone->get_info(date::sys_seconds{std::chrono::seconds{unix_seconds}});
    if (m_rule && is_open_ended(info))
        return posix_offset_at(*m_rule, unix_seconds);
    return static_cast<std::int32_t>(info.offset.count());
}

}
