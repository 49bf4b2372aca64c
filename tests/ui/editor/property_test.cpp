// Any operation on random small sources leaves the selection inside the text on character
// boundaries, keeps the text valid UTF-8, and the result presents with whole segment maps.
// Run under the sanitizer preset as well: it reads and writes at every offset it is given.
#include "ui/editor/code/code.h"
#include "ui/editor/edits/blocks.h"
#include "ui/editor/edits/moves.h"
#include "ui/editor/edits/text.h"
#include "ui/editor/markdown/present.h"
#include "ui/editor/picker/picker.h"
#include "ui/editor/table/grid.h"

#include "core/utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace editor = zorv_ui::editor;
namespace edits = editor::edits;
namespace view = editor::view;

// The sources are joined from whole tokens, not single bytes, so each one is valid UTF-8 and a
// failed UTF-8 check points at the operation. Half-open markers and characters of two to four
// bytes are included, because those are where an offset goes wrong.
char const* const pieces[] = {"a", "bc", "é", "中", "🙂", " ", "  ", "\n", "\n\n", "*", "**", "_", "~~", "`", "```", "[", "](u)",
                              "](page:P?x=1)", "# ", "- ", "1. ", "> ", "| ", " |", "|---|", "---", "\\", "[ ] ", "[x] ",
                              "[^a]", "[^a]: n\n", "<br>", "\t", "&amp;", "![p](q)", "    ", "e\xCC\x81"};

// Joins zero to eight pieces, repeats allowed; zero gives the empty source, so operations also run
// on a text with nothing in it.
std::string random_source(std::mt19937& r) {
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::string s;
    for (int n = std::uniform_int_distribution<int>(0, 8)(r); n > 0; --n)
        s += pieces[pick(r)];
    return s;
}

// The draw includes s.size(), since the end of the text is a caret position too. It may land
// inside a character, so it is moved back to a boundary: offset 1 in "é" (two bytes) becomes 0.
std::size_t random_offset(std::mt19937& r, std::string_view s) {
    return view::floor_boundary(s, std::uniform_int_distribution<std::size_t>(0, s.size())(r));
}

// Segments must tile the block's text: the first starts at 0, each next one starts where the last
// ended. An ASSERT here returns from this helper only, so the calling loop goes on to its next
// round.
void check_blocks(std::string_view text, std::vector<view::Block> const& blocks, std::string const& context) {
    for (auto const& b : blocks) {
        std::size_t display = 0;
        for (auto const& s : b.segments) {
            ASSERT_EQ(s.display.start, display) << context;
            ASSERT_LE(s.display.start, s.display.end) << context;
            ASSERT_LE(s.source.end, text.size()) << context;
            // A plain segment maps byte for byte, so both lengths agree; an atomic one may show a
            // different number of bytes than it covers.
            if (!s.atomic) {
                ASSERT_EQ(s.display.size(), s.source.size()) << context;
            }
            display = s.display.end;
        }
        // A block without segments passes only if its text is empty.
        ASSERT_EQ(display, b.text.size()) << context;
        ASSERT_LE(b.whole.end, text.size()) << context;
        ASSERT_LE(b.content.end, text.size()) << context;
    }
}

TEST(EditorProperty, OperationsKeepTheSelectionOnBoundaries) {
    // The engine gives the same numbers for this seed everywhere, but the distributions are left
    // to the standard library, so a failing round is sure to repeat only with the same library.
    std::mt19937 r(1216);
    std::vector<std::string> const typed = {"a", " ", "*", "-", "_", "}", "é", "中", "|", "["};
    for (int round = 0; round < 20000; ++round) {
        auto const text = random_source(r);
        auto a = random_offset(r, text);
        auto b = random_offset(r, text);
        if (a > b)
            std::swap(a, b);
        // About half the rounds collapse the selection to a caret, which many operations treat
        // apart from a range.
        if (r() % 2)
            b = a;
        auto const shown = editor::markdown::present_writing(text, {}, b);
        edits::Doc const doc{text, shown.blocks};
        // Draws 0 to 16; 16 has no label and goes to default. A new case needs a larger modulus or
        // it never runs.
        auto const op = r() % 17;
        edits::Edited e;
        switch (op) {
        case 0: e = edits::delete_range(doc, a, b); break;
        case 1: e = edits::insert(doc, a, b, typed[r() % typed.size()]); break;
        case 2: e = edits::backspace(doc, a, b); break;
        case 3: e = edits::delete_forward(doc, a, b); break;
        case 4: e = edits::toggle(doc, a, b, static_cast<edits::Mark>(r() % 4)); break;
        case 5: e = edits::paste(doc, a, b, random_source(r)); break;
        case 6: e = edits::split(doc, a, b); break;
        case 7: e = edits::line_break(doc, a, b); break;
        // An empty result means there was nothing to shift; the round then goes on with the text
        // as it was and the caret at a.
        case 8: e = edits::shift(doc, a, b, r() % 2).value_or(edits::unchanged(text, a)); break;
        case 9: e = editor::code::insert(doc, a, b, typed[r() % typed.size()]); break;
        case 10: e = editor::code::split(doc, a, b); break;
        case 11: e = editor::code::backspace(doc, a, b); break;
        case 12: e = editor::code::shift(doc, a, b, r() % 2); break;
        case 13:
            e = editor::picker::turn_into(doc, a, {static_cast<editor::picker::TurnKind>(r() % 9), static_cast<std::uint8_t>(1 + r() % 3)});
            break;
        case 14:
            // The target is a gap between blocks, so it has one more value than there are blocks.
            // The empty check avoids a modulo by zero.
            e = edits::move_block(doc, shown.blocks.empty() ? 0 : r() % shown.blocks.size(), r() % (shown.blocks.size() + 1))
                    .value_or(edits::unchanged(text, a));
            break;
        case 15: e = editor::code::delete_forward(doc, a, b); break;
        default: {
            std::vector<std::string> const one{"![x](y)"};
            e = edits::insert_blocks(doc, a, one);
        }
        }
        // Holds the operation, source and selection, taken before settling, so a failure can be
        // written down as a fixed case.
        auto const context = "op " + std::to_string(op) + " on \"" + text + "\" at " + std::to_string(a) + ".." + std::to_string(b);
        // Settling may rewrite tables and move the selection, so the checks below judge the
        // operation and the settling together.
        e = editor::table::settle(text, e);
        ASSERT_LE(e.start, e.end) << context;
        ASSERT_LE(e.end, e.text.size()) << context << " gives \"" << e.text << "\"";
        // Comes after the two range checks, so boundaries are only asked for at offsets inside the
        // text.
        ASSERT_TRUE(view::is_boundary(e.text, e.start) && view::is_boundary(e.text, e.end)) << context;
        ASSERT_TRUE(zorv_core::utf8::is_valid(e.text)) << context << " gives \"" << e.text << "\"";
        auto const again = editor::markdown::present_writing(e.text, {}, e.end);
        check_blocks(e.text, again.blocks, context);
    }
}

}

namespace {

// Presenting never fails, whatever the bytes (invalid UTF-8 included), and every block's
// ranges stay inside the source.
TEST(EditorProperty, PresentingAnyBytes) {
    std::mt19937 r(77);
    // Bytes are drawn one at a time, so a lead byte such as C3 often stands without its
    // continuation, and FF is never valid in UTF-8.
    std::string const alphabet = "ab |*_`[]()!#>-1.\\~<&;^:\n\t \xC3\xA9\xE4\xB8\xAD\xFF\x80";
    for (int round = 0; round < 3000; ++round) {
        std::string s;
        for (int n = std::uniform_int_distribution<int>(0, 40)(r); n > 0; --n)
            s += alphabet[r() % alphabet.size()];
        // Left as drawn, without moving back to a boundary, so the caret may fall inside a
        // character.
        auto const caret = std::uniform_int_distribution<std::size_t>(0, s.size())(r);
        auto const shown = editor::markdown::present_writing(s, {}, caret);
        check_blocks(s, shown.blocks, "\"" + s + "\"");
        // The result is dropped: the check is only that the call returns for these bytes.
        editor::code::present(s, "markdown");
    }
}

}
