/*
 * Builds the sheet for making or editing a space out of state the Shell holds: two text fields,
 * the chosen colour, the cloud-or-computer choice and the progress of a cloud creation. None of it
 * is kept here, so the click handlers on cards and swatches write their choice into the Shell and
 * ask for a redraw, and the next build shows the result. space_sheet puts the pieces together and
 * enables the action button by space_sheet_ready. Saving is only requested, with a SaveSpaceSheet
 * message. The handlers capture the Shell by reference, so it must outlive the elements.
 */
#include "app/shell/space_sheet.h"

#include "app/flows/flows.h"
#include "app/live/space_file.h"
#include "app/shell/field_entities.h"
#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "core/theme/choice.h"
#include "core/white_space.h"
#include "ui/kit/button.h"

#include <utility>

namespace zorv_mac::shell::overlays {

namespace {

using gui::px;
using zorv_ui::icons::IconName;
using zorv_ui::theme::with_opacity;
namespace kit = zorv_ui::kit;

// The state of a space being made in the cloud; none before the flows are made.
flows::SheetWork const* cloud_work(Shell const& shell) {
    // The pointer leads into the flows object and is borrowed, so it holds only as long as
    // shell.flows does. Callers test it for null before use.
    return shell.flows ? &shell.flows->new_space_work : nullptr;
}

// A text of nothing but white space counts as blank, so a name of two spaces leaves the action
// button disabled.
bool blank(std::string const& text) { return zorv_core::white_space::trimmed(text).empty(); }

gui::Div option_card(std::string const& id, std::string title, IconName mark, std::string description, bool cloud,
                     Theme const& theme, Shell& shell) {
    // Both cards read the same flag and compare it with their own `cloud`, so exactly one of the
    // pair is checked whatever the flag holds.
    bool chosen = shell.new_space_in_cloud == cloud;
    gui::StyleRefinement hover;
    hover.background = gui::Fill{with_opacity(theme.sel, 0.5f), {}};
    auto radio = chosen ? gui::div().w(16).h(16).flex_shrink_none().rounded(9999).bg(theme.panel).border(5, theme.accent)
                        : gui::div().w(16).h(16).flex_shrink_none().rounded(9999).border(1.5f, theme.line2);
    // The chained calls run in order: `title` is copied into the accessible name here and moved
    // into the visible label only further down. Moving it earlier would leave the radio button
    // without a name.
    return gui::div().id("new-space-home-" + id).flex().flex_row().items_center().px_(10).py(8).gap(10).rounded(9)
        .accessible({gui::Role::Radio, title, chosen, {}, false, chosen})
        .border(1, chosen ? theme.accent : theme.line).hover(hover).cursor(gui::CursorStyle::Pointer)
        .on_click([&shell, cloud](gui::ClickEvent const& e, gui::EventControl&, gui::Window&, gui::App&) {
            if (e.button != gui::MouseButton::Left)
                return;
            // The old value is not compared, so pressing the card already chosen also clears a
            // failed attempt.
            shell.new_space_in_cloud = cloud;
            // Another choice clears a failed attempt's sentence; a space being made stays so.
            if (shell.flows && shell.flows->new_space_work.failed())
                shell.flows->new_space_work = flows::SheetWork::idle();
            shell.tell(ask::Redraw{});
        })
        .child(std::move(radio))
        .child(icon(mark, 14, theme.ink2))
        .child(gui::div().flex_1().min_w(px(0)).flex().flex_col()
                   .child(cut_label(std::move(title), theme.ink, 12.5f))
                   .child(cut_label(std::move(description), theme.muted, 11.5f)));
}

}

std::string letter_preview(std::string const& letter, std::string const& name) {
    return live::space_file::letter_of(letter, name);
}

// The name is required in both modes, but cloud work holds back only a new space: an existing one
// can still be edited while another is being made. Before the flows exist `work` is null and the
// name alone decides. The letter is not checked.
bool space_sheet_ready(Shell const& shell, bool new_space) {
    if (blank(shell.fields[FieldId::SpaceName]))
        return false;
    auto const* work = cloud_work(shell);
    return !(new_space && work && work->busy());
}

gui::Div swatch(std::string const& name, bool chosen, Theme const& theme, Shell& shell) {
    // "graphite" takes its fill from the current theme instead of the palette entry, so this one
    // disc changes with the theme.
    auto fill = name == "graphite" ? theme.tile_dark : zorv_ui::theme::hsla(zorv_core::theme::app_color(name).fill.rgba);
    auto disc = gui::div().w(24).h(24).flex_shrink_none().rounded(9999).bg(fill);
    gui::StyleRefinement hover;
    hover.opacity = 0.85f;
    // A radio button named by its colour, the chosen one checked.
    auto box = gui::div().id("space-color-" + name).relative().w(24).h(24).flex_shrink_none().cursor(gui::CursorStyle::Pointer)
                   .accessible({gui::Role::Radio, name, chosen, {}, false, chosen})
                   .on_click([&shell, name](gui::ClickEvent const& e, gui::EventControl&, gui::Window&, gui::App&) {
                       if (e.button != gui::MouseButton::Left)
                           return;
                       // The handler owns a copy of `name`. The reference passed in belongs to a
                       // loop local in space_sheet, which is gone long before a click.
                       shell.space_sheet_color = name;
                       shell.tell(ask::Redraw{});
                   });
    // The ring is 32 wide around a disc of 24, so it starts (32 - 24) / 2 = 4 outside the box on
    // each axis, hence the -4 offsets. Being absolute, it leaves the box at 24 and the row of
    // swatches doesn't shift when the choice moves.
    if (chosen)
        return std::move(box)
            .child(std::move(disc))
            .child(gui::div().id("space-color-ring").absolute().top(px(-4)).left(px(-4)).w(32).h(32).rounded(9999).border(2, fill));
    // Only a disc that isn't chosen fades under the pointer.
    return std::move(box).hover(hover).child(std::move(disc).shadow({gui::Shadow{with_opacity(fill, 0.1f), {}, 0, 1}}));
}

// A null `space` means a new one. An edited space supplies nothing but its name for the title; the
// field texts and the colour come from the Shell, so they must already hold that space's values
// when the sheet opens.
gui::Div space_sheet(Shell& shell, live::workspace::Space const* space, Theme const& theme, gui::Window& window, gui::App& app) {
    bool new_space = space == nullptr;
    auto const* work = cloud_work(shell);
    bool busy = work && work->busy();
    auto const& name = shell.fields[FieldId::SpaceName];
    auto const& letter = shell.fields[FieldId::SpaceLetter];
    auto title = new_space ? std::string("New space") : "Edit " + space->name;
    auto subtitle = new_space ? std::string("A space keeps its own apps, data and conversations.")
                              : std::string("The new look shows wherever the space does. Its apps and data stay as they are.");
    auto swatches = gui::div().id("space-colors").flex().flex_row().gap(8);
    for (auto const& color : zorv_core::theme::app_colors()) {
        std::string color_name(color.name);
        swatches = std::move(swatches).child(swatch(color_name, color_name == shell.space_sheet_color, theme, shell));
    }
    auto panel = sheet(theme).id("space-sheet")
                     .child(sheet_title(theme, std::move(title), std::move(subtitle)))
                     .child(gui::div().flex().flex_row().items(gui::AlignItems::End).gap(12)
                                .child(sidebar::letter_tile(letter_preview(letter, name), shell.space_sheet_color, theme, 44)
                                           .id("space-letter-preview"))
                                .child(gui::div().flex_1().min_w(px(0)).flex().flex_col()
                                           .child(field_stand_in("space-name", "Name", name, "Family, Work, Side project\xE2\x80\xA6", theme,
                                                                         field_view(shell, FieldId::SpaceName))))
                                .child(gui::div().w(64).flex_shrink_none().flex().flex_col().child(field_stand_in("space-letter", "Letter", letter, "", theme, field_view(shell, FieldId::SpaceLetter)))))
                     .child(gui::div().flex().flex_col().gap(8).child(label("Color", theme.ink2, 12)).child(std::move(swatches)));
    // Where a space lives is asked only when it is made, so an edit shows neither the two cards
    // nor the sentence of a failed cloud attempt.
    if (new_space) {
        auto computer = shell.data.settings.computer_name.empty() ? std::string("This computer") : shell.data.settings.computer_name;
        panel = std::move(panel).child(
            gui::div().flex().flex_col().gap(6)
                .child(label("Where it lives", theme.ink2, 12))
                .child(option_card("this-mac", computer, IconName::Laptop, "Private to you, and works offline", false, theme, shell))
                .child(option_card("cloud", "tallowin cloud", IconName::Cloud, "Others can join it, even while this computer sleeps",
                                   true, theme, shell)));
        if (work && work->failed())
            panel = std::move(panel).child(label(work->sentence, theme.warn, 12.5f).id("new-space-failure"));
    }
    auto cancel = kit::Button::make("new-space-cancel").label("Cancel");
    cancel.variant = kit::ButtonVariant::Ghost;
    // "Creating…" appears under the same conditions that make space_sheet_ready return false for a
    // busy new space, so that label always comes with a disabled button. An edit reads "Save" even
    // while cloud work runs.
    auto create = kit::Button::make("new-space-create").label(new_space ? (busy ? "Creating\xE2\x80\xA6" : "Create space") : "Save");
    create.variant = kit::ButtonVariant::Primary;
    create.disabled = !space_sheet_ready(shell, new_space);
    gui::Element cancel_element = std::move(cancel).on_press([&shell](gui::Window&, gui::App&) { shell.hide_overlay(); }).render(window, app);
    gui::Element create_element = std::move(create)
                                      .on_press([&shell](gui::Window&, gui::App&) {
                                          // The message carries no values; whoever handles it has
                                          // to take the name, letter, colour and place from the
                                          // Shell.
                                          shell.tell(ask::Chrome{chrome::SaveSpaceSheet{}});
                                      })
                                      .render(window, app);
    return std::move(panel).child(
        gui::div().flex().flex_row().justify(gui::Justify::End).gap(8).child(std::move(cancel_element)).child(std::move(create_element)));
}

}
