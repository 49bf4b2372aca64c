#include "host/data_host/app_data.h"

#include "core/white_space.h"
#include "data/store/store.h"
#include "host/cloud/calls.h"
#include "host/cloud/link.h"
#include "host/cloud/views.h"
#include "host/data_host/own_change.h"
#include "host/data_host/space_files.h"
#include "host/live/people.h"
#include "host/space/app_folders.h"
#include "host/space/errors.h"
#include "host/space/person.h"
#include "host/space/watchers.h"
#include "host/system.h"
#include "host/turns/answer.h"

#include <thread>

namespace zorv_host::data_host {

namespace host = zorv_core::host;
namespace author = zorv_core::author;
namespace answer = zorv_core::protocol::turn_answer;
namespace ask = zorv_core::protocol::turn_ask;
using zorv_core::Result;

namespace {

// Cloud spaces reach their data through the cloud client; until one is connected, the link
// has no session and every data operation answers that the cloud can't be reached.
Message unreached() { return cloud::unreached_text(); }

// A live query of a cloud space: its answers come over the link; while the cloud isn't
// reached the query hears why at once, and again with the rows once it is.
host::Subscribed subscribe_in_cloud(cloud::Link& link, host::Query query, host::OnAnswer on_answer) {
    auto const id = link.subscribe(std::move(query), [on_answer](zorv_core::protocol::QueryNews const& news) {
        namespace qn = zorv_core::protocol::query_news;
        if (auto const* rows = std::get_if<qn::Rows>(&news))
            on_answer(host::Rows{rows->rows});
        else if (auto const* refused = std::get_if<qn::Refused>(&news))
            on_answer(host::Problem{refused->words});
        else
            on_answer(host::Problem{std::get<qn::Outdated>(news).words});
    });
    if (auto note = link.note())
        on_answer(host::Problem{*note});
    std::weak_ptr<cloud::Link> weak = link.shared_from_this();
    return host::Subscribed([weak, id] {
        if (auto held = weak.lock())
            held->drop(id);
    });
}

}

std::shared_ptr<AppData> AppData::of(space::Space space, std::string app) {
    return std::shared_ptr<AppData>(new AppData(std::move(space), std::move(app)));
}

std::shared_ptr<AppData> AppData::asked_on_behalf(space::Space space, std::string app, author::Asker asker) {
    std::shared_ptr<AppData> data(new AppData(std::move(space), std::move(app)));
    data->m_asker = std::move(asker);
    return data;
}

void AppData::hand_files(std::vector<std::filesystem::path> const& paths) {
    std::scoped_lock lock(m_handed_mutex);
    m_handed.insert(paths.begin(), paths.end());
}

std::string AppData::not_own(std::string_view other) const {
    std::string const o(other);
    return m_app + " reads and writes through its own queries, not those of " + o + ": call a function " + o +
           " offers instead";
}

std::string AppData::author() const {
    if (m_asker) {
        if (auto const* by_app = std::get_if<author::asker::App>(&*m_asker))
            return author::text(author::app(m_app, by_app->app));
        return author::text(author::App{m_app, m_asker});
    }
    return author::text(author::App{m_app, std::nullopt});
}

host::Subscribed AppData::subscribe(host::Query query, host::OnAnswer on_answer) {
    if (query.app != m_app) {
        on_answer(host::Problem{not_own(query.app)});
        return {};
    }
    if (m_space.in_cloud())
        return subscribe_in_cloud(*m_space.link(), std::move(query), std::move(on_answer));
    return host::Subscribed(space::subscribe_to(m_space, m_app, std::move(query), std::move(on_answer)));
}

void AppData::write(host::Write write, host::CommitReply reply) {
    if (write.app != m_app) {
        reply(tl::make_unexpected(not_own(write.app)));
        return;
    }
    // The intent is settled here for the cloud too, which records what it is sent.
    write.intent = std::string(zorv_core::white_space::trimmed(write.intent));
    if (write.intent.empty())
        write.intent = "Change data in " + space::app_name(m_space, m_app);
    if (m_space.in_cloud()) {
        // The write waits in the link until the cloud answers it, across reconnections.
        zorv_core::protocol::WriteAsk ask;
        ask.sent_at_ms = m_space.services().clock->now_ms();
        ask.write = std::move(write);
        // The id names the ask inside the link; the answer comes to the callback.
        (void)m_space.link()->write(std::move(ask), [reply = std::move(reply)](zorv_core::protocol::WriteNews const& news) {
            if (auto const* landed = std::get_if<zorv_core::protocol::write_news::Landed>(&news))
                reply(landed->commit);
            else
                reply(tl::make_unexpected(std::get<zorv_core::protocol::write_news::Refused>(news).words));
        });
        return;
    }
    auto stamp = zorv_data::store::Stamp::make(author(), write.intent).asked_by_member(space::me(m_space).id);
    // A function run for another caller (an MCP client, the chat agent, another app) is
    // the app's own code: it writes as its app, even tables only its functions change, and
    // no member's rights narrow it.
    stamp.asked_from_outside = m_asker.has_value();
    auto written = m_space.write_edits(m_app, write.edits, stamp);
    if (!written) {
        reply(tl::make_unexpected(written.error().to_string()));
        return;
    }
    reply(written->value_or(host::Commit{}));
}

Result<std::optional<zorv_core::json::Value>, Message> AppData::recall(std::string const& app, std::string const& key) {
    if (app != m_app)
        return tl::make_unexpected(not_own(app));
    if (m_space.in_cloud())
        return m_space.link()->recall(app, key);
    auto store = m_space.store();
    if (!store)
        return tl::make_unexpected(store.error().to_string());
    return (*store)->recall(app, space::me(m_space).id, key).map_error([](auto const& e) { return e.to_string(); });
}

Result<void, Message> AppData::remember(std::string const& app, std::string const& key, zorv_core::json::Value value) {
    if (app != m_app)
        return tl::make_unexpected(not_own(app));
    if (m_space.in_cloud()) {
        // Kept at once (and on disk) and sent now, or after the next welcome.
        m_space.link()->remember({app, key, std::move(value)});
        m_space.notify(host::DataChange{{}, false});
        return {};
    }
    auto store = m_space.store();
    if (!store)
        return tl::make_unexpected(store.error().to_string());
    auto kept = (*store)->remember(app, space::me(m_space).id, key, value);
    if (!kept)
        return tl::make_unexpected(kept.error().to_string());
    m_space.notify(host::DataChange{{}, false});
    return {};
}

std::optional<std::string> AppData::note() {
    if (!m_space.in_cloud())
        return std::nullopt;
    auto const reach = m_space.link()->reach();
    if (reach == home::HomeReach::Reached)
        return std::nullopt;
    if (m_app == "default-layout" && (reach == home::HomeReach::NotAMember || reach == home::HomeReach::Gone))
        return std::nullopt;
    return m_space.link()->note().value_or(unreached());
}

std::optional<host::Member> AppData::member() { return space::me(m_space); }

host::HeldRoles AppData::roles() { return cloud::held_roles(m_space); }

Result<host::Offering, Message> AppData::offering(std::string const& app) {
    if (m_space.in_cloud())
        return cloud::offering(m_space, m_app, app);  // the cloud runs the functions of its apps
    auto folder = space::app_dir(m_space, app);
    if (!folder)
        return tl::make_unexpected(host::not_in_space(app));
    auto callee = asked_on_behalf(m_space, app, author::Asker{author::asker::App{m_app}});
    return host::Offering{host::LocalOffering{*folder, std::move(callee)}};
}

// Events reach the apps of this computer at once and the other people through the live
// layer; presence and channel messages only the other people.
Result<void, Message> AppData::emit(std::string const& name, zorv_core::json::Value value) {
    ZORV_TRY(m_space.people().emit_live(m_app, name, value));
    m_space.send(host::AppEvent{m_app, name, std::move(value)});
    return {};
}

Result<void, Message> AppData::presence(zorv_core::json::Value state) {
    return m_space.people().share_presence(m_app, std::move(state));
}

Result<void, Message> AppData::send(std::string const& topic, zorv_core::json::Value value) {
    return m_space.people().send_live(m_app, topic, std::move(value));
}

Result<std::vector<zorv_core::files::FileRef>, Message> AppData::keep_files(std::vector<std::filesystem::path> paths,
                                                                           std::vector<std::string> kinds) {
    {
        std::scoped_lock lock(m_handed_mutex);
        for (auto const& path : paths)
            if (!m_handed.count(path))
                return tl::make_unexpected("“" + shown_name(path) + "” couldn't be opened, so nothing was added.");
        for (auto const& path : paths)
            m_handed.erase(path);
    }
    return data_host::keep_files(m_space, paths, kinds);
}

void AppData::take_back(std::string const& app, std::uint64_t change, bool redo, host::CommitReply reply) {
    if (app != m_app) {
        reply(tl::make_unexpected(not_own(app)));
        return;
    }
    std::thread([space = m_space, app, change, redo, reply = std::move(reply)] {
        reply(take_back_now(space, app, change, redo));
    }).detach();
}

Result<host::Commit, Message> take_back_now(space::Space const& space, std::string const& app, std::uint64_t change,
                                            bool redo) {
    Message const cant = "That change can't be taken back now.";
    if (!space.in_cloud()) {
        auto store = space.store();
        if (!store)
            return tl::make_unexpected(store.error().to_string());
        auto own = is_own_change(**store, app, change);
        if (!own)
            return tl::make_unexpected(own.error().to_string());
        if (!*own)
            return tl::make_unexpected(cant);
    }
    auto const turn = system::fresh_turn();
    turns::TurnAsk request = redo ? turns::TurnAsk{ask::Redo{turn, change}} : turns::TurnAsk{ask::Undo{turn, change}};
    auto answered = turns::answer_turn(space, std::move(request));
    if (!answered)
        return tl::make_unexpected(answered.error().to_string());
    if (!*answered)
        return tl::make_unexpected(unreached());
    if (auto const* landed = std::get_if<answer::Landed>(&**answered))
        return landed->commit;  // the store tells the space of the rows it put back
    if (auto const* refused = std::get_if<answer::Refused>(&**answered))
        return tl::make_unexpected(refused->words);
    return tl::make_unexpected(cant);
}

}
