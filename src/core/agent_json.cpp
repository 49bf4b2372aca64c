#include "core/agent_json.h"

#include "core/overloaded.h"

#include <array>

namespace zorv_core::agent {

using json::Fields;
using json::Object;
using json::Read;
using json::Value;

namespace {

constexpr std::array<std::string_view, 9> event_tags{"message-chunk", "thought-chunk", "tool-call",
                                                     "tool-update",   "plan",          "permission",
                                                     "turn-ended",    "failed",        "without-auto-mode"};
constexpr std::array<std::string_view, 9> tool_kinds{"read",    "edit",  "delete", "move", "search",
                                                     "execute", "think", "fetch",  "other"};
constexpr std::array<std::string_view, 4> tool_statuses{"pending", "running", "done", "failed"};
constexpr std::array<std::string_view, 3> plan_statuses{"pending", "running", "done"};
constexpr std::array<std::string_view, 4> permission_kinds{"allow-once", "allow-always", "reject-once", "reject-always"};
constexpr std::array<std::string_view, 5> stop_reasons{"end-turn", "max-tokens", "refusal", "canceled", "other"};

template<class E, std::size_t N>
Value enum_json(std::array<std::string_view, N> const& texts, E value) {
    return std::string(texts[static_cast<std::size_t>(value)]);
}

using json::or_null;

Value text_json(std::string const& text) { return text; }
Value tool_kind_json(ToolKind kind) { return enum_json(tool_kinds, kind); }
Value tool_status_json(ToolStatus status) { return enum_json(tool_statuses, status); }
Value paths_json(std::vector<std::string> const& paths) { return json::strings(paths); }

Read<ToolKind> read_tool_kind(Value const& value) { return json::read_enum<ToolKind>(value, tool_kinds); }
Read<ToolStatus> read_tool_status(Value const& value) { return json::read_enum<ToolStatus>(value, tool_statuses); }

Value entry_json(PlanEntry const& entry) {
    return Object{}.add("text", entry.text).add("status", enum_json(plan_statuses, entry.status));
}

Value option_json(PermissionOption const& option) {
    return Object{}.add("id", option.id).add("label", option.label).add("kind", enum_json(permission_kinds, option.kind));
}

Value command_json(ShellCommand const& command) {
    return Object{}.add("text", command.text).add("purpose", or_null(command.purpose, text_json));
}

template<class T, class F>
json::Array array_json(std::vector<T> const& items, F&& write) {
    json::Array out;
    out.reserve(items.size());
    for (auto const& item : items)
        out.push_back(write(item));
    return out;
}

// The event's fields after "type", in declared order.
Object fields_json(AgentEvent const& event) {
    return std::visit(Overloaded{
        [](MessageChunk const& e) { return Object{}.add("text", e.text); },
        [](ThoughtChunk const& e) { return Object{}.add("text", e.text); },
        [](ToolCall const& e) {
            return Object{}.add("id", e.id).add("title", e.title).add("kind", tool_kind_json(e.kind))
                .add("status", tool_status_json(e.status)).add("paths", paths_json(e.paths));
        },
        [](ToolUpdate const& e) {
            return Object{}.add("id", e.id).add("title", or_null(e.title, text_json))
                .add("kind", or_null(e.kind, tool_kind_json)).add("status", or_null(e.status, tool_status_json))
                .add("paths", or_null(e.paths, paths_json));
        },
        [](Plan const& e) { return Object{}.add("entries", array_json(e.entries, entry_json)); },
        [](Permission const& e) {
            return Object{}.add("request", e.request).add("title", e.title).add("kind", tool_kind_json(e.kind))
                .add("paths", paths_json(e.paths)).add("command", or_null(e.command, command_json))
                .add("options", array_json(e.options, option_json));
        },
        [](TurnEnded const& e) { return Object{}.add("reason", enum_json(stop_reasons, e.reason)); },
        [](Failed const& e) { return Object{}.add("message", e.message); },
        [](WithoutAutoMode const& e) { return Object{}.add("message", e.message); }}, event);
}

Read<PlanEntry> read_entry(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct PlanEntry"));
    PlanEntry entry;
    entry.text = ZORV_TRY(fields.required("text", json::read_string));
    entry.status = ZORV_TRY(fields.required("status", [](Value const& v) { return json::read_enum<PlanStatus>(v, plan_statuses); }));
    return entry;
}

Read<PermissionOption> read_option(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct PermissionOption"));
    PermissionOption option;
    option.id = ZORV_TRY(fields.required("id", json::read_string));
    option.label = ZORV_TRY(fields.required("label", json::read_string));
    option.kind = ZORV_TRY(fields.required("kind", [](Value const& v) { return json::read_enum<PermissionKind>(v, permission_kinds); }));
    return option;
}

Read<ShellCommand> read_command(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct ShellCommand"));
    ShellCommand command;
    command.text = ZORV_TRY(fields.required("text", json::read_string));
    command.purpose = ZORV_TRY(fields.optional("purpose", json::read_string));
    return command;
}

Read<ToolCall> read_tool_call(Fields const& fields) {
    ToolCall call;
    call.id = ZORV_TRY(fields.required("id", json::read_string));
    call.title = ZORV_TRY(fields.required("title", json::read_string));
    call.kind = ZORV_TRY(fields.required("kind", read_tool_kind));
    call.status = ZORV_TRY(fields.required("status", read_tool_status));
    call.paths = ZORV_TRY(fields.required("paths", json::read_strings));
    return call;
}

Read<ToolUpdate> read_tool_update(Fields const& fields) {
    ToolUpdate update;
    update.id = ZORV_TRY(fields.required("id", json::read_string));
    update.title = ZORV_TRY(fields.optional("title", json::read_string));
    update.kind = ZORV_TRY(fields.optional("kind", read_tool_kind));
    update.status = ZORV_TRY(fields.optional("status", read_tool_status));
    update.paths = ZORV_TRY(fields.optional("paths", json::read_strings));
    return update;
}

Read<Permission> read_permission(Fields const& fields) {
    Permission permission;
    permission.request = ZORV_TRY(fields.required("request", json::read_u64));
    permission.title = ZORV_TRY(fields.required("title", json::read_string));
    permission.kind = ZORV_TRY(fields.required("kind", read_tool_kind));
    permission.paths = ZORV_TRY(fields.required("paths", json::read_strings));
    permission.command = ZORV_TRY(fields.optional("command", read_command));
    permission.options = ZORV_TRY(fields.required("options", [](Value const& v) { return json::read_array(v, read_option); }));
    return permission;
}

template<class Event>
Read<AgentEvent> text_event(Fields const& fields, std::string_view key) {
    return fields.required(key, json::read_string).map([](std::string text) -> AgentEvent { return Event{std::move(text)}; });
}

template<class Event>
Read<AgentEvent> widened(Read<Event> event) {
    return std::move(event).map([](Event e) -> AgentEvent { return e; });
}

}

Value to_json(AgentEvent const& event) {
    Object object;
    object.add("type", std::string(event_tags[event.index()]));
    for (auto& member : fields_json(event).members)
        object.members.push_back(std::move(member));
    return object;
}

Read<AgentEvent> read_agent_event(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "internally tagged enum AgentEvent"));
    auto const tag = ZORV_TRY(fields.required("type", [](Value const& v) { return json::read_variant(v, event_tags); }));
    switch (tag) {
    case 0: return text_event<MessageChunk>(fields, "text");
    case 1: return text_event<ThoughtChunk>(fields, "text");
    case 2: return widened(read_tool_call(fields));
    case 3: return widened(read_tool_update(fields));
    case 4:
        return fields.required("entries", [](Value const& v) { return json::read_array(v, read_entry); })
            .map([](std::vector<PlanEntry> entries) -> AgentEvent { return Plan{std::move(entries)}; });
    case 5: return widened(read_permission(fields));
    case 6:
        return fields.required("reason", [](Value const& v) { return json::read_enum<StopReason>(v, stop_reasons); })
            .map([](StopReason reason) -> AgentEvent { return TurnEnded{reason}; });
    case 7: return text_event<Failed>(fields, "message");
    default: return text_event<WithoutAutoMode>(fields, "message");
    }
}

Value to_json(AgentKind kind) { return enum_json(agent_kind_ids, kind); }

Read<AgentKind> read_agent_kind(Value const& value) { return json::read_enum<AgentKind>(value, agent_kind_ids); }

}
