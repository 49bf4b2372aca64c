/*
 * Words the state of the agents on this computer for the settings and the welcome window.
 * Detection results become rows, and those rows answer whether an agent refuses pictures and which
 * setup step the welcome shows. Nothing here looks for agents itself.
 */
#include "app/live/welcome.h"

#include "agent/launch.h"

#include <algorithm>

namespace zorv_mac::live::settings {

namespace {
std::string display(AgentKind kind) { return std::string(zorv_core::agent::name(kind)); }
}

std::vector<AgentRow> AgentsSettings::looking(std::vector<AgentKind> const& kinds) {
    std::vector<AgentRow> rows;
    for (auto kind : kinds)
        rows.push_back({"Looking on this computer…", true, kind, AgentRow::State::Looking});
    return rows;
}

std::vector<AgentRow> AgentsSettings::detected(std::vector<zorv_agent::launch::Detected> const& found) {
    std::vector<AgentRow> rows;
    for (auto const& detected : found) {
        auto const& info = detected.info;
        AgentRow row;
        row.kind = info.kind;
        row.pictures = detected.pictures;
        if (!info.problem) {
            // Another program named by the agent's variable: its version under its own name.
            auto const of = detected.program_name ? " of " + *detected.program_name : std::string();
            // Version 2.1 of a program named foo reads "Version 2.1 of foo, ready to build apps".
            // Without a version the program's name isn't shown either.
            row.text = info.version ? "Version " + *info.version + of + ", ready to build apps" : "Ready to build apps";
            row.state = AgentRow::State::Ready;
        } else {
            row.text = *info.problem;
            // Both states show the problem's own text; the difference is whether the program is
            // there at all, which the welcome step words differently.
            row.state = detected.installed ? AgentRow::State::Problem : AgentRow::State::Missing;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives the sentence that holds a message with pictures back, or nothing when there is no such
// refusal. An agent that isn't ready gives nothing here, as pictures aren't what stands in its
// way.
std::optional<std::string> AgentsSettings::refuses_pictures(AgentKind kind) const {
    auto row = std::find_if(rows.begin(), rows.end(), [&](AgentRow const& r) { return r.kind == kind; });
    if (row == rows.end() || row->state != AgentRow::State::Ready || row->pictures)
        return std::nullopt;
    auto head = display(kind) + " on this computer doesn't take pictures.";
    std::vector<std::string> others;
    // Just agents that could take the message right now are offered.
    for (auto const& other : rows)
        if (other.state == AgentRow::State::Ready && other.pictures)
            others.push_back(display(other.kind));
    if (others.empty())
        return head + " Remove them to send your message.";
    if (others.size() == 1)
        return head + " Remove them, or pick " + others.front() + ", which does.";
    std::string first;
    // Stops before the last name, which is joined with "or": A, B and C give "A, B", then "A, B or
    // C". At least two names are left here, so first isn't empty.
    for (std::size_t i = 0; i + 1 < others.size(); ++i)
        first += (i ? ", " : "") + others[i];
    return head + " Remove them, or pick " + first + " or " + others.back() + ", which do.";
}

}

namespace zorv_mac::live::welcome {

using settings::AgentRow;

WelcomeModel WelcomeModel::of(settings::AgentsSettings const& agents) {
    WelcomeModel model;
    model.suggestions = {{"Track my spending", "yen"},
                         {"A reading list", "list"},
                         {"Clocks for my team\u2019s cities", "clock"},
                         {"When to water my plants", "heart"}};
    model.steps.push_back({"This computer is your host", true, "laptop"});
    auto name = std::string(zorv_core::agent::name(agents.chosen));
    // Starts as the finished step, which a Ready row leaves as it is; the other states replace it
    // with an unfinished one.
    SetupStep agent{name + " found", true, "terminal"};
    auto row = std::find_if(agents.rows.begin(), agents.rows.end(), [&](AgentRow const& r) { return r.kind == agents.chosen; });
    if (row != agents.rows.end()) {
        switch (row->state) {
        case AgentRow::State::Looking:
            agent = {"Looking for " + name, false, "terminal"};
            break;
        case AgentRow::State::Ready:
            break;
        case AgentRow::State::Problem:
            agent = {row->text, false, "terminal"};
            break;
        case AgentRow::State::Missing: {
            // The chosen agent's own row is among these, so the list isn't empty and all_of can't
            // hold for want of rows. One agent in another state, even one still being looked for,
            // is enough for the advice to pick another.
            bool none = std::all_of(agents.rows.begin(), agents.rows.end(), [](AgentRow const& r) { return r.state == AgentRow::State::Missing; });
            agent = {none ? "No agent found on this computer" : "Install " + name + " or pick another agent in Settings", false, "terminal"};
            break;
        }
        }
    }
    model.steps.push_back(std::move(agent));
    model.steps.push_back({"Private space \u201cPersonal\u201d created", true, "lock"});
    return model;
}

}
