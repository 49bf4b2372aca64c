/*
 * Keeps the badges in a map shared by all copies of the handle and mirrors it to a JSON file.
 * `load` reads the file once; after that lookups use memory alone, and changes go to the map first
 * and then out through `save`. `read_shown` and `to_json` are two halves of one format, so a new
 * kind of badge needs both.
 */
#include "app/badges.h"

#include "app/json_file.h"
#include "core/json/read.h"
#include "core/overloaded.h"

namespace zorv_mac::badges {

namespace json = zorv_core::json;

namespace {

json::Read<Shown> read_shown(json::Value const& value) {
    if (auto const* text = value.string()) {
        if (*text == "dot")
            return Shown{Dot{}};
        return zorv_core::make_unexpected(json::invalid_value(value, "\"dot\" or a count"));
    }
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Count"));
    return Shown{ZORV_TRY(fields.required("count", json::read_u32))};
}

}

// Space "home" and app "mail" give "home/mail". `forget_space` relies on the space coming first.
std::string key(std::string_view space, std::string_view app) {
    return std::string(space) + "/" + std::string(app);
}

json::Value to_json(Map const& map) {
    json::Object object;
    for (auto const& [name, shown] : map) {
        object.add(name, std::visit(zorv_core::Overloaded{
                                        [](std::uint32_t count) { return json::Value(json::Object{}.add("count", count)); },
                                        [](Dot) { return json::Value("dot"); },
                                    },
                                    shown));
    }
    return object;
}

std::optional<Map> read(std::string_view text) {
    auto value = json::parse(text);
    if (!value || !value->object())
        return std::nullopt;
    Map map;
    for (auto const& member : value->object()->members) {
        auto shown = read_shown(member.value);
        // One bad value refuses the whole text, so `load` then starts with no badges at all.
        if (!shown)
            return std::nullopt;
        map.insert_or_assign(member.key, *shown);
    }
    return map;
}

Badges Badges::load(std::filesystem::path const& root) {
    auto file = root / "badges.json";
    auto const text = json_file::read(file);
    auto map = text ? read(*text) : std::nullopt;
    return Badges(std::move(file), map.value_or(Map{}));
}

std::optional<Shown> Badges::of(std::string_view space, std::string_view app) const {
    auto const found = m_map->find(key(space, app));
    if (found == m_map->end())
        return std::nullopt;
    return found->second;
}

zorv_core::Result<bool> Badges::set(std::string_view space, std::string_view app, std::optional<Shown> badge) {
    // Clearing a badge that isn't there compares none with none, so it also ends here without a
    // write.
    if (of(space, app) == badge)
        return false;
    if (badge)
        m_map->insert_or_assign(key(space, app), *badge);
    else
        m_map->erase(key(space, app));
    ZORV_TRY(save());
    return true;
}

zorv_core::Result<void> Badges::forget_space(std::string_view space) {
    // The slash keeps other spaces out: forgetting "work" removes "work/mail" but leaves
    // "work2/mail".
    auto const prefix = std::string(space) + "/";
    std::erase_if(*m_map, [&](auto const& entry) { return entry.first.starts_with(prefix); });
    return save();
}

zorv_core::Result<void> Badges::save() const { return json_file::write(m_file, to_json(*m_map)); }

}
