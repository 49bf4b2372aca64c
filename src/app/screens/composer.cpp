/*
 * Builds the chat composer as a new element tree on each call: notices on top, then a box with the
 * attached pictures, the text field and one action button. What is shown follows from the ChatView
 * passed in, and presses go out through the Reach as calls on Hands. The handlers run long after
 * the call that made them, so they hold copies of ids, hashes and indexes and act while the Shell
 * is alive. While a mention menu is up it hangs over the box and takes the field's up and down
 * keys.
 */
#include "app/screens/chat.h"

#include "app/screens/ui.h"
#include "app/screens/words.h"

#include "ui/field/actions.h"
#include "ui/kit/button.h"
#include "ui/kit/display.h"
#include "ui/kit/image.h"

#include "gui/window.h"

#include <string>
#include <utility>

namespace zorv_mac::screens::chat {

namespace kit = zorv_ui::kit;
namespace fa = zorv_ui::field;
using ui::edges;
using ui::IconName;
using zorv_ui::theme::with_opacity;

namespace {

// Shared by the notices and the box, so their edges line up in the centred column.
constexpr float column_max = 746;

gui::Div notice(IconName icon, std::string const& sentence, Theme const& t) {
    return gui::div().w(gui::percent(100)).max_w(gui::px(column_max)).flex().flex_row().items_center().gap(10).margin(edges(0, 0, 10, 0))
        .padding(edges(8, 14, 8, 14)).rounded(10).bg(t.raised)
        .child(ui::icon(t, icon, 14, t.muted))
        .child(ui::text(t.ink2, sentence, 12.5f).flex_1().min_w(gui::px(0)));
}

// The press names the conversation that was drawn, by a copy of its id, so it still reaches that
// one if another is open by then.
gui::Div changes_allowed(Conversation const& open, Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto button = kit::Button::make("ask-first-again-" + open.id).label(words::ask_again)
                      .on_press(ui::on_hands(reach, [id = open.id](Hands& hands) { hands.command_here(id, command::StopAllowingChanges{}); }));
    button.size = kit::ButtonSize::Sm;
    return gui::div().id("changes-allowed").w(gui::percent(100)).max_w(gui::px(column_max)).flex().flex_row().items_center().gap(10)
        .margin(edges(0, 0, 10, 0)).padding(edges(6, 6, 6, 14)).rounded(10).bg(t.accent_soft)
        .child(ui::icon(t, IconName::Shield, 14, t.accent_ink))
        .child(ui::text(t.ink, words::changes_allowed, 12.5f).flex_1().min_w(gui::px(0)))
        .child(std::move(button).render(window, app));
}

gui::Div attached(ChatPictures const& pictures, Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto row = gui::div().id("attached").flex().flex_row().flex_wrap().gap(8).padding(edges(4, 0, 0, 0));
    for (std::size_t i = 0; i < pictures.attached.size(); ++i) {
        auto const& file = pictures.attached[i];
        auto const& hash = file.hash.text();
        // The index keeps element ids apart when one picture is attached twice: hash ab gives
        // "0-ab" and "1-ab".
        auto suffix = std::to_string(i) + "-" + hash;
        auto holder = gui::div().id("attached-holder-" + suffix).w(64).h(64).flex_shrink_none().relative();
        std::optional<kit::Picture> picture;
        if (pictures.file_path)
            picture = kit::Picture::of_file(file, pictures.file_path);
        // Without a picture a plain square of the same 64 by 64 px stands in, so the row keeps its
        // shape and the remove button its place.
        if (picture) {
            kit::Image image{std::move(*picture), 64.f, 64.f, "attached-" + suffix, std::nullopt, kit::image::Fit::Cover, kit::Radius::None};
            holder = std::move(holder).child(std::move(image).named(file.name, IconName::Image).render(window, app));
        } else {
            holder = std::move(holder).child(gui::div().w(64).h(64).rounded(10).bg(t.sunk));
        }
        // Goes by hash and not by index, because the list may have changed between the drawing and
        // the press.
        auto remove = kit::IconButton::make("remove-picture-" + suffix, IconName::X).label("Remove")
                          .on_press(ui::on_hands(reach, [hash](Hands& hands) { hands.remove_picture(hash); }));
        remove.variant = kit::ButtonVariant::Secondary;
        remove.size = kit::ButtonSize::Sm;
        holder = std::move(holder).child(gui::div().absolute().top(gui::px(-6)).right(gui::px(-6)).child(std::move(remove).render(window, app)));
        row = std::move(row).child(std::move(holder));
    }
    return row;
}

// Its bottom edge sits at 100% of the parent's height, which puts it just above the composer box;
// the box must stay `relative` for that. A click hands over the row's index, so the rows here must
// keep the order that choose_mention counts in.
gui::Div point_menu(PointMenu const& menu, Theme const& t, Reach const& reach) {
    auto box = gui::div().id("mention-menu").absolute().bottom(gui::percent(100)).left(gui::px(0)).margin(edges(0, 0, 8, 0)).w(320).flex()
                   .flex_col().gap(2).p(6).rounded(12).border(1, t.line2).bg(t.panel)
                   .shadow({gui::Shadow{with_opacity(gui::black(), 0.12f), {0, 4}, 16, 0}});
    for (std::size_t i = 0; i < menu.rows.size(); ++i) {
        auto const& row = menu.rows[i];
        auto line = gui::div().id("mention-" + std::to_string(i)).flex().flex_row().items_center().gap(10).h(34).px_(8).rounded(8)
                        .cursor(gui::CursorStyle::Pointer)
                        .child(kit::Tile{row.color, 20, row.icon}.render(t))
                        .child(ui::text(t.ink, row.name, 13).flex_1().min_w(gui::px(0)).text_ellipsis())
                        .on_click(ui::clicked(ui::on_hands(reach, [i](Hands& hands) { hands.choose_mention(i); })));
        // The keyboard's row gets the full colour and the others a 60% one under the pointer, so
        // the two marks can be told apart.
        if (i == menu.selected) {
            line = std::move(line).bg(t.sel);
        } else {
            gui::StyleRefinement hover;
            hover.background = gui::Fill{with_opacity(t.sel, 0.6f), {}};
            line = std::move(line).hover(hover);
        }
        box = std::move(box).child(std::move(line));
    }
    return box;
}

// Stop and Send share one place. The Stop branch reads view.open without a check, so it relies on
// shows_stop being false when no conversation is open.
gui::Div action_button(ChatView const& view, Reach const& reach, gui::Window& window, gui::App& app) {
    if (shows_stop(view.open)) {
        auto stop = kit::IconButton::make("stop", IconName::Stop).label("Stop")
                        .on_press(ui::on_hands(reach, [id = view.open->id](Hands& hands) { hands.command_here(id, command::Cancel{}); }));
        stop.variant = kit::ButtonVariant::Secondary;
        return std::move(stop).render(window, app);
    }
    // The text stays in the composer until the loop has the message: a failed start or send
    // loses nothing; the Shell empties the composer once the message is confirmed.
    auto send = kit::IconButton::make("send", IconName::ArrowUp).label("Send")
                    .on_press(ui::while_alive(reach, [composer = view.composer, hands = reach.hands](gui::Window&, gui::App&) {
                        // Reads the field at the press, not at the drawing, so text typed since
                        // then is sent too.
                        if (composer && hands)
                            hands->send_composed(std::string(composer->read().text.view()));
                    }));
    send.variant = kit::ButtonVariant::Primary;
    // With no conversation open the phase doesn't count, so a first message can be sent. An open
    // one that isn't Idle but shows no Stop gets a Send that can't be pressed.
    send.disabled = (view.open && view.open->phase != zorv_mac::model::chat::Phase::Idle) || view.needs_an_agent || view.pictures.refused.has_value();
    return std::move(send).render(window, app);
}

}

gui::Div composer(ChatView const& view, Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    // The room asked for below adds to the 18 px of padding: a bottom_room of 62 gives 80.
    auto column = gui::div().id("composer").flex().flex_col().flex_shrink_none().items_center().padding(edges(12, 20, 18 + view.bottom_room, 20))
                      .border_widths({1, 0, 0, 0}, t.line);
    // Captured here, the paste is seen before the field gets it. If the Shell is gone, there are
    // no hands or paste_pictures returns false, propagate() lets it go on to the field as usual.
    column = std::move(column).capture_action<fa::Paste>([alive = reach.alive, hands = reach.hands](fa::Paste const&, gui::ActionControl& control,
                                                                                                  gui::Window&, gui::App&) {
        // Files and pictures on the clipboard are attached and the text field pastes nothing.
        if (!(alive.lock() && hands && hands->paste_pictures()))
            control.propagate();
    });
    if (view.point_menu) {
        auto move = [alive = reach.alive, hands = reach.hands](bool down) {
            if (alive.lock() && hands)
                hands->move_in_mention(down);
        };
        // Neither handler propagates, so the keys move the menu's selection and not the caret.
        // Without a menu they aren't captured and reach the field.
        column = std::move(column)
                     .capture_action<fa::MoveUp>([move](fa::MoveUp const&, gui::ActionControl&, gui::Window&, gui::App&) { move(false); })
                     .capture_action<fa::MoveDown>([move](fa::MoveDown const&, gui::ActionControl&, gui::Window&, gui::App&) { move(true); });
    }
    if (view.open && view.open->allows_changes)
        column = std::move(column).child(changes_allowed(*view.open, t, reach, window, app));
    for (auto const& sentence : view.cannot_change)
        column = std::move(column).child(notice(IconName::Lock, sentence, t));
    if (view.undelivered)
        column = std::move(column).child(notice(IconName::Warning, *view.undelivered, t));
    if (view.pictures.note)
        column = std::move(column).child(notice(IconName::Image, *view.pictures.note, t));
    // A refused picture also disables Send in action_button; this row tells the person why.
    if (view.pictures.refused)
        column = std::move(column).child(notice(IconName::Image, *view.pictures.refused, t));

    auto box = gui::div().id("composer-box").relative().w(gui::percent(100)).max_w(gui::px(column_max)).min_h(gui::px(48)).flex().flex_col()
                   .gap(10).padding(edges(8, 8, 8, 16)).rounded(14).border(1, t.line2).bg(t.panel)
                   .shadow({gui::Shadow{with_opacity(gui::black(), 0.04f), {0, 1}, 2, 0}});
    // Left out when empty, since even an empty row would add the box's 10 px gap above the field.
    if (!view.pictures.attached.empty())
        box = std::move(box).child(attached(view.pictures, t, reach, window, app));
    // The holder is there even without a composer view, and its flex_1 keeps the action button at
    // the right edge.
    auto field = gui::div().id("composer-field").flex_1().min_w(gui::px(0)).padding(edges(0, 0, 4, 0));
    // Read out as a text field under what its placeholder asks for.
    if (view.composer)
        field = std::move(field)
                    .accessible({gui::Role::TextField, view.composer->read().placeholder, {}, {}, false, false, {}})
                    .child(gui::view(*view.composer));
    // Aligned to the end, so the button stays by the last line as the field grows taller.
    box = std::move(box).child(gui::div().flex().flex_row().items(gui::AlignItems::End).gap(8).child(std::move(field))
                                   .child(action_button(view, reach, window, app)));
    if (view.point_menu)
        box = std::move(box).child(point_menu(*view.point_menu, t, reach));
    return std::move(column).child(std::move(box));
}

}
