/*
 * Turns a tool-permission request into the choices shown to the user, and the user's choice back
 * into the JSON reply. Ask::of reads the request and lets always_answer pick, by tool name, the
 * wording of a lasting permission and the updates that would grant it; file_label and shell_label
 * word it from the suggested updates and give nothing when a suggestion has a form they do not
 * cover. The Ask keeps the input, the tool use id and those updates, from which answer and
 * withdrawn later build the reply. command_asked stands apart and reads the shell command out of a
 * request.
 */
#include "agent/claude/asks.h"

#include "agent/claude/stream.h"
#include "agent/link.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_agent::claude {

namespace fs = std::filesystem;

namespace {

// The order of the keys is the order of preference: the first one that yields a text wins.
std::optional<std::string> first_text(Json const& input, std::initializer_list<std::string_view> keys) {
    for (auto key : keys)
        if (auto text = input_text(input, key))
            return text;
    return std::nullopt;
}

std::string trimmed(std::string const& text) { return std::string(zorv_core::white_space::trimmed(text)); }

// False for anything but an array, but true for an empty one, so a caller that needs at least one
// entry must check that itself.
bool every(Json const& list, auto&& fits) {
    if (!list.is_array())
        return false;
    return std::all_of(list.begin(), list.end(), fits);
}

// A path is inside a folder when the folder's components begin it (both lexically normal).
bool inside(fs::path const& path, fs::path const& folder) {
    // Comparing whole components keeps "/work/app2/x" out of "/work/app", which a plain text
    // prefix would let in. The folder itself counts as inside.
    auto normal_folder = folder.lexically_normal();
    auto p = path.begin();
    for (auto const& part : normal_folder) {
        // A folder written with a final "/" ends in an empty component, which would match no
        // component of the path.
        if (part.empty())
            break;
        if (p == path.end() || *p != part)
            return false;
        ++p;
    }
    return true;
}

}

// Builds a one-element list of updates in the shape of the suggestions. Without content the rule
// has no "ruleContent" key at all and names just the tool.
Json local_rule(std::string const& tool, std::optional<std::string> const& content) {
    Json rule{{"toolName", tool}};
    if (content)
        rule["ruleContent"] = *content;
    return Json::array({Json{{"type", "addRules"}, {"rules", Json::array({rule})}, {"behavior", "allow"}, {"destination", "localSettings"}}});
}

// Joins items as prose: "a", "a and b", "a, b, and c". When the comma-joined text is longer than
// 50 bytes the word "similar" stands in for the list, so items of 30 and 25 bytes (57 with the
// separator) read as "similar commands" in a label.
std::string listed(std::vector<std::string> const& items) {
    std::string joined;
    for (auto const& item : items)
        joined += (joined.empty() ? "" : ", ") + item;
    if (joined.size() > 50)
        return "similar";
    if (items.empty())
        return "";
    if (items.size() == 1)
        return items[0];
    if (items.size() == 2)
        return items[0] + " and " + items[1];
    std::string head;
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        head += (i ? ", " : "") + items[i];
    return head + ", and " + items.back();
}

// The last component of a path that names something, as "/data/logs/" has "logs"; nothing
// for "/", "." or a path ending in "..".
std::optional<std::string> last_name(std::string const& path) {
    std::optional<std::string> last;
    for (auto const& part : fs::path(path).lexically_normal()) {
        auto text = part.string();
        if (text.empty())
            continue;  // what a final "/" leaves
        if (text == "/" || text == "." || text == "..")
            last.reset();
        else
            last = std::move(text);
    }
    return last;
}

std::string shown_paths(std::vector<std::string> const& paths) {
    std::vector<std::string> shown;
    for (auto const& path : paths) {
        auto name = last_name(path);
        shown.push_back(name ? zorv_core::utf8::repaired(*name) + "/" : path);
    }
    // Sorting comes first because unique removes only neighbouring duplicates. "/x/logs" and
    // "/y/logs" both show as "logs/" and so count once.
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    if (shown.size() <= 2)
        return listed(shown);
    // At least three names are left here; four give "a/, b/ and 2 more".
    return shown[0] + ", " + shown[1] + " and " + std::to_string(shown.size() - 2) + " more";
}

// Words the lasting choice for a file tool, or gives nothing unless every suggestion is for the
// session and is either an allow rule for Edit or Read, as the flag says, or, for edits only, an
// added directory. An empty suggestion list would pass, but Ask::of turns that into null before it
// gets here.
std::optional<std::string> file_label(Json const& suggestions, std::optional<std::string> const& path, bool edit, fs::path const& folder) {
    std::string const tool = edit ? "Edit" : "Read";
    bool fits = every(suggestions, [&](Json const& suggestion) {
        if (json::text_or_empty(suggestion, "destination") != "session")
            return false;
        auto type = json::text_or_empty(suggestion, "type");
        if (type == "addDirectories")
            return edit;
        if (type != "addRules" || json::text_or_empty(suggestion, "behavior") != "allow")
            return false;
        auto const* rules = json::member(suggestion, "rules");
        return rules && every(*rules, [&](Json const& rule) { return json::text_or_empty(rule, "toolName") == tool; });
    });
    if (!fits)
        return std::nullopt;
    if (path) {
        // ".." is resolved before the test, so a path that climbs out is seen as outside,
        // and the folder named is the one the file really lies in.
        auto joined = (folder / *path).lexically_normal();
        // With folder "/work/app", the path "../lib/a.cpp" becomes "/work/lib/a.cpp" and the label
        // names "lib/". An absolute path replaces the folder when joined, so it is tested as it
        // stands.
        if (!inside(joined, folder)) {
            auto parent = joined.parent_path().filename();
            // The parent has no name when the file lies directly in the root.
            auto dir = parent.empty() ? std::string("this folder") : zorv_core::utf8::repaired(parent.string());
            return edit ? "Yes, allow all edits in " + dir + "/ during this session"
                        : "Yes, allow reading from " + dir + "/ during this session";
        }
    }
    return edit ? "Yes, allow all edits during this session" : "Yes, during this session";
}

// Works in two passes: first every suggestion must have a known form, then commands, read paths
// and directories are collected for the wording. One unknown suggestion drops the whole label,
// since the updates are sent back as a unit and the text would not mention that part.
std::optional<std::string> shell_label(Json const& suggestions, std::string const& tool) {
    bool fits = every(suggestions, [&](Json const& suggestion) {
        auto type = json::text_or_empty(suggestion, "type");
        if (type == "addDirectories")
            return json::text_or_empty(suggestion, "destination") == "session";
        if (type != "addRules" || json::text_or_empty(suggestion, "behavior") != "allow")
            return false;
        auto const* rules = json::member(suggestion, "rules");
        return rules && every(*rules, [&](Json const& rule) {
                   auto name = json::text_or_empty(rule, "toolName");
                   auto content = json::text(rule, "ruleContent");
                   // A rule without content has nothing the label could name, so it is not
                   // accepted; read rules may accompany the shell tool's own.
                   return (name == tool || name == "Read") && content && !trimmed(*content).empty();
               });
    });
    if (!fits)
        return std::nullopt;
    std::vector<std::string> commands;
    std::vector<std::string> reads;
    std::vector<std::string> dirs;
    for (auto const& suggestion : suggestions) {
        if (json::text_or_empty(suggestion, "type") == "addDirectories") {
            if (auto const* list = json::member(suggestion, "directories"); list && list->is_array())
                for (auto const& dir : *list)
                    if (dir.is_string())
                        dirs.push_back(dir.get<std::string>());
            continue;
        }
        // Indexing without a lookup relies on the first pass, which made sure that each suggestion
        // other than an added directory has a "rules" array.
        for (auto const& rule : suggestion["rules"]) {
            auto content = trimmed(json::text_or_empty(rule, "ruleContent"));
            if (json::text_or_empty(rule, "toolName") == tool) {
                // The prefix mark is dropped for display only; the updates keep it. "git add" and
                // "git add:*" therefore show as one command.
                if (content.ends_with(":*"))
                    content.resize(content.size() - 2);
                if (std::find(commands.begin(), commands.end(), content) == commands.end())
                    commands.push_back(content);
            } else {
                while (content.ends_with("/**"))
                    content.resize(content.size() - 3);
                reads.push_back(content);
            }
        }
    }
    std::vector<std::string> places = dirs;
    places.insert(places.end(), reads.begin(), reads.end());
    if (commands.empty()) {
        // "Reading" is said only when read rules are all there is; an added directory makes it
        // "access".
        if (dirs.empty() && !reads.empty())
            return "Yes, allow reading from " + shown_paths(reads) + " from this project";
        return "Yes, and always allow access to " + shown_paths(places) + " from this project";
    }
    if (places.empty())
        return "Yes, and don't ask again for " + listed(commands) + " commands";
    if (commands.size() == 1 && places.size() == 1)
        return "Yes, and allow access to " + shown_paths(places) + " and " + listed(commands) + " commands";
    return "Yes, and allow " + shown_paths(places) + " access and " + listed(commands) + " commands";
}

std::optional<std::string> url_host(std::string const& url) {
    auto text = trimmed(url);
    auto scheme = text.find("://");
    if (scheme == std::string::npos)
        return std::nullopt;
    auto authority = text.substr(scheme + 3);
    // The path, query and fragment are cut off before the search for "@", which may also occur in
    // them; otherwise part of a path could be taken for the host.
    authority = authority.substr(0, authority.find_first_of("#/?"));
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string host;
    // A bracketed IPv6 address contains colons itself, so it is handled before the cut at the
    // port: "[::1]:80" gives "::1".
    if (authority.starts_with("["))
        host = authority.substr(1, authority.find(']') == std::string::npos ? std::string::npos : authority.find(']') - 1);
    else
        host = authority.substr(0, authority.find(':'));
    if (host.empty())
        return std::nullopt;
    return host;
}

namespace {

// Both fields are needed for an "always" choice. The label may be missing while updates are set,
// when the suggestions have a form that cannot be worded.
struct Always {
    std::optional<std::string> label;
    std::optional<Json> updates;
};

// What the "always" answer of a tool would allow, when Claude Code's suggestions allow one.
Always always_answer(std::string const& tool, std::string const& shown_name, Json const& input, Json const& suggestions,
                     fs::path const& folder) {
    // Null stands for no suggestions; Ask::of leaves it so when the list is missing, empty or not
    // an array.
    bool const suggested = !suggestions.is_null();
    auto const commands_label = "Yes, and don't ask again for " + shown_name + " commands";
    if (tool == "Read" || tool == "Glob" || tool == "Grep") {
        if (!suggested)
            return {};
        return {file_label(suggestions, first_text(input, {"file_path", "path"}), false, folder), suggestions};
    }
    if (tool == "Edit" || tool == "Write" || tool == "MultiEdit" || tool == "NotebookEdit") {
        if (!suggested)
            return {};
        return {file_label(suggestions, first_text(input, {"file_path", "path", "notebook_path"}), true, folder), suggestions};
    }
    if (tool == "Bash" || tool == "PowerShell") {
        if (!suggested)
            return {};
        return {shell_label(suggestions, tool), suggestions};
    }
    if (tool == "WebFetch") {
        // The rule is built here from the host and any suggestions are ignored, so label and rule
        // name the same host: "example.com" gives the content "domain:example.com".
        auto host = url_host(json::text_or_empty(input, "url"));
        if (!host)
            return {};
        return {"Yes, and don't ask again for " + *host, local_rule("WebFetch", "domain:" + *host)};
    }
    // These tools never get an "always" choice. They must be caught before the last line, which
    // would give them a rule for the whole tool.
    if (tool == "Skill" || tool == "ExitPlanMode" || tool == "EnterPlanMode" || tool == "AskUserQuestion")
        return {};
    if (tool.starts_with("mcp__")) {
        // The label speaks of the tool as a whole, so each suggested rule must be for exactly this
        // tool and have no content narrowing it. The explicit emptiness test is needed because
        // every() accepts an empty list.
        bool plain = suggested && every(suggestions, [&](Json const& suggestion) {
            auto const* rules = json::member(suggestion, "rules");
            return json::text_or_empty(suggestion, "type") == "addRules" && json::text_or_empty(suggestion, "behavior") == "allow" &&
                   rules && rules->is_array() && !rules->empty() && every(*rules, [&](Json const& rule) {
                       auto const* content = json::member(rule, "ruleContent");
                       return json::text_or_empty(rule, "toolName") == tool && (!content || content->is_null());
                   });
        });
        if (!plain)
            return {};
        return {commands_label, suggestions};
    }
    return {commands_label, local_rule(tool, std::nullopt)};
}

}

// Builds the question: "Yes" and "No" are there for every tool, with the lasting choice between
// them when there is one. The folder serves to tell whether a file lies outside it.
Ask Ask::of(Json request_id, Json const& request, fs::path const& folder) {
    Ask ask;
    ask.request_id = std::move(request_id);
    ask.input = json::copy_or_null(request, "input");
    ask.tool_use_id = json::copy_or_null(request, "tool_use_id");
    auto tool = json::text_or_empty(request, "tool_name");
    auto shown_name = input_text(request, "display_name").value_or(tool);
    Json suggestions;
    if (auto const* given = json::member(request, "permission_suggestions"); given && given->is_array() && !given->empty())
        suggestions = *given;
    auto always = always_answer(tool, shown_name, ask.input, suggestions, folder);
    ask.options.push_back({"allow-once", "Yes", PermissionKind::AllowOnce});
    // Updates without a label are not kept, so answer() cannot grant something that was not
    // offered.
    if (always.label && always.updates) {
        ask.options.push_back({"allow-with-updates", *always.label, PermissionKind::AllowAlways});
        ask.updates = std::move(always.updates);
    }
    ask.options.push_back({"reject", "No", PermissionKind::RejectOnce});
    return ask;
}

// The option ids must stay the same as those pushed in Ask::of. An unknown id, or
// "allow-with-updates" when no updates were kept, falls through to the refusal. Both allowing
// replies hand the tool's input back as it came.
Json Ask::answer(std::string const& option) const {
    if (option == "allow-once")
        return Json{{"behavior", "allow"}, {"updatedInput", input}, {"toolUseID", tool_use_id}, {"decisionClassification", "user_temporary"}};
    if (option == "allow-with-updates" && updates)
        return Json{{"behavior", "allow"},
                    {"updatedInput", input},
                    {"updatedPermissions", *updates},
                    {"toolUseID", tool_use_id},
                    {"decisionClassification", "user_permanent"}};
    return Json{{"behavior", "deny"},
                {"message", "User refused permission to run tool"},
                {"toolUseID", tool_use_id},
                {"decisionClassification", "user_reject"}};
}

// Differs from the refusal in answer() only by the "interrupt" flag.
Json Ask::withdrawn() const {
    return Json{{"behavior", "deny"},
                {"message", "User refused permission to run tool"},
                {"interrupt", true},
                {"toolUseID", tool_use_id},
                {"decisionClassification", "user_reject"}};
}

// Gives nothing for kinds other than Execute. The description inside the tool's input is passed
// ahead of the one on the request itself.
std::optional<ShellCommand> command_asked(ToolKind kind, Json const& request) {
    if (kind != ToolKind::Execute)
        return std::nullopt;
    auto input = json::copy_or_null(request, "input");
    return link::shell_command(json::text(input, "command"), {json::text(input, "description"), json::text(request, "description")});
}

}
