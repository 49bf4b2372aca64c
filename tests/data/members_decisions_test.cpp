// Membership decisions on a real store: refusals with their exact sentences, and what a
// decision that changes something leaves behind.
#include "members_space.h"

#include <gtest/gtest.h>

using namespace members_space;
using roles::AppChangers;
using roles::AppUsers;
using roles::SpaceRole;
namespace ev = audit::event;

namespace {

// Wraps a Refused in the Decision variant, so a table row can be compared with == against what
// decided() returns, kind and full sentence together.
Decision refused(RefusalKind kind, std::string message) { return Refused{kind, std::move(message)}; }

// Both tails are std::string rather than literals, because the rows below add them to a literal
// and two literals can't be added. They must also stay above the table: variables of one source
// file are initialised in the order they are written, and the rows read these while the table is
// being built.
std::string const role_sentence_tail = ": the owner gives every role, and an admin moves members and guests between those two";
std::string const remove_sentence_tail = ": an owner removes anyone else, and an admin a member or a guest";

// One question and its complete answer. The answer is a Decision and not a Refused, so rows that
// change nothing, answered with Decision{false}, fit into the same table.
struct Case {
    std::string_view name;
    Authenticated asker;
    MembershipStep step;
    Decision answer;
};

// The ids are those of space(): o owner, a admin, m member, g guest, d departed, s not recorded at
// all, and a2, a second admin the test adds. Some rows pin down the order of checks. A member
// asking for the role m already has gets NotYourRole and not Decision{false}, so the right to ask
// is settled before the question whether anything would change. The users {editor} with the last
// field false count as no change on an app nobody has chosen users for, so what is compared is the
// settled choice and not the one sent.
std::vector<Case> const refusals{
    {"departed asker", departed, step::GiveRole{"m", SpaceRole::Guest},
     refused(RefusalKind::NotAMember, "only the members of a space reach it, and this account isn't one")},
    {"stranger", stranger, step::Remove{"m"},
     refused(RefusalKind::NotAMember, "only the members of a space reach it, and this account isn't one")},
    {"owner role by giving", owner, step::GiveRole{"a", SpaceRole::Owner},
     refused(RefusalKind::Invalid,
             "the owner's role is handed on with PUT /spaces/<id>/owner, so the space always has exactly one owner")},
    {"member asks what is already so", member, step::GiveRole{"m", SpaceRole::Member},
     refused(RefusalKind::NotYourRole, "the space's member can't make its member a member" + role_sentence_tail)},
    {"admin makes an admin", admin, step::GiveRole{"m", SpaceRole::Admin},
     refused(RefusalKind::NotYourRole, "the space's admin can't make its member an admin" + role_sentence_tail)},
    {"role of a departed member", owner, step::GiveRole{"d", SpaceRole::Guest},
     refused(RefusalKind::NoSuchMember, "this account is not a member of the space")},
    {"hand to oneself", owner, step::HandOwner{"o"},
     refused(RefusalKind::NoSuchMember, "the owner's role goes to another member of the space")},
    {"hand to departed", owner, step::HandOwner{"d"},
     refused(RefusalKind::NoSuchMember, "the owner's role goes to another member of the space")},
    {"admin hands owner", admin, step::HandOwner{"m"},
     refused(RefusalKind::NotYourRole, "only the space's owner hands the owner's role on")},
    {"owner leaves", owner, step::Remove{"o"},
     refused(RefusalKind::OwnerStays,
             "the owner leaves a space only after handing the owner's role to another member, so the space always has one")},
    {"admin removes admin", admin, step::Remove{"a2"},
     refused(RefusalKind::NotYourRole, "the space's admin can't remove its admin" + remove_sentence_tail)},
    {"guest removes member", guest, step::Remove{"m"},
     refused(RefusalKind::NotYourRole, "the space's guest can't remove its member" + remove_sentence_tail)},
    {"remove a departed member", owner, step::Remove{"d"},
     refused(RefusalKind::NoSuchMember, "this account is not a member of the space")},
    {"member gives an app role", member, step::HoldAppRole{"g", "editor", true},
     refused(RefusalKind::NotYourRole, "only the space's owner and its admins do this")},
    {"app role named like a space role", owner, step::HoldAppRole{"m", "admin", true},
     refused(RefusalKind::Invalid, *zorv_core::roles::app_role_problem("admin"))},
    {"changers of an app never had", owner, step::ChooseChangers{"tasks", AppChangers::Owner},
     refused(RefusalKind::NoSuchApp, "there is no such app in the space")},
    {"users of the layout", owner, step::ChooseUsers{"default-layout", AppUsers{{"m"}, {}, false}},
     refused(RefusalKind::Invalid, "the space's layout is used by everyone in it")},
    {"users naming a departed member", owner, step::ChooseUsers{"notes", AppUsers{{"m", "d"}, {}, false}},
     refused(RefusalKind::NoSuchMember, "this account is not a member of the space")},
    {"users naming a space role", owner, step::ChooseUsers{"notes", AppUsers{{}, {"admin"}, true}},
     refused(RefusalKind::Invalid, *zorv_core::roles::app_role_problem("admin"))},
    {"nothing to change", owner, step::GiveRole{"m", SpaceRole::Member}, Decision{false}},
    {"changers already so", owner, step::ChooseChangers{"notes", AppChangers::Members}, Decision{false}},
    {"users that settle to the kept ones", owner, step::ChooseUsers{"notes", AppUsers{{}, {"editor"}, false}},
     Decision{false}},
    {"take an app role not held", owner, step::HoldAppRole{"m", "editor", false}, Decision{false}},
};

}

// The rows run one after another on a single store, so a row that wrote something could also
// change the answers of the rows after it. State is read once before the loop and compared once
// after it.
TEST(MembershipDecisions, RefusalsAndNoChangesWriteNothing) {
    auto db = space();
    // The row in which an admin removes an admin needs a second one: aimed at a, the same step
    // would be the admin leaving, which is allowed.
    EXPECT_TRUE(record_member(db, zorv_core::host::Member::make("a2", "Al"), 11));
    EXPECT_TRUE(change_roles(db, roles::change::SpaceRole{"a2", SpaceRole::Admin}));
    // Taken after a2 is set up, so that whatever its joining and its role write is not counted
    // against the decisions.
    auto const before_roles = members::roles(db).value();
    auto const before_log = log_of(db).size();
    for (auto const& c : refusals) {
        // Adds the row's name to a failure message, which would otherwise show just the line
        // inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decided(db, c.asker, c.step), c.answer);
    }
    // Comparing the roles as a whole also catches a refusal that wrote part of its change before
    // it was given.
    EXPECT_EQ(members::roles(db).value(), before_roles);
    EXPECT_EQ(log_of(db).size(), before_log);
    // space() empties the queue before a2 is added, so this also expects that recording a member
    // and a role directly queues no key.
    EXPECT_TRUE(keys_due(db).empty());
}

// The asker is the authenticated identity: a guest cannot act with the owner's rights,
// whatever member the step names.
TEST(MembershipDecisions, TheAuthenticatedAskerDecidesNotTheStep) {
    // The guest would gain from these steps or harm the owner by them: removing o, taking the
    // owner's role, becoming an admin, narrowing who changes notes. They share one store, since a
    // refusal leaves it as it was.
    auto db = space();
    for (auto const& step : std::vector<MembershipStep>{step::Remove{"o"}, step::HandOwner{"g"},
                                                        step::GiveRole{"g", SpaceRole::Admin},
                                                        step::ChooseChangers{"notes", AppChangers::Owner}}) {
        auto const answer = decided(db, guest, step);
        // An ASSERT, because std::get on the next line throws when the answer holds a bool instead
        // of a Refused.
        ASSERT_TRUE(std::holds_alternative<Refused>(answer));
        EXPECT_EQ(std::get<Refused>(answer).kind, RefusalKind::NotYourRole);
    }
    // A name the caller puts into the asker does not make it a member: the id decides.
    EXPECT_EQ(std::get<Refused>(decided(db, as("s", "Olive"), step::Remove{"m"})).kind, RefusalKind::NotAMember);
}

// Two decisions on one store. The second builds on the first only through the log, where their
// entries have to stand in the order the decisions were made.
TEST(MembershipDecisions, GivingRolesAndHandingOnTheOwner) {
    auto db = space();
    // Guest to member is within an admin's reach; the same admin asking for SpaceRole::Admin is
    // refused in the table above.
    EXPECT_EQ(decided(db, admin, step::GiveRole{"g", SpaceRole::Member}), Decision{true});
    // One step changes two people: a goes from Admin to Owner and o from Owner to Admin, so the
    // space has one owner before and after it. From here on the identity named owner has an
    // admin's rights.
    EXPECT_EQ(decided(db, owner, step::HandOwner{"a"}), Decision{true});
    auto const r = members::roles(db).value();
    EXPECT_EQ(r.role_of("a"), SpaceRole::Owner);
    EXPECT_EQ(r.role_of("o"), SpaceRole::Admin);
    EXPECT_EQ(r.role_of("g"), SpaceRole::Member);
    auto const log = log_of(db);
    // The size is unsigned, so with a single entry log.size() - 2 would wrap to a huge index. The
    // check stops the test before that.
    ASSERT_GE(log.size(), 2u);
    // The entry keeps the role before and the role after. It stands directly before the handing
    // on, so o's step down to admin gets no entry of its own.
    EXPECT_EQ(log[log.size() - 2], (audit::Audited{ev::RoleChanged{{"g", "Gus"}, SpaceRole::Guest, SpaceRole::Member}}));
    EXPECT_EQ(log.back(), (audit::Audited{ev::OwnerHandedOn{{"a", "Ann"}}}));
    // The index entries carry an id and no role, so a change of role leaves nothing to be written
    // there.
    EXPECT_TRUE(keys_due(db).empty());
}

TEST(MembershipDecisions, LeavingAndRemovingQueueTheMembersKey) {
    auto db = space();
    // The same step has two meanings. Aimed at g it is a removal, aimed at the asker's own id it
    // is leaving, and the log tells them apart as Removed and Left.
    EXPECT_EQ(decided(db, admin, step::Remove{"g"}), Decision{true});
    EXPECT_EQ(decided(db, admin, step::Remove{"a"}), Decision{true});
    EXPECT_EQ(keys_due(db), (std::vector<std::string>{"member:g", "member:a"}));
    // role_of answers Member for an id without a role row, so this shows that the Admin row is
    // gone and not that a is still in the space. Use the member records to find out who belongs to
    // it.
    EXPECT_EQ(members::roles(db).value().role_of("a"), SpaceRole::Member);  // its rows are gone
    auto const log = log_of(db);
    EXPECT_EQ(log[log.size() - 2], (audit::Audited{ev::Removed{{"g", "Gus"}}}));
    EXPECT_EQ(log.back(), audit::Audited{ev::Left{}});
    // The identity is the same value as before; what changed is the store. Membership is looked up
    // there for each decision, so leaving takes effect on the next one.
    EXPECT_EQ(std::get<Refused>(decided(db, admin, step::Remove{"m"})).kind, RefusalKind::NotAMember);
}

TEST(MembershipDecisions, ANewAppRoleIsMadeBeforeItIsGiven) {
    auto db = space();
    auto const start = log_of(db).size();
    // No manifest declares reviewer, so giving it for the first time writes two entries, the role
    // made and then given. The second giving finds the role and writes one.
    EXPECT_EQ(decided(db, owner, step::HoldAppRole{"m", "reviewer", true}), Decision{true});
    EXPECT_EQ(decided(db, owner, step::HoldAppRole{"g", "reviewer", true}), Decision{true});
    EXPECT_EQ(decided(db, admin, step::HoldAppRole{"g", "editor", true}), Decision{true});  // declared by notes
    // The role is held already, so this answers false and adds no entry. The four calls therefore
    // leave 2 + 1 + 1 + 0 = 4 entries.
    EXPECT_EQ(decided(db, owner, step::HoldAppRole{"g", "editor", true}), Decision{false});
    auto const log = log_of(db);
    // Compares the part of the log written since start. The offset is cast because iterator
    // arithmetic takes a signed number and size() gives an unsigned one.
    EXPECT_EQ(std::vector<audit::Audited>(log.begin() + static_cast<std::ptrdiff_t>(start), log.end()),
              (std::vector<audit::Audited>{ev::AppRoleMade{"reviewer"}, ev::AppRoleGiven{{"m", "Max"}, "reviewer"},
                                           ev::AppRoleGiven{{"g", "Gus"}, "reviewer"},
                                           ev::AppRoleGiven{{"g", "Gus"}, "editor"}}));
    EXPECT_EQ(decided(db, owner, step::HoldAppRole{"g", "editor", false}), Decision{true});
    EXPECT_EQ(log_of(db).back(), (audit::Audited{ev::AppRoleTaken{{"g", "Gus"}, "editor"}}));
}

TEST(MembershipDecisions, ChoosingChangersAndUsers) {
    auto db = space();
    // A change from Members, the value the table above shows to be in force in a fresh space. An
    // admin may choose this as well as the owner.
    EXPECT_EQ(decided(db, admin, step::ChooseChangers{"notes", AppChangers::Admins}), Decision{true});
    EXPECT_EQ(log_of(db).back(), (audit::Audited{ev::ChangersChosen{"notes", AppChangers::Admins}}));

    // m is named twice and ahead of g. The kept choice is {g, m}, without the repeat and sorted by
    // id, so two requests that differ only in order or repeats compare equal.
    EXPECT_EQ(decided(db, owner, step::ChooseUsers{"notes", AppUsers{{"m", "g", "m"}, {"editor"}, true}}), Decision{true});
    EXPECT_EQ(members::roles(db).value().users_of("notes"), (AppUsers{{"g", "m"}, {"editor"}, true}));
    // The entry holds the difference from the earlier choice: the new private flag, members added,
    // members taken out, app roles added, app roles taken out. Members are logged with their
    // names, which the sentence below is built from.
    EXPECT_EQ(log_of(db).back(),
              (audit::Audited{ev::UsersChosen{"notes", true, {{"g", "Gus"}, {"m", "Max"}}, {}, {"editor"}, {}}}));
    EXPECT_EQ(audit::described(log_of(db).back()), "Made notes private; let Gus, Max and the editor role use it");

    // Only g is dropped. The app stays private, so the flag is nullopt and not true, and m and
    // editor, unchanged, don't appear in the entry.
    EXPECT_EQ(decided(db, owner, step::ChooseUsers{"notes", AppUsers{{"m"}, {"editor"}, true}}), Decision{true});
    EXPECT_EQ(log_of(db).back(), (audit::Audited{ev::UsersChosen{"notes", std::nullopt, {}, {{"g", "Gus"}}, {}, {}}}));
    EXPECT_TRUE(keys_due(db).empty());
}
