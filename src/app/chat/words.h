// words: what the agent does, in plain words for a person who does not read code. A tool
// call becomes a step line with a running and a done form, a path a phrase naming what
// the file is, a permission request a question, and a long reply a one-line summary.
#pragma once

#include "core/agent.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::model::chat::words {

using zorv_core::agent::ShellCommand;
using zorv_core::agent::ToolKind;

// What a file is, such as "the screen" for app.tsx.
std::string subject(std::string_view path);
// File names to show under a step or a question: the last component of each path, once.
std::vector<std::string> shown_files(ToolKind kind, std::vector<std::string> const& paths);

struct StepWords {
    std::string running;
    std::string done;
    std::vector<std::string> files;
    bool operator==(StepWords const&) const = default;
};
// None for tools that show no step (execute, think, other).
std::optional<StepWords> step(ToolKind kind, std::vector<std::string> const& paths);

struct Question {
    std::string text;
    std::vector<std::string> files;
    std::optional<std::string> purpose;  // one line, at most 160 characters
    std::optional<std::string> command;
    bool operator==(Question const&) const = default;
};
Question question(ToolKind kind, std::vector<std::string> const& paths, std::optional<ShellCommand> const& command);

// The first line of a reply that says something, cleaned of Markdown and cut after its
// first sentence; none when no line says anything.
std::optional<std::string> summary(std::string_view text);
// The text itself when it has at most `limit` characters, else its first limit - 1
// characters without trailing white space and "…".
std::string shortened(std::string_view text, std::size_t limit);

// Unicode letters and numbers, as the summary tells a line that says something.
bool is_letter_or_number(char32_t c);

}
