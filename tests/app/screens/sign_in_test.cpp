/*
 * Draws the sign-in screen from a hand-made cloud model and checks its texts, its geometry and
 * what its presses ask for. The model's state, its trouble text and a pending invitation go in
 * through one helper, and the recorded asks come out of the Drawn it returns. The model has to be
 * filled before drawing, and presses come after it. Two golden images, light and dark, hold the
 * look of the waiting state.
 */
#include "app/screens/sign_in.h"

#include "fixture.h"
#include "fixtures/golden_png.h"

#include <gtest/gtest.h>

namespace zorv_mac::screens {
namespace {

using testing::Drawn;
namespace signed_in = live::account::signed_in;

// The closure keeps a reference to cloud, so the caller's model must outlive the returned Drawn.
// The input is built anew inside the closure because render takes it over by move, and a second
// drawing needs a full one again.
Drawn draw(live::account::CloudModel const& cloud, bool invitation, bool dark = false) {
    return Drawn([&cloud, invitation](auto const& theme, Reach const& reach, gui::Window& w, gui::App& app) {
        sign_in::Input input;
        input.cloud = &cloud;
        input.invitation_pending = invitation;
        return sign_in::render(std::move(input), theme, reach, w, app);
    }, dark);
}

// The Checking row carries a trouble text and an invitation on purpose: while the account is still
// being checked, neither may show. The last row has both again, signed out, and there both must
// appear.
TEST(SignInScreen, WhatEachStateShows) {
    struct Row {
        live::account::SignedIn state;
        std::optional<std::string> trouble;
        bool invitation;
        std::string shown;
        bool disabled;
    };
    std::string const about = "Sign in to tallowin | Your account keeps your spaces with you, and lets you share them with the people you "
                              "choose. This computer remembers you after this.";
    Row const rows[] = {
        {signed_in::Checking{}, "ignored", true, "", false},
        {signed_in::SignedOut{}, std::nullopt, false, about + " | Continue with Google", false},
        {signed_in::SigningIn{}, std::nullopt, false,
         about + " | Waiting for Google… | Finish signing in in the window that opened. | Cancel", true},
        {signed_in::SignedOut{}, "tallowin cloud can't be reached.", true,
         about + " | Sign in, and the invitation you were sent opens right after. | Continue with Google | tallowin cloud can't be reached.",
         false},
    };
    for (auto const& row : rows) {
        live::account::CloudModel cloud;
        cloud.signed_in = row.state;
        cloud.sign_in_trouble = row.trouble;
        auto drawn = draw(cloud, row.invitation);
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(drawn.shown(), row.shown);
        EXPECT_TRUE(drawn.has("sign-in"));
        // Without the button there is nothing to press or to find disabled, so the row ends here.
        if (std::holds_alternative<signed_in::Checking>(row.state)) {
            EXPECT_FALSE(drawn.has("sign-in-with-google")) << "only the backdrop";
            continue;
        }
        EXPECT_EQ(drawn.disabled("sign-in-with-google"), row.disabled);
        drawn.press("sign-in-with-google");
        EXPECT_EQ(drawn.asked(), row.disabled ? "" : "sign_in_with_google");
        // While the browser is waited for, the wait can be ended.
        EXPECT_EQ(drawn.has("sign-in-cancel"), row.disabled);
        if (row.disabled) {
            drawn.press("sign-in-cancel");
            // The record holds the cancel alone, which also shows that the press on the disabled
            // button before it left nothing behind.
            EXPECT_EQ(drawn.asked(), "cancel_sign_in");
        }
    }
}

TEST(SignInScreen, ColumnAndItsOrder) {
    live::account::CloudModel cloud;
    cloud.sign_in_trouble = std::string(
        "tallowin cloud didn't answer in time, so this computer isn't signed in. Check the address in Settings and try once more.");
    auto drawn = draw(cloud, true);
    auto column = drawn.bounds("sign-in-column");
    EXPECT_FLOAT_EQ(column.size.width, sign_in::column_width);
    // Half of the 1280 px wide window. The middle is worked out from the left edge and the width,
    // so a column of the right width in the wrong place fails here.
    EXPECT_FLOAT_EQ(column.left() + column.size.width / 2, 640) << "centred";
    auto invitation = drawn.bounds("sign-in-invitation");
    auto button = drawn.bounds("sign-in-with-google");
    auto trouble = drawn.bounds("sign-in-trouble");
    // One part's bottom is compared with the next one's top, so parts that touch or overlap fail
    // as well as parts in the wrong order.
    EXPECT_LT(invitation.bottom(), button.top());
    EXPECT_LT(button.bottom(), trouble.top());
    EXPECT_FLOAT_EQ(trouble.size.width, sign_in::column_width);
    EXPECT_GT(trouble.size.height, 30) << "the long text takes further lines beside its icon";
}

TEST(SignInScreen, PressAfterTheShellIsGoneDoesNothing) {
    live::account::CloudModel cloud;
    auto drawn = draw(cloud, false);
    // The button stays on the screen, but its handler must find the shell gone and ask nothing.
    drawn.alive.reset();
    drawn.press("sign-in-with-google");
    EXPECT_EQ(drawn.asked(), "");
}

TEST(SignInScreen, WaitingMatchesItsGoldenImages) {
    live::account::CloudModel cloud;
    cloud.signed_in = signed_in::SigningIn{};
    for (bool dark : {false, true}) {
        auto drawn = draw(cloud, true, dark);
        zorv_fixtures::expect_golden_png(drawn.window->raster(), dark ? "app/screens/sign_in_dark.png" : "app/screens/sign_in_light.png");
    }
}

}
}
