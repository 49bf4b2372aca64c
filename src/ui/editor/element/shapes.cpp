/*
 * Looks a text up among the current frame's results, then among the previous frame's, and shapes
 * it only when both miss. Each result ends up in the current map, so next_frame, which turns that
 * map into the previous one, drops whatever went unused.
 */
#include "ui/editor/element/shapes.h"

#include <functional>

namespace zorv_ui::editor::element {

std::size_t Shapes::Hash::operator()(Key const& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    // Shaper and line height are left out of the hash; equality still compares them, so such keys
    // merely share a bucket.
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<float>{}(k.size));
    mix(std::hash<float>{}(k.wrap.value_or(-1)));
    for (auto const& r : k.runs) {
        mix(r.length);
        mix(static_cast<std::size_t>(r.font.weight) * 2 + r.font.italic);
    }
    return h;
}

std::shared_ptr<field::Geometry const> Shapes::laid_out(gui::TextShaper& shaper, std::string const& text,
                                                       std::vector<gui::TextRun> const& runs, float size,
                                                       float line_height, std::optional<float> wrap) {
    Key key{&shaper, text, runs, size, line_height, wrap};
    if (auto it = m_now.find(key); it != m_now.end())
        return it->second;
    if (auto it = m_before.find(key); it != m_before.end()) {
        auto kept = it->second;
        m_now.emplace(std::move(key), kept);
        return kept;
    }
    auto made = std::make_shared<field::Geometry const>(
        field::Geometry::make(field::shape_lines(shaper, text, runs, size, line_height, wrap), line_height));
    m_now.emplace(std::move(key), made);
    return made;
}

void Shapes::next_frame() {
    m_before = std::move(m_now);
    // A moved-from map has unspecified contents, hence the explicit clear.
    m_now.clear();
}

}
