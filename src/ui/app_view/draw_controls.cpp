// Drawing control nodes: buttons, text and number fields, editors, the form controls
// (check boxes and switches, selects and segmented controls, tabs, sliders, date and
// colour pickers), focusable boxes, overlay anchors and layout parts.
#include "ui/app_view/drawing.h"

#include "ui/app_view/adapters.h"
#include "ui/app_view/drag/board.h"
#include "ui/app_view/number_text.h"
#include "ui/controls/choice.h"
#include "ui/controls/color_picker.h"
#include "ui/controls/date_picker.h"
#include "ui/controls/number_field.h"
#include "ui/controls/select.h"
#include "ui/controls/slider.h"
#include "ui/controls/toggle.h"
#include "ui/keys/key_event.h"
#include "ui/keys/paste_box.h"
#include "ui/keys/pasted.h"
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

// A control's "width" in px: none below 0, and none so large that the layout loses it.
float control_width(double px) { return static_cast<float>(props::clamp(px, 0, 4000)); }

// A word of a kit vocabulary, or the fallback for a missing or unknown one.
template<class V>
V named(props::Reader const& read, std::string_view prop, V fallback) {
    auto const* v = read.value(prop);
    // A value that is not a string, such as a number, counts as missing.
    auto const* s = v ? v->string() : nullptr;
    if (!s)
        return fallback;
    return kit::from_name<V>(*s).value_or(fallback);
}


}

// Wraps a box or card in an element that can take focus and hear keys. It needs a focus handle
// from the view and a node the tree still holds; without either, the inner element is returned
// bare, with no key or paste listeners.
gui::Element Drawing::keyed_box(NodeId id, gui::Element inner, props::Reader const& read, bool card) {
    auto handle = view.box_focus(id);
    if (!handle || !view.m_tree.holds(id))
        return inner;
    auto const layout = read.layout();
    // The "keys" id differs from the inner element's "node#" id, so the two can nest without
    // sharing one.
    auto wrapper = gui::div().id("keys", static_cast<std::int64_t>(id)).flex().flex_col().track_focus(*handle);
    // The wrapper is now the item its parent lays out, so it must take over the box's growth,
    // shrinking and fill sizes. Otherwise a box meant to fill its parent would only fill a wrapper
    // as small as its content.
    if (layout.grow)
        wrapper = std::move(wrapper).grow(std::max(*layout.grow, 0.0f)).basis(gui::px(0));
    if (layout.shrink)
        wrapper = std::move(wrapper).shrink(*layout.shrink ? 1.0f : 0.0f);
    if (layout.width.kind == kit::SizeSpec::Kind::Fill)
        wrapper = std::move(wrapper).w(gui::percent(100));
    if (layout.height.kind == kit::SizeSpec::Kind::Fill)
        wrapper = std::move(wrapper).h(gui::percent(100));
    // The ring shows only when the last input came from the keyboard, so focus gained by a click
    // draws none.
    if (window.is_focused(*handle) && window.last_input_source() == gui::InputSource::Keyboard) {
        auto const& theme = paint.theme;
        // The corners follow the first that applies: a known "radius" word, the large radius for a
        // card, else two thirds of the medium radius, so a medium of 9 gives 6.
        float radius = theme.radii.md * 6 / 9;
        if (auto r = read.str("radius"); r && kit::from_name<kit::Radius>(*r))
            radius = kit::radius_px(*kit::from_name<kit::Radius>(*r), theme);
        else if (card)
            radius = theme.radii.lg;
        auto ring = theme.accent.with_alpha(theme.dark ? 0.45f : 0.35f);
        // A shadow takes no room in the layout, so the box does not move when the ring comes and
        // goes, as it would with a border.
        wrapper = std::move(wrapper).rounded(radius).shadow({gui::Shadow{ring, {0, 0}, 0, 3, false}});
    }
    // A faulted view keeps the wrapper and its ring but reports no events from it.
    if (!view.m_faulted) {
        auto sink = view.m_sink;
        if (read.listens("onPress"))
            wrapper = std::move(wrapper).on_click([sink, id](gui::ClickEvent const& e, gui::EventControl&, gui::Window&,
                                                             gui::App& a) {
                // Only presses made with the keyboard are reported here. Pointer presses already
                // come from the inner element, so without this test a click would send Press
                // twice.
                if (e.from_keyboard)
                    (*sink)(UiEvent{id, EventName::Press, nullptr}, a);
            });
        if (read.listens("onKeyDown"))
            wrapper = std::move(wrapper).on_key_down([sink, id, board = view.m_board](gui::KeyDownEvent const& e, gui::EventControl& c,
                                                                                      gui::Window&, gui::App& a) {
                if (board && board->carry)
                    return;  // while something is carried, the keys are the carry's
                (*sink)(UiEvent{id, EventName::KeyDown, keys::key_event(e.keystroke, e.key_char, e.is_repeat)}, a);
                // Keeps an outer box that also listens from reporting the same key. While a carry
                // is on, the return above comes before this, so the key travels on.
                c.stop_propagation();
            });
        // The event for a release carries no typed character and is not a repeat, hence the
        // nullopt and the false.
        if (read.listens("onKeyUp"))
            wrapper = std::move(wrapper).on_key_up([sink, id](gui::KeyUpEvent const& e, gui::EventControl& c,
                                                              gui::Window&, gui::App& a) {
                (*sink)(UiEvent{id, EventName::KeyUp, keys::key_event(e.keystroke, std::nullopt, false)}, a);
                c.stop_propagation();
            });
        if (read.listens("onPaste")) {
            // The context is set together with the paste handler, so only boxes that listen for
            // "onPaste" carry it.
            wrapper = std::move(wrapper).key_context(keys::paste_box_context);
            wrapper = std::move(wrapper).on_action<keys::PasteHere>(
                [sink, id](keys::PasteHere const&, gui::ActionControl&, gui::Window&, gui::App& a) {
                    // The clipboard is read when the paste happens, not when the box is drawn. A
                    // clipboard without text sends null as "text", which the app can tell from an
                    // empty string; "paths" is sent either way.
                    zorv_core::json::Object value;
                    auto text = a.read_clipboard_text();
                    auto const paths = keys::pasted_files(a.clipboard());
                    value.add("text", text ? Value(*text) : Value(nullptr)).add("paths", adapters::paths_value(paths));
                    (*sink)(UiEvent{id, EventName::Paste, std::move(value)}, a);
                });
        }
    }
    return std::move(wrapper).child(std::move(inner));
}

// Draws both button kinds, which share their size, variant, disabled state and press. Only a plain
// Button can show children.
gui::Element Drawing::button(NodeId id, tree::Node const& node, props::Reader const& read) {
    auto const size = named<kit::ButtonSize>(read, "size", kit::ButtonSize::Md);
    // The default depends on the kind: Ghost for an icon button, Secondary for a plain one. A
    // known "variant" word overrides either.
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
    // This asks whether the prop exists, not whether it is empty. With no label and the text child
    // "Save", the label becomes "Save"; with a label of "", it stays empty and the child is drawn
    // as an element below.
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
    // With a label the children are skipped, because their text may be the label itself and would
    // then show twice.
    if (label.empty())
        b.children = children(id);
    return std::move(b).render(window, app);
}

gui::Element Drawing::text_input(NodeId id, tree::Node const& node, props::Reader const& read) {
    // The field's state lives in the view between frames and is only looked up here. A node with
    // no entry draws an empty box, since there is nothing to edit.
    auto it = view.m_fields.find(id);
    if (it == view.m_fields.end())
        return empty_box();
    auto const width = read.number("width");
    // A text area has no input kind, so "type" is read only for the single-line input below.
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
    // An unknown type becomes plain text; a missing one leaves the kit's default.
    if (auto type = read.str("type"))
        input.kind = kit::input_kind_from_name(*type).value_or(kit::InputKind::Text);
    return std::move(input).render(window, app);
}

gui::Element Drawing::number_field(NodeId id, props::Reader const& read) {
    auto it = view.m_numbers.find(id);
    if (it == view.m_numbers.end())
        return empty_box();
    // The braces fill the fields by position, so this order has to follow that of the NumberField
    // struct.
    controls::NumberField field{number_text::limits(read.all()), read.number("width"), element_id(id), read.text("label"),
                                it->second.field, read.flag("disabled")};
    return std::move(field).into_any_element(window, app);
}

// Draws an editor the view already keeps; without one, the node is an empty box. A Markdown editor
// also gets a preview beside it.
gui::Element Drawing::editor(NodeId id, tree::Node const& node, props::Reader const& read) {
    auto it = view.m_editors.find(id);
    if (it == view.m_editors.end())
        return empty_box();
    // The zero minimum width lets the pane become narrower than its content; a flex item otherwise
    // refuses to shrink below it.
    auto pane = gui::div().w(gui::percent(100)).min_w(gui::px(0));
    // The node's element is the pane, but for a Markdown editor, whose element holds the
    // pane and its preview.
    if (node.kind != Kind::MarkdownEditor)
        pane = std::move(pane).id(element_id(id));
    if (auto min = read.number("minHeight"))
        pane = std::move(pane).min_h(gui::px(static_cast<float>(props::clamp(*min, 0, 4000))));
    pane = std::move(pane).child(gui::view(it->second.editor));
    if (node.kind != Kind::MarkdownEditor)
        return pane;
    // The editor beside (or above) a preview of its source, which follows the typing.
    auto preview = markdown(id, it->second.editor.read().source);
    // Only "column" stacks the two; a missing or any other word puts them side by side.
    bool const column = read.str("layout") == "column";
    auto outer = gui::div().id(element_id(id)).flex().w(gui::percent(100)).gap(24).items(gui::AlignItems::Start);
    outer = column ? std::move(outer).flex_col() : std::move(outer).flex_row();
    // Both halves grow equally from the same basis, and their zero minimum width stops a long line
    // in one from squeezing the other. For node 7 the ids are "node#7" outside, "node#7-preview"
    // for the right half and "node#7-text" for the text in it.
    return std::move(outer)
        .child(gui::div().flex_1().min_w(gui::px(0)).child(std::move(pane)))
        .child(gui::div().id(element_id(id) + "-preview").flex_1().min_w(gui::px(0)).child(std::move(preview)));
}

gui::Element Drawing::toggle(NodeId id, tree::Node const& node, props::Reader const& read) {
    controls::toggle::Props props;
    props.id = element_id(id);
    // The state is read from the props at each draw, and nothing here stores a change: the handler
    // only tells the app the new value.
    props.checked = read.flag("checked");
    props.label = read.text("label");
    props.disabled = read.flag("disabled");
    if (read.listens("onChange"))
        props.on_change = controls::handler<bool>([sink = view.m_sink, id](bool on, gui::Window&, gui::App& a) {
            (*sink)(UiEvent{id, EventName::Change, on}, a);
        });
    // The two kinds differ in nothing but this look; their props and events are the same.
    auto const look = node.kind == Kind::Switch ? controls::toggle::Look::Switch : controls::toggle::Look::Box;
    return controls::toggle::render(std::move(props), look, window, app);
}

namespace {

// Shared by the select, the segmented control and the date picker, whose new value is a string in
// each case. It copies the sink and the id, so the handler can outlive the draw.
controls::Handler<std::string> change_of(Sink const& sink, NodeId id) {
    return controls::handler<std::string>([sink, id](std::string const& value, gui::Window&, gui::App& a) {
        (*sink)(UiEvent{id, EventName::Change, value}, a);
    });
}

}

// Both kinds read the same options, value and disabled state, and differ in how they show them.
gui::Element Drawing::choice(NodeId id, tree::Node const& node, props::Reader const& read) {
    auto const options = adapters::options(read.list("options"));
    auto const chosen = read.text("value");
    bool const disabled = read.flag("disabled");
    // Stays null when the app does not listen, so the control is told there is nobody to report
    // to.
    auto const change = read.listens("onChange") ? change_of(view.m_sink, id) : nullptr;
    if (node.kind == Kind::Select) {
        std::vector<controls::SelectOption> entries;
        for (auto const& o : options)
            entries.push_back({o.value, o.label, std::nullopt});
        controls::select::Select select(element_id(id), std::move(entries), chosen);
        select.placeholder = read.text("placeholder");
        select.label = read.text("label");
        // A number fixes the width, within 0 to 4000, and the word "fill" fills the parent;
        // anything else leaves the select's default.
        if (auto width = read.number("width")) {
            select.width = controls::select::Width::Fixed;
            select.fixed_width = control_width(*width);
        } else if (read.str("width") == "fill") {
            select.width = controls::select::Width::Fill;
        }
        select.disabled = disabled;
        select.change = change;
        return std::move(select).into_any_element(window, app);
    }
    // Unlike the select's entries, the segments also take each option's icon.
    controls::Segmented segmented;
    for (auto const& o : options)
        segmented.options.push_back({o.value, o.label, o.icon});
    segmented.id = element_id(id);
    segmented.value = chosen;
    segmented.disabled = disabled;
    segmented.change = change;
    auto drawn = std::move(segmented).into_any_element(window, app);
    // The segmented control is not given the label, so the caption is stacked above it here;
    // without a label it is returned with no extra box around it.
    auto label = read.text("label");
    if (!label)
        return drawn;
    return gui::div().flex().flex_col().gap(6 * paint.theme.scale).child(controls::caption(*label, disabled, paint.theme)).child(std::move(drawn));
}

// Draws the tab bar and the content of the shown tab. The app may control the choice through
// "value"; otherwise the window remembers it under the node's id.
gui::Element Drawing::tabs(NodeId id, props::Reader const& read) {
    auto const options = adapters::tab_options(view.m_tree, id);
    // Starts empty, meaning no tab has been chosen yet. It is a shared pointer so that the change
    // handler, which runs after this draw, writes to the same value the next draw reads.
    auto open = window.element_state<std::shared_ptr<std::optional<std::string>>>(
        "open-tab#" + std::to_string(id), [] { return std::make_shared<std::optional<std::string>>(); });
    auto const controlled = read.text("value");
    // A given "value" wins over the remembered tab. The result is an index into the options, or
    // nothing, and both uses below must test it first.
    auto const shown = adapters::shown_tab(options, controlled ? controlled : *open);
    controls::Tabs tabs;
    for (auto const& o : options)
        tabs.options.push_back({o.value, o.label, o.icon});
    tabs.id = element_id(id);
    if (shown)
        tabs.value = options[*shown].value;
    tabs.layout = read.layout();
    // Only the shown tab's node is drawn; the others cost nothing until they are chosen.
    if (shown)
        tabs.content = element(options[*shown].node);
    // Set even when the app does not listen, because uncontrolled tabs need it to switch at all.
    tabs.change = controls::handler<std::string>([open, sink = view.m_sink, listens = read.listens("onChange"),
                                                  uncontrolled = !controlled, id](std::string const& value, gui::Window& w,
                                                                                  gui::App& a) {
        // For uncontrolled tabs the choice is stored before the refresh, so that the next draw
        // finds it. Controlled tabs change nothing here: they move when the app sends a new
        // "value".
        if (uncontrolled) {
            *open = value;
            w.refresh();
        }
        if (listens)
            (*sink)(UiEvent{id, EventName::Change, value}, a);
    });
    return std::move(tabs).into_any_element(window, app);
}

// The scale is worked out first because the value is read against it.
gui::Element Drawing::slider(NodeId id, props::Reader const& read) {
    auto const scale = adapters::slider_scale(read.all());
    auto const value = adapters::slider_value(read.all(), scale);
    controls::slider::SliderValue shown = value.low;
    // A high end makes this a range slider; without one the slider shows a single number.
    if (value.high)
        shown = controls::slider::Range{value.low, *value.high};
    controls::slider::Slider s(element_id(id), shown, {scale.min, scale.max, scale.step});
    s.label = read.text("label");
    if (auto width = read.number("width"))
        s.width = control_width(*width);
    s.disabled = read.flag("disabled");
    // Makes one handler for either event, so a change and a commit send their value in the same
    // form.
    auto const report = [sink = view.m_sink, id](EventName name) {
        return controls::handler<controls::slider::SliderValue>(
            [sink, id, name](controls::slider::SliderValue const& v, gui::Window&, gui::App& a) {
                adapters::SliderValue out;
                // Turns the control's value back into the adapter's form: a single 3 gives low 3
                // and no high, a range from 2 to 5 gives both. The missing high is what tells the
                // two apart.
                if (auto const* one = std::get_if<double>(&v)) {
                    out.low = *one;
                } else {
                    auto const& r = std::get<controls::slider::Range>(v);
                    out.low = r.low;
                    out.high = r.high;
                }
                (*sink)(UiEvent{id, name, adapters::slider_json(out)}, a);
            });
    };
    if (read.listens("onChange"))
        s.change = report(EventName::Change);
    if (read.listens("onCommit"))
        s.commit = report(EventName::Commit);
    return std::move(s).into_any_element(window, app);
}

// Draws the colour picker, or else the date picker; both are told the view's area.
gui::Element Drawing::picker(NodeId id, tree::Node const& node, props::Reader const& read) {
    auto const area = view.m_area_bounds;
    // An area that is null or still empty counts as no limit, so the picker is not confined to a
    // space of no size.
    std::optional<gui::Bounds> const within = area && !area->is_empty() ? std::optional<gui::Bounds>(*area) : std::nullopt;
    if (node.kind == Kind::ColorPicker) {
        controls::ColorPicker picker;
        picker.id = element_id(id);
        if (auto text = read.str("value"))
            picker.value = controls::hsv::parse_hex(*text);
        picker.disabled = read.flag("disabled");
        picker.within = within;
        // The app's swatches replace the picker's own only if at least one can be read. Entries
        // that are not strings or not colours are dropped, so a list of numbers leaves the
        // picker's own in place.
        if (auto const* given = read.value("swatches"); given && given->array()) {
            std::vector<zorv_core::theme::Color> colours;
            for (auto const& item : read.list("swatches"))
                if (auto const* text = item.string())
                    if (auto colour = controls::hsv::parse_hex(*text))
                        colours.push_back(*colour);
            if (!colours.empty())
                picker.swatches = std::move(colours);
        }
        picker.label = read.text("label");
        // As with the slider, one maker serves change and commit; the colour goes to the app as
        // hex text.
        auto const report = [sink = view.m_sink, id](EventName name) {
            return controls::handler<zorv_core::theme::Color>([sink, id, name](zorv_core::theme::Color const& c, gui::Window&,
                                                                               gui::App& a) {
                (*sink)(UiEvent{id, name, zorv_core::theme::Color::hex(c)}, a);
            });
        };
        if (read.listens("onChange"))
            picker.change = report(EventName::Change);
        if (read.listens("onCommit"))
            picker.commit = report(EventName::Commit);
        return std::move(picker).into_any_element(window, app);
    }
    controls::DatePicker picker(element_id(id));
    auto const type = read.str("type");
    // A missing or unknown type picks a date.
    picker.mode = type == "datetime" ? controls::date::Mode::DateTime
                  : type == "time"   ? controls::date::Mode::Time
                                     : controls::date::Mode::Date;
    picker.value = read.text("value");
    picker.disabled = read.flag("disabled");
    picker.bounds = within;
    // Reads a limit as a whole day, whatever the picker's mode, and in UTC whatever its time zone.
    auto const day = [&](std::string_view prop) -> std::optional<controls::Day> {
        auto text = read.str(prop);
        if (!text)
            return std::nullopt;
        auto const chosen = controls::picker::chosen(controls::date::Mode::Date, *text, zorv_core::format::Zone::utc());
        auto const* d = std::get_if<controls::Day>(&chosen);
        // Only text of exactly ten characters counts as a day: "2024-03-05" is taken, while
        // "2024-03-05T10:00", with sixteen, sets no limit.
        if (!d || text->size() != 10)
            return std::nullopt;
        return *d;
    };
    picker.min = day("min");
    picker.max = day("max");
    if (auto zone = read.str("timeZone"))
        std::move(picker).time_zone(*zone);
    picker.placeholder = read.text("placeholder");
    picker.label = read.text("label");
    // Only a number is used here; a word such as "fill" leaves the picker's default width.
    if (auto width = read.number("width")) {
        picker.width = controls::DatePicker::Width::Pixels;
        picker.pixels = control_width(*width);
    }
    if (read.listens("onChange"))
        picker.change = change_of(view.m_sink, id);
    return std::move(picker).into_any_element(window, app);
}

// Draws what a popover, menu or tooltip opens from, records where it stands, and hands it to
// opens_from_anchor for the opening itself.
gui::Element Drawing::anchor(NodeId id, tree::Node const& node) {
    auto box = gui::div().id("anchor", static_cast<std::int64_t>(id)).flex().flex_col();
    auto ids = node.children;
    // Only the first child of a popover is its anchor. The copy is cut, not the node, so
    // opens_from_anchor still receives all the children.
    if (node.kind == Kind::Popover && ids.size() > 1)
        ids.resize(1);
    // With a single child the box stands in for it in the parent's layout, so it takes over the
    // child's growth, shrinking and fill sizes, as keyed_box does. With several children there is
    // no one layout to follow.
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
    // Writes the anchor's bounds into the overlay's cell before each paint, so the overlay has its
    // current place even after the layout moved. The cell is captured itself, not through the map,
    // whose entry may change by then.
    if (auto it = view.m_overlays.find(id); it != view.m_overlays.end()) {
        box = std::move(box).on_prepaint([cell = it->second.anchor](gui::Bounds bounds, gui::Window&, gui::App&) {
            *cell = bounds;
            return std::any();
        });
    }
    // These children do not pass through keyed_children, so a Dialog or Shortcut among them is
    // drawn as an empty box.
    for (auto child : ids)
        box = std::move(box).child(element(child));
    return opens_from_anchor(id, node, std::move(box));
}

// Hands a part to the renderer the view was given.
gui::Element Drawing::part(NodeId id, tree::Node const& node) {
    auto renderer = view.m_part_renderer;
    auto which = zorv_core::tree::part_of(node.props);
    // Three things must be there: the renderer's pointer, a function in it, and a part named by
    // the props. If one is missing the part is an empty box, and its children are not drawn.
    if (!renderer || !*renderer || !which)
        return empty_box();
    auto drawn = children(id);
    props::Reader read(node.props, paint.theme, paint.app_colour);
    // The children are drawn beforehand and moved into the call, so the renderer places finished
    // elements. It gets the node's props as they are; the Reader above serves only to find the
    // press listener.
    return (*renderer)(PartCall{std::move(drawn), node.props, id, press_if(id, read, "onPress"), *which}, window, app);
}

}
