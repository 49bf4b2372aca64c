#include "ui/app_view/drag/settle.h"

namespace zorv_ui::app_view::drag {

bool settle(Board& board, ViewId view, std::function<bool(NodeId)> const& holds, gui::Instant now) {
    auto& carry = board.carry;
    if (!carry)
        return false;
    bool const targets_here = carry->target && carry->target->first == view;
    if (carry->outside) {
        // Dropped files: the container's view ends the carry once its app answered.
        if (!targets_here)
            return false;
        board.give_up_waiting(now);
        if (carry->state != State::Dropped || carry->answer != Answer::NotYet)
            carry.reset();
        return true;
    }
    if (carry->source.first != view)
        return false;
    board.give_up_waiting(now);
    bool const gone = !holds(carry->source.second);
    bool const landed = carry->state == State::Dropped && carry->answer == Answer::Accepted;
    if (gone || landed || carry->state == State::FlyingBack) {
        carry.reset();
        return true;
    }
    return carry->state == State::Dropped;  // waiting for the answer
}

}
