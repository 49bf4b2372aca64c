/*
 * Keeps the open spaces in one map by id, guarded by m_mutex, and finds their folders under the
 * root. An id passes space_dir before it becomes a path, and open_space is where a space enters
 * the map. Work on spaces already open is done on copies or on entries taken out of the map, with
 * the mutex released, so a slow space doesn't hold up the others. After close no space can be
 * opened again.
 */
#include "host/host.h"

#include "core/quoted.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "host/home.h"
#include "host/identity.h"
#include "host/space/person.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <system_error>
#include <thread>

namespace zorv_host {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

// "notes-2" passes; "Notes", "a/b", ".." and the empty id don't. With neither "/" nor "." allowed,
// an id is always one plain folder name below "spaces".
bool is_space_id(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-';
    });
}

std::shared_ptr<Host> Host::make(fs::path root, space::Services services) {
    return std::shared_ptr<Host>(new Host(std::move(root), std::move(services)));
}

Host::~Host() { close(); }

Result<fs::path> Host::space_dir(std::string_view id) const {
    if (!is_space_id(id))
        return tl::make_unexpected(Error::failed(zorv_core::quoted(id) + " is not a space id"));
    return m_root / "spaces" / std::string(id);
}

Result<std::vector<std::string>> Host::spaces() const {
    auto const folder = m_root / "spaces";
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("read " + folder.string()));
    std::vector<std::string> ids;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return tl::make_unexpected(Error::from(ec).context("read " + folder.string()));
        auto name = it->path().filename().string();
        if (!zorv_core::utf8::is_valid(name) || !home::is_space_folder(it->path()))
            continue;
        ids.push_back(std::move(name));
    }
    // An increment that fails can also end the walk, and then the check inside the loop never
    // runs; without this one a partial list would pass for a whole one.
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("read " + folder.string()));
    std::sort(ids.begin(), ids.end(), [](std::string const& a, std::string const& b) {
        // When just one of the two is home_space, it comes first; otherwise plain byte order
        // decides, which also keeps an id from sorting before itself.
        if ((a == home_space) != (b == home_space))
            return a == home_space;
        return a < b;
    });
    return ids;
}

Result<space::Space> Host::open_space(std::string_view id, bool create) {
    auto const folder = ZORV_TRY(space_dir(id));
    std::scoped_lock lock(m_mutex);
    // Read under the mutex: close sets the flag before it takes the mutex to empty the map, so a
    // space is either added in time to be closed there or refused here.
    if (m_closed.load())
        return tl::make_unexpected(Error::failed("tallowin has closed its spaces"));
    if (auto found = m_open.find(id); found != m_open.end())
        return found->second;
    // SQLite would follow a link to wherever it points: the space's file must be its own.
    std::error_code ec;
    // A file that isn't there is no link and passes, as for a cloud space or a new one; `ec` is
    // left unread for that reason.
    if (fs::is_symlink(fs::symlink_status(folder / "space.sqlite", ec)))
        return tl::make_unexpected(Error::failed("the file of the space " + std::string(id) +
                                                 " is a link, and tallowin doesn't open spaces through links"));
    if (!create && !home::is_space_folder(folder))
        return tl::make_unexpected(Error::failed("there is no space " + std::string(id)));
    // Opened with the mutex still held, so two callers asking for the same id can't both open it:
    // the second finds the first one's entry.
    auto opened = ZORV_TRY(space::Space::open(std::string(id), folder, m_services));
    m_open.emplace(std::string(id), opened);
    return opened;
}

Result<space::Space> Host::create_space(std::string_view id) {
    auto const folder = ZORV_TRY(space_dir(id));
    if (home::is_space_folder(folder))
        return tl::make_unexpected(Error::failed("the space " + std::string(id) + " already exists"));
    // `true` lets open_space past its test for a space folder, which a space not yet made would
    // fail.
    return open_space(id, true);
}

// The space leaves the map under the mutex and is closed after its release. An id that isn't open
// is passed over.
void Host::close_space(std::string_view id) {
    std::optional<space::Space> closing;
    {
        std::scoped_lock lock(m_mutex);
        auto found = m_open.find(id);
        if (found == m_open.end())
            return;
        closing = std::move(found->second);
        m_open.erase(found);
    }
    closing->close();
}

std::vector<space::Space> Host::open_spaces() const {
    std::scoped_lock lock(m_mutex);
    std::vector<space::Space> spaces;
    for (auto const& [id, space] : m_open)
        spaces.push_back(space);
    return spaces;
}

// An id that isn't valid gives false, and so does a damaged home.json, since home::read takes it
// for ThisMac.
bool Host::lives_in_cloud(std::string_view id) const {
    auto const folder = space_dir(id);
    return folder && std::holds_alternative<home::Cloud>(home::read(*folder));
}

void Host::name_this_device(std::string_view name) {
    auto const trimmed = zorv_core::white_space::trimmed(name);
    if (trimmed.empty())
        return;
    m_services.identity->name_device(std::string(trimmed));
}

// At most one open space is looked at; if `id` isn't open, all the open ones are looked away from.
void Host::look_at(std::string_view id, std::optional<std::string> app) {
    for (auto const& space : open_spaces()) {
        if (space.id() == id)
            space::look_at(space, app);
        else
            space::look_away(space);
    }
}

// The same member under a provisional name doesn't return early: the flag still has to be cleared.
// Open cloud spaces are not joined here.
void Host::introduce(zorv_core::host::Member member) {
    // A provisional name made settled renames the person where it differs.
    if (m_services.identity->get() == member && !m_services.identity->provisional())
        return;
    m_services.identity->set(std::move(member));
    m_services.identity->set_provisional(false);
    for (auto const& space : open_spaces())
        if (!space.in_cloud())
            space::join(space);
}

void Host::leave() {
    auto const spaces = open_spaces();
    struct Reports {
        std::mutex mutex;  // guards done
        std::condition_variable changed;
        std::size_t done = 0;
    };
    // Shared with the threads, which are detached and may still report after leave has returned;
    // on the stack, the mutex would be gone by then.
    auto reports = std::make_shared<Reports>();
    std::size_t started = 0;
    for (auto const& space : spaces) {
        try {
            std::thread([space, reports] {
                pthread_setname_np(pthread_self(), "zorv-leave");
                if (space::stop_looking(space))
                    space::send_now(space);
                std::scoped_lock lock(reports->mutex);
                ++reports->done;
                reports->changed.notify_all();
            }).detach();
            // Counts only threads that did start; one counted without running would never report,
            // and the wait would last the full second.
            ++started;
        } catch (std::system_error const&) {
            // A thread that can't be started is skipped: quitting goes on without it.
        }
    }
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::unique_lock lock(reports->mutex);
    // The predicate is tested before any waiting, so reports made earlier aren't missed, and with
    // no open spaces 0 >= 0 returns at once.
    reports->changed.wait_until(lock, deadline, [&] { return reports->done >= started; });
}

// May run twice, as the destructor calls it again: the second time the swapped map is empty and
// nothing is closed.
void Host::close() {
    m_closed.store(true);
    std::map<std::string, space::Space, std::less<>> closing;
    {
        std::scoped_lock lock(m_mutex);
        closing.swap(m_open);
    }
    for (auto const& [id, space] : closing)
        space.close();
}

}
