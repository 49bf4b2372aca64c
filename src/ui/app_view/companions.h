// companions: what the app view keeps per node beside the mirrored tree, for the nodes
// whose drawing must outlive a frame: text fields, number fields, editors (drawn with a
// text field until the editor exists), shared texts, media players, capture views and
// overlay states. Plain records; the view makes, changes and drops them.
#pragma once

#include <array>

#include "ui/kit/overlay/menu.h"
#include "ui/kit/overlay/presence.h"

#include "ui/app_view/tree.h"
#include "ui/editor/editor.h"
#include "ui/field/text_field.h"
#include "ui/media/media.h"

#include "core/typing/live_text.h"

#include "gui/entity.h"
#include "gui/executor.h"
#include "gui/subscription.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace zorv_ui::app_view {

using Field = gui::Entity<field::TextField>;

// The texts reported to the app and not yet echoed back, oldest first, at most 64: an
// echo of one of them leaves the field as the person has it.
template<class T>
struct EchoQueue {
    static constexpr std::size_t limit = 64;
    std::deque<T> reported;

    void push(T value) {
        if (reported.size() >= limit)
            reported.pop_front();
        reported.push_back(std::move(value));
    }
    // True when `value` is an echo: it and everything older are dropped. Otherwise the
    // queue is emptied, since the app set a text of its own.
    bool take_echo(T const& value) {
        for (std::size_t i = 0; i < reported.size(); ++i) {
            if (reported[i] == value) {
                reported.erase(reported.begin(), reported.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return true;
            }
        }
        reported.clear();
        return false;
    }
};

struct FieldBinding {
    EchoQueue<std::string> echoes;
    Field field;
    gui::Subscription subscription;
};

struct NumberBinding {
    std::optional<double> last;
    EchoQueue<std::optional<double>> echoes;
    Field field;
    gui::Subscription subscription;
};

// An editor node (rich text, Markdown or code), drawn by the editor: its binding, with the
// commit 1 s after the last change or at once when the person leaves.
struct EditorBinding {
    EchoQueue<std::string> echoes;
    std::string committed;
    gui::Task pending_commit;
    gui::Entity<editor::Editor> editor;
    gui::Subscription subscription;
};

struct SharedText {
    zorv_core::typing::LiveText live;
    std::string last_synced;
    std::optional<gui::Instant> last_send;
    gui::Task pause;
    gui::Task send_later;
    gui::Task unanswered;
    std::string client;  // the live text's id: the typing id, "/" and the node id
};

struct MediaShape {
    std::optional<std::string> path;
    std::optional<double> start_at;
    std::optional<float> width, height;
    std::optional<bool> playing;
    bool loop = false, muted = false, controls = true, cover = false;
    std::optional<std::string> radius;
    bool on_play = false, on_pause = false, on_ended = false, on_time = false;
    bool operator==(MediaShape const&) const = default;
};

// The player of an Audio or Video node, until the media component draws its own: it
// opens the file with the media service it was made with, opens it again when the path
// changes, and follows "playing"; stop() pauses it and lets the medium go.
struct MediaPlayer {
    bool video = false;
    MediaShape shape;
    std::shared_ptr<media::Media> service;
    Sender<media::Ended> ended;  // hands the medium's end to the UI thread
    std::shared_ptr<media::Playback> playback;
    void reshape(MediaShape next);
    void stop();
};

// {"time", "duration"} of a playback, as the player's events tell the app; the duration
// is null while unknown.
zorv_core::json::Value playback_times(media::PlaybackState const& state);

struct CaptureShape {
    bool video_mode = false;
    std::optional<float> width, height;
    std::optional<std::string> radius;
    bool on_capture = false, on_refuse = false;
    bool operator==(CaptureShape const&) const = default;
};

// The capture view of a Camera or Microphone node, until the capture component draws its
// own: it runs the device while on screen and allowed; turn_off() lets it go.
struct CaptureView {
    capture::Device device = capture::Device::Camera;
    CaptureShape shape;
    std::shared_ptr<capture::Devices> devices;
    std::shared_ptr<capture::CameraFeed> camera;
    std::shared_ptr<capture::MicrophoneFeed> microphone;
    bool on_screen = true;
    void start();
    void turn_off();
    void set_on_screen(bool on);
};

// Focus moved into an overlay that opened, or given back from one that closed.
enum class FocusMove : std::uint8_t { Into, Back };

// The state of a Dialog, Popover, Menu or Tooltip node. Drawing the overlays themselves
// belongs to the overlay layer; the view keeps what its own steps read.
struct Overlay {
    tree::Kind kind = tree::Kind::Dialog;
    bool open = false;
    bool closed_by_person = false;
    std::shared_ptr<gui::Bounds> anchor = std::make_shared<gui::Bounds>();
    // A menu's highlighted entries per open level, where each level's highlighted row was
    // drawn, and where a context menu was opened (overlays/menus.cpp).
    kit::overlay::MenuPath path;
    std::array<std::shared_ptr<std::optional<gui::Bounds>>, 8> level_bounds{};
    std::optional<gui::Point> opened_at;
    std::optional<gui::FocusHandle> focus;
    std::optional<gui::FocusHandle> focus_before;
    // The fade in and out, focus work left for the next frame, and a tooltip's pending
    // delay (dropping the task cancels it).
    kit::overlay::Presence presence;
    std::optional<FocusMove> focus_move;
    std::shared_ptr<gui::Task> rest_timer;
};

struct Toast {
    std::optional<gui::Instant> start;
    float from = 0;
    bool showing = true;
    bool hovered = false;  // the pointer is on the card
    bool due = false;      // its time ran out while the pointer was on it
    gui::Task timer;
    std::string text;
    std::optional<std::string> action;
    zorv_core::tree::Tone tone = zorv_core::tree::Tone::Neutral;
    std::uint64_t id = 0;
};

}
