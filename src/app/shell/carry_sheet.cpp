/*
 * Builds the sheet for carrying a space to tallowin cloud, bringing its apps to this computer, or
 * sending a copy to support. carry_sheet reads the kind and flows.carry_state on each call, takes
 * the title from both, then adds the middle part and the buttons that fit the state. The sheet
 * keeps no state of its own: its buttons call into Flows or hide the overlay, and a later call
 * draws whatever state came of it. Progress goes through stage_of, so that the caption, the byte
 * count and the bar follow the same three stages.
 */
#include "app/shell/flow_sheets.h"
#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "app/shell/sheet_parts.h"

#include "app/live/text.h"
#include "app/time.h"

#include <algorithm>
#include <limits>

namespace zorv_mac::shell::sheets {

namespace kit = zorv_ui::kit;
namespace carrying = flows::carrying;
using zorv_ui::icons::IconName;

namespace {

struct Titles {
    std::string title, subtitle;
};

// The two move kinds have one later state each with its own words, Moved or Brought. In any other
// state, a running or failed carry included, they keep the question as title. ToSupport leaves the
// switch, and its words stand below.
Titles titles(CarryKind kind, flows::Carrying const& state, std::string const& name) {
    switch (kind) {
    case CarryKind::ToCloud:
        if (std::holds_alternative<carrying::Moved>(state))
            return {name + " is in tallowin cloud",
                    "Everything moved, history included. The copy that was on this computer is kept aside until you remove it."};
        return {"Move " + name + " to tallowin cloud?", "Then you can share it, and its apps keep running while this computer sleeps."};
    case CarryKind::ToThisComputer:
        // Two spaces are named here: brought->name is the new one on this computer, name the one
        // in the cloud that its apps came from.
        if (auto const* brought = std::get_if<carrying::Brought>(&state))
            return {brought->name + " is on this computer",
                    "It has the apps of " + name + " with empty tables. " + name + " stays in tallowin cloud as it was, for "
                    "everyone in it."};
        return {"Bring the apps of " + name + " to this computer?",
                "A new space on this computer gets its apps with empty tables. What its members keep stays in tallowin cloud."};
    case CarryKind::ToSupport:
        break;
    }
    if (auto const* sent = std::get_if<carrying::Sent>(&state)) {
        // until_ms is unsigned, but a signed value goes to time::day. The clamp holds anything
        // above the signed maximum at that maximum, where the bare cast would turn it negative.
        auto until = std::min<std::uint64_t>(sent->sent.until_ms,
                                             static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
        // The reference is cut to its first eight characters: "ab12cd34ef" is shown as "AB12CD34".
        // substr takes a shorter one whole, so no length check is needed.
        return {"Sent to support", "tallowin's people can open the copy until " + time::day(static_cast<std::int64_t>(until)) +
                                       ". If you write to them about it, mention " +
                                       live::text::upper(sent->sent.reference.substr(0, 8)) + "."};
    }
    return {"Send " + name + " to support?", "tallowin's people get a copy, so they can see what went wrong."};
}

struct Fact {
    IconName icon;
    std::string text;
};

// Shown in the Choosing state alone, before anything has happened. The sentences are fixed
// promises about what the carry takes and leaves, so a change in what is moved, copied or kept
// needs a change here too.
std::vector<Fact> facts(CarryKind kind, std::string const& name) {
    switch (kind) {
    case CarryKind::ToCloud:
        return {{IconName::Layers, "Its apps, data, files and history go with it, and Undo keeps working."},
                {IconName::Laptop, "The copy on this computer is kept aside, unchanged, until you remove it."},
                {IconName::Cloud, "In tallowin cloud, tallowin keeps it on Cloudflare for you and the people you share it with."}};
    case CarryKind::ToThisComputer:
        return {{IconName::Layers,
                 "Its apps, the shape of their tables, the layout you see and its themes come, as a new space that is yours alone."},
                {IconName::Lock,
                 "Its rows and their history, the files they hold and what each member's apps keep stay in tallowin cloud."},
                {IconName::Cloud, name + " stays as it is, for everyone in it and on this computer too."}};
    case CarryKind::ToSupport:
        break;
    }
    // The 14 days are plain text, while the title after sending takes its day from until_ms. A new
    // term has to be changed here by hand.
    return {{IconName::Layers,
             "The copy holds its apps, data and history as they are now. Files you added, such as photos, stay out."},
            {IconName::Clock, "tallowin's people can open it for 14 days, then it's deleted."},
            {IconName::Lock, "Nothing in " + name + " changes, and its activity notes that you sent it."}};
}

enum class Stage { Ready, Sending, Finishing };

// The order of the tests counts. "finishing" wins even though a total is known by then, and a
// total above 0 means Sending whatever else the step says. An unknown step with total 0 is
// therefore Ready, and the same step with total 500 is Sending.
Stage stage_of(live::cloud::Moving const& moving) {
    if (moving.step == "finishing")
        return Stage::Finishing;
    if (moving.step == "sending" || moving.total > 0)
        return Stage::Sending;
    return Stage::Ready;
}

std::string stage_line(CarryKind kind, Stage stage, std::string const& name) {
    switch (stage) {
    case Stage::Ready: return "Getting " + name + " ready\xE2\x80\xA6";
    case Stage::Sending:
        return kind == CarryKind::ToCloud          ? "Sending " + name + " to tallowin cloud\xE2\x80\xA6"
               : kind == CarryKind::ToThisComputer ? "Bringing the apps of " + name + "\xE2\x80\xA6"
                                                   : std::string("Sending a copy to support\xE2\x80\xA6");
    case Stage::Finishing: break;
    }
    // Reached by Finishing, which breaks out of the switch above.
    return kind == CarryKind::ToCloud          ? std::string("Opening it in tallowin cloud\xE2\x80\xA6")
           : kind == CarryKind::ToThisComputer ? std::string("Making the new space on this computer\xE2\x80\xA6")
                                               : std::string("Handing it to support\xE2\x80\xA6");
}

}

// The bar's value: the share sent, 0 without a total, never above 1.
float carry_fraction(live::cloud::Moving const& moving) {
    // The two ends come from the stage and not from the counts: Finishing fills the bar even if
    // done and total are both 0.
    switch (stage_of(moving)) {
    case Stage::Ready: return 0;
    case Stage::Finishing: return 1;
    case Stage::Sending: break;
    }
    // The step "sending" can be there while the total is still 0, and that must not reach the
    // division.
    if (moving.total == 0)
        return 0;
    // Both counts become double first, so 3 of 4 gives 0.75 and not the 0 of a whole-number
    // division. 5 of 4 would give 1.25 and is held at 1.
    return std::min(1.0f, static_cast<float>(static_cast<double>(moving.done) / static_cast<double>(moving.total)));
}

gui::Element carry_sheet(Shell& shell, flows::Flows& flows, live::workspace::Space const& space, CarryKind kind,
                         gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto const& state = flows.carry_state;
    // The click handlers run after this call has returned and take copies of these two pointers.
    // The flows and the shell must live at least as long as the elements built here.
    auto* f = &flows;
    Shell* s = &shell;
    auto words = titles(kind, state, space.name);
    std::vector<gui::Element> parts;
    parts.push_back(gui::div().flex().flex_row().gap(12).child(sidebar::letter_tile(space.letter, space.color, theme, 36))
                        .child(title(words.title, words.subtitle, theme)));
    // close and done capture locals by reference, so they may be called within this function
    // alone; the handlers they make hold just s. The label is part of the id, which keeps
    // "carry-close-Cancel" apart from "carry-close-Close".
    auto close = [&](std::string const& label) {
        return button(window, app, "carry-close-" + label, label, kit::ButtonVariant::Ghost,
                      [s](gui::Window&, gui::App&) { s->hide_overlay(); });
    };
    auto done = [&] {
        return button(window, app, "carry-done", "Done", kit::ButtonVariant::Primary, [s](gui::Window&, gui::App&) { s->hide_overlay(); });
    };
    std::vector<gui::Element> row;
    if (auto const* choosing = std::get_if<carrying::Choosing>(&state)) {
        auto list = gui::div().id("carry-facts").flex().flex_col().gap(8);
        for (auto const& fact : facts(kind, space.name))
            list = std::move(list).child(gui::div().flex().flex_row().items(gui::AlignItems::Start).gap(8)
                                             .child(overlays::icon_slot(overlays::icon(fact.icon, 14, theme.ink2)))
                                             .child(line(fact.text, 12.5f, theme.ink2).flex_1().min_w(gui::px(0))));
        parts.push_back(std::move(list));
        // The box shows the consent held in the carry state and reports a change to Flows, so the
        // tick and the go button below read the same value.
        if (kind == CarryKind::ToSupport)
            parts.push_back(checkbox(window, app, "support-consent", "I agree to share this copy with tallowin's people",
                                     choosing->consent, false, [f](bool on) { f->consent_to_support(on); }));
        row.push_back(close("Cancel"));
        auto go = kind == CarryKind::ToCloud ? "Move to tallowin cloud" : kind == CarryKind::ToThisComputer ? "Bring to this computer"
                                                                                                           : "Send to support";
        auto go_icon = kind == CarryKind::ToCloud ? IconName::Cloud : kind == CarryKind::ToThisComputer ? IconName::Laptop
                                                                                                        : IconName::Upload;
        // Disabled just for support without consent; the other two kinds fail the first half of
        // the test, so consent plays no part. carry() gets no kind passed, so Flows has to know it
        // already.
        row.push_back(button(window, app, "carry-go", go, kit::ButtonVariant::Primary, [f](gui::Window&, gui::App&) { f->carry(); },
                             kind == CarryKind::ToSupport && !choosing->consent, kit::ButtonSize::Md, go_icon));
    } else if (auto const* under_way = std::get_if<carrying::UnderWay>(&state)) {
        auto st = stage_of(under_way->progress);
        auto column = gui::div().flex().flex_col().gap(6).child(line(stage_line(kind, st, space.name), 13, theme.ink));
        // Ready has no total yet, and in Finishing the bar is already full, so the count is shown
        // in Sending alone.
        if (st == Stage::Sending)
            column = std::move(column).child(line(flows::bytes_text(under_way->progress.done) + " of " +
                                                      flows::bytes_text(under_way->progress.total),
                                                  12, theme.muted));
        auto fraction = carry_fraction(under_way->progress);
        // The fill's width is a share of the track, so 0.75 covers three quarters at any sheet
        // width, and the track clips it to the rounded ends.
        column = std::move(column).child(gui::div().id("carry-progress").h(6).rounded(3).bg(theme.sunk).overflow_hidden()
                                             .child(gui::div().h(6).w(gui::relative(fraction)).bg(theme.accent)));
        parts.push_back(std::move(column));
        auto label = kind == CarryKind::ToCloud ? "Moving\xE2\x80\xA6" : kind == CarryKind::ToThisComputer ? "Bringing\xE2\x80\xA6"
                                                                                                           : "Sending\xE2\x80\xA6";
        // A disabled button with an empty handler takes the place of the go button, so this sheet
        // can't start a second carry while one runs.
        row.push_back(button(window, app, "carry-under-way", label, kit::ButtonVariant::Primary, [](gui::Window&, gui::App&) {}, true));
    } else if (auto const* failed = std::get_if<carrying::Failed>(&state)) {
        // The sentence is shown as it stands, so whoever sets Failed must word it for people. "Try
        // again" calls the same carry() as the first attempt.
        parts.push_back(line(failed->sentence, 12.5f, theme.warn));
        row.push_back(close("Close"));
        row.push_back(button(window, app, "carry-go", "Try again", kit::ButtonVariant::Primary, [f](gui::Window&, gui::App&) { f->carry(); },
                             false, kit::ButtonSize::Md, IconName::Refresh));
    } else if (std::holds_alternative<carrying::Moved>(state)) {
        // Offered just while the space is marked as having its old copy. The handler takes a copy
        // of the id, since space is a reference that may be gone by the time of the click.
        if (kind == CarryKind::ToCloud && space.copy_left)
            row.push_back(button(window, app, "carry-remove-left-copy", "Move the old copy to the Trash", kit::ButtonVariant::Ghost,
                                 [f, id = space.id](gui::Window&, gui::App&) { f->remove_copy_left_on_this_mac(id); }));
        row.push_back(done());
    } else if (std::holds_alternative<carrying::Brought>(state)) {
        row.push_back(button(window, app, "carry-open-brought", "Open it", kit::ButtonVariant::Secondary,
                             [f](gui::Window&, gui::App&) { f->open_brought(); }));
        row.push_back(done());
    } else {
        // Sent ends up here, as does a state without a branch of its own: nothing is left to
        // decide.
        row.push_back(done());
    }
    parts.push_back(buttons(std::move(row)));
    return sheet("carry-sheet", member_sheet_width, std::move(parts), theme);
}

}
