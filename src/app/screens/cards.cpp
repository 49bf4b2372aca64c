/*
 * Draws the app cards under an agent's turn. cards_of finds the undo state kept for a card, and
 * card picks the layout from what the card stands for: a committed change, the themes, a default
 * layout, or an app to open. The buttons change nothing here; they pass a request to the hands or
 * the shell, and its outcome shows when a later draw is given a changed undo map.
 */
#include "app/screens/transcript.h"

#include "app/screens/ui.h"
#include "app/screens/words.h"
#include "app/live/workspace.h"

#include "ui/kit/button.h"
#include "ui/kit/display.h"

#include <algorithm>
#include <string>
#include <utility>

namespace zorv_mac::screens::transcript {

namespace kit = zorv_ui::kit;
namespace cu = chat::card_undo;
using chat::CardUndo;
using ui::IconName;

namespace {

// The words that take the place of a card's description. Working is the one state without a text,
// so it gives none, just like no state at all; callers that must tell these two apart also look at
// the pointer.
std::optional<std::string> text_of(CardUndo const* state) {
    if (!state)
        return std::nullopt;
    if (auto const* s = std::get_if<cu::Undone>(state))
        return s->text;
    if (auto const* s = std::get_if<cu::Redoing>(state))
        return s->text;
    if (auto const* s = std::get_if<cu::Failed>(state))
        return s->text;
    return std::nullopt;
}

gui::Div card_frame(std::string const& id, ct::AppCard const& card, std::string const& description, Theme const& t) {
    // The card's title and description are a text a screen reader reads.
    auto texts = gui::div().flex_1().min_w(gui::px(0)).flex().flex_col().accessible(gui::Accessibility{gui::Role::Label})
                     .child(ui::text(t.ink, card.name, 14).font_weight(600).text_ellipsis());
    // An empty description adds no second line, so the title stays centred beside the tile.
    if (!description.empty())
        texts = std::move(texts).child(ui::text(t.muted, description, 12.5f).text_ellipsis());
    return gui::div().id(id).flex().flex_row().items_center().p(12).gap(12).rounded(12).border(1, t.line).bg(t.raised)
        .child(kit::Tile{card.color, 40, ui::icon_named(card.icon)}.render(t)).child(std::move(texts));
}

gui::Div button(std::string id, std::string label, IconName icon, kit::ButtonVariant variant, bool disabled, ui::Press press,
                gui::Window& window, gui::App& app) {
    auto b = kit::Button::make(std::move(id)).label(std::move(label)).on_press(std::move(press));
    b.icon = icon;
    b.variant = variant;
    b.disabled = disabled;
    return std::move(b).render(window, app);
}

gui::Div open_button(std::string const& card_id, zorv_core::pages::PageLink link, Reach const& reach, gui::Window& window, gui::App& app) {
    // The id is built first because the link is moved into the press handler below.
    auto id = "open-" + card_id + "-" + link.text();
    return button(std::move(id), "Open", IconName::ArrowRight, kit::ButtonVariant::Primary, false,
                  ui::on_hands(reach, [link = std::move(link)](Hands& hands) { hands.open_link(link); }), window, app);
}

zorv_core::pages::PageLink app_link(ct::AppCard const& card) {
    return {card.app, std::nullopt, {}};
}

// One button for both directions. No state gives an enabled Undo, Working and Failed a disabled
// Undo, Undone an enabled Redo, and Redoing a disabled Redo. The handlers copy the conversation
// and key, since a press comes after the draw that made them.
gui::Div undo_or_redo(std::string const& card_id, std::string const& conversation, std::string const& key, CardUndo const* state,
                      kit::ButtonVariant variant, Reach const& reach, gui::Window& window, gui::App& app) {
    bool undone = state && std::holds_alternative<cu::Undone>(*state);
    bool redoing = state && std::holds_alternative<cu::Redoing>(*state);
    if (undone || redoing)
        return button("redo-" + card_id + "-" + key, "Redo", IconName::Redo, variant, redoing,
                      ui::on_hands(reach, [conversation, key](Hands& hands) { hands.redo_change(conversation, key); }), window, app);
    return button("undo-" + card_id + "-" + key, "Undo", IconName::Undo, variant, state != nullptr,
                  ui::on_hands(reach, [conversation, key](Hands& hands) { hands.undo_change(conversation, key); }), window, app);
}

// Whether the open space no longer holds the card's app, neither among its apps nor among
// those locked away from the person.
bool gone_from_space(ct::AppCard const& card, Reach const& reach) {
    // The shell is asked only while alive has not expired. With no open space to look in, the
    // answer is false, so the card keeps its Open button rather than claiming that the app is
    // gone.
    auto const* space = reach.shell && !reach.alive.expired() ? reach.shell->open_space() : nullptr;
    if (!space || space->app(card.app))
        return false;
    // A locked app still counts as present, although space->app did not find it.
    return std::none_of(space->locked.begin(), space->locked.end(), [&](auto const& entry) { return entry.manifest.id == card.app; });
}

gui::Div card(ct::AppCard const& card, std::string const& id, std::string const& conversation, CardUndo const* state, Theme const& t,
              Reach const& reach, gui::Window& window, gui::App& app) {
    auto text = text_of(state);
    // A commit is tested before the app's name, so a card that carries one takes this path
    // whatever its app is. While the undo is Working the button stays, disabled; once there is a
    // text (Undone, Redoing or Failed) the text replaces the description and the button goes. This
    // path offers no Redo, and Open stays throughout.
    if (card.commit) {
        auto frame = card_frame(id, card, text.value_or(card.description), t);
        if (!text)
            frame = std::move(frame).child(button("undo-" + id + "-" + std::to_string(*card.commit), "Undo", IconName::Undo, kit::ButtonVariant::Ghost,
                                                  state != nullptr,
                                                  ui::on_hands(reach, [conversation, commit = *card.commit, description = card.description](Hands& hands) {
                                                      hands.undo_chat_change(conversation, commit, description);
                                                  }),
                                                  window, app));
        return std::move(frame).child(open_button(id, app_link(card), reach, window, app));
    }
    // The themes are not an app page, so this card opens the appearance settings through the shell
    // instead of following a link. Choose is disabled by any undo state, also by Undone, when the
    // button next to it is an enabled Redo.
    if (card.app == "themes") {
        auto frame = card_frame(id, card, text.value_or(words::themes_card), t)
                         .child(undo_or_redo(id, conversation, "themes", state, kit::ButtonVariant::Ghost, reach, window, app));
        return std::move(frame).child(button("choose-" + id + "-" + card.app, "Choose", IconName::ArrowRight, kit::ButtonVariant::Primary,
                                             state != nullptr, ui::on_shell(reach, [](ToShell& shell, gui::Window&, gui::App&) {
                                                 shell.open_appearance();
                                             }),
                                             window, app));
    }
    if (card.app == "default-layout" || card.app == "default-layout@") {
        bool own = card.app == "default-layout@";
        // The first text there is wins: the undo state's, then the card's own, then the stock
        // words for the kind of layout. An Undone card therefore shows the undo's text even when
        // it came with a description.
        auto description = text ? *text : !card.description.empty() ? card.description : own ? words::own_layout_card : words::space_layout_card;
        return card_frame(id, card, description, t)
            .child(undo_or_redo(id, conversation, card.app, state, kit::ButtonVariant::Secondary, reach, window, app));
    }
    // An app taken back since (its own undo took back the turn that made it) has nothing
    // to open: the card says so instead.
    if (gone_from_space(card, reach))
        return card_frame(id, card, words::app_undone, t);
    // A card that names a page opens that page; otherwise the link carries just the app.
    auto link = card.page ? *card.page : app_link(card);
    return card_frame(id, card, card.description, t).child(open_button(id, std::move(link), reach, window, app));
}

}

gui::Div cards_of(ct::AgentTurn const& turn, std::string const& conversation, std::size_t index, chat::CardUndos const* undo, Theme const& t,
                  Reach const& reach, gui::Window& window, gui::App& app) {
    auto box = gui::div().flex().flex_col().gap(14);
    for (std::size_t i = 0; i < turn.cards.size(); ++i) {
        auto const& c = turn.cards[i];
        // Stays null when there is no undo map or no entry, which draws the card as untouched.
        // Otherwise it points into the map, so the map must not change while the card is being
        // built. The lookup goes by card_key, so a change shows on its card only if its state is
        // kept under that same key.
        CardUndo const* state = nullptr;
        if (undo)
            if (auto found = undo->find({conversation, card_key(c)}); found != undo->end())
                state = &found->second;
        // The card's place in the turn is part of its id, so two cards of one turn never
        // share the hover and press state of their buttons.
        box = std::move(box).child(card(c, row_id("card", conversation, index) + "-" + std::to_string(i), conversation, state, t, reach, window, app));
    }
    return box;
}

}
