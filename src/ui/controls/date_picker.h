// date_picker: the kit's picker of a day, a day with a time of day, or a time of day.
// DatePicker is a builder made afresh every frame: the caller gives the value text, the
// mode, the limits and a change handler. In the date modes the field opens a popover with
// a month calendar (and, with a time, the time parts under it); in the time mode the field
// holds the time parts itself. What lasts is the Picking (the calendar's and the parts'
// focus handles, the month shown, the highlighted day, a waiting digit) and the kit's
// Dropdown, both under the picker's id. The picker reports texts and never keeps a value.
#pragma once

#include "ui/controls/date_settings.h"
#include "ui/controls/dates.h"
#include "ui/controls/look.h"
#include "ui/kit/overlay/dropdown.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace zorv_ui::controls::date {

using picker::Mode;
using picker::Part;

struct Picking {
    gui::FocusHandle calendar;
    std::array<gui::FocusHandle, 3> parts;
    picker::Calendar state;

    static std::shared_ptr<Picking> keyed(std::string const& id, gui::Window& window, Day today);
};

// One frame's operations, copied into every handler.
struct Picker {
    std::shared_ptr<Picking> picking;
    std::shared_ptr<kit::overlay::Dropdown> dropdown;
    Handler<std::string> on_change;
    picker::Chosen value;
    zorv_core::format::Zone time_zone = zorv_core::format::Zone::utc();
    Day today;
    picker::Limits limits;
    int first_weekday = 7;
    Mode mode = Mode::Date;
    bool twelve_hour = true;

    void open(gui::Window& window) const;
    void close(gui::Window& window) const;
    void toggle(gui::Window& window) const;
    void focus_part(Part part, gui::Window& window) const;
    void show_month(int months, gui::Window& window) const;
    void highlight(calendar::Step const& step, gui::Window& window) const;
    void pick_day(Day day, gui::Window& window, gui::App& app) const;
    void set_time(int hour, int minute, gui::Window& window, gui::App& app) const;
    void step_part(Part part, bool up, gui::Window& window, gui::App& app) const;
    // True when the part takes the key (a digit, or "a" and "p" in the meridiem).
    bool type_into(Part part, std::string const& key, gui::Window& window, gui::App& app) const;
    void report(picker::Chosen const& v, gui::Window& window, gui::App& app) const;
};

// The hour, ":", the minute and, on a 12-hour clock, the meridiem.
gui::Div time_parts(Picker const& picker, bool focusable, gui::Window& window, Theme const& theme);

}

namespace zorv_ui::controls {

struct DatePicker {
    enum class Width { Default, Pixels, Full };

    std::string id;
    std::optional<std::string> value;
    date::Mode mode = date::Mode::Date;
    std::optional<Day> min, max;
    std::optional<zorv_core::format::Zone> zone;
    std::optional<std::string> placeholder;
    std::optional<std::string> label;
    Width width = Width::Default;
    float pixels = 0;
    bool disabled = false;
    Handler<std::string> change;
    std::optional<gui::Bounds> bounds;

    explicit DatePicker(std::string id_) : id(std::move(id_)) {}
    // A zone the database knows becomes the picker's own; any other name leaves none.
    DatePicker&& time_zone(std::string_view name) &&;
    template <class F>
    DatePicker&& on_change(F&& f) && { change = handler<std::string>(std::forward<F>(f)); return std::move(*this); }
    gui::Div into_any_element(gui::Window& window, gui::App& app) &&;
};

}
