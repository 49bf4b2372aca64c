/*
 * Turns an engine error into positions in the app's own sources. The stack text is cut into lines,
 * each line is split into function, module, line and column, and that position is looked up
 * through the app's modules; a line that fails at one of these steps is skipped. The text and the
 * record both choose their position the same way, the first mapped frame and otherwise the
 * fallback, so they name the same place for the same error. Nothing is kept between calls.
 */
#include "runtime/fault.h"

#include "runtime/decimal.h"

#include <fmt/format.h>

namespace zorv_runtime::fault {

namespace {

// Text of whitespace alone gives an empty view. Past that check a last character must exist, so
// the length cannot wrap around.
std::string_view trimmed(std::string_view text) {
    auto const* space = " \t\r\n\f\v";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}


// The module is a view into the stack text and must not outlive it.
struct Location {
    std::string_view module;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// "{module}:{line}:{column}", or "{module}:{line}" as this engine writes it.
std::optional<Location> location_of(std::string_view text) {
    auto last = text.rfind(':');
    if (last == std::string_view::npos)
        return std::nullopt;
    auto tail = decimal::read_u32(text.substr(last + 1));
    if (!tail)
        return std::nullopt;
    auto head = text.substr(0, last);
    if (auto middle = head.rfind(':'); middle != std::string_view::npos) {
        if (auto line = decimal::read_u32(head.substr(middle + 1)))
            return Location{head.substr(0, middle), *line, *tail};
    }
    return Location{head, *tail, 1};
}

std::vector<Frame> frames_of(std::string_view stack, app_modules::AppModules const& modules) {
    std::vector<Frame> frames;
    while (!stack.empty()) {
        auto end = stack.find('\n');
        auto line = stack.substr(0, end);
        // The last line may have no newline; the rest then becomes empty and ends the loop.
        stack = end == std::string_view::npos ? std::string_view{} : stack.substr(end + 1);
        if (auto frame = app_frame(line, modules))
            frames.push_back(std::move(*frame));
    }
    return frames;
}

std::string components_line(std::vector<std::string> const& components) {
    // Neighbours of the same name merge into one run: Item, Item, List is written "<Item> ×2 in
    // <List>", while Item, List, Item stays three runs.
    std::vector<std::pair<std::string, std::size_t>> runs;
    for (auto const& name : components) {
        if (!runs.empty() && runs.back().first == name)
            ++runs.back().second;
        else
            runs.emplace_back(name, 1);
    }
    std::string out = "\n    while rendering";
    // The limit counts runs, not components, so a component nested in itself many times takes one
    // place of the eight.
    for (std::size_t i = 0; i < runs.size() && i < 8; ++i) {
        out += fmt::format("{} <{}>", i == 0 ? "" : " in", runs[i].first);
        if (runs[i].second > 1)
            out += fmt::format(" \u00D7{}", runs[i].second);
    }
    return out;
}

}

std::optional<Frame> app_frame(std::string_view line, app_modules::AppModules const& modules) {
    line = trimmed(line);
    if (!line.starts_with("at "))
        return std::nullopt;
    auto rest = line.substr(3);
    std::string_view function = "<anonymous>";
    std::string_view location = rest;
    if (rest.ends_with(')')) {
        auto open = rest.find(" (");
        if (open != std::string_view::npos && open + 2 <= rest.size() - 1) {
            // In "f (app:12)" open is 1 and the size is 10, so the location starts at 3 and is 6
            // long, "app:12", without the closing bracket.
            function = rest.substr(0, open);
            location = rest.substr(open + 2, rest.size() - 1 - (open + 2));
        }
    }
    auto place = location_of(location);
    if (!place)
        return std::nullopt;
    auto source = modules.original(place->module, place->line, place->column);
    if (!source)
        return std::nullopt;
    return Frame{std::string(function), source->module, source->line, source->column};
}

std::string describe(ScriptError const& error, std::vector<std::string> const& components,
                     app_modules::AppModules const& modules, std::optional<app_modules::Place> const& fallback) {
    auto frames = frames_of(error.stack, modules);
    std::string prefix;
    if (!frames.empty())
        prefix = fmt::format("{}:{}:{}: ", frames.front().file, frames.front().line, frames.front().column);
    else if (fallback)
        prefix = fmt::format("{}:{}:{}: ", fallback->module, fallback->line, fallback->column);
    // An error with an empty name, as Meter::explained leaves it, gets no "name: " part.
    std::string out = error.name.empty() ? prefix + error.message : fmt::format("{}{}: {}", prefix, error.name, error.message);
    for (auto const& frame : frames)
        out += fmt::format("\n    at {} ({}:{}:{})", frame.function, frame.file, frame.line, frame.column);
    if (!components.empty())
        out += components_line(components);
    return out;
}

Reported reported(ScriptError const& error, app_modules::AppModules const& modules,
                  std::optional<app_modules::Place> const& fallback) {
    auto frames = frames_of(error.stack, modules);
    std::optional<app_modules::Place> at = fallback;
    if (!frames.empty())
        at = app_modules::Place{frames.front().file, frames.front().line, frames.front().column};
    return Reported{std::move(at), error.kind};
}

}
