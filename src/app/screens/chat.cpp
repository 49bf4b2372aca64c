/*
 * Lays out the chat screen from one ChatView: the conversation list on the left, and on the right
 * a header, the transcript or an empty state, and the composer. Presses leave through Reach, to
 * the shell for moving between conversations and to the hands for the new chat's focus and dropped
 * files. What is selected, running or disabled is worked out again from the view at each draw; the
 * list's scroll handle is the one thing held in the window's element state.
 */
#include "app/screens/chat.h"

#include "app/screens/agent_picker.h"
#include "app/screens/transcript.h"
#include "app/screens/ui.h"
#include "app/screens/words.h"
#include "app/time.h"

#include "ui/kit/button.h"
#include "ui/kit/display.h"
#include "ui/kit/image.h"

#include "gui/uniform_list.h"
#include "gui/window.h"

#include <string>
#include <utility>

namespace zorv_mac::screens::chat {

namespace kit = zorv_ui::kit;
using zorv_mac::model::chat::Phase;
using ui::edges;
using ui::IconName;
using zorv_ui::theme::with_opacity;

// No open conversation means there is nothing to stop.
bool shows_stop(Conversation const* open) {
    if (!open)
        return false;
    // There is no default case, so a compiler that warns about unhandled enum values can point
    // here when a phase is added.
    switch (open->phase) {
    case Phase::Starting:
    case Phase::Thinking:
    case Phase::WaitingForLayoutAnswer:
    case Phase::Fixing:
        return true;
    // Checking gives Send, although the list still marks such a conversation as building and the
    // agent picker stays disabled.
    case Phase::Idle:
    case Phase::Checking:
        return false;
    }
    return false;
}

gui::Div row_content(IconName icon, std::string const& color, std::string const& title, std::optional<gui::Div> trailing, bool selected,
                     Theme const& t) {
    // The title takes the free width and may shrink to nothing, so a long one is cut with an
    // ellipsis instead of pushing the trailing text out of the row.
    auto text = ui::text(selected ? t.ink : t.muted, title, 12.5f).flex_1().min_w(gui::px(0)).text_ellipsis();
    if (selected)
        text = std::move(text).font_weight(600);
    auto row = gui::div().flex_1().min_w(gui::px(0)).flex().flex_row().items_center().gap(10)
                   .child(kit::Tile{color, 22, icon}.render(t)).child(std::move(text));
    if (trailing)
        row = std::move(row).child(std::move(*trailing));
    return row;
}

namespace {

// The height of 40 is also counted on by the list in list_column; change both together.
gui::Div row_box(std::string id, bool selected, Theme const& t) {
    auto row = gui::div().id(std::move(id)).flex().flex_row().flex_shrink_none().items_center().gap(10).h(40).px_(10).rounded(9)
                   .cursor(gui::CursorStyle::Pointer);
    // The selected row returns early and so gets no hover fill. Its outline is a shadow, not a
    // border, which keeps its content in line with that of the other rows.
    if (selected)
        return std::move(row).bg(t.panel).shadow({gui::Shadow{with_opacity(gui::black(), 0.06f), {0, 1}, 2, 0},
                                                  gui::Shadow{t.line, {0, 0}, 0, 1}});
    gui::StyleRefinement hover;
    hover.background = gui::Fill{with_opacity(t.sel, 0.6f), {}};
    return std::move(row).hover(hover);
}

gui::Div trailing_of(Conversation const& c, ChatView const& view, Theme const& t) {
    auto box = gui::div().flex_shrink_none().whitespace_nowrap().text_size(11);
    // An idle conversation shows when it was last updated. A view.now_ms of 0 leaves the current
    // time to time::when; another value fixes it, and the local zone is then passed along.
    if (c.phase == Phase::Idle) {
        auto moment = static_cast<std::int64_t>(c.updated_ms);
        auto when = view.now_ms ? time::when(moment, view.now_ms, time::local_zone()) : time::when(moment);
        return std::move(box).text_color(t.muted).child(gui::text(std::move(when)));
    }
    // Waiting for a layout answer is the phase that needs the person, so it has its own words; the
    // remaining phases, Checking among them, read as building.
    return std::move(box).text_color(t.accent_ink).font_weight(500)
        .child(gui::text(c.phase == Phase::WaitingForLayoutAnswer ? words::needs_you : words::building));
}

gui::Div list_column(ChatView const& view, Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto plus = kit::IconButton::make("new-chat", IconName::Plus).label(words::new_conversation)
                    .on_press(ui::on_shell(reach, [hands = reach.hands](ToShell& shell, gui::Window&, gui::App&) {
                        // The new conversation is opened before the composer takes the focus. The
                        // hands are captured separately because this handler is given just the
                        // shell, and they may be null.
                        shell.open_new_conversation();
                        if (hands)
                            hands->focus_composer();
                    }));
    plus.variant = kit::ButtonVariant::Secondary;
    auto header = gui::div().id("chat-list-header").h(53).flex_shrink_none().flex().flex_row().items_center().gap(10)
                      .padding(edges(0, 12, 0, 16)).border_widths({0, 0, 1, 0}, t.line)
                      .child(kit::Tile{std::string("orange"), 24, IconName::Chat}.render(t))
                      .child(ui::text(t.ink, "Chat", 14).font_weight(600).flex_1().min_w(gui::px(0)).text_ellipsis())
                      .child(std::move(plus).render(window, app));
    // A space keeps every conversation, and the chat draws a frame for each piece of a
    // reply: only the rows in view are built, each 40 high with the 2 px gap below it.
    std::size_t const fresh = view.open ? 0 : 1;
    // With nothing open, row 0 stands for the new conversation and the kept ones move down by one:
    // 5 conversations make 6 rows, and row 3 shows conversations[2]. With one open, fresh is 0 and
    // rows and indexes agree.
    std::size_t const count = fresh + (view.conversations ? view.conversations->size() : 0);
    // The key holds the space's id, so a change of space does not carry over the scroll position
    // of another.
    auto scroll = window.element_state<gui::ScrollHandle>("conversations-scroll:" + (view.space ? view.space->id : std::string()),
                                                          [] { return gui::ScrollHandle(); });
    // The pitch is row_box's height plus the gap, so row 10 starts 10 × 42 = 420 px down. A row of
    // another height would no longer fit its slot.
    gui::UniformList rows{count, 40 + 2, 2, {}};
    auto list = gui::uniform_list(window, rows, scroll, [&](std::size_t i) -> gui::Element {
                    if (i < fresh)
                        return row_box("conversation-new", true, t)
                            .child(row_content(IconName::Chat, "orange", words::new_conversation, std::nullopt, true, t));
                    // This is reached only for i >= fresh, and count goes that far only when
                    // conversations is not null.
                    auto const& c = (*view.conversations)[i - fresh];
                    // Compared by id, so the match does not depend on open pointing into the same
                    // vector.
                    bool selected = view.open && view.open->id == c.id;
                    return row_box("conversation-" + c.id, selected, t)
                        .child(row_content(ui::icon_named(c.icon, IconName::Chat), c.color, c.title, trailing_of(c, view, t), selected, t))
                        .on_click(ui::clicked(ui::on_shell(reach, [id = c.id](ToShell& shell, gui::Window&, gui::App&) {
                            shell.open_conversation(id);
                        })));
                })
                    .id("conversations").flex_1().min_h(gui::px(0)).padding(edges(8, 8, 8 + view.bottom_room, 8));
    return gui::div().id("chat-list").w(list_width).flex_shrink_none().flex().flex_col().bg(t.raised).border_widths({0, 1, 0, 0}, t.line)
        .child(std::move(header)).child(std::move(list));
}

gui::Div conversation_header(ChatView const& view, Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto header = gui::div().id("conversation-header").h(53).flex_shrink_none().flex().flex_row().items_center().gap(10).px_(20)
                      .border_widths({0, 0, 1, 0}, t.line)
                      .child(ui::text(t.ink, view.open ? view.open->title : words::new_conversation, 13.5f).font_weight(600)
                                 .min_w(gui::px(0)).text_ellipsis())
                      .child(gui::div().flex_1());
    if (view.needs_an_agent)
        header = std::move(header).child(needs_an_agent(t, window, app));
    else
        header = std::move(header).child(agent_picker("agent-picker", view.agent, view.open && view.open->phase != Phase::Idle, reach, window, app));
    if (auto const* space = view.space) {
        // Reach is tested first, so a cloud space that cannot be reached shows the warning and not
        // the users icon. A space that is there shows users when it is in the cloud, else the
        // lock.
        auto icon = space->reach != live::workspace::SpaceReach::There ? IconName::Warning : space->in_cloud ? IconName::Users : IconName::Lock;
        header = std::move(header).child(gui::div().id("chat-reach").flex().flex_row().flex_shrink_none().items_center().gap(6).text_size(12)
                                             .text_color(t.muted).whitespace_nowrap()
                                             .child(ui::icon(t, icon, 12, t.muted).id("chat-reach-icon", static_cast<std::int64_t>(icon)))
                                             .child(gui::text(space->name)));
    }
    return header;
}

gui::Div empty_state(Theme const& t) {
    return gui::div().id("chat-empty").flex_1().min_h(gui::px(0)).flex().flex_col().items_center().justify(gui::Justify::Center).gap(6)
        .child(kit::Tile{std::string("orange"), 40, IconName::Chat}.render(t))
        .child(ui::text(t.ink, words::what_should_we_make, 13.5f).font_weight(600).margin(ui::top_margin(8)))
        .child(ui::text(t.muted, words::describe_an_app, 13));
}

}

gui::Div render(ChatView const& view, Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    gui::StyleRefinement drag_over;
    drag_over.background = gui::Fill{t.accent_soft, {}};
    // The drop target is the whole right side, header and composer included, but not the list. The
    // handler runs after this draw, so it checks alive before using the hands.
    auto conversation = gui::div().id("conversation").flex_1().min_w(gui::px(0)).flex().flex_col().file_drag_over(drag_over)
                            .on_file_drop([alive = reach.alive, hands = reach.hands](
                                              std::vector<std::string> const& paths, gui::Window&, gui::App&) {
                                if (alive.lock() && hands)
                                    hands->attach(paths);
                            })
                            .child(conversation_header(view, t, reach, window, app));
    // The transcript gets pointers into the view, not copies, so the view must stay in place while
    // it is drawn. It is called only with a conversation that is not null.
    if (view.open)
        conversation = std::move(conversation).child(transcript::render({view.open, view.name, view.scroll, view.undo, &view.pictures},
                                                                        t, reach, window, app));
    else
        conversation = std::move(conversation).child(empty_state(t));
    // Added in both cases, so a first message can be typed before any conversation is open.
    conversation = std::move(conversation).child(composer(view, t, reach, window, app));
    return gui::div().id("chat").flex_1().min_h(gui::px(0)).size_full().flex().flex_row().child(list_column(view, t, reach, window, app))
        .child(std::move(conversation));
}

}
