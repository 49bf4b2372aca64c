/*
 * Turns the table of agent kinds into a select whose values are agent ids, and turns a chosen id
 * back into a kind before passing it to the hands. The agent shown comes in as an argument at each
 * draw; nothing here stores the choice.
 */
#include "app/screens/agent_picker.h"

#include "app/screens/ui.h"
#include "app/screens/words.h"

#include "ui/controls/select.h"
#include "ui/kit/mark.h"

#include <string>
#include <utility>

namespace zorv_mac::screens::chat {

namespace kit = zorv_ui::kit;

std::optional<AgentKind> agent_of_value(std::string_view value) {
    return zorv_core::agent::kind_of_id(value);
}

gui::Div agent_picker(std::string const& id, AgentKind agent, bool disabled, Reach const& reach, gui::Window& window, gui::App& app) {
    std::vector<zorv_ui::controls::SelectOption> options;
    for (auto kind : zorv_core::agent::agent_kinds)
        options.push_back({std::string(zorv_core::agent::id(kind)), std::string(zorv_core::agent::name(kind)), std::nullopt});
    auto select = zorv_ui::controls::select::Select(id, std::move(options), std::string(zorv_core::agent::id(agent)))
                      .on_change([alive = reach.alive, hands = reach.hands](
                                     std::string const& value, gui::Window&, gui::App&) {
                          // The select reports its value as text, so it goes back through
                          // agent_of_value, and an unknown text is dropped. This runs after the
                          // draw has returned, so hands is used only if alive still locks.
                          auto chosen = agent_of_value(value);
                          if (chosen && alive.lock() && hands)
                              hands->choose_agent(*chosen);
                      });
    select.disabled = disabled;
    select.name = "Agent";
    return std::move(select).into_any_element(window, app);
}

gui::Div needs_an_agent(kit::Theme const& t, gui::Window& window, gui::App& app) {
    auto marks = gui::div().flex().flex_row().flex_shrink_none().items_center().gap(4);
    // Listed by hand, unlike the select's options: an agent added to agent_kinds does not appear
    // here by itself.
    for (auto name : {kit::MarkName::ClaudeCode, kit::MarkName::Codex, kit::MarkName::Antigravity})
        marks = std::move(marks).child(kit::Mark{name, 14}.render(window, app));
    return gui::div().id("needs-an-agent").flex().flex_row().min_h(gui::px(30)).items_center().gap(8).child(std::move(marks))
        .child(ui::text(t.ink2, words::needs_an_agent, 12.5f).min_w(gui::px(0)));
}

}
