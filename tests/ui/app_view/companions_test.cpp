#include "view_fixture.h"

#include "core/typing/wire.h"

#include <gtest/gtest.h>

#include <thread>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;
namespace media = zorv_ui::media;
namespace capture = zorv_ui::capture;

namespace {

// A playback at 1.5 s of a medium of unknown length (unless `duration` says it); its
// picture is a box named "frame".
struct FakePlayback final : media::Playback {
    std::vector<std::string>* log;
    std::optional<double> duration;
    bool playing = false;
    explicit FakePlayback(std::vector<std::string>* l, std::optional<double> d = std::nullopt) : log(l), duration(d) {}
    void play() override {
        log->push_back("play");
        playing = true;
    }
    void pause() override {
        log->push_back("pause");
        playing = false;
    }
    void seek(double to) override {
        if (duration)
            log->push_back("seek " + std::to_string(static_cast<int>(to * 10)));
    }
    void set_muted(bool) override {}
    media::PlaybackState state() override {
        media::PlaybackState state;
        state.duration = duration;
        state.time = 1.5;
        state.playing = playing;
        return state;
    }
    std::optional<gui::Element> picture(gui::ObjectFit) override { return gui::Element(gui::div().id("frame").size_full()); }
};

struct FakeMedia final : media::Media {
    std::vector<std::string> log;
    std::vector<std::string> opened;
    std::vector<zorv_ui::Sender<media::Ended>> ends;
    std::optional<double> duration;  // of every medium opened
    std::shared_ptr<media::Playback> open(std::string const& path, zorv_ui::Sender<media::Ended> ended) override {
        opened.push_back(path);
        ends.push_back(std::move(ended));
        return std::make_shared<FakePlayback>(&log, duration);
    }
};

struct FakeFeed final : capture::CameraFeed {
    std::optional<gui::Element> picture(gui::ObjectFit) override { return gui::Element(gui::div().id("feed").size_full()); }
    std::optional<std::string> trouble() override { return std::nullopt; }
    void take_photo(zorv_ui::Sender<capture::Captured>) override {}
    void start_clip(zorv_ui::Sender<capture::Captured>) override {}
    void stop_clip() override {}
};

struct FakeDevices final : capture::Devices {
    std::vector<std::weak_ptr<capture::CameraFeed>> feeds;
    bool allowed(capture::Device) override { return true; }
    void ask(capture::Device, zorv_ui::Sender<capture::Access>, gui::Window&, gui::App&) override {}
    std::shared_ptr<capture::CameraFeed> camera(bool) override {
        auto feed = std::make_shared<FakeFeed>();
        feeds.push_back(feed);
        return feed;
    }
    std::shared_ptr<capture::MicrophoneFeed> microphone() override { return nullptr; }
    std::size_t running() const {
        std::size_t n = 0;
        for (auto const& f : feeds)
            n += !f.expired();
        return n;
    }
};

}

TEST(AppViewMedia, PlayersOpenInsideTheAppFolderAndStopWithTheirNode) {
    Scene s;
    auto service = std::make_shared<FakeMedia>();
    s.with([&](AppView& v, auto& cx) {
        v.set_media(service, cx);
        v.set_app_folder("/apps/todo", cx);
    });
    tree::Batch batch;
    add(batch, 1, Kind::Box, "{}");
    add(batch, 2, Kind::Audio, R"({"src": "sounds/ding.ogg", "playing": true})", 1);
    add(batch, 3, Kind::Video, R"({"src": "../../etc/clip.mp4"})", 1);
    s.apply(std::move(batch));
    EXPECT_EQ(service->opened, (std::vector<std::string>{"/apps/todo/sounds/ding.ogg"}));
    EXPECT_FALSE(s.read().media_player(3)->shape.path);
    EXPECT_TRUE(s.read().media_player(3)->shape.controls);
    s.apply({op::SetProps{2, props(R"({"playing": false, "fit": "Cover", "width": -5})")}});
    auto const& shape = s.read().media_player(2)->shape;
    EXPECT_FALSE(shape.cover);
    EXPECT_FALSE(shape.width);
    // Removing the parent stops what plays under it.
    s.apply({op::Remove{0, 1}});
    EXPECT_EQ(service->log, (std::vector<std::string>{"play", "pause", "pause"}));
    EXPECT_FALSE(s.read().media_player(2));
}

TEST(AppViewMedia, PlayersDrawTheirPictureAndControlsAndANewSourceOpensAgain) {
    Scene s({480, 360});
    auto service = std::make_shared<FakeMedia>();
    s.with([&](AppView& v, auto& cx) {
        v.set_media(service, cx);
        v.set_app_folder("/apps/todo", cx);
    });
    tree::Batch batch;
    add(batch, 1, Kind::Video, R"({"src": "a.mp4", "width": 320, "height": 180, "onPlay": true})");
    add(batch, 2, Kind::Audio, R"({"src": "b.ogg", "controls": false})");
    s.apply(std::move(batch));

    // The video's box carries its own name with the node id, as the camera's frame does.
    auto box = s.window->bounds("media-video#1");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size.width, 320);
    EXPECT_EQ(box->size.height, 180);
    auto frame = s.window->bounds("frame");
    ASSERT_TRUE(frame);
    EXPECT_GT(frame->size.height, 0);
    EXPECT_FALSE(s.window->bounds("media-play#2"));  // "controls": false

    // Play tells the app (it listens) with the playback's time; pause does not (it doesn't).
    ASSERT_TRUE(s.window->click_element("media-play#1"));
    s.draw();
    ASSERT_TRUE(s.window->click_element("media-play#1"));
    EXPECT_EQ(service->log, (std::vector<std::string>{"play", "pause"}));
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{1, EventName::Play, json::parse(R"({"time": 1.5, "duration": null})").value()}}));

    // The medium's end, told from its own thread while it plays, reaches the app only when
    // it listens.
    s.apply({op::SetProps{2, props(R"({"src": "b.ogg", "controls": false, "onEnded": true, "playing": true})")}});
    std::thread([&] { service->ends[0](media::Ended{}); service->ends[1](media::Ended{}); }).join();
    s.draw();
    EXPECT_EQ(s.take_events(), (std::vector{tree::UiEvent{2, EventName::Ended, json::parse(R"({"time": 1.5, "duration": null})").value()}}));

    // Another file plays in place of the first.
    s.apply({op::SetProps{1, props(R"({"src": "c.mp4", "playing": true})")}});
    EXPECT_EQ(service->opened, (std::vector<std::string>{"/apps/todo/a.mp4", "/apps/todo/b.ogg", "/apps/todo/c.mp4"}));
    EXPECT_EQ(service->log.back(), "play");
}

// A press on a playing medium's track and its release within one frame (a tap, a synthetic
// click: no frame drawn between them) seek there and end the scrub: the medium plays on,
// and a later plain move seeks nothing.
TEST(AppViewMedia, APressAndItsReleaseWithinOneFrameOnTheTrackSeekAndPlayOn) {
    Scene s({480, 360});
    auto service = std::make_shared<FakeMedia>();
    service->duration = 10;
    s.with([&](AppView& v, auto& cx) {
        v.set_media(service, cx);
        v.set_app_folder("/apps/todo", cx);
    });
    tree::Batch batch;
    add(batch, 1, Kind::Audio, R"({"src": "a.ogg", "playing": true})");
    s.apply(std::move(batch));
    s.draw();
    auto const track = s.window->bounds("media-track#1");
    ASSERT_TRUE(track);
    service->log.clear();
    gui::Point const middle{track->left() + track->size.width / 2, track->top() + track->size.height / 2};
    s.w().dispatch_mouse_down({gui::MouseButton::Left, middle, {}, 1});
    s.w().dispatch_mouse_up({gui::MouseButton::Left, middle, {}, 1});
    s.draw();
    // Paused for the scrub, sought to the middle (by the press and again by the release), played on.
    auto const tapped = service->log;
    ASSERT_GE(tapped.size(), 3u) << ::testing::PrintToString(tapped);
    EXPECT_EQ(tapped.front(), "pause");
    for (std::size_t i = 1; i + 1 < tapped.size(); ++i)
        EXPECT_EQ(tapped[i], "seek 50");
    EXPECT_EQ(tapped.back(), "play") << "the tap did not leave it paused";
    s.w().dispatch_mouse_move({{middle.x + 120, middle.y}, std::nullopt, {}});
    s.draw();
    EXPECT_EQ(service->log, tapped) << "the scrub ended with the release";
}

TEST(AppViewMedia, CamerasRunOnlyWhileTheirNodeIsOnScreen) {
    Scene s;
    auto devices = std::make_shared<FakeDevices>();
    s.with([&](AppView& v, auto& cx) { v.set_devices(devices, cx); });
    tree::Batch batch;
    add(batch, 1, Kind::Camera, R"({"mode": "photo"})");
    add(batch, 2, Kind::Camera, "{}");
    s.apply(std::move(batch));
    EXPECT_EQ(devices->running(), 2u);
    EXPECT_TRUE(s.window->bounds("feed"));  // the camera's picture in its node's box
    s.with([&](AppView& v, auto& cx) { v.set_on_screen(false, cx); });
    EXPECT_EQ(devices->running(), 0u);
    s.with([&](AppView& v, auto& cx) { v.set_on_screen(true, cx); });
    EXPECT_EQ(devices->running(), 2u);
    s.apply({op::SetProps{1, props(R"({"mode": "video"})")}});
    EXPECT_TRUE(s.read().capture_view(1)->shape.video_mode);
    EXPECT_EQ(devices->running(), 2u);  // the old feed went, a video one came
    s.apply({op::Remove{0, 1}, op::Remove{0, 2}});
    EXPECT_EQ(devices->running(), 0u);
}

namespace {

struct SharedScene {
    Scene s;
    std::shared_ptr<std::vector<std::string>> sent = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();

    explicit SharedScene(bool table_allowed) {
        s.with([&](AppView& v, auto& cx) {
            v.set_table_access(std::make_shared<std::function<bool(std::string const&)> const>(
                [asked = asked, table_allowed](std::string const& table) {
                    asked->push_back(table);
                    return table_allowed;
                }));
            v.share_typing_with({"m1-ab", std::make_shared<std::function<void(std::string const&,
                                                                               zorv_core::typing::TypingAsk const&,
                                                                               gui::App&)> const>(
                                               [sent = sent](std::string const& key, auto const& ask, gui::App&) {
                                                   sent->push_back(key + (std::holds_alternative<zorv_core::typing::Join>(ask) ? " join" : " typed"));
                                               })},
                                cx);
        });
        tree::Batch batch;
        // The field typed into is drawn last: the text field takes typed text only in the
        // last field drawn (see the report on the field's input handler).
        add(batch, 2, Kind::TextArea, R"({"shared": {"table": "notes", "id": 2.5, "column": "body"}, "value": "x"})");
        add(batch, 1, Kind::TextArea, R"({"shared": {"table": "notes", "id": 42, "column": "body"}, "value": "Hi"})");
        s.apply(std::move(batch));
    }
};

std::vector<json::Value> commits(std::vector<tree::UiEvent> const& events) {
    std::vector<json::Value> out;
    for (auto const& e : events)
        if (e.event == EventName::Commit)
            out.push_back(e.value);
    return out;
}

}

TEST(AppViewShared, KeysNameTheCellAndTheShellDecidesWhetherToJoin) {
    SharedScene allowed(true);
    EXPECT_EQ(allowed.s.read().shared_key(1), "notes/42/body");
    EXPECT_FALSE(allowed.s.read().shared_key(2));  // a fraction is no row id
    EXPECT_EQ(*allowed.sent, (std::vector<std::string>{"notes/42/body join"}));
    EXPECT_EQ(*allowed.asked, (std::vector<std::string>{"notes"}));

    // A cell of a table the app may not write is never joined, yet still commits locally.
    SharedScene refused(false);
    EXPECT_TRUE(refused.sent->empty());
    refused.s.w().focus(refused.s.read().field_of(1)->read().focus_handle);
    refused.s.draw();
    refused.s.window->type("!");
    refused.s.window->advance(gui::Duration::seconds(1));
    auto c = commits(refused.s.take_events());
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(json::compact(c[0]), R"({"text":"Hi!","base":"Hi","by":"m1-ab/1"})");
}

TEST(AppViewShared, TypingWhileFaultedIsKeptForTheNextCommit) {
    SharedScene scene(false);
    auto& s = scene.s;
    s.w().focus(s.read().field_of(1)->read().focus_handle);
    s.draw();
    s.apply({op::Fault{}});
    s.window->type("!");
    s.window->advance(gui::Duration::seconds(1));
    EXPECT_TRUE(commits(s.take_events()).empty());
    // The app runs again: the next pause commits the typing made while it was faulted.
    s.apply({op::Note{std::nullopt}});
    s.window->type("?");
    s.window->advance(gui::Duration::seconds(1));
    auto c = commits(s.take_events());
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(json::compact(c[0]), R"({"text":"Hi!?","base":"Hi","by":"m1-ab/1"})");
}

TEST(AppViewShared, UndoAsksTheAppWhateverTheProps) {
    SharedScene scene(false);
    auto& s = scene.s;
    s.w().focus(s.read().field_of(1)->read().focus_handle);
    s.draw();
    s.window->type("!");
    s.window->key("cmd-z");
    auto events = s.take_events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].event, EventName::Commit);
    EXPECT_EQ(events.back().event, EventName::UndoShared);
    EXPECT_EQ(events.back().value, json::Value(nullptr));
}

// Another member's typing reaches a shared editor as a followed change: the caret keeps
// its place in the text, and a composition under way is left alone.
TEST(AppViewShared, AnotherMembersTypingMovesAnEditorsCaretAlong) {
    namespace typing = zorv_core::typing;
    Scene s;
    s.with([&](AppView& v, auto& cx) {
        v.set_table_access(std::make_shared<std::function<bool(std::string const&)> const>([](auto const&) { return true; }));
        v.share_typing_with({"m1-ab", std::make_shared<std::function<void(std::string const&, typing::TypingAsk const&, gui::App&)> const>(
                                          [](std::string const&, typing::TypingAsk const&, gui::App&) {})},
                            cx);
    });
    tree::Batch batch;
    add(batch, 1, Kind::RichTextEditor, R"({"shared": {"table": "notes", "id": 42, "column": "body"}, "value": "ab cd"})");
    s.apply(std::move(batch));
    auto const hear = [&](typing::TypingStep step) {
        s.with([&](AppView& v, auto& cx) { v.hear_typing("notes/42/body", step, cx); });
    };
    hear(typing::Whole{5, {typing::Run{"ab cd", {}, {}}}, {}, std::nullopt});
    auto editor = *s.read().editor_of(1);
    editor.update(s.host.app(), [](zorv_ui::editor::Editor& e, zorv_ui::editor::Cx& cx) { e.set_selection(3, 5, false, cx); });
    hear(typing::Typed{"m2-cd/9", 5, 6, {{0, 0, "Oh "}}});
    EXPECT_EQ(editor.read().source, "Oh ab cd");
    EXPECT_EQ(editor.read().start, 6u);
    EXPECT_EQ(editor.read().end, 8u);

    editor.update(s.host.app(), [](zorv_ui::editor::Editor& e, zorv_ui::editor::Cx& cx) { e.set_selection(8, 8, false, cx); });
    s.w().focus(editor.read().focus);
    s.draw();
    s.w().input_handler()->replace_and_mark_text_in_range(std::nullopt, "\u304B", std::nullopt);
    s.draw();
    hear(typing::Typed{"m2-cd/9", 6, 7, {{0, 0, "!"}}});
    EXPECT_TRUE(editor.read().marked) << "the composition goes on";
    EXPECT_EQ(editor.read().source, "Oh ab cd\u304B");
}

// Typing 20 letters in 1 s, every request applied by the store at once: one request at once, then at
// most one each 200 ms, and one commit a second after the last letter.
TEST(AppViewShared, TypingIsPacedAndCommittedAfterThePause) {
    namespace typing = zorv_core::typing;
    Scene s;
    auto asks = std::make_shared<std::vector<typing::TypingAsk>>();
    s.with([&](AppView& v, auto& cx) {
        v.set_table_access(std::make_shared<std::function<bool(std::string const&)> const>([](auto const&) { return true; }));
        v.share_typing_with({"m1-ab", std::make_shared<std::function<void(std::string const&, typing::TypingAsk const&, gui::App&)> const>(
                                          [asks](std::string const&, typing::TypingAsk const& ask, gui::App&) { asks->push_back(ask); })},
                            cx);
    });
    tree::Batch batch;
    add(batch, 1, Kind::TextArea, R"({"shared": {"table": "notes", "id": 42, "column": "body"}, "value": "", "onCommit": true})");
    s.apply(std::move(batch));
    ASSERT_EQ(asks->size(), 1u);
    ASSERT_TRUE(std::holds_alternative<typing::Join>(asks->front()));
    // The store answers the join with the whole (empty) text.
    s.with([&](AppView& v, auto& cx) { v.hear_typing("notes/42/body", typing::Whole{0, {}, {}, std::nullopt}, cx); });
    asks->clear();
    s.w().focus(s.read().field_of(1)->read().focus_handle);
    s.draw();
    std::size_t answered = 0;
    auto answer = [&] {
        for (; answered < asks->size(); ++answered)
            if (auto const* typed = std::get_if<typing::Typed>(&(*asks)[answered]))
                s.with([&](AppView& v, auto& cx) {
                    v.hear_typing("notes/42/body", *typed, cx);  // the store applied it
                });
    };
    for (int i = 0; i < 20; ++i) {
        s.window->type("a");
        answer();
        s.window->advance(gui::Duration::ms(50));
        answer();
    }
    std::size_t typed = 0;
    for (auto const& ask : *asks)
        typed += std::holds_alternative<typing::Typed>(ask);
    EXPECT_GE(typed, 5u);  // the pacing holds typing back, and still sends it
    EXPECT_LE(typed, 6u);
    s.take_events();
    s.window->advance(gui::Duration::ms(960));
    answer();
    std::size_t commits = 0;
    for (auto const& e : s.take_events())
        commits += e.event == EventName::Commit;
    EXPECT_EQ(commits, 1u);
}

// A send nothing answers is followed by a fresh join 3 s later, and again after each
// further 3 s without an answer: a join, and a typed batch never confirmed.
TEST(AppViewShared, AnUnansweredSendIsFollowedByAJoinEveryThreeSeconds) {
    namespace typing = zorv_core::typing;
    Scene s;
    auto asks = std::make_shared<std::vector<typing::TypingAsk>>();
    s.with([&](AppView& v, auto& cx) {
        v.set_table_access(std::make_shared<std::function<bool(std::string const&)> const>([](auto const&) { return true; }));
        v.share_typing_with({"m1-ab", std::make_shared<std::function<void(std::string const&, typing::TypingAsk const&, gui::App&)> const>(
                                          [asks](std::string const&, typing::TypingAsk const& ask, gui::App&) { asks->push_back(ask); })},
                            cx);
    });
    tree::Batch batch;
    add(batch, 1, Kind::TextArea, R"({"shared": {"table": "notes", "id": 42, "column": "body"}, "value": ""})");
    s.apply(std::move(batch));
    auto joins = [&] {
        std::size_t n = 0;
        for (auto const& ask : *asks)
            n += std::holds_alternative<typing::Join>(ask);
        return n;
    };
    // Each round: nothing more just before 3 s are up, one join more just after.
    auto rounds = [&](std::size_t first) {
        for (std::size_t want = first; want < first + 4; ++want) {
            s.window->advance(gui::Duration::ms(2900));
            EXPECT_EQ(joins(), want);
            s.window->advance(gui::Duration::ms(200));
            EXPECT_EQ(joins(), want + 1);
        }
    };
    EXPECT_EQ(joins(), 1u);
    rounds(1);

    // The join answered, a typed batch goes out and is never confirmed.
    s.with([&](AppView& v, auto& cx) { v.hear_typing("notes/42/body", typing::Whole{0, {}, {}, std::nullopt}, cx); });
    asks->clear();
    s.w().focus(s.read().field_of(1)->read().focus_handle);
    s.draw();
    s.window->type("a");
    ASSERT_EQ(asks->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<typing::Typed>(asks->front()));
    rounds(0);
}
