// geometry: points, sizes, rectangles, per-side edges and per-corner radii in logical
// pixels. Window coordinates have their origin at the top left, y growing downwards.
#pragma once

#include <algorithm>

namespace gui {

struct Point {
    float x = 0;
    float y = 0;
    bool operator==(Point const&) const = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    float width = 0;
    float height = 0;
    bool operator==(Size const&) const = default;
};

struct Bounds {
    Point origin;
    Size size;
    bool operator==(Bounds const&) const = default;

    float left() const { return origin.x; }
    float top() const { return origin.y; }
    float right() const { return origin.x + size.width; }
    float bottom() const { return origin.y + size.height; }
    // The right and bottom edges are outside, so of two rectangles that share an edge only one
    // contains a point on it.
    bool contains(Point p) const { return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom(); }
    bool is_empty() const { return size.width <= 0 || size.height <= 0; }
    Bounds offset(Point by) const { return {origin + by, size}; }
    // Keeps the larger left and top and the smaller right and bottom. Spans 0 to 10 and 4 to 20
    // give 4 to 10, a width of 6.
    Bounds intersect(Bounds const& o) const {
        float l = std::max(left(), o.left()), t = std::max(top(), o.top());
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Disjoint spans would give a negative size: 0 to 10 and 15 to 20 make 10 - 15 = -5, held
        // at 0.
        return {{l, t}, {std::max(0.f, r - l), std::max(0.f, b - t)}};
    }
    // Rectangles that only touch overlap with zero width or height, so they do not count.
    bool intersects(Bounds const& o) const { return !intersect(o).is_empty(); }
};

template<class T>
struct Edges {
    // Braced values follow this order, clockwise from the top: {1, 2, 3, 4} puts 4 on the left.
    T top{};
    T right{};
    T bottom{};
    T left{};
    bool operator==(Edges const&) const = default;
    static Edges all(T v) { return {v, v, v, v}; }
};

template<class T>
struct Corners {
    T top_left{};
    T top_right{};
    T bottom_right{};
    T bottom_left{};
    bool operator==(Corners const&) const = default;
    static Corners all(T v) { return {v, v, v, v}; }
};

}
