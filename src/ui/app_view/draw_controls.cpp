// Drawing control nodes: buttons, text and number fields, editors, toggles, choices and
// tabs, focusable boxes, overlay anchors and layout parts.
//
// The kit does not have the form controls yet (checkbox, switch, select, segmented,
// tabs, number field): until it does, each is drawn from kit buttons and boxes with the
// same values and events, so that an app using them works end to end.
#include "ui/app_view/drawing.h"

#include "ui/app_view/adapters.h"
#include "ui/app_view/number_text.h"
#include "ui/keys/key_event.h"
#include "ui/keys/paste_box.h"
#include "ui/kit/button.h"
#include "ui/kit/icon.h"
#include "ui/kit/input.h"
#include "ui/kit/swatch.h"
#include "ui/kit/text.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;
using zorv_core::json::Value;

namespace {

// A word of a kit vocabulary, or the fallback for a missing or unknown one.
template<class V>
V named(props::Reader const& read, std::string_view prop, V fallback) {
    auto const* v = read.value(prop);
    auto const* s = v ? v->string() : nullptr;
    if (!s)
        return fallback;
    return kit::from_name<V>(*s).value_or(fallback);
}

kit::Tone tone_of(bool on) { return on ? kit::Tone(kit::ToneName::OnAccent) : kit::Tone(kit::ToneName::Ink); }

}

gui::Element Drawing::keyed_box(NodeId id, gui::Element inner, props::Reader const& read, bool card) {
    auto handle = view.box_focus(id);
    if (!handle || !view.m_tree.holds(id))
        return inner;
    auto const layout = read.layout();
    auto wrapper = gui::div().id("keys", static_cast<std::int64_t>(id)).flex().flex_col().track_focus(*handle);
    if (layout.grow)
        wrapper = std::move(wrapper).grow(std::max(*layout.grow, 0.0f)).basis(gui::px(0));
    if (layout.shrink)
        wrapper = std::move(wrapper).shrink(*layout.shrink ? 1.0f : 0.0f);
    if (layout.width.kind == kit::SizeSpec::Kind::Fill)
        wrapper = std::move(wrapper).w(gui::percent(100));
    if (layout.height.kind == kit::SizeSpec::Kind::Fill)
        wrapper = std::move(wrapper).h(gui::percent(100));
    if (window.is_focused(*handle) && window.last_input_source() == gui::InputSource::Keyboard) {
        auto const& theme = paint.theme;
        float radius = theme.radii.md * 6 / 9;
        if (auto r = read.str("radius"); r && kit::from_name<kit::Radius>(*r))
            radius = kit::radius_px(*kit::from_name<kit::Radius>(*r), theme);
        else if (card)
            radius = theme.radii.lg;
        auto ring = theme.accent.with_alpha(theme.dark ? 0.45f : 0.35f);
        wrapper = std::move(wrapper).rounded(radius).shadow({gui::Shadow{ring, {0, 0}, 0, 3, false}});
    }
    if (!view.m_faulted) {
        auto sink = view.m_sink;
        if (read.listens("onPress"))
            wrapper = std::move(wrapper).on_click([sink, id](gui::ClickEvent const& e, gui::EventControl&, gui::Window&,
                                                             gui::App& a) {
                if (e.from_keyboard)
                    (*sink)(UiEvent{id, EventName::Press, nullptr}, a);
            });
        if (read.listens("onKeyDown"))
            wrapper = std::move(wrapper).on_key_down([sink, id](gui::KeyDownEvent const& e, gui::EventControl& c,
                                                                gui::Window&, gui::App& a) {
                (*sink)(UiEvent{id, EventName::KeyDown, keys::key_event(e.keystroke, e.key_char, e.is_repeat)}, a);
                c.stop_propagation();
            });
        if (read.listens("onKeyUp"))
            wrapper = std::move(wrapper).on_key_up([sink, id](gui::KeyUpEvent const& e, gui::EventControl& c,
                                                              gui::Window&, gui::App& a) {
                (*sink)(UiEvent{id, EventName::KeyUp, keys::key_event(e.keystroke, std::nullopt, false)}, a);
                c.stop_propagation();
            });
        if (read.listens("onPaste")) {
            wrapper = std::move(wrapper).key_context(keys::paste_box_context);
            wrapper = std::move(wrapper).on_action<keys::PasteHere>(
                [sink, id](keys::PasteHere const&, gui::ActionControl&, gui::Window&, gui::App& a) {
                    zorv_core::json::Object value;
                    auto text = a.read_clipboard_text();
                    std::vector<std::string> paths;
                    for (auto const& entry : a.clipboard())
                        paths.insert(paths.end(), entry.paths.begin(), entry.paths.end());
                    value.add("text", text ? Value(*text) : Value(nullptr)).add("paths", adapters::paths_value(paths));
                    (*sink)(UiEvent{id, EventName::Paste, std::move(value)}, a);
                });
        }
    }
    return std::move(wrapper).child(std::move(inner));
}

gui::Element Drawing::button(NodeId id, tree::Node const& node, props::Reader const& read) {
    auto const size = named<kit::ButtonSize>(read, "size", kit::ButtonSize::Md);
    auto const variant =
        named<kit::ButtonVariant>(read, "variant", node.kind == Kind::IconButton ? kit::ButtonVariant::Ghost : kit::ButtonVariant::Secondary);
    if (node.kind == Kind::IconButton) {
        auto b = kit::IconButton::make(element_id(id), read.icon("icon").value_or(icons::IconName::Dots));
        b.label_text = read.text("label");
        b.variant = variant;
        b.size = size;
        b.disabled = read.flag("disabled");
        b.keyboard_reachable = true;
        b.press = press_if(id, read, "onPress");
        return std::move(b).render(window, app);
    }
    auto b = kit::Button::make(element_id(id));
    // "label", else the text of text-node children; an empty label counts as none.
    std::string label = read.text("label").value_or("");
    if (!read.has("label") && view.m_tree.only_text_children(id))
        label = view.m_tree.text_of(id);
    if (!label.empty())
        b.label_text = label;
    b.icon = read.icon("icon");
    b.variant = variant;
    b.size = size;
    b.disabled = read.flag("disabled");
    b.keyboard_reachable = true;
    b.press = press_if(id, read, "onPress");
    if (label.empty())
        b.children = children(id);
    return std::move(b).render(window, app);
}

gui::Element Drawing::text_input(NodeId id, tree::Node const& node, props::Reader const& read) {
    auto it = view.m_fields.find(id);
    if (it == view.m_fields.end())
        return empty_box();
    auto const width = read.number("width");
    if (node.kind == Kind::TextArea) {
        auto area = kit::TextArea::make(it->second.field);
        area.label = read.text("label");
        area.disabled = read.flag("disabled");
        area.width = width;
        return std::move(area).render(window, app);
    }
    auto input = kit::Input::make(it->second.field);
    input.label = read.text("label");
    input.disabled = read.flag("disabled");
    input.width = width;
    if (auto type = read.str("type"))
        input.kind = kit::input_kind_from_name(*type).value_or(kit::InputKind::Text);
    return std::move(input).render(window, app);
}

gui::Element Drawing::number_field(NodeId id, props::Reader const& read) {
    auto it = view.m_numbers.find(id);
    if (it == view.m_numbers.end())
        return empty_box();
    auto const limits = number_text::limits(read.all());
    auto field = it->second.field;
    auto const stepper = [&](char const* name, icons::IconName icon, double direction) {
        auto b = kit::IconButton::make(element_id(id) + name, icon);
        b.disabled = read.flag("disabled");
        b.press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(
            [field, limits, direction](gui::Window&, gui::App& a) {
                field.update(a, [&](field::TextField& f, field::Cx& fcx) {
                    auto const shown = number_text::read(f.text);
                    auto const* n = std::get_if<number_text::Number>(&shown);
                    double next = (n ? n->value : limits.min.value_or(0)) + direction * limits.step;
                    if (limits.min && next < *limits.min)
                        next = *limits.min;
                    if (limits.max && next > *limits.max)
                        next = *limits.max;
                    f.edit(0, f.text.size(), number_text::plain(next), field::StepKind::Other, fcx);
                });
            });
        return std::move(b).render(window, app);
    };
    auto input = kit::Input::make(field);
    input.label = read.text("label");
    input.disabled = read.flag("disabled");
    input.width = read.number("width");
    input.kind = kit::InputKind::Number;
    return gui::div()
        .id(element_id(id))
        .flex()
        .flex_row()
        .items(gui::AlignItems::End)
        .gap(4)
        .child(stepper("-less", icons::IconName::Minus, -1))
        .child(std::move(input).render(window, app))
        .child(stepper("-more", icons::IconName::Plus, 1));
}

gui::Element Drawing::editor(NodeId id, tree::Node const& node, props::Reader const& read) {
    auto it = view.m_editors.find(id);
    if (it == view.m_editors.end())
        return empty_box();
    auto area = kit::TextArea::make(it->second.field);
    area.disabled = read.flag("disabled");
    auto pane = gui::div().w(gui::percent(100)).min_w(gui::px(0));
    if (auto min = read.number("minHeight"))
        pane = std::move(pane).min_h(gui::px(static_cast<float>(props::clamp(*min, 0, 4000))));
    pane = std::move(pane).child(std::move(area).render(window, app));
    if (node.kind != Kind::MarkdownEditor)
        return pane;
    // The editor beside (or above) a preview of its source, which follows the typing.
    auto preview = markdown(id, it->second.field.read().text);
    bool const column = read.str("layout") == "column";
    auto outer = gui::div().id(element_id(id)).flex().w(gui::percent(100)).gap(24).items(gui::AlignItems::Start);
    outer = column ? std::move(outer).flex_col() : std::move(outer).flex_row();
    return std::move(outer)
        .child(gui::div().flex_1().min_w(gui::px(0)).child(std::move(pane)))
        .child(gui::div().id(element_id(id) + "-preview").flex_1().min_w(gui::px(0)).child(std::move(preview)));
}

gui::Element Drawing::toggle(NodeId id, tree::Node const& node, props::Reader const& read) {
    bool const checked = read.flag("checked");
    bool const disabled = read.flag("disabled");
    auto const& theme = paint.theme;
    auto mark = gui::div().flex().items_center().justify(gui::Justify::Center).rounded(node.kind == Kind::Switch ? 9 : 4);
    mark = std::move(mark).w(node.kind == Kind::Switch ? 30.0f : 16.0f).h(16.0f);
    mark = std::move(mark).bg(checked ? theme.accent : theme.sunk).border(1, theme.line2);
    if (checked && node.kind == Kind::Checkbox)
        mark = std::move(mark).child(kit::Icon{icons::IconName::Check, 12, tone_of(true), {}}.render(theme));
    kit::Stack row;
    row.element_id = element_id(id);
    row.layout.direction = kit::Direction::Row;
    row.layout.gap = 3;
    row.layout.align = kit::Align::Center;
    row.children.push_back(std::move(mark));
    if (auto label = read.text("label"))
        row.children.push_back(kit::Text::make(*label).render(theme));
    if (read.listens("onChange") && !disabled) {
        auto sink = view.m_sink;
        row.press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(
            [sink, id, checked](gui::Window&, gui::App& a) { (*sink)(UiEvent{id, EventName::Change, !checked}, a); });
    }
    return std::move(row).render(window, app);
}

gui::Element Drawing::choice(NodeId id, tree::Node const&, props::Reader const& read) {
    auto const options = adapters::options(read.list("options"));
    auto const chosen = read.text("value");
    bool const disabled = read.flag("disabled");
    auto row = gui::div().id(element_id(id)).flex().flex_row().flex_wrap().gap(4).items_center();
    if (auto label = read.text("label"))
        row = std::move(row).child(kit::Text::make(*label).render(paint.theme));
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto const& option = options[i];
        auto b = kit::Button::make(element_id(id) + "-option-" + std::to_string(i)).label(option.label);
        b.icon = option.icon;
        b.size = kit::ButtonSize::Sm;
        b.variant = option.value == chosen ? kit::ButtonVariant::Primary : kit::ButtonVariant::Ghost;
        b.disabled = disabled;
        if (read.listens("onChange"))
            b.press = view.press(id, EventName::Change, option.value);
        row = std::move(row).child(std::move(b).render(window, app));
    }
    return row;
}

gui::Element Drawing::tabs(NodeId id, props::Reader const& read) {
    auto const options = adapters::tab_options(view.m_tree, id);
    auto open = window.element_state<std::shared_ptr<std::optional<std::string>>>(
        "open-tab#" + std::to_string(id), [] { return std::make_shared<std::optional<std::string>>(); });
    auto const controlled = read.text("value");
    auto const shown = adapters::shown_tab(options, controlled ? controlled : *open);
    auto bar = gui::div().flex().flex_row().gap(4);
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto const& option = options[i];
        auto b = kit::Button::make(element_id(id) + "-tab-" + std::to_string(i)).label(option.label);
        b.icon = option.icon;
        b.size = kit::ButtonSize::Sm;
        b.variant = shown == i ? kit::ButtonVariant::Secondary : kit::ButtonVariant::Ghost;
        b.press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(
            [open, sink = view.m_sink, listens = read.listens("onChange"), uncontrolled = !controlled, id,
             value = option.value](gui::Window& w, gui::App& a) {
                if (uncontrolled) {
                    *open = value;
                    w.refresh();
                }
                if (listens)
                    (*sink)(UiEvent{id, EventName::Change, value}, a);
            });
        bar = std::move(bar).child(std::move(b).render(window, app));
    }
    auto box = read.layout().apply(gui::div().id(element_id(id)), paint.theme).child(std::move(bar));
    if (shown)
        box = std::move(box).child(element(options[*shown].node));
    return box;
}

gui::Element Drawing::slider(NodeId id, props::Reader const& read) {
    auto const scale = adapters::slider_scale(read.all());
    auto const value = adapters::slider_value(read.all(), scale);
    auto const& theme = paint.theme;
    auto const fraction = [&](double v) {
        return scale.max > scale.min ? static_cast<float>((v - scale.min) / (scale.max - scale.min)) : 0.0f;
    };
    auto bar = gui::div().flex_1().h(6.0f).rounded(3).bg(theme.sunk).relative();
    float const from = value.high ? fraction(value.low) : 0.0f;
    float const to = fraction(value.high.value_or(value.low));
    bar = std::move(bar).child(gui::div().absolute().top(gui::px(0)).h(6.0f).rounded(3).bg(theme.accent)
                                   .left(gui::percent(from * 100)).w(gui::percent((to - from) * 100)));
    // Steps of the thumb (the high one of a range) by the scale's step, reported as the
    // slider reports a move and its end.
    auto const stepper = [&](char const* name, icons::IconName icon, double direction) {
        auto b = kit::IconButton::make(element_id(id) + name, icon);
        b.disabled = read.flag("disabled");
        b.press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(
            [sink = view.m_sink, id, scale, value, direction, change = read.listens("onChange"),
             commit = read.listens("onCommit")](gui::Window&, gui::App& a) {
                auto next = value;
                auto& moved = next.high ? *next.high : next.low;
                moved = adapters::snapped(moved + direction * scale.step, scale);
                if (next.high && *next.high < next.low)
                    *next.high = next.low;
                auto const json = adapters::slider_json(next);
                if (change)
                    (*sink)(UiEvent{id, EventName::Change, json}, a);
                if (commit)
                    (*sink)(UiEvent{id, EventName::Commit, json}, a);
            });
        return std::move(b).render(window, app);
    };
    return gui::div()
        .id(element_id(id))
        .flex()
        .flex_row()
        .items_center()
        .gap(6)
        .child(stepper("-less", icons::IconName::Minus, -1))
        .child(std::move(bar))
        .child(stepper("-more", icons::IconName::Plus, 1));
}

gui::Element Drawing::picker(NodeId id, tree::Node const& node, props::Reader const& read) {
    // Shows the value the app holds; choosing one comes with the form controls.
    auto row = gui::div().id(element_id(id)).flex().flex_row().items_center().gap(6);
    if (auto label = read.text("label"))
        row = std::move(row).child(kit::Text::make(*label).render(paint.theme));
    auto const text = read.text("value");
    if (node.kind == Kind::ColorPicker) {
        if (auto colour = text ? zorv_core::theme::Color::parse(*text) : std::nullopt)
            row = std::move(row).child(kit::Swatch{*colour, 16}.render(paint.theme));
    }
    if (text)
        row = std::move(row).child(kit::Text::make(*text).render(paint.theme));
    return row;
}

gui::Element Drawing::anchor(NodeId id, tree::Node const& node) {
    auto box = gui::div().id("anchor", static_cast<std::int64_t>(id)).flex().flex_col();
    auto ids = node.children;
    if (node.kind == Kind::Popover && ids.size() > 1)
        ids.resize(1);
    if (ids.size() == 1) {
        if (auto const* only = view.m_tree.node(ids[0])) {
            auto const layout = props::Reader(only->props, paint.theme, paint.app_colour).layout();
            if (layout.grow)
                box = std::move(box).grow(*layout.grow);
            if (layout.shrink)
                box = std::move(box).shrink(*layout.shrink ? 1.0f : 0.0f);
            if (layout.width.kind == kit::SizeSpec::Kind::Fill)
                box = std::move(box).w(gui::percent(100));
            if (layout.height.kind == kit::SizeSpec::Kind::Fill)
                box = std::move(box).h(gui::percent(100));
        }
    }
    if (auto it = view.m_overlays.find(id); it != view.m_overlays.end()) {
        box = std::move(box).on_prepaint([cell = it->second.anchor](gui::Bounds bounds, gui::Window&, gui::App&) {
            *cell = bounds;
            return std::any();
        });
    }
    for (auto child : ids)
        box = std::move(box).child(element(child));
    return opens_from_anchor(id, node, std::move(box));
}

gui::Element Drawing::part(NodeId id, tree::Node const& node) {
    auto renderer = view.m_part_renderer;
    auto which = zorv_core::tree::part_of(node.props);
    if (!renderer || !*renderer || !which)
        return empty_box();
    auto drawn = children(id);
    props::Reader read(node.props, paint.theme, paint.app_colour);
    return (*renderer)(PartCall{std::move(drawn), node.props, id, press_if(id, read, "onPress"), *which}, window, app);
}

}
