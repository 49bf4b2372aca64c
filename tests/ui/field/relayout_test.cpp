// Laying a text out again after an edit, reusing the lines the edit left alone, gives the
// layout a fresh one gives: rows, line starts, glyphs and runs alike.
#include "ui/field/layout.h"

#include <random>
#include <set>

#include <gtest/gtest.h>

using namespace zorv_ui::field;

namespace {

void expect_same_line(gui::WrappedLine const& a, gui::WrappedLine const& b) {
    ASSERT_EQ(a.layout().length, b.layout().length);
    ASSERT_EQ(a.layout().width, b.layout().width);
    ASSERT_EQ(a.row_count(), b.row_count());
    for (std::size_t r = 0; r < a.row_count(); ++r)
        ASSERT_EQ(a.row_range(r), b.row_range(r));
    ASSERT_EQ(a.glyphs().size(), b.glyphs().size());
    for (std::size_t i = 0; i < a.glyphs().size(); ++i) {
        ASSERT_EQ(a.glyphs()[i].glyph.index, b.glyphs()[i].glyph.index);
        ASSERT_EQ(a.glyphs()[i].glyph.x, b.glyphs()[i].glyph.x);
        ASSERT_EQ(a.glyphs()[i].run, b.glyphs()[i].run);
    }
}

void expect_same(Geometry const& a, Geometry const& b) {
    ASSERT_EQ(a.rows, b.rows);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (std::size_t k = 0; k < a.lines.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(a.lines[k].start, b.lines[k].start);
        ASSERT_EQ(a.lines[k].first_row, b.lines[k].first_row);
        ASSERT_EQ(a.lines[k].runs(), b.lines[k].runs());
        expect_same_line(a.lines[k].line(), b.lines[k].line());
    }
    ASSERT_EQ(a.wrapped_rows, b.wrapped_rows);
    ASSERT_EQ(a.widest_line, b.widest_line);
    ASSERT_EQ(a.widest_row, b.widest_row);
}

gui::TextRun run(std::size_t length, gui::Hsla color, std::optional<float> underline = {}) {
    gui::TextRun r{length, {}, color, {}, {}, {}};
    if (underline)
        r.underline = gui::Underline{color, *underline, false};
    return r;
}

// One run over the text, or the runs of a composition (plain, underlined, plain), or a
// colour that changes for the whole text.
std::vector<gui::TextRun> runs_for(std::size_t length, std::mt19937& random) {
    switch (random() % 4) {
    case 0: {
        // Often at the text's end, where the composition's run is the last one.
        std::size_t const a = random() % (length + 1), b = random() % 2 == 0 ? length : a + random() % (length - a + 1);
        std::vector<gui::TextRun> out;
        for (auto r : {run(a, gui::black()), run(b - a, gui::black(), 1.f), run(length - b, gui::black())})
            if (r.length > 0)
                out.push_back(r);
        return out;
    }
    case 1: return {run(length, gui::white())};
    default: return {run(length, gui::black())};
    }
}

}

TEST(Relayout, RandomEditsGiveTheLayoutOfAFreshShaping) {
    std::mt19937 random(9);
    std::string const pieces[] = {"a", "b", " ", " ", "\n", "\n\n", "\xC3\xA9", "\xE6\x97\xA5", "wordy", "x\xCC\x81"};
    gui::MonospaceShaper shaper;
    std::size_t reused = 0, lines_seen = 0;
    for (int round = 0; round < 12; ++round) {
        std::optional<float> wrap;
        if (round % 3 != 0)
            wrap = static_cast<float>(20 + random() % 120);
        // Short texts, and long ones of several hundred lines whose blocks of lines the
        // edits mostly leave alone.
        bool const long_text = round % 2 == 1;
        std::string text;
        for (std::size_t i = 0, n = random() % (long_text ? 4000 : 400); i < n; ++i)
            text += pieces[random() % std::size(pieces)];
        FieldText shown(text);
        auto runs = runs_for(text.size(), random);
        LaidOut before{shown, runs,
                       std::make_shared<Geometry const>(relay(shaper, shown, runs, 10, 10, wrap, nullptr))};
        for (int step = 0; step < (long_text ? 15 : 60); ++step) {
            SCOPED_TRACE(testing::Message() << "round " << round << " step " << step);
            // Typing, deleting, joining and splitting lines, pasting several lines.
            std::size_t const at = random() % (text.size() + 1);
            std::size_t const gone = std::min(text.size() - at, static_cast<std::size_t>(random() % 4 == 0 ? random() % 40 : random() % 2));
            std::string with;
            for (std::size_t i = 0, n = random() % 3 == 0 ? 0 : random() % (random() % 5 == 0 ? 30 : 2); i < n; ++i)
                with += pieces[random() % std::size(pieces)];
            text.replace(at, gone, with);
            shown = shown.replaced(at, gone, with);
            // A field keeps one run over its text between edits; a composition or a
            // disabled field changes the runs.
            if (random() % 3 == 0 || before.runs.size() != 1)
                runs = runs_for(text.size(), random);
            else
                runs = {run(text.size(), before.runs[0].color)};
            auto relaid = relay(shaper, shown, runs, 10, 10, wrap, &before);
            auto fresh = relay(shaper, shown, runs, 10, 10, wrap, nullptr);
            expect_same(relaid, fresh);
            if (!long_text)
                expect_same(fresh, Geometry::make(shape_lines(shaper, text, runs, 10, 10, wrap), 10));
            if (HasFatalFailure())
                return;
            std::set<ShapedLine const*> had;
            for (auto const& l : before.geometry->lines)
                had.insert(l.shaped.get());
            for (auto const& l : relaid.lines)
                reused += had.count(l.shaped.get());
            lines_seen += relaid.lines.size();
            before = LaidOut{shown, runs, std::make_shared<Geometry const>(std::move(relaid))};
        }
    }
    // Most edits touch one or two lines: most lines come from the layout before.
    EXPECT_GT(reused * 2, lines_seen);
}
