/*
 * Drives SignIns with openers that only record the address or return a fixed result, so no browser
 * is involved. Each start hands over a callback from Answers, and the tests read the order and
 * count of its answers to see which sign-in ended and how.
 */
#include "app/web_sign_in.h"

#include <gtest/gtest.h>

namespace zorv_mac::web_sign_in {
namespace {

// Collects each answer in order; an empty optional is a sign-in that ended without a URL. The
// callbacks hold a pointer to this object, so it has to outlive their calls.
struct Answers {
    std::vector<std::optional<std::string>> got;
    Done done() {
        return [this](std::optional<std::string> url) { got.push_back(std::move(url)); };
    }
};

TEST(WebSignIn, AWaitingSignInTakesTheFirstCallbackOnly) {
    SignIns sign_ins;
    Answers answers;
    std::vector<std::string> opened;
    sign_ins.start("https://cloud.example/sign-in?from=app", [&](std::string const& a) { opened.push_back(a); return true; },
                   answers.done());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://cloud.example/sign-in?from=app"}));
    EXPECT_TRUE(answers.got.empty());

    // Of the two callbacks in one batch, the first is consumed; the second comes back with the
    // invitation, in the order given.
    auto const rest = sign_ins.route({"tallowin://invitations", "tallowin://signed-in?code=a&state=b", "tallowin://signed-in?code=c"});
    EXPECT_EQ(answers.got, (std::vector<std::optional<std::string>>{"tallowin://signed-in?code=a&state=b"}));
    EXPECT_EQ(rest, (std::vector<std::string>{"tallowin://invitations", "tallowin://signed-in?code=c"}));
    EXPECT_FALSE(sign_ins.is_waiting());
    EXPECT_EQ(sign_ins.route({"tallowin://signed-in?code=d"}).size(), 1u) << "no sign-in waits: a plain link";
}

TEST(WebSignIn, FailuresAndReplacementsEndWithNothing) {
    SignIns sign_ins;
    Answers answers;
    auto opens = [](std::string const&) { return true; };
    sign_ins.start("not an address", opens, answers.done());
    sign_ins.start("https://cloud.example/in", [](std::string const&) { return false; }, answers.done());
    sign_ins.start("https://cloud.example/first", opens, answers.done());
    sign_ins.start("https://cloud.example/second", opens, answers.done());  // the first ends
    // Three have ended: the malformed address, the opener that returned false, and "first",
    // replaced by "second", which still waits.
    EXPECT_EQ(answers.got.size(), 3u);
    // The callback's name must match as a whole: "signed-inx" is handed back, while a slash before
    // the query is accepted.
    EXPECT_EQ(sign_ins.route({"tallowin://signed-inx", "tallowin://signed-in/?ok"}), (std::vector<std::string>{"tallowin://signed-inx"}));
    EXPECT_EQ(answers.got.back(), std::optional<std::string>("tallowin://signed-in/?ok"));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(answers.got[i], std::nullopt) << i;

    sign_ins.start("https://cloud.example/third", opens, answers.done());
    sign_ins.cancel();
    // Four answers came before; cancelling the third sign-in adds the fifth, an empty one.
    EXPECT_EQ(answers.got.size(), 5u);
    EXPECT_EQ(answers.got.back(), std::nullopt);
}

TEST(WebSignIn, Addresses) {
    for (auto const* good : {"https://cloud.example/sign-in?x=1", "http://localhost:8080/", "tallowin+x://a"})
        EXPECT_TRUE(is_address(good)) << good;
    // Covers a missing scheme or host, a scheme that starts with a digit or holds a space, and a
    // space or line break after it.
    for (auto const* bad : {"", "https://", "://host", "1http://host", "https://host name", "https://host\n", "cloud.example/in",
                            "ht tp://host"})
        EXPECT_FALSE(is_address(bad)) << bad;
}

}
}
