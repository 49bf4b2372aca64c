// update_notices: the window's side of updating. It follows the updater's state (a ready
// update shows a small card with "What's new", "Restart to update" and "Later"), takes the
// published release notes once a run (kept in updates.json, and shown by themselves once
// after the program was updated), and draws the What's new sheet in its two forms: the
// notes of the ready update, or the notes of the versions published since the one the
// person was last told about.
#pragma once

#include "app/feed.h"
#include "app/shell/shell.h"
#include "ui/kit/style.h"

#include "core/result.h"
#include "gui/element.h"

#include <functional>
#include <optional>

namespace zorv_mac::shell::update_notices {

using zorv_ui::kit::Theme;

// Takes the updater's next state; true when it differs from the one held, so the window
// redraws; an equal state changes nothing.
bool take_state(Shell& shell, updating::Updating next);

// What the published list is kept and told with.
struct Telling {
    std::optional<feed::Version> seen;  // the version the person was last told about
    std::function<zorv_core::Result<void>(feed::Published const&)> keep;  // writes updates.json
    std::function<zorv_core::Result<void>(feed::Version)> remember;        // keeps the version told about
};
// The published list arrived: `fresh` from the feed, none when it could not be read, and
// then the copy kept at the last run is used. The release notes become those up to the
// running version; the versions new since the last one told about open the What's new
// sheet by themselves, unless a menu or sheet is shown (then nothing is remembered, and the
// sheet comes at a later start).
void published_arrived(Shell& shell, std::optional<feed::Published> fresh, std::optional<feed::Published> const& kept,
                       Telling const& telling);

// Opens the What's new sheet: the ready update's notes, or the newest notes up to the
// running version; nothing when neither is known.
void show_whats_new(Shell& shell);
// "Later": the ready version's notice stays hidden for the rest of the run.
void later(Shell& shell);

// The card shown while an update is ready and was not put off; none otherwise.
std::optional<gui::Div> update_notice(Shell& shell, Theme const& theme, gui::Window& window, gui::App& app);

inline constexpr float whats_new_width = 520;
inline constexpr float whats_new_body_height = 400;
gui::Div whats_new_sheet(Shell& shell, overlay::WhatsNew const& shown, Theme const& theme, gui::Window& window, gui::App& app);

}
