// permissions: what the person allowed each app of each space to use on this computer,
// kept as permissions.json in the data root. Only yes answers are kept; a use that is not
// listed has not been allowed.
//
// `Permissions` is a handle: copies share one list, which lives as long as the last copy.
// Loading never fails (a missing or unreadable file gives an empty list, and the file is
// left as it is). Every change that alters the list saves it whole and atomically, but never
// over a file that is there and can't be read; a failed save is returned and the change
// stays in memory. Used on the UI thread only.
//
// The file: {"grants": [{"space": …, "app": …, "use": "camera"|"microphone"|"notifications"}, …]},
// pretty, no trailing newline. Reading refuses a missing key, an unknown use, a repeated
// known key, a wrong type and anything after the object.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::permissions {

enum class Use { Camera, Microphone, Notifications };

std::string_view name(Use use);

struct Grant {
    std::string space;
    std::string app;
    Use use = Use::Camera;
    bool operator==(Grant const&) const = default;
};

// The content of the file: the grants in the order they were added.
struct Kept {
    std::vector<Grant> grants;
    bool operator==(Kept const&) const = default;
};

zorv_core::json::Value to_json(Kept const& kept);
std::optional<Kept> read(std::string_view text);

class Permissions {
public:
    static Permissions load(std::filesystem::path const& root);

    std::vector<Grant> const& grants() const { return m_kept->grants; }
    bool allows(std::string_view space, std::string_view app, Use use) const;

    // Appends the grant and saves, unless an equal one is there (then nothing is written).
    zorv_core::Result<void> allow(std::string space, std::string app, Use use);
    zorv_core::Result<void> take_back(Grant const& grant);
    zorv_core::Result<void> forget_app(std::string_view space, std::string_view app);
    zorv_core::Result<void> forget_space(std::string_view space);
    // Keeps the grants that pass `keep`, in order; saves only when some were removed.
    zorv_core::Result<void> keep_only(std::function<bool(Grant const&)> const& keep);
    // Writes the whole list; fails with "write <path>: …".
    zorv_core::Result<void> save() const;

private:
    Permissions(std::filesystem::path file, Kept kept)
        : m_file(std::move(file)), m_kept(std::make_shared<Kept>(std::move(kept))) {}

    std::filesystem::path m_file;
    std::shared_ptr<Kept> m_kept;
};

}
