// The editor nodes (rich text, Markdown and code), each drawn by an editor entity with the
// editor's binding: the app's "value" without fighting the person's typing, a change event
// per reported change, and a commit of the text 1 s after the last change or at once when
// the person leaves the editor, only when it differs from what the app last got or gave.
#include "ui/app_view/app_view.h"

#include "ui/app_view/adapters.h"
#include "ui/field/other_cursors.h"

#include "core/overloaded.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;
namespace ee = editor::editor_event;
using zorv_core::json::Value;

// Header rule in numbers: changes at 0.0, 0.4 and 0.9 s lead to one commit, at 1.9 s.
inline constexpr gui::Duration commit_pause = gui::Duration::seconds(1);

// The binding has to be in m_editors before configure_editor and take_editor_value run: both look
// the node up there and return silently when it is not found, which would leave the editor without
// its props and text.
void AppView::bind_editor(NodeId node, Kind, gui::Window& window, Cx& cx) {
    auto made = editor::Editor::make(window);
    made.viewport = m_area_bounds;
    auto entity = cx.app().create(std::move(made));
    // The handler holds the view weakly, because the subscription is stored in the view's own
    // binding and a strong handle would keep the view alive through itself.
    auto subscription = cx.app().subscribe<editor::EditorEvent>(
        entity.id(), [weak = cx.weak_entity(), node](editor::EditorEvent const& event, gui::App& app) {
            weak.update(app, [&](AppView& view, Cx& vcx) { view.on_editor_event(node, event, vcx); });
        });
    // emplace leaves an existing entry as it is, so a node bound a second time needs its old
    // binding erased first.
    m_editors.erase(node);
    m_editors.emplace(node, EditorBinding{{}, {}, {}, entity, std::move(subscription)});
    configure_editor(node, cx);
    auto const* n = m_tree.node(node);
    if (auto value = n ? props::scalar_text(n->props.find("value")) : std::nullopt)
        take_editor_value(node, std::move(*value), cx);
    show_cursors(node, cx);
}

// Reads the props into locals first, then hands them to the editor in one update. A missing prop
// gives its default (empty placeholder, enabled, no pages, no suggestions), so a prop the app
// takes away is reset and does not linger.
void AppView::configure_editor(NodeId node, Cx& cx) {
    auto const* n = m_tree.node(node);
    auto it = m_editors.find(node);
    if (!n || it == m_editors.end())
        return;
    bool const shared = is_shared(node);
    // Three cases: no language for rich text, "markdown" for the Markdown editor, and for code the
    // app's language or an empty string. The empty string keeps a code editor without a language
    // apart from rich text.
    std::optional<std::string> language;
    if (n->kind == Kind::MarkdownEditor)
        language = "markdown";
    else if (n->kind == Kind::CodeEditor)
        language = props::scalar_text(n->props.find("language")).value_or("");
    auto placeholder = props::scalar_text(n->props.find("placeholder")).value_or("");
    auto const* disabled = n->props.find("disabled");
    // Only JSON true disables; the string "true" or the number 1 leaves the editor enabled.
    bool const off = disabled && disabled->data == Value::Data(true);
    std::vector<editor::picker::PageChoice> pages;
    // Entries that read_page_choice cannot turn into a page are skipped, and the rest keep their
    // order.
    if (auto const* links = n->props.find("links"); links && links->array())
        for (auto const& entry : *links->array())
            if (auto page = editor::read_page_choice(entry))
                pages.push_back(std::move(*page));
    auto const* suggestions = n->props.find("suggestions");
    auto lists = suggestions && suggestions->array() ? adapters::suggestion_lists(*suggestions->array())
                                                     : std::vector<field::SuggestionList>{};
    it->second.editor.update(cx.app(), [&](editor::Editor& e, editor::Cx& ecx) {
        e.shared = shared;
        e.set_mode(std::move(language), ecx);
        e.set_placeholder(std::move(placeholder), ecx);
        e.set_disabled(off, ecx);
        e.set_pages(std::move(pages), ecx);
        e.set_suggestions(std::move(lists), ecx);
    });
}

// Brings the app's "value" into the editor. A shared node's text goes through shared_value instead
// and touches neither the echo queue nor committed.
void AppView::take_editor_value(NodeId node, std::string text, Cx& cx) {
    if (is_shared(node)) {
        shared_value(node, std::move(text), cx);
        return;
    }
    auto it = m_editors.find(node);
    if (it == m_editors.end())
        return;
    auto& binding = it->second;
    // The app often hands back a text the editor itself reported, and by then the person may have
    // typed on: with "ab" on screen, a late "a" must not undo the "b". The return comes before
    // committed is set, so an echoed text still counts as uncommitted and its commit goes out
    // later.
    if (binding.echoes.take_echo(text))
        return;
    // Recorded even when the editor is left alone below, since this is now the text the app holds
    // and commit_editor compares against it.
    binding.committed = text;
    binding.editor.update(cx.app(), [&](editor::Editor& e, editor::Cx& ecx) {
        // Equal text is not set again, and while marked is set the app's text does not replace
        // what is being composed.
        if (e.source == text || e.marked)
            return;
        e.set_text(text, ecx);
    });
}

void AppView::on_editor_event(NodeId node, editor::EditorEvent const& event, Cx& cx) {
    auto& app = cx.app();
    auto it = m_editors.find(node);
    if (it == m_editors.end())
        return;
    std::visit(Overloaded{
        [&](ee::Changed const& e) {
            if (is_shared(node)) {
                typed_shared(node, cx);
            } else {
                // Queued before tell reports it, so the app's answer with the same text can be
                // recognised in take_editor_value.
                it->second.echoes.push(e.text);
                auto weak = cx.weak_entity();
                // A new timer takes the place of the one before. It ends in commit_editor, which
                // looks the node up again, so a binding erased in the meantime makes it do
                // nothing.
                it->second.pending_commit = app.foreground().timer(commit_pause, [weak, node, &app] {
                    weak.update(app, [&](AppView& view, Cx& vcx) { view.commit_editor(node, vcx); });
                });
            }
            tell(node, EventName::Change, e.text, "onChange", app);
            cx.notify();
        },
        [&](ee::Focused const&) { tell(node, EventName::Focus, nullptr, "onFocus", app); },
        [&](ee::Blurred const&) {
            // Committing first means the app gets the final text before it hears of the blur.
            commit_editor(node, cx);
            tell(node, EventName::Blur, nullptr, "onBlur", app);
        },
        [&](ee::Selected const& e) {
            auto const& text = it->second.editor.read().source;
            tell(node, EventName::Select, field::selection_for_app(text, e.anchor, e.head), "onSelect", app);
        },
        [&](ee::Picked const& e) {
            tell(node, EventName::Suggestion, adapters::picked_value(e.picked), "onSuggestion", app);
        },
        [&](ee::OpenPage const& e) { tell(node, EventName::OpenPage, editor::page_value(e.link), "onOpenPage", app); },
        // A drop is always sent: the runtime keeps the files and answers with onDrop when the
        // app has one, or with the node's refusal.
        [&](ee::Dropped const& e) {
            if (!m_faulted)
                send(UiEvent{node, EventName::Drop, adapters::paths_value(e.paths)}, app);
        },
        [&](ee::UndoAsked const& e) {
            // What was typed so far is committed before the request goes out, so the undo or redo
            // follows text the runtime already has.
            commit_shared(node, cx);
            if (!m_faulted)
                send(UiEvent{node, e.redo ? EventName::RedoShared : EventName::UndoShared, nullptr}, app);
        },
    }, event);
}

// Reached from the timer and from leaving the editor; whichever comes second finds the text equal
// to committed and sends nothing. With "ab" committed, typing "abc" and deleting the "c" within
// the pause sends no commit either.
void AppView::commit_editor(NodeId node, Cx& cx) {
    if (is_shared(node)) {
        commit_shared(node, cx);
        return;
    }
    auto it = m_editors.find(node);
    if (it == m_editors.end())
        return;
    auto& binding = it->second;
    // Cancelled before the comparison, so a waiting timer is gone even when there is nothing to
    // send.
    binding.pending_commit.cancel();
    auto const& text = binding.editor.read().source;
    if (text == binding.committed)
        return;
    binding.committed = text;
    tell(node, EventName::Commit, text, "onCommit", cx.app());
}

}
