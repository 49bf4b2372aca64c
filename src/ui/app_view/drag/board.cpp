/*
 * Runs one drag from the carried item to its landing or its way home. While the state is Carrying,
 * over() picks the container under the pointer and the slot in it; release() then either sets the
 * state to Dropped and hands back an event for the container's sink, or starts the flight home. A
 * dropped item waits for answer(), and a refusal, a timeout or a forgotten target turns it to
 * FlyingBack. The board's container and child places feed these choices, while Carry moves the
 * ghost, whose position comes from the pointer until it is let go and from its glide afterwards.
 */
#include "ui/app_view/drag/board.h"

#include "gui/app.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace zorv_ui::app_view::drag {

namespace json = zorv_core::json;

namespace {

// Whole numbers are accepted as text too, so an id of 7 and an id of "7" read the same. Null,
// booleans, lists and objects give nothing.
std::optional<std::string> text_of(json::Value const* v) {
    if (!v)
        return std::nullopt;
    if (auto const* s = v->string())
        return *s;
    if (auto const* u = std::get_if<std::uint64_t>(&v->data))
        return std::to_string(*u);
    if (auto const* i = std::get_if<std::int64_t>(&v->data))
        return std::to_string(*i);
    if (auto const* d = std::get_if<double>(&v->data)) {
        std::ostringstream out;
        out << *d;
        return out.str();
    }
    return std::nullopt;
}

float centre_x(gui::Bounds const& b) { return b.origin.x + b.size.width / 2; }
float centre_y(gui::Bounds const& b) { return b.origin.y + b.size.height / 2; }

}

std::optional<Item> Item::read(json::Value const* value) {
    auto const* o = value ? value->object() : nullptr;
    if (!o)
        return std::nullopt;
    auto id = text_of(o->find("id"));
    auto kind = text_of(o->find("kind"));
    if (!id || !kind)
        return std::nullopt;
    auto const* data = o->find("data");
    return Item{std::move(*id), std::move(*kind), data ? *data : json::Value()};
}

// Accepts one kind as a string or several as a list, where entries that aren't strings are passed
// over; any other value takes nothing. A running flag that is present and false refuses every
// item.
bool Container::takes(Item const& item) const {
    if (running && !*running)
        return false;
    if (auto const* s = accepts.string())
        return *s == item.kind;
    if (auto const* list = accepts.array())
        return std::any_of(list->begin(), list->end(),
                           [&](json::Value const& v) { return v.string() && *v.string() == item.kind; });
    return false;
}

void Board::forget(ViewId view, std::vector<NodeId> const& nodes) {
    for (auto node : nodes) {
        containers.erase({view, node});
        lifted.erase({view, node});
        // A drop still waiting on a forgotten container stops waiting, as nothing would be left
        // there to take it.
        if (carry && carry->state == State::Dropped && carry->answer == Answer::NotYet && carry->target &&
            *carry->target == Key{view, node})
            carry->state = State::FlyingBack;
    }
}

// A container counts only if it was recorded in its window's current frame, which rules out places
// left from earlier frames. A window with no frame on record passes.
bool Board::shown(Container const& c) const {
    auto it = frames.find(c.window);
    return it == frames.end() || it->second == c.frame;
}

Landing Board::over() const {
    Landing landing;
    if (!carry)
        return landing;
    auto const& p = carry->pointer;
    Container const* best = nullptr;
    Key best_key{};
    for (auto const& [key, c] : containers) {
        if (!c.bounds.contains(p) || !c.takes(carry->item) || !shown(c))
            continue;
        // The deepest container wins, so a list nested in a board takes the item before the board
        // does. On equal depth the first one met stays.
        if (!best || c.depth > best->depth) {
            best = &c;
            best_key = key;
        }
    }
    if (!best)
        return landing;
    auto const& c = *best;
    // The drawn places of the container's children, the carried box left out.
    std::vector<std::pair<std::size_t, gui::Bounds>> a;
    for (std::size_t i = 0; i < c.children.size(); ++i) {
        Key const child{best_key.first, c.children[i]};
        // Leaving the source out makes the landing index count positions among the remaining
        // children. Each pair keeps the child's original position, which the gap closing below
        // compares with the carried item's old index.
        if (child == carry->source)
            continue;
        if (auto it = lifted.find(child); it != lifted.end())
            a.emplace_back(i, it->second);
    }
    std::size_t index = 0;
    if (c.flow == moves::Flow::Row) {
        // Each comparison adds 0 or 1: with centres at 10, 50 and 90 and the pointer at 60, the
        // index is 2.
        for (auto const& [i, r] : a)
            index += centre_x(r) < p.x;
    } else if (c.flow == moves::Flow::Column) {
        for (auto const& [i, r] : a)
            index += centre_y(r) < p.y;
    } else if (!a.empty()) {
        // In a grid the child with the nearest centre decides, by squared distance, and the item
        // goes after it when the pointer is right of that centre, else before it.
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t k = 0; k < a.size(); ++k) {
            float dx = centre_x(a[k].second) - p.x, dy = centre_y(a[k].second) - p.y;
            if (dx * dx + dy * dy < nearest) {
                nearest = dx * dx + dy * dy;
                index = k + (centre_x(a[k].second) < p.x ? 1 : 0);
            }
        }
    }
    bool const grid_or_line = c.flow == moves::Flow::Grid || c.line_landing;
    // Lifted from this very container: the siblings after its old place close its gap.
    gui::Point shift{0, 0};
    // In a column with a gap of 8 and a carried height of 40, the later siblings move up by 48. A
    // line marker leaves the children where they are, so no shift applies.
    if (carry->source.first == best_key.first && carry->parent == best_key.second && !grid_or_line)
        shift = c.flow == moves::Flow::Row ? gui::Point{c.gap + carry->size.width, 0}
                                           : gui::Point{0, c.gap + carry->size.height};
    std::vector<gui::Bounds> b;
    for (auto [i, r] : a) {
        if (carry->index && i > *carry->index && carry->parent == best_key.second)
            r.origin = {r.origin.x - shift.x, r.origin.y - shift.y};
        b.push_back(r);
    }
    // The item lands where the child at that index now sits, one gap past the last child when it
    // goes to the end, or at the content's corner when there are no others.
    gui::Point point = c.content.origin;
    if (index < b.size())
        point = b[index].origin;
    else if (!b.empty()) {
        auto const& last = b.back();
        point = c.flow == moves::Flow::Row ? gui::Point{last.right() + c.gap, last.top()}
                                           : gui::Point{last.left(), last.bottom() + c.gap};
    }
    landing = Landing{best_key.first, best_key.second, index, point, grid_or_line ? Mark::Line : Mark::Gap, {}};
    if (grid_or_line) {
        // Centres a bar 2 px thick in the gap: with a gap of 10, s is 4, so the bar starts 6 px
        // before the next child and leaves 4 px on both sides.
        float const s = (c.gap - 2) / 2;
        auto const at = [&](std::size_t k) { return a[k].second; };
        if (c.flow == moves::Flow::Row) {
            float x = index < a.size() ? at(index).origin.x - s - 2 : a.empty() ? c.content.origin.x : at(a.size() - 1).right() + s;
            landing.marker = {{x, c.content.origin.y}, {2, c.content.size.height}};
        } else {
            float y = index < a.size() ? at(index).origin.y - s - 2 : a.empty() ? c.content.origin.y : at(a.size() - 1).bottom() + s;
            landing.marker = {{c.content.origin.x, y}, {c.content.size.width, 2}};
        }
    }
    return landing;
}

// Only the target of the waiting drop can answer, and only once; a late, repeated or mismatched
// answer returns false and changes nothing. Acceptance leaves the state at Dropped.
bool Board::answer(ViewId view, NodeId node, bool accepted) {
    if (!carry || carry->state != State::Dropped || carry->answer != Answer::NotYet || !carry->target ||
        *carry->target != Key{view, node})
        return false;
    carry->answer = accepted ? Answer::Accepted : Answer::Refused;
    if (!accepted)
        carry->state = State::FlyingBack;
    return true;
}

// Ends the wait once answer_wait has fully passed. The state change also makes answer() turn down
// a reply that comes later.
bool Board::give_up_waiting(gui::Instant now) {
    if (!carry || carry->state != State::Dropped || carry->answer != Answer::NotYet || now - carry->dropped_at < answer_wait)
        return false;
    carry->state = State::FlyingBack;
    return true;
}

}

namespace zorv_ui::app_view::drag {

json::Value Board::drop_value(Carry const& carry) {
    json::Object o;
    // "fromIndex" is given only for a move within one container. Taking the first of three
    // children to the end gives fromIndex 0 and index 2, since index leaves the carried child out.
    bool const same = carry.target && carry.target->first == carry.source.first && carry.parent &&
                      *carry.parent == carry.target->second && carry.index;
    o.add("id", carry.item.id)
        .add("kind", carry.item.kind)
        .add("data", carry.item.data)
        .add("index", static_cast<std::uint64_t>(carry.landing.index))
        .add("fromIndex", same ? json::Value(static_cast<std::uint64_t>(*carry.index)) : json::Value(nullptr))
        .add("fromApp", carry.from_app);
    return o;
}

std::optional<std::pair<DropSink, zorv_core::tree::UiEvent>> Board::release(gui::Instant now, bool reduce_motion) {
    if (!carry || carry->state != State::Carrying)
        return std::nullopt;
    // The landing is worked out afresh, so it matches the pointer's last place and the containers
    // as they stand at release.
    carry->landing = over();
    auto it = containers.find({carry->landing.view, carry->landing.node});
    if (carry->landing.kind == Mark::None || it == containers.end()) {
        // let_go must come before the state change: it asks ghost_at for its start, which follows
        // the pointer only while the state is Carrying.
        carry->let_go(now, reduce_motion, home());
        carry->homeward = true;
        carry->state = State::FlyingBack;
        return std::nullopt;
    }
    carry->let_go(now, reduce_motion, carry->landing.point);
    carry->state = State::Dropped;
    carry->answer = Answer::NotYet;
    // Must be set before drop_value is called below, which compares it with the source; answer()
    // matches against it too.
    carry->target = Key{carry->landing.view, carry->landing.node};
    carry->dropped_at = now;
    return std::pair{it->second.sink,
                     zorv_core::tree::UiEvent{carry->landing.node, zorv_core::tree::EventName::Drop, drop_value(*carry)}};
}

}

namespace zorv_ui::app_view::drag {

// Returns true only when it ended a carry, so Escape keeps its other uses when nothing is being
// carried, a modifier is held or the carry is marked outside.
bool put_back_on_escape(Board& board, std::string_view key, bool modified, gui::Window& window, gui::App& app) {
    if (key != "escape" || modified || !board.carry || board.carry->state != State::Carrying || board.carry->outside)
        return false;
    board.carry->landing = Landing{};
    board.carry->let_go(app.now(), app.reduce_motion(), board.home());
    board.carry->homeward = true;
    board.carry->state = State::FlyingBack;
    // The callback is copied to a local and the carry isn't read after the call.
    if (auto put_back = board.carry->put_back)
        put_back(window, app);
    return true;
}

namespace {

// The board of the carry under way, as the Escape interceptor finds it.
struct EscapeWatch {
    bool installed = false;
    // Held weakly, so the app-wide record doesn't keep a board alive; once the board is gone the
    // interceptor returns false.
    std::weak_ptr<Board> board;
};

}

void put_back_on_escape_from(std::shared_ptr<Board> const& board, gui::App& app) {
    auto& watch = app.global<EscapeWatch>();
    // Replaced on every call, while the interceptor is installed once and looks the board up at
    // each key press, so it follows the latest board.
    watch.board = board;
    if (watch.installed)
        return;
    watch.installed = true;
    app.add_interceptor([](gui::KeyDownEvent const& e, gui::Window& w, gui::App& a) {
        auto carrying = a.global<EscapeWatch>().board.lock();
        return carrying && put_back_on_escape(*carrying, e.keystroke.key, e.keystroke.modifiers.any(), w, a);
    });
}

}

namespace zorv_ui::app_view::drag {

bool lifted_from(Board const& board, ViewId view, NodeId node) {
    return board.carry && !board.carry->outside && board.carry->source == Key{view, node};
}

// Home is the source's recorded place. If that is gone, the ghost's present place stands in, so it
// ends where it is.
gui::Point Board::home() const {
    if (!carry)
        return {};
    if (auto it = lifted.find(carry->source); it != lifted.end())
        return it->second.origin;
    return carry->ghost_at();
}

// Re-aims the existing ghost at home, whereas let_go starts a new one from the current place and
// the pointer's speed.
void Board::fly_back(gui::Instant now, bool reduce_motion) {
    if (!carry)
        return;
    carry->state = State::FlyingBack;
    carry->head_to(now, reduce_motion, home());
    carry->homeward = true;
}

// Without a "transition" prop the "smooth" preset applies; otherwise the part for "layout" is
// used.
motion::How Carry::put_back_how(zorv_core::tree::Props const& props) {
    auto const* value = props.find("transition");
    if (!value)
        return *motion::How::preset("smooth");
    auto const read = motion::Transition::read(*value);
    return motion::Transition::how_of(read, "layout");
}

void Carry::moved(gui::Instant now, gui::Point at) {
    pointer = at;
    // Before :: the compiler looks only for namespaces and types, so this names the namespace and
    // not the member just assigned.
    pointer::keep_sample(samples, now, at);
}

gui::Point Carry::speed() const { return pointer::speed_of(samples); }

// While carried, the ghost keeps the grabbed spot under the pointer: pointer (200, 120) less grab
// (12, 8) gives (188, 112).
gui::Point Carry::ghost_at() const {
    if (state == State::Carrying)
        return {pointer.x - grab.x, pointer.y - grab.y};
    return {ghost.at[0], ghost.at[1]};
}

void Carry::let_go(gui::Instant now, bool reduce_motion, gui::Point to) {
    // Place and speed are read before the ghost is replaced, so the glide starts where the item
    // was with the speed it had; reduced motion drops that speed.
    auto const from = ghost_at();
    auto const v = reduce_motion ? gui::Point{0, 0} : speed();
    ghost = motion::Glide{};
    ghost.at = {from.x, from.y};
    ghost.velocity = {v.x, v.y};
    head_to(now, reduce_motion, to);
}

void Carry::head_to(gui::Instant now, bool reduce_motion, gui::Point to) {
    // With reduced motion the ghost jumps to its end at rest and loses its track, unless the glide
    // is marked essential.
    if (reduce_motion && !glide.essential) {
        ghost.track.reset();
        ghost.at = {to.x, to.y};
        ghost.velocity = {0, 0};
        return;
    }
    motion::Glide::aim(ghost, {to.x, to.y}, glide, now);
}

}
