// badges: the badge each app of each space shows on its tile (a count or a plain dot),
// kept as badges.json in the data root so that it survives a restart.
//
// `Badges` is a handle: copies share one map from "<space>/<app>" to the badge, ordered
// by the key's bytes; an app without a badge has no entry. Loading never fails (a missing
// or unreadable file gives an empty map, and the file is left as it is). Changes save the
// whole map atomically, but never over a file that is there and can't be read; a failed
// save is returned and the change stays in memory. Used on the UI thread only.
//
// The file: one pretty object, keys in the map's order, a count as {"count": n} and a dot
// as "dot", no trailing newline. Reading keeps the last of repeated keys and refuses any
// other value (another string, a count outside 0..4294967295, a fraction).
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_mac::badges {

struct Dot {
    bool operator==(Dot const&) const = default;
};
using Shown = std::variant<std::uint32_t, Dot>;  // a count, or a dot

using Map = std::map<std::string, Shown>;

std::string key(std::string_view space, std::string_view app);
zorv_core::json::Value to_json(Map const& map);
std::optional<Map> read(std::string_view text);

class Badges {
public:
    static Badges load(std::filesystem::path const& root);

    std::optional<Shown> of(std::string_view space, std::string_view app) const;
    Map const& all() const { return *m_map; }

    // Sets or (with none) clears the badge; answers whether it changed. Saves only then.
    zorv_core::Result<bool> set(std::string_view space, std::string_view app, std::optional<Shown> badge);
    // Removes every badge of the space, then saves, also when it had none.
    zorv_core::Result<void> forget_space(std::string_view space);
    // Writes the whole map; fails with "write <path>: …".
    zorv_core::Result<void> save() const;

private:
    Badges(std::filesystem::path file, Map map) : m_file(std::move(file)), m_map(std::make_shared<Map>(std::move(map))) {}

    std::filesystem::path m_file;
    std::shared_ptr<Map> m_map;
};

}
