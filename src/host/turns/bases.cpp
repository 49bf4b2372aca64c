/*
 * Writes a map of base versions as compact JSON and reads it back, so text from bases_text parses
 * to an equal map.
 */
#include "host/turns/bases.h"

#include "core/json.h"
#include "core/json/read.h"

namespace zorv_host::turns {

namespace json = zorv_core::json;

std::string bases_text(Bases const& bases) {
    json::Object object;
    for (auto const& [key, version] : bases)  // a std::map iterates in byte order
        object.add(key, version);
    return json::compact(object);
}

std::optional<Bases> parse_bases(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed || !parsed->object())
        return std::nullopt;
    Bases bases;
    for (auto const& member : parsed->object()->members) {
        auto version = json::read_u64(member.value);
        // One value that is no unsigned integer voids the whole text, so no partial map is
        // returned.
        if (!version)
            return std::nullopt;
        bases[member.key] = *version;
    }
    return bases;
}

}
