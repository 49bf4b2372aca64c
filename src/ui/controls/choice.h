// choice: the two controls that choose one of a row of options, Segmented (a sunken
// track whose chosen segment is raised) and Tabs (a tab bar with an accent underline
// that glides to a newly chosen tab, above optional content). Both are builders made
// afresh every frame; they report a choice through the caller's handler and never keep
// the chosen value. Tabs keep their Underline (the tabs' measured places and the glide)
// under their id.
#pragma once

#include "ui/controls/look.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/layout.h"

#include "gui/clock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::controls {

// A label that keeps the width of its weight-500 form whatever weight it is drawn in
// (0 to 3: 400, 500, 600, 700), so a segment or tab keeps its width when chosen.
gui::Div steady_label(std::string const& label, int weight_choice);

enum class Step { Previous, Next, First, Last };
// The option a key finds among `count`, `chosen` being the chosen index: no wrap-around.
std::optional<std::size_t> stepped(Step step, std::optional<std::size_t> chosen, std::size_t count);

struct SegmentOption {
    std::string value;
    std::string label;
    std::optional<icons::IconName> icon;
};

struct Segmented {
    std::vector<SegmentOption> options;
    std::string id;
    std::optional<std::string> value;
    Handler<std::string> change;
    bool disabled = false;

    template <class F>
    Segmented&& on_change(F&& f) && { change = handler<std::string>(std::forward<F>(f)); return std::move(*this); }
    gui::Div into_any_element(gui::Window& window, gui::App& app) &&;
};

struct TabOption {
    std::string value;
    std::string label;
    std::optional<icons::IconName> icon;
};

namespace tabs {

// The measured places of the tabs and the glide, kept under the control's id.
struct Underline {
    std::optional<std::size_t> target;
    std::vector<std::shared_ptr<gui::Bounds>> cells;
    float from_left = 0, from_width = 0;
    std::optional<gui::Instant> started;
    std::shared_ptr<gui::Bounds> row = std::make_shared<gui::Bounds>();
};

struct Place {
    float left = 0, width = 0;
    bool operator==(Place const&) const = default;
};

// One frame's update: the place of the gliding underline, none while it rests.
std::optional<Place> update(Underline& underline, std::size_t count, std::optional<std::size_t> chosen, bool reduce_motion,
                            gui::Instant now);

}

struct Tabs {
    std::vector<TabOption> options;
    std::string id;
    std::optional<std::string> value;
    std::optional<gui::Element> content;
    Handler<std::string> change;
    kit::Layout layout;

    template <class F>
    Tabs&& on_change(F&& f) && { change = handler<std::string>(std::forward<F>(f)); return std::move(*this); }
    gui::Div into_any_element(gui::Window& window, gui::App& app) &&;
};

}
