// Invitations: making, joining, waiting and taking back, on a real store.
#include "members_space.h"

#include <gtest/gtest.h>

using namespace members_space;
using roles::SpaceRole;
namespace ev = audit::event;

namespace {

std::int64_t const far_future = 4102444800000;  // 2100-01-01

// The hash is derived from the id, so code(id) below opens the invitation made with the same id.
// Unless told otherwise it admits a plain member and has no domain.
step::Invite invitation(std::string id, Whom whom, SpaceRole role = SpaceRole::Member,
                        std::optional<std::string> domain = std::nullopt, std::int64_t expires_at = far_future) {
    return step::Invite{id, "hash-" + id, std::move(domain), expires_at, whom, role};
}

// Records a failure and gives a default Refused when the step was accepted, so the test goes on
// instead of std::get throwing.
Refused refusal(Decision const& d) {
    EXPECT_TRUE(std::holds_alternative<Refused>(d));
    return std::holds_alternative<Refused>(d) ? std::get<Refused>(d) : Refused{};
}

std::string const not_open =
    "no invitation is open with this code: it may be mistyped, have ended, have been taken back, or have been used up";

// Expects exactly one invitation in the store; with none it returns a blank record, because
// front() on an empty list is undefined.
InvitationRecord only(SqliteFile& db) {
    auto const all = invitations(db).value();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? InvitationRecord{} : all.front();
}

join_by::Code code(std::string id) { return {"hash-" + id}; }

}

TEST(Invitations, AOnePersonInvitationAdmitsOneAccount) {
    auto db = space();
    // In these tests the answer is true when a join lets an account in; making an invitation,
    // waiting and taking back answer false.
    EXPECT_EQ(decided(db, admin, invitation("i1", Whom::One, SpaceRole::Guest)), Decision{false});
    EXPECT_EQ(log_of(db).back(), (audit::Audited{ev::InvitationMade{Whom::One, SpaceRole::Guest, std::nullopt, far_future}}));
    EXPECT_EQ(keys_due(db), (std::vector<std::string>{"invitation:hash-i1"}));
    auto const made = only(db);
    EXPECT_EQ(made.made_by, (Who{"a", "Ann"}));
    EXPECT_EQ(made.uses, 0u);

    EXPECT_EQ(decided(db, stranger, step::Join{code("i1")}), Decision{true});
    // The role comes from the invitation; the join itself names none.
    EXPECT_EQ(members::roles(db).value().role_of("s"), SpaceRole::Guest);
    EXPECT_EQ(only(db).uses, 1u);
    EXPECT_EQ(log_of(db).back(), (audit::Audited{ev::Joined{{"a", "Ann"}, SpaceRole::Guest}}));
    EXPECT_EQ(keys_due(db).back(), "member:s");

    // The one place is used up, so a second account gets the general sentence, which doesn't tell
    // whether the code is wrong, ended or spent.
    auto const late = refusal(decided(db, as("t", "Tom"), step::Join{code("i1")}));
    EXPECT_EQ(late, (Refused{RefusalKind::InvitationNotOpen, not_open}));
    // A current member joining again changes nothing.
    EXPECT_EQ(decided(db, stranger, step::Join{code("i1")}), Decision{false});
}

TEST(Invitations, AnAnyoneInvitationCountsEveryJoin) {
    auto db = space();
    decided(db, owner, invitation("i1", Whom::Anyone));
    EXPECT_EQ(decided(db, as("t", "Tom"), step::Join{code("i1")}), Decision{true});
    EXPECT_EQ(decided(db, as("u", "Una"), step::Join{code("i1")}), Decision{true});
    // A departed member comes back with the same id and no left_at.
    EXPECT_EQ(decided(db, departed, step::Join{code("i1")}), Decision{true});
    // The returning member counts as a use just like the two new ones.
    EXPECT_EQ(only(db).uses, 3u);
    auto const records = members::members(db).value();
    for (auto const& record : records)
        EXPECT_FALSE(record.left_at) << record.member.id;
}

TEST(Invitations, ADomainAdmitsOnlyTheSignedInAddressesOfIt) {
    auto db = space();
    decided(db, owner, invitation("i1", Whom::Anyone, SpaceRole::Member, " @Example.COM "));
    // Blanks, the leading at sign and capitals are gone from the stored domain, and the refusal
    // quotes this short form.
    EXPECT_EQ(only(db).domain, "example.com");
    std::string const sentence = "this invitation is only for accounts with an email at example.com";
    struct Case {
        std::optional<std::string> email;
        bool joins;
    } const cases[] = {
        {"  Ann@EXAMPLE.com ", true},
        {"a@b@example.com", true},  // the part after the last at sign counts
        {"ann@mail.example.com", false},
        {"@example.com", false},
        {std::nullopt, false},
    };
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.email.value_or("no e-mail"));
        // A new id for each case keeps an account admitted earlier from being answered as a
        // current member, with false.
        auto const who = as("x" + std::to_string(n++), "X", c.email);
        auto const answer = decided(db, who, step::Join{code("i1")});
        if (c.joins)
            EXPECT_EQ(answer, Decision{true});
        else
            EXPECT_EQ(refusal(answer), (Refused{RefusalKind::InvitationNotForYou, sentence}));
    }
}

TEST(Invitations, WaitingOnAOnePersonInvitationKeepsItForThatAccount) {
    auto db = space();
    decided(db, owner, invitation("i1", Whom::One));
    EXPECT_EQ(decided(db, as("b", "Bea"), step::Wait{"hash-i1"}), Decision{false});
    // Waiting twice is accepted and leaves a single row for the account.
    EXPECT_EQ(decided(db, as("b", "Bea"), step::Wait{"hash-i1"}), Decision{false});
    EXPECT_EQ(rows(db, "SELECT account FROM _zorv_invitation_waits"), (Rows{{SqlValue{"b"}}}));
    EXPECT_EQ(log_of(db).back(), (audit::Audited{ev::InvitationWaits{{"o", "Olive"}}}));

    // The waiting account holds the only place, so another one is refused both when it joins and
    // when it waits, though nobody has joined yet.
    Refused const taken{RefusalKind::InvitationNotForYou, "this invitation is for one person, and it waits for another account"};
    EXPECT_EQ(refusal(decided(db, as("c", "Cy"), step::Join{code("i1")})), taken);
    EXPECT_EQ(refusal(decided(db, as("c", "Cy"), step::Wait{"hash-i1"})), taken);
    // Naming the invitation by id works only for an account that waits on it.
    EXPECT_EQ(refusal(decided(db, as("c", "Cy"), step::Join{join_by::Invitation{"i1"}})),
              (Refused{RefusalKind::InvitationNotOpen, not_open}));

    // Emptying the queue first lets the last check see only the keys that the join adds.
    run(db, "DELETE FROM _zorv_index_due");
    EXPECT_EQ(decided(db, as("b", "Bea"), step::Join{join_by::Invitation{"i1"}}), Decision{true});
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_invitation_waits").empty());
    // The join ends the wait and makes a member, so b is due under both keys, the wait first.
    EXPECT_EQ(keys_due(db), (std::vector<std::string>{"waits:b", "member:b"}));
}

TEST(Invitations, TakingBackEndsTheInvitationAndItsWaitingList) {
    auto db = space();
    decided(db, owner, invitation("i1", Whom::Anyone));
    decided(db, as("b", "Bea"), step::Wait{"hash-i1"});
    decided(db, as("c", "Cy"), step::Wait{"hash-i1"});
    run(db, "DELETE FROM _zorv_index_due");
    // An admin takes back what the owner made, and the log entry still names Olive as its maker.
    EXPECT_EQ(decided(db, admin, step::TakeBack{"i1"}), Decision{false});
    // The record stays and is marked with a time; the waiting rows are deleted.
    EXPECT_TRUE(only(db).taken_back_at);
    EXPECT_TRUE(rows(db, "SELECT * FROM _zorv_invitation_waits").empty());
    // Both accounts lose their place in the waiting list, so a key is due for b and for c.
    EXPECT_EQ(keys_due(db), (std::vector<std::string>{"waits:b", "waits:c"}));
    EXPECT_EQ(log_of(db).back(),
              (audit::Audited{ev::InvitationTakenBack{{"o", "Olive"}, Whom::Anyone, SpaceRole::Member, std::nullopt}}));
    EXPECT_EQ(refusal(decided(db, admin, step::TakeBack{"i1"})),
              (Refused{RefusalKind::InvitationNotOpen, "the space has no invitation with this id that wasn't taken back already"}));
    EXPECT_EQ(refusal(decided(db, as("t", "Tom"), step::Join{code("i1")})).kind, RefusalKind::InvitationNotOpen);
}

TEST(Invitations, InvitingIsRefusedBeforeAnythingIsWritten) {
    auto db = space();
    // The asker's own role is judged first: a plain member hears NotYourRole, although inviting an
    // admin is refused as Invalid even to the owner below.
    EXPECT_EQ(refusal(decided(db, member, invitation("i1", Whom::One, SpaceRole::Admin))).kind, RefusalKind::NotYourRole);
    EXPECT_EQ(refusal(decided(db, owner, invitation("i1", Whom::One, SpaceRole::Admin))),
              (Refused{RefusalKind::Invalid,
                       "an invitation makes its account a member or a guest; the owner gives other roles once they joined"}));
    EXPECT_EQ(refusal(decided(db, owner, invitation("i1", Whom::One, SpaceRole::Member, "ann@example.com"))),
              (Refused{RefusalKind::Invalid, "\"ann@example.com\" isn't an email domain, such as example.com"}));
    EXPECT_TRUE(invitations(db).value().empty());
    // The same id or code twice fails on the table's keys.
    decided(db, owner, invitation("i1", Whom::One));
    // This calls decide and not decided, because the step fails in the store and comes back as an
    // error rather than as a Refused decision.
    EXPECT_FALSE(decide(db, owner, invitation("i1", Whom::One)));
}

TEST(Invitations, OpensUntilItExpires) {
    InvitationRecord i;
    i.whom = Whom::Anyone;
    i.expires_at = 100;
    // An empty result means the invitation is open. The end is exclusive: with expires_at 100 it
    // opens at 99 and no longer at 100.
    EXPECT_EQ(i.opens_for("x", std::nullopt, 99), std::nullopt);
    EXPECT_EQ(i.opens_for("x", std::nullopt, 100)->kind, RefusalKind::InvitationNotOpen);
}

TEST(Invitations, EmailDomains) {
    std::string const label63(63, 'a');
    // Three labels of 63, three dots and 61 more bytes make 189 + 3 + 61 = 253. One more b gives
    // 254 with a last label of 62, so it is refused for its total length and not for a label.
    std::string const long_ok = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');  // 253 bytes
    struct Case {
        std::string text;
        std::optional<std::string> domain;
    } const cases[] = {
        {" @Example.Com ", "example.com"},
        {"example", std::nullopt},
        {"a..com", std::nullopt},
        {"-a.com", std::nullopt},
        {"a-.com", std::nullopt},
        {"ann@example.com", std::nullopt},
        {"", std::nullopt},
        {long_ok, long_ok},
        {long_ok + "b", std::nullopt},
        {std::string(64, 'a') + ".com", std::nullopt},
        {"xn--bcher-kva.example", "xn--bcher-kva.example"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(email_domain(c.text), c.domain);
    }
}

TEST(Invitations, RecordingTheMakerOnce) {
    // The owner has to come from record_made itself, so this starts from store() and not from the
    // populated space() of the other tests.
    auto db = store();
    auto const maker = audit::Asker{{"o", "Olive"}, "desk"};
    ASSERT_TRUE(record_made(db, maker));
    // The repeated call succeeds and adds nothing: the log keeps one entry and the queue one key.
    ASSERT_TRUE(record_made(db, maker));
    EXPECT_EQ(members::roles(db).value().owner(), "o");
    EXPECT_EQ(log_of(db), (std::vector<audit::Audited>{ev::SpaceMade{}}));
    EXPECT_EQ(keys_due(db), (std::vector<std::string>{"member:o"}));
}
