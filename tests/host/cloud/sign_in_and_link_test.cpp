/*
 * Checks the rules behind sign-in and a space's link with plain values and a temporary folder,
 * with no cloud started. The free functions are fed fixed texts and compared with exact results,
 * while CloudAccess is driven through a chain of calls where the answers depend on the state left
 * by earlier ones. The KeptFiles tests make one Link after another on the same folder, so the
 * folder's files carry the state from one to the next.
 */
#include "fixtures/temp_folder.h"
#include "host/cloud/link.h"
#include "host/cloud/sign_in.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zorv_host::cloud {
namespace {

namespace protocol = zorv_core::protocol;

TEST(CloudSignIn, ProofKeyOfTheStandardsExample) {
    // RFC 7636, Appendix B.
    std::array<std::uint8_t, 32> const bytes{116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                             125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                             191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    auto const verifier = pkce::verifier_of(bytes);
    EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    // The challenge is made from the verifier's text, not from the raw bytes, so a slip in the
    // first step shows in both checks.
    EXPECT_EQ(pkce::challenge_of(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(CloudSignIn, CallbackAddresses) {
    struct Row {
        std::string callback;
        std::optional<std::string> code;
    };
    // A code is taken only when it is the whole rest of the address and not empty. An extra
    // parameter or a fragment refuses the callback instead of being cut off: "code=abc&state=x"
    // gives nothing, not "abc".
    std::vector<Row> const rows{
        {"tallowin://signed-in?code=abc", "abc"},
        {"tallowin://signed-in?code=", std::nullopt},
        {"tallowin://signed-in?code=abc&state=x", std::nullopt},
        {"tallowin://signed-in?code=abc#", std::nullopt},
        {"TALLOWIN://signed-in?code=abc", std::nullopt},
        {"https://signed-in?code=abc", std::nullopt},
        {"tallowin://signed-in?token=abc", std::nullopt},
    };
    for (auto const& row : rows)
        EXPECT_EQ(callback_code(row.callback), row.code) << row.callback;
}

TEST(CloudSignIn, KeptSignInReadsBackEqual) {
    CloudSignIn const sign_in{{"a1", "Ann", std::nullopt, std::nullopt, "Ann's computer"}, "tok"};
    auto const text = zorv_core::json::compact(to_json(sign_in));
    // The text is compared whole, so key order counts, and an absent email or picture is written
    // as null rather than left out.
    EXPECT_EQ(text, R"({"account":{"id":"a1","name":"Ann","email":null,"picture":null,"device":"Ann's computer"},"token":"tok"})");
    auto const back = zorv_core::json::read_text(text, read_sign_in);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sign_in);
    // Missing optionals and unknown keys are taken.
    auto const loose = zorv_core::json::read_text(R"({"id":"a","name":"A","device":"d","extra":1})", read_account);
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->email);
}

TEST(CloudAccess, AddressAndSessionRules) {
    CloudAccess access;
    CloudSignIn const first{{"a1", "Ann", {}, {}, "d"}, "t1"};
    EXPECT_TRUE(access.set_address("https://one.example"));
    EXPECT_TRUE(access.keep_session(first));
    // The result tells whether anything changed: keeping an equal sign-in again gives false, and
    // so does setting the same address, which leaves the session in place.
    EXPECT_FALSE(access.keep_session(first));
    EXPECT_FALSE(access.set_address("https://one.example"));
    EXPECT_TRUE(access.session());
    // Forgetting names the token it is about; "t0" isn't the kept "t1", so the session stays.
    EXPECT_FALSE(access.forget_session_of("t0"));
    auto newer = first;
    newer.token = "t2";
    EXPECT_TRUE(access.keep_session(newer));
    EXPECT_FALSE(access.forget_session_of("t1"));  // an old token never forgets a newer sign-in
    EXPECT_TRUE(access.set_address("https://two.example"));
    // A session belongs to the address it was made at, so moving to another address drops it.
    EXPECT_FALSE(access.session());
}

TEST(CloudLinkRules, TargetsPathsBackOffAndNotes) {
    // With no port in the address the scheme decides it, 443 for https, and the path "/base" is no
    // part of the host.
    auto const secure = target_of("https://cloud.example.org/base").value();
    EXPECT_TRUE(secure.secure);
    EXPECT_EQ(secure.host, "cloud.example.org");
    EXPECT_EQ(secure.port, "443");
    auto const plain = target_of("http://127.0.0.1:8080").value();
    EXPECT_FALSE(plain.secure);
    // A port written in the address stays in host, while port holds the number alone.
    EXPECT_EQ(plain.host, "127.0.0.1:8080");
    EXPECT_EQ(plain.port, "8080");
    auto const six = target_of("http://[::1]:9").value();
    // The brackets around an IPv6 address are dropped from name.
    EXPECT_EQ(six.name, "::1");
    EXPECT_EQ(six.port, "9");
    EXPECT_FALSE(target_of("ftp://x"));
    // The slashes of an id are escaped so that it stays one path segment; left as they are,
    // "s1/../x" would lead to another path.
    EXPECT_EQ(connect_path("s1/../x"), "/spaces/s1%2F..%2Fx/connect");
    EXPECT_EQ(system_thread_name("shared"), "shared-cloud");
    // Linux takes thread names of at most 15 characters. The ending "-cloud" uses 6, so the id is
    // cut to its first 9, "a-very-lo".
    EXPECT_EQ(system_thread_name("a-very-long-space"), "a-very-lo-cloud");

    std::vector<long> waits;
    for (unsigned tries = 0; tries < 6; ++tries)
        waits.push_back(static_cast<long>(back_off(tries).count()));
    // The wait doubles from 250 and is capped at 2000: three tries give 250 * 8 = 2000, and a
    // fourth would give 4000 but stays at the cap.
    EXPECT_EQ(waits, (std::vector<long>{250, 500, 1000, 2000, 2000, 2000}));

    EXPECT_FALSE(note_of(home::HomeReach::Reached));
    EXPECT_FALSE(note_of(home::HomeReach::Connecting));
    EXPECT_EQ(note_of(home::HomeReach::CutOff),
              "tallowin cloud can't be reached right now. What's kept there shows again once it's back.");
    EXPECT_EQ(note_of(home::HomeReach::Gone), "tallowin cloud doesn't have this space any more.");
    EXPECT_EQ(note_of(home::HomeReach::NotAMember),
              "The account signed in on this computer isn't a member of this space any more.");
}

class KeptFiles : public ::testing::Test {
protected:
    zorv_test::TempFolder temp{zorv_test::test_named("kept-")};
    // Declared after temp because members are initialised in the order of their declaration and
    // this one reads temp.path.
    std::filesystem::path folder = temp.path;
};

TEST_F(KeptFiles, ValuesRememberedOfflineSurviveARestart) {
    {
        // The inner scope lets go of this link before the next is made, as a restart would.
        auto const link = Link::of(folder, home::Cloud{"s1"});
        link->remember({"notes", "draft", "hello"});
        EXPECT_EQ(link->kept_values().size(), 1u);
    }
    auto const again = Link::of(folder, home::Cloud{"s1"});
    ASSERT_EQ(again->kept_values().size(), 1u);
    EXPECT_EQ(again->kept_values()[0].value, zorv_core::json::Value("hello"));
}

TEST_F(KeptFiles, CloudFileRoundTripsAndDamageGivesTheEmptyState) {
    protocol::Snapshot snapshot;
    snapshot.commit = 7;
    snapshot.look = protocol::SpaceLook{"Shared", "S", "blue"};
    snapshot.chat_reads_data = false;
    {
        auto const link = Link::of(folder, home::Cloud{"s1"});
        EXPECT_EQ(link->reach(), home::HomeReach::Connecting);
        EXPECT_TRUE(link->snapshot().apps.empty());
        link->keep(snapshot);
        // The expected look is kept beside the snapshot and wins over the snapshot's own: the
        // reopened link says "Renamed", not "Shared".
        link->expect_look({"Renamed", "R", "red"});
    }
    auto const again = Link::of(folder, home::Cloud{"s1"});
    EXPECT_EQ(again->snapshot().commit, 7u);
    EXPECT_EQ(again->look()->name, "Renamed");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // next link reads it.
    std::ofstream(folder / "cloud.json") << R"({"snapshot":{}})";
    auto const damaged = Link::of(folder, home::Cloud{"s1"});
    EXPECT_FALSE(damaged->snapshot().commit);
    // The kept snapshot had false here, so true shows that the whole state went back to its
    // defaults and nothing of the old one was mixed in.
    EXPECT_TRUE(damaged->snapshot().chat_reads_data);
}

TEST_F(KeptFiles, EarlierStatesKeepSixteenPerApp) {
    auto const link = Link::of(folder, home::Cloud{"s1"});
    auto state = [](std::string id, std::uint64_t commit) {
        protocol::AppState app;
        app.id = std::move(id);
        app.commit = commit;
        return app;
    };
    // One state of another app, older than all the others, shows that the limit counts per app and
    // not over the whole list.
    link->remember_earlier({state("other", 1)});
    for (std::uint64_t commit = 1; commit <= 17; ++commit)
        link->remember_earlier({state("notes", commit), state("notes", commit)});
    auto const earlier = link->earlier();
    // Each commit is remembered twice but counts once, so 17 states of "notes" are left. The limit
    // of 16 drops commit 1, and the one of "other" makes 17 again, with "notes" now starting at
    // commit 2.
    EXPECT_EQ(earlier.size(), 17u);
    EXPECT_EQ(earlier.front().id, "other");
    EXPECT_EQ(earlier[1].commit, 2u);
}

}
}
