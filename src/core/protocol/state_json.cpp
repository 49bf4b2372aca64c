#include "core/protocol/state_json.h"

#include "core/app_json.h"
#include "core/files_json.h"
#include "core/host_json.h"
#include "core/roles_json.h"

#include <array>

namespace zorv_core::protocol {

using json::Fields;
using json::Object;
using json::Read;
using json::Value;

namespace {

constexpr std::array<std::string_view, 3> look_order{"name", "letter", "color"};
constexpr std::array<std::string_view, 2> step_order{"commit", "summary"};
constexpr std::array<std::string_view, 10> app_state_order{"id",   "manifest", "sources",  "commit", "made_by",
                                                           "undo", "redo",     "changers", "users",  "locked"};
constexpr std::array<std::string_view, 5> own_layout_order{"sources", "commit", "forked_from", "undo", "redo"};
constexpr std::array<std::string_view, 7> activity_order{"commit", "author", "intent",      "at_ms",
                                                         "apps",   "undone", "conversation"};
constexpr std::array<std::string_view, 6> member_order{"member", "joined_at_ms", "last_seen_at_ms",
                                                       "here",   "role",         "roles"};
constexpr std::array<std::string_view, 7> snapshot_order{"commit",  "look",       "apps",           "activity",
                                                         "members", "own_layout", "chat_reads_data"};
constexpr std::array<std::string_view, 2> who_order{"id", "name"};
constexpr std::array<std::string_view, 4> turn_app_order{"id", "made_from", "sources", "users"};
constexpr std::array<std::string_view, 2> kept_file_order{"hash", "size"};
constexpr std::array<std::string_view, 2> kept_conversation_order{"id", "updated_ms"};
constexpr std::array<std::string_view, 2> structure_order{"look", "apps"};

template<class T>
Value nullable(std::optional<T> const& value) {
    if (!value)
        return nullptr;
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>)
        return *value;
    else
        return to_json(*value);
}

template<class T>
json::Array array_json(std::vector<T> const& items) {
    json::Array out;
    out.reserve(items.size());
    for (auto const& item : items)
        out.push_back(to_json(item));
    return out;
}

template<class F>
auto array_of(F read_item) {
    return [read_item](Value const& value) { return json::read_array(value, read_item); };
}

}

Value to_json(SpaceLook const& look) {
    return Object{}.add("name", look.name).add("letter", look.letter).add("color", look.color);
}

Value to_json(StepBack const& step) { return Object{}.add("commit", step.commit).add("summary", step.summary); }

Value to_json(AppState const& app) {
    Object object;
    object.add("id", app.id).add("manifest", app::to_json(app.manifest)).add("sources", to_json(app.sources));
    object.add("commit", nullable(app.commit)).add("made_by", nullable(app.made_by));
    object.add("undo", nullable(app.undo)).add("redo", nullable(app.redo));
    if (app.changers != roles::AppChangers::Members)
        object.add("changers", roles::to_json(app.changers));
    if (!roles::is_default(app.users))
        object.add("users", roles::to_json(app.users));
    if (app.locked)
        object.add("locked", true);
    return object;
}

Value to_json(OwnLayout const& layout) {
    return Object{}
        .add("sources", to_json(layout.sources))
        .add("commit", nullable(layout.commit))
        .add("forked_from", nullable(layout.forked_from))
        .add("undo", nullable(layout.undo))
        .add("redo", nullable(layout.redo));
}

Value to_json(Activity const& activity) {
    Object object;
    object.add("commit", activity.commit).add("author", activity.author).add("intent", activity.intent);
    object.add("at_ms", activity.at_ms).add("apps", json::strings(activity.apps)).add("undone", activity.undone);
    if (activity.conversation)
        object.add("conversation", *activity.conversation);
    return object;
}

Value to_json(MemberState const& member) {
    Object object;
    object.add("member", host::to_json(member.member)).add("joined_at_ms", member.joined_at_ms);
    object.add("last_seen_at_ms", member.last_seen_at_ms).add("here", member.here).add("role", roles::to_json(member.role));
    if (!member.roles.empty())
        object.add("roles", json::strings(member.roles));
    return object;
}

Value to_json(Snapshot const& snapshot) {
    Object object;
    object.add("commit", nullable(snapshot.commit)).add("look", nullable(snapshot.look));
    object.add("apps", array_json(snapshot.apps)).add("activity", array_json(snapshot.activity));
    object.add("members", array_json(snapshot.members));
    if (snapshot.own_layout)
        object.add("own_layout", to_json(*snapshot.own_layout));
    if (!snapshot.chat_reads_data)
        object.add("chat_reads_data", false);
    return object;
}

Value to_json(Who const& who) { return Object{}.add("id", who.id).add("name", who.name); }

Value to_json(TurnApp const& app) {
    Object object;
    object.add("id", app.id).add("made_from", nullable(app.made_from)).add("sources", to_json(app.sources));
    if (app.users)
        object.add("users", roles::to_json(*app.users));
    return object;
}

Value to_json(KeptFile const& file) { return Object{}.add("hash", files::to_json(file.hash)).add("size", file.size); }

Value to_json(KeptConversation const& conversation) {
    return Object{}.add("id", conversation.id).add("updated_ms", conversation.updated_ms);
}

Value to_json(Structure const& structure) {
    return Object{}.add("look", nullable(structure.look)).add("apps", array_json(structure.apps));
}

Read<SpaceLook> read_space_look(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct SpaceLook", look_order));
    SpaceLook look;
    look.name = ZORV_TRY(fields.required("name", json::read_string));
    look.letter = ZORV_TRY(fields.required("letter", json::read_string));
    look.color = ZORV_TRY(fields.required("color", json::read_string));
    return look;
}

Read<StepBack> read_step_back(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct StepBack", step_order));
    StepBack step;
    step.commit = ZORV_TRY(fields.required("commit", json::read_u64));
    step.summary = ZORV_TRY(fields.required("summary", json::read_string));
    return step;
}

Read<AppState> read_app_state(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct AppState", app_state_order));
    AppState app;
    app.id = ZORV_TRY(fields.required("id", json::read_string));
    app.manifest = ZORV_TRY(fields.required("manifest", app::read_manifest));
    app.sources = ZORV_TRY(fields.required("sources", read_app_folder));
    app.commit = ZORV_TRY(fields.optional("commit", json::read_u64));
    app.made_by = ZORV_TRY(fields.optional("made_by", json::read_string));
    app.undo = ZORV_TRY(fields.optional("undo", read_step_back));
    app.redo = ZORV_TRY(fields.optional("redo", read_step_back));
    app.changers = ZORV_TRY(fields.or_default("changers", roles::read_app_changers_json, roles::AppChangers::Members));
    app.users = ZORV_TRY(fields.or_default("users", roles::read_app_users, roles::AppUsers{}));
    app.locked = ZORV_TRY(fields.or_default("locked", json::read_bool, false));
    return app;
}

Read<OwnLayout> read_own_layout(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct OwnLayout", own_layout_order));
    OwnLayout layout;
    layout.sources = ZORV_TRY(fields.required("sources", read_app_folder));
    layout.commit = ZORV_TRY(fields.optional("commit", json::read_u64));
    layout.forked_from = ZORV_TRY(fields.optional("forked_from", json::read_u64));
    layout.undo = ZORV_TRY(fields.optional("undo", read_step_back));
    layout.redo = ZORV_TRY(fields.optional("redo", read_step_back));
    return layout;
}

Read<Activity> read_activity(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Activity", activity_order));
    Activity activity;
    activity.commit = ZORV_TRY(fields.required("commit", json::read_u64));
    activity.author = ZORV_TRY(fields.required("author", json::read_string));
    activity.intent = ZORV_TRY(fields.required("intent", json::read_string));
    activity.at_ms = ZORV_TRY(fields.required("at_ms", json::read_i64));
    activity.apps = ZORV_TRY(fields.required("apps", json::read_strings));
    activity.undone = ZORV_TRY(fields.required("undone", json::read_bool));
    activity.conversation = ZORV_TRY(fields.optional("conversation", json::read_string));
    return activity;
}

Read<MemberState> read_member_state(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct MemberState", member_order));
    MemberState member;
    member.member = ZORV_TRY(fields.required("member", host::read_member));
    member.joined_at_ms = ZORV_TRY(fields.required("joined_at_ms", json::read_i64));
    member.last_seen_at_ms = ZORV_TRY(fields.required("last_seen_at_ms", json::read_i64));
    member.here = ZORV_TRY(fields.required("here", json::read_bool));
    member.role = ZORV_TRY(fields.or_default("role", roles::read_space_role_json, roles::SpaceRole::Member));
    member.roles = ZORV_TRY(fields.or_default("roles", json::read_strings, std::vector<std::string>{}));
    return member;
}

Read<Snapshot> read_snapshot(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Snapshot", snapshot_order));
    Snapshot snapshot;
    snapshot.commit = ZORV_TRY(fields.optional("commit", json::read_u64));
    snapshot.look = ZORV_TRY(fields.optional("look", read_space_look));
    snapshot.apps = ZORV_TRY(fields.required("apps", array_of(read_app_state)));
    snapshot.activity = ZORV_TRY(fields.required("activity", array_of(read_activity)));
    snapshot.members = ZORV_TRY(fields.required("members", array_of(read_member_state)));
    snapshot.own_layout = ZORV_TRY(fields.optional("own_layout", read_own_layout));
    snapshot.chat_reads_data = ZORV_TRY(fields.or_default("chat_reads_data", json::read_bool, true));
    return snapshot;
}

Read<Who> read_who(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Who", who_order));
    Who who;
    who.id = ZORV_TRY(fields.required("id", json::read_string));
    who.name = ZORV_TRY(fields.required("name", json::read_string));
    return who;
}

Read<TurnApp> read_turn_app(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct TurnApp", turn_app_order));
    TurnApp app;
    app.id = ZORV_TRY(fields.required("id", json::read_string));
    app.made_from = ZORV_TRY(fields.optional("made_from", json::read_u64));
    app.sources = ZORV_TRY(fields.required("sources", read_app_folder));
    app.users = ZORV_TRY(fields.optional("users", roles::read_app_users));
    return app;
}

Read<KeptFile> read_kept_file(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct KeptFile", kept_file_order));
    auto hash = ZORV_TRY(fields.required("hash", files::read_hash));
    auto size = ZORV_TRY(fields.required("size", json::read_u64));
    return KeptFile{std::move(hash), size};
}

Read<KeptConversation> read_kept_conversation(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct KeptConversation", kept_conversation_order));
    KeptConversation conversation;
    conversation.id = ZORV_TRY(fields.required("id", json::read_string));
    conversation.updated_ms = ZORV_TRY(fields.required("updated_ms", json::read_u64));
    return conversation;
}

Read<std::vector<KeptConversation>> read_kept_conversations(Value const& value) {
    return json::read_array(value, read_kept_conversation);
}

Read<Structure> read_structure(Value const& value) {
    auto fields = ZORV_TRY(Fields::of_object_or_array(value, "struct Structure", structure_order));
    Structure structure;
    structure.look = ZORV_TRY(fields.optional("look", read_space_look));
    structure.apps = ZORV_TRY(fields.required("apps", array_of(read_turn_app)));
    return structure;
}

}
