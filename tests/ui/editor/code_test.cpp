// The code editor's presentation, indentation edits and find.
#include "dump.h"
#include "marks.h"

#include "ui/editor/code/code.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace code = zorv_ui::editor::code;
namespace edits = zorv_ui::editor::edits;
using editor_test::mark;
using editor_test::unmark;

TEST(EditorCode, PresentsOneBlockPerLine) {
    EXPECT_EQ(editor_test::dump(code::present("", "rust")), "code line whole 0..0 content 0..0\n  text \"\"\n  segments 0..0:0..0\n");
    EXPECT_EQ(code::present("a\n", "rust").size(), 2u);
    // A string over two lines colours the end of one and the start of the next.
    EXPECT_EQ(editor_test::dump(code::present("x `a\nb` y", "js")),
              "code line whole 0..4 content 0..4\n  text \"x `a\"\n  segments 0..2:0..2 2..4:2..4\n  styles 0..2 plain 2..4 T1\n"
              "code line whole 5..9 content 5..9\n  text \"b` y\"\n  segments 0..2:5..7 2..4:7..9\n  styles 0..2 T1 2..4 plain\n");
}

using Op = std::function<edits::Edited(edits::Doc const&, std::size_t, std::size_t)>;

TEST(EditorCode, Edits) {
    auto typing = [](std::string s) { return Op([s](auto const& d, auto a, auto b) { return code::insert(d, a, b, s); }); };
    Op const enter = [](auto const& d, auto a, auto b) { return code::split(d, a, b); };
    Op const back = [](auto const& d, auto a, auto b) { return code::backspace(d, a, b); };
    Op const forward = [](auto const& d, auto a, auto b) { return code::delete_forward(d, a, b); };
    Op const tab = [](auto const& d, auto a, auto b) { return code::shift(d, a, b, false); };
    Op const untab = [](auto const& d, auto a, auto b) { return code::shift(d, a, b, true); };
    struct Row {
        char const* before;
        Op op;
        char const* after;
    } const rows[] = {
        {"x\n    ‸", typing("}"), "x\n  }‸"},
        {" ‸", typing("}"), " }‸"},
        {"a  ‸", typing("}"), "a  }‸"},
        // White space beyond ASCII counts as white space where a line's indent or ends are read.
        {"\u3000  ‸", typing("}"), "\u3000}‸"},
        {"x\n\u3000‸", typing("}"), "x\n\u3000}‸"},  // the two bytes before the caret are no blanks
        {"f(\u00A0‸", enter, "f(\u00A0\n  ‸"},
        {"  if (x) {‸\u3000}", enter, "  if (x) {\n    ‸\n  \u3000}"},
        {"  if (x) {‸}", enter, "  if (x) {\n    ‸\n  }"},
        {"def f():‸", enter, "def f():\n  ‸"},
        {"  ab‸cd", enter, "  ab\n  ‸cd"},
        {"   ‸", back, "  ‸"},
        {"    ‸", back, "  ‸"},
        {"\t‸", back, "‸"},
        {"ae\xCC\x81‸", back, "a‸"},
        {"‸ab", forward, "‸b"},
        {"ab‸", forward, "ab‸"},
        {"ab‸cd", tab, "ab  ‸cd"},
        {"⟦a\n\nb\nc⟧", tab, "⟦  a\n\n  b\n  c⟧"},
        {" ‸a", untab, "‸a"},
        {"  a⟦\n  b⟧", untab, "a⟦\nb⟧"},
    };
    for (auto const& r : rows) {
        auto const m = unmark(r.before);
        std::vector<zorv_ui::editor::view::Block> none;
        EXPECT_EQ(mark(r.op(edits::Doc{m.text, none}, m.start, m.end)), r.after) << r.before;
    }
}

TEST(EditorCode, FindIgnoresCase) {
    using R = zorv_ui::editor::view::Range;
    EXPECT_EQ(code::matches("ab AB", "aB"), (std::vector<R>{{0, 2}, {3, 5}}));
    EXPECT_TRUE(code::matches("ab", "").empty());
    // Characters whose lower case has another length keep the ranges on the code's own text.
    EXPECT_EQ(code::matches("\xC8\xBA" "ab", "AB"), (std::vector<R>{{2, 4}}));  // Ⱥ lowers to three bytes
    EXPECT_EQ(code::matches("\xE2\x84\xAA" "k", "k"), (std::vector<R>{{0, 3}, {3, 4}}));  // the Kelvin sign lowers to "k"
    EXPECT_EQ(code::matches("\xC8\xBA", "\xE2\xB1\xA5"), (std::vector<R>{{0, 2}}));
}

}
