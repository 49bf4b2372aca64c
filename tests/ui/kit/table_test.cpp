/*
 * Checks the data table from number formatting up to tables of 100,000 rows. Cell contents decide
 * the column alignment, density decides the row height, and a scroll handle lets the table build
 * just the rows near the view. The large tests compare element counts and row reads between
 * frames, since that is where a lost optimisation would show. Keyboard focus must survive this,
 * including on a row that has scrolled out of sight.
 */
#include "ui/kit/table.h"

#include "ui/theme/themed.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zorv_ui::kit;

namespace {

// Neither column asks for an alignment, so the tables below derive it from their cells.
std::vector<Column> two_columns() { return {{std::nullopt, "name", "Name", std::nullopt}, {80.f, "n", "Amount", std::nullopt}}; }

// Row i holds its own index in both cells, one as text and one as a number, so the second column
// is purely numeric.
std::vector<Row> numbered(std::size_t count) {
    std::vector<Row> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({"row " + std::to_string(i), static_cast<double>(i)});
    return rows;
}

}

// Digits are the fewest that read back as the same double, written without an exponent, and commas
// go into the whole part alone. Negative zero loses its sign, and NaN and infinity share one
// placeholder text.
TEST(KitTable, NumbersKeepEveryDigitGroupedByThree) {
    struct Case {
        double x;
        char const* text;
    } cases[] = {
        {1234567.891, "1,234,567.891"}, {-0.5, "-0.5"}, {-0.0, "0"}, {1000, "1,000"}, {999, "999"},
        {0.1 + 0.2, "0.30000000000000004"}, {1e21, "1,000,000,000,000,000,000,000"}, {1e-7, "0.0000001"},
        {-1234, "-1,234"}, {std::numeric_limits<double>::quiet_NaN(), "\xE2\x80\x94"},
        {9223372036854775808.0, "9,223,372,036,854,776,000"},  // 2^63: its shortest digits, not its exact ones
        {-std::numeric_limits<double>::infinity(), "\xE2\x80\x94"},
    };
    for (auto c : cases)
        EXPECT_EQ(format_number(c.x), c.text) << c.x;
}

TEST(KitTable, ColumnsAlignByWhatTheyHoldUnlessToldOtherwise) {
    std::vector<Column> cols(4);
    cols[3].align = ColumnAlign::Center;
    // The second row has two cells, so the last two columns are judged by the first row alone. An
    // absent cell does not count against a numeric column.
    auto rows = Rows::of(std::make_shared<std::vector<Row> const>(std::vector<Row>{{1.0, 2.0, std::string(""), 3.0}, {std::string(""), std::string("x")}}));
    auto a = alignments(cols, rows);
    EXPECT_EQ(a[0], ColumnAlign::End);    // numbers and empty text
    EXPECT_EQ(a[1], ColumnAlign::Start);  // one non-empty text
    EXPECT_EQ(a[2], ColumnAlign::End);    // only an empty text: still "every present cell"
    EXPECT_EQ(a[3], ColumnAlign::Center);
    // With no rows there is nothing to judge by, so a column falls back to Start.
    EXPECT_EQ(alignments(cols, {})[0], ColumnAlign::Start);
    EXPECT_EQ(row_key("t", 3), "t/row-3");
}

TEST(KitTable, RowsFollowDensityAndShortRowsDrawEmptyCells) {
    for (auto [density, height] : {std::pair{zorv_core::theme::Density::Compact, 34.f}, {zorv_core::theme::Density::Roomy, 46.f}}) {
        gui::headless::Host host;
        auto theme = zorv_ui::theme::Theme::built_in_light();
        theme.density = density;
        auto w = host.open({500, 300}, [&](gui::Window& win, gui::App& app) {
            return zorv_ui::theme::themed(app, theme, [&] {
                return gui::Element(Table::make("t", two_columns(), std::vector<Row>{{std::string("short")}, {std::string("b"), 2.0}}).render(win, app));
            });
        });
        w->run_until_idle();
        // These heights equal spacing step 12 at the same densities, 34 compact and 46 roomy.
        EXPECT_FLOAT_EQ(w->bounds("row#0")->size.height, height);
        // The short row draws its name and nothing for the amount.
        EXPECT_EQ(w->display_list().all<gui::GlyphRunPrimitive>().size(), 2u + 3u);
    }
}

TEST(KitTable, AnEmptyTableRoundsAllOfItsHeaderCorners) {
    gui::headless::Host host;
    auto w = host.open({500, 300}, [](gui::Window& win, gui::App& app) {
        auto t = Table::make("t", two_columns(), std::vector<Row>{});
        t.radius = 8;
        return gui::Element(std::move(t).render(win, app));
    });
    w->run_until_idle();
    auto quads = w->display_list().all<gui::QuadPrimitive>();
    // With no rows the header is the single box drawn, so it is also the table's bottom edge and
    // needs all four corners rounded.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->radii, gui::Corners<float>::all(8));
}

TEST(KitTable, PressableRowsAreTabStopsThatPressOnEnter) {
    for (bool pressable : {false, true}) {
        gui::headless::Host host;
        std::vector<std::size_t> pressed;
        auto w = host.open({500, 300}, [&](gui::Window& win, gui::App& app) {
            auto t = Table::make("t", two_columns(), numbered(4));
            if (pressable)
                t = std::move(t).on_row_press([&](std::size_t i, gui::Window&, gui::App&) { pressed.push_back(i); });
            return gui::Element(std::move(t).render(win, app));
        });
        w->run_until_idle();
        // The first Tab lands on row 0 and the second on row 1, so the header is no tab stop. Rows
        // that cannot be pressed take no focus at all.
        w->key("tab");
        w->key("tab");
        w->key("enter");
        w->click_element("row#3");
        if (pressable)
            EXPECT_EQ(pressed, (std::vector<std::size_t>{1, 3}));
        else
            EXPECT_FALSE(w->window().focused());
    }
}

TEST(KitTable, AScrolledTableBuildsOnlyTheRowsInView) {
    std::size_t drawn_small = 0;
    // The small count has to come first, because its element count is what the large one is
    // compared with.
    for (std::size_t count : {1'000u, 100'000u}) {
        gui::headless::Host host;
        gui::ScrollHandle scroll;
        // The rows are shared through a pointer, so rendering a frame does not copy the whole
        // vector.
        auto rows = std::make_shared<std::vector<Row> const>(numbered(count));
        auto w = host.open({500, 400}, [&](gui::Window& win, gui::App& app) {
            auto t = Table::make("t", two_columns(), rows);
            t.scroll = scroll;
            return gui::Element(gui::div().flex().flex_col().size_full().child(std::move(t).render(win, app)));
        });
        w->run_until_idle();
        EXPECT_TRUE(w->bounds("row#0"));
        EXPECT_FALSE(w->bounds("row#50"));
        // Rows are 40 px high at the default density, so this moves down by 500 of them. Both
        // counts have that many rows, so neither scroll is cut short.
        w->scroll({100, 200}, {0, -40.f * 500});
        w->run_until_idle();
        EXPECT_TRUE(w->bounds("row#500")) << count;
        auto drawn = w->window().element_bounds().size();
        if (count == 1'000)
            drawn_small = drawn;
        else
            EXPECT_EQ(drawn, drawn_small);  // as many elements for 100,000 rows as for 1,000
    }
}

namespace {

// A pressable table of `count` rows below a 100 px band, in a 400 px box scrolled by
// `scroll`, building only the rows that box shows; presses are recorded.
gui::RootRender table_in_scroll(std::shared_ptr<std::vector<Row> const> rows, gui::ScrollHandle scroll, std::vector<std::size_t>& pressed) {
    // The recorder is captured by reference and must outlive the window. The band above matters:
    // the table does not start at the scroll's origin, so its offset must enter into which rows
    // are built.
    return [rows, scroll, &pressed](gui::Window& win, gui::App& app) {
        auto t = Table::make("t", two_columns(), rows).on_row_press([&pressed](std::size_t i, gui::Window&, gui::App&) {
            pressed.push_back(i);
        });
        t.rows_in_view_only = true;
        // The table does not scroll by itself here. It needs the handle of the box around it to
        // know which part of it is showing.
        t.enclosing = scroll;
        return gui::Element(gui::div().flex_col().h(400).w(500).overflow_y_scroll().track_scroll(scroll)
                                .child(gui::div().h(100).flex_shrink_none())
                                .child(std::move(t).render(win, app)));
    };
}

bool in_view(gui::headless::TestWindow const& w, std::string const& row) {
    auto b = w.bounds(row);
    // A row can be built and have bounds without being visible, so the position is checked too,
    // with half a pixel of tolerance.
    return b && b->top() > -0.5f && b->bottom() < 400.5f;  // far down, offsets are exact to a few thousandths
}

}

TEST(KitTable, ATableInAScrolledBoxBuildsTheRowsInViewAndKeepsTabOrder) {
    std::size_t drawn_small = 0;
    for (std::size_t count : {1'000u, 100'000u}) {
        gui::headless::Host host;
        gui::ScrollHandle scroll;
        std::vector<std::size_t> pressed;
        auto w = host.open({500, 400}, table_in_scroll(std::make_shared<std::vector<Row> const>(numbered(count)), scroll, pressed));
        w->run_until_idle();
        EXPECT_TRUE(in_view(*w, "row#0"));
        // Row 30 would start over 1,200 px down, far outside the 400 px box, so it must not be
        // built.
        EXPECT_FALSE(w->bounds("row#30"));
        auto drawn = w->window().element_bounds().size();
        if (count == 1'000)
            drawn_small = drawn;
        else
            EXPECT_EQ(drawn, drawn_small) << "as many elements for 100,000 rows as for 1,000";

        // Tab goes down the rows past the ones first built, each brought into view.
        for (int i = 0; i < 15; ++i)
            w->key("tab");
        EXPECT_TRUE(in_view(*w, "row#14"));
        w->key("enter");
        EXPECT_EQ(pressed, (std::vector<std::size_t>{14}));

        // Scrolled far away with the wheel, the focused row keeps focus and its keys, and
        // Tab goes on from it.
        w->scroll({200, 200}, {0, -40.f * 5'000});
        w->run_until_idle();
        EXPECT_FALSE(in_view(*w, "row#14"));
        // The key still reaches row 14, so the focused row has to stay available though it is out
        // of view. Otherwise the second 14 would be missing.
        w->key("enter");
        w->key("tab");
        EXPECT_TRUE(in_view(*w, "row#15"));
        w->key("enter");
        EXPECT_EQ(pressed, (std::vector<std::size_t>{14, 14, 15}));

        // Back from the first row, focus goes round to the last.
        scroll.scroll_to_top();
        w->window().refresh();
        w->run_until_idle();
        // The click presses row 0 as well as focusing it, so the recorder gains an entry and the
        // check below looks at the last one.
        w->click_element("row#0");
        w->key("shift-tab");
        w->run_until_idle();
        EXPECT_TRUE(in_view(*w, "row#" + std::to_string(count - 1)));
        w->key("enter");
        EXPECT_EQ(pressed.back(), count - 1);
    }
}

TEST(KitTable, AScrolledTableReadsOnlyTheRowsItBuildsOnceItsColumnsAreAligned) {
    gui::headless::Host host;
    gui::ScrollHandle scroll;
    std::size_t reads = 0;
    // The holder's identity stands for the identity of the data. While it is the same object,
    // alignments found earlier are reused, even though a new Rows is built in each frame.
    auto holder = std::make_shared<int const>(0);
    auto w = host.open({500, 400}, [&](gui::Window& win, gui::App& app) {
        Rows rows{100'000, [&reads](std::size_t i) {
                      ++reads;
                      return Row{"row " + std::to_string(i), static_cast<double>(i)};
                  },
                  holder};
        auto t = Table::make("t", two_columns(), std::move(rows)).on_row_press([](std::size_t, gui::Window&, gui::App&) {});
        t.scroll = scroll;
        return gui::Element(gui::div().flex().flex_col().size_full().child(std::move(t).render(win, app)));
    });
    w->run_until_idle();
    // A column counts as numeric only if no row holds other text, so the first frame has to read
    // them all.
    EXPECT_GE(reads, 100'000u);  // the number column is aligned by every row
    reads = 0;
    for (int step = 0; step < 10; ++step) {
        // Ten steps of 400 px move 4,000 px, which is 100 rows of 40.
        w->scroll({100, 200}, {0, -400.f});
        w->run_until_idle();
    }
    EXPECT_TRUE(w->bounds("row#100"));
    // About ten rows fit in the view. The bound of 40 reads a step leaves room for extra rows and
    // repeated reads, yet is far below a full pass.
    EXPECT_LT(reads, 10u * 40u);
    // New rows are aligned again.
    holder = std::make_shared<int const>(1);
    w->window().refresh();
    w->run_until_idle();
    EXPECT_GE(reads, 100'000u);
}
