// The General page: who the person is, the language, the week start, updates, the data
// folder, fault reports and the updates published so far.
#include "app/screens/settings/controls.h"
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/logic.h"
#include "app/screens/settings/pages.h"
#include "app/screens/release.h"

#include "ui/kit/button.h"

#include "core/version.h"

#include <utility>

namespace zorv_mac::settings::general {

namespace {

constexpr float week_select_width = 270;

// Makes the small buttons of the version row. Rendering consumes the builder, so size, variant,
// icon and the disabled flag have to be set before the last line.
gui::Div button(std::string id, std::string label, zorv_ui::kit::ButtonVariant variant, std::optional<IconName> with_icon,
                bool disabled, std::function<void(gui::Window&, gui::App&)> press, gui::Window& window, gui::App& app) {
    auto b = zorv_ui::kit::Button::make(std::move(id)).label(std::move(label)).on_press(std::move(press));
    b.size = zorv_ui::kit::ButtonSize::Sm;
    b.variant = variant;
    b.icon = with_icon;
    b.disabled = disabled;
    return std::move(b).render(window, app);
}

// update_line turns the updating state into a status text, a choice of button and a disabled flag,
// and this row lays them out. updates_section asks the same function whether to show the automatic
// row, so the two rows agree on the state.
gui::Div version_row(View const& view, CallsRef const& calls, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const shown = update_line(view.updating);
    auto row = gui::div().flex_1().flex().flex_row().items_center().gap(12)
                   .child(text("tallowin " + zorv_core::version::text(view.model.version), theme.ink, 13).flex_shrink_none());
    // The status cell is added even when there is no status: empty, it still takes the free width
    // and so keeps the button at the right end of the row.
    row = std::move(row).child(gui::div().flex_1().min_w(gui::px(0)).child(line(shown.status.value_or(""), theme.muted, 12)));
    using zorv_ui::kit::ButtonVariant;
    // A button value other than these two adds nothing, leaving the version and the status alone.
    // Check now can be drawn disabled while it stays in place; Restart to update is enabled
    // whenever it is shown.
    if (shown.button == UpdateButton::CheckNow)
        row = std::move(row).child(button("check-for-updates-now", "Check now", ButtonVariant::Secondary, IconName::Refresh,
                                          shown.button_disabled, on_calls(calls, [](Calls& c) { c.check_now(); }), window, app));
    else if (shown.button == UpdateButton::RestartToUpdate)
        row = std::move(row).child(button("restart-to-update", "Restart to update", ButtonVariant::Primary, std::nullopt, false,
                                          on_calls(calls, [](Calls& c) { c.restart_to_update(); }), window, app));
    return row;
}

// The person's name, the language and the week's first day.
gui::Div you_section(View const& view, CallsRef const& calls, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const& model = view.model;
    // Each option pairs the value the change handler receives with the label the person reads. The
    // select finds the one in force by comparing values, so these must be spelled as
    // preferences::name spells them.
    std::vector<controls::Option> days;
    for (auto& [value, label] : week_start_options(model.first_weekday))
        days.push_back({value, label, std::nullopt});
    // Wide enough for the longest first choice, "As the system has it (Wednesday)", whole.
    controls::Select week{"week-start", std::move(days), std::string(preferences::name(model.week_start)), week_select_width, false,
                          [calls](std::string const& value, gui::Window&, gui::App&) {
                              // The select reports plain text, so it is parsed back into a week
                              // start here; a text that names none leaves the setting as it was.
                              auto chosen = preferences::week_start_from_name(value);
                              // The handler holds a weak reference and locks it only when it runs,
                              // so a pick that arrives after the page's operations are gone does
                              // nothing, and the handler does not keep them alive.
                              auto held = calls.lock();
                              if (chosen && held)
                                  held->start_weeks_on(*chosen);
                          }};
    // Set apart because the initializer above ends at the change handler. It repeats the row's
    // label, which a screen reader would otherwise not tie to the select.
    week.name = "Week starts on";
    // Only the first row passes true as its last value, which leaves out its top line; a row put
    // in front of it has to take that over.
    return section(theme, "You")
        .child(SettingRow{"Shown above what you say in conversations", "Name",
                          gui::div().child(field_input(view.fields.name, 280, window, app, "Name")), theme, true}.render())
        .child(SettingRow{"tallowin speaks English for now. Apps write dates and money the way this computer does.", "Language",
                          gui::div().child(text("English", theme.ink, 13)), theme, false}.render())
        .child(SettingRow{"Where calendars in your apps start each week.", "Week starts on",
                          gui::div().child(std::move(week).render(window, app)), theme, false}.render());
}

// The version, and whether updates are looked for and got ready unasked.
gui::Div updates_section(View const& view, CallsRef const& calls, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const& model = view.model;
    auto updates = section(theme, "Updates")
                       .child(SettingRow{std::nullopt, "Version", version_row(view, calls, theme, window, app), theme, true}.render());
    // When update_line says there is no automatic row the switch is left out altogether rather
    // than drawn disabled.
    if (update_line(view.updating).automatic_row) {
        // The switch shows the model's value and its handler only passes the new one on. It is
        // made anew each frame, so it stays at the old value until the model itself changes.
        controls::Switch automatic{"check-for-updates", "Check for updates and get them ready", model.check_for_updates, false,
                                   [calls](bool on, gui::Window&, gui::App&) {
                                       if (auto held = calls.lock())
                                           held->check_for_updates_automatically(on);
                                   }};
        updates = std::move(updates).child(
            SettingRow{std::nullopt, "Automatically", gui::div().child(std::move(automatic).render(window, app)), theme, false}.render());
    }
    return updates;
}

// The data folder, to show in the file manager.
gui::Div data_section(View const& view, CallsRef const& calls, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const& model = view.model;
    // The press goes through on_calls, which wraps an operation on Calls into a press handler, the
    // same way the version row's buttons do.
    auto show = zorv_ui::kit::Button::make("reveal-data-folder").label(std::string(words::show_in_files))
                    .on_press(on_calls(calls, [](Calls& c) { c.show_data_folder(); }));
    show.size = zorv_ui::kit::ButtonSize::Sm;
    show.icon = IconName::Folder;
    // The path takes the free width and is cut with an ellipsis when it is too long, so the button
    // beside it stays whole on a narrow page.
    auto folder = gui::div().flex_1().flex().flex_row().items_center().gap(10)
                      .child(line(shown_path(model.root), theme.ink, 12).flex_1().font_family(std::string(theme.fonts.mono)))
                      .child(std::move(show).render(window, app));
    return section(theme, "Your data")
        .child(SettingRow{std::nullopt, "Folder", std::move(folder), theme, true}.render())
        .child(section_note(theme, IconName::Lock, "Spaces, apps and conversations are kept in this folder, on this computer."));
}

// Whether a faulting app of a cloud space sends its report, and what a report holds.
gui::Div faults_section(View const& view, CallsRef const& calls, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const& model = view.model;
    // As with the automatic updates, the switch position comes from the model and the handler only
    // reports the wish through Calls.
    controls::Switch faults{"fault-reports", "Tell tallowin cloud, for a space kept there", model.fault_reports, false,
                            [calls](bool on, gui::Window&, gui::App&) {
                                if (auto held = calls.lock())
                                    held->send_fault_reports(on);
                            }};
    return section(theme, "Fault reports")
        .child(SettingRow{std::nullopt, "When an app faults", gui::div().child(std::move(faults).render(window, app)), theme, true}
                   .render())
        .child(section_note(theme, IconName::Lock,
                            "A report says which version of the app and of tallowin faulted, the kind of fault and where in "
                            "the app's code, never what your apps keep or show. Faults in spaces on this computer stay in "
                            "its log."));
}

// The release notes of the updates got before, newest first.
gui::Div past_updates(View const& view, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const& model = view.model;
    auto past = section(theme, "Past updates");
    bool first = true;
    // The entries appear in the order the model holds them; nothing is sorted here, so the list
    // has to arrive newest first.
    for (auto const& update : model.release_notes) {
        auto entry = gui::div().padding({gui::px(14), gui::px(16), gui::px(14), gui::px(16)})
                         .child(screens::release::release(update, theme, window, app));
        // Each entry but the first draws a line above itself. The first sits right under the
        // header's own bottom line and would otherwise show two.
        if (!first)
            entry = std::move(entry).border_widths({1, 0, 0, 0}, theme.line);
        first = false;
        past = std::move(past).child(std::move(entry));
    }
    return past;
}

}

// Builds the whole page anew from the view on each call. The sections borrow calls by reference,
// while the handlers they make copy it, because those run after this function has returned.
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    auto out = page(theme, nav::SettingsPage::General,
                    "Who you are to tallowin, the language it speaks, how it stays up to date, and where your spaces are kept.")
                   .child(you_section(view, calls, theme, window, app))
                   .child(updates_section(view, calls, theme, window, app))
                   .child(data_section(view, calls, theme, window, app))
                   .child(faults_section(view, calls, theme, window, app));
    // Without release notes the card is left out, since past_updates would otherwise draw a header
    // with nothing under it.
    if (!view.model.release_notes.empty())
        out = std::move(out).child(past_updates(view, theme, window, app));
    return out;
}

}
