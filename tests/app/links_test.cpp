/*
 * Checks how opened links reach the window: a channel carries lists of links from a sender to a
 * receiver, and read_request turns one list into what the window is asked to do. Lists sent before
 * forward is called are kept and handed over in order; later ones go to the callback as they are
 * sent. Once the callback answers false, or the receiver is gone, send answers false.
 */
#include "app/links.h"

#include <gtest/gtest.h>

namespace zorv_mac::links {
namespace {

TEST(OpenedLinks, ListsWaitForTheWindowAndKeepTheirOrder) {
    auto [sender, receiver] = channel();
    EXPECT_TRUE(sender.send({"tallowin://invitations"}));
    EXPECT_TRUE(sender.send({"https://a", "https://b"}));
    std::vector<Links> seen;
    receiver.forward([&](Links links) {
        seen.push_back(std::move(links));
        return true;
    });
    EXPECT_TRUE(sender.send({"https://c"}));
    EXPECT_EQ(seen, (std::vector<Links>{{"tallowin://invitations"}, {"https://a", "https://b"}, {"https://c"}}));
}

TEST(OpenedLinks, AGoneWindowDropsListsSilently) {
    auto [sender, receiver] = channel();
    EXPECT_TRUE(sender.send({"one"}));
    EXPECT_TRUE(sender.send({"two"}));
    int dispatched = 0;
    // The first call raises dispatched to 1, and 1 < 1 is false, so "two" is dropped without a
    // call.
    receiver.forward([&](Links) { return ++dispatched < 1; });  // the window is gone at once
    EXPECT_EQ(dispatched, 1);
    EXPECT_FALSE(sender.send({"three"}));
    EXPECT_EQ(receiver.take(), std::nullopt);

    auto [late, dropped] = channel();
    { auto gone = std::move(dropped); }
    EXPECT_FALSE(late.send({"x"})) << "no receiver: dropped";
}

TEST(OpenedLinks, WhatAListAsksTheWindow) {
    auto code_of = [](std::string_view link) -> std::optional<std::string> {
        auto at = link.find("/invite/");
        if (at == std::string_view::npos)
            return std::nullopt;
        // "/invite/" has eight characters, so the code starts at + 8.
        return std::string(link.substr(at + 8));
    };
    struct Case {
        Links links;
        Request request;
    };
    // An invite link beats the waiting list even when it comes second, and the first of two invite
    // links wins. Outer spaces and a trailing slash are trimmed.
    std::vector<Case> const cases{
        {{" tallowin://invitations/ "}, ShowWaitingInvitations{}},
        {{"tallowin://invitations", "https://cloud.example/invite/abc/"}, OpenInvitation{"https://cloud.example/invite/abc"}},
        {{"tallowin://invite/first", "tallowin://invite/second"}, OpenInvitation{"tallowin://invite/first"}},
        {{"cloud.example/invite/abc"}, Ignore{}},  // no "://"
        {{"https://elsewhere.example/page"}, Ignore{}},
        {{"tallowin://invitations/more"}, Ignore{}},
        {{}, Ignore{}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(read_request(c.links, code_of), c.request) << (c.links.empty() ? "" : c.links[0]);
}

}
}
