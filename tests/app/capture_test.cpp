// The camera and the microphone over GStreamer's test sources; photos measured by identify,
// clips and recordings read back by mediainfo.
#include "app/services/gst_capture.h"

#include "gui/element.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv_mac::services {
namespace {

using namespace std::chrono_literals;
using zorv_ui::capture::Captured;
using zorv_ui::capture::CapturedFile;
using zorv_ui::capture::NotCaptured;
namespace sentence = capture::sentence;

// Results as the feeds send them, from any thread.
struct Results {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Captured> got;
    zorv_ui::Sender<Captured> sender() {
        return [this](Captured c) {
            std::lock_guard hold(lock);
            got.push_back(std::move(c));
            arrived.notify_all();
        };
    }
    std::optional<Captured> next(std::chrono::milliseconds limit = 10s) {
        std::unique_lock hold(lock);
        if (!arrived.wait_for(hold, limit, [&] { return !got.empty(); }))
            return std::nullopt;
        auto first = std::move(got.front());
        got.erase(got.begin());
        return first;
    }
};

std::string file_of(std::optional<Captured> const& c) {
    if (!c)
        return "(nothing)";
    if (auto* file = std::get_if<CapturedFile>(&*c))
        return file->path;
    return "not captured: " + std::get<NotCaptured>(*c).sentence;
}

std::string said(std::optional<Captured> const& c) {
    return c && std::holds_alternative<NotCaptured>(*c) ? std::get<NotCaptured>(*c).sentence : file_of(c);
}

std::string media_info(std::string const& path, std::string const& format) {
    return zorv_test::command_output("mediainfo --Inform='" + format + "' '" + path + "'");
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zorv_test::have_tool("gst-inspect-1.0") || !zorv_test::have_tool("mediainfo") ||
            !zorv_test::have_tool("identify") ||
            zorv_test::command_output("gst-inspect-1.0 x264enc avenc_aac 2>&1").find("No such") != std::string::npos)
            GTEST_SKIP() << "GStreamer's plugins, mediainfo and ImageMagick check the captures (scripts/setup installs them)";
    }
    std::shared_ptr<capture::Capture> with(CaptureOptions options) { return gst_capture(std::move(options)); }
    static CaptureOptions test_sources(std::string wave = "square") {
        CaptureOptions options;
        options.camera_source = "videotestsrc is-live=true ! capsfilter caps=video/x-raw,width=320,height=240,framerate=30/1";
        options.microphone_source = "audiotestsrc is-live=true volume=1.0 wave=" + wave;
        return options;
    }
    // The camera starts off the caller's thread: its trouble, once it has one (10 s at most).
    static std::optional<std::string> trouble_once_started(zorv_ui::capture::CameraFeed& feed) {
        for (int i = 0; i < 1000 && !feed.trouble(); ++i)
            std::this_thread::sleep_for(10ms);
        return feed.trouble();
    }
    static bool first_frame(zorv_ui::capture::CameraFeed& feed) {
        for (int i = 0; i < 300 && !feed.picture(gui::ObjectFit::Cover); ++i)
            std::this_thread::sleep_for(10ms);
        return feed.picture(gui::ObjectFit::Cover).has_value();
    }
    // A quote and a pipe in the folder's name: paths never go into a pipeline's description.
    zorv_test::TempRoot folder{"capture \" ! x"};
    Results results;
};

TEST_F(CaptureTest, APhotoSessionTakesPhotosUnderNamesOfTheirOwnAndNoClips) {
    auto camera = with(test_sources())->camera(false, false, folder.path);
    EXPECT_EQ(camera->trouble(), std::nullopt);
    ASSERT_TRUE(first_frame(*camera));
    camera->take_photo(results.sender());
    camera->take_photo(results.sender());
    auto const first = file_of(results.next()), second = file_of(results.next());
    EXPECT_EQ(std::filesystem::path(first).parent_path(), folder.path);
    EXPECT_TRUE(std::filesystem::path(first).filename().string().starts_with("Photo ")) << first;
    EXPECT_NE(first, second);
    if (second.size() == first.size() + 4) {  // the same second: the second name has " (2)"
        EXPECT_EQ(second, first.substr(0, first.size() - 4) + " (2).jpg");
    }
    EXPECT_EQ(zorv_test::command_output("identify -format '%m %w %h' '" + first + "'"), "JPEG 320 240");

    camera->start_clip(results.sender());
    EXPECT_EQ(said(results.next(0ms)), sentence::clip_failed);
}

// The sizes of the files of one extension in the folder so far, smallest first.
std::vector<std::uintmax_t> recorded_sizes(std::filesystem::path const& folder, std::string_view extension) {
    std::vector<std::uintmax_t> sizes;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension)
            sizes.push_back(entry.file_size(error));
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Polls until `holds` is true, 20 s at most (a loaded machine starts its pipelines slowly).
template<class Holds>
bool once(Holds holds) {
    for (auto waited = 0ms; waited < 20'000ms; waited += 20ms) {
        if (holds())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return holds();
}

TEST_F(CaptureTest, AClipSessionRecordsPictureAndSoundAndTakesNoPhotos) {
    auto camera = with(test_sources())->camera(true, true, folder.path);
    ASSERT_TRUE(first_frame(*camera));
    camera->take_photo(results.sender());
    EXPECT_EQ(said(results.next(0ms)), sentence::photo_failed);

    camera->start_clip(results.sender());
    // On a loaded machine the recording branch takes a while to pass its first pictures:
    // wait until the file holds more than its headers and a moment of sound.
    EXPECT_TRUE(once([&] {
        auto const sizes = recorded_sizes(folder.path, ".mov");
        return sizes.size() == 1 && sizes.front() >= 48'000;
    }));
    camera->stop_clip();
    auto const clip = file_of(results.next());
    EXPECT_TRUE(std::filesystem::path(clip).filename().string().starts_with("Clip ")) << clip;
    EXPECT_EQ(std::filesystem::path(clip).extension(), ".mov");
    EXPECT_EQ(media_info(clip, "Video;%Format% %Width%x%Height%"), "AVC 320x240\n");
    EXPECT_EQ(media_info(clip, "Audio;%Format%"), "AAC\n");
    // A second clip in the same session goes to a new file.
    camera->start_clip(results.sender());
    EXPECT_TRUE(once([&] {
        auto const sizes = recorded_sizes(folder.path, ".mov");
        return sizes.size() == 2 && sizes.front() >= 48'000;
    }));
    camera->stop_clip();
    EXPECT_NE(file_of(results.next()), clip);
    camera->stop_clip();  // nothing is recording: nothing is sent
    EXPECT_EQ(results.next(100ms), std::nullopt);
}

TEST_F(CaptureTest, AClipStopsByItselfAtItsSizeLimitAndIsStillDelivered) {
    auto options = test_sources();
    options.camera_source = "videotestsrc is-live=true pattern=snow ! capsfilter caps=video/x-raw,width=640,height=480,framerate=30/1";
    options.clip_limit = 150'000;
    auto camera = with(options)->camera(true, false, folder.path);
    ASSERT_TRUE(first_frame(*camera));
    camera->start_clip(results.sender());
    auto const clip = file_of(results.next());
    ASSERT_TRUE(std::filesystem::exists(clip)) << clip;
    EXPECT_GE(std::filesystem::file_size(clip), options.clip_limit);
    EXPECT_EQ(media_info(clip, "Video;%Format%"), "AVC\n");
    EXPECT_EQ(media_info(clip, "Audio;%Format%"), "\n");
}

TEST_F(CaptureTest, ACameraThatCannotStartSaysWhy) {
    auto options = test_sources();
    options.camera_source = "v4l2src device=/nonexistent/video9";
    auto camera = with(options)->camera(false, false, folder.path);
    EXPECT_EQ(trouble_once_started(*camera), std::string(sentence::camera_busy));
    EXPECT_FALSE(camera->picture(gui::ObjectFit::Fill));
    camera->take_photo(results.sender());
    EXPECT_EQ(said(results.next(0ms)), sentence::photo_failed);

    bool const any_camera = zorv_test::command_output("ls /dev | grep '^video'") != "";
    if (!any_camera) {
        auto none = with({})->camera(false, false, folder.path);
        EXPECT_EQ(none->trouble(), std::string(sentence::no_camera));
        EXPECT_FALSE(none->picture(gui::ObjectFit::Fill));
    }
}

// A source that takes its time to start (here a pipe nobody writes to yet, which holds
// the file source's opening as a silent PipeWire remote holds its own) does not hold the
// caller: the session is there at once, starting, and says why once the start fails.
TEST_F(CaptureTest, ACameraStillStartingHoldsNotItsCaller) {
    zorv_test::TempRoot plain{"camera-fifo"};
    auto const fifo = plain.path / "camera";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Written to when the test is done with the starting camera, or after 20 s at the latest.
    std::mutex lock;
    std::condition_variable release;
    bool released = false;
    std::thread writer([&] {
        std::unique_lock hold(lock);
        release.wait_for(hold, 20s, [&] { return released; });
        int const fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) {
            (void)!::write(fd, "not a picture", 13);  // bytes of no kind: the camera fails
            ::close(fd);
        }
    });
    auto options = test_sources();
    options.camera_source = "filesrc location=" + fifo.string();
    auto camera = with(options)->camera(false, false, folder.path);
    EXPECT_EQ(camera->trouble(), std::nullopt);  // still opening its source
    EXPECT_FALSE(camera->picture(gui::ObjectFit::Fill));
    {
        std::lock_guard hold(lock);
        released = true;
    }
    release.notify_all();
    writer.join();
    EXPECT_EQ(trouble_once_started(*camera), std::string(sentence::camera_busy));
}

TEST_F(CaptureTest, TheMicrophoneRecordsMonoAacAndGivesItsLevel) {
    struct Case {
        std::string wave;
        float low, high;
    };
    for (auto const& c : {Case{"square", 0.98f, 1.f}, Case{"silence", 0.f, 0.f}}) {
        auto microphone = with(test_sources(c.wave))->microphone(folder.path);
        EXPECT_EQ(microphone->level(), 0) << "not recording";
        microphone->stop();
        EXPECT_EQ(results.next(0ms), std::nullopt) << "stop without a recording sends nothing";
        microphone->start(results.sender());
        // A wave is read once the level has heard it. Silence gives the level nothing to
        // wait for (0 before the first reading too): half a second of it is recorded.
        float level = 0;
        EXPECT_TRUE(once([&] { return (level = microphone->level()) >= c.low; })) << c.wave;
        if (c.low == 0) {
            std::this_thread::sleep_for(500ms);
            level = microphone->level();
        }
        EXPECT_GE(level, c.low) << c.wave;
        EXPECT_LE(level, c.high) << c.wave;
        microphone->stop();
        auto const recording = file_of(results.next());
        EXPECT_TRUE(std::filesystem::path(recording).filename().string().starts_with("Recording ")) << recording;
        EXPECT_EQ(std::filesystem::path(recording).extension(), ".m4a");
        EXPECT_EQ(media_info(recording, "Audio;%Format% %SamplingRate% %Channel(s)%"), "AAC 44100 1\n") << c.wave;
        EXPECT_EQ(microphone->level(), 0);
    }
}

TEST_F(CaptureTest, ARecordingPastItsTimeLimitEndsAtTheNextLevelReading) {
    auto options = test_sources();
    options.recording_limit = 0s;
    auto microphone = with(options)->microphone(folder.path);
    microphone->start(results.sender());
    // The limit is past at once: the first reading ends the recording and gives 0.
    EXPECT_EQ(microphone->level(), 0);
    EXPECT_TRUE(std::filesystem::exists(file_of(results.next(0ms))));
    microphone->stop();
    EXPECT_EQ(results.next(50ms), std::nullopt) << "the recording reported once";
}

// The limit holds whether or not anything reads the level: a recording whose app is off
// screen (no meter drawn) still ends at it, and its file holds no more than the limit.
TEST_F(CaptureTest, ARecordingEndsAtItsTimeLimitUnread) {
    auto options = test_sources();
    options.recording_limit = 1s;
    auto microphone = with(options)->microphone(folder.path);
    microphone->start(results.sender());
    auto recorded = [&]() -> std::optional<std::string> {
        std::error_code error;
        for (auto const& entry : std::filesystem::directory_iterator(folder.path, error))
            if (entry.path().extension() == ".m4a")
                return entry.path().string();
        return std::nullopt;
    };
    // The file is finished (its length readable) once the recording has ended by itself.
    std::string length;
    EXPECT_TRUE(once([&] {
        auto path = recorded();
        return path && !(length = media_info(*path, "Audio;%Duration%")).empty() && length != "\n";
    })) << "the recording went on past its limit";
    EXPECT_LE(std::atof(length.c_str()), 1100) << length;
    microphone->stop();
    EXPECT_TRUE(std::filesystem::exists(file_of(results.next())));
    EXPECT_EQ(results.next(50ms), std::nullopt) << "the recording reported once";
}

TEST_F(CaptureTest, AMicrophoneThatCannotBeMadeSaysSo) {
    auto options = test_sources();
    options.microphone_source = "nosuchsource";
    auto microphone = with(options)->microphone(folder.path);
    microphone->start(results.sender());
    EXPECT_EQ(said(results.next(0ms)), sentence::no_microphone);
    options.microphone_source = "filesrc location=/nonexistent/sound.wav ! wavparse";
    auto busy = with(options)->microphone(folder.path);
    busy->start(results.sender());
    EXPECT_EQ(said(results.next(0ms)), sentence::microphone_busy);
    EXPECT_TRUE(recorded_sizes(folder.path, ".m4a").empty()) << "a recording that never started leaves no file";
}

// Whether this computer has a sound input, seen apart from GStreamer: a capture device of
// the kernel's sound cards, or a sound server that could route one.
bool sound_input_here() {
    std::error_code ec;
    for (auto const& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (auto name = entry.path().filename().string(); name.starts_with("pcm") && name.ends_with("c"))
            return true;
    auto const* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && (std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", ec) ||
                       std::filesystem::exists(std::filesystem::path(runtime) / "pipewire-0", ec));
}

TEST_F(CaptureTest, TheDefaultMicrophoneOnAComputerWithoutOneSaysSoAndLeavesNoFile) {
    if (sound_input_here())
        GTEST_SKIP() << "this computer has a sound input";
    auto microphone = with(CaptureOptions{})->microphone(folder.path);
    microphone->start(results.sender());
    EXPECT_EQ(said(results.next(0ms)), sentence::no_microphone);
    EXPECT_TRUE(recorded_sizes(folder.path, ".m4a").empty());
}

}
}
