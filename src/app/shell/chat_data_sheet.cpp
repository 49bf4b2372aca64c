/*
 * Draws the sheet where a space's owner or admin decides whether Chat's agent reads the rows of
 * its apps, and keeps the state behind it. Opening the sheet clears the last asked change, a
 * choice is recorded at once so the toggle shows it, and the outcome then either updates the
 * window's list of spaces or replaces the choice with a failure. The drawing code changes none of
 * this state itself: it derives the toggle from the asked change and the space, and passes a flip
 * on through the screen's hands.
 */
#include "app/shell/chat_data_sheet.h"

#include "app/screens/ui.h"
#include "app/shell/chat_controller.h"
#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "app/shell/shell.h"
#include "app/shell/sheet_parts.h"

#include "ui/controls/toggle.h"

#include "gui/window.h"

namespace zorv_mac::shell::chat_data {

namespace kit = zorv_ui::kit;
using zorv_core::roles::SpaceRole;
using zorv_ui::icons::IconName;

// A choice counts only for the space it was made in and wins over the stored flag. With a stored
// true and a choice of false for this space, the toggle shows false; once a failure replaces that
// choice, it shows the stored true again.
bool shown_value(Asked const& asked, live::workspace::Space const& space) {
    if (auto const* chosen = std::get_if<asked::Chosen>(&asked); chosen && chosen->space == space.id)
        return chosen->reads;
    return space.chat_reads_data;
}

// This only decides how the sheet looks: other roles still see the current value, but with the
// toggle disabled and a different closing sentence.
bool may_choose(live::workspace::Space const& space) {
    return space.role == SpaceRole::Owner || space.role == SpaceRole::Admin;
}

// The reset comes before the overlay is shown, so a choice or failure from an earlier opening does
// not appear in the new one.
void show(Shell& shell, std::string const& space) {
    if (shell.chat)
        shell.chat->chat_data = asked::Nothing{};
    shell.show(overlay::ChatAndData{space});
}

// The space's own flag stays untouched here, which is what lets a failure fall back to the earlier
// value.
void chosen(Shell& shell, std::string const& space, bool reads) {
    if (shell.chat)
        shell.chat->chat_data = asked::Chosen{space, reads};
    shell.tell(ask::Redraw{});
}

// A failure overwrites the recorded choice, so the toggle returns to the stored flag and the
// sentence appears on the sheet. Without a chat controller the failure is dropped.
void kept(Shell& shell, std::string const& space, bool reads, std::optional<std::string> failure) {
    if (failure) {
        if (shell.chat)
            shell.chat->chat_data = asked::Failed{std::move(*failure)};
    } else {
        // The recorded choice stays in place and now agrees with the flag. The next opening clears
        // that choice and reads this flag instead. An id that is not in the list changes nothing.
        for (auto& listed : shell.data.workspace.spaces)
            if (listed.id == space)
                listed.chat_reads_data = reads;
    }
    shell.tell(ask::Redraw{});
}

gui::Div chat_data_sheet(live::workspace::Space const& space, Asked const& asked, screens::Reach const& reach,
                         zorv_ui::kit::Theme const& theme, gui::Window& window, gui::App& app) {
    bool const on = shown_value(asked, space);
    bool const chooses = may_choose(space);
    auto header = gui::div().flex().flex_row().items_center().gap(12)
                      .child(sidebar::letter_tile(space.letter, space.color, theme, 36))
                      .child(gui::div().flex_1().min_w(gui::px(0))
                                 .child(overlays::sheet_title(theme, "Chat in " + space.name,
                                                              "Chat's agent works in this space as the member who asks it, and asks "
                                                              "before it changes any data.")));
    // The handler can run after this drawing is gone, so it holds its own copy of the id rather
    // than the space reference, and checks that the screen is still alive before it uses the
    // hands.
    auto change = [alive = reach.alive, hands = reach.hands, id = space.id](bool const& reads, gui::Window& w, gui::App&) {
        if (alive.lock() && hands)
            hands->let_chat_read_data(id, reads);
        w.refresh();
    };
    auto toggle = zorv_ui::controls::Switch("chat-reads-data", on).name("Chat's agent reads data").disabled(!chooses).on_change(std::move(change));
    auto choice = gui::div().id("chat-reads-data-box").flex().flex_row().items_center().gap(14).padding(screens::ui::edges(12, 14, 12, 14))
                      .rounded(10).border(1, theme.line)
                      .child(gui::div().flex_1().min_w(gui::px(0)).flex().flex_col().gap(2)
                                 .child(overlays::label("Chat's agent reads data", theme.ink, 13, 600))
                                 .child(overlays::label(on ? "It reads the rows of this space's apps, as each member who asks may see "
                                                             "them, to answer questions and build around the real data."
                                                           : "It makes and changes apps without reading their rows, and tells "
                                                             "whoever asks about the data that it can't read it.",
                                                        theme.muted, 12)))
                      .child(std::move(toggle).into_any_element(window, app));
    // Held as a std::string because the conditional below yields a plain character pointer, and
    // two of those cannot be joined with +.
    std::string const provider = "What Chat's agent reads goes to its provider, such as Anthropic, OpenAI or Google. ";
    auto privacy = gui::div().flex().flex_row().items_center().gap(8)
                       .child(screens::ui::icon(theme, IconName::Lock, 14, theme.muted))
                       .child(overlays::label(provider + (chooses ? "Every member's Chat follows this choice."
                                                                  : "The space's owner and admins choose this for everyone."),
                                              theme.muted, 12)
                                  .flex_1().min_w(gui::px(0)));
    auto panel = overlays::sheet(theme).id("chat-data-sheet").w(460).child(std::move(header)).child(std::move(choice)).child(std::move(privacy));
    // The failure goes below the privacy line and above the Done button; for the other two states
    // the panel gets no extra row.
    if (auto const* failed = std::get_if<asked::Failed>(&asked))
        panel = std::move(panel).child(screens::ui::notice_line(screens::ui::icon(theme, IconName::Warning, 14, theme.warn),
                                                                screens::ui::text(theme.ink2, failed->sentence, 12.5f)));
    auto done = sheets::button(window, app, "chat-data-done", "Done", kit::ButtonVariant::Primary,
                               screens::ui::while_alive(reach, [shell = reach.shell](gui::Window&, gui::App&) {
                                   if (shell)
                                       shell->hide_overlay();
                               }));
    return std::move(panel).child(sheets::buttons(sheets::elements(std::move(done))));
}

}
