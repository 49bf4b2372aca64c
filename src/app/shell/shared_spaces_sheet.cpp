/*
 * Draws the sheet for opening a shared space from the flows' shelf and the invitation text the
 * Shell holds. The list part shows one of three states of `shelf.spaces`: still looking, the
 * spaces listed, or a sentence of trouble; the invitation part follows in each case. Presses leave
 * through captured pointers, opening and joining to the flows and closing to the Shell. Nothing is
 * stored here, so a press shows its effect only when those objects have changed and the sheet is
 * built again.
 */
#include "app/shell/field_entities.h"
#include "app/shell/flow_sheets.h"
#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "app/shell/sheet_parts.h"

#include "ui/kit/display.h"

#include <algorithm>

namespace zorv_mac::shell::sheets {

namespace kit = zorv_ui::kit;
using zorv_ui::icons::IconName;

namespace {

gui::Div heading(IconName icon, std::string const& text, Theme const& theme) {
    return gui::div().flex().flex_row().items_center().gap(6).child(overlays::icon(icon, 14, theme.muted))
        .child(line(text, 12, theme.ink2, 600));
}

}

gui::Element shared_spaces_sheet(Shell& shell, flows::Flows& flows, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto const& shelf = flows.shelf;
    // The press handlers outlive this call and copy this pointer, so the flows must stay alive as
    // long as the drawn sheet can be pressed.
    auto* f = &flows;
    // Filled in the order shown from top to bottom, since sheet() adds the parts to its column as
    // they come.
    std::vector<gui::Element> parts;
    parts.push_back(title("Open a shared space",
                          std::string("Everyone who opens a shared space sees its apps and each other, and what changes shows "
                                      "everywhere at once."),
                          theme));
    parts.push_back(heading(IconName::Cloud, "In tallowin cloud", theme));
    if (std::holds_alternative<flows::shelf::Looking>(shelf.spaces)) {
        parts.push_back(line("Looking in tallowin cloud\xE2\x80\xA6", 12.5f, theme.muted));
    } else if (auto const* listed = std::get_if<flows::shelf::Listed>(&shelf.spaces)) {
        if (listed->spaces.empty()) {
            parts.push_back(line("You aren't in a shared space yet. Make one with New Space, or join one with an invitation "
                                 "below.",
                                 12.5f, theme.muted));
        } else {
            auto box = gui::div().id("cloud-spaces").flex().flex_col().border(1, theme.line).rounded(10);
            for (std::size_t n = 0; n < listed->spaces.size(); ++n) {
                auto const& space = listed->spaces[n];
                // Matched by id, not by name; a space found here gets a badge in place of its Open
                // button.
                bool here = std::find(shelf.on_this_mac.begin(), shelf.on_this_mac.end(), space.id) != shelf.on_this_mac.end();
                auto row = gui::div().id("cloud-row", static_cast<std::int64_t>(n)).flex().flex_row().items_center().gap(10).p(10);
                if (n > 0)
                    row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
                row = std::move(row).child(sidebar::letter_tile(space.letter, space.color, theme, 28))
                          .child(overlays::cut_label(space.name, theme.ink, 13));
                // While `shelf.opening` holds an id, every Open button is disabled, so a second
                // opening can't be started from here. With A and B listed and A opening, A reads
                // "Opening…", B still reads "Open", and neither can be pressed. The handler copies
                // the space, because the list may be replaced before the press.
                if (here)
                    row = std::move(row).child(
                        kit::Badge{std::nullopt, "On this computer", kit::Tone(kit::ToneName::Muted), std::nullopt}.render(theme)
                            .id("on-this-computer-" + space.id));
                else
                    row = std::move(row).child(button(window, app, "open-cloud-" + space.id,
                                                      shelf.opening == space.id ? "Opening\xE2\x80\xA6" : "Open",
                                                      kit::ButtonVariant::Secondary,
                                                      [f, space](gui::Window&, gui::App&) { f->open_from_cloud(space); },
                                                      shelf.opening.has_value(), kit::ButtonSize::Sm));
                box = std::move(box).child(std::move(row));
            }
            parts.push_back(std::move(box));
        }
    } else {
        // `std::get` throws for any other alternative, so a new state of the shelf needs its own
        // branch above.
        parts.push_back(line(std::get<flows::shelf::Trouble>(shelf.spaces).sentence, 12.5f, theme.warn));
    }
    // Separate from the list's own trouble: this line is added below whichever state was drawn.
    if (shelf.trouble)
        parts.push_back(line(*shelf.trouble, 12.5f, theme.warn));
    parts.push_back(heading(IconName::Link, "Join with an invitation", theme));
    // Text made only of blanks trims to nothing and leaves Open disabled. The handler passes no
    // text along.
    auto const& typed = shell.fields[FieldId::InvitationLink];
    parts.push_back(gui::div().flex().flex_row().gap(8).items_center()
                        .child(field_box("join-field", "Invitation link", typed, "The link you were sent", theme, field_view(shell, FieldId::InvitationLink)).flex_1())
                        .child(button(window, app, "join-with-code", "Open", kit::ButtonVariant::Primary,
                                      [f](gui::Window&, gui::App&) { f->join_with_code(); }, flows::trimmed(typed).empty())));
    // The trouble takes the place of the hint, so one of the two is always under the field.
    if (shelf.join_trouble)
        parts.push_back(line(*shelf.join_trouble, 12.5f, theme.warn));
    else
        parts.push_back(line("Paste the link you were sent. Someone in a shared space makes one with Invite in the space's "
                             "menu.",
                             12.5f, theme.muted));
    Shell* s = &shell;
    parts.push_back(buttons(elements(button(window, app, "shared-spaces-close", "Close", kit::ButtonVariant::Ghost,
                                            [s](gui::Window&, gui::App&) { s->hide_overlay(); }))));
    return sheet("shared-spaces-sheet", member_sheet_width, std::move(parts), theme);
}

}
