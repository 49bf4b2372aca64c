/*
 * Stands in for the data host with a table, listeners and logs held in memory. A subscriber's
 * callback is kept under a number; write changes the table, answers the writer and then sends the
 * new rows to the kept callbacks. The private members are guarded by one mutex, which is released
 * before a callback runs. The app's other messages pass through tell, which either refuses them or
 * records them for the test to read.
 */
#include "fake_host.h"

#include <algorithm>

namespace zorv_runtime_tests {

namespace host = zorv_core::host;
namespace json = zorv_core::json;

namespace {

// Replaces the value of a key the row has, in its old position, and adds unknown keys at the end.
// With row {id: 1, name: "a"}, the values {name: "b", done: true} give {id: 1, name: "b", done:
// true}.
void set_columns(json::Object& row, json::Object const& values) {
    for (auto const& value : values.members) {
        auto kept = std::find_if(row.members.begin(), row.members.end(), [&](auto const& m) { return m.key == value.key; });
        if (kept != row.members.end())
            kept->value = value.value;
        else
            row.add(value.key, value.value);
    }
}

}

// Registers the listener and copies the rows under one lock, so no write can fall between the two.
// The returned handle's callback uses this host through its plain pointer, so the host must
// outlive it.
host::Subscribed FakeDataHost::subscribe(host::Query query, host::OnAnswer on_answer) {
    std::vector<json::Object> rows;
    std::uint64_t number = 0;
    {
        std::scoped_lock lock(m_mutex);
        m_queries.push_back(std::move(query));
        rows = m_rows;
        number = ++m_last_subscription;
        // Copied, not moved, because on_answer may be called again below for the first answer.
        m_listeners[number] = on_answer;
    }
    if (answers_at_once)
        on_answer(host::Rows{std::move(rows)});
    return host::Subscribed([this, number] {
        std::scoped_lock lock(m_mutex);
        m_listeners.erase(number);
    });
}

void FakeDataHost::write(host::Write write, host::CommitReply reply) {
    // The edit count is read before the write is moved into the log. A refused write uses up a
    // commit number too.
    host::Commit commit{next_commit++, write.edits.size()};
    std::vector<host::OnAnswer> listeners;
    std::vector<json::Object> rows;
    {
        std::scoped_lock lock(m_mutex);
        // A refusal leaves the rows alone, but the write is still recorded and wakes
        // wait_for_writes.
        if (!refusal) {
            for (auto const& edit : write.edits) {
                if (auto const* insert = std::get_if<host::Insert>(&edit)) {
                    json::Object row;
                    // Ids follow the last one given: after set_rows with three rows the next
                    // insert gets id 4.
                    row.add("id", ++m_last_row);
                    for (auto const& member : insert->values.members)
                        row.add(member.key, member.value);
                    m_rows.push_back(std::move(row));
                } else if (auto const* update = std::get_if<host::Update>(&edit)) {
                    // An update whose id matches no row changes nothing and is still committed.
                    for (auto& row : m_rows)
                        if (auto const* id = row.find("id"); id && *id == json::Value(update->row))
                            set_columns(row, update->values);
                }
            }
        }
        m_writes.push_back(std::move(write));
        // The callbacks are copied so that they can run without the lock. One that subscribes or
        // writes again would otherwise lock the same non-recursive mutex twice.
        for (auto const& [number, listener] : m_listeners)
            listeners.push_back(listener);
        rows = m_rows;
    }
    m_written.notify_all();
    if (refusal)
        return reply(tl::make_unexpected(*refusal));
    // The writer hears of its commit before the listeners see the new rows; after a refusal they
    // get nothing.
    reply(commit);
    for (auto const& listener : listeners)
        listener(host::Rows{rows});
}

std::size_t FakeDataHost::live_subscriptions() const {
    std::scoped_lock lock(m_mutex);
    return m_listeners.size();
}

// Listeners are not told of the new rows; they get them with the next write that is not refused.
// The last id becomes the row count, so given rows should be numbered 1 to that count for the next
// id to be free.
void FakeDataHost::set_rows(std::vector<json::Object> rows) {
    std::scoped_lock lock(m_mutex);
    m_rows = std::move(rows);
    m_last_row = static_cast<std::int64_t>(m_rows.size());
}

zorv_core::Result<std::optional<json::Value>, host::Message> FakeDataHost::recall(std::string const& app,
                                                                                  std::string const& key) {
    std::scoped_lock lock(m_mutex);
    if (people_refusal)
        return tl::make_unexpected(*people_refusal);
    auto found = m_stored.find({app, key});
    if (found == m_stored.end())
        return std::optional<json::Value>{};
    return std::optional<json::Value>{found->second};
}
zorv_core::Result<void, host::Message> FakeDataHost::remember(std::string const& app, std::string const& key,
                                                              json::Value value) {
    // The value is copied into the record here, because the stored one is moved on the next line.
    // Each of the two calls takes the lock itself, so it must not be held here.
    ZORV_TRY(tell("remember", key, value));
    store(app, key, std::move(value));
    return {};
}
// Does not look at people_refusal and leaves no Told record, so a test can seed values for recall.
void FakeDataHost::store(std::string const& app, std::string const& key, json::Value value) {
    std::scoped_lock lock(m_mutex);
    m_stored[{app, key}] = std::move(value);
}
zorv_core::Result<void, host::Message> FakeDataHost::tell(std::string what, std::string name, json::Value value) {
    std::scoped_lock lock(m_mutex);
    if (people_refusal)
        return tl::make_unexpected(*people_refusal);
    m_told.push_back(Told{std::move(what), std::move(name), std::move(value)});
    return {};
}
std::vector<FakeDataHost::Told> FakeDataHost::told() const {
    std::scoped_lock lock(m_mutex);
    return m_told;
}
zorv_core::Result<host::Offering, host::Message> FakeDataHost::offering(std::string const& app) {
    auto found = offered.find(app);
    // A folder in offered wins over remote. A local offering gets a new data host on each call, so
    // two calls share no rows or writes.
    if (found == offered.end() && remote)
        return host::Offering{host::RemoteOffering{remote}};
    if (found == offered.end())
        return tl::make_unexpected(host::not_in_space(app));
    return host::Offering{host::LocalOffering{found->second, std::make_shared<FakeDataHost>()}};
}
zorv_core::Result<void, host::Message> FakeDataHost::emit(std::string const& name, json::Value value) {
    return tell("emit", name, std::move(value));
}
zorv_core::Result<void, host::Message> FakeDataHost::presence(json::Value state) { return tell("presence", "", std::move(state)); }
zorv_core::Result<void, host::Message> FakeDataHost::send(std::string const& channel, json::Value value) {
    return tell("send", channel, std::move(value));
}
zorv_core::Result<std::vector<zorv_core::files::FileRef>, host::Message> FakeDataHost::keep_files(
    std::vector<std::filesystem::path> paths, std::vector<std::string> accepted) {
    // Noted before the refusal, so refused calls count as well.
    kept_kinds.push_back(std::move(accepted));
    if (keep_refusal)
        return tl::make_unexpected(*keep_refusal);
    std::vector<zorv_core::files::FileRef> kept;
    // The hash is taken from the path's text, not from the file, so the file need not exist and
    // the same path gives the same hash.
    for (auto const& path : paths)
        kept.push_back({zorv_core::files::Hash::of_content(path.string()), path.filename().string(), "image/png", 1, {}, {}, {}, {}});
    return kept;
}
void FakeDataHost::take_back(std::string const&, std::uint64_t commit, bool redo, host::CommitReply reply) {
    // Noted even when refused, but unlike write a refused take-back uses no commit number.
    take_backs.emplace_back(commit, redo);
    if (take_back_refusal)
        return reply(tl::make_unexpected(*take_back_refusal));
    reply(host::Commit{next_commit++, 1});
}

std::vector<host::Write> FakeDataHost::writes() const {
    std::scoped_lock lock(m_mutex);
    return m_writes;
}
std::vector<host::Write> FakeDataHost::wait_for_writes(std::size_t count) const {
    std::unique_lock lock(m_mutex);
    // The wait lets go of the lock so that write can get in. The count is checked first, so writes
    // already there return at once.
    m_written.wait_for(lock, std::chrono::seconds(10), [&] { return m_writes.size() >= count; });
    return m_writes;
}

std::vector<host::Query> FakeDataHost::queries() const {
    std::scoped_lock lock(m_mutex);
    return m_queries;
}

}
