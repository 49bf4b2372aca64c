#include "app/screens/agent_picker.h"

#include "app/screens/ui.h"
#include "app/screens/words.h"

#include "ui/kit/button.h"
#include "ui/kit/mark.h"

#include <string>
#include <utility>

namespace zorv_mac::screens::chat {

namespace kit = zorv_ui::kit;

std::optional<AgentKind> agent_of_value(std::string_view value) {
    return zorv_core::agent::kind_of_id(value);
}

gui::Div agent_picker(std::string const& id, AgentKind agent, bool disabled, Reach const& reach, gui::Window& window, gui::App& app) {
    auto row = gui::div().id(id).flex().flex_row().flex_shrink_none().items_center().gap(2);
    if (disabled)
        row = std::move(row).opacity(0.5f);
    for (auto kind : zorv_core::agent::agent_kinds) {
        auto value = std::string(zorv_core::agent::id(kind));
        auto button = kit::Button::make(id + "-" + value).label(std::string(zorv_core::agent::name(kind)))
                          .on_press(ui::on_hands(reach, [value](Hands& hands) {
                              if (auto chosen = agent_of_value(value))
                                  hands.choose_agent(*chosen);
                          }));
        button.size = kit::ButtonSize::Sm;
        button.variant = kind == agent ? kit::ButtonVariant::Primary : kit::ButtonVariant::Ghost;
        button.disabled = disabled;
        row = std::move(row).child(std::move(button).render(window, app));
    }
    return row;
}

gui::Div needs_an_agent(kit::Theme const& t, gui::Window& window, gui::App& app) {
    auto marks = gui::div().flex().flex_row().flex_shrink_none().items_center().gap(4);
    for (auto name : {kit::MarkName::ClaudeCode, kit::MarkName::Codex, kit::MarkName::Antigravity})
        marks = std::move(marks).child(kit::Mark{name, 14}.render(window, app));
    return gui::div().id("needs-an-agent").flex().flex_row().min_h(gui::px(30)).items_center().gap(8).child(std::move(marks))
        .child(ui::text(t.ink2, words::needs_an_agent, 12.5f).min_w(gui::px(0)));
}

}
