/*
 * Turns the window's file drag events into a carry with no source box on the shared board.
 * Entering or moving starts the carry and refreshes its landing, leaving discards it, and dropping
 * releases it through the board and hands the resulting event to the container's sink. After a
 * successful drop the carry stays on the board, waiting for the app's answer.
 */
#include "ui/app_view/drag/outside.h"

#include "ui/app_view/pointer/listeners.h"

#include "gui/app.h"
#include "gui/window.h"

#include <filesystem>

namespace zorv_ui::app_view::drag {

namespace json = zorv_core::json;

Item files_item(std::vector<std::string> const& paths) {
    json::Array names;
    for (auto const& p : paths)
        names.push_back(json::Value(std::filesystem::path(p).filename().string()));
    std::string id = names.empty() ? std::string() : *names.front().string();
    return Item{std::move(id), file_kind, json::Object{}.add("names", std::move(names))};
}

namespace {

bool outside_carrying(Board const& board) {
    return board.carry && board.carry->outside && board.carry->state == State::Carrying;
}

// A carry of files starts when they come over the window and no carry is under way.
bool start(Board& board) {
    // A box's carry, or dropped files still waiting for an answer, is left untouched and the new
    // drag is turned away.
    if (board.carry)
        return outside_carrying(board);
    Carry carry;
    carry.outside = true;
    // Until the drop the item has only its kind, with an empty id and null data.
    carry.item = Item{{}, file_kind, nullptr};
    board.carry = std::move(carry);
    return true;
}

}

bool follow_file_drag(Board& board, gui::FileDragEvent const& event, gui::Instant now, gui::App& app) {
    using Kind = gui::FileDragEvent::Kind;
    switch (event.kind) {
    case Kind::Entered:
    case Kind::Moved:
        if (!start(board))
            return false;
        // The pointer goes first, because over() works out the landing from it.
        board.carry->pointer = event.position;
        board.carry->landing = board.over();
        return board.carry->landing.kind != Mark::None;
    case Kind::Exited:
        // Only a carry of files still in the air ends here; one already dropped keeps waiting.
        if (outside_carrying(board))
            board.carry.reset();
        return false;
    case Kind::Dropped:
        break;
    }
    // The host may say the drag left before the files arrive: a drop starts afresh.
    if (!start(board))
        return false;
    if (event.paths.empty()) {
        board.carry.reset();
        return false;
    }
    board.carry->item = files_item(event.paths);
    board.carry->pointer = event.position;
    auto drop = board.release(now);
    // No container took the files, and with no source box to fly back to, the carry ends at once.
    if (!drop) {
        board.carry.reset();
        return false;
    }
    // The sink pointer and the function it holds can each be empty, so both are tested before the
    // call.
    if (drop->first && *drop->first)
        (*drop->first)(drop->second, app);
    return true;
}

gui::Div hear_files(gui::Div area, std::shared_ptr<Board> board) {
    return pointer::also_on_prepaint(std::move(area), [board](gui::Bounds, gui::Window& window, gui::App&) {
        window.on_file_drag([board](gui::FileDragEvent const& e, gui::Window& w, gui::App& a) {
            bool const taken = follow_file_drag(*board, e, a.now(), a);
            w.refresh();
            return taken;
        });
    });
}

}
