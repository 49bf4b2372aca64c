/*
 * Applies a batch of operations to the view's mirror tree and keeps the state held beside that
 * tree in step with it. Each operation first passes through held_back, which can keep a removal
 * out of the tree so the node moves or plays its exit. The others go to the tree, and take_outcome
 * sorts the answer into a refusal, a fault, a note or a change that after_apply hands on by type.
 * Work that depends on the whole batch gathers in a BatchPass and runs after the loop. Per-node
 * state sits in maps keyed by node id, which forget empties.
 */
#include "ui/app_view/app_view.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/moves/motions.h"
#include "ui/app_view/pointer/pointing.h"
#include "ui/app_view/recording.h"

#include "core/log.h"
#include "core/overloaded.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::app_view {

namespace op = zorv_core::tree::op;
using tree::Kind;
using tree::NodeId;

namespace {

// The node and every node under it, the node first.
std::vector<NodeId> subtree_of(tree::Tree const& tree, NodeId id) {
    // An explicit stack replaces recursion, so siblings come out last first: a node with children
    // A and B gives node, B, A. Ids the tree does not know are skipped, so an unknown root gives
    // an empty list.
    std::vector<NodeId> out;
    std::vector<NodeId> stack{id};
    while (!stack.empty()) {
        auto next = stack.back();
        stack.pop_back();
        auto const* n = tree.node(next);
        if (!n)
            continue;
        out.push_back(next);
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    return out;
}

// For each operation of the batch, whether it is a Remove whose child the batch attaches
// again later (before making that id afresh): such a child moves rather than leaves.
std::vector<bool> reattached_later(Batch const& batch) {
    std::vector<bool> out(batch.size(), false);
    std::unordered_map<NodeId, bool> next_attaches;  // per id: its next attach or create is an attach
    // Walking backwards means that, at a Remove, the map holds the nearest later attach or create
    // of that child. Remove x, Append x gives true; Remove x, Create x, Append x gives false,
    // because the Create overwrote the Append's entry.
    for (std::size_t i = batch.size(); i-- > 0;) {
        auto const& operation = batch[i];
        if (auto const* a = std::get_if<op::Append>(&operation))
            next_attaches[a->child] = true;
        else if (auto const* b = std::get_if<op::InsertBefore>(&operation))
            next_attaches[b->child] = true;
        else if (auto const* c = std::get_if<op::Create>(&operation))
            next_attaches[c->id] = false;
        else if (auto const* t = std::get_if<op::CreateText>(&operation))
            next_attaches[t->id] = false;
        else if (auto const* r = std::get_if<op::Remove>(&operation))
            if (auto it = next_attaches.find(r->child); it != next_attaches.end())
                out[i] = it->second;
    }
    return out;
}

bool is_overlay_kind(Kind kind) {
    return kind == Kind::Dialog || kind == Kind::Popover || kind == Kind::Menu || kind == Kind::Tooltip;
}

}

gui::Entity<AppView> AppView::create(gui::App& app, Sink sink) { return app.create(AppView(std::move(sink))); }

// What one batch gathers while it is applied: the first operation the mirror refused,
// whether the app faulted, the exits it started, and the parents whose children moved and
// the rows that fade, looked at again once the batch is in.
struct AppView::BatchPass {
    // A refusal does not stop the batch, so later ones can follow; they are not kept.
    std::optional<tree::Mismatch> first_refusal;
    bool faulted = false;
    ExitCounts exit_counts;
    // Holds both the old and the new parent of a moved child, each once however many children
    // moved.
    std::set<NodeId> reordered;
    std::vector<NodeId> fading;
};

// Must run before the operations are applied, since applying moves them out of the batch. The
// first failure is logged and drops the recorder, so later batches go unrecorded.
void AppView::record_batch(Batch const& batch) {
    if (!m_recorder)
        return;
    if (auto recorded = m_recorder->record(batch); !recorded) {
        zorv_core::log::warn(recorded.error().to_string());
        m_recorder.reset();
    }
}

// Has to run before the tree applies the attach, while the child's parent is still the old one.
// For Remove c from P, then Append c to Q, the Remove was held back, so both Q and P are added
// here.
void AppView::moved_to(NodeId parent, NodeId child, BatchPass& pass) const {
    if (m_created.count(child))
        return;
    pass.reordered.insert(parent);
    if (auto const* c = m_tree.node(child); c && c->parent)
        pass.reordered.insert(*c->parent);
}

// Returns true when the operation must not reach the tree. On false the caller applies it, after
// any exits that stand in its way have been ended here.
bool AppView::held_back(tree::Op const& operation, bool attached_later, BatchPass& pass, gui::Window& window, Cx& cx) {
    if (auto const* c = std::get_if<op::Create>(&operation)) {
        // An id still held inside an exiting subtree ends that exit before it is made again.
        if (m_tree.holds(c->id))
            drop_aside_holding(c->id, cx.app());
        m_created.insert(c->id);
    } else if (auto const* t = std::get_if<op::CreateText>(&operation)) {
        if (m_tree.holds(t->id))
            drop_aside_holding(t->id, cx.app());
        m_created.insert(t->id);
    } else if (auto const* a = std::get_if<op::Append>(&operation)) {
        // A node still exiting from an earlier batch was removed for good: it ends
        // now and is not drawn again at a second place.
        drop_aside_holding(a->child, cx.app());
        moved_to(a->parent, a->child, pass);
    } else if (auto const* i = std::get_if<op::InsertBefore>(&operation)) {
        drop_aside_holding(i->child, cx.app());
        moved_to(i->parent, i->child, pass);
    } else if (auto const* r = std::get_if<op::Remove>(&operation)) {
        auto const* child = m_tree.node(r->child);
        // A Remove naming an unknown child or the wrong parent starts no exit; it goes on to the
        // tree, which gives the answer.
        if (!child || child->parent != r->parent)
            return false;
        // Attached again further on: it stays where it is until then, whole, handlers and
        // state kept, and is neither removed nor set aside.
        if (attached_later)
            return true;
        // Both values are read before starts_exit runs, so nothing after that call reads through
        // the child pointer.
        auto const ids = subtree_of(m_tree, r->child);
        bool const explicit_exit = child->props.find("exit") != nullptr;
        if (!starts_exit(r->parent, r->child, pass.exit_counts, window.app().now()))
            return false;
        // Nothing plays or records for a node on its way out.
        stop_media_of(ids);
        // A node with its own "exit" prop stays out of the fading list, and so out of the steps
        // that apply runs on that list after the loop.
        if (!explicit_exit)
            pass.fading.push_back(r->child);
        return true;
    }
    return false;
}

// A refusal or a note ends here. A fault stays set for the rest of the batch, even if later
// operations succeed.
void AppView::take_outcome(std::variant<tree::Applied, tree::Mismatch> outcome, BatchPass& pass, gui::Window& window, Cx& cx) {
    if (auto const* refused = std::get_if<tree::Mismatch>(&outcome)) {
        if (!pass.first_refusal)
            pass.first_refusal = *refused;
        return;
    }
    auto& applied = std::get<tree::Applied>(outcome);
    if (std::holds_alternative<tree::applied::Faulted>(applied)) {
        pass.faulted = true;
        return;
    }
    if (auto* note = std::get_if<tree::applied::Note>(&applied)) {
        m_note = std::move(note->text);
        return;
    }
    after_apply(std::move(applied), window, cx);
}

// Returns the first refusal, or nothing if the tree took every operation it was given. An empty
// batch still raises the tree version and notifies.
std::optional<tree::Mismatch> AppView::apply(Batch batch, gui::Window& window, Cx& cx) {
    record_batch(batch);
    m_moves->mark_tree_changed();
    ++m_tree_version;
    BatchPass pass;
    // Worked out before the loop, because it reads the whole batch and the loop moves operations
    // out of it one by one.
    auto const moves_later = reattached_later(batch);
    for (std::size_t at = 0; at < batch.size(); ++at) {
        auto& operation = batch[at];
        if (!held_back(operation, moves_later[at], pass, window, cx))
            take_outcome(m_tree.apply(std::move(operation)), pass, window, cx);
    }
    // These steps wait for the end of the loop because any operation can still add to the two
    // collections they read.
    drop_what_moved_elsewhere(pass.fading, cx.app());
    drop_what_fades_among_reordered(pass.reordered, cx.app());
    close_together(pass.fading, window.app().now());
    // Set afresh by every batch, so a batch without a fault clears the mark an earlier one left.
    m_faulted = pass.faulted;
    *m_running = !pass.faulted;
    cx.notify();
    return pass.first_refusal;
}

void AppView::after_apply(tree::Applied applied, gui::Window& window, Cx& cx) {
    // The last lambda accepts any outcome without a handler of its own and does nothing, which
    // std::visit needs in order to cover every alternative. PropsSet passes false to keys_follow,
    // so a later prop change never triggers autoFocus.
    std::visit(Overloaded{
        [&](tree::applied::Created& c) { created(c.id, c.kind, window, cx); },
        [&](tree::applied::PropsSet& p) { props_set(p, cx); keys_follow(p.id, false, window); },
        [&](tree::applied::Removed& r) { removed(r.ids, cx); },
        [&](tree::applied::Toast& t) { raise_toast(std::move(t.toast), cx); },
        [&](tree::applied::DropAnswered& d) {
            if (m_board->answer(m_view_id, d.node, d.accepted))
                window.refresh();
        },
        [&](tree::applied::StrokeAnswered& s) {
            auto it = m_canvases.find(s.node);
            if (it == m_canvases.end())
                return;
            // Stops at zero, so an answer with no stroke outstanding does not push the count below
            // it.
            auto& count = it->second->unanswered->count;
            if (count > 0)
                --count;
            cx.notify();
        },
        [&](tree::applied::Pages& p) { pages_sent(std::move(p.pages), cx); },
        [&](tree::applied::KeptFiles& k) {
            // Kept files go into the editor as picture or file links, where they were dropped.
            auto it = m_editors.find(k.kept.node);
            if (it == m_editors.end())
                return;
            it->second.editor.update(cx.app(), [&](editor::Editor& e, editor::Cx& ecx) { e.insert_pictures(k.kept.files, ecx); });
        },
        [](auto&) {},
    }, applied);
}

// Kinds that return from the switch skip keys_follow, which loses nothing because it acts only on
// Box and Card.
void AppView::created(NodeId node, std::optional<Kind> kind, gui::Window& window, Cx& cx) {
    if (!kind)
        return;
    switch (*kind) {
    case Kind::Input:
    case Kind::TextArea:
        bind_field(node, *kind, window, cx);
        return;
    case Kind::NumberField:
        bind_number(node, window, cx);
        return;
    case Kind::RichTextEditor:
    case Kind::CodeEditor:
    case Kind::MarkdownEditor:
        bind_editor(node, *kind, window, cx);
        return;
    case Kind::Audio:
    case Kind::Video:
        media_created(node, *kind, cx);
        return;
    case Kind::Camera:
    case Kind::Microphone:
        capture_created(node, *kind, cx);
        return;
    default:
        break;
    }
    if (*kind == Kind::Canvas)
        m_canvases[node] = std::make_shared<canvas::CanvasNode>();
    if (*kind == Kind::Zoom)
        m_zoom_navigations[node] = std::make_shared<canvas::Navigation>();
    // The record is stored before follow_open_prop runs; props_set likewise calls it only for
    // nodes that already have one.
    if (is_overlay_kind(*kind)) {
        Overlay record;
        record.kind = *kind;
        m_overlays[node] = std::move(record);
        follow_open_prop(node, cx);
    }
    keys_follow(node, true, window);
}

void AppView::props_set(tree::applied::PropsSet const& set, Cx& cx) {
    auto const node = set.id;
    // Tells whether this change names the prop, not whether its value differs from before.
    auto const changed = [&](std::string_view name) { return set.changes.find(name) != nullptr; };
    // A value with no scalar text is passed on as an empty string.
    auto const new_value = [&]() -> std::string {
        auto text = props::scalar_text(set.changes.find("value"));
        return text.value_or("");
    };
    if (changed("rows") || changed("columns"))
        m_table_rows.erase(node);
    if (auto it = m_overlays.find(node); it != m_overlays.end()) {
        // Cleared only when the change names "open", and before follow_open_prop runs; a change to
        // other props leaves the person's closing in force.
        if (changed("open"))
            it->second.closed_by_person = false;
        follow_open_prop(node, cx);
    }
    if (m_fields.count(node)) {
        configure_field(node, cx);
        // The value is handed over only when the change names it, so changing another prop does
        // not push an old value over what has been typed.
        if (changed("value"))
            take_value(node, new_value(), cx);
        show_cursors(node, cx);
    }
    if (m_numbers.count(node)) {
        configure_number(node, cx);
        if (changed("value"))
            take_number(node, props::finite(set.changes.find("value")), cx);
    }
    if (auto it = m_players.find(node); it != m_players.end())
        it->second.reshape(media_shape(node));
    if (auto it = m_captures.find(node); it != m_captures.end()) {
        it->second.reshape(capture_shape(node));
        cx.notify();
    }
    if (m_editors.count(node)) {
        configure_editor(node, cx);
        if (changed("value"))
            take_editor_value(node, new_value(), cx);
        show_cursors(node, cx);
    }
}

void AppView::removed(std::vector<NodeId> const& ids, Cx& cx) {
    stop_media_of(ids);
    forget(ids, cx.app());
    drop_asides_under(ids, cx.app());
}

// Stops each player or capture before erasing its entry. A second call with the same ids finds
// nothing, so removed and forget can both call it.
void AppView::stop_media_of(std::vector<NodeId> const& ids) {
    for (auto id : ids) {
        if (auto it = m_players.find(id); it != m_players.end()) {
            it->second.stop();
            m_players.erase(it);
        }
    }
    for (auto id : ids) {
        if (auto it = m_captures.find(id); it != m_captures.end()) {
            it->second.turn_off();
            m_captures.erase(it);
        }
    }
}

void AppView::forget(std::vector<NodeId> const& ids, gui::App&) {
    stop_media_of(ids);
    for (auto id : ids) {
        m_moves->forget(id);
        m_pointings->erase(id);
    }
    m_board->forget(m_view_id, ids);
    for (auto id : ids) {
        auto it = m_overlays.find(id);
        if (it == m_overlays.end())
            continue;
        // Read before the record is erased. Focus is queued for return only if the overlay was
        // still open and had noted where focus was.
        if (it->second.open && it->second.focus_before)
            m_give_focus_back.push_back(*it->second.focus_before);
        m_overlays.erase(it);
    }
    for (auto id : ids)
        m_box_focus.erase(id);
    // Erasing an absent id does nothing, so no check of the node's kind is needed. A new map keyed
    // by node id needs its line here, or its entry outlives the node and meets a later node made
    // under the same id.
    for (auto id : ids) {
        m_scrolls.erase(id);
        m_followings.erase(id);
        m_table_rows.erase(id);
        m_long_lists.erase(id);
        m_fields.erase(id);
        m_numbers.erase(id);
        m_canvases.erase(id);
        m_zoom_navigations.erase(id);
        m_zoom_placements.erase(id);
        m_editors.erase(id);
        m_shared.erase(id);
    }
}

void AppView::raise_toast(op::Toast toast, Cx& cx) {
    auto const now = cx.app().now();
    // The app's loop numbers its toasts; the action event names the toast by that number.
    std::uint64_t const id = toast.id;
    Toast shown;
    shown.start = now;
    // A toast with an action stays 8 seconds instead of 4, leaving time to use it.
    shown.timer = toast_timer(id, gui::Duration::seconds(toast.action ? 8.0 : 4.0), cx);
    shown.text = std::move(toast.text);
    if (toast.action)
        shown.action = toast.action->label;
    shown.tone = toast.tone;
    shown.id = id;
    m_toasts.push_back(std::move(shown));
    // At most three show at once: the oldest go first.
    std::vector<Toast*> showing;
    // Pointers are gathered after the push_back, so growth of the list cannot leave them dangling.
    // Toasts already on their way out do not count towards the three.
    for (auto& t : m_toasts)
        if (t.showing)
            showing.push_back(&t);
    // Written as i + 3 because size() - 3 would wrap around with fewer than three toasts. With
    // four showing only index 0 goes; with three, none.
    for (std::size_t i = 0; i + 3 < showing.size(); ++i)
        send_toast_away(*showing[i], now);
    cx.notify();
}

void AppView::pages_sent(op::Pages pages, Cx& cx) {
    auto const now = cx.app().now();
    auto const entry_at = [](std::vector<zorv_core::pages::PageEntry> const& entries, std::size_t at) {
        return at < entries.size() ? &entries[at] : nullptr;
    };
    // True when the shown page does not change. The first pages to arrive count as still, so they
    // do not slide in.
    bool still = !m_pages;
    if (m_pages && m_pages->position == pages.at) {
        auto const* a = entry_at(m_pages->entries, pages.at);
        auto const* b = entry_at(pages.entries, pages.at);
        // Two missing entries count as the same page; one missing entry counts as a change.
        still = (!a && !b) || (a && b && a->page == b->page && a->params == b->params);
    }
    if (!still)
        m_moves->forget_named_places();
    // Going from position 2 to 1 starts at -24; going from 2 to 3, or replacing the page at the
    // same position, starts at 24. Framed pages do not slide.
    if (!still && !pages.framed) {
        m_motion = kit::PageMotion{kit::PageMotion::Phase::SlidingIn, pages.at < m_pages->position ? -24.0f : 24.0f, now};
    }
    // Replaced last, because the comparison and the slide direction both read the previous pages.
    m_pages = ShownPages{std::move(pages.entries), std::move(pages.first), pages.at, pages.framed};
    cx.notify();
}

void AppView::keys_follow(NodeId node, bool made_now, gui::Window& window) {
    auto const* n = m_tree.node(node);
    if (!n || (n->kind != Kind::Box && n->kind != Kind::Card))
        return;
    // Only the JSON value true counts; the string "true" or the number 1 does not.
    auto const is_true = [&](std::string_view name) {
        auto const* v = n->props.find(name);
        return v && v->data == zorv_core::json::Value::Data(true);
    };
    bool const wants = is_true("focusable") || is_true("onKeyDown") || is_true("onKeyUp") || is_true("onPaste") ||
                       is_true("onPress");
    if (!wants) {
        m_box_focus.erase(node);
        return;
    }
    // An existing handle is kept, so a prop change does not swap the handle of a box that may hold
    // the focus.
    if (!m_box_focus.count(node))
        m_box_focus.emplace(node, window.focus_handle(true));
    // Reached only if one of the five props above is true, so autoFocus alone has no effect. The
    // node is queued, not focused at once.
    if (made_now && is_true("autoFocus")) {
        m_auto_focus.push_back(node);
        window.refresh();
    }
}


}
