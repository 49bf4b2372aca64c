/*
 * Builds a command's display text from its program and arguments, leaving out its name and
 * environment pairs.
 */
#include "agent/command.h"

#include "core/utf8.h"

namespace zorv_agent::command {

std::string AgentCommand::display() const {
    std::string shown = zorv_core::utf8::repaired(program.string());
    for (auto const& argument : args) {
        shown += ' ';
        shown += argument;
    }
    return shown;
}

}
