#include "app/services/browser_sign_in.h"

#include <gtest/gtest.h>

#include <future>

namespace zorv_mac::services {
namespace {

TEST(BrowserSignIn, GivesNothingOffTheMainThreadOrWithoutABrowser) {
    std::vector<std::optional<std::string>> got;
    auto done = [&](std::optional<std::string> url) { got.push_back(std::move(url)); };
    std::async(std::launch::async, [&] { sign_in_on_the_web("https://cloud.example/sign-in", done); }).get();
    // No program handles this scheme: the browser cannot be opened.
    sign_in_on_the_web("tallowin-nobody-handles-this://sign-in", done);
    EXPECT_EQ(got, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
    // Nothing waits, so a callback is a plain link.
    EXPECT_EQ(route_opened({"tallowin://signed-in?code=1", "tallowin://invitations"}),
              (std::vector<std::string>{"tallowin://signed-in?code=1", "tallowin://invitations"}));
}

}
}
