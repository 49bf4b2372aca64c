// The view's side of box motion for one frame: the guarded sink every handler sends
// through, and the upkeep after a frame is drawn (exits that ended, motion-end reports).
#include "ui/app_view/app_view.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/drag/edge_scroll.h"
#include "ui/app_view/drag/settle.h"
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
    // The carry step: a carry this view takes part in ends once it has settled. An end
    // changes what this very instant shows; a glide or a wait for the answer goes on with time.
    bool const carrying = m_board->carry.has_value();
    if (drag::settle(*m_board, m_view_id, m_tree, app.now(), app.reduce_motion())) {
        if (carrying && !m_board->carry)
            window.refresh();
        else
            window.request_animation_frame();
    }
    // Then a carry near the edge of one of the app's scroll boxes scrolls it.
    std::vector<gui::ScrollHandle> scrolls;
    for (auto const& [node, handle] : m_scrolls)
        scrolls.push_back(handle);
    if (drag::scroll_near_edges(*m_board, m_view_id, scrolls, window.frame_instant()))
        window.request_animation_frame();
}

}
