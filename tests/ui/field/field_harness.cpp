/*
 * Opens a headless window around one text field and gives tests short calls that change it. Text,
 * selection and suggestions change through update, which runs the window until idle, so a test can
 * check the result straight away.
 */
#include "field_harness.h"

#include "gui/window.h"

namespace field_test {

Harness::Harness(float width, std::optional<std::pair<std::size_t, std::size_t>> rows, gui::WindowOptions options, float top) {
    zorv_ui::field::register_actions(host.app().actions());
    zorv_ui::field::bind_keys(host.app());
    // The view closure and the event handler hold pointers into this Harness, so it must stay at
    // one address.
    std::optional<gui::Entity<TextField>>* slot = &field;
    window = host.open({640, 400}, [slot, width, top](gui::Window& w, gui::App& app) {
        // Making the field takes a window, so the first build creates it and later builds reuse it
        // with its state.
        if (!*slot) {
            auto made = TextField::make(w);
            *slot = app.create(std::move(made));
        }
        return gui::Element(gui::div().padding({gui::px(top), gui::px(10), gui::px(10), gui::px(10)}).child(gui::div().w(width).child(gui::view(**slot))));
    }, options);
    // The builder must have run by here, as the steps below dereference `field`.
    window->run_until_idle();
    if (rows)
        update([&](TextField& tf, zorv_ui::field::Cx&) { tf = std::move(tf).multi_line(rows->first, rows->second); });
    // Subscribing after the multi-line change keeps that change out of `events`.
    subscription = host.app().subscribe<FieldEvent>(field->id(), [this](FieldEvent const& e, gui::App&) { events.push_back(e); });
    window->run_until_idle();
}

void Harness::focus() {
    f().focus(win());
    window->run_until_idle();
}

void Harness::set_text(std::string const& text) {
    update([&](TextField& tf, zorv_ui::field::Cx& cx) { tf.set_text(text, cx); });
}

void Harness::select(std::size_t start, std::size_t end, bool reversed) {
    update([&](TextField& tf, zorv_ui::field::Cx& cx) { tf.set_selection(start, end, reversed, true, cx); });
}

void Harness::suggest(std::vector<zorv_ui::field::SuggestionList> lists) {
    update([&](TextField& tf, zorv_ui::field::Cx& cx) { tf.set_suggestions(std::move(lists), cx); });
}

zorv_ui::field::SuggestionList list_of(std::string trigger, std::vector<std::string> labels) {
    zorv_ui::field::SuggestionList list{std::move(trigger), {}};
    for (auto& label : labels)
        list.entries.push_back({{}, label, label, {}, {}});
    return list;
}

}
