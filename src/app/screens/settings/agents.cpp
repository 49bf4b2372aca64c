// The Agents and CLIs page: the agent that builds apps, and the tools found in the PATH.
#include "app/screens/agent_picker.h"
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/logic.h"
#include "app/screens/settings/pages.h"

#include "ui/kit/button.h"
#include "ui/kit/display.h"
#include "ui/kit/mark.h"
#include "agent/launch.h"

#include <algorithm>
#include <utility>

namespace zorv_mac::settings::agents {

namespace {

using live::settings::AgentRow;
using zorv_core::agent::AgentKind;

// Maps an agent's kind to the picture in its row's tile. The switch has no default, so a compiler
// that warns about unhandled enumerators can point here when a kind is added.
zorv_ui::kit::MarkName mark_of(AgentKind kind) {
    switch (kind) {
    case AgentKind::ClaudeCode: return zorv_ui::kit::MarkName::ClaudeCode;
    case AgentKind::Codex: return zorv_ui::kit::MarkName::Codex;
    case AgentKind::Antigravity: return zorv_ui::kit::MarkName::Antigravity;
    }
    // Reached only by a value that matches no case; the function must still return a mark.
    return zorv_ui::kit::MarkName::ClaudeCode;
}

// One agent as a radio row. Whether it is chosen comes from the caller, and a click only passes
// the kind to the window's operations, so the filled radio moves when a later frame is built with
// the new choice.
gui::Div agent_row(AgentRow const& row, bool chosen, bool later, Theme const& theme, CallsRef const& calls, gui::Window& window,
                   gui::App& app) {
    auto radio = gui::div().w(16).h(16).rounded(8).flex_shrink_none();
    // A thick accent border round a panel-coloured middle reads as the filled radio; the thin grey
    // outline is the empty one.
    radio = chosen ? std::move(radio).border(5, theme.accent).bg(theme.panel) : std::move(radio).border(1.5f, theme.line2);
    auto tile = gui::div().flex().items_center().justify(gui::Justify::Center).w(32).h(32).flex_shrink_none().rounded(9)
                    .border(1, theme.line).bg(theme.raised).child(zorv_ui::kit::Mark{mark_of(row.kind), 16}.render(window, app));
    auto name = gui::div().flex().flex_row().items_center().gap(8)
                    .child(text(std::string(zorv_core::agent::name(row.kind)), theme.ink, 13.5f).font_weight(600));
    if (chosen)
        name = std::move(name).child(zorv_ui::kit::Badge{std::nullopt, "Default", zorv_ui::kit::Tone(zorv_ui::kit::ToneName::Accent),
                                                         std::nullopt}
                                         .render(theme));
    // Problem and Missing both turn the text to the warning colour. The green dot further down is
    // for Ready alone, so a row in some other state has muted text and no dot.
    bool const warn = row.state == AgentRow::State::Problem || row.state == AgentRow::State::Missing;
    auto words = gui::div().flex().flex_col().flex_1().min_w(gui::px(0)).child(std::move(name))
                     .child(text(row.text, warn ? theme.warn : theme.muted, 12.5f).margin({gui::px(1), gui::px(0), gui::px(0), gui::px(0)}));
    // The id is made from the agent's own id, not its position, so it stays with the agent if the
    // rows change order.
    auto out = gui::div().id("agent-" + std::string(zorv_core::agent::id(row.kind))).flex().flex_row().items_center().gap(12)
                   .padding({gui::px(14), gui::px(16), gui::px(14), gui::px(16)}).cursor(gui::CursorStyle::Pointer)
                   .hover(gui::StyleRefinement{gui::Fill{hover_fill(theme), {}}, {}, {}, {}})
                   .child(std::move(radio)).child(std::move(tile)).child(std::move(words));
    if (row.state == AgentRow::State::Ready)
        out = std::move(out).child(dot(7, theme.ok));
    // Rows after the first carry a line on top, so three rows get two lines and none touches the
    // header.
    if (later)
        out = std::move(out).border_widths({1, 0, 0, 0}, theme.line);
    // The handler outlives this call, so it copies the kind and does not hold on to the row. The
    // operations are locked at the click: if they are gone, nothing is chosen and the window is
    // just redrawn.
    return std::move(out).on_click([calls, kind = row.kind](gui::ClickEvent const& e, gui::EventControl&, gui::Window& w, gui::App&) {
        if (e.button != gui::MouseButton::Left)
            return;
        if (auto held = calls.lock())
            held->choose_default_agent(kind);
        w.refresh();
    });
}

// One line of the tools table. The 120 and 110 widths, the gap of 16 and the side padding of 16
// must equal those of the column headings in render, or the columns no longer line up.
gui::Div tool_row(zorv_agent::launch::FoundTool const& tool, bool later, Theme const& theme) {
    auto const mono = std::string(theme.fonts.mono);
    // A tool without a known version keeps its cell, filled with a faint dash, so the path column
    // ends at the same place in each row.
    auto version = tool.version ? line(*tool.version, theme.ink2, 12) : line("—", theme.faint, 12);
    auto row = gui::div().flex().flex_row().items_center().h(40).px_(16).gap(16)
                   .child(line(tool.name, theme.ink, 12.5f).font_weight(500).font_family(mono).w(120).flex_shrink_none())
                   .child(line(shown_path(tool.path), theme.muted, 12).font_family(mono).flex_1())
                   .child(std::move(version).font_family(mono).w(110).flex_shrink_none());
    if (later)
        row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
    return row;
}

// Tells apart no answer yet (no list) and an answer with nothing in it (an empty list). One tool
// has its own wording for the singular: a list of 1 gives "1 tool", a list of 4 gives "4 tools".
std::string count_text(std::optional<std::vector<zorv_agent::launch::FoundTool>> const& tools) {
    if (!tools)
        return "Looking in your PATH…";
    if (tools->empty())
        return "No common tools in your PATH";
    if (tools->size() == 1)
        return "1 tool in your PATH";
    return std::to_string(tools->size()) + " tools in your PATH";
}

}

// Builds two cards from the view's model: the agents to pick from, then the tools found. The rows
// and handlers get the same calls reference, and all changes go through it; nothing is changed
// here.
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    auto const& agents = view.model.agents;
    auto out = page(theme, nav::SettingsPage::AgentsAndClis,
                    "The agent you pick here builds and changes your apps. Each one runs on this computer, inside the app's own "
                    "folder.");

    auto building = section_card(theme).child(section_header(theme, "Agent for building")
                                                  .child(gui::div().flex_1())
                                                  .child(text("Chat uses this for new apps", theme.muted, 12)));
    // all_of is true for an empty range, so the emptiness test comes first: with no rows at all
    // the page must not say that an agent is needed. Three Missing rows give true; two Missing and
    // one Problem give false, and the rows are shown.
    bool const none_installed = !agents.rows.empty() && std::all_of(agents.rows.begin(), agents.rows.end(), [](AgentRow const& r) {
        return r.state == AgentRow::State::Missing;
    });
    if (none_installed) {
        building = std::move(building).child(gui::div().id("needs-an-agent-box").padding({gui::px(14), gui::px(16), gui::px(14), gui::px(16)})
                                                 .child(screens::chat::needs_an_agent(theme, window, app)));
    } else {
        // The choice is compared by kind and not by state, so an agent that is chosen but Missing
        // still shows as the default, with its warning text.
        for (std::size_t i = 0; i < agents.rows.size(); ++i)
            building = std::move(building).child(
                agent_row(agents.rows[i], agents.rows[i].kind == agents.chosen, i > 0, theme, calls, window, app));
        building = std::move(building).child(section_note(
            theme, IconName::Lightbulb,
            "Agents keep your sign-in. Codex starts without your own Codex settings; Claude Code and Antigravity may still read "
            "some of theirs."));
    }
    out = std::move(out).child(std::move(building));

    auto const& tools = view.model.tools;
    auto scan = zorv_ui::kit::Button::make("scan-again").label("Scan again").on_press(on_calls(calls, [](Calls& c) { c.scan_again(); }));
    scan.size = zorv_ui::kit::ButtonSize::Sm;
    scan.variant = zorv_ui::kit::ButtonVariant::Ghost;
    scan.icon = IconName::Refresh;
    // Without a list the count reads "Looking in your PATH…", and the button is disabled so that a
    // press can't ask for another scan meanwhile. An empty list counts as an answer and leaves it
    // enabled.
    scan.disabled = !tools;
    // True only when there is a list with something in it. The loop over the tools below
    // dereferences the optional and relies on this test.
    bool const table = tools && !tools->empty();
    auto header = section_header(theme, "Found on this computer")
                      .child(text(count_text(tools), theme.muted, 12))
                      .child(gui::div().flex_1())
                      .child(std::move(scan).render(window, app));
    // With no table to part from, the header's border widths are all set to zero and the card ends
    // without a line.
    if (!table)
        header = std::move(header).border_widths({0, 0, 0, 0}, theme.line);
    auto found = section_card(theme).child(std::move(header));
    if (table) {
        found = std::move(found).child(gui::div().flex().flex_row().items_center().h(30).px_(16).gap(16).bg(theme.raised)
                                           .border_widths({0, 0, 1, 0}, theme.line).text_size(11.5f).text_color(theme.muted)
                                           .child(gui::div().w(120).flex_shrink_none().child(gui::text("Command")))
                                           .child(gui::div().flex_1().child(gui::text("Path")))
                                           .child(gui::div().w(110).flex_shrink_none().child(gui::text("Version"))));
        for (std::size_t i = 0; i < tools->size(); ++i)
            found = std::move(found).child(tool_row((*tools)[i], i > 0, theme));
    }
    return std::move(out).child(std::move(found));
}

}
