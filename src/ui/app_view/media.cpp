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

Value playback_times(media::PlaybackState const& state) {
    zorv_core::json::Object out;
    out.add("time", state.time);
    out.add("duration", state.duration ? Value(*state.duration) : Value(nullptr));
    return Value(std::move(out));
}

void MediaPlayer::reshape(MediaShape next) {
    bool const path_changed = next.path != shape.path;
    shape = std::move(next);
    if (path_changed) {
        if (playback)
            playback->pause();
        playback = service && shape.path ? service->open(*shape.path, ended ? ended : [](media::Ended) {}) : nullptr;
    }
    if (!playback)
        return;
    playback->set_muted(shape.muted);
    if (shape.playing == true)
        playback->play();
    else if (shape.playing == false)
        playback->pause();
}

void MediaPlayer::stop() {
    if (playback)
        playback->pause();
    playback.reset();
}

void CaptureView::start() {
    if (!devices || !on_screen || !devices->allowed(device))
        return;
    if (device == capture::Device::Camera && !camera)
        camera = devices->camera(shape.video_mode);
    if (device == capture::Device::Microphone && !microphone)
        microphone = devices->microphone();
}

void CaptureView::turn_off() {
    camera.reset();
    if (microphone)
        microphone->stop();
    microphone.reset();
}

void CaptureView::set_on_screen(bool on) {
    on_screen = on;
    if (on)
        start();
    else
        turn_off();
}

MediaShape AppView::media_shape(NodeId node) const {
    MediaShape shape;
    auto const* n = m_tree.node(node);
    if (!n)
        return shape;
    auto const& p = n->props;
    auto const boolean = [&](std::string_view name) -> std::optional<bool> {
        auto const* v = p.find(name);
        auto const* b = v ? std::get_if<bool>(&v->data) : nullptr;
        return b ? std::optional<bool>(*b) : std::nullopt;
    };
    auto const size = [&](std::string_view name) -> std::optional<float> {
        auto v = props::finite(p.find(name));
        return v && *v > 0 ? std::optional<float>(static_cast<float>(props::clamp(*v, 0, 1e7))) : std::nullopt;
    };
    if (auto const* src = p.find("src")) {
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

void AppView::media_created(NodeId node, Kind kind, Cx& cx) {
    MediaPlayer player;
    player.video = kind == Kind::Video;
    player.service = m_media;
    // The end comes from the medium's thread; on the UI thread the app hears it when the
    // node still plays that medium and listens.
    player.ended = [&app = cx.app(), weak = cx.weak_entity(), node](media::Ended) {
        app.foreground().post([&app, weak, node] {
            auto view = weak.upgrade();
            if (!view)
                return;
            auto const* player = view->read().media_player(node);
            if (!player || !player->playback || !player->shape.on_ended)
                return;
            (*view->read().m_sink)(UiEvent{node, EventName::Ended, playback_times(player->playback->state())}, app);
        });
    };
    // The player starts without a path, so the first shape opens the file.
    player.reshape(media_shape(node));
    m_players[node] = std::move(player);
}

void AppView::capture_created(NodeId node, Kind kind) {
    CaptureView view;
    view.device = kind == Kind::Camera ? capture::Device::Camera : capture::Device::Microphone;
    view.shape = capture_shape(node);
    view.devices = m_devices;
    view.on_screen = m_on_screen;
    if (view.device == capture::Device::Camera)
        view.start();
    m_captures[node] = std::move(view);
}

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

void AppView::set_devices(std::shared_ptr<capture::Devices> devices, Cx& cx) {
    m_devices = std::move(devices);
    cx.notify();
}

void AppView::set_on_screen(bool on, Cx&) {
    if (on == m_on_screen)
        return;
    m_on_screen = on;
    for (auto& [id, view] : m_captures)
        view.set_on_screen(on);
}

}
