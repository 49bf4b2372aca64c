/*
 * Turns one line of UTF-8 text into a LineLayout by way of a Pango layout. shape_line brings State
 * up to date with the registered fonts, builds a layout with attributes for the byte range of each
 * run, reads Pango's glyph items back as clusters in visual order, then sorts them by byte index
 * and deals them out to the caller's runs. State keeps the font map, the context and the wrapped
 * fonts from call to call. The context is made in follow_font_set, so that call has to come before
 * layout_of.
 */
#include "gui/pango_shaper.h"

#include "gui/fonts.h"
#include "gui/text/native_font.h"

#include "core/utf8.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace gui {

namespace {

template<class T>
struct GObjectRelease {
    // Gives back the one reference the pointer owns, so wrap only objects that came with a
    // reference of their own, as from pango_layout_new; a borrowed one would be released once too
    // often.
    void operator()(T* object) const { g_object_unref(object); }
};
template<class T>
using GObject = std::unique_ptr<T, GObjectRelease<T>>;

struct DescriptionRelease {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using Description = std::unique_ptr<PangoFontDescription, DescriptionRelease>;

float from_pango(int units) { return static_cast<float>(units) / PANGO_SCALE; }

// Pango reads a comma-separated family list in order of preference: family A with fallbacks B and
// C becomes "A,B,C".
Description description_of(Font const& font, float size) {
    std::string families = font.family;
    for (auto const& f : font.fallbacks)
        families += ',' + f;
    Description d(pango_font_description_new());
    pango_font_description_set_family(d.get(), families.c_str());
    pango_font_description_set_weight(d.get(), static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    pango_font_description_set_style(d.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units times PANGO_SCALE (1024), so no screen resolution
    // enters: 14 px becomes 14336.
    pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
    return d;
}

// Joins the features into the list Pango parses: tnum 1 and zero 0 give "tnum=1,zero=0". Without
// features the result is empty, and layout_of then adds no feature attribute.
std::string features_of(Font const& font) {
    std::string out;
    for (auto const& f : font.features) {
        if (!out.empty())
            out += ',';
        out += f.tag + '=' + std::to_string(f.value);
    }
    return out;
}

// A cluster as Pango laid it, before it is put into logical order.
struct Cluster {
    ShapedGlyph glyph;
    std::vector<GlyphPart> parts;
};

}

struct PangoShaper::State {
    GObject<PangoFontMap> map{pango_cairo_font_map_new()};
    GObject<PangoContext> context;
    std::uint64_t generation = 0;
    // Keyed by address. Each entry holds a reference to its PangoFont, so the address cannot pass
    // to another font while the entry is here.
    std::unordered_map<PangoFont*, std::shared_ptr<NativeFont const>> fonts;

    void follow_font_set() {
        if (generation == font_generation())
            return;
        generation = font_generation();
        // Telling the map of the configuration drops what it cached from the old one.
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map.get()), FcConfigGetCurrent());
        // These wrap fonts loaded under the old configuration; the new context may resolve the
        // same description to another face.
        fonts.clear();
        context.reset(pango_font_map_create_context(map.get()));
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context.get(), options);
        cairo_font_options_destroy(options);
        // By default Pango rounds positions and advances to whole units; turning that off keeps
        // the fractional widths that clusters_of adds up.
        pango_context_set_round_glyph_positions(context.get(), FALSE);
    }

    std::shared_ptr<NativeFont const> native(PangoFont* font) {
        if (auto found = fonts.find(font); found != fonts.end())
            return found->second;
        auto n = std::make_shared<NativeFont>();
        if (PANGO_IS_CAIRO_FONT(font))
            if (auto* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)))
                n->scaled = cairo_scaled_font_reference(scaled);
        // The callback below captures the bare font pointer; this reference keeps it valid as long
        // as the NativeFont lives.
        n->owner = std::shared_ptr<void>(g_object_ref(font), g_object_unref);
        // Pango's own rendering of a character no face has: a box with its code in hex.
        n->draw_unknown = [font](cairo_t* cr, std::uint32_t glyph, float advance) {
            PangoGlyphInfo info{};
            info.glyph = glyph;
            info.geometry.width = static_cast<int>(advance * PANGO_SCALE);
            int cluster = 0;
            // A string of one glyph in one cluster at byte 0. It points at locals, which is enough
            // as Pango reads them during the call below.
            PangoGlyphString one{1, &info, &cluster, 0};
            pango_cairo_show_glyph_string(cr, font, &one);
        };
        fonts.emplace(font, n);
        return n;
    }

    GObject<PangoLayout> layout_of(std::string_view text, float size, std::span<TextRun const> runs);
    std::vector<Cluster> clusters_of(PangoLayoutLine* line, LineLayout& out);
};

GObject<PangoLayout> PangoShaper::State::layout_of(std::string_view text, float size, std::span<TextRun const> runs) {
    GObject<PangoLayout> layout(pango_layout_new(context.get()));
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    // An empty line still takes its height from the first run's font.
    Font const first_font = runs.empty() ? Font{} : runs.front().font;
    pango_layout_set_font_description(layout.get(), description_of(first_font, size).get());
    PangoAttrList* attrs = pango_attr_list_new();
    std::size_t at = 0;
    for (auto const& run : runs) {
        // Run lengths count bytes, as Pango's indexes do. Runs reaching past the text are cut: 5
        // bytes with runs of 3 and 4 give 0 to 3 and 3 to 5.
        auto start = static_cast<guint>(std::min(at, text.size()));
        auto end = static_cast<guint>(std::min(at + run.length, text.size()));
        at += run.length;
        auto* font = pango_attr_font_desc_new(description_of(run.font, size).get());
        font->start_index = start, font->end_index = end;
        // The list takes ownership of the attribute, so it is not freed here. Its range has to be
        // set before, since the list orders by start index.
        pango_attr_list_insert(attrs, font);
        if (auto features = features_of(run.font); !features.empty()) {
            auto* f = pango_attr_font_features_new(features.c_str());
            f->start_index = start, f->end_index = end;
            pango_attr_list_insert(attrs, f);
        }
    }
    pango_layout_set_attributes(layout.get(), attrs);
    pango_attr_list_unref(attrs);
    return layout;
}

// Clusters in visual order with their x; glyphs of one cluster share a log cluster.
std::vector<Cluster> PangoShaper::State::clusters_of(PangoLayoutLine* line, LineLayout& out) {
    std::vector<Cluster> clusters;
    std::unordered_map<PangoFont*, std::uint32_t> font_index;
    float x = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* run = static_cast<PangoGlyphItem*>(l->data);
        PangoItem* item = run->item;
        PangoGlyphString* glyphs = run->glyphs;
        // The size before the push is the slot a new font will get, so each font is stored once
        // per line however many items use it.
        auto [slot, added] = font_index.try_emplace(item->analysis.font, static_cast<std::uint32_t>(out.fonts.size()));
        if (added)
            out.fonts.push_back(native(item->analysis.font));
        // Odd bidi embedding levels run right to left.
        bool rtl = item->analysis.level % 2 == 1;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            PangoGlyphInfo const& info = glyphs->glyphs[i];
            // log_clusters counts bytes from the item's start: offset 6 with cluster 2 is byte 8
            // of the line.
            auto index = static_cast<std::size_t>(item->offset + glyphs->log_clusters[i]);
            // The numbering starts afresh with each item, so its first glyph opens a cluster even
            // if the number equals the previous item's last.
            if (i == 0 || glyphs->log_clusters[i] != glyphs->log_clusters[i - 1])
                clusters.push_back({ShapedGlyph{info.glyph, index, x, 0, rtl, slot->second, 0, 0}, {}});
            auto& c = clusters.back();
            // Part offsets are relative to the cluster's x: in a cluster at 20, a mark after an 8
            // px base with x_offset -3 gets 8 - 3 = 5.
            c.parts.push_back({info.glyph, x - c.glyph.x + from_pango(info.geometry.x_offset), from_pango(info.geometry.y_offset)});
            float advance = from_pango(info.geometry.width);
            c.glyph.advance += advance;
            x += advance;
        }
    }
    out.width = x;
    return clusters;
}

PangoShaper::PangoShaper() : m_state(std::make_unique<State>()) {}

PangoShaper::~PangoShaper() = default;

LineLayout PangoShaper::shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) {
    LineLayout out;
    out.font_size = font_size;
    // Invalid UTF-8 is not handed to Pango; the caller gets a layout with just the font size
    // filled in.
    if (!zorv_core::utf8::is_valid(text))
        return out;
    m_state->follow_font_set();
    auto layout = m_state->layout_of(text, font_size, runs);
    // The line belongs to the layout, which therefore has to stay alive until clusters_of is done.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line)
        return out;
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    // The rectangle is measured from the baseline with y downward: y -11 and height 14 give ascent
    // 11 and descent 3.
    out.ascent = -from_pango(logical.y);
    out.descent = from_pango(logical.height + logical.y);
    out.length = text.size();
    auto clusters = m_state->clusters_of(line, out);
    // From visual to logical order, which the run split below relies on; x was set before and
    // still tells the visual place.
    std::stable_sort(clusters.begin(), clusters.end(), [](auto const& a, auto const& b) { return a.glyph.index < b.glyph.index; });
    std::size_t run = 0, run_end = runs.empty() ? text.size() : runs[0].length;
    out.runs.push_back({0, {}});
    for (auto& c : clusters) {
        // One glyph at the cluster's edge needs no parts.
        bool plain = c.parts.size() == 1 && c.parts[0].dx == 0 && c.parts[0].dy == 0;
        if (!plain) {
            // Parts of all clusters share one array; the cluster keeps its start and count there.
            c.glyph.first_part = static_cast<std::uint32_t>(out.parts.size());
            c.glyph.part_count = static_cast<std::uint32_t>(c.parts.size());
            out.parts.insert(out.parts.end(), c.parts.begin(), c.parts.end());
        }
        // A cluster goes to the run its first byte lies in. With runs of 3, 0 and 4 bytes, a
        // cluster at byte 3 passes the ends 3 and 3 and lands in the third run; the empty run
        // keeps an entry without glyphs. Clusters past the last run's end stay in that run.
        while (c.glyph.index >= run_end && run + 1 < runs.size()) {
            ++run;
            run_end += runs[run].length;
            out.runs.push_back({run, {}});
        }
        out.runs.back().glyphs.push_back(c.glyph);
    }
    return out;
}

}
