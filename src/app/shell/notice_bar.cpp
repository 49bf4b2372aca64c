/*
 * Draws a notice as a bar and answers the presses on it. The bar is built from the notice it is
 * given, but a press acts on shell.notice as it is at that time, which may be another one by then.
 * Undo and Retry therefore carry copied identifiers to compare with the live offer, mark a
 * matching offer busy, send the request and ask for a redraw.
 */
#include "app/shell/notice_bar.h"

#include "app/shell/frames.h"
#include "ui/kit/button.h"

#include <utility>

namespace zorv_mac::shell::overlays {

namespace {
using gui::px;
using zorv_ui::icons::IconName;
namespace kit = zorv_ui::kit;
}

void undo_import(Shell& shell, std::string const& space, std::uint64_t change) {
    if (!shell.notice || !shell.notice->undo)
        return;
    auto& offer = *shell.notice->undo;
    // Both parts must match: a bar drawn for change 7 does nothing once the notice offers change
    // 8, or change 7 of another space.
    if (offer.busy || offer.space != space || offer.change != change)
        return;
    // Marked before anything is told, so a second press stops at the test above and the redraw
    // already shows "Undoing".
    offer.busy = true;
    shell.tell(ask::Chrome{chrome::UndoImport{space, change}});
    shell.tell(ask::Redraw{});
}

// Unlike undo_import, this has no early return: the generation moves on and the request is sent
// even when the notice has gone or offers another request. The match decides just whether the
// offer is marked busy.
void retry_import(Shell& shell, std::string const& request) {
    ++shell.import_generation;
    if (shell.notice && shell.notice->retry && shell.notice->retry->request == request)
        shell.notice->retry->busy = true;
    shell.tell(ask::Chrome{chrome::RetryImport{request}});
    shell.tell(ask::Redraw{});
}

gui::Div notice(ShellNotice const& shown, Theme const& theme, Shell& shell, gui::Window& window, gui::App& app) {
    // An offer to undo implies that the change went through, so it earns the check mark even
    // without the success flag.
    bool done = shown.success || shown.undo.has_value();
    auto bar = gui::div().id("notice").flex().flex_row().items_center().gap(10).padding({px(8), px(8), px(8), px(14)}).rounded(10)
                   .bg(theme.raised).border(1, theme.line).shadow(Theme::shadow_pop(theme))
                   .child(icon(done ? IconName::Check : IconName::Warning, 15, done ? theme.ok : theme.warn)
                              .id(done ? "notice-done" : "notice-trouble"))
                   .child(gui::div().id("notice-text").flex_1().min_w(px(0)).text_color(theme.ink2).text_size(13)
                              .child(gui::text(shown.text)));
    if (auto const& undo = shown.undo) {
        auto b = kit::Button::make("notice-undo").label(undo->busy ? "Undoing\xE2\x80\xA6" : "Undo");
        b.size = kit::ButtonSize::Sm;
        b.variant = kit::ButtonVariant::Secondary;
        b.icon = IconName::Undo;
        b.disabled = undo->busy;
        // Space and change are copied because the offer they come from belongs to the drawn
        // notice, which may be replaced before the press. The Shell is held by reference and must
        // outlive the button.
        gui::Element e = std::move(b)
                             .on_press([&shell, space = undo->space, change = undo->change](gui::Window&, gui::App&) {
                                 undo_import(shell, space, change);
                             })
                             .render(window, app);
        bar = std::move(bar).child(std::move(e));
    }
    // Tested apart from Undo, so a notice with both offers shows both buttons, Undo first.
    if (auto const& retry = shown.retry) {
        auto b = kit::Button::make("notice-retry-import").label(retry->busy ? "Retrying\xE2\x80\xA6" : "Retry");
        b.size = kit::ButtonSize::Sm;
        b.variant = kit::ButtonVariant::Secondary;
        b.disabled = retry->busy;
        gui::Element e = std::move(b)
                             .on_press([&shell, request = retry->request](gui::Window&, gui::App&) { retry_import(shell, request); })
                             .render(window, app);
        bar = std::move(bar).child(std::move(e));
    }
    // Closing drops the whole notice with its offers. No request goes out apart from the redraw,
    // so an undo or retry already sent is not called back.
    gui::Element dismiss = kit::IconButton::make("dismiss-notice", IconName::X)
                               .label("Dismiss")
                               .on_press([&shell](gui::Window&, gui::App&) {
                                   shell.notice.reset();
                                   shell.tell(ask::Redraw{});
                               })
                               .render(window, app);
    return swallow(std::move(bar).child(std::move(dismiss)));
}

}
