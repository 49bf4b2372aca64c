/*
 * Builds the date or time field afresh each frame and turns presses and keys into new values.
 * `into_any_element` gathers the frame's value, limits, zone and handler into a `Picker`, which
 * the event handlers capture by copy. The month shown, the highlighted day, a half-typed entry and
 * the focus handles outlast the frame in the `Picking` kept under the control's id. The chosen
 * value is not kept there: an edit ends in `Picker::report`, which hands text to `on_change`, and
 * the field shows it once the caller builds a frame with it. The day modes open a calendar in the
 * dropdown, while the time mode is edited in the field itself.
 */
#include "ui/controls/date_picker.h"

#include "ui/controls/keys.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/text.h"

#include "core/format/moment_text.h"

#include "gui/image.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::controls::date {

namespace fmt = zorv_core::format;

namespace {

// The casts narrow without a check, so the year has to fit in 16 signed bits, and the month and
// day in 8 unsigned ones.
fmt::CalendarDate civil(Day d) {
    return {static_cast<std::int16_t>(d.year), static_cast<std::uint8_t>(d.month), static_cast<std::uint8_t>(d.day)};
}

// A value with only a time, or none at all, gives nullopt. Compared with a day in `day_cell`, that
// is never equal, so no cell is drawn as chosen.
std::optional<Day> day_of(picker::Chosen const& v) {
    if (auto const* d = std::get_if<Day>(&v))
        return *d;
    if (auto const* dt = std::get_if<picker::DayAndTime>(&v))
        return dt->day;
    return std::nullopt;
}

// A bare `Day` counts as having no time. `time_parts` then draws dashes, whatever numbers
// `picker::time_of` returns for it.
bool has_time(picker::Chosen const& v) {
    return std::holds_alternative<picker::DayAndTime>(v) || std::holds_alternative<TimeOfDay>(v);
}

gui::Div icon(icons::IconName name, float side, gui::Hsla tint) {
    return gui::svg(std::string(icons::svg(name)), tint).w(side).h(side).flex_shrink_none();
}

}

// The prefix keeps this state's key apart from other state kept under the same control id. The
// lambda only supplies the starting state; `Picker::open` sets the state up again from the current
// value.
std::shared_ptr<Picking> Picking::keyed(std::string const& id, gui::Window& window, Day today) {
    return window.element_state<std::shared_ptr<Picking>>("date-picking:" + id, [&] {
        auto p = std::make_shared<Picking>();
        p->calendar = window.focus_handle(true);
        for (auto& h : p->parts)
            h = window.focus_handle(true);
        // The month is held as its first day, and the cells compare only its year and month. With
        // today at 17 May 2024, the month is 1 May 2024 and the highlight 17 May.
        p->state.month = Day{today.year, today.month, 1};
        p->state.highlighted = today;
        return p;
    });
}

// The state is set from the current value before the dropdown opens, so the first frame of the
// calendar already has its month and highlight.
void Picker::open(gui::Window& window) const {
    picker::open(picking->state, value, today, limits);
    // Read now and not inside the deferred call, so that the grid takes focus on account of the
    // input that opened the popover and not of a later one.
    auto const cause = window.last_input_source();
    dropdown->open(window);
    // Once the popover with the grid inside it is drawn.
    window.defer([handle = picking->calendar, cause](gui::Window& w, gui::App&) { w.focus(handle, cause); });
}

void Picker::close(gui::Window& window) const { dropdown->close(window); }

// `is_open` is read through the shared dropdown when the press arrives, not as it stood when the
// frame was built.
void Picker::toggle(gui::Window& window) const {
    if (dropdown->is_open)
        close(window);
    else
        open(window);
}

// The handles are indexed by the number of the `Part`, here and in `time_parts`, so the order of
// that enum and of the handles must agree.
void Picker::focus_part(Part part, gui::Window& window) const {
    // An entry begun in one part is dropped, so that the next key does not continue it in another.
    picking->state.typed.reset();
    window.focus(picking->parts[static_cast<int>(part)], window.last_input_source());
}

// `months` is a signed offset from the month shown. No limits are passed, so the calendar can page
// beyond them; the days there are drawn faint and take no click.
void Picker::show_month(int months, gui::Window& window) const {
    picker::show_month(picking->state, months);
    window.refresh();
}

// Moves only the grid's highlight and reports nothing: the value changes when the day is picked.
// The first weekday is needed for the steps to the start and end of a week.
void Picker::highlight(calendar::Step const& step, gui::Window& window) const {
    picker::highlight(picking->state, step, first_weekday, limits);
    window.refresh();
}

// `picker::pick_day` decides both what to report and whether to close. The two are independent
// here: picking the day already chosen reports nothing, yet can still close the popover.
void Picker::pick_day(Day day, gui::Window& window, gui::App& app) const {
    auto const picked = picker::pick_day(picking->state, mode, value, day, limits);
    // Asked for whether or not a report follows, since the state may have changed even when the
    // value did not.
    window.refresh();
    report(picked.report, window, app);
    if (picked.close)
        close(window);
}

// The current value and the highlighted day go along with the two numbers, because what is
// reported is a whole value for the mode and not just a time.
void Picker::set_time(int hour, int minute, gui::Window& window, gui::App& app) const {
    report(picker::set_time(mode, value, picking->state.highlighted, hour, minute), window, app);
}

// Steps from the value this frame was built with. Steps add up only when the caller builds the
// next frame with the reported value; two steps taken on one frame's `Picker` start from the same
// time.
void Picker::step_part(Part part, bool up, gui::Window& window, gui::App& app) const {
    picking->state.typed.reset();
    auto const t = picker::time_of(value);
    auto const next = picker::stepped(part, up, t.hour, t.minute);
    set_time(next.hour, next.minute, window, app);
}

// Returns whether the part took the key. On false nothing has changed, and the caller lets the key
// travel on to other handlers.
bool Picker::type_into(Part part, std::string const& key, gui::Window& window, gui::App& app) const {
    auto const t = picker::time_of(value);
    auto const after = picker::type_into(part, key, picking->state.typed, t.hour, t.minute, twelve_hour);
    if (!after)
        return false;
    // Stored before the focus moves below, because `focus_part` clears it. Stored afterwards, the
    // finished entry would be carried into the next part.
    picking->state.typed = after->typed;
    set_time(after->hour, after->minute, window, app);
    // A finished entry moves on by itself: hour to minute, then minute to meridiem on a
    // twelve-hour clock. On a 24-hour clock the minute keeps the focus.
    if (after->done) {
        if (part == Part::Hour)
            focus_part(Part::Minute, window);
        else if (part == Part::Minute && twelve_hour)
            focus_part(Part::Meridiem, window);
    }
    return true;
}

// The one way out to `on_change`. An empty value is not reported, nor is one equal to the current
// value, so the handler hears only of real changes.
void Picker::report(picker::Chosen const& v, gui::Window& window, gui::App& app) const {
    if (std::holds_alternative<std::monostate>(v) || v == value)
        return;
    // The text is written in the same zone `picker_of` read the value in. When no text can be
    // made, or the handler is null as it is for a disabled control, nothing is called.
    auto const text = picker::report_text(v, time_zone);
    if (text && on_change)
        (*on_change)(*text, window, app);
}

// Shared by the time mode's field and the row under the calendar. With `focusable` false the parts
// are drawn as plain text that takes neither focus nor input.
gui::Div time_parts(Picker const& picker, bool focusable, gui::Window& window, Theme const& theme) {
    float const s = theme.scale;
    bool const known = has_time(picker.value);
    auto const t = picker::time_of(picker.value);
    auto const part = [&](Part which, std::string text) {
        auto const handle = picker.picking->parts[static_cast<int>(which)];
        bool const focused = window.is_focused(handle);
        // Indexed by the number of the `Part`, so these must stay in the enum's order.
        char const* names[] = {"hour", "minute", "meridiem"};
        auto box = gui::div()
                       .id(names[static_cast<int>(which)])
                       .px_(1.5f * s)
                       .rounded(4 * s)
                       .font_features(kit::tabular_numbers())
                       .child(gui::text(std::move(text)));
        if (focused)
            box = std::move(box).bg(theme.accent).text_color(theme.on_accent);
        if (!focusable)
            return box;
        return std::move(box)
            .track_focus(handle)
            .key_context(time_parts_context)
            .on_mouse_down(gui::MouseButton::Left,
                           [picker, which](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App&) {
                               picker.focus_part(which, w);
                               c.prevent_default();
                               // In the time mode the field around the parts answers a press by
                               // focusing the hour. Without this stop, a press on the minute would
                               // end up on the hour.
                               c.stop_propagation();
                           })
            .on_action<Up>([picker, which](Up const&, gui::ActionControl&, gui::Window& w, gui::App& a) { picker.step_part(which, true, w, a); })
            .on_action<Down>([picker, which](Down const&, gui::ActionControl&, gui::Window& w, gui::App& a) { picker.step_part(which, false, w, a); })
            .on_action<Next>([picker, which](Next const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                // The parts do not wrap around: the last one has nowhere to go, and the meridiem
                // is a target only on a twelve-hour clock, where it is drawn.
                if (which == Part::Hour)
                    picker.focus_part(Part::Minute, w);
                else if (which == Part::Minute && picker.twelve_hour)
                    picker.focus_part(Part::Meridiem, w);
            })
            .on_action<Previous>([picker, which](Previous const&, gui::ActionControl&, gui::Window& w, gui::App&) {
                if (which == Part::Minute)
                    picker.focus_part(Part::Hour, w);
                else if (which == Part::Meridiem)
                    picker.focus_part(Part::Minute, w);
            })
            .on_action<Confirm>([picker](Confirm const&, gui::ActionControl& c, gui::Window& w, gui::App&) {
                // With a popover open, Enter closes it. Otherwise the action is passed on, so that
                // whatever encloses the field can take it.
                if (picker.dropdown->is_open)
                    picker.close(w);
                else
                    c.propagate();
            })
            .on_key_down([picker, which](gui::KeyDownEvent const& e, gui::EventControl& c, gui::Window& w, gui::App& a) {
                // Modifiers are tested first, so a shortcut such as Ctrl+1 never reaches
                // `type_into`, which would change the value. A key the part does not take is left
                // to travel on.
                if (!e.keystroke.modifiers.any() && picker.type_into(which, e.keystroke.key, w, a))
                    c.stop_propagation();
            });
    };
    std::string hour = "--", minute = "--", meridiem = "--";
    if (known) {
        // On a twelve-hour clock 0 and 12 both show as 12, and 15 shows as 3. The hour is not
        // padded, while minute 5 becomes "05".
        int const h = picker.twelve_hour ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
        hour = std::to_string(h);
        minute = (t.minute < 10 ? "0" : "") + std::to_string(t.minute);
        meridiem = t.hour < 12 ? "AM" : "PM";
    }
    auto row = kit::sans(gui::div(), theme)
                   .flex()
                   .flex_row()
                   .items_center()
                   .text_size(body_part(theme, 12.5f))
                   .line_height(1.45f)
                   .font_weight(400)
                   .text_color(known ? theme.ink : theme.muted)
                   .child(part(Part::Hour, hour))
                   .child(gui::text(":"))
                   .child(part(Part::Minute, minute));
    if (picker.twelve_hour)
        row = std::move(row).child(gui::div().w(4 * s)).child(part(Part::Meridiem, meridiem));
    return row;
}

namespace {

// A week can hold days of the neighbouring months. These are drawn faint but can still be picked
// if they are within the limits.
gui::Div day_cell(Day d, Picker const& picker, bool grid_focused, Theme const& theme) {
    auto const& cal = picker.picking->state;
    bool const in_month = d.year == cal.month.year && d.month == cal.month.month;
    bool const enabled = picker::within(picker.limits, d);
    bool const chosen = day_of(picker.value) == d;
    bool const today = picker.today == d;
    // The highlight shows only while the grid has keyboard focus, so a pointer user sees no
    // cursor.
    bool const cursor = grid_focused && cal.highlighted == d;
    // The id comes from the whole date because day numbers repeat in one grid: May's can also hold
    // 30 April.
    auto cell = gui::div()
                    .id(picker::iso_day(d))
                    .w(32)
                    .h(32)
                    .rounded(9999)
                    .flex()
                    .items_center()
                    .justify(gui::Justify::Center)
                    .font_weight(chosen ? 600 : 400)
                    .text_color(chosen ? theme.on_accent : (!in_month || !enabled) ? theme.faint : theme.ink)
                    .child(gui::text(std::to_string(d.day)));
    // For the fill, chosen wins over the cursor; for the outline below, the cursor wins over
    // today. A chosen day under the cursor thus keeps its accent fill and gains the focus ring.
    if (chosen)
        cell = std::move(cell).bg(theme.accent);
    else if (cursor)
        cell = std::move(cell).bg(theme.sel);
    if (cursor)
        cell = std::move(cell).shadow({focus_ring(theme)});
    else if (today && !chosen)
        cell = std::move(cell).shadow({gui::Shadow{theme.accent, {}, 0, 1, true}});
    if (enabled && !chosen)
        cell = std::move(cell).hover({gui::Fill{theme.sel, {}}, {}, {}, {}});
    // A day outside the limits gets no click handler at all. Enter on the grid does not pass
    // through here, so `Picker::pick_day` is given the limits too.
    if (enabled)
        cell = std::move(cell).on_click([picker, d](gui::ClickEvent const&, gui::EventControl&, gui::Window& w, gui::App& a) {
            picker.pick_day(d, w, a);
        });
    return cell;
}

// `months` is the signed step a press takes, -1 for the month before and 1 for the one after.
gui::Div arrow(char const* id, icons::IconName name, int months, Picker const& picker, Theme const& theme) {
    return gui::div()
        .id(id)
        .w(24)
        .h(24)
        .flex()
        .items_center()
        .justify(gui::Justify::Center)
        .rounded(theme.radii.md * 6 / 9)
        .hover({gui::Fill{theme.sel, {}}, {}, {}, {}})
        .on_mouse_down(gui::MouseButton::Left,
                       [picker, months](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App&) {
                           picker.show_month(months, w);
                           c.prevent_default();
                           c.stop_propagation();
                       })
        .child(icon(name, 13, theme.ink2));
}

// The month and year shown, with the arrows to the month before and after.
gui::Div calendar_header(Picker const& picker, fmt::Locale locale, Theme const& theme) {
    return gui::div()
        .flex()
        .flex_row()
        .items_center()
        .justify(gui::Justify::SpaceBetween)
        .padding({gui::px(0), gui::px(0), gui::px(0), gui::px(6)})
        .child(kit::sans(gui::div(), theme)
                   .id("title")
                   .text_size(body_part(theme, 13))
                   .font_weight(600)
                   .line_height(1.45f)
                   .text_color(theme.ink)
                   .child(gui::text(fmt::month_and_year(civil(picker.picking->state.month), locale))))
        .child(gui::div()
                   .flex()
                   .flex_row()
                   .gap(2)
                   .child(arrow("previous", icons::IconName::ChevronLeft, -1, picker, theme))
                   .child(arrow("next", icons::IconName::ChevronRight, 1, picker, theme)));
}

// The weekdays' initials, from the first day of the week.
gui::Div weekday_row(Picker const& picker, fmt::Locale locale, Theme const& theme) {
    auto weekdays = kit::sans(gui::div(), theme)
                        .flex()
                        .flex_row()
                        .text_size(body_part(theme, 11))
                        .font_weight(500)
                        .line_height(1.45f)
                        .text_color(theme.muted);
    // The cast needs `first_weekday` and `fmt::Weekday` to number the days alike. Each initial is
    // 32 wide, as the day cells are; a change to one width must be made to both or the columns
    // drift apart.
    for (auto w : fmt::week_from(static_cast<fmt::Weekday>(picker.first_weekday)))
        weekdays = std::move(weekdays).child(
            gui::div().w(32).flex().justify(gui::Justify::Center).child(gui::text(std::string(fmt::weekday_initials(w, locale)))));
    return weekdays;
}

// The month's weeks of days, a focusable grid whose keys move the highlighted day and
// whose Enter picks it (and closes the popover of a day with a time).
gui::Div days_grid(Picker const& picker, bool grid_focused, Theme const& theme) {
    // The returned lambda takes its action as `auto const&`, so this one helper serves every key
    // action below, each with its own step.
    auto act = [picker](calendar::Step step) {
        return [picker, step](auto const&, gui::ActionControl&, gui::Window& w, gui::App&) { picker.highlight(step, w); };
    };
    auto days = kit::sans(gui::div(), theme)
                    .id("days")
                    .flex()
                    .flex_col()
                    .text_size(body_part(theme, 12.5f))
                    .line_height(1.45f)
                    .track_focus(picker.picking->calendar)
                    .key_context(calendar_context)
                    .on_action<Previous>(act(calendar::Days{-1}))
                    .on_action<Next>(act(calendar::Days{1}))
                    .on_action<Up>(act(calendar::Days{-7}))
                    .on_action<Down>(act(calendar::Days{7}))
                    .on_action<PreviousPage>(act(calendar::Months{-1}))
                    .on_action<NextPage>(act(calendar::Months{1}))
                    .on_action<PreviousYear>(act(calendar::Years{-1}))
                    .on_action<NextYear>(act(calendar::Years{1}))
                    .on_action<First>(act(calendar::StartOfWeek{}))
                    .on_action<Last>(act(calendar::EndOfWeek{}))
                    .on_action<Confirm>([picker](Confirm const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
                        // Copied before the pick, which works on the shared state, so that the
                        // limits check below is about the same day that was picked.
                        auto const day = picker.picking->state.highlighted;
                        picker.pick_day(day, w, a);
                        // A highlighted day outside the limits does not close the popover here.
                        if (picker.mode == Mode::DateTime && picker::within(picker.limits, day))
                            picker.close(w);
                    });
    // Starts from the same first weekday as `weekday_row`, which keeps the days under their
    // initials.
    for (auto const& week : calendar::weeks(picker.picking->state.month, picker.first_weekday)) {
        auto row = gui::div().flex().flex_row();
        for (auto const& d : week)
            row = std::move(row).child(day_cell(d, picker, grid_focused, theme));
        days = std::move(days).child(std::move(row));
    }
    return days;
}

// "Time" and the time parts, under the days of a picker of a day with a time.
gui::Div time_row(Picker const& picker, gui::Window& window, Theme const& theme) {
    return gui::div()
        .flex()
        .flex_row()
        .items_center()
        .justify(gui::Justify::SpaceBetween)
        .margin({gui::px(4), gui::px(0), gui::px(0), gui::px(0)})
        .padding({gui::px(10), gui::px(0), gui::px(0), gui::px(6)})
        .border_widths({1, 0, 0, 0}, theme.line)
        .child(kit::sans(gui::div(), theme)
                   .text_size(theme.text_scale[1])
                   .line_height(1.45f)
                   .text_color(theme.muted)
                   .child(gui::text("Time")))
        .child(time_parts(picker, true, window, theme));
}

gui::Div calendar_panel(Picker const& picker, fmt::Locale locale, gui::Window& window, Theme const& theme) {
    // Worked out once for the whole grid and handed down to the cells.
    bool const grid_focused = keyboard_focused(window, picker.picking->calendar);
    auto panel = gui::div()
                     .flex()
                     .flex_col()
                     .gap(6)
                     .child(calendar_header(picker, locale, theme))
                     .child(weekday_row(picker, locale, theme))
                     .child(days_grid(picker, grid_focused, theme));
    if (picker.mode == Mode::DateTime)
        panel = std::move(panel).child(time_row(picker, window, theme));
    return panel;
}

// One frame's operations on the builder's value, read in the zone `tz`.
Picker picker_of(DatePicker const& control, Dates const& dates, zorv_core::format::Zone const& tz, Day today,
                 std::shared_ptr<Picking> picking, std::shared_ptr<kit::overlay::Dropdown> dropdown) {
    Picker picker;
    picker.picking = std::move(picking);
    picker.dropdown = std::move(dropdown);
    // A disabled control gets a null handler, so `report` stays silent even if an operation is
    // still run on this `Picker`.
    picker.on_change = control.disabled ? nullptr : control.change;
    // Read in `tz`, which is kept below for writing reports: reading and writing in different
    // zones would shift the day or time on each edit.
    picker.value = picker::chosen(control.mode, control.value ? std::optional<std::string_view>(*control.value) : std::nullopt, tz);
    picker.time_zone = tz;
    picker.today = today;
    picker.limits = {control.min, control.max};
    picker.first_weekday = dates.first_weekday;
    picker.mode = control.mode;
    // English shows a twelve-hour clock with AM and PM; the other languages show 24 hours and have
    // no meridiem part.
    picker.twelve_hour = dates.locale.language == fmt::Locale::English;
    return picker;
}

// The field's box: its height, padding, border and text, and its width by the width rule.
gui::Div field_box(DatePicker const& control, Theme const& theme) {
    float const s = theme.scale;
    float const base = control.label ? 34 : 30;
    auto field = kit::sans(gui::div(), theme)
                     .id(control.id)
                     .flex()
                     .flex_row()
                     .items_center()
                     .relative()
                     .gap(8 * s)
                     .h(kit::dense(base, theme))
                     .px_(by_density(theme, 9.0f, 10.0f, 12.0f) * s)
                     .border(1, theme.line2)
                     .rounded(theme.radii.md * 8 / 9)
                     .bg(theme.panel)
                     .text_size(body_part(theme, 12.5f))
                     .line_height(1.45f)
                     .font_weight(400);
    // A width in pixels is tested first, so it holds even with a label. At scale 1.5, 200 pixels
    // become 300. Otherwise a label stretches the field to full width, and without one it is at
    // least 160 times the scale.
    if (control.width == DatePicker::Width::Pixels)
        return std::move(field).w(control.pixels * s);
    if (control.width == DatePicker::Width::Full || control.label)
        return std::move(field).w(gui::percent(100));
    return std::move(field).min_w(gui::px(160 * s));
}

// The time mode's field holds the time parts; a press on it focuses the hour.
gui::Div time_field(gui::Div field, Picker const& picker, bool enabled, gui::Window& window, Theme const& theme) {
    field = std::move(field)
                .shadow(Theme::shadow_control(theme))
                .child(time_parts(picker, enabled, window, theme))
                .child(gui::div().flex_1())
                .child(gui::svg(std::string(icons::svg(icons::IconName::Clock)), theme.muted).w(13).h(13).flex_shrink_none());
    if (!enabled)
        return field;
    // Catches presses on the space and icon beside the parts; the parts stop their own presses
    // before they get here.
    return std::move(field).on_mouse_down(gui::MouseButton::Left,
                                          [picker](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App&) {
                                              picker.focus_part(Part::Hour, w);
                                              c.prevent_default();
                                              c.stop_propagation();
                                          });
}

// The chosen day, or day and time, in the locale's words; empty when there is none.
std::string day_text(picker::Chosen const& value, fmt::Locale locale) {
    if (auto const* d = std::get_if<Day>(&value))
        return fmt::day(civil(*d), locale);
    if (auto const* dt = std::get_if<picker::DayAndTime>(&value))
        return fmt::day_and_time({civil(dt->day), {static_cast<std::uint8_t>(dt->hour), static_cast<std::uint8_t>(dt->minute),
                                                   static_cast<std::uint8_t>(dt->second), dt->nanosecond}},
                                 locale);
    return "";
}

// The date modes' field shows the day (or the placeholder) and opens the calendar.
gui::Div date_field(gui::Div field, DatePicker const& control, Picker const& picker, fmt::Locale locale, gui::Window& window,
                    Theme const& theme) {
    float const s = theme.scale;
    bool const enabled = !control.disabled;
    std::string text = day_text(picker.value, locale);
    // Settled before the placeholder takes the text's place, so that a placeholder is drawn muted
    // and not as a value.
    bool const shown = !text.empty();
    if (!shown)
        text = control.placeholder.value_or("");
    std::vector<gui::Shadow> shadows = Theme::shadow_control(theme);
    // The focus ring is one more shadow added to the control's own, and only for keyboard focus.
    if (enabled && keyboard_focused(window, picker.dropdown->trigger_focus))
        shadows.push_back(focus_ring(theme));
    field = std::move(field)
                .shadow(std::move(shadows))
                .accessible({gui::Role::ComboBox, control.label.value_or(""), {}, picker.dropdown->is_open, control.disabled, false, text})
                .child(gui::div().flex_1().min_w(gui::px(0)).text_ellipsis().text_color(shown ? theme.ink : theme.muted).child(gui::text(text)))
                .child(gui::svg(std::string(icons::svg(icons::IconName::Calendar)), theme.muted).w(13 * s).h(13 * s).flex_shrink_none())
                .child(kit::overlay::measure(*picker.dropdown));
    // A disabled field is returned without focus, keys or press handler, so nothing on it can open
    // the calendar.
    if (!enabled)
        return field;
    return std::move(field)
        .track_focus(picker.dropdown->trigger_focus)
        .key_context(date_picker_context)
        .hover({gui::Fill{theme.raised, {}}, {}, {}, {}})
        .on_mouse_down(gui::MouseButton::Left,
                       [picker](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window& w, gui::App&) {
                           // A press both opens and closes, whereas Down and Enter below only
                           // open.
                           picker.toggle(w);
                           c.prevent_default();
                           c.stop_propagation();
                       })
        .on_action<Down>([picker](Down const&, gui::ActionControl&, gui::Window& w, gui::App&) { picker.open(w); })
        .on_action<Confirm>([picker](Confirm const&, gui::ActionControl&, gui::Window& w, gui::App&) { picker.open(w); });
}

}

}

namespace zorv_ui::controls {

// An unknown name also clears a zone set earlier; `into_any_element` then falls back to the app's
// zone.
DatePicker&& DatePicker::time_zone(std::string_view name) && {
    auto named = zorv_core::format::Zone::named(name);
    if (named)
        zone = *named;
    else
        zone.reset();
    return std::move(*this);
}

gui::Div DatePicker::into_any_element(gui::Window& window, gui::App& app) && {
    using namespace date;
    auto const theme = Theme::of(window, app);
    auto const dates = date::dates_of(app);
    auto const tz = zone.value_or(dates.time_zone);
    // Today depends on the zone: at 23:30 UTC on 1 May it is already 2 May at UTC+2. Using the
    // zone the value is read in keeps the today mark and the chosen day in step.
    Day const today = date::today_in(tz, dates.now_seconds());
    auto picking = Picking::keyed(id, window, today);
    auto dropdown = kit::overlay::Dropdown::keyed(id, window);
    bool const enabled = !disabled;
    // A control can become disabled while its calendar is open. This comes before the field is
    // built, because `date_field` tells accessibility whether the dropdown is open.
    if (disabled && dropdown->is_open)
        dropdown->let_go(window);
    auto const picker = picker_of(*this, dates, tz, today, picking, dropdown);

    auto field = field_box(*this, theme);
    if (mode == Mode::Time)
        field = time_field(std::move(field), picker, enabled, window, theme);
    else
        field = date_field(std::move(field), *this, picker, dates.locale, window, theme);
    if (disabled)
        field = std::move(field).opacity(0.5f);

    // The calendar panel joins this row beside the field, not inside it. As a child of the field,
    // its presses could also reach the field's handler and toggle the popover.
    auto row = gui::div().flex().flex_row().items_center().child(std::move(field));
    if (enabled && mode != Mode::Time) {
        // The content is built on every frame of an enabled day mode, open or not; `panel_of`
        // gives back a panel or nothing, which settles whether it is shown.
        auto content = calendar_panel(picker, dates.locale, window, theme);
        if (auto panel = kit::overlay::panel_of(dropdown, id + "/calendar", bounds, std::move(content), window, app))
            row = std::move(row).child(std::move(*panel));
    }
    // The width condition repeats the rule in `field_box`: full when asked for, or when a labelled
    // control has the default width. The two must change together, or the label's box and the
    // field would disagree.
    return labelled(std::move(row), label, disabled, width == Width::Full || (label && width == Width::Default), theme);
}

}
