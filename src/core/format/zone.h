// zone: a time zone as the caller gives it: a named zone of the system's time-zone
// database or a fixed offset from UTC. An instant becomes local time with the zone's
// offset at that instant.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace date {
class time_zone;
}

namespace zorv_core::format {

struct PosixZone;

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
    date::time_zone const* m_zone = nullptr;  // owned by the database, which lives as long as the process
    // The rule after the zone file's last transition: without it, daylight saving time
    // would end in 2037, where the system's files stop listing transitions.
    std::shared_ptr<PosixZone const> m_rule;
    std::int32_t m_offset = 0;                // used when m_zone is null
};

}
