/*
 * Decides, for one view at a time, when a carry that was let go is over. settle first applies the
 * answer timeout and the app's answer, then looks for the item in the view's tree, and either ends
 * the carry through finish or leaves the ghost gliding. The target's view acts on the answer,
 * while the source's view handles the flight home and a lifted box that has vanished.
 */
#include "ui/app_view/drag/settle.h"

#include <vector>

namespace zorv_ui::app_view::drag {

namespace {

// A string `layoutId` wins over the `dragItem` id, so a box with both is matched by its `layoutId`
// alone.
std::optional<std::string> identity(tree::Node const& node) {
    if (auto const* key = node.props.find("layoutId"); key && key->string())
        return *key->string();
    if (auto item = Item::read(node.props.find("dragItem")))
        return item->id;
    return std::nullopt;
}

// Ends the carry; a landed one leaves its place for the box of `holder`, the view that
// holds the item now, that takes it.
void finish(Board& board, bool landed, ViewId holder = 0) {
    auto& carry = *board.carry;
    if (landed) {
        bool const glided = carry.state != State::Carrying;
        // Read before the reset below destroys the carry. The ghost's velocity counts only once it
        // was let go; a box that vanishes while still carried leaves a speed of zero.
        board.landed[carry.item.id] = Landed{carry.ghost_at(), glided ? gui::Point{carry.ghost.velocity[0], carry.ghost.velocity[1]}
                                                                      : gui::Point{0, 0},
                                             holder};
    }
    board.carry.reset();
}

}

bool holds_where_the_app_put_it(tree::Tree const& tree, Carry const& carry) {
    // Depth first from the root, with an explicit stack: an app's tree can nest deeply.
    std::vector<tree::NodeId> stack{0};
    while (!stack.empty()) {
        auto id = stack.back();
        stack.pop_back();
        auto const* node = tree.node(id);
        if (!node)
            continue;
        if (auto key = identity(*node); key && *key == carry.item.id) {
            if (id != carry.source.second)
                return true;
            // The source box is now a root: it has moved if it had a parent when lifted.
            if (!node->parent)
                return carry.parent.has_value();
            if (carry.parent != node->parent || !carry.index)
                return true;
            auto const* parent = tree.node(*node->parent);
            auto const& siblings = parent->children;
            // Same parent, so the position decides: lifted from index 2, the box counts as moved
            // if it is now at index 0, and as not moved if siblings[2] is still this box.
            return !(*carry.index < siblings.size() && siblings[*carry.index] == id);
        }
        auto const& children = node->children;
        // Pushed in reverse so the first child is popped first, and the first match in tree order
        // decides.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return false;
}

bool settle(Board& board, ViewId view, tree::Tree const& tree, gui::Instant now, bool reduce_motion) {
    auto& carry = board.carry;
    if (!carry)
        return false;
    bool const targets_here = carry->target && carry->target->first == view;
    if (carry->outside) {
        // Dropped files: the container's view ends the carry once its app answered.
        if (!targets_here)
            return false;
        board.give_up_waiting(now);
        // Reset directly rather than through finish, so files leave no landing place on the board.
        if (carry->state != State::Dropped || carry->answer != Answer::NotYet)
            carry.reset();
        return true;
    }
    bool const source_here = carry->source.first == view;
    // Runs before the state checks below, so a wait that ends now is dealt with in this same call.
    if (source_here)
        board.give_up_waiting(now);
    if (targets_here && carry->state == State::Dropped && carry->answer != Answer::NotYet) {
        if (carry->answer == Answer::Accepted && holds_where_the_app_put_it(tree, *carry)) {
            finish(board, true, view);
            return true;
        }
        // Refused, or accepted while the tree does not hold the item in a new place.
        board.fly_back(now, reduce_motion);
    }
    if (!source_here)
        return false;
    // Refused, forgotten or never answered: the ghost turns home.
    if (carry->state == State::FlyingBack && !carry->homeward)
        board.fly_back(now, reduce_motion);
    // The lifted box has left the tree. A dropped carry then counts as landed even without an
    // answer, credited to the target's view.
    if (!tree.holds(carry->source.second)) {
        bool const dropped = carry->state == State::Dropped;
        finish(board, dropped || holds_where_the_app_put_it(tree, *carry),
               dropped && carry->target ? carry->target->first : view);
        return true;
    }
    // The app may move the item while the ghost is flying home; it then lands from where the ghost
    // is.
    if (carry->state == State::FlyingBack && holds_where_the_app_put_it(tree, *carry)) {
        finish(board, true, view);
        return true;
    }
    if (carry->state == State::FlyingBack && !carry->ghost.track) {
        finish(board, false);  // home and at rest
        return true;
    }
    return carry->state != State::Carrying;
}

}
