// app_data: the space host's data host of one running app (zorv_core::host::DataHost). A
// running app reaches its space only through it: reads through its own live queries,
// writes stamped with the app as author (asked by another app, an MCP client or the chat
// agent when one asks), kept values, calls of other apps' functions, events, kept files and
// take-backs of its own changes.
//
// An app acts only on what is its own: a query, a write, a kept value or a take-back that
// names another app is refused with one sentence and never reaches the store, and a change
// is taken back only when it is one of the app's own writes. Files are kept only from paths
// the window handed to the app (picked, dropped, pasted or recorded), never from a path the
// app's code names.
//
// Every operation but the take-back runs on the caller's thread; the take-back runs on a
// thread of its own that keeps the space alive until it has answered.
#pragma once

#include "core/author.h"
#include "core/host.h"
#include "host/space.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zorv_host::data_host {

using zorv_core::host::Message;

class AppData final : public zorv_core::host::DataHost, public std::enable_shared_from_this<AppData> {
public:
    // The data host of an app the person uses directly.
    static std::shared_ptr<AppData> of(space::Space space, std::string app);
    // Of an app whose function an MCP client or the chat agent calls, in a space on this
    // computer.
    static std::shared_ptr<AppData> asked_on_behalf(space::Space space, std::string app,
                                                    zorv_core::author::Asker asker);

    std::string const& app() const { return m_app; }
    std::optional<zorv_core::author::Asker> const& asker() const { return m_asker; }

    // The window hands the app the paths the person picked, dropped, pasted or recorded;
    // keep_files takes only those, each once.
    void hand_files(std::vector<std::filesystem::path> const& paths);

    zorv_core::host::Subscribed subscribe(zorv_core::host::Query query, zorv_core::host::OnAnswer on_answer) override;
    void write(zorv_core::host::Write write, zorv_core::host::CommitReply reply) override;
    zorv_core::Result<std::optional<zorv_core::json::Value>, Message> recall(std::string const& app,
                                                                             std::string const& key) override;
    zorv_core::Result<void, Message> remember(std::string const& app, std::string const& key,
                                              zorv_core::json::Value value) override;
    std::optional<std::string> note() override;
    std::optional<zorv_core::host::Member> member() override;
    zorv_core::host::HeldRoles roles() override;
    zorv_core::Result<zorv_core::host::Offering, Message> offering(std::string const& app) override;
    zorv_core::Result<void, Message> emit(std::string const& name, zorv_core::json::Value value) override;
    zorv_core::Result<void, Message> presence(zorv_core::json::Value state) override;
    zorv_core::Result<void, Message> send(std::string const& channel, zorv_core::json::Value value) override;
    zorv_core::Result<std::vector<zorv_core::files::FileRef>, Message> keep_files(std::vector<std::filesystem::path> paths,
                                                                                std::vector<std::string> kinds) override;
    void take_back(std::string const& app, std::uint64_t change, bool redo, zorv_core::host::CommitReply reply) override;

    // "<app> reads and writes through its own queries, not those of <other>: call a
    // function <other> offers instead"
    std::string not_own(std::string_view other) const;
    // The author text of the app's writes.
    std::string author() const;

private:
    AppData(space::Space space, std::string app) : m_space(std::move(space)), m_app(std::move(app)) {}

    space::Space m_space;
    std::string m_app;
    std::optional<zorv_core::author::Asker> m_asker;

    std::mutex m_handed_mutex;  // guards m_handed
    std::set<std::filesystem::path> m_handed;
};

// The answer of a take-back for the app: the commit, or the sentence why not.
zorv_core::Result<zorv_core::host::Commit, Message> take_back_now(space::Space const& space, std::string const& app,
                                                                  std::uint64_t change, bool redo);

}
