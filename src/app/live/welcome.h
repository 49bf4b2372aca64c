// welcome: the agents settings model (the three agent kinds and their state) and the
// first-launch welcome model (three setup steps and four suggestions), made with every agent
// still looked for at start and again from what detection found.
#pragma once

#include "app/live/forward.h"
#include "core/agent.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::live::settings {

using zorv_core::agent::AgentKind;

struct AgentRow {
    enum class State { Looking, Ready, Problem, Missing };
    std::string text;
    bool pictures = true;
    AgentKind kind = AgentKind::ClaudeCode;
    State state = State::Looking;
    bool operator==(AgentRow const&) const = default;
};

struct AgentsSettings {
    std::vector<AgentRow> rows;
    AgentKind chosen = AgentKind::ClaudeCode;

    static std::vector<AgentRow> looking(std::vector<AgentKind> const& kinds);
    static std::vector<AgentRow> detected(std::vector<zorv_agent::launch::Detected> const& found);
    // The sentence for a message with pictures sent to an agent that takes none, or none.
    std::optional<std::string> refuses_pictures(AgentKind kind) const;
};

}

namespace zorv_mac::live::welcome {

struct Suggestion {
    std::string text, icon;
    bool operator==(Suggestion const&) const = default;
};

struct SetupStep {
    std::string text;
    bool done = false;
    std::string icon;
    bool operator==(SetupStep const&) const = default;
};

struct WelcomeModel {
    std::vector<SetupStep> steps;
    std::vector<Suggestion> suggestions;
    static WelcomeModel of(settings::AgentsSettings const& agents);
};

}
