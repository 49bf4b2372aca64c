// g++ 12 reports the moved element variant's view handle as maybe uninitialized here when
// it inlines the rows into the panel (a false positive: the handle is moved from a built one).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/screens/home.h"

#include "app/screens/ui.h"
#include "app/screens/words.h"
#include "app/time.h"

#include "ui/kit/button.h"
#include "ui/kit/display.h"

#include <string>
#include <utility>

namespace zorv_mac::screens::home {

namespace kit = zorv_ui::kit;
namespace lh = live::home;
using Kind = lh::Unreached::Kind;
using ui::edges;
using ui::top_margin;

// For DidNotOpen the pointer leads into u.sentence, so it holds just as long as `u` lives
// unchanged; the other cases return literals. Copy the text if it must outlast `u`.
char const* body_of(lh::Unreached const& u) {
    // Without a default case the compiler can warn when a Kind is added and not handled here. The
    // return after the switch covers a value outside the enum.
    switch (u.kind) {
    case Kind::Connecting: return "What's kept there shows in a moment.";
    case Kind::Unreachable: return "What's kept there shows again once it's back.";
    case Kind::SignedOut: return "Settings › tallowin cloud signs you in, and what's kept there shows again.";
    case Kind::Gone:
        // Gone covers two situations: the person is no longer a member, which an invitation can
        // mend, or the space itself can't be opened from here.
        return u.not_a_member ? "Someone in it can invite you again with a link." : "Its apps and data can't be opened from this computer.";
    case Kind::NeedsNewer: return "Update tallowin on this computer, and the space opens again.";
    case Kind::DidNotOpen: return u.sentence.c_str();
    }
    return "";
}

// Goes through the same kinds as body_of, so a new Kind needs a case in both. A value outside the
// enum gets the warning sign.
ui::IconName icon_of(lh::Unreached const& u) {
    switch (u.kind) {
    case Kind::Connecting: return ui::IconName::Plug;
    case Kind::Unreachable: return ui::IconName::Clock;
    case Kind::SignedOut: return ui::IconName::Key;
    case Kind::Gone: return u.not_a_member ? ui::IconName::Lock : ui::IconName::Warning;
    case Kind::NeedsNewer: return ui::IconName::Download;
    case Kind::DidNotOpen: return ui::IconName::Warning;
    }
    return ui::IconName::Warning;
}

namespace {

std::string when(std::uint64_t at, Input const& input) {
    auto moment = static_cast<std::int64_t>(at);
    // A now_ms of 0 means that no current time was given; the time is then put in words without
    // one, and not measured against 0.
    return input.now_ms ? time::when(moment, input.now_ms, time::local_zone()) : time::when(moment);
}

// The length counts bytes, as std::string::size() does, not characters. A run holds no start of
// its own: it begins where the one before it ends, so the lengths together must cover the text.
gui::TextRun run(std::size_t length, int weight, gui::Hsla color, kit::Theme const& t) {
    gui::TextRun r;
    r.length = length;
    r.font = kit::Theme::sans_font(t);
    r.font.weight = weight;
    r.color = color;
    return r;
}

// The heading at weight 600, then a space and the body in muted.
gui::Text heading_and_body(std::string const& heading, std::string const& body, kit::Theme const& t) {
    // The space between belongs to the second run, hence the + 1. A heading of 4 bytes and a body
    // of 10 make a text of 15, with runs of 4 and 11.
    return gui::text(heading + " " + body).runs({run(heading.size(), 600, t.ink, t), run(body.size() + 1, 400, t.muted, t)});
}

// The id comes from the caller because an empty space shows two of these at once, one in the
// header and one in the panel, and they need different ids.
gui::Div new_app(std::string id, Reach const& reach, gui::Window& window, gui::App& app) {
    auto button = kit::Button::make(std::move(id)).label(words::new_app)
                      .on_press(ui::on_shell(reach, [hands = reach.hands](ToShell& shell, gui::Window&, gui::App&) {
                          // The conversation is opened first, so that the focus is asked for once
                          // the new one is there. Without hands it still opens and just the focus
                          // is left out.
                          shell.open_new_conversation();
                          if (hands)
                              hands->focus_composer();
                      }));
    button.icon = ui::IconName::Plus;
    button.variant = kit::ButtonVariant::Primary;
    return std::move(button).render(window, app);
}

// The "Remove from this computer…" button, for a space that is gone only.
gui::Div with_remove_button(gui::Div holder, std::string const& space, Reach const& reach, gui::Window& window,
                            gui::App& app) {
    // The caller passes in the holder and gets it back with the button inside, so banner and
    // unreached_panel can each set their own spacing around the same button.
    auto button = kit::Button::make("home-remove-from-this-computer").label(words::remove_from_this_computer)
                      .on_press(ui::on_shell(reach, [space](ToShell& shell, gui::Window&, gui::App&) {
                          // The handler keeps its own copy of the id, since the reference it was
                          // made from belongs to the caller of this render.
                          shell.ask_to_remove_space(space);
                      }));
    button.icon = ui::IconName::Trash;
    return std::move(holder).child(std::move(button).render(window, app));
}

// What kept a space from opening may be gone by now (room made on a full disk).
gui::Div with_try_again_button(gui::Div holder, Reach const& reach, gui::Window& window, gui::App& app) {
    // Takes no space id: the press asks the Shell to try the spaces that did not open, not just
    // the one shown.
    auto button = kit::Button::make("home-try-again").label(words::try_again)
                      .on_press(ui::on_shell(reach, [](ToShell& shell, gui::Window&, gui::App&) { shell.open_spaces_again(); }));
    button.icon = ui::IconName::Refresh;
    return std::move(holder).child(std::move(button).render(window, app));
}

// The one-line form of the message, for a space whose apps are still known and drawn below it. It
// shares its id with unreached_panel, which is fine because render shows one or the other.
gui::Div banner(lh::Unreached const& u, std::string const& space, kit::Theme const& t, Reach const& reach, gui::Window& window,
                gui::App& app) {
    // The row doesn't shrink when the screen is short. Inside it the text may, down to nothing and
    // with an ellipsis, so a long sentence can't push the button out.
    auto row = gui::div().id("home-unreached").flex().flex_row().flex_shrink_none().items_center().gap(10).padding(edges(6, 14, 6, 14))
                   .min_h(gui::px(44)).rounded(10).border(1, t.line).bg(t.raised)
                   .child(ui::icon(t, icon_of(u), 15, t.ink2))
                   .child(gui::div().flex_1().min_w(gui::px(0)).text_ellipsis().text_size(13).text_color(t.ink)
                              .child(heading_and_body(u.heading(), body_of(u), t)));
    // A space has one kind at a time, so at most one of the two buttons is added; the other kinds
    // show words alone.
    if (u.kind == Kind::Gone)
        row = std::move(row).child(with_remove_button(gui::div().flex_shrink_none(), space, reach, window, app));
    if (u.kind == Kind::DidNotOpen)
        row = std::move(row).child(with_try_again_button(gui::div().flex_shrink_none(), reach, window, app));
    return row;
}

// Grows to fill what the header leaves free and centres its children. Both the unreached and the
// empty home are built on it.
gui::Div dashed_panel(char const* id, kit::Theme const& t) {
    return gui::div().id(id).flex_1().flex().flex_col().items_center().justify(gui::Justify::Center).gap(6).px_(24).rounded(12)
        .border(1.5f, t.line2).border_dashed().bg(t.raised);
}

gui::Div unreached_panel(lh::Unreached const& u, std::string const& space, kit::Theme const& t, Reach const& reach,
                         gui::Window& window, gui::App& app) {
    // A radius far beyond half of the 40 px side makes the box a full circle.
    auto panel = dashed_panel("home-unreached", t)
                     .child(gui::div().w(40).h(40).rounded(9999).bg(t.sel).margin(edges(0, 0, 6, 0)).flex().items_center()
                                .justify(gui::Justify::Center).child(ui::icon(t, icon_of(u), 18, t.ink2)))
                     .child(ui::text(t.ink, u.heading(), 13.5f).font_weight(600))
                     .child(ui::text(t.muted, body_of(u), 13));
    // The 10 px margin comes on top of the panel's gap of 6, so the button stands 16 px below the
    // sentence.
    if (u.kind == Kind::Gone)
        panel = std::move(panel).child(with_remove_button(gui::div().margin(top_margin(10)), space, reach, window, app));
    if (u.kind == Kind::DidNotOpen)
        panel = std::move(panel).child(with_try_again_button(gui::div().margin(top_margin(10)), reach, window, app));
    return panel;
}

gui::Div app_card(lh::AppCard const& card, kit::Theme const& t, Reach const& reach) {
    // Hovering changes the border's colour and not its width, so nothing in the grid moves.
    gui::StyleRefinement hover;
    hover.border_color = t.line2;
    auto top = gui::div().flex().flex_row().items_center().gap(11)
                   .child(kit::Tile{card.color, 36, ui::icon_named(card.icon)}.render(t))
                   .child(gui::div().flex_1().min_w(gui::px(0)).flex().flex_col()
                              .child(ui::text(t.ink, card.name, 13.5f).font_weight(600).text_ellipsis())
                              .child(ui::text(t.muted, card.made_by, 11.5f).text_ellipsis()));
    // Takes the height left under the top row and sets the description at its bottom edge. Two
    // lines of 12.5 px text at 1.5 need 37.5 px; longer text is cut there, so the cards keep one
    // height.
    auto body = gui::div().flex_1().min_h(gui::px(0)).flex().flex_col().justify(gui::Justify::End).overflow_hidden()
                    .child(ui::text(t.muted, card.description, 12.5f).line_height(1.5f).line_clamp(2));
    // on_click passes an event and a control that the press made by on_shell doesn't take, so the
    // outer lambda drops them and hands on the window and app. The card's id is copied into the
    // handler, as the model may change before the click.
    return gui::div().id("home-app-" + card.id).flex().flex_col().gap(12).h(150).min_w(gui::px(0)).p(14).rounded(12)
        .border(1, t.line).bg(t.raised).cursor(gui::CursorStyle::Pointer).hover(hover).child(std::move(top)).child(std::move(body))
        .on_click([press = ui::on_shell(reach, [app = card.id](ToShell& shell, gui::Window&, gui::App&) {
                       shell.open_app(app);
                   })](gui::ClickEvent const&, gui::EventControl&, gui::Window& window, gui::App& app) { press(window, app); });
}

// Rows after the first are 1 px taller to make room for the line on top, so the content has 50 px
// in each. Three rows come to 50 + 51 + 51 = 152 px.
gui::Div divided_row(char const* id, std::size_t index, kit::Theme const& t) {
    // Rows of one list share the name and differ by index, which keeps their element ids apart.
    auto row = gui::div().id(id, static_cast<std::int64_t>(index)).flex().flex_row().flex_shrink_none().items_center().px_(16);
    if (index == 0)
        return std::move(row).h(50);
    return std::move(row).h(51).border_widths({1, 0, 0, 0}, t.line);
}

// The same 26 px as the tile and the avatar in sign_of, so the words after the sign start at one
// place in each row.
gui::Div round_sign(kit::Theme const& t, ui::IconName icon) {
    return gui::div().w(26).h(26).flex_shrink_none().rounded(9999).bg(t.sel).flex().items_center().justify(gui::Justify::Center)
        .child(ui::icon(t, icon, 14, t.ink2));
}

// The author's sign, 26 px.
gui::Div sign_of(lh::Who const& who, kit::Theme const& t, gui::Window& window, gui::App& app) {
    // Tests the alternatives in turn: an app gets its tile, a member an avatar, a tool the robot.
    // Whatever is left gets the group icon, and so would an alternative added later without a
    // branch here.
    if (auto const* app_who = std::get_if<lh::who::App>(&who))
        return kit::Tile{app_who->color, 26, ui::icon_named(app_who->icon)}.render(t);
    if (auto const* member = std::get_if<lh::who::Member>(&who))
        return kit::Avatar{std::nullopt, member->name, member->color, 26}.render(window, app);
    return round_sign(t, std::holds_alternative<lh::who::Tool>(who) ? ui::IconName::Bot : ui::IconName::Users);
}

gui::Div change_row(std::size_t index, lh::Change const& change, Input const& input, kit::Theme const& t, gui::Window& window,
                    gui::App& app) {
    std::string words;
    std::vector<gui::TextRun> runs;
    // The text and its runs grow in the same loop, so the lengths always add up to the text.
    // "Added " and the name "Tasks" give 11 bytes with runs of 6 at weight 400 and 5 at 600.
    // Nothing is put between phrases, so they must bring their own spaces.
    for (auto const& phrase : change.phrases) {
        words += phrase.text;
        runs.push_back(run(phrase.text.size(), phrase.kind == lh::Phrase::Kind::Name ? 600 : 400, t.ink, t));
    }
    // The time has a fixed width of 84 px and doesn't shrink, which keeps the signs in one column
    // whatever the time says.
    auto row = divided_row("home-change", index, t).gap(12)
                   .child(ui::text(t.muted, when(change.at_ms, input), 12).font_family(std::string(t.fonts.mono)).w(84).flex_shrink_none()
                              .text_ellipsis())
                   .child(sign_of(change.who, t, window, app))
                   .child(gui::div().flex_1().min_w(gui::px(0)).text_ellipsis().text_size(13).text_color(t.ink)
                              .child(gui::text(std::move(words)).runs(std::move(runs))));
    if (change.tool)
        row = std::move(row).child(ui::chip(t, true, ui::icon_named(change.tool->icon), change.tool->name));
    return row;
}

gui::Div member_row(std::size_t index, lh::Person const& person, Input const& input, kit::Theme const& t, gui::Window& window,
                    gui::App& app) {
    // The holder is `relative` so that the dot can hang 2 px outside the avatar's lower right
    // corner. The dot's border has the panel's colour and reads as a gap around it.
    auto holder = gui::div().relative().flex_shrink_none().child(kit::Avatar{std::nullopt, person.name, person.color, 26}.render(window, app));
    if (person.here)
        holder = std::move(holder).child(gui::div().id("here").absolute().right(gui::px(-2)).bottom(gui::px(-2)).w(9).h(9).rounded(9999)
                                             .border(2, t.panel).bg(t.ok));
    // The order matters: the person at this computer reads "You" even when `here` is set, though
    // the dot still shows. The last-seen time is used just for someone who is neither.
    std::string seen = person.you ? "You" : person.here ? "Here now" : when(person.last_seen_ms, input);
    return divided_row("home-member", index, t).gap(11).child(std::move(holder))
        .child(gui::div().flex_1().min_w(gui::px(0)).flex().flex_col()
                   .child(ui::text(t.ink, person.name, 13).font_weight(600).text_ellipsis())
                   .child(ui::text(t.muted, std::move(seen), 11.5f).text_ellipsis()));
}

// Clips its content, so the rows' square corners don't stick out of the rounded ones.
gui::Div panel_look(gui::Div box, kit::Theme const& t) {
    return std::move(box).flex().flex_col().min_w(gui::px(0)).rounded(12).border(1, t.line).overflow_hidden().bg(t.panel);
}

gui::Div bottom_row(Input const& input, kit::Theme const& t, gui::Window& window, gui::App& app) {
    auto const& h = *input.home;
    auto activity = panel_look(gui::div().id("home-activity").flex_1(), t)
                        .child(ui::section_header(t, "Activity")
                                   .child(ui::text(t.muted, words::every_change_a_commit, 12).min_w(gui::px(0)).text_ellipsis()));
    if (h.changes.empty())
        activity = std::move(activity).child(ui::text(t.muted, words::changes_show_up, 13).padding(edges(14, 16, 14, 16)));
    for (std::size_t i = 0; i < h.changes.size(); ++i)
        activity = std::move(activity).child(change_row(i, h.changes[i], input, t, window, app));
    // Counts whoever has `here` set, the person at this computer included, so the number matches
    // the dots in the rows below.
    std::size_t here = 0;
    for (auto const& p : h.people)
        here += p.here ? 1 : 0;
    auto members = panel_look(gui::div().id("home-members"), t)
                       .child(ui::section_header(t, "Members")
                                  .child(ui::text(t.muted, std::to_string(here) + " here", 12).id("home-here").min_w(gui::px(0)).text_ellipsis()));
    for (std::size_t i = 0; i < h.people.size(); ++i)
        members = std::move(members).child(member_row(i, h.people[i], input, t, window, app));
    // Activity takes the width that the 264 px of members leave. The column around the members
    // panel keeps it as tall as its rows; directly in this row it would be stretched to the height
    // of the activity.
    return gui::div().flex_1().min_h(gui::px(0)).flex().flex_row().gap(12).child(std::move(activity))
        .child(gui::div().w(264).flex_shrink_none().flex().flex_col().child(std::move(members)));
}

}

// input.home must be set, as it is read at once. The screen then takes one of three forms: known
// apps with the changes and members, the reason why a space without known apps can't be shown, or
// the invitation to make a first app.
gui::Div render(Input const& input, kit::Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto const& h = *input.home;
    auto facts = gui::div().flex().flex_row().flex_wrap().gap(6).margin(top_margin(12));
    for (auto const& fact : h.facts)
        facts = std::move(facts).child(ui::chip(t, false, ui::icon_named(fact.icon), fact.text));
    auto header = gui::div().id("home-header").flex().flex_row().items(gui::AlignItems::End).justify(gui::Justify::SpaceBetween).gap(24)
                      .child(gui::div().min_w(gui::px(0)).flex().flex_col()
                                 .child(ui::text(t.ink, h.name, 30).font_weight(600).line_height_px(33))
                                 .child(std::move(facts)));
    // Just Gone and DidNotOpen take the button away. A space that is connecting, unreachable,
    // signed out or in need of a newer version still offers it, as does one with nothing wrong.
    bool offers_new = !h.unreached || (h.unreached->kind != Kind::Gone && h.unreached->kind != Kind::DidNotOpen);
    if (offers_new)
        header = std::move(header).child(gui::div().flex_shrink_none().flex().gap(8).child(new_app("home-new-app", reach, window, app)));
    // The bar's room adds to the padding at the bottom: 24 + 62 = 86 px under the dock's bar, else
    // 24.
    auto root = gui::div().id("home").flex_1().size_full().min_h(gui::px(0)).flex().flex_col().gap(22)
                    .padding(edges(26, 32, 24 + input.bottom_room, 32)).child(std::move(header));
    // Asked before `unreached`, so a space that can't be reached still shows the apps known of it,
    // with the reason in a banner above them.
    if (!h.apps.empty()) {
        if (h.unreached)
            root = std::move(root).child(banner(*h.unreached, input.space, t, reach, window, app));
        // Four columns, so six apps fill one row and half of the next.
        auto grid = gui::div().id("home-apps").grid(4).gap(12);
        for (auto const& card : h.apps)
            grid = std::move(grid).child(app_card(card, t, reach));
        auto section = gui::div().flex().flex_col().gap(10)
                           .child(gui::div().flex().flex_row().items(gui::AlignItems::End)
                                      .child(ui::text(t.ink, "Apps", 13.5f).font_weight(600))
                                      .child(ui::text(t.muted, std::to_string(h.apps.size()), 13.5f).id("home-app-count")
                                                 .margin(ui::edges(0, 0, 0, 7.5f))))
                           .child(std::move(grid));
        return std::move(root).child(std::move(section)).child(bottom_row(input, t, window, app));
    }
    // No apps are known at this point, so the reason gets the whole panel, and the changes and
    // members are left out.
    if (h.unreached)
        return std::move(root).child(unreached_panel(*h.unreached, input.space, t, reach, window, app));
    return std::move(root).child(dashed_panel("home-empty", t)
                                     .child(ui::text(t.ink, words::nothing_here_yet, 13.5f).font_weight(600))
                                     .child(ui::text(t.muted, "Describe the first app for " + h.name + " and tallowin builds it here.", 13))
                                     .child(gui::div().margin(top_margin(10)).child(new_app("home-first-app", reach, window, app))));
}

}
