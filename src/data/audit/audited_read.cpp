// Reading Audited from JSON: "kind" anywhere, unknown keys ignored, the omittable fields
// read as empty when absent.
#include "data/audit/audited.h"

#include "core/protocol/state_json.h"
#include "core/roles_json.h"

namespace zorv_data::audit {

namespace {

namespace json = zorv_core::json;
using namespace event;
using json::Fields;
using json::Read;
using zorv_core::make_unexpected;

// The position in whom_texts becomes the enum value, as in read_whom.
Read<Whom> read_whom_json(json::Value const& v) { return json::read_enum<Whom>(v, whom_texts); }

Read<Counted> read_counted(json::Value const& v) {
    // ZORV_TRY leaves the function with the error when a step fails, so a Counted is built only
    // when both fields could be read.
    auto f = ZORV_TRY(Fields::of(v, "struct Counted"));
    return Counted{ZORV_TRY(f.required("table", json::read_string)), ZORV_TRY(f.required("rows", json::read_u64))};
}

Read<std::vector<Who>> read_people(json::Value const& v) { return json::read_array(v, zorv_core::protocol::read_who); }
Read<std::vector<Counted>> read_tables(json::Value const& v) { return json::read_array(v, read_counted); }

// The readers of the fields the kinds share.
struct Reader {
    // Only a reference is held, so the Fields must outlive the Reader. read_audited keeps both as
    // locals of one call.
    Fields const& f;
    Read<std::string> text(std::string_view key) const { return f.required(key, json::read_string); }
    Read<Who> who(std::string_view key) const { return f.required(key, zorv_core::protocol::read_who); }
    Read<SpaceRole> role(std::string_view key) const {
        return f.required(key, zorv_core::roles::read_space_role_json);
    }
    Read<Whom> whom() const { return f.required("whom", read_whom_json); }
    // An absent domain reads as unset, though the writer puts null there.
    Read<std::optional<std::string>> domain() const { return f.optional("domain", json::read_string); }
    // The default of 0 matches counts(), which leaves the key out for 0 files.
    Read<std::uint64_t> files() const { return f.or_default("files", json::read_u64, std::uint64_t{0}); }
    // An absent list reads as empty, matching users(), which leaves empty lists out. names() does
    // the same for roles.
    Read<std::vector<Who>> people(std::string_view key) const {
        return f.or_default(key, read_people, std::vector<Who>{});
    }
    Read<std::vector<std::string>> names(std::string_view key) const {
        return f.or_default(key, json::read_strings, std::vector<std::string>{});
    }
};

// `kind` is a position in kind_texts. The default branch stands for 13, AppRoleTaken, so the
// caller must pass only 3 to 7 and 9 to 13.
Read<Audited> read_invitations_and_people(std::size_t kind, Reader const& r) {
    switch (kind) {
    // The braces fill the struct's members in declaration order, so the reads must be listed in
    // that order whatever the order of the keys in the JSON.
    case 3: return InvitationMade{ZORV_TRY(r.whom()), ZORV_TRY(r.role("role")), ZORV_TRY(r.domain()),
                                  ZORV_TRY(r.f.required("expires_at_ms", json::read_i64))};
    case 4: return InvitationTakenBack{ZORV_TRY(r.who("made_by")), ZORV_TRY(r.whom()), ZORV_TRY(r.role("role")),
                                       ZORV_TRY(r.domain())};
    case 5: return InvitationWaits{ZORV_TRY(r.who("invited_by"))};
    case 6: return Joined{ZORV_TRY(r.who("invited_by")), ZORV_TRY(r.role("role"))};
    case 7: return Removed{ZORV_TRY(r.who("member"))};
    case 9: return OwnerHandedOn{ZORV_TRY(r.who("to"))};
    // `from` and `to` have the same type, so swapping them would still compile.
    case 10: return RoleChanged{ZORV_TRY(r.who("member")), ZORV_TRY(r.role("from")), ZORV_TRY(r.role("to"))};
    case 11: return AppRoleMade{ZORV_TRY(r.text("role"))};
    case 12: return AppRoleGiven{ZORV_TRY(r.who("member")), ZORV_TRY(r.text("role"))};
    default: return AppRoleTaken{ZORV_TRY(r.who("member")), ZORV_TRY(r.text("role"))};
    }
}

// Takes 14 to 17 and 20 to 22, with the default branch standing for 22, ChatReadsData.
Read<Audited> read_apps_and_data(std::size_t kind, Reader const& r) {
    switch (kind) {
    case 14: return ChangersChosen{ZORV_TRY(r.text("app")),
                                   ZORV_TRY(r.f.required("changers", zorv_core::roles::read_app_changers_json))};
    // "private" is read as optional rather than with a default, because unset means unchanged and
    // is not the same as false.
    case 15: return UsersChosen{ZORV_TRY(r.text("app")), ZORV_TRY(r.f.optional("private", json::read_bool)),
                                ZORV_TRY(r.people("given")),     ZORV_TRY(r.people("taken")),
                                ZORV_TRY(r.names("roles_given")), ZORV_TRY(r.names("roles_taken"))};
    case 16: return Exported{ZORV_TRY(r.f.required("tables", read_tables)), ZORV_TRY(r.files())};
    case 17: return Imported{ZORV_TRY(r.f.required("tables", read_tables)), ZORV_TRY(r.files())};
    case 20: return MovedToCloud{ZORV_TRY(r.text("known_as"))};
    case 21: return ClientRead{ZORV_TRY(r.text("client")), ZORV_TRY(r.f.required("tables", json::read_strings)),
                               ZORV_TRY(r.f.required("rows", json::read_u64))};
    default: return ChatReadsData{ZORV_TRY(r.f.required("reads", json::read_bool))};
    }
}

}

Read<Audited> read_audited(json::Value const& value) {
    auto const f = ZORV_TRY(Fields::of(value, "enum Audited"));
    // The text is turned into its position in kind_texts, so "left" gives 8.
    auto const kind = ZORV_TRY(f.required("kind", [](json::Value const& v) { return json::read_variant(v, kind_texts); }));
    Reader const r{f};
    // The kinds without fields, and SpaceRenamed, are answered here; the others go on to the two
    // helpers.
    switch (kind) {
    case 0: return SpaceMade{};
    case 1: return SpaceRenamed{ZORV_TRY(r.text("name"))};
    case 2: return LayoutMadeEveryones{};
    case 8: return Left{};
    case 18: return SentToSupport{};
    case 19: return BroughtToMac{};
    default: break;
    }
    // With 0, 1, 2 and 8 already answered, this leaves exactly the kinds the first helper knows. A
    // kind added at the end needs a case of its own in the second helper, or its default would
    // read it as ChatReadsData.
    if (kind <= 13)
        return read_invitations_and_people(kind, r);
    return read_apps_and_data(kind, r);
}

}
