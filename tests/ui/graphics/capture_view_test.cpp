/*
 * Drives the camera and microphone view with fake devices, a clock set by hand and a queue in
 * place of the event loop. A test presses a button on the view, answers through a sender that the
 * fakes or the rig kept, and then runs the queue so that the view takes in the answer. What the
 * view tells the app is collected as reports. Because answers arrive only when a test sends them,
 * late, reversed and dropped results can be played out exactly.
 */
#include "ui/graphics/capture_view.h"

#include "gui/element.h"

#include <gtest/gtest.h>

#include <deque>

using namespace zorv_ui::graphics::capture;
namespace dev = zorv_ui::capture;

namespace {

// Answers nothing by itself. It stores the senders it is given, and the test decides when, and in
// which order, results come.
struct FakeCamera final : dev::CameraFeed {
    // Whether the view opened this feed with sound, which it does in video mode.
    bool video = false;
    // One sender for each press of the shutter, in order of pressing, so that overlapping photos
    // can be answered separately.
    std::vector<zorv_ui::Sender<Captured>> photos;
    std::optional<zorv_ui::Sender<Captured>> clip;
    int stops = 0;
    // Setting this plays a failing camera; the view notices at its next settle.
    std::optional<std::string> trouble_sentence;
    std::optional<gui::Element> picture(gui::ObjectFit) override { return std::nullopt; }
    std::optional<std::string> trouble() override { return trouble_sentence; }
    void take_photo(zorv_ui::Sender<Captured> done) override { photos.push_back(std::move(done)); }
    void start_clip(zorv_ui::Sender<Captured> done) override { clip = std::move(done); }
    void stop_clip() override { ++stops; }
};

// Stopping only counts. The recording's result is sent by the test afterwards, which leaves room
// for a new recording to start in between.
struct FakeMicrophone final : dev::MicrophoneFeed {
    std::optional<zorv_ui::Sender<Captured>> done;
    int stops = 0;
    void start(zorv_ui::Sender<Captured> d) override { done = std::move(d); }
    void stop() override { ++stops; }
    float level() override { return 0.5f; }
    std::optional<std::string> trouble() override { return std::nullopt; }
};

// Keeps every feed it hands out. The sizes of the lists tell how often the view opened a device,
// and a feed the view has let go can still deliver a result.
struct FakeDevices final : dev::Devices {
    bool camera_allowed = false, microphone_allowed = false;
    std::vector<std::shared_ptr<FakeCamera>> cameras;
    std::vector<std::shared_ptr<FakeMicrophone>> microphones;
    bool allowed(Device d) override { return d == Device::Camera ? camera_allowed : microphone_allowed; }
    // Left empty because the view in these tests asks through the function the rig gives it.
    void ask(Device, zorv_ui::Sender<Access>, gui::Window&, gui::App&) override {}
    std::shared_ptr<dev::CameraFeed> camera(bool with_sound) override {
        cameras.push_back(std::make_shared<FakeCamera>());
        cameras.back()->video = with_sound;
        return cameras.back();
    }
    std::shared_ptr<dev::MicrophoneFeed> microphone() override {
        microphones.push_back(std::make_shared<FakeMicrophone>());
        return microphones.back();
    }
};

dev::CapturedFile file(std::string path) { return {std::move(path)}; }

// Everything the view reaches outside itself ends in a field here. The view's callbacks hold this
// object's address, so a Rig has to stay where it is after make. The view is declared last and is
// therefore destroyed first, while the fields its callbacks use still exist.
struct Rig {
    std::shared_ptr<FakeDevices> devices = std::make_shared<FakeDevices>();
    std::deque<std::function<void()>> posted;
    std::vector<std::pair<Device, zorv_ui::Sender<Access>>> asks;
    std::vector<std::pair<Report, std::string>> reports;
    gui::Instant now{0};
    std::unique_ptr<CaptureView> view;

    // Both reports are switched on whatever props says, so that captures and refusals always show
    // up in reports.
    void make(bool microphone, CaptureProps props = {}, bool on_screen = true) {
        props.on_capture = props.on_refuse = true;
        view = std::make_unique<CaptureView>(
            microphone, props, devices, on_screen, [this](Report r, std::string t) { reports.emplace_back(r, std::move(t)); },
            [this](std::function<void()> f) { posted.push_back(std::move(f)); },
            [this](Device d, zorv_ui::Sender<Access> s) { asks.emplace_back(d, std::move(s)); }, [this] { return now; });
    }
    // Runs until the queue is empty, including work that is posted by the work it runs. Each item
    // is taken off the queue before it is called.
    void run() {
        while (!posted.empty()) {
            auto f = std::move(posted.front());
            posted.pop_front();
            f();
        }
    }
};

}

TEST(CaptureView, TurningOnAsksOnceAndFollowsTheAnswer) {
    struct Case {
        std::optional<Access> answer;  // none: the answer is dropped unsent
        Stage stage;
        bool refuse_sent;
    } const cases[] = {
        {Access{}, Stage::On, false},
        {Access{std::string("Camera access is off in Settings.")}, Stage::Refused, true},
        {Access{std::string()}, Stage::Off, false},
        {std::nullopt, Stage::Off, false},
    };
    for (auto const& c : cases) {
        Rig r;
        r.make(false);
        EXPECT_EQ(r.view->stage(), Stage::Off);
        r.view->turn_on();
        r.view->turn_on();  // a double press makes one request
        ASSERT_EQ(r.asks.size(), 1u);
        EXPECT_EQ(r.view->stage(), Stage::Asking);
        if (c.answer) {
            // Permission is set before the answer is sent, since the view looks at the devices'
            // own state as well as at the answer.
            r.devices->camera_allowed = c.answer->allowed();
            r.asks[0].second(*c.answer);
        }
        // Matters for the case without an answer, where it is the event that takes the view from
        // Asking back to Off.
        r.asks.clear();  // dropping the sender unsent closes the channel
        r.run();
        EXPECT_EQ(r.view->stage(), c.stage);
        // Only a refusal that carries a sentence is reported to the app.
        EXPECT_EQ(r.reports.size(), c.refuse_sent ? 1u : 0u);
        EXPECT_EQ(r.devices->cameras.size(), c.stage == Stage::On ? 1u : 0u);
    }
}

TEST(CaptureView, AnAllowedCameraOpensWithoutAskingOnceOnScreen) {
    Rig r;
    r.devices->camera_allowed = true;
    r.make(false, {}, false);
    // The stage is On at once, yet no device is opened until the view is on screen.
    EXPECT_EQ(r.view->stage(), Stage::On);
    EXPECT_TRUE(r.devices->cameras.empty());
    r.view->set_on_screen(true);
    EXPECT_EQ(r.devices->cameras.size(), 1u);
    EXPECT_TRUE(r.asks.empty());
    // Access withdrawn: the next frame shows the camera off.
    r.devices->camera_allowed = false;
    // Nothing announces that access was withdrawn. The view finds out by checking again when it
    // settles.
    r.view->settle();
    EXPECT_EQ(r.view->stage(), Stage::Off);
    EXPECT_FALSE(r.view->camera());
}

TEST(CaptureView, TwoQuickPhotosGiveTwoCapturesInAnyOrder) {
    Rig r;
    r.devices->camera_allowed = true;
    r.make(false);
    r.view->shutter();
    auto const first = *r.view->shutter_at();
    // Instants count nanoseconds, so this is a tenth of a second after the first photo.
    r.now = gui::Instant{100'000'000};
    r.view->shutter();
    EXPECT_NE(*r.view->shutter_at(), first);  // the flash starts again
    auto& camera = *r.devices->cameras[0];
    ASSERT_EQ(camera.photos.size(), 2u);
    // Answered in reverse, the photos are reported in order of arrival, not of pressing.
    camera.photos[1](file("/tmp/b.jpg"));
    camera.photos[0](file("/tmp/a.jpg"));
    r.run();
    ASSERT_EQ(r.reports.size(), 2u);
    EXPECT_EQ(r.reports[0].second, "/tmp/b.jpg");
    EXPECT_EQ(r.reports[1].second, "/tmp/a.jpg");
    // Both photos are accounted for, so the view waits for none.
    EXPECT_EQ(r.view->awaited(), 0u);
}

TEST(CaptureView, ALateRecordingResultLeavesTheNextRecordingAlone) {
    Rig r;
    r.devices->microphone_allowed = true;
    r.make(true);
    r.view->record();
    // Held here because the view moves on to another feed when the next recording starts.
    auto const first = r.devices->microphones[0];
    // The same call starts and stops a recording, depending on whether one is running.
    r.view->record();  // stop
    EXPECT_EQ(first->stops, 1);
    r.view->record();  // a new recording starts before the first result came
    auto const second = r.devices->microphones[1];
    EXPECT_TRUE(r.view->recording_since());
    (*first->done)(file("/tmp/one.m4a"));
    r.run();
    // The first result reaches the app; the second recording still runs with its feed.
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0].second, "/tmp/one.m4a");
    EXPECT_TRUE(r.view->recording_since());
    // A result may clear only the recording it belongs to. If the first one cleared the current
    // feed, the second recording would be lost while still running.
    EXPECT_EQ(r.view->microphone(), second);
    r.view->record();
    (*second->done)(file("/tmp/two.m4a"));
    r.run();
    EXPECT_FALSE(r.view->recording_since());
    EXPECT_FALSE(r.view->microphone());
    EXPECT_EQ(r.reports.size(), 2u);
}

TEST(CaptureView, ClipsModeChangesAndGoingOffScreen) {
    Rig r;
    r.devices->camera_allowed = true;
    // The fifth value is the mode: true opens the camera for video, false for photos.
    r.make(false, {{}, {}, true, true, true, {}});
    auto camera = r.devices->cameras[0];
    EXPECT_TRUE(camera->video);
    // In video mode the shutter starts a clip instead of taking a photo.
    r.view->shutter();
    EXPECT_TRUE(r.view->recording_since());
    // A mode change while a clip records does not reopen the feed, then or later.
    r.view->reshape({{}, {}, true, true, false, {}});
    // Reopening the feed now would cut the clip short.
    EXPECT_EQ(r.devices->cameras.size(), 1u);
    // Going off screen stops the clip; the clip still reaches the app.
    r.view->set_on_screen(false);
    EXPECT_EQ(camera->stops, 1);
    EXPECT_FALSE(r.view->camera());
    (*camera->clip)(file("/tmp/clip.mov"));
    r.run();
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0], (std::pair{Report::Capture, std::string("/tmp/clip.mov")}));
    // Back on screen, in photo mode now; a later mode change reopens the feed.
    r.view->set_on_screen(true);
    EXPECT_FALSE(r.devices->cameras.back()->video);
    r.view->reshape({{}, {}, true, true, true, {}});
    // One feed from the start, one from coming back on screen and one from the change to video.
    EXPECT_EQ(r.devices->cameras.size(), 3u);
    EXPECT_TRUE(r.devices->cameras.back()->video);
}

TEST(CaptureView, AVideoCameraRefusedTheMicrophoneStaysOnQuietly) {
    Rig r;
    r.make(false, {{}, {}, true, true, true, {}});
    r.view->turn_on();
    r.devices->camera_allowed = true;
    // Video needs sound as well, so allowing the camera leads to a second request, for the
    // microphone.
    r.asks[0].second(Access{});
    r.run();
    ASSERT_EQ(r.asks.size(), 2u);
    EXPECT_EQ(r.asks[1].first, Device::Microphone);
    r.asks[1].second(Access{std::string("No microphone.")});
    r.run();
    // The camera was allowed, so a refused microphone neither turns it off nor reaches the app as
    // a refusal.
    EXPECT_EQ(r.view->stage(), Stage::On);
    EXPECT_TRUE(r.reports.empty());
    EXPECT_EQ(r.devices->cameras.size(), 1u);
}

TEST(CaptureView, FailuresAndUnkeepablePathsBecomeRefusals) {
    Rig r;
    r.devices->camera_allowed = true;
    r.make(false);
    r.view->shutter();
    r.view->shutter();
    auto& camera = *r.devices->cameras[0];
    camera.photos[0](dev::NotCaptured{"The photo could not be taken."});
    // The bytes ff and fe never occur in UTF-8, so this path cannot be passed on as text and is
    // reported as a refusal.
    camera.photos[1](file("/tmp/\xff\xfe.jpg"));
    r.run();
    ASSERT_EQ(r.reports.size(), 2u);
    EXPECT_EQ(r.reports[0], (std::pair{Report::Refuse, std::string("The photo could not be taken.")}));
    EXPECT_EQ(r.reports[1].first, Report::Refuse);
    // A photo that fails costs only that photo, and the camera stays usable.
    EXPECT_EQ(r.view->stage(), Stage::On);
    // Trouble on the feed refuses and turns the camera off.
    r.devices->cameras[0]->trouble_sentence = "The camera stopped.";
    // Trouble with the feed itself is different: it ends the stage, and its sentence is kept as
    // the refusal to show.
    r.view->settle();
    EXPECT_EQ(r.view->stage(), Stage::Refused);
    EXPECT_EQ(*r.view->refusal(), "The camera stopped.");
    // A result for a view that is gone is dropped.
    r.view->shutter();
    r.view.reset();
    r.run();
}

TEST(CaptureView, ElapsedTimes) {
    // Turns seconds into the nanoseconds an Instant holds.
    auto const at = [](double s) { return gui::Instant{static_cast<std::int64_t>(s * 1e9)}; };
    // With no recording running the clock shows zero, whatever the time is.
    EXPECT_EQ(elapsed_text(std::nullopt, at(5)), "0:00");
    EXPECT_EQ(elapsed_text(at(0), at(59)), "0:59");
    // 754 = 12 × 60 + 34.
    EXPECT_EQ(elapsed_text(at(0), at(754)), "12:34");
    // From an hour on, a third part appears and the minutes are padded to two digits, which they
    // are not in "0:59".
    EXPECT_EQ(elapsed_text(at(0), at(3600)), "1:00:00");
}
