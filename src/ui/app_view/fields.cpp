// The text field of each Input and TextArea node: made with the node, configured from its
// props on every props batch, kept in step with the app's "value" without overwriting
// what the person types (the echo queue), and reporting its events as the node's.
#include "ui/app_view/app_view.h"

#include "ui/app_view/adapters.h"
#include "ui/field/other_cursors.h"
#include "ui/app_view/number_text.h"

#include "core/overloaded.h"

#include "gui/app.h"
#include "gui/window.h"

#include <cmath>

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;
namespace fe = field::field_event;
using zorv_core::json::Value;

namespace {

// Only JSON true counts; a missing prop is false.
bool is_true(tree::Node const& n, std::string_view name) {
    auto const* v = n.props.find(name);
    return v && v->data == Value::Data(true);
}

}

// Routes a field's events to a member function of the view, so text and number fields share one
// way of subscribing. The view is held weakly because the returned subscription ends up in the
// view's own bindings.
gui::Subscription AppView::watch(Field const& field, NodeId node, FieldHandler handler, Cx& cx) {
    return cx.app().subscribe<field::FieldEvent>(
        field.id(), [weak = cx.weak_entity(), node, handler](field::FieldEvent const& event, gui::App& app) {
            weak.update(app, [&](AppView& view, Cx& vcx) { (view.*handler)(node, event, vcx); });
        });
}

// Text and number fields live in separate maps; this finds a node's field in either one.
std::optional<Field> AppView::field_of(NodeId node) const {
    if (auto it = m_fields.find(node); it != m_fields.end())
        return it->second.field;
    if (auto it = m_numbers.find(node); it != m_numbers.end())
        return it->second.field;
    return std::nullopt;
}

std::optional<gui::Entity<editor::Editor>> AppView::editor_of(NodeId node) const {
    if (auto it = m_editors.find(node); it != m_editors.end())
        return it->second.editor;
    return std::nullopt;
}

// Makes the field, stores its binding, then configures it and gives it the app's value. The last
// two look the binding up in m_fields and do nothing without it, so they must come after the
// emplace.
void AppView::bind_field(NodeId node, Kind kind, gui::Window& window, Cx& cx) {
    auto made = field::TextField::make(window);
    made.menu_area = m_area_bounds;
    // Starting rows only: configure_field sets them again from the "rows" prop.
    if (kind == Kind::TextArea)
        made = std::move(made).multi_line(3, 10);
    auto entity = cx.app().create(std::move(made));
    auto subscription = watch(entity, node, &AppView::on_field_event, cx);
    // An existing entry would make emplace do nothing, leaving the node with its former field.
    m_fields.erase(node);
    m_fields.emplace(node, FieldBinding{{}, entity, std::move(subscription)});
    configure_field(node, cx);
    auto const* n = m_tree.node(node);
    if (auto value = n ? props::scalar_text(n->props.find("value")) : std::nullopt)
        take_value(node, std::move(*value), cx);
    show_cursors(node, cx);
}

// Applies all props except "value", which goes through take_value. Missing props fall back to
// their defaults, so a removed "placeholder" or "disabled" is undone.
void AppView::configure_field(NodeId node, Cx& cx) {
    auto const* n = m_tree.node(node);
    auto it = m_fields.find(node);
    if (!n || it == m_fields.end())
        return;
    bool const area = n->kind == Kind::TextArea;
    bool const shared = is_shared(node);
    auto const* suggestions = n->props.find("suggestions");
    auto lists = suggestions && suggestions->array() ? adapters::suggestion_lists(*suggestions->array())
                                                     : std::vector<field::SuggestionList>{};
    auto placeholder = props::scalar_text(n->props.find("placeholder")).value_or("");
    bool const disabled = is_true(*n, "disabled");
    auto const* type = n->props.find("type");
    auto const* type_text = type ? type->string() : nullptr;
    std::optional<field::Rows> rows;
    if (area) {
        // "rows" is the least height, rounded and held to 1 to 40, and the field may grow to 10
        // rows or to that minimum if it is larger. No "rows" gives 3 to 10, 2 gives 2 to 10, 15
        // gives a fixed 15, and 100 gives a fixed 40.
        std::size_t min = 3;
        if (auto r = props::finite(n->props.find("rows")))
            min = static_cast<std::size_t>(props::rounded_clamped(*r, 1, 40));
        rows = field::Rows{min, std::max<std::size_t>(min, 10)};
    }
    it->second.field.update(cx.app(), [&](field::TextField& f, field::Cx& fcx) {
        // A shared text is undone by its owner, not by the field; the request comes back as
        // UndoAsked in on_field_event.
        f.undo_by_owner = shared;
        // Selections are reported only by a TextArea whose app listens for them.
        f.reports_selection = area && is_true(*n, "onSelect");
        f.set_suggestions(std::move(lists), fcx);
        f.set_placeholder(std::move(placeholder), fcx);
        f.set_disabled(disabled, fcx);
        // Both flags are set on each pass, so a "type" that changes from "password" to something
        // else also clears the old one.
        f.password = type_text && *type_text == "password";
        f.numeric = type_text && *type_text == "number";
        // A single-line Input has no rows here and keeps its lines untouched.
        if (rows)
            f.lines = rows;
        // password, numeric and lines are assigned directly and not through a setter that is given
        // fcx, so the redraw has to be asked for here.
        fcx.notify();
    });
}

// Puts the app's "value" in the field unless it is an echo of typing. Unlike an editor, a field
// keeps no committed text, as it sends no commit event of its own.
void AppView::take_value(NodeId node, std::string text, Cx& cx) {
    if (is_shared(node)) {
        shared_value(node, std::move(text), cx);
        return;
    }
    auto it = m_fields.find(node);
    if (it == m_fields.end())
        return;
    // After typing "h" and "hi", the app may still answer with "h"; taken as an echo, it leaves
    // "hi" in place.
    if (it->second.echoes.take_echo(text))
        return;
    it->second.field.update(cx.app(), [&](field::TextField& f, field::Cx& fcx) {
        // Setting equal text would be needless, and text still being composed must not be replaced
        // from outside.
        if (f.text == text || f.marked)
            return;
        f.set_text(text, fcx);
    });
}

void AppView::on_field_event(NodeId node, field::FieldEvent const& event, Cx& cx) {
    auto& app = cx.app();
    auto it = m_fields.find(node);
    if (it == m_fields.end())
        return;
    std::visit(Overloaded{
        [&](fe::Changed const& e) {
            // A shared field's typing goes to the shared text; for others the text is queued
            // before tell, so the app's answer finds it waiting.
            if (is_shared(node))
                typed_shared(node, cx);
            else
                it->second.echoes.push(e.text);
            tell(node, EventName::Change, e.text.str(), "onChange", app);
        },
        [&](fe::Submitted const& e) { tell(node, EventName::Submit, e.text, "onSubmit", app); },
        [&](fe::Picked const& e) {
            tell(node, EventName::Suggestion, adapters::picked_value(e.picked), "onSuggestion", app);
        },
        [&](fe::Focused const&) { tell(node, EventName::Focus, nullptr, "onFocus", app); },
        [&](fe::Blurred const&) {
            // Leaving the field hands over shared typing first, so the commit precedes the blur
            // event.
            if (is_shared(node))
                commit_shared(node, cx);
            tell(node, EventName::Blur, nullptr, "onBlur", app);
        },
        [&](fe::Selected const& e) {
            auto const& text = it->second.field.read().text;
            tell(node, EventName::Select, field::selection_for_app(text, e.anchor, e.head), "onSelect", app);
        },
        [&](fe::UndoAsked const& e) {
            // The pending shared typing is committed first, so the undo request comes after the
            // text it concerns.
            commit_shared(node, cx);
            if (!m_faulted)
                send(UiEvent{node, e.redo ? EventName::RedoShared : EventName::UndoShared, nullptr}, app);
        },
    }, event);
}

// Number fields.

void AppView::bind_number(NodeId node, gui::Window& window, Cx& cx) {
    auto made = field::TextField::make(window);
    made.numeric = true;
    made.menu_area = m_area_bounds;
    auto entity = cx.app().create(std::move(made));
    auto subscription = watch(entity, node, &AppView::on_number_event, cx);
    m_numbers.erase(node);
    // last begins as no number, which matches the empty field.
    m_numbers.emplace(node, NumberBinding{std::nullopt, {}, entity, std::move(subscription)});
    configure_number(node, cx);
    auto const* n = m_tree.node(node);
    // A "value" that is missing or not a finite number leaves the new field empty.
    if (auto v = n ? props::finite(n->props.find("value")) : std::nullopt)
        take_number(node, v, cx);
}

void AppView::configure_number(NodeId node, Cx& cx) {
    auto const* n = m_tree.node(node);
    auto it = m_numbers.find(node);
    if (!n || it == m_numbers.end())
        return;
    auto placeholder = props::scalar_text(n->props.find("placeholder")).value_or("");
    bool const disabled = is_true(*n, "disabled");
    it->second.field.update(cx.app(), [&](field::TextField& f, field::Cx& fcx) {
        f.set_placeholder(std::move(placeholder), fcx);
        f.set_disabled(disabled, fcx);
    });
}

// A number field reports only its changes and its settling: Return and leaving it.
void AppView::on_number_event(NodeId node, field::FieldEvent const& event, Cx& cx) {
    if (auto const* changed = std::get_if<fe::Changed>(&event))
        typed_number(node, changed->text, cx);
    else if (std::holds_alternative<fe::Submitted>(event) || std::holds_alternative<fe::Blurred>(event))
        settle_number(node, cx);
}

// Takes the app's number, where no value means an empty field. It compares numbers and not
// spellings, so a field that already reads as the given number keeps the text as the person wrote
// it.
void AppView::take_number(NodeId node, std::optional<double> value, Cx& cx) {
    auto it = m_numbers.find(node);
    if (it == m_numbers.end())
        return;
    auto& binding = it->second;
    // An echo leaves last alone: typed_number set it when it queued the value, and it may have
    // moved on since.
    if (binding.echoes.take_echo(value))
        return;
    // Kept up to date even when the text below is not replaced, because typed_number and
    // settle_number both work from it.
    binding.last = value;
    binding.field.update(cx.app(), [&](field::TextField& f, field::Cx& fcx) {
        auto const shown = number_text::read(f.text);
        // No value and an empty field already agree. A field with unreadable text does not match
        // here and is cleared below, unless it is marked.
        if (!value && std::holds_alternative<number_text::Empty>(shown))
            return;
        if (auto const* n = std::get_if<number_text::Number>(&shown); n && value && n->value == *value)
            return;
        if (f.marked)
            return;
        f.set_text(value ? number_text::plain(*value) : std::string(), fcx);
    });
}

// Reports a typed number only when it can be used as it stands. Unreadable text is ignored, empty
// text is reported as no value, and a number outside the limits is held back: with limits 10 to
// 100, typing "50" reports nothing at "5" and 50 at the second digit.
void AppView::typed_number(NodeId node, std::string const& text, Cx& cx) {
    auto const* n = m_tree.node(node);
    auto it = m_numbers.find(node);
    if (!n || it == m_numbers.end())
        return;
    auto const readed = number_text::read(text);
    std::optional<double> value;
    if (std::holds_alternative<number_text::NotANumber>(readed))
        return;
    if (auto const* number = std::get_if<number_text::Number>(&readed)) {
        if (!number_text::within(number_text::limits(n->props), number->value))
            return;
        value = number->value;
    }
    auto& binding = it->second;
    // Another spelling of the same number is not a change for the app.
    if (value == binding.last)
        return;
    // last and the echo queue are both updated before tell, so the app's answer meets a binding
    // that already knows this value.
    binding.last = value;
    binding.echoes.push(value);
    tell(node, EventName::Change, number_text::to_json(value), "onChange", cx.app());
}

// Runs on Return and on leaving the field, when text that typed_number held back has to be
// resolved. number_text::settled decides from the limits, the text and the last good value; no
// result means the text stays.
void AppView::settle_number(NodeId node, Cx& cx) {
    auto const* n = m_tree.node(node);
    auto it = m_numbers.find(node);
    if (!n || it == m_numbers.end())
        return;
    auto const limits = number_text::limits(n->props);
    // last and the field's handle are copied out, so the update below does not depend on the entry
    // in m_numbers.
    auto const last = it->second.last;
    auto field = it->second.field;
    field.update(cx.app(), [&](field::TextField& f, field::Cx& fcx) {
        auto result = number_text::settled(limits, f.text, last);
        if (!result)
            return;
        // The composition is ended before the edit because it can alter the text; the size is read
        // after it, so the edit replaces the whole text.
        f.commit_composition(fcx);
        f.edit(0, f.text.size(), *result, field::StepKind::Other, fcx);
    });
}

}
