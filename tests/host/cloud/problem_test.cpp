/*
 * Checks the sentences and debug forms of CloudProblem and the functions that judge and build
 * cloud addresses. The two meet in address_of, which gives either the tidied address or a problem
 * whose words are those of the NotAnAddress row. The tests are tables and direct calls on plain
 * text, with no link or server, and share no state.
 */
#include "host/cloud/address.h"
#include "host/cloud/problem.h"

#include <gtest/gtest.h>

namespace zorv_host::cloud {
namespace {

using namespace problem;

TEST(CloudProblem, WordsAndDebugFormsOfEveryCase) {
    struct Row {
        CloudProblem problem;
        std::string words;
        std::string debug;
    };
    // InvitationNotForYou has two rows because its domain is optional: with one the sentence names
    // it, without one it speaks of another account. Refused sets its text after a fixed opening,
    // while Failed shows its text alone, so an empty text gives empty words.
    std::vector<Row> const rows{
        {{NotAnAddress{}}, "tallowin cloud's address starts with http:// or https://", "NotAnAddress"},
        {{NoAnswer{}}, "tallowin cloud didn't answer at its address", "NoAnswer"},
        {{SignedOut{}}, "this computer isn't signed in to tallowin cloud", "SignedOut"},
        {{NotAMember{}}, "the account signed in isn't a member of the space", "NotAMember"},
        {{InvitationNotOpen{}}, "no invitation is open in tallowin cloud with this code", "InvitationNotOpen"},
        {{InvitationNotForYou{}}, "the invitation is for another account", "InvitationNotForYou { domain: none }"},
        {{InvitationNotForYou{"example.org"}}, "the invitation is for accounts with an email at example.org",
         "InvitationNotForYou { domain: \"example.org\" }"},
        {{OwnerStays{}}, "the owner of a space in tallowin cloud stays in it until they hand the owner's role on",
         "OwnerStays"},
        {{NotYourRole{}}, "the account's role in the space doesn't let it do this", "NotYourRole"},
        {{SignInRefused{}}, "tallowin cloud didn't sign this computer in with Google", "SignInRefused"},
        {{SpaceGone{}}, "tallowin cloud doesn't have the space", "SpaceGone"},
        {{ChangedElsewhere{}}, "these settings changed on another device", "ChangedElsewhere"},
        {CloudProblem::refused("503 busy"), "tallowin cloud refused: 503 busy", "Refused(\"503 busy\")"},
        {CloudProblem::failed(std::string()), "", "Failed(\"\")"},
    };
    for (auto const& row : rows) {
        EXPECT_EQ(words(row.problem), row.words);
        EXPECT_EQ(debug(row.problem), row.debug);
        // The copy must give the same sentence, also for the cases that carry text of their own.
        auto const copy = row.problem;
        EXPECT_EQ(words(copy), row.words);
    }
}

TEST(CloudProblem, FailedKeepsTheOutermostPhraseOfAGeneralError) {
    // No file is read here: ENOENT only supplies a cause beneath the context, and the words must
    // leave that cause out.
    auto const error = zorv_core::Error::from_errno(ENOENT).context("read /tmp/space/cloud.json");
    EXPECT_EQ(words(CloudProblem::failed(error)), "read /tmp/space/cloud.json");
    // The phrase is the error's own, whatever it holds; one without context is kept whole.
    auto const named = zorv_core::Error::from_errno(ENOENT).context("read /home/person/notes: old/space.json");
    // The path itself contains a colon and a space, so cutting the printed error at the first ": "
    // would wrongly give "read /home/person/notes".
    EXPECT_EQ(words(CloudProblem::failed(named)), "read /home/person/notes: old/space.json");
    EXPECT_EQ(words(CloudProblem::failed(zorv_core::Error::failed("the space s1: gone"))), "the space s1: gone");
}

TEST(CloudAddress, WhatIsKeptAndWhatIsRefused) {
    struct Row {
        std::string text;
        std::optional<std::string> kept;
    };
    std::vector<Row> const rows{
        {"  https://cloud.example.org///  ", "https://cloud.example.org"},
        {"https://cloud.example.org:8443/base/", "https://cloud.example.org:8443/base"},
        {"https://", std::nullopt},
        {"http://", std::nullopt},
        {"https:///", std::nullopt},
        {"ftp://cloud.example.org", std::nullopt},
        {"HTTPS://cloud.example.org", std::nullopt},
        {"https://cloud example.org", std::nullopt},
        {"https://cloud\texample.org", std::nullopt},
        {"https://cloud\xC2\xA0" "example.org", std::nullopt},
        {"https://cloud\xE3\x80\x80" "example.org", std::nullopt},
        // plain http only reaches this computer
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.9.9.9", "http://127.9.9.9"},
        {"http://localhost:9/x/", "http://localhost:9/x"},
        {"http://[::1]:80", "http://[::1]:80"},
        {"http://cloud.example.org", std::nullopt},
        {"http://128.0.0.1", std::nullopt},
        {"http://127.0.0.1.example.org", std::nullopt},
        {"http://localhost@cloud.example.org", std::nullopt},
        {"http://[::2]", std::nullopt},
    };
    for (auto const& row : rows) {
        auto const kept = address_of(row.text);
        if (row.kept) {
            // The assertion ends the test on a failure, since the next line reads the kept value.
            ASSERT_TRUE(kept) << row.text;
            EXPECT_EQ(*kept, *row.kept);
        } else {
            ASSERT_FALSE(kept) << row.text;
            // Whatever the reason for the refusal, the sentence is the same.
            EXPECT_EQ(words(kept.error()), "tallowin cloud's address starts with http:// or https://");
        }
    }
}

// Dots stay as they are in "m-1_a.b~c" and "../x?y#z", but a segment that is just ".." has them
// escaped, as it would otherwise mean the parent folder in a path. The percent sign is escaped
// too, so that an id containing one can be told from an escape. Other text goes byte by byte in
// UTF-8: "é" becomes %C3%A9.
TEST(CloudAddress, PathSegmentsAreEscapedWholeAndSafeIdsStay) {
    EXPECT_EQ(segment("m-1_a.b~c"), "m-1_a.b~c");
    EXPECT_EQ(segment("a/b"), "a%2Fb");
    EXPECT_EQ(segment("../x?y#z"), "..%2Fx%3Fy%23z");
    EXPECT_EQ(segment(".."), "%2E%2E");
    EXPECT_EQ(segment("é %"), "%C3%A9%20%25");
}

TEST(CloudAddress, SignInByNameOnlyOnThisComputer) {
    EXPECT_TRUE(offers_sign_in_by_name("http://127.0.0.1:4000"));
    EXPECT_TRUE(offers_sign_in_by_name("https://localhost"));
    EXPECT_FALSE(offers_sign_in_by_name("https://cloud.example.org"));
}

}
}
