// Shared texts: a TextArea or editor node whose "shared" prop names a table cell is typed
// by several members at once. The view keeps a LiveText per such node, sends the person's
// typing through the typing sink (at most once per 200 ms), takes the others' typing in,
// merges a newly stored "value" with what the person typed since, and commits to the app
// 1 s after the person pauses or at once when they leave.
//
// The cell's key comes from the app, so before a typing session is joined the shell is
// asked whether this app may read and write that table; without its yes nothing is sent.
#include "ui/app_view/app_view.h"

#include "core/merge.h"

#include "gui/app.h"

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;
using zorv_core::json::Value;

// The gap is counted from the node's last sent step. A join does not set last_send, so it is not
// held to this pace.
inline constexpr gui::Duration typing_pace = gui::Duration::ms(200);
// How long a join or a sent step may stay without an answer before the node joins anew.
inline constexpr gui::Duration answer_wait = gui::Duration::seconds(3);
// Counted from the latest typing, since typed_shared starts it over on each call.
inline constexpr gui::Duration typing_pause = gui::Duration::seconds(1);

namespace {

// A text node has no kind, and an empty optional equals none of these, so it gives false.
bool can_share(std::optional<Kind> kind) {
    return kind == Kind::TextArea || kind == Kind::RichTextEditor || kind == Kind::CodeEditor ||
           kind == Kind::MarkdownEditor;
}

}

// Looks only at whether the prop is an object. A node can therefore be shared while shared_key
// finds no usable key; its text is then tracked and committed, but no typing is sent.
bool AppView::is_shared(NodeId node) const {
    auto const* n = m_tree.node(node);
    if (!n || !can_share(n->kind))
        return false;
    auto const* shared = n->props.find("shared");
    return shared && shared->is_object();
}

// Builds "table/id/column": table "notes", id 7 and column "body" give "notes/7/body". If a part
// is absent or has the wrong type there is no key, and send_typing stops there.
std::optional<std::string> AppView::shared_key(NodeId node) const {
    auto const* n = m_tree.node(node);
    auto const* shared = n ? n->props.find("shared") : nullptr;
    auto const* o = shared ? shared->object() : nullptr;
    if (!o)
        return std::nullopt;
    auto const* table = o->find("table");
    auto const* column = o->find("column");
    auto const* id = o->find("id");
    if (!table || !table->string() || !column || !column->string() || !id)
        return std::nullopt;
    std::string number;
    // An integer may be held as signed or unsigned. An unsigned one above the largest signed
    // 64-bit value is refused, as is an id of another type such as the string "7".
    if (auto const* i = std::get_if<std::int64_t>(&id->data))
        number = std::to_string(*i);
    else if (auto const* u = std::get_if<std::uint64_t>(&id->data); u && *u <= 9223372036854775807ull)
        number = std::to_string(*u);
    else
        return std::nullopt;
    return *table->string() + "/" + number + "/" + *column->string();
}

// Looks in the editors first and then in the fields, the same order as hold_text, so that both
// speak of the same holder. None means the node has no editor or field yet.
std::optional<std::string> AppView::held_text(NodeId node) const {
    if (auto it = m_editors.find(node); it != m_editors.end())
        return it->second.editor.read().source;
    if (auto it = m_fields.find(node); it != m_fields.end())
        return it->second.field.read().text.str();
    return std::nullopt;
}

// With merge the holder works the text into what it has, so the outcome is its own; callers that
// merge read it back through held_text. Without merge the text is replaced outright. A node
// without a holder is left alone.
void AppView::hold_text(NodeId node, std::string const& text, bool merge, Cx& cx) {
    if (auto it = m_editors.find(node); it != m_editors.end()) {
        it->second.editor.update(cx.app(), [&](editor::Editor& e, editor::Cx& ecx) {
            if (merge)
                e.merge_in(text, ecx);
            else
                e.set_text(text, ecx);
        });
        return;
    }
    if (auto it = m_fields.find(node); it != m_fields.end())
        it->second.field.update(cx.app(), [&](field::TextField& f, field::Cx& fcx) {
            if (merge)
                f.merge_in(text, fcx);
            else
                f.set_text(text, fcx);
        });
}

// Takes in a newly stored value. With a session running, the holder is synced first, so that fresh
// typing is part of the live text before the row is merged into it; the first value for a node
// starts the session instead.
void AppView::shared_value(NodeId node, std::string text, Cx& cx) {
    if (auto it = m_shared.find(node); it != m_shared.end()) {
        sync_from_holder(node, cx);
        if (m_shared.at(node).live.row(text))
            show_live(node, cx);
        send_typing(node, cx);
        commit_if_paused(node, cx);
        return;
    }
    // Without an editor or field there is nothing to show or read the text in, so no session
    // starts; a later call has to do it.
    if (!held_text(node))
        return;
    // Names this end of the session by device and node, for example "here/12" while no typing sink
    // is set, so two nodes on one device stay apart.
    auto const me = (m_typing ? m_typing->device : std::string("here")) + "/" + std::to_string(node);
    m_shared.emplace(node, SharedText{zorv_core::typing::LiveText(me, text), text, {}, {}, {}, {}, me});
    hold_text(node, text, false, cx);
    send_typing(node, cx);
}

// Brings the person's typing from the holder into the live text by a three-way merge whose base is
// the text at the last sync. With base "cat", live text "cats" and holder "a cat", both changes
// are kept as "a cats".
void AppView::sync_from_holder(NodeId node, Cx& cx) {
    auto held = held_text(node);
    auto it = m_shared.find(node);
    if (!held || it == m_shared.end())
        return;
    auto& shared = it->second;
    std::string current = std::move(*held);
    // Nothing was typed since the last sync, so repeated calls do not count as typing.
    if (current == shared.last_synced)
        return;
    auto const shown = shared.live.shown();
    // If the live text still equals the base, only the person changed something and the holder's
    // text is taken as it is.
    std::string merged =
        shared.last_synced == shown ? current : zorv_core::merge::merge_text(shared.last_synced, shown, current);
    shared.live.typed(merged);
    shared.last_synced = current;
    // A difference means the holder lacks changes made by others. last_synced is read back from
    // the holder, because the next sync must compare with what it really holds.
    if (merged != current) {
        hold_text(node, merged, true, cx);
        shared.last_synced = held_text(node).value_or(merged);
    }
}

// Does one of three things: joins when the node is not in step, puts the send off when the last
// was too recent, or sends the outgoing step. It can be called at any time, since it returns
// quietly without a sink, key, session or access.
void AppView::send_typing(NodeId node, Cx& cx) {
    auto key = shared_key(node);
    auto it = m_shared.find(node);
    if (!m_typing || !key || it == m_shared.end())
        return;
    // The table is the part before the first slash, "notes" in "notes/7/body".
    auto const table = key->substr(0, key->find('/'));
    // Asked on each call, retries and delayed sends included, so a changed answer counts from the
    // next send on.
    if (!m_table_access || !(*m_table_access)(table))
        return;
    auto& app = cx.app();
    auto& shared = it->second;
    auto const now = app.now();
    auto weak = cx.weak_entity();
    // Assigning to the one slot replaces the wait of an earlier send, so a node has a single wait
    // running, counted from its latest send.
    auto const restart_answer_wait = [&] {
        shared.unanswered = app.foreground().timer(answer_wait, [weak, node, &app] {
            // No answer: send again, which is now a fresh join (it rebuilds from the store's
            // whole text) and waits for its own answer, and so on every 3 s.
            weak.update(app, [&](AppView& view, Cx& vcx) {
                auto found = view.m_shared.find(node);
                if (found == view.m_shared.end())
                    return;
                found->second.live.unanswered();
                view.send_typing(node, vcx);
            });
        });
    };
    // A node that is still joining skips this branch and goes on below, where outgoing() decides
    // whether there is anything to send.
    bool const in_step = shared.live.live() && !shared.live.stale();
    if (!in_step && !shared.live.joining()) {
        (*m_typing->sink)(*key, shared.live.join(), app);
        restart_answer_wait();
        return;
    }
    // The send already waiting will carry whatever is typed until it runs, so no second timer is
    // needed.
    if (shared.send_later.is_pending())
        return;
    // With a last send at 1000 ms and a call at 1050 ms the timer runs for 150 ms and sends at
    // 1200 ms.
    if (shared.last_send && now < *shared.last_send + typing_pace) {
        shared.send_later = app.foreground().timer(*shared.last_send + typing_pace - now, [weak, node, &app] {
            weak.update(app, [&](AppView& view, Cx& vcx) {
                // The slot is emptied before send_typing is called, so that its check for a
                // pending send cannot meet this very timer and return without sending.
                if (auto found = view.m_shared.find(node); found != view.m_shared.end())
                    found->second.send_later = gui::Task();
                view.send_typing(node, vcx);
            });
        });
        return;
    }
    auto ask = shared.live.outgoing();
    if (!ask)
        return;
    shared.last_send = now;
    (*m_typing->sink)(*key, *ask, app);
    restart_answer_wait();
}

// The sync comes first so that the step sent includes the latest typing. The commit timer starts
// whether or not anything could be sent, so the text reaches the app without a live session too.
void AppView::typed_shared(NodeId node, Cx& cx) {
    sync_from_holder(node, cx);
    send_typing(node, cx);
    auto it = m_shared.find(node);
    if (it == m_shared.end())
        return;
    auto& app = cx.app();
    auto weak = cx.weak_entity();
    it->second.pause = app.foreground().timer(typing_pause, [weak, node, &app] {
        weak.update(app, [&](AppView& view, Cx& vcx) { view.commit_shared(node, vcx); });
    });
}

void AppView::hear_typing(std::string const& key, zorv_core::typing::TypingStep const& step, Cx& cx) {
    // One cell may be shown by several nodes. Their ids are copied first and each session is
    // looked up again, so the calls below never run inside a walk over m_shared.
    std::vector<NodeId> nodes;
    for (auto const& [id, shared] : m_shared)
        if (shared_key(id) == key)
            nodes.push_back(id);
    for (auto node : nodes) {
        // Typing the holder has not yet handed over must be in the live text before the step is
        // heard, or show_live would work from a text that lacks it.
        sync_from_holder(node, cx);
        auto it = m_shared.find(node);
        if (it == m_shared.end())
            continue;
        // Comes before send_typing, which may start a new wait; cancelling afterwards would end
        // that one.
        it->second.unanswered.cancel();
        if (it->second.live.heard(step))
            show_live(node, cx);
        send_typing(node, cx);
        commit_if_paused(node, cx);
    }
}

void AppView::show_live(NodeId node, Cx& cx) {
    auto it = m_shared.find(node);
    if (!held_text(node) || it == m_shared.end())
        return;
    auto shown = it->second.live.shown();
    hold_text(node, shown, true, cx);
    it->second.last_synced = held_text(node).value_or(shown);
    cx.notify();
}

void AppView::commit_shared(NodeId node, Cx& cx) {
    sync_from_holder(node, cx);
    auto it = m_shared.find(node);
    if (it == m_shared.end())
        return;
    auto& shared = it->second;
    // A commit made before the pause is over, as when the person leaves, must not be followed by a
    // second one from the timer.
    shared.pause.cancel();
    auto texts = shared.live.commit_texts();
    if (!texts)
        return;
    // Nothing reaches a faulted app: the typing stays unkept, so that a later commit
    // carries it, instead of being marked as kept and lost.
    if (m_faulted)
        return;
    shared.live.kept_here();
    zorv_core::json::Object value;
    value.add("text", texts->text).add("base", texts->base);
    if (m_typing)
        value.add("by", shared.client);
    send(UiEvent{node, EventName::Commit, std::move(value)}, cx.app());
}

// Commits typing that no timer will carry any more, once a stored value or a step from others has
// come in. While the pause timer runs it does nothing, since that timer commits by itself.
void AppView::commit_if_paused(NodeId node, Cx& cx) {
    auto it = m_shared.find(node);
    if (it == m_shared.end())
        return;
    auto const& s = it->second;
    if (!s.pause.is_pending() && s.live.live() && !s.live.stale() && s.live.has_unkept() && !s.live.waits_to_go_live())
        commit_shared(node, cx);
}

// Cursors are read against the text held now, and entries that cannot be read are skipped. A
// missing or malformed list leaves the vector empty, which clears the cursors shown before.
void AppView::show_cursors(NodeId node, Cx& cx) {
    auto const* n = m_tree.node(node);
    auto text = held_text(node);
    if (!n || !text || !can_share(n->kind))
        return;
    std::vector<field::Cursor> cursors;
    if (auto const* list = n->props.find("cursors"); list && list->array())
        for (auto const& item : *list->array())
            if (auto cursor = field::Cursor::read(item, *text))
                cursors.push_back(std::move(*cursor));
    if (auto it = m_editors.find(node); it != m_editors.end()) {
        it->second.editor.update(cx.app(), [&](editor::Editor& e, editor::Cx& ecx) {
            // Redraws the editor only when the cursors differ from those it has.
            if (e.others != cursors) {
                e.others = std::move(cursors);
                ecx.notify();
            }
        });
        return;
    }
    if (auto it = m_fields.find(node); it != m_fields.end())
        it->second.field.update(cx.app(), [&](field::TextField& f, field::Cx& fcx) { f.set_cursors(std::move(cursors), fcx); });
}

// Sessions begun before the sink was set could not join, because send_typing returns without one;
// each is given its chance here.
void AppView::share_typing_with(Typing typing, Cx& cx) {
    m_typing = std::move(typing);
    std::vector<NodeId> nodes;
    for (auto const& [id, shared] : m_shared)
        nodes.push_back(id);
    for (auto node : nodes)
        send_typing(node, cx);
}

}
