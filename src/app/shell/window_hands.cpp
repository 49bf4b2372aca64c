/*
 * Turns presses on the window's screens into calls on the shell's flows, its chat controller and
 * the live state; a press whose target is absent does nothing. Undo and redo of chat cards share
 * one path: the card's entry in `card_undos` gets a passing state, a redraw is asked for, the work
 * runs off the UI loop, and a continuation on `m_around.ui` writes the end state, rereads the
 * spaces and redraws. Continuations capture `this` raw, so each carries a copy of `m_alive` and
 * must check it before touching a member.
 */
#include "app/shell/window_hands.h"

#include "app/flows/flows.h"
#include "app/live/controller.h"
#include "app/log.h"
#include "app/screens/settings/layout_step.h"
#include "app/shell/chat_controller.h"
#include "app/shell/chat_data_sheet.h"
#include "app/shell/chrome_asks.h"
#include "app/shell/shell.h"

#include "core/overloaded.h"
#include "core/white_space.h"
#include "host/host.h"
#include "host/turns/answer.h"

#include <algorithm>
#include <utility>

namespace zorv_mac::shell {

namespace {

namespace cu = screens::chat::card_undo;
namespace turns = zorv_host::turns;
using screens::chat::CardUndo;

// Text of nothing but white space counts as empty, so a few spaces can't start a conversation.
bool blank(std::string_view text) {
    return zorv_core::white_space::trimmed(text).empty();
}

// The escapes are the UTF-8 bytes of curly quotes: `undid("Add a column")` gives Undid “Add a
// column”.
std::string undid(std::string const& what) { return "Undid \xE2\x80\x9C" + what + "\xE2\x80\x9D."; }

// Each alternative of the screens' command has its own lambda, so a new one needs its case here
// too. Only the two answers carry data over: the request with its option, and the `own` flag.
chat_loop::Command loop_command(screens::Command const& command) {
    return std::visit(zorv_core::Overloaded{
                          [](screens::command::Cancel const&) -> chat_loop::Command { return chat_loop::command::Cancel{}; },
                          [](screens::command::StopAllowingChanges const&) -> chat_loop::Command {
                              return chat_loop::command::StopAllowingChanges{};
                          },
                          [](screens::command::Answer const& a) -> chat_loop::Command {
                              return chat_loop::command::Answer{a.request, a.option};
                          },
                          [](screens::command::TryAgain const&) -> chat_loop::Command { return chat_loop::command::TryAgain{}; },
                          [](screens::command::LayoutAnswer const& a) -> chat_loop::Command {
                              return chat_loop::command::LayoutAnswer{a.own};
                          },
                      },
                      command);
}

// Undoes the last change of a theme or layout card's kind in the space, or redoes the undo
// `only` names when it is still the last one undone.
zorv_core::Result<turns::UndoOutcome> take_back(zorv_host::space::Space const& space, std::string const& key, bool redo,
                                                std::optional<std::uint64_t> only = std::nullopt) {
    // Any key but "themes" is taken as a layout, so callers must check the key first. `only`
    // counts for a redo alone. For example, "default-layout@" with redo and 42 becomes
    // `redo_layout(space, true, 42)`, while "default-layout" passes false for `own`.
    if (key == "themes")
        return redo ? turns::redo_last_undo(space, "themes", only) : turns::undo_last_change(space, "themes");
    bool own = key == "default-layout@";
    return redo ? turns::redo_layout(space, own, only) : turns::undo_layout(space, own);
}

}

WindowHands::WindowHands(Shell& shell, Around around) : m_shell(shell), m_around(std::move(around)) {}

// The flag is shared with the continuations still waiting, so it outlives this object and tells
// them to leave it alone.
WindowHands::~WindowHands() { *m_alive = false; }

// ---- sign-in and welcome -------------------------------------------------------------------

void WindowHands::sign_in_with_google() {
    if (m_shell.flows)
        m_shell.flows->sign_in_with_google();
}

void WindowHands::cancel_sign_in() {
    if (m_shell.flows)
        m_shell.flows->cancel_sign_in();
}

void WindowHands::welcomed() {
    // Both steps are needed: calling an empty `std::function` throws, and a set one may still
    // return null once the program goes.
    auto* live = m_around.live ? m_around.live() : nullptr;
    if (!live)
        return;
    // The flag is set before saving and stays set when the save fails, so the welcome counts as
    // finished for the rest of this run either way.
    live->preferences().welcomed = true;
    if (auto saved = live->preferences().save(live->root()); !saved)
        log::failed("the welcome could not be kept as finished", saved.error());
}

// The welcome ends only once Chat took the request; a start that failed puts the request
// back in the welcome's composer, so that nothing typed is lost.
void WindowHands::build_first_app(std::string text) {
    if (blank(text) || !m_shell.chat)
        return;
    // The text is copied into the request, not moved, because the failure branch still needs it
    // for the field.
    if (!m_shell.chat->start_conversation({text, {}})) {
        log::failed("the first app could not be started", "Chat did not take the request");
        m_shell.fields[FieldId::Wish] = std::move(text);
        m_shell.tell(ask::Redraw{});
        return;
    }
    welcomed();
}

void WindowHands::start_without_an_app() {
    // Home opens even when the finished welcome could not be saved; that failure is only logged.
    welcomed();
    m_shell.navigate([](nav::Nav& n) { n.open_home(); });
}

void WindowHands::choose_layout(live::LayoutPreset preset) {
    auto* live = m_around.live ? m_around.live() : nullptr;
    if (!live)
        return;
    // The preset goes to the space shown now. After a failure the spaces are still reread and
    // redrawn, so the window shows what is really kept.
    if (auto kept = live->choose_layout(m_shell.nav.space, preset); !kept)
        log::failed("the layout could not be saved", kept.error());
    if (m_around.refresh_spaces)
        m_around.refresh_spaces();
    m_shell.tell(ask::Redraw{});
}

// ---- the composer --------------------------------------------------------------------------

void WindowHands::choose_agent(screens::AgentKind kind) {
    if (m_shell.chat)
        m_shell.chat->choose_agent(kind);
}

void WindowHands::focus_composer() { m_shell.tell(ask::Chrome{chrome::FocusComposer{}}); }

void WindowHands::send_composed(std::string text) {
    if (m_shell.chat)
        m_shell.chat->composer_submitted(text);
}

void WindowHands::command_here(std::string conversation, screens::Command command) {
    if (m_shell.chat)
        m_shell.chat->command_here(conversation, loop_command(command));
}

// Files dropped on the composer are not kept among the space's files yet: they are refused.
void WindowHands::attach(std::vector<std::string> paths) {
    if (m_shell.chat && !paths.empty())
        m_shell.chat->attach(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
}

void WindowHands::remove_picture(std::string hash) {
    if (m_shell.chat)
        m_shell.chat->remove_picture(hash);
}

void WindowHands::choose_mention(std::size_t index) {
    if (m_shell.chat)
        m_shell.chat->choose_mention(index);
}

bool WindowHands::paste_pictures() { return m_shell.chat && m_shell.chat->paste_pictures(); }

void WindowHands::move_in_mention(bool down) {
    if (m_shell.chat)
        m_shell.chat->move_in_mention(down);
}

// ---- cards ---------------------------------------------------------------------------------

void WindowHands::open_link(zorv_core::pages::PageLink link) { m_shell.open_link(m_shell.nav.space, std::move(link)); }

void WindowHands::undo_chat_change(std::string conversation, std::uint64_t commit, std::string description) {
    auto* live = m_around.live ? m_around.live() : nullptr;
    // A space that can't be opened leaves the card as it was, to be pressed again.
    if (!live || !m_shell.chat || !live->host()->space(m_shell.nav.space))
        return;
    // For commit 42 the key is "commit-42", which can't meet the "themes" or layout keys of the
    // same conversation in the map.
    auto key = std::make_pair(conversation, "commit-" + std::to_string(commit));
    m_shell.chat->card_undos.insert_or_assign(key, CardUndo{cu::Working{}});
    m_shell.tell(ask::Redraw{});
    live->undo_space_change(m_shell.nav.space, commit)
        .then(m_around.ui, [this, alive = m_alive, key, commit, description](zorv_core::Result<void, turns::UndoFailure> undone) {
            // `alive` must be tested first: reading `m_shell` goes through `this`, which may be
            // gone by now.
            if (!*alive || !m_shell.chat)
                return;
            // Success is assumed and replaced if the result holds an error. The visitor is
            // generic, so every failure type needs a `text` member.
            CardUndo state = cu::Undone{undid(description), commit};
            if (!undone)
                state = cu::Failed{std::visit([](auto const& failure) { return failure.text; }, undone.error())};
            // The entry is looked up again by key, since the map may have changed while the work
            // ran.
            m_shell.chat->card_undos.insert_or_assign(key, std::move(state));
            if (m_around.refresh_spaces)
                m_around.refresh_spaces();
            m_shell.tell(ask::Redraw{});
        });
}

void WindowHands::undo_change(std::string conversation, std::string key) {
    auto* live = m_around.live ? m_around.live() : nullptr;
    // Only these three keys pass, because `take_back` would treat any other as a layout.
    if (!live || !m_shell.chat || (key != "themes" && key != "default-layout" && key != "default-layout@"))
        return;
    auto opened = live->host()->space(m_shell.nav.space);
    if (!opened)
        return;
    auto card = std::make_pair(conversation, key);
    m_shell.chat->card_undos.insert_or_assign(card, CardUndo{cu::Working{}});
    m_shell.tell(ask::Redraw{});
    // The worker gets its own space and key and touches no member, so it may finish after this
    // object is gone.
    live::spawn(live->pool(), [space = std::move(*opened), key]() -> CardUndo {
        auto outcome = take_back(space, key, false);
        if (!outcome)
            return cu::Failed{zorv_mac::settings::layout_step::failure_note(outcome.error())};
        // An outcome other than `Done` is no error but means nothing was there to undo; the card
        // then says so for its kind.
        if (auto const* done = std::get_if<turns::take_back_outcome::Done>(&*outcome))
            return cu::Undone{undid(done->summary), done->commit};
        return cu::Failed{key == "themes" ? no_theme_change : no_layout_change};
    }).then(m_around.ui, [this, alive = m_alive, card](CardUndo state) {
        if (!*alive || !m_shell.chat)
            return;
        m_shell.chat->card_undos.insert_or_assign(card, std::move(state));
        if (m_around.refresh_spaces)
            m_around.refresh_spaces();
        m_shell.tell(ask::Redraw{});
    });
}

// Redo brings back exactly the change this card's undo took back, while that undo is still
// the last one of the card's kind (its themes or its layout); never another card's.
void WindowHands::redo_change(std::string conversation, std::string key) {
    auto* live = m_around.live ? m_around.live() : nullptr;
    // Cards keyed "commit-…" by `undo_chat_change` are turned away here, so they have no redo by
    // this path.
    if (!live || !m_shell.chat || (key != "themes" && key != "default-layout" && key != "default-layout@"))
        return;
    auto card = std::make_pair(conversation, key);
    auto found = m_shell.chat->card_undos.find(card);
    // Only a card in the `Undone` state goes on. A second press finds `Redoing` and returns, so
    // one undo is not redone twice.
    auto const* undone = found == m_shell.chat->card_undos.end() ? nullptr : std::get_if<cu::Undone>(&found->second);
    if (!undone)
        return;
    auto opened = live->host()->space(m_shell.nav.space);
    if (!opened)
        return;
    // Copied out now because the next assignment replaces the variant's value, leaving `undone`
    // pointing at nothing usable.
    auto const commit = undone->commit;
    found->second = cu::Redoing{undone->text};
    m_shell.tell(ask::Redraw{});
    live::spawn(live->pool(), [space = std::move(*opened), key, commit]() -> std::optional<CardUndo> {
        // Without a commit the redo could not be tied to this card's undo, so it fails before
        // touching the space.
        if (!commit)
            return cu::Failed{changed_again};
        auto outcome = take_back(space, key, true, commit);
        if (!outcome)
            return cu::Failed{zorv_mac::settings::layout_step::failure_note(outcome.error())};
        // An empty result stands for success: the continuation then erases the card's entry, and
        // the card can be undone afresh.
        if (std::holds_alternative<turns::take_back_outcome::Done>(*outcome))
            return std::nullopt;
        return cu::Failed{changed_again};
    }).then(m_around.ui, [this, alive = m_alive, card](std::optional<CardUndo> state) {
        if (!*alive || !m_shell.chat)
            return;
        if (state)
            m_shell.chat->card_undos.insert_or_assign(card, std::move(*state));
        else
            m_shell.chat->card_undos.erase(card);
        if (m_around.refresh_spaces)
            m_around.refresh_spaces();
        m_shell.tell(ask::Redraw{});
    });
}

// ---- sheets --------------------------------------------------------------------------------

void WindowHands::answer_permission(bool allow) {
    if (m_around.answer_permission)
        m_around.answer_permission(allow);
}

void WindowHands::let_chat_read_data(std::string space, bool reads) {
    auto* live = m_around.live ? m_around.live() : nullptr;
    if (!live)
        return;
    // The choice reaches the sheet's state before the work starts; `chat_data::kept` later gets
    // the outcome, with the error's text if it failed.
    chat_data::chosen(m_shell, space, reads);
    live->let_chat_read_data(space, reads)
        .then(m_around.ui, [this, alive = m_alive, space, reads](zorv_core::Result<void, std::string> done) {
            if (!*alive)
                return;
            chat_data::kept(m_shell, space, reads, done ? std::nullopt : std::optional<std::string>(done.error()));
            // Unlike the undo handlers, this rereads the spaces only after a success.
            if (done && m_around.refresh_spaces)
                m_around.refresh_spaces();
        });
}

}
