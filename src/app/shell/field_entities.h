// field_entities: the window's fourteen text inputs as editable text fields. The Shell
// keeps each input's text (`Fields`); here each input is a TextField entity of the UI
// framework, made with the first frame and kept for the Shell's life, so that an input
// keeps its caret, selection and undo history while its screen or sheet comes and goes.
//
// Each field's events reach `Shell::on_field` through one subscription that holds the
// Shell weakly. The two sides are kept in step once a frame: a text the Shell put in
// place (a sheet filling its fields, a sent message clearing the composer) goes into the
// field, not undoably; a text the field took without an event (a press that emptied it)
// comes back into the Shell's copy.
#pragma once

#include "app/shell/shell.h"

#include "ui/kit/input.h"

#include "gui/element.h"
#include "gui/subscription.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::shell {

class FieldEntities {
public:
    // The Shell's fields, made with its first frame.
    static FieldEntities& of(Shell& shell, gui::Window& window, gui::App& app);

    FieldEntities(Shell& shell, gui::Window& window, gui::App& app);
    FieldEntities(FieldEntities const&) = delete;
    FieldEntities& operator=(FieldEntities const&) = delete;

    zorv_ui::kit::Field const& operator[](FieldId id) const { return m_fields[static_cast<std::size_t>(id)]; }
    // Brings the fields and the Shell's texts in step (see above).
    void follow(Shell& shell, gui::App& app);
    // Shows `wanted` in the empty composer (Chat's word for what it is aimed at).
    void follow_placeholder(std::string const& wanted, gui::App& app);
    // Gives a field the keyboard focus; a one-line field then has all its text selected.
    void focus(FieldId id, gui::Window& window) const;
    bool focused(FieldId id, gui::Window const& window) const;

private:
    std::vector<zorv_ui::kit::Field> m_fields;
    // The Shell's text as this side last saw it; a different one was set by the Shell.
    std::array<std::string, field_count> m_seen;
    std::vector<gui::Subscription> m_events;
};

// The field's own view, to put in the box a screen draws for it; none before the Shell's
// first frame made the fields.
std::optional<gui::Element> field_view(Shell const& shell, FieldId id);

// The asks of the Shell that the window answers itself: the keyboard focus and the fold of
// the sidebar. False for every other ask.
bool answer_in_window(Ask const& asked, Shell& shell, gui::Window& window, gui::App& app);

// Folds the built-in sidebar away, or brings it back, from where its fold is at `now`: only
// while the window shows a space with that sidebar. A palette shown under it closes; folding
// away ends a rename in place with the text typed so far and gives the Shell the focus.
// True when the fold started.
bool toggle_sidebar(Shell& shell, gui::Instant now, bool reduce_motion = false);

}
