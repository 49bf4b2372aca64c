// host: the one object that owns the spaces kept under the data root. It knows where their
// folders are (<root>/spaces/<id>), opens each space at most once and hands out shared
// handles to it, and closes them all when the program ends.
//
// States: open, then closed (close(), or dropping the host); there is no way back. The
// host lock guards only the map of open spaces; it is held for the whole of a space's
// opening, so two threads that open one id never open it twice, and for the short copies
// of open_spaces, close_space and close, never while a space closes, is looked at or left.
//
// A space id is a non-empty text of ASCII digits, lowercase letters and "-".
#pragma once

#include "core/host.h"
#include "core/result.h"
#include "host/space.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_host {

inline constexpr char const* home_space = "home";

bool is_space_id(std::string_view id);

class Host {
public:
    // The data root's parts and the services every space shares.
    static std::shared_ptr<Host> make(std::filesystem::path root, space::Services services);
    ~Host();
    Host(Host const&) = delete;
    Host& operator=(Host const&) = delete;

    std::filesystem::path const& root() const { return m_root; }
    space::Services const& services() const { return m_services; }

    // <root>/spaces/<id>, or "\"<id>\" is not a space id". The folder need not exist.
    zorv_core::Result<std::filesystem::path> space_dir(std::string_view id) const;
    // The ids of the space folders under <root>/spaces: "home" first, then by bytes.
    zorv_core::Result<std::vector<std::string>> spaces() const;

    zorv_core::Result<space::Space> open_space(std::string_view id, bool create);
    zorv_core::Result<space::Space> space(std::string_view id) { return open_space(id, false); }
    zorv_core::Result<space::Space> home() { return open_space(home_space, false); }
    // "the space <id> already exists" for a folder that is already a space.
    zorv_core::Result<space::Space> create_space(std::string_view id);
    void close_space(std::string_view id);
    std::vector<space::Space> open_spaces() const;

    bool lives_in_cloud(std::string_view id) const;
    void name_this_device(std::string_view name);
    // The space `id` is looked at (in `app`, if any); every other open space is looked away from.
    void look_at(std::string_view id, std::optional<std::string> app);
    // A new member joins the local spaces' live layers again; the same member changes nothing.
    void introduce(zorv_core::host::Member member);
    // On quit: ends the looking at every open space on threads of their own and waits at
    // most one second for them. Closes nothing.
    void leave();
    // Closes every open space and refuses further opens.
    void close();

private:
    Host(std::filesystem::path root, space::Services services)
        : m_root(std::move(root)), m_services(std::move(services)) {}

    std::filesystem::path const m_root;
    space::Services const m_services;
    mutable std::mutex m_mutex;  // the host lock; guards m_open
    std::map<std::string, space::Space, std::less<>> m_open;
    std::atomic<bool> m_closed{false};
};

}
