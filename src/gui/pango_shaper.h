// pango_shaper: the TextShaper of the real program, on Pango over HarfBuzz and fontconfig.
//
// It shapes one hard line with the runs' fonts (family, then the fallbacks, weight,
// italic, OpenType features such as "tnum") at an absolute pixel size, with hinting off
// and fractional positions, so widths do not depend on the screen. Glyphs come back one
// per cluster in logical order with their visual x; a cluster drawn with several glyphs
// (marks placed by the font) keeps them as parts. Fonts come from fontconfig: register
// the shipped files with register_font_files() (gui/fonts.h); a later registration is
// picked up on the next line. Use it on one thread (the UI thread): Pango's font objects
// are not shared across threads.
#pragma once

#include "gui/text.h"

#include <memory>

namespace gui {

class PangoShaper final : public TextShaper {
public:
    PangoShaper();
    ~PangoShaper() override;
    PangoShaper(PangoShaper const&) = delete;
    PangoShaper& operator=(PangoShaper const&) = delete;

    LineLayout shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}
