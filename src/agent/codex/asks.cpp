/*
 * Turns an approval request from Codex into options to show and, for each option, the exact JSON
 * to send back. Ask::of picks the kind of request by its method and hands pairs of option and
 * decision to `with`, which splits them into two parallel lists; Ask::answer uses the chosen
 * option's position to find its decision. A command request takes a longer path: `decisions` lists
 * the raw decisions, command_choices labels and orders them, and command_prefix with `quoted`
 * writes the command text for one label. An empty list of options leaves only the fallback to
 * send.
 */
#include "agent/codex/asks.h"

#include "core/ascii.h"

#include <algorithm>
#include <cctype>

namespace zorv_agent::codex {

namespace {

bool is_text(Json const& value, std::string_view text) { return value.is_string() && value.get<std::string>() == text; }

// `persist` may be one string or an array: "session" offers just that, while ["session", "always"]
// lets both checks in Ask::of pass.
bool persists(Json const* persist, std::string_view how) {
    if (!persist)
        return false;
    if (is_text(*persist, how))
        return true;
    return persist->is_array() && std::any_of(persist->begin(), persist->end(), [&](Json const& v) { return is_text(v, how); });
}

Ask with(Json request_id, Json fallback, std::vector<Choice> choices) {
    Ask ask;
    ask.request_id = std::move(request_id);
    ask.fallback = std::move(fallback);
    for (auto& [option, decision] : choices) {
        ask.options.push_back(std::move(option));
        ask.decisions.push_back(std::move(decision));
    }
    return ask;
}

Json decision(Json value) { return Json{{"decision", std::move(value)}}; }

// An amendment counts only when its payload has the right type. command_choices relies on this for
// a list sent by Codex, since its last branch takes whatever the earlier ones did not.
bool known_decision(Json const& value) {
    if (value.is_string()) {
        auto text = value.get<std::string>();
        return text == "accept" || text == "acceptForSession" || text == "decline" || text == "cancel";
    }
    auto const* execpolicy = json::at(value, {"acceptWithExecpolicyAmendment", "execpolicy_amendment"});
    auto const* network = json::at(value, {"applyNetworkPolicyAmendment", "network_policy_amendment"});
    return (execpolicy && execpolicy->is_array()) || (network && network->is_object());
}

bool is_allow(PermissionKind kind) { return kind == PermissionKind::AllowOnce || kind == PermissionKind::AllowAlways; }

int group_of(PermissionKind kind) {
    if (kind == PermissionKind::AllowOnce)
        return 0;
    return kind == PermissionKind::AllowAlways ? 1 : 2;
}

bool is_shell_name(std::string const& name) {
    return name == "sh" || name == "zsh" || name == "bash" || name == "pwsh" || name == "powershell";
}

}

Choice choice(std::string id, std::string label, PermissionKind kind, Json decision) {
    return {PermissionOption{std::move(id), std::move(label), kind}, std::move(decision)};
}

Json elicitation(std::string const& action, Json meta) { return Json{{"action", action}, {"content", nullptr}, {"_meta", std::move(meta)}}; }

Json permission_choices(Json const& granted, std::string const& scope, bool strict) {
    return Json{{"permissions", granted}, {"scope", scope}, {"strictAutoReview", strict}};
}

// A refusal has no word of its own in this reply: it is a grant of an empty set of permissions.
Json not_granted() { return permission_choices(Json::object(), "turn", false); }

// A list sent by Codex wins over the built-in ones. `network` is tested before `permissions`, so a
// request with both gets the network set.
std::vector<Json> decisions(Json const& params, bool network, bool permissions) {
    if (auto const* listed = json::member(params, "availableDecisions"); listed && listed->is_array()) {
        // One unknown entry drops the whole list, not just that entry. command_choices then has
        // nothing to allow or reject, so the request ends up answered with its fallback.
        if (!std::all_of(listed->begin(), listed->end(), known_decision))
            return {};
        return std::vector<Json>(listed->begin(), listed->end());
    }
    std::vector<Json> made{"accept"};
    if (network) {
        made.push_back("acceptForSession");
        // Each proposed host rule becomes a decision of its own: two amendments give six
        // decisions, with accept and acceptForSession before them, decline and cancel after.
        if (auto const* proposed = json::member(params, "proposedNetworkPolicyAmendments"); proposed && proposed->is_array())
            for (auto const& amendment : *proposed)
                made.push_back(Json{{"applyNetworkPolicyAmendment", {{"network_policy_amendment", amendment}}}});
        made.push_back("decline");
        made.push_back("cancel");
    } else if (permissions) {
        made.push_back("cancel");
    } else {
        made.push_back("acceptForSession");
        if (auto const* proposed = json::member(params, "proposedExecpolicyAmendment"); proposed && proposed->is_array() && !proposed->empty())
            made.push_back(Json{{"acceptWithExecpolicyAmendment", {{"execpolicy_amendment", *proposed}}}});
        made.push_back("decline");
        made.push_back("cancel");
    }
    return made;
}

std::vector<Choice> command_choices(std::vector<Json> const& decisions, bool network, bool permissions) {
    std::vector<Choice> choices;
    int host_rules = 0;
    for (auto const& value : decisions) {
        if (is_text(value, "accept")) {
            choices.push_back(choice("allow_once", network ? "Yes, just this once" : "Yes, proceed", PermissionKind::AllowOnce, decision(value)));
        } else if (is_text(value, "acceptForSession")) {
            auto label = network       ? "Yes, and allow this host for this conversation"
                         : permissions ? "Yes, and allow these permissions for this session"
                                       : "Yes, and don't ask again for this command in this session";
            choices.push_back(choice("allow_for_session", label, PermissionKind::AllowAlways, decision(value)));
        } else if (is_text(value, "decline")) {
            choices.push_back(choice("decline", "No, continue without running it", PermissionKind::RejectOnce, decision(value)));
        } else if (is_text(value, "cancel")) {
            choices.push_back(choice("cancel", "No, and tell Codex what to do differently", PermissionKind::RejectOnce, decision(value)));
        } else if (auto const* words = json::at(value, {"acceptWithExecpolicyAmendment", "execpolicy_amendment"}); words && words->is_array()) {
            auto prefix = command_prefix(*words);
            // The prefix goes inside a label, which a line break would split. Only this choice is
            // left out; the others stand.
            if (prefix.find_first_of("\n\r") != std::string::npos)
                continue;
            choices.push_back(choice("allow_commands_with_prefix", "Yes, and don't ask again for commands that start with `" + prefix + "`",
                                     PermissionKind::AllowAlways, decision(value)));
        } else {
            // What is left is treated as a host rule. Anything but the action "allow", a missing
            // amendment included, becomes a block.
            auto const* amendment = json::at(value, {"applyNetworkPolicyAmendment", "network_policy_amendment"});
            bool allows = amendment && json::text(*amendment, "action") == "allow";
            // Ask::answer looks decisions up by option id, so several host rules need different
            // ids: host_rule:1, host_rule:2 and so on.
            choices.push_back(choice("host_rule:" + std::to_string(++host_rules),
                                     allows ? "Yes, and allow this host in the future" : "No, and block this host in the future",
                                     allows ? PermissionKind::AllowAlways : PermissionKind::RejectAlways, decision(value)));
        }
    }
    // Single allows come first, lasting allows next, rejections last. Order within a group is
    // kept: cancel, accept, decline has keys 2, 0, 2 and becomes accept, cancel, decline.
    std::stable_sort(choices.begin(), choices.end(),
                     [](Choice const& a, Choice const& b) { return group_of(a.first.kind) < group_of(b.first.kind); });
    // A question needs a way to say yes and a way to say no. A list of only "accept" gives no
    // choices at all.
    bool allow = std::any_of(choices.begin(), choices.end(), [](Choice const& c) { return is_allow(c.first.kind); });
    bool reject = std::any_of(choices.begin(), choices.end(), [](Choice const& c) { return !is_allow(c.first.kind); });
    if (!allow || !reject)
        return {};
    return choices;
}

// The command text for a label. A shell wrapper is reduced to its script: ["/bin/bash", "-lc",
// "git status"] gives git status. Other commands are joined with each word quoted: ["echo", "a b"]
// gives echo 'a b'.
std::string command_prefix(Json const& list) {
    std::vector<std::string> words;
    if (list.is_array())
        for (auto const& word : list)
            if (word.is_string())
                words.push_back(word.get<std::string>());
    if (words.empty())
        return "";
    auto program = words[0].substr(words[0].find_last_of("/\\") == std::string::npos ? 0 : words[0].find_last_of("/\\") + 1);
    // Takes off one extension at a time until a shell name is left: pwsh.exe becomes pwsh. A name
    // such as git has no dot to cut and ends up empty, which turns off both shell branches below.
    while (!is_shell_name(program)) {
        auto dot = program.rfind('.');
        if (dot == std::string::npos || dot == 0) {
            program.clear();
            break;
        }
        program.resize(dot);
    }
    // The count of exactly three matters: a further word would be an argument to the script, and
    // returning the script alone would hide it.
    if ((program == "sh" || program == "zsh" || program == "bash") && words.size() == 3 && (words[1] == "-c" || words[1] == "-lc"))
        return words[2];
    if (program == "pwsh" || program == "powershell") {
        for (std::size_t i = 1; i < words.size(); ++i) {
            // Flags match in any case. The first word that is neither skipped nor a command flag
            // ends the search, so ["pwsh", "-File", "a.ps1"] falls through to the quoted form.
            auto flag = zorv_core::ascii::lowered(words[i]);
            if (flag == "-nologo" || flag == "-noprofile")
                continue;
            if ((flag == "-c" || flag == "-command") && i + 1 < words.size())
                return words[i + 1];
            break;
        }
    }
    // Shell quoting cannot express a NUL, so one such byte in any word leaves the whole command
    // unquoted.
    bool nul = std::any_of(words.begin(), words.end(), [](std::string const& w) { return w.find('\0') != std::string::npos; });
    std::string shown;
    for (std::size_t i = 0; i < words.size(); ++i)
        shown += (i ? " " : "") + (nul ? words[i] : codex::quoted(words[i]));
    return shown;
}

// Cuts the word into chunks, each written bare, in apostrophes or in double quotes. A chunk grows
// until no style suits all its characters: a$' becomes 'a$'"'" because $ rules out bare and double
// quotes, and the apostrophe then rules out the one style left.
std::string quoted(std::string const& word) {
    if (word.empty())
        return "''";
    enum : unsigned { Bare = 1, Apostrophes = 2, Doubles = 4 };
    // Returns the styles that cannot hold this character. isalnum needs an unsigned value and
    // depends on the locale; the 0x80 limit keeps bytes of UTF-8 text from passing as plain.
    auto forbidden = [](char c) {
        unsigned out = 0;
        bool plain = std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
        if (!plain && std::string_view("+-./:]_@").find(c) == std::string_view::npos)
            out |= Bare;
        if (c == '\'' || c == '\\')
            out |= Apostrophes;
        if (c == '^')
            out |= Apostrophes | Doubles;
        if (c == '!' || c == '$' || c == '`')
            out |= Doubles;
        return out;
    };
    auto write = [](std::string const& chunk, unsigned allowed) {
        if (allowed & Bare)
            return chunk;
        if (allowed & Apostrophes)
            return "'" + chunk + "'";
        std::string out = "\"";
        for (char c : chunk) {
            if (c == '\\' || c == '"')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    std::string out;
    std::size_t i = 0;
    while (i < word.size()) {
        unsigned allowed = Bare | Apostrophes | Doubles;
        std::string chunk;
        // `^` is barred from each style, so the inner loop stops before it. Taking it here, in
        // apostrophes, is what moves `i` on; without this the outer loop would never end. a^b
        // becomes a'^b'.
        if (word[i] == '^') {
            allowed = Apostrophes;
            chunk += word[i++];
        }
        for (; i < word.size(); ++i) {
            // At the start of a chunk any character but `^` leaves at least one style open, so
            // each pass takes at least one character.
            unsigned left = allowed & ~forbidden(word[i]);
            if (left == 0)
                break;
            allowed = left;
            chunk += word[i];
        }
        out += write(chunk, allowed);
    }
    return out;
}

std::optional<Ask> Ask::of(std::string const& method, Json request_id, Json const& params) {
    if (method == "item/fileChange/requestApproval") {
        return with(std::move(request_id), decision("cancel"),
                    {choice("allow_once", "Yes, proceed", PermissionKind::AllowOnce, decision("accept")),
                     choice("allow_for_session", "Yes, and don't ask again for these files", PermissionKind::AllowAlways, decision("acceptForSession")),
                     choice("cancel", "No, and tell Codex what to do differently", PermissionKind::RejectOnce, decision("cancel"))});
    }
    if (method == "item/permissions/requestApproval") {
        Json granted = Json::object();
        auto const* asked = json::member(params, "permissions");
        // Only these two kinds can be granted: any other key in the request is left out of the
        // reply, and null counts as not asked for.
        for (auto key : {"network", "fileSystem"})
            if (auto const* given = asked ? json::member(*asked, key) : nullptr; given && !given->is_null())
                granted[key] = *given;
        return with(std::move(request_id), not_granted(),
                    {choice("allow_permissions_turn", "Yes, grant these permissions for this turn", PermissionKind::AllowOnce,
                            permission_choices(granted, "turn", false)),
                     choice("allow_permissions_turn_strict_auto_review", "Yes, grant for this turn with strict auto review",
                            PermissionKind::AllowOnce, permission_choices(granted, "turn", true)),
                     choice("allow_permissions_session", "Yes, grant these permissions for this session", PermissionKind::AllowAlways,
                            permission_choices(granted, "session", false)),
                     choice("reject_permissions", "No, continue without permissions", PermissionKind::RejectOnce, not_granted())});
    }
    if (method == "mcpServer/elicitation/request") {
        auto const* kind = json::at(params, {"_meta", "codex_approval_kind"});
        auto const* mode = json::member(params, "mode");
        std::vector<Choice> choices;
        // Only a tool call approval outside "url" mode gets options. Other elicitations still
        // return an Ask, so they are answered with "cancel" and not taken for an unknown method.
        if (kind && is_text(*kind, "mcp_tool_call") && !(mode && is_text(*mode, "url"))) {
            auto const* persist = json::at(params, {"_meta", "persist"});
            choices.push_back(choice("allow_once", "Allow", PermissionKind::AllowOnce, elicitation("accept", nullptr)));
            if (persists(persist, "session"))
                choices.push_back(choice("allow_for_session", "Allow for this session", PermissionKind::AllowAlways,
                                         elicitation("accept", Json{{"persist", "session"}})));
            if (persists(persist, "always"))
                choices.push_back(
                    choice("allow_always", "Always allow", PermissionKind::AllowAlways, elicitation("accept", Json{{"persist", "always"}})));
            choices.push_back(choice("cancel", "Cancel", PermissionKind::RejectOnce, elicitation("cancel", nullptr)));
        }
        return with(std::move(request_id), elicitation("cancel", nullptr), std::move(choices));
    }
    if (method == "item/commandExecution/requestApproval") {
        auto const* network_context = json::member(params, "networkApprovalContext");
        auto const* additional = json::member(params, "additionalPermissions");
        bool network = network_context && network_context->is_object();
        bool permissions = additional && additional->is_object();
        // `codex::` is needed here: inside Ask, the plain name `decisions` means the member
        // vector.
        return with(std::move(request_id), decision("cancel"), command_choices(codex::decisions(params, network, permissions), network, permissions));
    }
    return std::nullopt;
}

Json Ask::answer(std::string const& option) const {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].id == option)
            return decisions[i];
    return fallback;
}

}
