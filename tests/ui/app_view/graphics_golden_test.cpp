// Golden pictures of the drawing nodes as the app view draws them: a canvas with every
// kind of shape, line, area and bar charts, the media controls and the camera and
// microphone views at each of their stages, in light and dark.
#include "view_fixture.h"

#include "ui/media/media.h"
#include "ui/theme/theme.h"

#include "gui/element.h"

#include "fixtures/folder.h"
#include "fixtures/golden_png.h"
#include "fixtures/temp_path.h"

#include "gui/headless/raster.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace app_view_tests;
using tree::Kind;
namespace zm = zorv_ui::media;
namespace dev = zorv_ui::capture;

namespace {

// Forces light or dark on the window and draws at once. The tests call it last, after the batch
// and the presses, because the raster compared next holds what was drawn last.
void use_mode(Scene& s, bool dark) {
    zorv_ui::theme::force_mode(s.w(), dark ? zorv_ui::theme::Mode::Dark : zorv_ui::theme::Mode::Light, s.host.app());
    s.draw();
}

// Names one picture for each mode: golden("canvas", true) gives
// "ui/app_view/graphics/canvas_dark.png". A new name needs both a light and a dark picture.
std::string golden(char const* name, bool dark) { return std::string("ui/app_view/graphics/") + name + (dark ? "_dark.png" : "_light.png"); }

// A frame of video: a picture of two bands, so the fit and the bar above it show.
gui::Element frame_picture() {
    // Both bands have flex_1 in a full-size column, so each takes half the height whatever size
    // the picture is fitted to.
    return gui::div().size_full().flex().flex_col().child(gui::div().flex_1().bg(gui::rgb(0x3A7BD5))).child(gui::div().flex_1().bg(gui::rgb(0x2E8B57)));
}

// A playback with no clock behind it. The time moves by seek alone and the playing flag by play
// and pause, so the controls look the same in every run.
struct StillPlayback final : zm::Playback {
    zm::PlaybackState now;
    bool video = false;
    void play() override { now.playing = true; }
    void pause() override { now.playing = false; }
    void seek(double s) override { now.time = s; }
    void set_muted(bool) override {}
    zm::PlaybackState state() override { return now; }
    std::optional<gui::Element> picture(gui::ObjectFit) override {
        // A sound gives no picture here, which leaves the view with just the controls to draw.
        if (!video)
            return std::nullopt;
        return frame_picture();
    }
};

// Every medium is 3:25 long and stands at 1:05; a path ending in ".mp4" has a picture.
struct StillMedia final : zm::Media {
    // Each call makes a playback of its own, so two media on a page share no state. The sender is
    // ignored, so a medium here does not report its end. The path is checked for its ending but
    // not opened, so the file need not exist.
    std::shared_ptr<zm::Playback> open(std::string const& path, zorv_ui::Sender<zm::Ended>) override {
        auto p = std::make_shared<StillPlayback>();
        p->video = path.ends_with(".mp4");
        // In seconds: 205 is 3 × 60 + 25 and 65 is 60 + 5, which puts the position a little under
        // a third of the way along (65 / 205 ≈ 0.32).
        p->now.duration = 205;
        p->now.time = 65;
        // The size is set for a video alone; 640 by 360 is a 16:9 frame. For a sound it keeps its
        // default.
        if (p->video)
            p->now.size = std::pair{640.0f, 360.0f};
        return p;
    }
};

// A camera that shows its picture from the start and reports no trouble. The senders are dropped,
// so a photo or clip delivers nothing and a recording view stays in its recording stage.
struct StillCamera final : dev::CameraFeed {
    std::optional<gui::Element> picture(gui::ObjectFit) override { return frame_picture(); }
    std::optional<std::string> trouble() override { return std::nullopt; }
    void take_photo(zorv_ui::Sender<dev::Captured>) override {}
    void start_clip(zorv_ui::Sender<dev::Captured>) override {}
    void stop_clip() override {}
};

struct StillMicrophone final : dev::MicrophoneFeed {
    void start(zorv_ui::Sender<dev::Captured>) override {}
    void stop() override {}
    // A fixed level keeps whatever is drawn from it the same in each run.
    float level() override { return 0.6f; }
    std::optional<std::string> trouble() override { return std::nullopt; }
};

// Devices allowed once the test says so (an allowed device opens by itself); asking
// answers at once that they are.
struct StillDevices final : dev::Devices {
    // Starts false, so views made before a test changes it find their device not yet allowed.
    bool allow = false;
    bool allowed(dev::Device) override { return allow; }
    void ask(dev::Device, zorv_ui::Sender<dev::Access> answer, gui::Window&, gui::App&) override {
        // The answer is sent before ask returns, so a press that asks has its reply without
        // waiting. It leaves allow as it was.
        answer(dev::Access{});
    }
    // Every view gets a feed of its own, so turning one camera on or off does not touch another.
    std::shared_ptr<dev::CameraFeed> camera(bool) override { return std::make_shared<StillCamera>(); }
    std::shared_ptr<dev::MicrophoneFeed> microphone() override { return std::make_shared<StillMicrophone>(); }
};

// A 60 × 40 picture of four coloured quarters, written as "quarters.png" into a folder
// of its own, which the caller uses as the app's folder.
std::string picture_folder() {
    auto const folder = zorv_test::temp_path("canvas-pictures");
    std::filesystem::create_directories(folder);
    gui::headless::Raster r;
    r.width = 60;
    r.height = 40;
    // Pixels are pushed row by row from the top, so pixel (x, y) lands at index y × 60 + x. For
    // example (10, 5) falls in the top left quarter and (45, 30) in the bottom right one.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            r.pixels.push_back(x < 30 ? (y < 20 ? 0xFFD9534Fu : 0xFF5BC0DEu) : (y < 20 ? 0xFFF0AD4Eu : 0xFF5CB85Cu));
    auto png = gui::headless::encode_png(r);
    // An ASSERT cannot be used in a function that returns a value, so a failed encoding is
    // recorded here and the folder is returned without the picture.
    EXPECT_TRUE(png);
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the folder is handed to the view.
    if (png)
        std::ofstream(folder + "/quarters.png", std::ios::binary).write(reinterpret_cast<char const*>(png->data()), static_cast<std::streamsize>(png->size()));
    return folder;
}

}

TEST(AppViewGraphicsGolden, ACanvasWithEveryKindOfShape) {
    for (bool dark : {false, true}) {
        Scene s({480, 400});
        // A 3:2 picture in a 4:3 rectangle, contained and covering.
        auto const pictures = picture_folder();
        // The folder is set before the batch arrives, because the image shapes name their file by
        // the bare "quarters.png".
        s.with([&](AppView& v, auto& cx) { v.set_app_folder(pictures, cx); });
        tree::Batch batch;
        // The view box has the size of the scene. Contained in 120 × 90, the 60 × 40 picture
        // scales to 120 × 80; covering it scales to 135 × 90 and loses 15 px of width. The two
        // nested squares of the "ok" path run in the same direction and the star crosses itself,
        // so both show which fill rule is used.
        add(batch, 1, Kind::Canvas, R"({"viewBox": [0, 0, 480, 400], "shapes": [
            {"type": "rect", "x": 16, "y": 16, "width": 200, "height": 120, "radius": 12, "fill": "panel", "stroke": "line", "strokeWidth": 2},
            {"type": "stroke", "points": [[32, 100], [60, 40], [100, 110], [140, 50], [190, 90]], "color": "app", "width": 4},
            {"type": "line", "points": [[240, 24], [460, 24]], "stroke": "ink", "strokeWidth": 2, "dash": [8, 6]},
            {"type": "line", "points": [[240, 48], [300, 120], [360, 60], [460, 130]], "stroke": "bad", "strokeWidth": 3},
            {"type": "ellipse", "cx": 100, "cy": 220, "rx": 70, "ry": 45, "fill": "app-soft", "stroke": "app", "strokeWidth": 3},
            {"type": "path", "d": "M 300 150 L 330 240 L 250 185 L 350 185 L 270 240 Z", "fill": "#E8A317", "stroke": "ink", "strokeWidth": 1},
            {"type": "path", "d": "M 380 160 h 80 v 80 h -80 Z M 400 180 h 40 v 40 h -40 Z", "fill": "ok", "opacity": 0.7},
            {"type": "image", "src": "quarters.png", "x": 20, "y": 290, "width": 120, "height": 90, "fit": "contain"},
            {"type": "image", "src": "quarters.png", "x": 160, "y": 290, "width": 120, "height": 90, "radius": 10},
            {"type": "text", "x": 380, "y": 300, "text": "Centred label", "size": 16, "align": "center", "weight": "bold"},
            {"type": "text", "x": 470, "y": 350, "text": "mono, at the end", "size": 12, "mono": true, "align": "end", "color": "muted"}
        ]})");
        s.apply(std::move(batch));
        use_mode(s, dark);
        zorv_fixtures::expect_golden_png(s.window->raster(), golden("canvas", dark));
    }
}

TEST(AppViewGraphicsGolden, LineAreaAndBarCharts) {
    for (bool dark : {false, true}) {
        // Three charts of 180 px take 540 of the 600 px, which leaves 60 for the gaps and the
        // padding.
        Scene s({480, 600});
        tree::Batch batch;
        add(batch, 1, Kind::Box, R"({"gap": 4, "padding": 4})");
        auto const labels = R"("labels": ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"])";
        // With animate off the first draw already shows the finished chart. The null in the second
        // series stands among numbers, so the picture shows how a line treats a missing value.
        add(batch, 2, Kind::Chart, std::string(R"({"type": "line", "animate": false, "height": 180, )") + labels +
                                       R"(, "series": [{"name": "Visits", "values": [12, 18, 9, 24, 30, 22, 27]},
                                                       {"name": "Sign-ups", "values": [3, 5, null, 8, 11, 9, 14]}]})", 1);
        add(batch, 3, Kind::Chart, std::string(R"({"type": "area", "animate": false, "height": 180, )") + labels +
                                       R"(, "series": [{"name": "Load", "values": [0.4, 0.9, 0.7, 1.6, 1.2, 0.5, 0.8], "tone": "app"}]})", 1);
        // The values include a negative one and a zero, so the bars need a zero line above the
        // bottom of the chart.
        add(batch, 4, Kind::Chart, std::string(R"({"type": "bar", "animate": false, "height": 180, )") + labels +
                                       R"(, "series": [{"name": "In", "values": [1200, 1800, 900, -300, 2400, 0, 1500]},
                                                       {"name": "Out", "values": [800, 1100, 1300, 600, 900, 400, 1000], "color": "#8E44AD"}]})", 1);
        s.apply(std::move(batch));
        use_mode(s, dark);
        zorv_fixtures::expect_golden_png(s.window->raster(), golden("charts", dark));
    }
}

TEST(AppViewGraphicsGolden, MediaControlsOfSoundAndAPausedVideo) {
    for (bool dark : {false, true}) {
        Scene s({480, 360});
        // The media source is set before the batch, so the audio and video nodes open through
        // StillMedia from the beginning.
        s.with([&](AppView& v, auto& cx) {
            v.set_app_folder("/nowhere/app", cx);
            v.set_media(std::make_shared<StillMedia>(), cx);
        });
        tree::Batch batch;
        add(batch, 1, Kind::Box, R"({"gap": 12, "padding": 12})");
        add(batch, 2, Kind::Audio, R"({"src": "talk.mp3"})", 1);
        add(batch, 3, Kind::Video, R"({"src": "clip.mp4", "radius": "md"})", 1);
        s.apply(std::move(batch));
        use_mode(s, dark);
        zorv_fixtures::expect_golden_png(s.window->raster(), golden("media", dark));
    }
}

TEST(AppViewGraphicsGolden, CameraAndMicrophoneAtEachStage) {
    for (bool dark : {false, true}) {
        Scene s({680, 500});
        // The test keeps its own pointer to the devices, so it can change allow after the view has
        // been given them.
        auto const devices = std::make_shared<StillDevices>();
        s.with([&](AppView& v, auto& cx) { v.set_devices(devices, cx); });
        tree::Batch batch;
        add(batch, 1, Kind::Box, R"({"gap": 10, "padding": 10})");
        add(batch, 2, Kind::Box, R"({"direction": "row", "gap": 10})", 1);
        add(batch, 3, Kind::Camera, R"({"width": 200, "radius": "md", "onCapture": true, "onRefuse": true})", 2);
        add(batch, 4, Kind::Camera, R"({"width": 200, "radius": "md", "onCapture": true, "onRefuse": true})", 2);
        add(batch, 5, Kind::Camera, R"({"width": 200, "mode": "video", "onCapture": true, "onRefuse": true})", 2);
        add(batch, 6, Kind::Box, R"({"direction": "row", "gap": 10})", 1);
        add(batch, 7, Kind::Camera, R"({"width": 200, "mode": "video", "onCapture": true, "onRefuse": true})", 6);
        add(batch, 8, Kind::Camera, R"({"width": 200, "onCapture": true, "onRefuse": true})", 6);
        add(batch, 9, Kind::Microphone, R"({"onCapture": true, "onRefuse": true})", 1);
        add(batch, 10, Kind::Microphone, R"({"onCapture": true, "onRefuse": true})", 1);
        add(batch, 11, Kind::Microphone, R"({"onCapture": true, "onRefuse": true})", 1);
        s.apply(std::move(batch));
        s.host.app().set_reduce_motion(true);
        // This comes after the batch on purpose: had the devices been allowed from the start, they
        // would have opened by themselves and no view would show the stage before that.
        devices->allow = true;
        // 3 stays off; 4 and 5 are turned on, 5 in video mode; 7 records video; 8 was
        // refused; 10 is on and 11 records.
        auto press = [&](std::string const& id) {
            // The bounds are looked up at each press and the scene is drawn after it, since a
            // press can bring up the next button: the shutter of 7 is pressed after 7 has been
            // turned on.
            auto b = s.window->bounds(id);
            // A failed ASSERT leaves this lambda but not the test, so the id in the message tells
            // which button was missing.
            ASSERT_TRUE(b) << id;
            s.window->click({b->left() + b->size.width / 2, b->top() + b->size.height / 2});
            s.draw();
        };
        for (auto id : {"capture-turn-on#4", "capture-turn-on#5", "capture-turn-on#7", "capture-turn-on#10", "capture-turn-on#11"})
            press(id);
        press("capture-shutter#7");
        press("capture-record#11");
        // StillDevices has no way to say no, so the refusal is given straight to the core of view
        // 8.
        s.with([&](AppView& v, auto&) {
            ASSERT_TRUE(v.capture_view(8));
            v.capture_view(8)->core->refused("The camera is in use by another app.");
        });
        // Takes the pointer to the bottom right corner, away from the last button pressed, so that
        // button is not drawn as hovered.
        s.window->move_to({670, 490});
        // Both recordings are running by now, so their time stands at seven seconds when the
        // picture is taken.
        s.window->advance(gui::Duration::seconds(7));
        use_mode(s, dark);
        zorv_fixtures::expect_golden_png(s.window->raster(), golden("capture", dark));
    }
}
