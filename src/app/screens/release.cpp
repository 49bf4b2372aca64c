/*
 * Builds an update's block afresh from the feed's fields on each call and keeps nothing between
 * frames. release stacks its header row over whatever notes_of returns, so the notes are drawn the
 * same way with or without the header.
 */
#include "app/screens/release.h"

#include "app/screens/ui.h"

#include "core/format/moment_text.h"
#include "core/version.h"
#include "ui/markdown/view.h"

namespace zorv_mac::screens::release {

gui::Div notes_of(std::string const& notes, gui::Window& window, gui::App& app) {
    return gui::div().flex().flex_col().child(zorv_ui::markdown::Markdown(std::nullopt, notes).render(window, app));
}

gui::Div release(feed::Update const& update, zorv_ui::kit::Theme const& theme, gui::Window& window, gui::App& app) {
    // The day is worded by a default-constructed Locale, so it follows nothing in the window or
    // the theme.
    auto day = zorv_core::format::short_date(update.released, zorv_core::format::Locale{});
    return gui::div().flex().flex_col().gap(6)
        .child(gui::div().flex().flex_row().items_center().gap(8)
                   .child(ui::text(theme.ink, "tallowin " + zorv_core::version::text(update.version), 13.5f).font_weight(600))
                   .child(ui::text(theme.muted, std::move(day), 12)))
        .child(notes_of(update.notes, window, app));
}

}
