/*
 * Tells the person that an update is ready and what has changed, working from the updater state
 * and release notes in the Shell. take_state stores a new updater state, and published_arrived
 * refills the notes and may open the notes sheet unasked, while show_whats_new opens it on
 * request. The card and the sheet are rebuilt from that state, and their buttons put the update
 * off, open the notes or ask the update service to restart. The sheet has two forms, chosen by
 * whether the overlay holds a ReadyRelease or a list of updates.
 */
#include "app/shell/update_notices.h"

#include "app/log.h"
#include "app/screens/release.h"
#include "app/shell/frames.h"
#include "app/updates.h"
#include "app/updates/service.h"

#include "core/format/moment_text.h"
#include "ui/kit/button.h"
#include "ui/markdown/view.h"

namespace zorv_mac::shell::update_notices {

namespace kit = zorv_ui::kit;
using zorv_ui::icons::IconName;
using gui::px;

// Returns false for a state equal to the present one, so a caller can skip its follow-up work. It
// asks for no redraw itself.
bool take_state(Shell& shell, updating::Updating next) {
    if (shell.updater == next)
        return false;
    shell.updater = std::move(next);
    return true;
}

void published_arrived(Shell& shell, std::optional<feed::Published> fresh, std::optional<feed::Published> const& kept,
                       Telling const& telling) {
    // With neither a fresh list nor a kept one, the notes already in the Shell stay as they are.
    if (!fresh && !kept)
        return;
    // Only a fresh list is written out. A failed write is logged and the list is still used for
    // this run.
    if (fresh && telling.keep)
        if (auto written = telling.keep(*fresh); !written)
            log::failed("the list of tallowin's updates wasn't kept", written.error());
    auto const& list = fresh ? *fresh : *kept;
    auto const running = shell.data.settings.version;
    // Cleared first, so a second arrival replaces the notes and doesn't append duplicates.
    shell.data.settings.release_notes.clear();
    for (auto const* update : list.up_to(running))
        shell.data.settings.release_notes.push_back(*update);
    auto told = updates::whats_new(telling.seen, running, list);
    if (!told.notes.empty()) {
        // A sheet the person is using is not replaced; the notes wait for a later start.
        if (shell.overlay) {
            shell.tell(ask::Redraw{});
            return;
        }
        shell.overlay = overlay::WhatsNew{std::move(told.notes)};
    }
    // The early return above skips this step: a version whose notes were held back isn't
    // remembered as told, which is what lets them appear at a later start.
    if (told.seen && telling.remember)
        if (auto kept_seen = telling.remember(*told.seen); !kept_seen)
            log::failed("the version tallowin last told about wasn't kept", kept_seen.error());
    shell.tell(ask::Redraw{});
}

void show_whats_new(Shell& shell) {
    // A downloaded update goes before the notes of the running version. Without one, only the
    // first of the stored notes is shown, and with no notes nothing opens.
    if (auto const* ready = std::get_if<updating::Ready>(&shell.updater)) {
        shell.show(overlay::WhatsNew{ReadyRelease{zorv_core::version::text(ready->version), ready->version, ready->notes}});
        return;
    }
    auto const& notes = shell.data.settings.release_notes;
    if (notes.empty())
        return;
    shell.show(overlay::WhatsNew{std::vector<feed::Update>{notes.front()}});
}

void later(Shell& shell) {
    // The version is remembered, not a plain yes or no: putting off 1.4 hides the card for 1.4,
    // but it comes back once 1.5 is ready.
    if (auto const* ready = std::get_if<updating::Ready>(&shell.updater))
        shell.later_version = ready->version;
    shell.tell(ask::Redraw{});
}

namespace {

void restart(Shell& shell) {
    // Without an update service the press leads only to a redraw.
    if (shell.running.updates)
        shell.running.updates->restart_to_update();
    shell.tell(ask::Redraw{});
}

gui::Element button(gui::Window& window, gui::App& app, std::string id, std::string label, kit::ButtonVariant variant,
                    std::function<void()> press, bool disabled = false) {
    // The wrapper drops the window and app arguments, so callers can pass a plain function without
    // parameters.
    auto b = kit::Button::make(std::move(id)).label(std::move(label)).on_press([press = std::move(press)](gui::Window&, gui::App&) {
        press();
    });
    b.variant = variant;
    b.size = kit::ButtonSize::Sm;
    b.disabled = disabled;
    return std::move(b).render(window, app);
}

using screens::release::notes_of;
using screens::release::release;

}

std::optional<gui::Div> update_notice(Shell& shell, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const* ready = std::get_if<updating::Ready>(&shell.updater);
    // No card is drawn unless an update is ready and that same version hasn't been put off.
    if (!ready || shell.later_version == ready->version)
        return std::nullopt;
    gui::Element close = kit::IconButton::make("update-later", IconName::X)
                             .label("Later")
                             .on_press([&shell](gui::Window&, gui::App&) { later(shell); })
                             .render(window, app);
    auto card = gui::div().id("update-notice").flex().flex_row().items_center().gap(10).padding({px(8), px(8), px(8), px(14)})
                    .rounded(10).bg(theme.raised).border(1, theme.line).shadow(Theme::shadow_pop(theme))
                    .child(overlays::icon(IconName::Download, 15, theme.ink2))
                    .child(gui::div().flex_1().min_w(px(0)).child(
                        overlays::label("tallowin " + zorv_core::version::text(ready->version) + " is ready", theme.ink, 13, 500)))
                    .child(button(window, app, "update-whats-new", "What's new", kit::ButtonVariant::Ghost,
                                  [&shell] { show_whats_new(shell); }))
                    .child(button(window, app, "update-restart", "Restart to update", kit::ButtonVariant::Primary,
                                  [&shell] { restart(shell); }))
                    .child(std::move(close));
    return overlays::swallow(std::move(card));
}

gui::Div whats_new_sheet(Shell& shell, overlay::WhatsNew const& shown, Theme const& theme, gui::Window& window, gui::App& app) {
    // Only the notes scroll once they pass the height limit, so the title and the buttons stay in
    // view however long the notes are.
    auto body = gui::div().id("whats-new-notes").flex().flex_col().gap(16).max_h(px(whats_new_body_height)).overflow_y_scroll();
    auto row = gui::div().flex().flex_row().gap(8).justify(gui::Justify::End);
    std::string title, subtitle;
    if (auto const* ready = std::get_if<ReadyRelease>(&shown.shown)) {
        title = "tallowin " + ready->version + " is ready";
        subtitle = "Restart tallowin to start using it. Your spaces and apps stay as they are.";
        body = std::move(body).child(notes_of(ready->notes, window, app));
        // The notes come from the overlay's own copy, but this reads the live updater state. The
        // sheet can therefore stay up after the updater leaves Ready, and its button turns to a
        // disabled "Restarting…" during the install.
        bool restarting = std::holds_alternative<updating::Installing>(shell.updater);
        row = std::move(row)
                  .child(button(window, app, "whats-new-later", "Later", kit::ButtonVariant::Ghost, [&shell] { shell.hide_overlay(); }))
                  .child(button(window, app, "whats-new-restart", restarting ? "Restarting\xE2\x80\xA6" : "Restart to update",
                                kit::ButtonVariant::Primary, [&shell] { restart(shell); }, restarting));
    } else {
        title = "What's new in tallowin";
        subtitle = "This computer runs tallowin " + zorv_core::version::text(shell.data.settings.version) + " now.";
        // std::get relies on the list being the only other alternative; a third one would make it
        // throw here.
        for (auto const& update : std::get<std::vector<feed::Update>>(shown.shown))
            body = std::move(body).child(release(update, theme, window, app));
        row = std::move(row).child(
            button(window, app, "whats-new-done", "Done", kit::ButtonVariant::Primary, [&shell] { shell.hide_overlay(); }));
    }
    return overlays::sheet(theme).id("whats-new-sheet").w(whats_new_width)
        .child(overlays::sheet_title(theme, std::move(title), std::move(subtitle)))
        .child(std::move(body))
        .child(std::move(row));
}

}
