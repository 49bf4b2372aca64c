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
#include "ui/graphics/capture_view.h"
#include "ui/graphics/media_player.h"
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

// What a video's controls keep between frames: the bar's fade, and whether the pointer
// moved over the video lately (a task redraws 2 s after the last move, so the bar of a
// playing video fades out).
struct MediaControls {
    float opacity = 1, fade_from = 1, fade_to = 1;
    std::optional<gui::Instant> fade_start;
    bool pointer_moved = false;
    std::optional<gui::Instant> moved_at;
    gui::Task idle;
};

// The player of an Audio or Video node: it opens the node's file with the media service,
// follows "playing", "muted" and "loop", and tells the app what the person does with it.
struct MediaPlayer {
    bool video = false;
    MediaShape shape;
    std::shared_ptr<graphics::media::Player> player;
    std::shared_ptr<MediaControls> controls = std::make_shared<MediaControls>();
    void reshape(MediaShape next);
    void stop();
};

// The player's own record of a node's shape.
graphics::media::MediaShape player_shape(MediaShape const& shape);

struct CaptureShape {
    bool video_mode = false;
    std::optional<float> width, height;
    std::optional<std::string> radius;
    bool on_capture = false, on_refuse = false;
    bool operator==(CaptureShape const&) const = default;
};

// The capture view of a Camera or Microphone node: the device turned on for the app or
// not, its live feed, and the photos, clips and recordings handed to the app. The window
// it was last drawn in is where the person is asked for access.
struct CaptureView {
    capture::Device device = capture::Device::Camera;
    CaptureShape shape;
    std::unique_ptr<graphics::capture::CaptureView> core;
    std::shared_ptr<gui::Window*> window = std::make_shared<gui::Window*>(nullptr);
    void reshape(CaptureShape next);
    void turn_off();
    void set_on_screen(bool on);
};

graphics::capture::CaptureProps capture_props(CaptureShape const& shape);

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
