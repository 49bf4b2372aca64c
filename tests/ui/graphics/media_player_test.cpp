/*
 * Drives a media player against a playback whose state is set by hand, and checks both the calls
 * the player makes on it and the events it reports. Building a Rig opens the shape's file through
 * the fake media, which keeps a shared handle to the playback, so a test can change its state
 * behind the player's back. No clock runs: a test edits `now`, then calls tick() or ended() for
 * the player to react. Calls and events pile up from construction on, so expected lists include
 * what opening the file caused.
 */
#include "ui/graphics/media_player.h"

#include "core/json.h"

#include "gui/element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace zorv_ui::graphics::media;
namespace zm = zorv_ui::media;

namespace {

// A playback whose state the test sets, recording every call made on it.
struct FakePlayback final : zm::Playback {
    // play() and pause() change only `playing` here and seek() only `time`; a test writes the rest
    // itself.
    zm::PlaybackState now;
    std::vector<std::string> calls;
    void play() override {
        calls.push_back("play");
        now.playing = true;
    }
    void pause() override {
        calls.push_back("pause");
        now.playing = false;
    }
    // Logged in tenths of a second, cut to a whole number, to keep float digits out of the
    // expected strings: 2.5 gives "seek 25" and 10 gives "seek 100".
    void seek(double s) override {
        calls.push_back("seek " + std::to_string(static_cast<int>(s * 10)));
        now.time = s;
    }
    void set_muted(bool m) override { calls.push_back(m ? "mute" : "unmute"); }
    zm::PlaybackState state() override { return now; }
    std::optional<gui::Element> picture(gui::ObjectFit) override { return std::nullopt; }
};

struct FakeMedia final : zm::Media {
    // Replaced playbacks stay in this list, so their last calls can still be checked after another
    // file is opened.
    std::vector<std::shared_ptr<FakePlayback>> opened;
    zm::PlaybackState initial;
    std::shared_ptr<zm::Playback> open(std::string const&, zorv_ui::Sender<zm::Ended>) override {
        opened.push_back(std::make_shared<FakePlayback>());
        opened.back()->now = initial;
        return opened.back();
    }
};

struct Told {
    Event event;
    double time;
    std::optional<double> duration;
};

// The event callback captures `this`, so a Rig must stay where it was built. The player is
// declared last and so destroyed first, while `told` and `media` still exist.
struct Rig {
    std::shared_ptr<FakeMedia> media = std::make_shared<FakeMedia>();
    std::vector<Told> told;
    std::unique_ptr<Player> player;

    explicit Rig(MediaShape shape, zm::PlaybackState initial = {std::optional<double>(10.0), 0, {}, false, false}) {
        // Must come before the player is built: its construction opens the file, and open() copies
        // this state into the new playback.
        media->initial = initial;
        player = std::make_unique<Player>(std::move(shape), media,
                                          [this](Event e, zorv_core::json::Value v) {
                                              // A failed ASSERT in here leaves only the callback:
                                              // the event is not recorded and the test itself runs
                                              // on.
                                              auto const* o = v.object();
                                              ASSERT_TRUE(o);
                                              ASSERT_EQ(o->members.size(), 2u);
                                              auto const* d = o->find("duration");
                                              told.push_back({e, *std::get_if<double>(&o->find("time")->data),
                                                              d->is_null() ? std::nullopt
                                                                           : std::optional<double>(*std::get_if<double>(&d->data))});
                                          },
                                          [](zm::Ended) {});
    }
    // The most recently opened playback. At least one must have been opened, so the case without a
    // file looks at `opened` instead.
    FakePlayback& playback() { return *media->opened.back(); }
};

MediaShape listening(std::string file = "clip.ogg") {
    MediaShape s;
    s.file = std::move(file);
    // Every listener is on, so `told` gets each kind of event unless a test switches one off.
    s.on_play = s.on_pause = s.on_ended = s.on_time = true;
    return s;
}

}

TEST(MediaPlayer, TimeTexts) {
    struct Case {
        double seconds;
        char const* text;
    };
    // Fractions are dropped, not rounded: 187.9 is 3 minutes and 7 seconds. The text for 1e300
    // equals 1e15 seconds, the sum of 277777777777 hours, 46 minutes and 40 seconds.
    Case const cases[] = {{0, "0:00"},       {187.9, "3:07"},      {3599, "59:59"},        {3600, "1:00:00"},
                          {4500, "1:15:00"}, {-5, "0:00"},         {std::nan(""), "0:00"}, {1e300, "277777777777:46:40"}};
    for (auto const& c : cases)
        EXPECT_EQ(time_text(c.seconds), c.text) << c.seconds;
}

TEST(MediaPlayer, OpensSeeksAndPlaysAsTheShapeSays) {
    auto shape = listening();
    shape.muted = true;
    shape.start_at = 2.5;
    shape.playing = true;
    Rig rig(shape);
    // The order matters: sound and position are settled before play, so the Play event below
    // already carries 2.5.
    EXPECT_EQ(rig.playback().calls, (std::vector<std::string>{"mute", "seek 25", "play"}));
    ASSERT_EQ(rig.told.size(), 1u);
    EXPECT_EQ(rig.told[0].event, Event::Play);
    EXPECT_EQ(rig.told[0].time, 2.5);
    EXPECT_EQ(rig.told[0].duration, 10);

    // A start of 0, a negative one or none seeks nothing; no file opens nothing.
    for (double start : {0.0, -1.0}) {
        auto s = listening();
        s.start_at = start;
        Rig r(s);
        EXPECT_EQ(r.playback().calls, std::vector<std::string>{"unmute"});
    }
    MediaShape none;
    Rig empty(none);
    EXPECT_TRUE(empty.media->opened.empty());
    empty.player->set_playing(true);
    EXPECT_FALSE(empty.player->playing());
}

TEST(MediaPlayer, PlayingAFinishedMediumStartsAgainAndAFailedOneStaysPaused) {
    Rig rig(listening());
    // 0.04 s short of the 10 s duration already counts as finished, so playing rewinds first.
    rig.playback().now.time = 9.96;
    rig.player->set_playing(true);
    EXPECT_EQ(rig.playback().calls.back(), "play");
    EXPECT_EQ(rig.playback().calls[rig.playback().calls.size() - 2], "seek 0");
    rig.player->set_playing(true);  // already playing: nothing
    EXPECT_EQ(rig.told.size(), 1u);

    Rig failed(listening(), {std::nullopt, 0, {}, false, true});
    failed.player->set_playing(true);
    EXPECT_FALSE(failed.player->playing());
    EXPECT_TRUE(failed.told.empty());
    EXPECT_FALSE(failed.player->wants_tick());  // failed: no duration will come
}

TEST(MediaPlayer, EndsLoopsAndStopsByItself) {
    Rig rig(listening());
    rig.player->set_playing(true);
    // Replacing the whole state clears `playing` without a pause() call, as when a medium stops by
    // itself. Time equal to duration marks this as the end; the 4.0 of 10.0 further down does not.
    rig.playback().now = {10.0, 10.0, {}, false, false};
    rig.player->tick();  // at its end: still playing, the end notice reports it
    EXPECT_TRUE(rig.player->playing());
    rig.player->ended();
    EXPECT_FALSE(rig.player->playing());
    ASSERT_EQ(rig.told.back().event, Event::Ended);
    EXPECT_EQ(rig.told.back().time, 10);
    rig.player->ended();  // not playing: nothing
    // The event before the last is not Ended, so the second notice added none.
    EXPECT_NE(rig.told[rig.told.size() - 2].event, Event::Ended);

    auto looping = listening();
    looping.loop = true;
    Rig loop(looping);
    loop.player->set_playing(true);
    std::size_t const before = loop.told.size();
    loop.player->ended();
    EXPECT_TRUE(loop.player->playing());
    // Starting over is silent: neither Ended nor a second Play is told.
    EXPECT_EQ(loop.told.size(), before);
    EXPECT_EQ(loop.playback().calls.back(), "play");

    // Stopped by itself before the end: onPause.
    Rig halt(listening());
    halt.player->set_playing(true);
    halt.playback().now = {10.0, 4.0, {}, false, false};
    halt.player->tick();
    EXPECT_FALSE(halt.player->playing());
    EXPECT_EQ(halt.told.back().event, Event::Pause);
}

TEST(MediaPlayer, TimeReportsOnlyWhenTheValueChanges) {
    Rig rig(listening());
    rig.player->set_playing(true);
    rig.playback().now.time = 1;
    rig.player->tick();
    // A second tick at time 1 must add no report.
    rig.player->tick();
    rig.playback().now.time = 2;
    rig.player->tick();
    std::vector<double> times;
    for (auto const& t : rig.told)
        if (t.event == Event::Time)
            times.push_back(t.time);
    EXPECT_EQ(times, (std::vector<double>{1, 2}));

    // Without the listener nothing is sent.
    auto quiet = listening();
    quiet.on_time = false;
    Rig q(quiet);
    q.player->set_playing(true);
    q.playback().now.time = 3;
    q.player->tick();
    EXPECT_EQ(q.told.size(), 1u);  // the onPlay only
}

TEST(MediaPlayer, ScrubbingPausesSeeksAndResumes) {
    Rig rig(listening());
    // The track starts at x = 100 and is 200 wide, so 150 lies a quarter along: 0.25 of 10 s is
    // 2.5 s, logged as "seek 25".
    rig.player->set_track({{100, 0}, {200, 4}});
    rig.player->set_playing(true);
    rig.player->scrub_to(150);
    EXPECT_TRUE(rig.player->playing());  // playing stays true, nothing reported
    EXPECT_EQ(rig.playback().calls.back(), "seek 25");
    // The playback is paused while the player still says it is playing; that difference lets
    // finish_scrub() know to resume.
    EXPECT_FALSE(rig.playback().now.playing);
    rig.player->scrub_to(1000);  // clamped to the end
    EXPECT_EQ(rig.playback().calls.back(), "seek 100");
    rig.player->finish_scrub();
    EXPECT_FALSE(rig.player->scrubbing());
    EXPECT_EQ(rig.playback().calls.back(), "play");
    EXPECT_EQ(rig.told.back().event, Event::Time);
    EXPECT_EQ(rig.told.back().time, 10);
    // Resuming after the scrub calls play() on the playback but tells no second Play.
    EXPECT_EQ(std::count_if(rig.told.begin(), rig.told.end(), [](Told const& t) { return t.event == Event::Play; }), 1);

    // Before the duration is known the track does nothing.
    Rig early(listening(), {std::nullopt, 0, {}, false, false});
    early.player->scrub_to(10);
    EXPECT_FALSE(early.player->scrubbing());
    EXPECT_TRUE(early.player->wants_tick());  // until the duration shows
}

TEST(MediaPlayer, ReshapeReopensOnlyForAnotherFile) {
    Rig rig(listening("a.ogg"));
    auto next = listening("a.ogg");
    next.muted = true;
    next.playing = true;
    rig.player->reshape(next);
    EXPECT_EQ(rig.media->opened.size(), 1u);
    // The first "unmute" comes from opening the file; the reshape adds only the two calls for what
    // changed.
    EXPECT_EQ(rig.playback().calls, (std::vector<std::string>{"unmute", "mute", "play"}));
    rig.player->reshape(next);  // the same playing prop again: no new request
    EXPECT_EQ(rig.playback().calls.size(), 3u);
    auto other = next;
    other.file = "b.ogg";
    rig.player->reshape(other);
    EXPECT_EQ(rig.media->opened.size(), 2u);
    EXPECT_EQ(rig.media->opened[0]->calls.back(), "pause");  // the old one stopped
    rig.player->stop();
    EXPECT_FALSE(rig.player->playback());
}
