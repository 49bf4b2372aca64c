// Playback of files made by gst-launch-1.0, the sound going to a fake sink that keeps time.
#include "app/services/gst_media.h"

#include "ui/graphics/media_player.h"

#include "gui/element.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace zorv_mac::services {
namespace {

using namespace std::chrono_literals;
using zorv_ui::media::Ended;
using zorv_ui::media::PlaybackState;

// Polls the playback's state until `done` holds or five seconds pass.
template<class F>
PlaybackState state_when(zorv_ui::media::Playback& playback, F done) {
    auto const deadline = std::chrono::steady_clock::now() + 5s;
    auto state = playback.state();
    while (!done(state) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        state = playback.state();
    }
    return state;
}

bool ready(PlaybackState const& s) { return s.duration.has_value() || s.failed; }

class MediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!zorv_test::have_tool("gst-launch-1.0"))
            return;
        folder = new zorv_test::TempRoot("media");
        auto launch = [](std::string const& pipeline) { zorv_test::command_output("gst-launch-1.0 -q " + pipeline + " 2>&1"); };
        launch("videotestsrc num-buffers=15 ! video/x-raw,width=320,height=240,framerate=30/1 ! x264enc ! mp4mux ! filesink location=" +
               (folder->path / "clip.mp4").string());
        launch("audiotestsrc num-buffers=20 ! wavenc ! filesink location=" + (folder->path / "sound.wav").string());
        zorv_test::put_file(folder->path / "broken.mp4", std::string(4096, '\x17'));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        if (!folder || !std::filesystem::exists(folder->path / "clip.mp4"))
            GTEST_SKIP() << "gst-launch-1.0 and GStreamer's plugins make the files (scripts/setup installs them)";
    }
    std::shared_ptr<zorv_ui::media::Playback> open(std::string const& name) {
        return media->open((folder->path / name).string(), [this](Ended) { ++ends; });
    }

    static zorv_test::TempRoot* folder;
    std::shared_ptr<zorv_ui::media::Media> media = gst_media({.audio_sink = "fakesink sync=true"});
    std::atomic<int> ends{0};
};
zorv_test::TempRoot* MediaTest::folder = nullptr;

TEST_F(MediaTest, AVideoOpensPausedWithItsSizeLengthAndFirstFrame) {
    auto playback = open("clip.mp4");
    auto const first = playback->state();
    if (!first.duration) {
        EXPECT_EQ(first.time, 0);
    }
    auto const state = state_when(*playback, [](auto const& s) { return ready(s) && s.size; });
    ASSERT_FALSE(state.failed);
    ASSERT_TRUE(state.duration);
    EXPECT_NEAR(*state.duration, 0.5, 0.05);
    EXPECT_EQ(state.size, (std::pair{320.f, 240.f}));
    EXPECT_FALSE(state.playing);
    EXPECT_TRUE(playback->picture(gui::ObjectFit::Contain));
    EXPECT_TRUE(playback->picture(gui::ObjectFit::Cover)) << "the last frame stays without a new one";
}

TEST_F(MediaTest, ASeekAskedBeforeReadyWaitsAndOnlyTheLastCounts) {
    auto playback = open("clip.mp4");
    playback->seek(0.1);
    playback->seek(0.3);
    auto const state = state_when(*playback, ready);
    ASSERT_TRUE(state.duration);
    EXPECT_NEAR(playback->state().time, 0.3, 0.04);
    // A time that is no number changes nothing.
    playback->seek(std::nan(""));
    playback->seek(INFINITY);
    // A refused seek sends nothing to wait for: it is given the time a seek takes to show.
    std::this_thread::sleep_for(50ms);
    EXPECT_NEAR(playback->state().time, 0.3, 0.04);
}

// A time past the end, however far (an app's startAt is any finite number), lands at the
// end: the position reads the clip's length, not the time asked for.
TEST_F(MediaTest, ASeekPastTheEndLandsAtTheEnd) {
    for (double far : {100.0, 1e12, 1e300}) {
        auto playback = open("clip.mp4");
        auto const opened = state_when(*playback, ready);
        ASSERT_TRUE(opened.duration);
        playback->seek(far);
        auto const state = state_when(*playback, [&](auto const& s) { return s.time <= *opened.duration + 0.05; });
        EXPECT_NEAR(state.time, *opened.duration, 0.05) << far;
        EXPECT_FALSE(state.failed) << far;
    }
}

TEST_F(MediaTest, PlayingToTheEndSendsOneNoticeEachTime) {
    auto playback = open("clip.mp4");
    ASSERT_TRUE(state_when(*playback, ready).duration);
    playback->play();
    EXPECT_TRUE(state_when(*playback, [](auto const& s) { return s.playing; }).playing);
    state_when(*playback, [this](auto const&) { return ends > 0; });
    // A second notice would follow the first at once; its absence has no event of its own.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(playback->state().playing);
    playback->seek(0);
    playback->play();
    state_when(*playback, [this](auto const&) { return ends > 1; });
    EXPECT_EQ(ends, 2);
}

TEST_F(MediaTest, SoundHasNoSize) {
    auto playback = open("sound.wav");
    auto const state = state_when(*playback, ready);
    ASSERT_FALSE(state.failed);
    ASSERT_TRUE(state.duration);
    EXPECT_NEAR(*state.duration, 20 * 1024 / 44100.0, 0.01);
    EXPECT_EQ(state.size, std::nullopt);
    EXPECT_FALSE(playback->picture(gui::ObjectFit::Fill));
}

TEST_F(MediaTest, AFileThatCannotBeDecodedFailsAndNeverPlays) {
    for (auto const* name : {"broken.mp4", "missing.mp4"}) {
        auto playback = open(name);
        playback->play();
        auto const state = state_when(*playback, [](auto const& s) { return s.failed; });
        EXPECT_TRUE(state.failed) << name;
        EXPECT_FALSE(state.playing) << name;
        EXPECT_EQ(state.duration, std::nullopt) << name;
    }
    EXPECT_EQ(ends, 0);
}

// The player of an app's video node over real playback: ticked every 10 ms as frames
// would tick it, the end notice handed to it on the next tick as the app view hands it on.
TEST_F(MediaTest, APlayerLoopsWithoutReportsAndWithoutLoopEndsOnceAtTheDuration) {
    namespace player = zorv_ui::graphics::media;
    std::vector<std::pair<player::Event, std::string>> told;
    std::atomic<int> heard_ends{0};
    player::MediaShape shape;
    shape.file = (folder->path / "clip.mp4").string();
    shape.on_play = shape.on_pause = shape.on_ended = true;
    shape.loop = true;
    player::Player p(
        shape, media, [&](player::Event e, zorv_core::json::Value v) { told.emplace_back(e, zorv_core::json::compact(v)); },
        [&](Ended) { ++heard_ends; });
    int handed = 0;
    // Ticks until `done` holds or the time passes.
    auto run_until = [&](auto done, std::chrono::milliseconds limit = 5s) {
        auto const deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
            for (; handed < heard_ends; ++handed)
                p.ended();
            p.tick();
        }
        return done();
    };
    ASSERT_TRUE(run_until([&] { return p.playback()->state().duration.has_value(); }));
    p.set_playing(true);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, player::Event::Play);

    ASSERT_TRUE(run_until([&] { return handed >= 1; })) << "the clip never reached its end";
    EXPECT_TRUE(p.playing());
    EXPECT_TRUE(run_until([&] { return p.playback()->state().playing; }));
    EXPECT_EQ(told.size(), 1u) << "a loop reports neither an end nor a pause";

    // The end after the loop's start again ends the clip.
    shape.loop = false;
    p.reshape(shape);
    int const before = handed;
    ASSERT_TRUE(run_until([&] { return handed > before; }));
    run_until([] { return false; }, 300ms);  // ticks after the end would show a late report
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].first, player::Event::Ended);
    auto const duration = *p.playback()->state().duration;
    EXPECT_EQ(told[1].second, zorv_core::json::compact(player::time_report(duration, duration)));
    EXPECT_FALSE(p.playing());
}

}
}
