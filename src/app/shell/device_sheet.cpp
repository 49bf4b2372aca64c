/*
 * Builds the sheet that asks whether an app may use the camera, the microphone or notifications.
 * The wording comes from the device and the app's name, and either button passes a yes or no to
 * `Hands::answer_permission`; nothing is stored or decided here.
 */
#include "app/shell/device_sheet.h"

#include "app/screens/ui.h"
#include "app/shell/frames.h"
#include "app/shell/sheet_parts.h"

#include "ui/kit/display.h"

#include <fmt/core.h>

namespace zorv_mac::shell::devices {

namespace kit = zorv_ui::kit;

SheetWords sheet_words(std::string const& app_name, shell::Device device) {
    switch (device) {
    case shell::Device::Camera:
        // The three escaped bytes are the UTF-8 form of the › sign. The space after them matters:
        // a hex digit there would be read as part of the last escape.
        return {fmt::format("Let {} use the camera?", app_name),
                fmt::format("{} sees what the camera sees while it's on screen, and keeps the photos and clips you take in this "
                            "space. You can take this back in Settings \xE2\x80\xBA Permissions.",
                            app_name)};
    case shell::Device::Microphone:
        return {fmt::format("Let {} use the microphone?", app_name),
                fmt::format("{} hears the microphone only while you record, and keeps what you record in this space. You can "
                            "take this back in Settings \xE2\x80\xBA Permissions.",
                            app_name)};
    case shell::Device::Notifications:
        return {fmt::format("Let {} show notifications?", app_name),
                fmt::format("{} can show you notifications on this computer, under its name. You can take this back in "
                            "Settings \xE2\x80\xBA Permissions.",
                            app_name)};
    }
    // Reached only by a value outside the three cases, which gets an empty title and body.
    return {};
}

gui::Div permission_sheet(zorv_core::app::AppManifest const* manifest, shell::Device device, screens::Reach const& reach,
                          zorv_ui::kit::Theme const& theme, gui::Window& window, gui::App& app) {
    // A null manifest is allowed: the sheet then speaks of "This app" and shows a sand-coloured
    // grid tile, so the question can still be answered.
    std::string name = manifest ? manifest->name : std::string("This app");
    auto icon = manifest ? screens::ui::icon_named(manifest->icon) : zorv_ui::icons::IconName::Grid;
    std::string color = manifest ? manifest->color : std::string("sand");
    auto words = sheet_words(name, device);
    // `allow` is copied into the handler, so the two buttons carry separate answers, false for
    // "Don't allow" and true for "Allow".
    auto answer = [&reach](bool allow) {
        return screens::ui::on_hands(reach, [allow](screens::Hands& hands) { hands.answer_permission(allow); });
    };
    // The text column takes the room left beside the 36-wide tile; its minimum width of 0 lets it
    // shrink, so a long app name need not push the row wider than the sheet.
    return overlays::sheet(theme).id("device-permission-sheet")
        .child(gui::div().flex().flex_row().items(gui::AlignItems::Start).gap(12)
                   .child(kit::Tile{color, 36, icon}.render(theme))
                   .child(gui::div().flex_1().min_w(gui::px(0))
                              .child(overlays::sheet_title(theme, words.title, words.body))))
        .child(sheets::buttons(sheets::elements(
            sheets::button(window, app, "permission-refuse", "Don't allow", kit::ButtonVariant::Ghost, answer(false)),
            sheets::button(window, app, "permission-allow", "Allow", kit::ButtonVariant::Primary, answer(true)))));
}

}
