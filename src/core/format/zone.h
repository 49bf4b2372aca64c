// zone: a time zone as the caller gives it: a named zone of the system's time-zone
// database or a fixed offset from UTC. An instant becomes local time with the zone's
// offset at that instant.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace zorv_core::format {

class Zone {
public:
    // A zone of the database ("Asia/Tokyo"); unknown names and a missing database fail.
    static Result<Zone> named(std::string_view name);
    // Seconds east of UTC.
    static Zone fixed(std::int32_t offset_seconds);
    static Zone utc() { return fixed(0); }

    // Seconds east of UTC in effect at `unix_seconds`.
    std::int32_t offset_at(std::int64_t unix_seconds) const;

private:
    // The database's zone and the rule after its last listed transition (zone.cpp).
    struct Named;
    std::shared_ptr<Named const> m_named;  // null for a fixed offset
    std::int32_t m_offset = 0;             // used when m_named is null
};

}
