// An app's code using member, stored values, presence, events and its live channel,
// through the fake data host; and the week and channel commands of the loop.
#include "core/format/moment.h"
#include "core/format/moment_text.h"
#include "core/format/number.h"
#include "core/json.h"
#include "core/json/read.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
using zorv_runtime_tests::fixture;
using zorv_runtime_tests::TestApp;
namespace tree = zorv_core::tree;
namespace host = zorv_core::host;
namespace json = zorv_core::json;
namespace format = zorv_core::format;

// Joins the calls the data host received, in order, as "what(name,value) ". Passing `from` skips
// calls that an earlier check has covered, and each entry ends with a space, which the expected
// texts must have too.
std::string told(zorv_runtime_tests::FakeDataHost const& data, std::size_t from = 0) {
    std::string out;
    auto const list = data.told();
    for (std::size_t i = from; i < list.size(); ++i)
        out += list[i].what + "(" + list[i].name + "," + json::compact(list[i].value) + ") ";
    return out;
}

// The stored draft must be in place before the app starts, because the first render already shows
// it.
std::shared_ptr<zorv_runtime_tests::FakeDataHost> notes_host() {
    auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    data->asking = host::Member::make("m1", "Ada");
    data->held = host::HeldRoles{{"editor"}, zorv_core::roles::SpaceRole::Member};
    data->store("board", "draft", json::Value("kept words"));
    return data;
}

// Sends a Change event as the view would and brings the mirror up to date. The input is looked up
// anew on each call. A failed ASSERT returns from this helper only, so the calling test goes on.
void change(TestApp& app, std::string const& text) {
    auto input = app.mirror().find(tree::Kind::Input, "label", "draft");
    ASSERT_TRUE(input.has_value());
    app.send(app::command::Event{tree::UiEvent{*input, tree::EventName::Change, json::Value(text)}});
    app.mirror_batches();
}

// Follows one draft from the stored words through typing to saving. The host's list of calls only
// grows, so the checks move their start along: 0 after the first render, 1 after typing, 2 after
// saving.
TEST(PeopleApp, TheDraftIsKeptAndThePersonsWorkIsShared) {
    auto data = notes_host();
    TestApp app(fixture("notes_app/app.tsx"), data);
    app.mirror_batches();
    ASSERT_TRUE(app.faults().empty());
    auto const dump = app.mirror().dump();
    EXPECT_NE(dump.find(R"~(text{}["Ada (member, editor)"])~"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"(input{"label":"draft","onChange":true,"value":"kept words"})"), std::string::npos) << dump;
    auto const when = *format::Moment::from_json(json::Value(1'700'000'000'000));
    // Built with the same format functions the app's output should match, so a changed date or
    // money style needs no edit here.
    auto const line = format::date(when, "long", format::Locale::English, format::Zone::utc()) + " | " +
                      format::money("USD", 1999) + " | " + format::number(1234.5);
    // Compacting the line as a JSON string gives it the quotes and escapes that the dump uses.
    EXPECT_NE(dump.find(json::compact(json::Value(line))), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"(text{}["0 here"])"), std::string::npos) << dump;
    // An empty draft would not count as typing; the kept words do, so the first render already
    // sends true.
    EXPECT_EQ(told(*data), R"(presence(,{"typing":true}) )");

    // Typing keeps the draft; presence is sent again only when it changes.
    change(app, "hello");
    // Presence stays {"typing":true} when the text goes from "kept words" to "hello", so remember
    // is the only new call.
    EXPECT_EQ(told(*data, 1), R"(remember(draft,"hello") )");
    app.send(app::command::Push{"presence", *json::parse(R"([{"member":{"id":"m2"},"state":{}}])")});
    app.mirror_batches();
    EXPECT_NE(app.mirror().dump().find(R"(text{}["1 here"])"), std::string::npos);

    auto save = app.mirror().find(tree::Kind::Button, "label", "Save");
    ASSERT_TRUE(save.has_value());
    app.press(*save);
    app.mirror_batches();
    // The order counts: the event and the message carry "hello" (length 5) before the draft is
    // emptied, and the empty draft then turns typing to false.
    EXPECT_EQ(told(*data, 2), R"(emit(saved,{"length":5}) send(notes,"hello") remember(draft,"") )"
                              R"(presence(,{"typing":false}) )");
    EXPECT_NE(app.mirror().dump().find(R"("value":"")"), std::string::npos);
    EXPECT_TRUE(app.faults().empty());
}

// A value the data host refuses to keep throws from the setter and changes nothing.
TEST(PeopleApp, ARefusedDraftStaysAsItWas) {
    auto data = notes_host();
    TestApp app(fixture("notes_app/app.tsx"), data);
    app.mirror_batches();
    // Set only after the first render, so the app starts normally and just the change is refused.
    data->people_refusal = "the space is read-only";
    change(app, "lost");
    auto const dump = app.mirror().dump();
    EXPECT_NE(dump.find(R"(text{}["not kept: the space is read-only"])"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("value":"kept words")"), std::string::npos) << dump;
}

TEST(PeopleApp, ChannelMessagesReachTheirHandlers) {
    TestApp app(fixture("notes_app/app.tsx"), notes_host());
    app.mirror_batches();
    // The app listens on "notes" only, so a message on another channel must cause no batch at all.
    app.send(app::command::Channel{host::ChannelMessage{"elsewhere", host::Member::make("m2", "Bo"), "x"}});
    EXPECT_TRUE(app.batches().empty());
    app.send(app::command::Channel{host::ChannelMessage{"notes", host::Member::make("m2", "Bo"), "hi"}});
    app.mirror_batches();
    EXPECT_NE(app.mirror().dump().find(R"(text{}["Bo: hi"])"), std::string::npos) << app.mirror().dump();
}

// A new first weekday renders every component again; the same one does nothing.
TEST(PeopleApp, ANewFirstWeekdayRendersTheWeekAgain) {
    TestApp app(fixture("notes_app/app.tsx"), notes_host());
    app.mirror_batches();
    EXPECT_NE(app.mirror().dump().find(R"(text{}["Sun Mon Tue Wed Thu Fri Sat"])"), std::string::npos);
    // 7 stands for Sunday and is the value the app started with, as the Sunday-first row above
    // shows.
    app.send(app::command::WeeksOn{7});
    EXPECT_TRUE(app.batches().empty());
    // 1 stands for Monday, so Sunday moves to the end of the row.
    app.send(app::command::WeeksOn{1});
    app.mirror_batches();
    EXPECT_NE(app.mirror().dump().find(R"(text{}["Mon Tue Wed Thu Fri Sat Sun"])"), std::string::npos)
        << app.mirror().dump();
}

}
