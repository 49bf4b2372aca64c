#include "core/format/zone.h"

#include "core/quoted.h"

#include <date/tz.h>

#include <exception>

namespace zorv_core::format {

Result<Zone> Zone::named(std::string_view name) {
    try {
        Zone zone;
        zone.m_zone = date::locate_zone(name);
        // The zone's file is read on first use: read it here, where a failure can still
        // be returned, so that offset_at never meets one.
        (void)zone.m_zone->get_info(date::sys_seconds{});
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
    return static_cast<std::int32_t>(info.offset.count());
}

}
