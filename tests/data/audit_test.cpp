// Audited events: the exact JSON bytes that are hashed, reading them back, and the
// sentences the log shows.
#include "data/audit/audited.h"

#include <gtest/gtest.h>

using namespace zorv_data::audit;
using namespace zorv_data::audit::event;
namespace json = zorv_core::json;
using zorv_core::roles::AppChangers;
using zorv_core::roles::SpaceRole;

namespace {

// The two people stand in events as an id and a name, so a sentence such as "Removed Bob" needs no
// lookup, and both parts appear in the expected JSON.
Who const ann{"m1", "Ann"};
Who const bob{"m2", "Bob"};

// One row ties an event to its exact JSON and to its sentence, and the same row serves for
// writing, reading back and describing. The views point at string literals, which live as long as
// the program.
struct Case {
    Audited what;
    std::string_view json;
    std::string_view sentence;
};

// Forms of absence differ from kind to kind, and the rows pin each one. An invitation without a
// domain writes "domain":null, and a client that read from no table writes "tables":[]. A
// users_chosen event leaves out an unset "private" and its empty lists, and an export leaves out
// "files" when the count is 0. Sentences have edge cases too: 1 gives "1 row" and 12 gives "12
// rows", where 12 is the sum of 5 and 7 over two tables. A new kind of event needs a row here, or
// the test of every kind fails.
std::vector<Case> const cases{
    {SpaceMade{}, R"({"kind":"space_made"})", "Made the space"},
    {SpaceRenamed{"Home \"2\""}, R"({"kind":"space_renamed","name":"Home \"2\""})", "Renamed the space Home \"2\""},
    {LayoutMadeEveryones{}, R"({"kind":"layout_made_everyones"})", "Changed the layout everyone sees"},
    {InvitationMade{Whom::One, SpaceRole::Guest, std::nullopt, -5},
     R"({"kind":"invitation_made","whom":"one","role":"guest","domain":null,"expires_at_ms":-5})",
     "Made an invitation for one person to join as a guest"},
    {InvitationMade{Whom::Anyone, SpaceRole::Member, "example.com", 9},
     R"({"kind":"invitation_made","whom":"anyone","role":"member","domain":"example.com","expires_at_ms":9})",
     "Made an invitation for anyone at example.com with the link to join as a member"},
    {InvitationTakenBack{ann, Whom::One, SpaceRole::Member, "example.com"},
     R"({"kind":"invitation_taken_back","made_by":{"id":"m1","name":"Ann"},"whom":"one","role":"member","domain":"example.com"})",
     "Took back an invitation from Ann for one person at example.com to join as a member"},
    {InvitationWaits{ann}, R"({"kind":"invitation_waits","invited_by":{"id":"m1","name":"Ann"}})",
     "Signed in for an invitation from Ann"},
    {Joined{ann, SpaceRole::Member}, R"({"kind":"joined","invited_by":{"id":"m1","name":"Ann"},"role":"member"})",
     "Joined with an invitation from Ann"},
    {Joined{ann, SpaceRole::Guest}, R"({"kind":"joined","invited_by":{"id":"m1","name":"Ann"},"role":"guest"})",
     "Joined as a guest with an invitation from Ann"},
    {Removed{bob}, R"({"kind":"removed","member":{"id":"m2","name":"Bob"}})", "Removed Bob"},
    {Left{}, R"({"kind":"left"})", "Left the space"},
    {OwnerHandedOn{bob}, R"({"kind":"owner_handed_on","to":{"id":"m2","name":"Bob"}})",
     "Handed the owner's role to Bob"},
    {RoleChanged{bob, SpaceRole::Member, SpaceRole::Admin},
     R"({"kind":"role_changed","member":{"id":"m2","name":"Bob"},"from":"member","to":"admin"})", "Made Bob an admin"},
    {AppRoleMade{"editor"}, R"({"kind":"app_role_made","role":"editor"})", "Made the editor role"},
    {AppRoleGiven{bob, "editor"}, R"({"kind":"app_role_given","member":{"id":"m2","name":"Bob"},"role":"editor"})",
     "Gave Bob the editor role"},
    {AppRoleTaken{bob, "editor"}, R"({"kind":"app_role_taken","member":{"id":"m2","name":"Bob"},"role":"editor"})",
     "Took the editor role from Bob"},
    {ChangersChosen{"notes", AppChangers::Admins}, R"({"kind":"changers_chosen","app":"notes","changers":"admins"})",
     "Let the admins and the owner change notes"},
    {UsersChosen{"notes", true, {ann}, {}, {"editor"}, {}},
     R"({"kind":"users_chosen","app":"notes","private":true,"given":[{"id":"m1","name":"Ann"}],"roles_given":["editor"]})",
     "Made notes private; let Ann and the editor role use it"},
    {UsersChosen{"notes", std::nullopt, {}, {bob}, {}, {}},
     R"({"kind":"users_chosen","app":"notes","taken":[{"id":"m2","name":"Bob"}]})", "Took notes from Bob"},
    {UsersChosen{"notes", false, {}, {bob}, {}, {"a", "b"}},
     R"({"kind":"users_chosen","app":"notes","private":false,"taken":[{"id":"m2","name":"Bob"}],"roles_taken":["a","b"]})",
     "Made notes public; took it from Bob, the a role and the b role"},
    {UsersChosen{"notes", std::nullopt, {}, {}, {}, {}}, R"({"kind":"users_chosen","app":"notes"})",
     "Chose who may use notes"},
    {Exported{{{"tasks", 3}}, 0}, R"({"kind":"exported","tables":[{"table":"tasks","rows":3}]})",
     "Exported 1 table (3 rows)"},
    {Exported{{{"a", 5}, {"b", 7}}, 3},
     R"({"kind":"exported","tables":[{"table":"a","rows":5},{"table":"b","rows":7}],"files":3})",
     "Exported 2 tables (12 rows and 3 files)"},
    {Imported{{{"a", 1}}, 1}, R"({"kind":"imported","tables":[{"table":"a","rows":1}],"files":1})",
     "Imported 1 table (1 row and 1 file)"},
    {SentToSupport{}, R"({"kind":"sent_to_support"})", "Sent a copy of the space to support"},
    {BroughtToMac{}, R"({"kind":"brought_to_mac"})", "Brought the space's apps to this computer"},
    {MovedToCloud{"ann's space"}, R"({"kind":"moved_to_cloud","known_as":"ann's space"})",
     "Moved the space to tallowin cloud"},
    {ClientRead{"Robot", {}, 5}, R"({"kind":"client_read","client":"Robot","tables":[],"rows":5})",
     "Robot read 5 rows from no table"},
    {ClientRead{"Robot", {"a", "b"}, 1}, R"({"kind":"client_read","client":"Robot","tables":["a","b"],"rows":1})",
     "Robot read 1 row from a, b"},
    {ChatReadsData{true}, R"({"kind":"chat_reads_data","reads":true})", "Let Chat's agent read the space's data"},
    {ChatReadsData{false}, R"({"kind":"chat_reads_data","reads":false})", "Kept the space's data from Chat's agent"},
};

// A failed read is recorded with EXPECT, because ASSERT can't be used in a function that returns a
// value. The default event returned then only lets the caller go on. Even if it happened to equal
// the expected event, the test has already failed.
Audited read(std::string_view text) {
    // With and_then, a syntax error skips read_audited and arrives in the same result, so one
    // check covers both steps.
    auto read = json::parse(text).and_then(read_audited);
    EXPECT_TRUE(read) << text << ": " << (read ? "" : read.error().to_string());
    return read ? *read : Audited{};
}

}

TEST(Audited, EveryKindIsWrittenExactlyReadBackAndDescribed) {
    // One flag for each alternative of the variant, sized from the type itself, so the vector
    // grows when a kind is added.
    std::vector<bool> kinds(std::variant_size_v<Audited>);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        kinds[c.what.index()] = true;
        // The comparison is of bytes and not of parsed values: since these bytes are hashed,
        // another key order or added whitespace would change the hash of the same event.
        EXPECT_EQ(json_text(c.what), c.json);
        EXPECT_EQ(read(c.json), c.what);
        EXPECT_EQ(described(c.what), c.sentence);
    }
    // A flag still false belongs to an alternative that no row used. This turns a forgotten row
    // into a failure instead of a silent gap.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), false), 0) << "a kind without a case";
    // The text {"kind":"space_made"} counted by hand: 6 for the quoted key, 12 for the quoted
    // value, and 3 for the colon and braces.
    EXPECT_EQ(json_text(SpaceMade{}).size(), 21u);
}

TEST(Audited, TextsEscapeControlsAndKeepOtherCharacters) {
    EXPECT_EQ(json_text(SpaceRenamed{"a\\b\x01\t\x1f é"}),
              "{\"kind\":\"space_renamed\",\"name\":\"a\\\\b\\u0001\\t\\u001f é\"}");
}

TEST(Audited, ReadingIsLenientAboutOrderUnknownKeysAndOmittedFields) {
    // The unknown key comes before "kind", so the reader can neither stop at it nor count on the
    // kind being first.
    EXPECT_EQ(read(R"({"x":1,"kind":"left"})"), Audited{Left{}});
    // A missing "domain" reads like the null that the writer puts there.
    EXPECT_EQ(read(R"({"whom":"one","role":"member","expires_at_ms":1,"kind":"invitation_made"})"),
              (Audited{InvitationMade{Whom::One, SpaceRole::Member, std::nullopt, 1}}));
    // The writer leaves out a file count of 0, so the reader has to take the missing key as 0.
    EXPECT_EQ(read(R"({"kind":"exported","tables":[]})"), (Audited{Exported{{}, 0}}));
}

TEST(Audited, RefusesUnknownKindsWrongTypesAndMissingFields) {
    // In order: an unknown kind, no kind, a missing field, a number for a text, an unknown role,
    // an unknown "whom", and an array in place of the object.
    for (auto text : {R"({"kind":"arrived"})", R"({"name":"x"})", R"({"kind":"space_renamed"})",
                      R"({"kind":"space_renamed","name":5})", R"({"kind":"joined","invited_by":{"id":"a","name":"b"},"role":"boss"})",
                      R"({"kind":"invitation_made","whom":"two","role":"member","expires_at_ms":1})", R"(["left"])"}) {
        SCOPED_TRACE(text);
        // Each text is well-formed JSON, so the refusal comes from read_audited. Keep new texts
        // well-formed too, since a syntax error would also satisfy this check without reaching the
        // reader.
        EXPECT_FALSE(json::parse(text).and_then(read_audited));
    }
}
