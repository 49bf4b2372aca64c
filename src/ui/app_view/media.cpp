// Audio, Video, Camera and Microphone nodes: their companions are made with the node,
// follow its props, and are stopped with it, so that nothing keeps a sound playing or a
// camera or microphone running for a node that is gone.
#include "ui/app_view/app_view.h"

#include "ui/app_view/adapters.h"

#include "core/files_json.h"

#include "gui/app.h"

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;
using zorv_core::json::Value;

// Carries over what playback needs. Size, fit, radius and controls are not passed on and stay in
// the view's own shape.
graphics::media::MediaShape player_shape(MediaShape const& shape) {
    graphics::media::MediaShape out;
    out.start_at = shape.start_at;
    out.file = shape.path;
    out.on_play = shape.on_play;
    out.on_pause = shape.on_pause;
    out.on_ended = shape.on_ended;
    out.on_time = shape.on_time;
    out.loop = shape.loop;
    out.muted = shape.muted;
    out.playing = shape.playing;
    return out;
}

// The shape is stored even without a player, so the record keeps matching the node's props.
void MediaPlayer::reshape(MediaShape next) {
    shape = std::move(next);
    if (player)
        player->reshape(player_shape(shape));
}

// The player is shared, so letting go of this reference alone might leave it playing for another
// holder; it is stopped first. A second call finds no player and does nothing.
void MediaPlayer::stop() {
    if (player)
        player->stop();
    player.reset();
}

graphics::capture::CaptureProps capture_props(CaptureShape const& shape) {
    // Filled by position, so the order here must follow the order of the fields in CaptureProps.
    return {shape.width, shape.height, shape.on_capture, shape.on_refuse, shape.video_mode, shape.radius};
}

void CaptureView::reshape(CaptureShape next) {
    shape = std::move(next);
    if (core)
        core->reshape(capture_props(shape));
}

// The core is kept, unlike the player in MediaPlayer::stop, so later calls to reshape and
// set_on_screen still reach it.
void CaptureView::turn_off() {
    if (core)
        core->turn_off();
}

void CaptureView::set_on_screen(bool on) {
    if (core)
        core->set_on_screen(on);
}

// A node that is not in the tree gives the default shape, and props of the wrong type fall back
// one by one without spoiling the rest.
MediaShape AppView::media_shape(NodeId node) const {
    MediaShape shape;
    auto const* n = m_tree.node(node);
    if (!n)
        return shape;
    auto const& p = n->props;
    // Keeps absent apart from false: playing is passed on undecided when the prop is missing or
    // not a boolean, while loop, muted and controls each take a default.
    auto const boolean = [&](std::string_view name) -> std::optional<bool> {
        auto const* v = p.find(name);
        auto const* b = v ? std::get_if<bool>(&v->data) : nullptr;
        return b ? std::optional<bool>(*b) : std::nullopt;
    };
    // Zero, negative and non-finite sizes count as not given, and large ones are capped: 2e7
    // becomes 1e7.
    auto const size = [&](std::string_view name) -> std::optional<float> {
        auto v = props::finite(p.find(name));
        return v && *v > 0 ? std::optional<float>(static_cast<float>(props::clamp(*v, 0, 1e7))) : std::nullopt;
    };
    if (auto const* src = p.find("src")) {
        // An object with a hash is a file reference and is resolved only through m_file_paths. If
        // that fails the path stays unset; the app folder is not tried instead.
        if (src->is_object() && src->object()->find("hash")) {
            auto ref = zorv_core::files::read_file_ref(*src);
            if (ref && m_file_paths && *m_file_paths)
                if (auto path = (*m_file_paths)(*ref))
                    shape.path = path->string();
        } else if (auto path = adapters::picture_of(*src, m_app_folder, nullptr)) {
            shape.path = path->string();
        }
    }
    shape.start_at = props::finite(p.find("startAt"));
    shape.width = size("width");
    shape.height = size("height");
    shape.playing = boolean("playing");
    shape.loop = boolean("loop").value_or(false);
    shape.muted = boolean("muted").value_or(false);
    shape.controls = boolean("controls").value_or(true);
    auto const* fit = p.find("fit");
    shape.cover = fit && fit->string() && *fit->string() == "cover";
    if (auto const* radius = p.find("radius"); radius && radius->string())
        shape.radius = *radius->string();
    // Comparing the optional with true fails for a missing prop as well as for false, so the
    // player reports only what the node asked to hear.
    shape.on_play = boolean("onPlay") == true;
    shape.on_pause = boolean("onPause") == true;
    shape.on_ended = boolean("onEnded") == true;
    shape.on_time = boolean("onTime") == true;
    return shape;
}

CaptureShape AppView::capture_shape(NodeId node) const {
    CaptureShape shape;
    auto const* n = m_tree.node(node);
    if (!n)
        return shape;
    auto const& p = n->props;
    auto const* mode = p.find("mode");
    shape.video_mode = mode && mode->string() && *mode->string() == "video";
    // Each name is paired with the field it fills, and a size that is missing, not finite or not
    // above zero leaves that field at its default.
    for (auto [name, out] : {std::pair{"width", &shape.width}, std::pair{"height", &shape.height}})
        if (auto v = props::finite(p.find(name)); v && *v > 0)
            *out = static_cast<float>(props::clamp(*v, 0, 1e7));
    if (auto const* radius = p.find("radius"); radius && radius->string())
        shape.radius = *radius->string();
    auto const is_true = [&](std::string_view name) {
        auto const* v = p.find(name);
        return v && v->data == Value::Data(true);
    };
    shape.on_capture = is_true("onCapture");
    shape.on_refuse = is_true("onRefuse");
    return shape;
}

// The shape is read from the node's props first, because the player is built from it. The record
// enters m_players last, replacing any earlier one for the same node.
void AppView::media_created(NodeId node, Kind kind, Cx& cx) {
    MediaPlayer record;
    record.video = kind == Kind::Video;
    record.shape = media_shape(node);
    auto& app = cx.app();
    auto report = [&app, sink = m_sink, node](graphics::media::Event event, Value value) {
        // Whatever is not play, pause or ended is sent as a time event.
        EventName const name = event == graphics::media::Event::Play    ? EventName::Play
                               : event == graphics::media::Event::Pause ? EventName::Pause
                               : event == graphics::media::Event::Ended ? EventName::Ended
                                                                        : EventName::Time;
        (*sink)(UiEvent{node, name, std::move(value)}, app);
    };
    // The end comes from the medium's thread; on the UI thread the player hears it while
    // the node still plays that medium.
    auto ended = [&app, weak = cx.weak_entity(), node](media::Ended) {
        // The view is held weakly, so a medium still playing does not keep it alive, and an end
        // that arrives after the view has gone is dropped.
        app.foreground().post([&app, weak, node] {
            auto view = weak.upgrade();
            if (!view)
                return;
            view->update(app, [&](AppView& v, Cx& vcx) {
                // Looked up again on the UI thread, since the node may have been removed or its
                // player stopped between the post and this moment.
                if (auto it = v.m_players.find(node); it != v.m_players.end() && it->second.player) {
                    it->second.player->ended();
                    vcx.notify();
                }
            });
        });
    };
    record.player = std::make_shared<graphics::media::Player>(player_shape(record.shape), m_media, std::move(report), std::move(ended));
    m_players[node] = std::move(record);
}

void AppView::capture_created(NodeId node, Kind kind, Cx& cx) {
    CaptureView view;
    view.device = kind == Kind::Camera ? capture::Device::Camera : capture::Device::Microphone;
    view.shape = capture_shape(node);
    auto& app = cx.app();
    auto sink = [&app, sink = m_sink, node](graphics::capture::Report report, std::string text) {
        (*sink)(UiEvent{node, report == graphics::capture::Report::Capture ? EventName::Capture : EventName::Refuse, Value(std::move(text))},
                app);
    };
    // Answers come from the device layer's threads; the view redraws once one is applied.
    auto post = [&app, weak = cx.weak_entity()](std::function<void()> work) {
        // The work runs only if the view still exists, and before the notify, so that the redraw
        // shows its result.
        app.foreground().post([&app, weak, work = std::move(work)] {
            auto v = weak.upgrade();
            if (!v)
                return;
            work();
            v->update(app, [](AppView&, Cx& vcx) { vcx.notify(); });
        });
    };
    // The window is looked at when access is asked for, not when this is built, because it may not
    // be set yet. The pointer is taken before the view is moved into the map, and without devices
    // or a window no request is made.
    auto ask = [&app, devices = m_devices, window = view.window](capture::Device device, Sender<capture::Access> answer) {
        if (devices && *window)
            devices->ask(device, std::move(answer), **window, app);
    };
    // The current on-screen state is handed over at creation, since set_on_screen passes on later
    // changes only.
    view.core = std::make_unique<graphics::capture::CaptureView>(view.device == capture::Device::Microphone, capture_props(view.shape),
                                                                  m_devices, m_on_screen, std::move(sink), std::move(post), std::move(ask),
                                                                  [&app] { return app.now(); });
    m_captures[node] = std::move(view);
}

// Null for a node without a player. The pointer leads into m_players, so it should not be held
// across changes to that map.
MediaPlayer const* AppView::media_player(NodeId node) const {
    auto it = m_players.find(node);
    return it == m_players.end() ? nullptr : &it->second;
}

CaptureView const* AppView::capture_view(NodeId node) const {
    auto it = m_captures.find(node);
    return it == m_captures.end() ? nullptr : &it->second;
}

void AppView::set_media(std::shared_ptr<media::Media> service, Cx& cx) {
    m_media = std::move(service);
    cx.notify();
}

// The ask closure of a capture made earlier holds its own copy of the old pointer, so the new
// devices serve the requests of captures made from now on.
void AppView::set_devices(std::shared_ptr<capture::Devices> devices, Cx& cx) {
    m_devices = std::move(devices);
    cx.notify();
}

void AppView::set_on_screen(bool on, Cx&) {
    // Captures hear of real changes only, not of the same state again.
    if (on == m_on_screen)
        return;
    m_on_screen = on;
    for (auto& [id, view] : m_captures)
        view.set_on_screen(on);
}

}
