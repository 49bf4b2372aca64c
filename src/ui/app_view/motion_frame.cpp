// The view's side of box motion for one frame: the guarded sink every handler sends
// through, and the upkeep after a frame is drawn (exits that ended, motion-end reports).
#include "ui/app_view/app_view.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/moves/motions.h"
#include "ui/app_view/pointer/pointing.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view {

namespace {

// Handlers drawn on a faulted app's last screen stay alive in the element tree; they all
// send through this sink, which drops every event while the app is not running.
Sink guarded(Sink sink, std::shared_ptr<bool> running) {
    if (!sink)
        return sink;
    return std::make_shared<std::function<void(UiEvent const&, gui::App&)> const>(
        [sink = std::move(sink), running = std::move(running)](UiEvent const& event, gui::App& app) {
            if (*running && *sink)
                (*sink)(event, app);
        });
}

}

AppView::AppView(Sink sink)
    : m_sink(guarded(std::move(sink), m_running)),
      m_moves(std::make_shared<moves::Motions>()),
      m_pointings(std::make_shared<Pointings>()),
      m_board(std::make_shared<drag::Board>()) {
    static std::uint64_t views = 0;
    m_view_id = ++views;
}

void AppView::after_frame(gui::Window& window, Cx& cx) {
    auto& app = cx.app();
    for (auto id : m_moves->take_finished_exits())
        drop_aside(id, app);
    auto ends = m_moves->take_motion_ends();
    if (!ends.empty()) {
        // Events leave after the frame, never from inside the drawing.
        window.defer([sink = m_sink, ends = std::move(ends)](gui::Window&, gui::App& a) {
            for (auto const& e : ends)
                if (sink && *sink)
                    (*sink)(e, a);
        });
    }
    if (m_moves->moved())
        window.request_animation_frame();
    // A carry lifted here ends once it has landed or flies back (the ghost is not drawn
    // flying), and when the box it was lifted from is gone.
    if (auto& carry = m_board->carry; carry && carry->source.first == m_view_id) {
        if (m_board->give_up_waiting(app.now()))
            window.request_animation_frame();
        bool const gone = !m_tree.holds(carry->source.second);
        bool const dropped = carry->state == drag::State::Dropped;
        bool const landed = dropped && carry->answer == drag::Answer::Accepted;
        if ((gone && dropped) || landed) {
            // The box that takes the thing's place flies in from where it was let go:
            // where the lifted box was drawn, moved as far as the pointer went.
            auto const& source = carry->source;
            auto const lifted = m_board->lifted.find(source);
            auto const pointing = m_pointings->find(source.second);
            if (lifted != m_board->lifted.end() && pointing != m_pointings->end())
                m_board->landed[carry->item.id] =
                    drag::Landed{lifted->second.origin + (carry->pointer - pointing->second.press_position), {0, 0}};
        }
        if (gone || landed || carry->state == drag::State::FlyingBack)
            carry.reset();
        else if (carry->state == drag::State::Dropped)
            window.request_animation_frame();  // waiting for the answer
    }
}

}
