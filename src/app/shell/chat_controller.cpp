/*
 * Connects the chat screen to the loops that run its conversations, each reached through one
 * channel for commands and one for snapshots. A message goes from composer_submitted through
 * send_composed to command or start_conversation, which start a loop where none is open. Snapshots
 * come back through follow and snapshot into models, kept per space, and each ends in a redraw.
 * loops, awaited and m_generation are keyed by conversation id, and the generation decides which
 * loop's snapshots still count. Callbacks and coroutines look at m_alive before they touch the
 * controller, which may be gone by then.
 */
#include "app/shell/chat_controller.h"

#include "agent/channel_asio.h"
#include "app/live/pool_asio.h"
#include "app/shell/shell.h"
#include "core/white_space.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <algorithm>
#include <utility>

namespace zorv_mac::shell::chat {

namespace {

namespace channel = zorv_agent::channel;

bool blank(std::string_view text) { return zorv_core::white_space::trimmed(text).empty(); }

// The pointer leads into the model's own list. Copy what is needed from it before a call that may
// start a loop, because that upserts into the list.
Conversation const* find(model::chat::ChatModel const* model, std::string const& id) {
    if (!model)
        return nullptr;
    for (auto const& c : model->conversations)
        if (c.id == id)
            return &c;
    return nullptr;
}

}

// Counts the person's own messages. await_said and snapshot compare this number to tell when a
// sent message has shown up.
std::size_t said_rows(Conversation const& conversation) {
    return static_cast<std::size_t>(std::count_if(conversation.transcript.rows.begin(), conversation.transcript.rows.end(),
                                                  [](auto const& row) { return std::holds_alternative<Said>(row); }));
}

Controller::Controller(Shell& shell, Around around)
    : agent(shell.data.settings.agents.chosen), m_shell(shell), m_around(std::move(around)) {}

// The flag is shared with callbacks and coroutines, so they can still read it once the members are
// gone.
Controller::~Controller() {
    *m_alive = false;
}

// ---- loops ---------------------------------------------------------------------------------

std::optional<Commands> Controller::spawn_loop(std::string const& space, Record record) {
    // Copied first, as record is moved away below.
    auto id = record.id;
    auto const& ui = live::executor_of(m_around.ui);
    auto [snapshot_in, snapshot_out] = channel::make<Conversation>(ui);
    auto [command_in, command_out] = channel::make<Command>(ui);
    auto started = m_around.start ? m_around.start(space, std::move(record), snapshot_in) : std::nullopt;
    // Nothing has been stored up to here, so a start that is refused leaves models, loops and
    // generations as they were.
    if (!started)
        return std::nullopt;
    // The first snapshot goes in before the loop runs, so the conversation can be found as soon as
    // this returns.
    models[space].upsert(std::move(started->first));
    started->run(std::move(command_out));
    // Makes earlier followers of this id stale. If the loop of generation 1 still reports when a
    // second one starts, 1 no longer equals 2 and its snapshots are dropped.
    auto generation = ++m_generation[id];
    follow(space, id, generation, std::move(snapshot_out));
    // A loop started earlier for the conversation loses its last sender here and ends.
    loops.insert_or_assign(id, command_in);
    return command_in;
}

// The arguments are taken by value because the coroutine lives on after this call has returned.
void Controller::follow(std::string space, std::string id, std::uint64_t generation, channel::Receiver<Conversation> snapshots) {
    boost::asio::co_spawn(
        live::executor_of(m_around.ui),
        [this, alive = m_alive, space = std::move(space), id = std::move(id), generation,
         snapshots = std::move(snapshots)]() mutable -> boost::asio::awaitable<void> {
            for (;;) {
                auto next = co_await snapshots.receive();
                // Has to come before any member is used, since the controller may have been
                // destroyed during the wait.
                if (!*alive)
                    co_return;
                // Looked up again after each wait, because let_go or a newer loop may have raised
                // the number meanwhile.
                bool current = m_generation[id] == generation;
                if (!next) {
                    // With the loop over, its message will not show up any more. A stale follower
                    // must leave the entry alone, as it may belong to the newer loop.
                    if (current)
                        awaited.erase(id);
                    co_return;
                }
                if (current)
                    snapshot(space, std::move(*next));
            }
        },
        boost::asio::detached);
}

void Controller::snapshot(std::string const& space, Conversation conversation) {
    auto found = models.find(space);
    auto const* model = found == models.end() ? nullptr : &found->second;
    auto const* before = find(model, conversation.id);
    // Spaces are read again when the conversation comes to rest, or when its apps differ from
    // those known before. A conversation seen for the first time with apps counts as changed.
    bool reread = conversation.phase == zorv_mac::model::chat::Phase::Idle ||
                  (!conversation.apps.empty() && (!before || before->apps != conversation.apps));
    if (space == m_shell.nav.space) {
        auto const* now_shown = shown();
        // Asked before the new rows go in, so a person who has scrolled up to read is not pulled
        // down.
        if (now_shown && now_shown->id == conversation.id && m_around.transcript_at_end && m_around.transcript_at_end())
            scroll_to_end();
    }
    // A wait for 3 messages ends with a snapshot that has 3 or more. Erasing the entry also lets
    // go of the store work it holds.
    if (auto waiting = awaited.find(conversation.id); waiting != awaited.end() && said_rows(conversation) >= waiting->second.said)
        awaited.erase(waiting);
    // Has to stay below the comparisons: before points into this model, and conversation is moved
    // away here.
    models[space].upsert(std::move(conversation));
    if (reread && m_around.refresh_spaces)
        m_around.refresh_spaces();
    m_shell.tell(ask::Redraw{});
}

// Uses the open loop or starts one from the stored record, so a conversation without a loop gets
// one with its first command. A closed sender counts as none and is replaced by spawn_loop. False
// means the command reached no loop.
bool Controller::command(std::string const& space, std::string const& id, Command command) {
    std::optional<Commands> sender;
    if (auto found = loops.find(id); found != loops.end() && found->second.is_open())
        sender = found->second;
    if (!sender) {
        auto record = m_around.record ? m_around.record(space, id) : std::nullopt;
        if (!record)
            return false;
        sender = spawn_loop(space, std::move(*record));
        if (!sender)
            return false;
    }
    return sender->send(std::move(command));
}

bool Controller::command_here(std::string const& id, Command c) {
    return command(m_shell.nav.space, id, std::move(c));
}

// Call this before sending: with 2 messages in the transcript it waits for 3, but counted after a
// quick snapshot it would wait for 4. A conversation not found in the open space waits for its
// first.
void Controller::await_said(std::string const& id) {
    auto found = models.find(m_shell.nav.space);
    auto const* conversation = find(found == models.end() ? nullptr : &found->second, id);
    SaidAwaited waiting;
    waiting.said = conversation ? said_rows(*conversation) + 1 : 1;
    if (m_around.track_store_work)
        waiting.work = m_around.track_store_work();
    awaited.insert_or_assign(id, std::move(waiting));
}

Conversation const* Controller::shown() const {
    auto found = models.find(m_shell.nav.space);
    auto const* model = found == models.end() ? nullptr : &found->second;
    auto const& choice = m_shell.nav.conversation;
    if (std::holds_alternative<nav::NewConversation>(choice))
        return nullptr;
    if (auto const* id = std::get_if<std::string>(&choice))
        return find(model, *id);
    // Without a choice the first of the list is shown. A chosen id that isn't found has already
    // given null above and does not fall back to it.
    return model && !model->conversations.empty() ? &model->conversations.front() : nullptr;
}

void Controller::scroll_to_end() {
    ++scrolls_to_end;
    m_shell.tell(ask::ScrollChatToBottom{});
}

// ---- kept conversations and those from the cloud ----------------------------------------------

void Controller::load_kept(std::string const& space) {
    // insert().second is false for a space already marked, so it is asked for once until
    // space_removed takes the mark away. The mark is set before the answer is in, so a second call
    // meanwhile asks nothing.
    if (!m_around.kept || space.empty() || !m_kept_loaded.insert(space).second)
        return;
    m_around.kept(space, [this, alive = m_alive, space](std::vector<Conversation> kept) {
        if (!*alive || kept.empty() || !m_kept_loaded.count(space))
            return;  // the space left meanwhile
        // Conversations with a loop get their state from its snapshots, which the stored ones must
        // not replace.
        std::erase_if(kept, [&](Conversation const& conversation) { return loops.count(conversation.id) > 0; });
        models[space].join_kept(std::move(kept));
        m_shell.tell(ask::Redraw{});
    });
}

void Controller::bring_from_cloud(std::string const& space) {
    if (!m_around.from_cloud)
        return;
    // loops isn't split by space, so the ids sent along are those of every space.
    std::set<std::string> talking;
    for (auto const& [id, sender] : loops)
        talking.insert(id);
    m_around.from_cloud(space, std::move(talking), [this, alive = m_alive, space](std::vector<Conversation> brought) {
        if (!*alive || brought.empty())
            return;
        // A loop started while the cloud was asked keeps its own snapshots.
        for (auto& conversation : brought)
            if (!loops.count(conversation.id))
                models[space].brought(std::move(conversation));
        if (m_around.refresh_spaces)
            m_around.refresh_spaces();
        m_shell.tell(ask::Redraw{});
    });
}

void Controller::bring_from_every_cloud_space() {
    // The ids are gathered first, so that nothing set off by bring_from_cloud can change the list
    // while it is being walked.
    std::vector<std::string> cloud;
    for (auto const& space : m_shell.data.workspace.spaces)
        if (space.in_cloud)
            cloud.push_back(space.id);
    for (auto const& id : cloud)
        bring_from_cloud(id);
}

// ---- the composer --------------------------------------------------------------------------

std::optional<std::string> Controller::pictures_refused() const {
    // Pictures attached in another space don't go with this message, so they can't hold it back
    // either.
    if (attached_space != m_shell.nav.space || attached.empty())
        return std::nullopt;
    auto const* conversation = shown();
    // An existing conversation answers for its own agent; a new one will get the agent chosen in
    // the controller.
    return m_shell.data.settings.agents.refuses_pictures(conversation ? conversation->agent : agent);
}

// A delivered message clears the field and the note. One that had content but got nowhere stays in
// the field with a note, so it can be sent again. The early return leaves the text untouched.
void Controller::composer_submitted(std::string const& text) {
    if (m_shell.no_agent() || pictures_refused())
        return;
    if (send_composed(text)) {
        m_shell.fields[FieldId::Composer].clear();
        composer_note.reset();
    } else if (!blank(text) || (attached_space == m_shell.nav.space && !attached.empty())) {
        composer_note = not_delivered;
    } else {
        m_shell.fields[FieldId::Composer].clear();  // only white space: nothing to send or keep
    }
    m_shell.tell(ask::Redraw{});
}

bool Controller::send_composed(std::string const& text) {
    Said said{text, {}};
    bool ours = attached_space == m_shell.nav.space;
    // Copied and not moved, because the pictures must still be in the composer if delivery fails.
    if (ours)
        said.pictures = attached;
    if (blank(said.text) && said.pictures.empty())
        return false;
    auto const* conversation = shown();
    bool delivered = false;
    if (!conversation) {
        delivered = start_conversation(std::move(said));
    } else {
        // A copy, since command may start a loop and change the list that conversation points
        // into.
        auto id = conversation->id;
        scroll_to_end();
        await_said(id);
        delivered = command(m_shell.nav.space, id, chat_loop::command::Say{std::move(said)});
        // Takes back the wait noted just before; no snapshot would come to end it.
        if (!delivered)
            awaited.erase(id);
    }
    // The pictures and the left-out note leave the composer only with a message that reached Chat.
    if (delivered) {
        // Pictures of another space were not part of the message and stay attached.
        if (ours)
            attached.clear();
        attached_note.reset();
    }
    return delivered;
}

// The window changes last: overlay, aim and screen are touched only after the loop has accepted
// the message, so a failure leaves the person where they were.
bool Controller::start_conversation(Said said) {
    if (blank(said.text) && said.pictures.empty())
        return false;
    auto record = Record::make(agent, m_around.now_ms ? m_around.now_ms() : 0);
    // An app aimed at through ask_about goes first. Otherwise the text decides if it points at
    // exactly one app; with two it stays open which is meant, and about is left empty.
    record.about = m_shell.aimed_at ? m_shell.aimed_at : the_one_app_pointed_at(said.text);
    auto id = record.id;
    auto space = m_shell.nav.space;
    auto sender = spawn_loop(space, std::move(record));
    if (!sender)
        return false;
    await_said(id);
    if (!sender->send(chat_loop::command::Say{std::move(said)})) {
        awaited.erase(id);
        return false;
    }
    // The aim is now in the record; left set, it would also steer the next new conversation.
    ask_about_nothing();
    m_shell.overlay.reset();
    m_shell.navigate([&](nav::Nav& n) {
        n.screen = nav::App{"chat"};
        n.conversation = id;
    });
    scroll_to_end();
    return true;
}

void Controller::ask_about(std::string const& app) {
    auto const* space = m_shell.open_space();
    auto const* entry = space ? space->app(app) : nullptr;
    // An app that isn't in the open space changes nothing, neither the screen nor the aim.
    if (!entry)
        return;
    m_shell.navigate([](nav::Nav& n) {
        n.screen = nav::App{"chat"};
        n.conversation = nav::NewConversation{};
    });
    m_shell.aimed_at = app;
    m_shell.tell(ask::Chrome{chrome::FocusComposer{}});
}

void Controller::ask_about_nothing() {
    m_shell.aimed_at.reset();
}

// Looks the aimed app up at each call, so once it has left the space the plain text comes back.
std::string Controller::placeholder() const {
    auto const* space = m_shell.aimed_at ? m_shell.open_space() : nullptr;
    auto const* entry = space ? space->app(*m_shell.aimed_at) : nullptr;
    return entry ? "What should change in " + entry->manifest.name + "?" : std::string(plain_placeholder);
}

// With a conversation on the chat screen the choice goes to that one alone, and the agent for new
// conversations stays as it was. Anywhere else it sets the agent for new ones.
void Controller::choose_agent(zorv_core::agent::AgentKind kind) {
    auto const* app = std::get_if<nav::App>(&m_shell.nav.screen);
    auto const* conversation = app && app->id == "chat" ? shown() : nullptr;
    if (conversation)
        command(m_shell.nav.space, conversation->id, chat_loop::command::UseAgent{kind});
    else
        agent = kind;
    m_shell.tell(ask::Redraw{});
}

// The window stops talking to the conversation's loop; snapshots still under way from it
// are superseded, so the conversation does not come back.
void Controller::let_go(std::string const& id) {
    loops.erase(id);
    awaited.erase(id);
    // Raised and not erased: an erased count would start again at 1 and could match a follower of
    // the first loop.
    ++m_generation[id];
}

void Controller::app_removed(std::string const& space, std::string const& app) {
    auto goes = [&](Conversation const& c) {
        // Apps {a} goes when a is removed, {a, b} stays. The test for empty is needed because
        // all_of is true on an empty list and would take every conversation without apps.
        if (!c.apps.empty())
            return std::all_of(c.apps.begin(), c.apps.end(), [&](std::string const& id) { return id == app; });
        return c.about == app || c.draft == app;
    };
    auto found = models.find(space);
    if (found == models.end())
        return;
    auto& list = found->second.conversations;
    // Runs before the erase below, while the ids are still in place.
    for (auto const& c : list)
        if (goes(c))
            let_go(c.id);
    list.erase(std::remove_if(list.begin(), list.end(), goes), list.end());
}

void Controller::space_removed(std::string const& space) {
    if (auto found = models.find(space); found != models.end()) {
        for (auto const& c : found->second.conversations)
            let_go(c.id);
        models.erase(found);
    }
    // Lets the space be loaded again should it come back, and makes a load_kept answer still under
    // way drop what it brings.
    m_kept_loaded.erase(space);
}

bool Controller::fix_fault(std::string const& space, std::string const& app, std::string const& error) {
    auto found = models.find(space);
    if (found == models.end())
        return false;
    for (auto const& conversation : found->second.conversations) {
        bool holds = std::find(conversation.apps.begin(), conversation.apps.end(), app) != conversation.apps.end();
        if (holds || conversation.about == app) {
            // Copied because command may start a loop and upsert into the very list being walked.
            // Returning at once keeps the walk from going on afterwards.
            auto id = conversation.id;
            repairs[{space, app}] = id;
            return command(space, id, chat_loop::command::FixFault{app, error});
        }
    }
    return false;
}

// Looks at the conversation that last got a fault of this app. It must be idle and its last turn
// must have ended in GaveUp; a repair still at work, or one that ended otherwise, gives false.
bool Controller::repair_gave_up(std::string const& space, std::string const& app) const {
    auto const repair = repairs.find({space, app});
    auto const model = models.find(space);
    if (repair == repairs.end() || model == models.end())
        return false;
    auto const* conversation = find(&model->second, repair->second);
    auto const* last = conversation ? conversation->transcript.last_turn() : nullptr;
    return conversation && conversation->phase == model::chat::Phase::Idle && last && last->ending &&
           std::holds_alternative<model::chat::transcript::ending::GaveUp>(*last->ending);
}

// ---- the mention menu ----------------------------------------------------------------------

namespace {

// A null space gives an empty list, so callers can pass open_space() on unchecked.
std::vector<std::pair<std::string, std::string>> apps_of(live::workspace::Space const* space) {
    std::vector<std::pair<std::string, std::string>> apps;
    if (space)
        for (auto const& entry : space->apps)
            apps.emplace_back(entry.manifest.id, entry.manifest.name);
    return apps;
}

// The words complete "is changed by" in cannot_change. A value outside the enum gets the narrowest
// answer.
std::string_view changed_by(zorv_core::roles::AppChangers changers) {
    switch (changers) {
    case zorv_core::roles::AppChangers::Members: return "every member but guests";
    case zorv_core::roles::AppChangers::Admins: return "the admins and the owner";
    case zorv_core::roles::AppChangers::Owner: return "the owner alone";
    }
    return "the owner alone";
}

}

void Controller::composer_changed(std::string const& text) {
    auto typed = model::chat::pointing::typed_after_at(text);
    if (!typed) {
        mention.reset();
    } else if (mention) {
        // The targets stay those of the moment the mention opened while the person types on.
        mention->typed = *typed;
        // The matching rows change with the text, so the highlight returns to the first.
        mention->highlighted = 0;
    } else {
        auto apps = apps_of(m_shell.open_space());
        // Opens with the apps alone, so the menu need not wait for their pages. The number tells
        // this opening from later ones.
        mention = Mention{*typed, 0, model::chat::pointing::targets_of(apps, {}), ++mentions_opened};
        offer_pages(std::move(apps), mention->number);
    }
    m_shell.tell(ask::Redraw{});
}

// The apps' pages join the targets of the mention still open once they were read.
void Controller::offer_pages(std::vector<std::pair<std::string, std::string>> apps, std::uint64_t number) {
    if (!m_around.pages || apps.empty())
        return;
    std::vector<std::string> ids;
    for (auto const& app : apps)
        ids.push_back(app.first);
    m_around.pages(m_shell.nav.space, std::move(ids), [this, alive = m_alive, apps = std::move(apps), number](Around::PagesFound found) {
        // If the menu was closed and opened again meanwhile, say as number 5 after 4, the late
        // answer for 4 is dropped.
        if (!*alive || !mention || mention->number != number)
            return;
        mention->targets = model::chat::pointing::targets_of(apps, [&](std::string const& id) -> std::optional<std::vector<std::string>> {
            auto declared = found.find(id);
            // An app missing from the answer is passed on as nullopt, which keeps it apart from
            // one that was read and declares no pages.
            if (declared == found.end())
                return std::nullopt;
            return declared->second;
        });
        m_shell.tell(ask::Redraw{});
    });
}

std::vector<model::chat::pointing::Target> Controller::mention_rows() const {
    auto const* space = mention ? m_shell.open_space() : nullptr;
    if (!space)
        return {};
    // A target whose app left the space meanwhile gives no row.
    std::vector<model::chat::pointing::Target> rows;
    for (auto& target : model::chat::pointing::matching(mention->targets, mention->typed))
        if (space->app(target.app))
            rows.push_back(std::move(target));
    return rows;
}

std::optional<std::string> Controller::the_one_app_pointed_at(std::string const& text) const {
    std::vector<model::chat::pointing::Target> targets;
    for (auto& [id, name] : apps_of(m_shell.open_space()))
        targets.push_back(model::chat::pointing::Target::of_app(id, name));
    auto pointed = model::chat::pointing::pointed_at(text, targets);
    if (pointed.size() != 1)
        return std::nullopt;
    return pointed.front().app;
}

// Gives one sentence for each app the text points at that the person may not change, and an empty
// list if there is none.
std::vector<std::string> Controller::cannot_change(std::string const& text) const {
    auto const* space = m_shell.open_space();
    if (!space)
        return {};
    std::vector<model::chat::pointing::Target> targets;
    for (auto& [id, name] : apps_of(space))
        targets.push_back(model::chat::pointing::Target::of_app(id, name));
    std::vector<std::string> sentences;
    for (auto const& target : model::chat::pointing::pointed_at(text, targets)) {
        auto const* entry = space->app(target.app);
        if (entry && !space->may_change(target.app))
            sentences.push_back(entry->manifest.name + " is changed by " + std::string(changed_by(entry->changers)) +
                                "; you may not change it.");
    }
    return sentences;
}

// A mention whose text matches no row counts as closed.
bool Controller::mention_open() const { return !mention_rows().empty(); }

void Controller::move_in_mention(bool down) {
    auto count = mention_rows().size();
    // Past this point mention is set, since without one there are no rows.
    if (count == 0)
        return;
    auto& at = mention->highlighted;
    // Wraps both ways: with 3 rows, down from 2 gives 0 and up from 0 gives 2. The list may have
    // shrunk under the highlight, so up from 5 is first cut to 3 and lands on 2.
    at = down ? (at + 1) % count : (at == 0 ? count - 1 : std::min(at, count) - 1);
    m_shell.tell(ask::Redraw{});
}

bool Controller::choose_mention(std::optional<std::size_t> row) {
    auto rows = mention_rows();
    auto index = row.value_or(mention ? mention->highlighted : 0);
    // Also covers a closed menu, where rows is empty and index 0 is already too high.
    if (index >= rows.size())
        return false;
    auto& text = m_shell.fields[FieldId::Composer];
    // Replaces everything from the last @ on: "make @no" becomes "make @Notes " when the row named
    // Notes is chosen.
    auto at = text.rfind('@');
    if (at != std::string::npos)
        text = text.substr(0, at) + "@" + rows[index].name + " ";
    mention.reset();
    m_shell.tell(ask::Redraw{});
    return true;
}

}
