/*
 * Answers questions about the text an object shows, counting in characters while the strings are
 * UTF-8 bytes. text_of picks the text, character_count and characters do the conversions, and
 * text_answer reads the text afresh for each call before choosing the reply. Objects without text
 * are treated as showing an empty one.
 */
#include "gui/gtk/atspi/text.h"

#include "gui/gtk/atspi/asked.h"
#include "gui/gtk/atspi/component.h"

#include <algorithm>
#include <cstdint>

namespace gui::gtk::atspi {

std::optional<std::string> text_of(AccessibleObject const& o) {
    if (o.info.role == Role::TextField)
        return o.text;
    if (o.info.role == Role::ComboBox || o.info.role == Role::ColorWell)
        return o.info.value.value_or("");
    return std::nullopt;
}

int character_count(std::string const& text) { return static_cast<int>(g_utf8_strlen(text.c_str(), -1)); }

std::string characters(std::string const& text, int start, int end) {
    auto count = character_count(text);
    // start is clamped first because it is the lower bound for end, and clamp needs its bounds in
    // order. In a text of 5 characters, 3 to 1 becomes 3 to 3, which is empty.
    start = std::clamp(start, 0, count);
    end = end < 0 ? count : std::clamp(end, start, count);
    // Offsets become byte pointers here: characters 1 to 3 of "héllo" are "él", which is 3 bytes.
    auto const* from = g_utf8_offset_to_pointer(text.c_str(), start);
    auto const* to = g_utf8_offset_to_pointer(text.c_str(), end);
    return std::string(from, to);
}

GVariant* text_property(AccessibleObject const& o, std::string const& name) {
    if (name == "CharacterCount")
        return g_variant_new_int32(character_count(text_of(o).value_or("")));
    // -1 says that no caret is recorded.
    if (name == "CaretOffset")
        return g_variant_new_int32(o.caret ? static_cast<int>(*o.caret) : -1);
    return nullptr;
}

namespace {

// A single-line field's text around an offset: a character for the character unit (0), else
// the whole line; the Before and After forms look one character back or on.
GVariant* text_around(std::string const& method, GVariant* args, std::string const& text, int count) {
    int at = 0;
    std::uint32_t unit = 0;
    g_variant_get(args, "(iu)", &at, &unit);
    if (method == "GetTextBeforeOffset")
        at -= 1;
    if (method == "GetTextAfterOffset")
        at += 1;
    // A single line has nothing before or after it, so for the larger units the Before and After
    // forms get an empty text.
    if (unit != 0)
        return method == "GetTextAtOffset" || method == "GetStringAtOffset" ? g_variant_new("(sii)", text.c_str(), 0, count)
                                                                            : g_variant_new("(sii)", "", 0, 0);
    // at may already have been moved by one: Before at 0 gives -1 and After on the last character
    // gives count, and both end here.
    if (at < 0 || at >= count)
        return g_variant_new("(sii)", "", 0, 0);
    return g_variant_new("(sii)", characters(text, at, at + 1).c_str(), at, at + 1);
}

GVariant* character_at(GVariant* args, std::string const& text, int count) {
    int at = 0;
    g_variant_get(args, "(i)", &at);
    if (at < 0 || at >= count)
        return g_variant_new("(i)", 0);
    return g_variant_new("(i)", static_cast<int>(g_utf8_get_char(g_utf8_offset_to_pointer(text.c_str(), at))));
}

}

GVariant* text_answer(Asked const& a) {
    auto const text = text_of(*a.o).value_or("");
    int count = character_count(text);
    auto const& method = a.name;
    if (method == "GetText") {
        int start = 0, end = 0;
        g_variant_get(a.args, "(ii)", &start, &end);
        return g_variant_new("(s)", characters(text, start, end).c_str());
    }
    if (method == "GetCharacterAtOffset")
        return character_at(a.args, text, count);
    if (method == "GetStringAtOffset" || method == "GetTextAtOffset" || method == "GetTextBeforeOffset" ||
        method == "GetTextAfterOffset")
        return text_around(method, a.args, text, count);
    if (method == "GetNSelections")
        return g_variant_new("(i)", 0);
    if (method == "GetSelection")
        return g_variant_new("(ii)", 0, 0);
    if (method == "GetAttributeValue")
        return g_variant_new("(s)", "");
    // One run from 0 to count without attributes covers the whole text. The @a{ss} type is needed
    // because an empty dictionary has none to infer.
    if (method == "GetAttributes" || method == "GetAttributeRun")
        return g_variant_new_parsed("(@a{ss} {}, 0, %i)", count);
    if (method == "GetDefaultAttributes" || method == "GetDefaultAttributeSet")
        return g_variant_new_parsed("(@a{ss} {},)");
    if (method == "GetCharacterExtents" || method == "GetRangeExtents") {
        // No offset is read: any character or range gets the bounds of the whole object.
        auto [x, y, w, h] = bounds_of(a.t, a.o);
        return g_variant_new("(iiii)", x, y, w, h);
    }
    if (method == "GetOffsetAtPoint")
        return g_variant_new("(i)", -1);
    return g_variant_new("(b)", FALSE);
}

}
