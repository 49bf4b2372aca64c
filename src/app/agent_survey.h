// agent_survey: the look for the coding agents and the tools that the window runs at
// start-up, on activation while no agent was found, and on Scan again.
//
// One survey counts at a time: a new one drops the answer of the one before. The wait runs
// on the agent hub's own loop, where the detection's channels live (the detection keeps
// the hub running until it ends), and the answer reaches the UI thread through a door that
// the Survey closes when it goes. So a survey still running when the window closes ends on
// the hub and touches nothing of the window.
#pragma once

#include "app/agents.h"

#include "gui/executor.h"

#include <functional>
#include <memory>

namespace zorv_mac::agents {

using DetectAgents = std::function<Detection(hub::AgentHub const&)>;

class Survey {
public:
    explicit Survey(gui::ForegroundExecutor& ui);
    ~Survey();
    Survey(Survey const&) = delete;
    Survey& operator=(Survey const&) = delete;

    // Starts a survey on the hub; `found` runs on the UI thread with its answer, unless a
    // newer survey started, the Survey went, or the hub ended first.
    void start(hub::AgentHub const& hub, DetectAgents const& detect, std::function<void(Found)> found);

    struct Door;

private:
    std::shared_ptr<Door> m_door;
};

}
