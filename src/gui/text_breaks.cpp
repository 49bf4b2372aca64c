/*
 * Splits UTF-8 text into byte offsets where a row may end or a caret may stand. The public
 * functions share one routine that walks an ICU iterator over the text and collects its positions;
 * the word cutter then filters the grapheme result. Where ICU can't be used, the result shrinks to
 * the two ends of the text, so callers get no error to handle.
 */
#include "gui/text_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unicode/utext.h>

#include <memory>

namespace gui {
namespace {

// Making an iterator loads its rules and dictionaries: each thread keeps one of each kind.
enum class Kind { Line, Character };

// The slot keeps ownership, so callers must not delete the result. It is null when creation
// failed, and the next call tries again.
icu::BreakIterator* iterator(Kind kind) {
    thread_local std::unique_ptr<icu::BreakIterator> line, character;
    auto& slot = kind == Kind::Line ? line : character;
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(kind == Kind::Line ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status)
                                      : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            slot.reset();
    }
    return slot.get();
}

// The iterator runs over the UTF-8 bytes in place, so its positions are byte offsets.
std::vector<std::size_t> boundaries(std::string_view text, Kind kind) {
    std::vector<std::size_t> out{0};
    if (text.empty())
        return out;
    auto* it = iterator(kind);
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = it ? utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status) : nullptr;
    // Without an iterator or an opened text, the whole text counts as one unbreakable piece.
    if (!ut || U_FAILURE(status)) {
        if (ut)
            utext_close(ut);
        out.push_back(text.size());
        return out;
    }
    it->setText(ut, status);
    // Only offsets above the last one stored are taken, which keeps the list strictly ascending
    // with no second 0.
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE && U_SUCCESS(status); p = it->next())
        if (static_cast<std::size_t>(p) > out.back() && static_cast<std::size_t>(p) <= text.size())
            out.push_back(static_cast<std::size_t>(p));
    // The iterator keeps a reference to the text: detach it before the text goes.
    it->setText(icu::UnicodeString());
    utext_close(ut);
    if (out.back() != text.size())
        out.push_back(text.size());
    return out;
}

}

std::vector<std::size_t> line_break_opportunities(std::string_view text) { return boundaries(text, Kind::Line); }
std::vector<std::size_t> grapheme_boundaries(std::string_view text) { return boundaries(text, Kind::Character); }

// Drops each inner boundary whose following code point has a listed line break class. For "ab,c"
// the boundaries 0, 1, 2, 3, 4 become 0, 1, 3, 4, since 2 lies before the comma.
std::vector<std::size_t> word_cut_points(std::string_view text) {
    auto out = grapheme_boundaries(text);
    std::erase_if(out, [&](std::size_t at) {
        // Both ends always stay, and no code point is read at the text's end.
        if (at == 0 || at >= text.size())
            return false;
        // U8_NEXT advances its index, so it gets a copy.
        int32_t i = static_cast<int32_t>(at);
        UChar32 c = 0;
        U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
        switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
        case U_LB_CONDITIONAL_JAPANESE_STARTER:
        case U_LB_GLUE:
        case U_LB_WORD_JOINER:
        case U_LB_SPACE:
            return true;
        default:
            return false;
        }
    });
    return out;
}

}
