/*
 * Builds the palette from the shell's state and carries out the highlight moves and picks made in
 * it. Drawing, moving and choosing each compute the entries afresh through entries_of, so an index
 * has meaning only while the ask text, the workspace and the found rows stay as they were. The
 * highlight is kept in the shell's overlay, the typed text in the Ask field and the scroll
 * position in an application global. The list draws group headers and rows as children of one box,
 * and child_index repeats that layout to turn an entry's index into a scroll target.
 */
#include "app/shell/palette_view.h"
#include "app/screens/agent_picker.h"

#include "app/shell/chat_controller.h"
#include "app/shell/field_entities.h"
#include "app/shell/frames.h"
#include "app/shell/marks.h"
#include "core/white_space.h"
#include "ui/field/actions.h"

#include "gui/app.h"

#include <algorithm>
#include <utility>

namespace zorv_mac::shell::palette {

namespace {

using gui::px;
using zorv_ui::icons::IconName;
using zorv_ui::theme::with_opacity;
namespace pick = live::palette::pick;

std::string trimmed(std::string const& text) { return std::string(zorv_core::white_space::trimmed(text)); }

// A header is a list child in its own right, so child_index has to count it.
gui::Div header(unsigned group, Theme const& theme) {
    return gui::div().padding({px(8), px(18), px(4), px(18)}).text_color(theme.muted).text_size(11.5f).font_weight(500)
        .child(gui::text(header_of(group)));
}

gui::Div hint(Theme const& theme, std::string keys, std::string text) {
    return gui::div().flex().flex_row().items_center().gap(6).child(overlays::kbd(std::move(keys), theme))
        .child(overlays::label(std::move(text), theme.muted, 11.5f));
}

gui::Div hints(int agents, Theme const& theme) {
    auto row = gui::div().id("ask-hints").flex().flex_row().items_center().gap(14).py(9).px_(16)
                   .border_widths({1, 0, 0, 0}, theme.line).bg(theme.raised)
                   .child(hint(theme, "\xE2\x86\x91\xE2\x86\x93", "to move"))
                   .child(hint(theme, "\xE2\x86\xA9", "to open"));
    // The note is shown in state 2 alone, because in the other states entries_of takes the ask
    // offers out. The empty flex_1 child takes up the free width and pushes the note to the right
    // end.
    if (agents == 2)
        row = std::move(row).child(gui::div().flex_1()).child(overlays::label("Anything else goes to Chat", theme.muted, 11.5f));
    return row;
}

gui::Div row(live::palette::Entry const& entry, std::size_t index, bool highlighted, Theme const& theme, Shell& shell) {
    std::string title = entry.label;
    // An ask offer shows the text it would send in place of its label.
    if (auto const* ask = std::get_if<pick::ChatIn>(&entry.pick))
        title = "Ask \xE2\x80\x9C" + ask->text + "\xE2\x80\x9D";
    gui::StyleRefinement hover;
    hover.background = gui::Fill{with_opacity(theme.sel, 0.6f), {}};
    // To a reader an option of the results, named by its title (and detail), selected and
    // the list's active descendant while highlighted: Enter opens it.
    gui::Accessibility told{gui::Role::Option, entry.detail ? title + ", " + *entry.detail : title, std::nullopt,
                            std::nullopt, false, highlighted, std::nullopt};
    told.active = highlighted;
    // The handler keeps the index, not the entry: choose_in_palette looks it up in entries
    // computed at the click. The shell is held by reference and must outlive the element.
    auto r = gui::div().id("ask-entry", static_cast<std::int64_t>(index)).h(row_height).flex_shrink_none().accessible(std::move(told))
                 .margin({px(0), px(6), px(0), px(6)}).px_(10).flex().flex_row().items_center().gap(10).rounded(8)
                 .cursor(gui::CursorStyle::Pointer)
                 .on_click([&shell, index](gui::ClickEvent const& e, gui::EventControl&, gui::Window&, gui::App&) {
                     if (e.button == gui::MouseButton::Left)
                         choose_in_palette(shell, index);
                 })
                 .child(palette_mark(entry.mark, theme))
                 .child(overlays::cut_label(std::move(title), theme.ink, 13.5f, highlighted ? 600 : 400));
    // Only rows without the highlight get the hover colour; otherwise pointing at the highlighted
    // row would swap its full selection colour for the 60% one.
    r = highlighted ? std::move(r).bg(theme.sel) : std::move(r).hover(hover);
    if (entry.detail)
        r = std::move(r).child(gui::div().flex_shrink_none().text_color(theme.muted).text_size(12).child(gui::text(*entry.detail)));
    if (highlighted)
        r = std::move(r).child(overlays::kbd("\xE2\x86\xA9", theme));
    return r;
}

gui::Div list(std::vector<live::palette::Entry> const& entries, int agents, std::size_t highlighted, Theme const& theme,
              Shell& shell, gui::Window& window, gui::App& app) {
    auto& scroll = app.global<PaletteScroll>().handle;
    // The request is read and cleared in one step, so it works for one build. Left set, it would
    // send each redraw back to the top and undo the scrolling of move_in_palette.
    if (std::exchange(shell.palette_from_top, false))
        scroll.scroll_to_top();
    auto box = gui::div().id("ask-entries").flex().flex_col().max_h(px(list_height)).overflow_y_scroll().py(6)
                   .track_scroll(scroll).accessible(gui::Accessibility{gui::Role::ListBox, "Results"});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A header goes in wherever the group differs from the entry before, so entries of one
        // group must be adjacent or their header would show twice. child_index uses the same test;
        // change both together.
        if (i == 0 || entries[i].group != entries[i - 1].group)
            box = std::move(box).child(header(entries[i].group, theme));
        box = std::move(box).child(row(entries[i], i, i == highlighted, theme, shell));
    }
    // Text was typed but no agent was found: the Ask group then holds a notice in place of the
    // offers. It comes after all the entries, so it shifts none of their child indexes.
    if (agents == 1)
        box = std::move(box).child(header(4, theme)).child(gui::div().py(4).px_(18).child(screens::chat::needs_an_agent(theme, window, app)));
    return box;
}

}

// The call is qualified because the parameter hides the function of the same name.
gui::Div palette_mark(live::palette::Mark const& mark, Theme const& theme) {
    return shell::palette::mark(mark, theme, 22);
}

int agent_state(Shell const& shell) {
    if (!shell.no_agent())
        return 2;
    // Text of white space alone counts as nothing typed, so it gives 0 and no notice about a
    // needed agent.
    return trimmed(shell.fields[FieldId::Ask]).empty() ? 0 : 1;
}

namespace {

// The open space's conversations, newest first: as their loops last showed them, or as the
// window data lists them without a chat controller.
std::vector<live::palette::Conversation> conversations_of(Shell const& shell) {
    std::vector<live::palette::Conversation> listed;
    // With a chat controller its models alone decide: a space it has no model for gives an empty
    // list, without falling back to the window data.
    if (shell.chat) {
        if (auto found = shell.chat->models.find(shell.nav.space); found != shell.chat->models.end())
            for (auto const& c : found->second.conversations)
                listed.push_back({c.id, c.title, c.color, c.icon});
        return listed;
    }
    if (auto found = shell.data.chats.find(shell.nav.space); found != shell.data.chats.end())
        for (auto const& c : found->second.conversations)
            listed.push_back({c.id, c.title, c.color, c.icon});
    return listed;
}

}

std::vector<live::palette::Entry> entries_of(Shell const& shell) {
    auto entries = live::palette::entries(shell.data.workspace, conversations_of(shell), shell.nav.space,
                                          shell.fields[FieldId::Ask], shell.palette_rows);
    // States 0 and 1 both drop the offers. remove_if keeps the remaining entries in their order,
    // so the groups stay together for the headers.
    if (agent_state(shell) != 2)
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](auto const& e) { return std::holds_alternative<pick::ChatIn>(e.pick); }),
                      entries.end());
    return entries;
}

char const* header_of(unsigned group) {
    static constexpr char const* headers[] = {"Apps", "Conversations", "In apps", "Spaces", "Ask"};
    // A group past the last is held at index 4, so 7 also gives "Ask". The bound has to change
    // along with the number of headers.
    return headers[std::min(group, 4u)];
}

// For entries of groups 0, 0, 1 the children are header, row, row, header, row. Index 2 passes two
// headers, at entries 0 and 2, and gives child 4.
std::size_t child_index(std::vector<live::palette::Entry> const& entries, std::size_t index) {
    std::size_t headers = 0;
    for (std::size_t i = 0; i <= index && i < entries.size(); ++i)
        if (i == 0 || entries[i].group != entries[i - 1].group)
            ++headers;
    return index + headers;
}

namespace {

gui::Div ask_field(Shell const& shell, std::string const& text, Theme const& theme) {
    auto box = gui::div().id("ask-field").flex_1().min_w(px(0)).overflow_x_hidden();
    // The live field is used when there is one. Without it the text is drawn as a plain label,
    // with a muted prompt when it is empty.
    if (auto field = field_view(shell, FieldId::Ask))
        return std::move(box).text_color(theme.ink).child(std::move(*field));
    return std::move(box).text_ellipsis().text_color(text.empty() ? theme.muted : theme.ink)
        .child(gui::text(text.empty() ? std::string("Ask or search") : text));
}

}

// The two forms differ in width alone; the height follows the content, with the list capped at
// list_height.
gui::Div panel(Theme const& theme, bool dropdown) {
    return overlays::swallow(gui::div().id("palette").flex().flex_col().w(dropdown ? dropdown_width : centred_width).rounded(14)
                                 .bg(theme.panel).border(1, theme.dark ? theme.line2 : theme.line)
                                 .shadow(Theme::shadow_pop(theme)).overflow_hidden());
}

gui::Div panel_for(Shell& shell, std::uint64_t highlighted, bool dropdown, Theme const& theme, gui::Window& window, gui::App& app) {
    // The entries and the agent state are taken once here, so the list and the hints below it
    // agree within a frame.
    auto entries = entries_of(shell);
    int agents = agent_state(shell);
    auto p = panel(theme, dropdown);
    // Only the centred form gets a search row and the move handlers here. They sit in the capture
    // phase, which goes from the panel inwards, so they see Up and Down before the field inside
    // does.
    if (!dropdown) {
        auto const& text = shell.fields[FieldId::Ask];
        p = std::move(p)
                .capture_action<zorv_ui::field::MoveUp>(
                    [&shell](auto const&, gui::ActionControl&, gui::Window&, gui::App& a) { move_in_palette(shell, -1, a); })
                .capture_action<zorv_ui::field::MoveDown>(
                    [&shell](auto const&, gui::ActionControl&, gui::Window&, gui::App& a) { move_in_palette(shell, 1, a); })
                .child(gui::div().id("ask-search").h(52).flex_shrink_none().flex().flex_row().items_center().px_(16).gap(10)
                           .border_widths({0, 0, 1, 0}, theme.line).text_size(15)
                           .child(overlays::icon(IconName::Search, 17, theme.muted))
                           .child(ask_field(shell, text, theme))
                           .child(overlays::kbd("esc", theme)));
    }
    return std::move(p).child(list(entries, agents, static_cast<std::size_t>(highlighted), theme, shell, window, app)).child(hints(agents, theme));
}

void move_in_palette(Shell& shell, int delta, gui::App& app) {
    // Null when no overlay is open or another kind is; the move is then ignored.
    auto* shown = shell.overlay ? std::get_if<overlay::Palette>(&*shell.overlay) : nullptr;
    if (!shown)
        return;
    auto entries = entries_of(shell);
    // This also protects the clamp below, which would get an upper bound of -1 from an empty list.
    if (entries.empty()) {
        shown->highlighted = 0;
        return;
    }
    auto last = static_cast<std::int64_t>(entries.size()) - 1;
    // The sum is signed because the highlight is unsigned: 0 with delta -1 gives -1, held at 0,
    // where unsigned arithmetic would wrap round. A highlight left over from a longer list is
    // pulled back too: 7 with -1 and three entries gives 6, held at 2.
    auto next = std::clamp(static_cast<std::int64_t>(shown->highlighted) + delta, std::int64_t{0}, last);
    shown->highlighted = static_cast<std::uint64_t>(next);
    // The scroll handle counts children, headers included, so the bare entry index would stop
    // short.
    app.global<PaletteScroll>().handle.scroll_to_child(child_index(entries, shown->highlighted));
    shell.tell(ask::Redraw{});
}

void choose_in_palette(Shell& shell, std::size_t index) {
    // Computed before the ask text is cleared and the found rows are dropped below; after that the
    // same index could name another entry.
    auto entries = entries_of(shell);
    if (index >= entries.size())
        return;
    // A copy, which the changes to the shell below cannot affect.
    auto chosen = entries[index].pick;
    shell.fields[FieldId::Ask].clear();
    // Choosing closes the palette alone: an MCP approval waiting for the person stays
    // unanswered (closing the slot would refuse it).
    if (shell.approvals.empty())
        shell.hide_overlay();
    else
        shell.overlay = overlay::McpApproval{};
    shell.drop_found_rows();
    // What was chosen opens a screen of its own, which gives its first control focus.
    shell.before_ask.reset();
    shell.tell(ask::FocusShell{});
    // The branches are picked by type at compile time, and there is no final else: a new kind of
    // pick compiles without a branch and does nothing until it gets one. A Row opens the app it
    // was found in, without passing on which row it was.
    std::visit(
        [&](auto const& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, pick::Home>)
                shell.navigate([](nav::Nav& n) { n.open_home(); });
            else if constexpr (std::is_same_v<P, pick::Chat>)
                shell.navigate([](nav::Nav& n) { n.screen = nav::App{"chat"}; });
            else if constexpr (std::is_same_v<P, pick::App>)
                shell.navigate([&](nav::Nav& n) { n.screen = nav::App{p.id}; });
            else if constexpr (std::is_same_v<P, pick::Settings>)
                shell.navigate([](nav::Nav& n) { n.open_settings(); });
            else if constexpr (std::is_same_v<P, pick::Conversation>)
                shell.navigate([&](nav::Nav& n) {
                    // Both are set, so Chat opens at the chosen conversation; the plain Chat pick
                    // leaves the current conversation as it is.
                    n.screen = nav::App{"chat"};
                    n.conversation = p.id;
                });
            else if constexpr (std::is_same_v<P, pick::Row>)
                shell.navigate([&](nav::Nav& n) { n.screen = nav::App{p.app}; });
            else if constexpr (std::is_same_v<P, pick::Space>)
                shell.open_space_by_id(p.id);
            else if constexpr (std::is_same_v<P, pick::ChatIn>)
                shell.tell(ask::Chrome{chrome::StartConversation{p.space, p.text}});
        },
        chosen);
}

}
