/*
 * Rewrites an SVG drawing as one path under a fixed root element. shapes_of() scans the source
 * into tags and attributes, path_data() turns each shape into path commands, and redrawn() joins
 * them, leaving circles and rectangles as elements when asked. The scanner knows only the plain
 * form it needs: values in double quotes, with no ">" inside them.
 */
#include "ui/icons/redraw.h"

#include "core/format/digits.h"

#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace zorv_ui::icons {

namespace {

constexpr std::string_view root =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="#000" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round">)";

struct Shape {
    std::string tag;
    std::map<std::string, std::string> attributes;
};

// The shapes inside the root element: `<tag name="value" ... />`, comments skipped.
std::vector<Shape> shapes_of(std::string_view svg) {
    std::vector<Shape> shapes;
    // Starts after the root's own tag, so whatever stands before it and its attributes are not
    // taken for shapes. Without a root the result is empty.
    auto at = svg.find("<svg");
    at = svg.find('>', at);
    while (at != std::string_view::npos && (at = svg.find('<', at)) != std::string_view::npos) {
        if (svg.substr(at, 4) == "<!--" || svg.substr(at, 2) == "</") {
            at = svg.find('>', at);
            continue;
        }
        auto end = svg.find('>', at);
        auto element = svg.substr(at + 1, end - at - 1);
        Shape shape;
        auto name_end = element.find_first_of(" \n\t/");
        shape.tag = std::string(element.substr(0, name_end));
        for (auto p = element.find('='); p != std::string_view::npos; p = element.find('=', p + 1)) {
            // The name runs from the last blank before "=" up to it. The search then goes on from
            // the closing quote, so a "=" inside a value is not taken for another attribute.
            auto name_start = element.find_last_of(" \n\t", p) + 1;
            auto value_start = element.find('"', p) + 1;
            auto value_end = element.find('"', value_start);
            shape.attributes[std::string(element.substr(name_start, p - name_start))] =
                std::string(element.substr(value_start, value_end - value_start));
            p = value_end;
        }
        shapes.push_back(std::move(shape));
        at = end;
    }
    return shapes;
}

// Numbers of SVG data are read and written with a point whatever the desktop's locale:
// the C library's strtod and printf follow LC_NUMERIC, which may take a comma.

// The number at the start of `p` (before `end`) after spaces and commas; `p` moves past it.
// None when no number starts there.
std::optional<double> read_number(char const*& p, char const* end) {
    while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n'))
        ++p;
    // std::from_chars does not accept a leading plus, so it is stepped over. It stops where the
    // number ends, which splits packed data rightly: "10-5" reads as 10 and -5, "1.5.5" as 1.5 and
    // .5.
    char const* from = p < end && *p == '+' ? p + 1 : p;
    double v = 0;
    auto [stop, error] = std::from_chars(from, end, v);
    if (error != std::errc())
        return std::nullopt;
    p = stop;
    return v;
}

// A missing or unreadable attribute counts as 0.
double number(Shape const& s, char const* name) {
    auto it = s.attributes.find(name);
    if (it == s.attributes.end())
        return 0;
    char const* p = it->second.data();
    return read_number(p, p + it->second.size()).value_or(0);
}

// Trims the fixed four decimals: 1.5000 becomes "1.5", 12.0000 becomes "12", and a tiny negative
// that rounds to -0.0000 becomes "0". The loop relies on the decimal point being there to stop it;
// a bare "100" would shrink to "1".
std::string text(double v) {
    std::string out = zorv_core::format::fixed_digits(v, 4);
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out == "-0" ? "0" : out;
}

// A relative arc without rotation; dx and dy lead from the current point to the arc's end.
std::string arc(double rx, double ry, double dx, double dy, bool large, bool sweep) {
    return "a" + text(rx) + " " + text(ry) + " 0 " + (large ? "1 " : "0 ") + (sweep ? "1 " : "0 ") + text(dx) + " " +
           text(dy);
}

// Two half turns from the leftmost point and back, because an arc that ends where it starts draws
// nothing. Centre (12, 12) with radius 3 gives "M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0".
std::string ellipse_path(double cx, double cy, double rx, double ry) {
    return "M" + text(cx - rx) + " " + text(cy) + arc(rx, ry, 2 * rx, 0, true, false) + arc(rx, ry, -2 * rx, 0, true, false);
}

std::string rect_path(Shape const& s) {
    double x = number(s, "x"), y = number(s, "y"), w = number(s, "width"), h = number(s, "height");
    // A corner's height follows its width unless given. The outline runs clockwise from the end of
    // the top left corner, each edge shortened by two radii: width 18 with rx 2 draws a top edge
    // of 14.
    double rx = number(s, "rx"), ry = s.attributes.count("ry") ? number(s, "ry") : rx;
    if (rx <= 0)
        return "M" + text(x) + " " + text(y) + "h" + text(w) + "v" + text(h) + "h" + text(-w) + "Z";
    return "M" + text(x + rx) + " " + text(y) + "h" + text(w - 2 * rx) + arc(rx, ry, rx, ry, false, true) + "v" +
           text(h - 2 * ry) + arc(rx, ry, -rx, ry, false, true) + "h" + text(-(w - 2 * rx)) +
           arc(rx, ry, -rx, -ry, false, true) + "v" + text(-(h - 2 * ry)) + arc(rx, ry, rx, -ry, false, true) + "Z";
}

std::string points_path(std::string const& points, bool closed) {
    std::vector<double> values;
    char const* p = points.data();
    char const* end = p + points.size();
    while (auto v = read_number(p, end))
        values.push_back(*v);
    std::string d;
    // Works in pairs, so a last number without a partner is dropped: "1 2 3 4 5" gives "M1 2L3 4".
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        d += (i == 0 ? "M" : "L") + text(values[i]) + " " + text(values[i + 1]);
    return closed ? d + "Z" : d;
}

// A path's data made safe to follow another subpath: a leading relative moveto is
// absolute for its first pair only, so it becomes "M x y" and the pairs after it "l".
std::string standalone(std::string d) {
    auto first = d.find_first_not_of(" \t\n");
    if (first == std::string::npos || d[first] != 'm')
        return d;
    char const* p = d.data() + first + 1;
    char const* end = d.data() + d.size();
    double x = read_number(p, end).value_or(0);
    double y = read_number(p, end).value_or(0);
    std::string rest(p, end);
    auto next = rest.find_first_not_of(" ,");
    // A number straight after the first pair continues the moveto as relative lines: "m5 5 3 3"
    // becomes "M5 5l3 3", while "m5 5h3" only becomes "M5 5h3".
    bool implicit = next != std::string::npos && (std::isdigit(static_cast<unsigned char>(rest[next])) ||
                                                  rest[next] == '-' || rest[next] == '.' || rest[next] == '+');
    return "M" + text(x) + " " + text(y) + (implicit ? "l" + rest.substr(next) : rest);
}

// A path needs its "d" and a polyline or polygon its "points": at() throws when they are missing.
std::string path_data(Shape const& s) {
    if (s.tag == "path")
        return standalone(s.attributes.at("d"));
    if (s.tag == "circle")
        return ellipse_path(number(s, "cx"), number(s, "cy"), number(s, "r"), number(s, "r"));
    if (s.tag == "ellipse")
        return ellipse_path(number(s, "cx"), number(s, "cy"), number(s, "rx"), number(s, "ry"));
    if (s.tag == "rect")
        return rect_path(s);
    if (s.tag == "line")
        return "M" + text(number(s, "x1")) + " " + text(number(s, "y1")) + "L" + text(number(s, "x2")) + " " +
               text(number(s, "y2"));
    if (s.tag == "polyline" || s.tag == "polygon")
        return points_path(s.attributes.at("points"), s.tag == "polygon");
    // Other tags add nothing themselves, though shapes nested in them are still found by the flat
    // scan.
    return "";
}

// Copies only the listed attributes, with their values as written, so styling on the source shape
// is left behind.
std::string kept_shape(Shape const& s) {
    std::string out = "<" + s.tag;
    for (auto const* name : {"cx", "cy", "r", "x", "y", "width", "height", "rx"})
        if (auto it = s.attributes.find(name); it != s.attributes.end())
            out += std::string(" ") + name + "=\"" + it->second + "\"";
    return out + "/>";
}

}

std::string redrawn(std::string_view source, bool keep_shapes) {
    std::string kept;
    std::string d;
    // The pieces can be joined without a separator because each begins with its own absolute
    // moveto and so does not depend on where the one before ended.
    for (auto const& shape : shapes_of(source)) {
        if (keep_shapes && (shape.tag == "circle" || shape.tag == "rect"))
            kept += kept_shape(shape);
        else
            d += path_data(shape);
    }
    // A kept rectangle goes first, as the sidebar draws its frame before the divider.
    bool rect_first = kept.rfind("<rect", 0) == 0;
    std::string path = "<path d=\"" + d + "\"/>";
    return std::string(root) + (rect_first ? kept + path : path + kept) + "</svg>";
}

}
