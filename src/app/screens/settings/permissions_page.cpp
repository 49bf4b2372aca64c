// The Permissions page: what apps may use (each grant with "Take back"), and what agents
// may do.
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/pages.h"

#include "ui/kit/button.h"
#include "ui/kit/display.h"

#include <utility>

namespace zorv_mac::settings::permissions_page {

namespace {

// The word shown beside a grant's button. The return after the switch covers a value none of the
// cases match: its row is still drawn and can still be taken back, only with no word for the use.
std::string use_label(permissions::Use use) {
    switch (use) {
    case permissions::Use::Camera: return "Camera";
    case permissions::Use::Microphone: return "Microphone";
    case permissions::Use::Notifications: return "Notifications";
    }
    return "";
}

}

// Draws one row per grant whose space and app are still in the workspace, in the order of
// `view.grants`, then the note and the fixed section on agents.
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    auto out = page(theme, nav::SettingsPage::Permissions, "What apps and agents may do without asking you first.");
    auto apps = section(theme, "What apps may use");
    // Counts the rows drawn, not the grants walked. With three grants whose first app is gone, the
    // other two get the button ids 0 and 1, and the first row drawn is still the one without a
    // line above it.
    std::size_t shown = 0;
    for (auto const& grant : view.grants) {
        auto const* space = view.workspace.find(grant.space);
        auto const* entry = space ? space->app(grant.app) : nullptr;
        if (!entry)
            continue;
        auto const& manifest = entry->manifest;
        auto tile_icon = zorv_ui::icons::from_name(manifest.icon).value_or(IconName::Grid);
        auto take = zorv_ui::kit::Button::make("take-back-permission-" + std::to_string(shown)).label("Take back")
                        .on_press(on_calls(calls, [grant](Calls& c) { c.take_back(grant); }));
        take.size = zorv_ui::kit::ButtonSize::Sm;
        take.variant = zorv_ui::kit::ButtonVariant::Ghost;
        auto row = gui::div().flex().flex_row().items_center().gap(12).min_h(gui::px(52))
                       .padding({gui::px(10), gui::px(16), gui::px(10), gui::px(16)})
                       .child(zorv_ui::kit::Tile{manifest.color, 28, tile_icon}.render(theme))
                       .child(gui::div().flex().flex_col().flex_1().min_w(gui::px(0))
                                  .child(line(manifest.name, theme.ink, 13).font_weight(600))
                                  .child(line(space->name, theme.muted, 12)))
                       .child(text(use_label(grant.use), theme.ink2, 13))
                       .child(std::move(take).render(window, app));
        // The line belongs to the top of each row but the first, so lines stand only between rows.
        if (shown > 0)
            row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
        apps = std::move(apps).child(std::move(row));
        ++shown;
    }
    // Also reached when there are grants but none of them could be matched to an app.
    if (shown == 0)
        apps = std::move(apps).child(section_text(
            "No app may use the camera or the microphone yet. An app asks the first time it needs one, and you choose.", theme.muted));
    apps = std::move(apps).child(section_note(theme, IconName::Lightbulb,
                                              "Taking one back turns it off at once; the app asks again the next time it needs it."));
    return std::move(out).child(std::move(apps)).child(
        section(theme, "Agents")
            .child(section_text("Agents change only the app they are building, inside its own folder, and one step undoes what "
                                "they did.",
                                theme.ink2)));
}

}
