// Audio, Video, Camera and Microphone nodes drawn from their companions: a video's or a
// camera's newest frame in the node's box, and for players their play and pause button
// unless "controls" is false. Pressing it plays or pauses and tells the app when it
// listens, with the time and duration the playback reports.
#include "ui/app_view/drawing.h"

#include "ui/kit/button.h"
#include "ui/kit/style.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view {


using tree::NodeId;
using zorv_core::json::Value;

namespace {

// The node's box: its width and height when given, its corner radius, its picture clipped.
gui::Div sized_box(std::string id, std::optional<float> width, std::optional<float> height,
                   std::optional<std::string> const& radius, theme::Theme const& theme) {
    auto box = gui::div().id(std::move(id)).flex().flex_col().overflow_hidden();
    if (width)
        box = std::move(box).w(*width);
    if (height)
        box = std::move(box).h(*height);
    if (radius)
        if (auto r = kit::from_name<kit::Radius>(*radius))
            box = std::move(box).rounded(kit::radius_px(*r, theme));
    return box;
}

}

gui::Element Drawing::media(NodeId id) {
    auto it = view.m_players.find(id);
    if (it == view.m_players.end())
        return empty_box();
    auto const& player = it->second;
    auto box = sized_box(element_id(id), player.shape.width, player.shape.height, player.shape.radius, paint.theme);
    if (player.video && player.playback) {
        if (auto picture = player.playback->picture(player.shape.cover ? gui::ObjectFit::Cover : gui::ObjectFit::Contain))
            box = std::move(box).child(gui::div().flex_1().min_h(gui::px(0)).child(std::move(*picture)));
    }
    if (!player.shape.controls)
        return box;
    bool const playing = player.playback && player.playback->state().playing;
    auto b = kit::IconButton::make(element_id(id) + "-play", playing ? icons::IconName::Pause : icons::IconName::Play);
    b.label_text = playing ? "Pause" : "Play";
    b.variant = kit::ButtonVariant::Ghost;
    b.keyboard_reachable = true;
    b.disabled = !player.playback;
    b.press = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(
        [sink = view.m_sink, id, weak = std::weak_ptr(player.playback), on_play = player.shape.on_play,
         on_pause = player.shape.on_pause](gui::Window& window, gui::App& a) {
            auto playback = weak.lock();
            if (!playback)
                return;
            bool const pausing = playback->state().playing;
            if (pausing)
                playback->pause();
            else
                playback->play();
            if (pausing ? on_pause : on_play)
                (*sink)(UiEvent{id, pausing ? EventName::Pause : EventName::Play, playback_times(playback->state())}, a);
            window.refresh();
        });
    return std::move(box).child(gui::div().flex().flex_row().items_center().child(std::move(b).render(window, app)));
}

gui::Element Drawing::capture(NodeId id) {
    auto it = view.m_captures.find(id);
    if (it == view.m_captures.end())
        return empty_box();
    auto const& capture = it->second;
    auto box = sized_box(element_id(id), capture.shape.width, capture.shape.height, capture.shape.radius, paint.theme);
    if (capture.camera)
        if (auto picture = capture.camera->picture(gui::ObjectFit::Cover))
            box = std::move(box).child(gui::div().flex_1().min_h(gui::px(0)).child(std::move(*picture)));
    return box;
}

}
