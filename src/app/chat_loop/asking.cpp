/*
 * Builds the texts that go with one request to the agent, each function from its arguments alone.
 * prompt_text joins the message and its notes, and shortened supplies the one-line forms that
 * in_short and default_summary use.
 */
#include "app/chat_loop/asking.h"

#include "core/utf8.h"
#include "core/white_space.h"

namespace zorv_mac::chat_loop {

using zorv_core::white_space::trimmed;

std::string shortened(std::string_view text, std::size_t most) {
    std::string_view line;
    std::size_t at = 0;
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        auto raw = text.substr(at, end - at);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        line = trimmed(raw);
        // Stops at the first line with visible text, or at the last line, which may be blank; in
        // that case line is empty and so is the result.
        if (!line.empty() || end == text.size())
            break;
        at = end + 1;
    }
    if (line.empty())
        return {};
    if (zorv_core::utf8::scalar_count(line) <= most)
        return std::string(line);
    // One place is kept for the ellipsis: "Hello there" with most 7 gives the head "Hello ", then
    // "Hello…".
    auto head = line.substr(0, most == 0 ? 0 : zorv_core::utf8::byte_offset_of_scalar(line, most - 1));
    auto kept = trimmed(head);  // the head starts with no white space, so only its end goes
    return std::string(kept) + "\u2026";
}

std::string in_short(Said const& said, std::size_t most) {
    if (!said.text.empty())
        return shortened(said.text, most);
    if (said.pictures.size() == 1)
        return "A picture";
    return std::to_string(said.pictures.size()) + " pictures";
}

std::string default_summary(Said const& said) {
    // The quotation marks are added after shortening, so the result can have 102 characters.
    if (!said.text.empty())
        return "\u201C" + shortened(said.text, 100) + "\u201D";
    return in_short(said, 100);
}

// The message comes first, then the reminder, the failed change, the notes, what is pointed at and
// the language, each after a blank line.
std::string prompt_text(PromptParts const& parts) {
    std::string text = parts.text;
    auto add = [&](std::string const& part) { text += "\n\n" + part; };
    if (parts.reminder)
        add(*parts.reminder);
    if (parts.last_change_failed)
        add(failed_change_note);
    for (auto const& note : parts.notes)
        add(note);
    if (parts.pointed)
        add(*parts.pointed);
    if (parts.language)
        add(*parts.language);
    // With an empty message the first part would start with its blank line, so leading white space
    // is removed here. The end is left as it is.
    std::size_t start = 0;
    while (start < text.size()) {
        auto d = zorv_core::utf8::decode(text, start);
        if (!d || !zorv_core::white_space::is_white(d->scalar))
            break;
        start += d->length;
    }
    return text.substr(start);
}

std::string fault_fix_prompt(std::string_view app_name, std::string_view app_id, std::string_view error) {
    // The id doubles as the folder name the agent is sent to, and the error goes last and
    // unchanged.
    return "The app " + std::string(app_name) + " (the folder " + std::string(app_id) +
           "/) stopped with an error while the person was using it. They only see that it stopped, never the error. "
           "Find the cause in the app's code and fix it so the app runs again.\n\n" +
           std::string(error);
}

std::string author_of(zorv_core::agent::AgentKind kind) { return "agent:" + std::string(zorv_core::agent::id(kind)); }

// The values are given by position, so their order must match the one PictureLimits takes them in;
// nullopt leaves that limit unset.
zorv_host::data_host::PictureLimits picture_limits(zorv_core::agent::AgentKind kind) {
    using zorv_core::agent::AgentKind;
    switch (kind) {
    case AgentKind::ClaudeCode: return {std::nullopt, 3'932'160, 2000};
    case AgentKind::Codex: return {10'000'000, std::nullopt, std::nullopt};
    case AgentKind::Antigravity: return {std::nullopt, std::nullopt, 2576};
    }
    return {};
}

std::string layout_description(bool own_layout, std::optional<std::string> const& shared_space_name) {
    // A person's own layout wins even when a shared space name is given.
    if (own_layout)
        return "Your own layout, changed as you asked. Only you see it.";
    if (shared_space_name)
        return *shared_space_name + "'s layout, changed as you asked. Everyone in " + *shared_space_name + " sees it.";
    return "The layout of this space, changed as you asked.";
}

}
