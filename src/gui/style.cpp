/*
 * Lays optional style fields over decided ones: a set field replaces the value, an unset one
 * leaves it.
 */
#include "gui/style.h"

namespace gui {

// The parent's style comes in by value, so the changes stay in the returned copy.
ResolvedTextStyle inherit(ResolvedTextStyle s, TextStyle const& own) {
    if (own.family) s.family = *own.family;
    if (own.fallbacks) s.fallbacks = *own.fallbacks;
    if (own.features) s.features = *own.features;
    if (own.size) s.size = *own.size;
    if (own.line_height) s.line_height = *own.line_height;
    if (own.weight) s.weight = *own.weight;
    if (own.italic) s.italic = *own.italic;
    if (own.color) s.color = *own.color;
    if (own.align) s.align = *own.align;
    if (own.underline) s.underline = *own.underline;
    if (own.strikethrough) s.strikethrough = *own.strikethrough;
    if (own.no_wrap) s.no_wrap = *own.no_wrap;
    if (own.ellipsis) s.ellipsis = *own.ellipsis;
    if (own.line_clamp) s.line_clamp = *own.line_clamp;
    return s;
}

void refine(Style& style, StyleRefinement const& r) {
    if (r.background) style.background = *r.background;
    if (r.border_color) style.border_color = *r.border_color;
    // Written to the box's own text style, so descendants that set no color inherit it through
    // inherit().
    if (r.text_color) style.text.color = *r.text_color;
    if (r.opacity) style.opacity = *r.opacity;
}

}
