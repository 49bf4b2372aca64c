// shapes: the block texts an editor laid out in its last two frames, by what they were
// made of. A keystroke changes one block of a long document; every other block's text is
// then taken from here instead of being shaped again, in each of the layout's measures and
// in prepaint alike. Entries not used for a whole frame are dropped.
#pragma once

#include "ui/field/layout.h"

#include "gui/text.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorv_ui::editor::element {

class Shapes {
public:
    // The geometry of `text` shaped with these runs at this size and wrap width.
    std::shared_ptr<field::Geometry const> laid_out(gui::TextShaper& shaper, std::string const& text,
                                                   std::vector<gui::TextRun> const& runs, float size, float line_height,
                                                   std::optional<float> wrap);
    // A new frame begins: what the frame before last used and the last did not goes.
    void next_frame();

private:
    struct Key {
        gui::TextShaper const* shaper = nullptr;
        std::string text;
        std::vector<gui::TextRun> runs;
        float size = 0;
        float line_height = 0;
        std::optional<float> wrap;
        bool operator==(Key const&) const = default;
    };
    struct Hash {
        std::size_t operator()(Key const& k) const;
    };
    using Map = std::unordered_map<Key, std::shared_ptr<field::Geometry const>, Hash>;
    Map m_now;
    Map m_before;
};

}
