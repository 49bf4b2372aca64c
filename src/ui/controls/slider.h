// slider: the kit's control for one number, or a low and high pair, on a horizontal
// track in whole steps. A builder made afresh every frame; what lasts between frames (a
// drag in progress, the thumbs' focus handles, the fill's tween, the track's bounds and
// the per-frame report record) is one Dragging kept under the slider's id. While a thumb
// is dragged the slider shows its own running value and reports it at most once a frame
// to `on_change`; the release reports the final value to `on_commit`. Keys report to both
// at once.
#pragma once

#include "ui/controls/look.h"
#include "ui/controls/per_frame.h"
#include "ui/controls/scale.h"
#include "ui/kit/motion.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace zorv_ui::controls::slider {

struct Dragging {
    std::optional<SliderValue> start;
    std::optional<SliderValue> current;
    std::optional<kit::Motion<kit::Filled>> filled;
    std::array<gui::FocusHandle, 2> focus;  // Thumb::One and Thumb::Low, then Thumb::High
    std::shared_ptr<gui::Bounds> track = std::make_shared<gui::Bounds>();
    PerFrame<SliderValue> live;
    std::optional<Thumb> thumb;

    static std::shared_ptr<Dragging> keyed(std::string const& id, gui::Window& window);
    gui::FocusHandle focus_of(Thumb t) const { return focus[t == Thumb::High ? 1 : 0]; }
};

// What the listeners of one frame hold.
struct Reports {
    SliderValue value;
    std::shared_ptr<Dragging> dragging;
    Scale scale;
    Handler<SliderValue> on_change;
    Handler<SliderValue> on_commit;

    void press(gui::MouseDownEvent const& event, gui::Window& window, gui::App& app) const;
    void drag(float x, gui::Window& window, gui::App& app) const;
    void release(gui::Window& window, gui::App& app) const;
    void key(Thumb thumb, KeyStep step, gui::Window& window, gui::App& app) const;
    // A value set from outside (a screen reader): the nearest step inside the scale, never
    // past the other thumb, reported to both at once as a key is.
    void set(Thumb thumb, double v, gui::Window& window, gui::App& app) const;
};

// The window-level pointer listeners of a drag, for the next frame's input.
void follow_pointer(Reports const& reports, gui::Window& window);

struct Slider {
    SliderValue value;
    Scale scale;
    std::string id;
    std::optional<std::string> label;
    std::optional<float> width;
    bool disabled = false;
    Handler<SliderValue> change;
    Handler<SliderValue> commit;

    Slider(std::string id_, SliderValue value_, Scale scale_) : value(value_), scale(scale_), id(std::move(id_)) {}
    template <class F>
    Slider&& on_change(F&& f) && { change = handler<SliderValue>(std::forward<F>(f)); return std::move(*this); }
    template <class F>
    Slider&& on_commit(F&& f) && { commit = handler<SliderValue>(std::forward<F>(f)); return std::move(*this); }
    gui::Div into_any_element(gui::Window& window, gui::App& app) &&;
};

}
