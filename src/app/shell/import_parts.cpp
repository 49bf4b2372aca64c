/*
 * Builds the blocks that the import sheets stack: the header, the summary sentence, the column
 * matching card, the sample rows and the list of rows that don't fit. Each block is drawn from the
 * import state passed in and changes none of it. User choices travel back through handlers that
 * hold a weak handle to DataFlows and call its methods, after which a later build shows the
 * result. The problem list alone keeps something between builds, its row measurements, which the
 * window stores under a fixed key.
 */
#include "app/shell/data_parts.h"

#include "app/shell/frames.h"
#include "app/shell/marks.h"

#include "data/exports/size_in_words.h"
#include "data/import/values/preview_text.h"
#include "ui/controls/select.h"

#include "gui/variable_list.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace zorv_mac::shell::import_sheets {

using gui::px;
using zorv_ui::icons::IconName;
namespace df = dataflows;

// The handler can outlive the flows, so it holds a weak handle and does nothing once they are
// gone. Locking yields a shared pointer to a pointer, hence the double dereference.
sheets::Handler on_flows(dataflows::DataFlows& flows, std::function<void(dataflows::DataFlows&)> f) {
    return [weak = flows.handle(), f = std::move(f)](gui::Window&, gui::App&) {
        if (auto alive = weak.lock())
            f(**alive);
    };
}

gui::Div text_of(std::string text, gui::Hsla color, float size, int weight) {
    return gui::div().text_color(color).text_size(size).font_weight(weight).child(gui::text(std::move(text)));
}

// Unlike text_of, which sets no limit on its lines, this clamps the text to one line and ends it
// in an ellipsis. The zero minimum width is what allows it to shrink inside a row.
gui::Div one_line(std::string text, gui::Hsla color, float size, int weight) {
    return gui::div().min_w(px(0)).overflow_x_hidden().text_ellipsis().line_clamp(1).text_color(color).text_size(size)
        .font_weight(weight).child(gui::text(std::move(text)));
}

// Items are aligned at the start so that the icon stays beside the first line when a long text
// wraps.
gui::Div notice_line(std::string const& text, Theme const& theme) {
    return gui::div().flex().flex_row().items(gui::AlignItems::Start).gap(8)
        .child(gui::div().flex_shrink_none().child(overlays::icon(IconName::Warning, 14, theme.warn)))
        .child(gui::div().flex_1().min_w(px(0)).text_color(theme.ink2).text_size(12.5f).child(gui::text(text)));
}

gui::Div header_row(Space const& space, std::string const& title, std::string const& subtitle, Theme const& theme) {
    return gui::div().flex().flex_row().items(gui::AlignItems::Start).gap(12)
        .child(sidebar::letter_tile(space.letter, space.color, theme, 36))
        .child(gui::div().flex_1().min_w(px(0)).child(sheets::title(title, subtitle, theme)));
}

// Returns the sentence with its tone: 0 when every row fits, 1 when some are skipped, 2 when none
// fit. For example ready 8, total 10, skipped 2 and no files begins "8 of 10 rows ready to
// import." with tone 1. The caller works out `skipped`; it is not checked against the other two
// counts.
std::pair<std::string, int> summary_sentence(std::uint64_t ready, std::uint64_t total, std::uint64_t skipped, std::uint64_t files,
                                             std::uint64_t bytes, std::string const& target) {
    std::string clause;
    if (files > 0)
        clause = " with " + df::counted(files, "file") + " (" + zorv_data::exports::size_in_words(bytes) + ")";
    // This test comes before the one for skipped rows so that an empty file, with 0 ready and 0
    // skipped, reads as "None of the" and not as "All" rows ready.
    if (ready == 0)
        return {"None of the " + df::counted(total, "row") + " fit " + target + " yet.", 2};
    if (skipped == 0)
        return {"All " + df::counted(ready, "row") + " ready to import" + clause + ".", 0};
    return {std::to_string(ready) + " of " + std::to_string(total) + " rows ready to import" + clause + ". " +
                df::counted(skipped, "row") + " won't fit and will be skipped.",
            1};
}

gui::Div preview_summary_line(std::uint64_t ready, std::uint64_t total, std::uint64_t skipped, std::uint64_t files,
                              std::uint64_t bytes, std::string const& target, Theme const& theme) {
    auto [sentence, tone] = summary_sentence(ready, total, skipped, files, bytes, target);
    // The tone also picks the icon below: a check mark for 0 and the warning sign for both 1 and
    // 2.
    auto color = tone == 0 ? theme.ok : tone == 1 ? theme.warn : theme.bad;
    return gui::div().id("import-summary").flex().flex_row().items_center().gap(8)
        .child(gui::div().flex_shrink_none().child(overlays::icon(tone == 0 ? IconName::Check : IconName::Warning, 14, color)))
        .child(gui::div().flex_1().min_w(px(0)).text_color(theme.ink).text_size(12.5f).font_weight(600).child(gui::text(sentence)));
}

// ---- the column matching card --------------------------------------------------------------

std::string matching_summary(std::vector<std::string> const& headers, std::vector<df::ColumnMatch> const& matches) {
    // Collects the positions of the file columns in use. Being a set, it counts a file column once
    // even if two table columns draw from it.
    std::set<std::size_t> used;
    for (auto const& match : matches)
        if (match.source)
            used.insert(*match.source);
    std::vector<std::string> left;
    for (std::size_t i = 0; i < headers.size(); ++i)
        if (!used.count(i))
            left.push_back(headers[i]);
    // A file without headers also ends here, since nothing is left over.
    if (left.empty())
        return "All file columns matched";
    // Up to three leftover names are spelled out, more are just counted. With headers A to E and
    // matches on positions 0 and 2, the text is "Not imported: B, D, E"; with only position 0
    // matched it is "4 file columns not imported".
    if (left.size() > 3)
        return std::to_string(left.size()) + " file columns not imported";
    std::string joined;
    for (auto const& name : left)
        joined += (joined.empty() ? "" : ", ") + name;
    return "Not imported: " + joined;
}

std::string placeholder_of(zorv_data::catalog::CatalogColumn const& column) {
    // The default is tested first, so a column that is optional and also has a default says "Use
    // default".
    if (column.default_value)
        return "Use default";
    return column.optional ? "Leave empty" : "Choose a column\xE2\x80\xA6";
}

gui::Div kind_pill(zorv_data::catalog::ColumnKind const& kind, Theme const& theme) {
    return gui::div().flex_shrink_none().px_(6).py(1.5f).rounded(5).bg(theme.sunk).text_color(theme.muted).text_size(11)
        .child(gui::text(zorv_data::import::values::column_kind_label(kind)));
}

// Draws one row for each visible column of the table, with a picker over the file's headers. A
// picker's value is the header's position written as a decimal string, or the empty string for no
// file column; choose_import_column receives that string unchanged. Positions are used because two
// headers may carry the same text.
gui::Div column_matching_card(df::SingleImport const& single, df::CatalogTable const& table, bool importing,
                              df::DataFlows& flows, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto card = gui::div().id("import-matching").flex().flex_col().rounded(10).border(1, theme.line).overflow_hidden()
                    .child(gui::div().flex().flex_row().items_center().justify(gui::Justify::SpaceBetween).gap(12).px_(12).py(7)
                               .bg(theme.sunk)
                               .child(gui::div().flex_shrink_none().child(text_of("Columns", theme.ink2, 11.5f, 600)))
                               .child(one_line(matching_summary(single.headers, single.matches), theme.muted, 11.5f, 400)
                                          .id("import-matching-summary")));
    auto list = gui::div().id("import-columns").flex().flex_col().max_h(px(columns_height)).overflow_y_scroll();
    auto columns = table.visible_columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto const& column = *columns[i];
        // Matches are found by column name and not by position, so their order need not follow the
        // visible columns. A column without a match entry and one whose entry has no source both
        // leave `chosen` empty.
        auto match = std::find_if(single.matches.begin(), single.matches.end(), [&](auto const& m) { return m.column == column.name; });
        std::optional<std::size_t> chosen;
        if (match != single.matches.end())
            chosen = match->source;
        bool may_be_empty = column.optional || column.default_value.has_value();
        // The first option has the empty value, which lets the user take back a choice. Its label
        // tells what happens to the column when no file column feeds it.
        std::vector<zorv_ui::controls::SelectOption> options{{"", placeholder_of(column), std::nullopt}};
        for (std::size_t h = 0; h < single.headers.size(); ++h)
            options.push_back({std::to_string(h), single.headers[h], std::nullopt});
        zorv_ui::controls::select::Select picker("import-match-" + std::to_string(i), std::move(options),
                                                 chosen ? std::to_string(*chosen) : std::string());
        picker.width = zorv_ui::controls::select::Width::Fixed;
        picker.fixed_width = 220;
        picker.disabled = importing;
        // The column name is copied into the handler because it runs later, while `column` refers
        // into the table passed to this call.
        auto picked = std::move(picker).on_change(with_flows<std::string>(
            flows, [name = column.name](df::DataFlows& f, std::string const& value) { f.choose_import_column(name, value); }));
        auto left = gui::div().flex().flex_row().items_center().gap(7).flex_1().min_w(px(0))
                        .child(one_line(column.name, theme.ink, 12.5f, 600))
                        .child(kind_pill(column.kind, theme));
        // The mark shows for a column that must have a value and has no source yet. Choosing a
        // header removes it on the next build, and optional columns or those with a default don't
        // get it.
        if (!may_be_empty && !chosen)
            left = std::move(left).child(text_of("Required", theme.warn, 11, 400).id("import-required-" + std::to_string(i)));
        auto row = gui::div().id("import-column-" + std::to_string(i)).flex().flex_row().items_center()
                       .justify(gui::Justify::SpaceBetween).gap(12).px_(12).py(6).flex_shrink_none();
        // The dividing line is the top border of each row but the first, which already meets the
        // card's heading.
        if (i > 0)
            row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
        list = std::move(list).child(std::move(row).child(std::move(left))
                                         .child(gui::div().flex_shrink_none().child(std::move(picked).into_any_element(window, app))));
    }
    return std::move(card).child(std::move(list));
}

// ---- samples and problems ------------------------------------------------------------------

namespace {

// The fixed width keeps the "#" of the heading and the row numbers below it in one column,
// whatever their length or font.
gui::Div number_cell(std::string text, gui::Hsla color, float size, Theme const& theme, bool mono) {
    auto cell = gui::div().w(28).flex_shrink_none().text_color(color).text_size(size).child(gui::text(std::move(text)));
    return mono ? std::move(cell).font_family(std::string(theme.fonts.mono)) : std::move(cell);
}

// Cells share the free width equally and may shrink below their text, so the same column lines up
// in each row without measuring the contents.
gui::Div shared_cell(std::string text, gui::Hsla color, float size, int weight) {
    return gui::div().flex_1().min_w(px(0)).overflow_x_hidden().text_ellipsis().line_clamp(1).text_color(color)
        .text_size(size).font_weight(weight).child(gui::text(std::move(text)));
}

}

gui::Div sample_table(df::TablePreview const& preview, Theme const& theme) {
    // At most five columns are shown. Heading and rows both run to this limit, which keeps them in
    // step.
    auto n = std::min<std::size_t>(5, preview.columns.size());
    auto heading = gui::div().id("import-samples-heading").flex().flex_row().items_center().gap(10).px_(12).py(6).bg(theme.sunk)
                       .child(number_cell("#", theme.muted, 11, theme, false).id("import-samples-hash"));
    for (std::size_t i = 0; i < n; ++i)
        heading = std::move(heading).child(shared_cell(preview.columns[i], theme.muted, 11.5f, 600).id("import-samples-column-" + std::to_string(i)));
    auto table = gui::div().id("import-samples").flex().flex_col().rounded(10).border(1, theme.line).overflow_hidden()
                     .child(std::move(heading));
    for (std::size_t r = 0; r < preview.samples.size(); ++r) {
        // The number shown is the one stored with the sample, not its place in this table, while
        // the element ids use the place.
        auto const& sample = preview.samples[r];
        auto line = gui::div().id("import-sample-" + std::to_string(r)).flex().flex_row().items_center().gap(10).px_(12).py(6)
                        .border_widths({1, 0, 0, 0}, theme.line).child(number_cell(std::to_string(sample.row), theme.muted, 11.5f, theme, true));
        // A sample can have fewer cells than there are columns. With n at 5 and three cells, the
        // last two are drawn empty, so the others keep their places and nothing is read past the
        // end.
        for (std::size_t i = 0; i < n; ++i)
            line = std::move(line).child(shared_cell(i < sample.cells.size() ? sample.cells[i] : std::string(), theme.ink, 12, 400));
        table = std::move(table).child(std::move(line));
    }
    return table;
}

gui::Div problems_card(std::vector<Problem> const& problems, bool show_all, df::DataFlows& flows, gui::Window& window,
                       gui::App& app) {
    auto theme = Theme::of(window, app);
    auto total = problems.size();
    // Until "Show all" is chosen the list stops at problems_shown; a shorter list is shown whole.
    auto shown = show_all ? total : std::min(total, problems_shown);
    auto card = gui::div().id("import-problems-card").flex().flex_col().rounded(10).border(1, theme.line).overflow_hidden()
                    .child(gui::div().flex().flex_row().items_center().justify(gui::Justify::SpaceBetween).px_(12).py(6).bg(theme.sunk)
                               .child(gui::div().flex().flex_row().items_center().gap(6)
                                          .child(overlays::icon(IconName::Warning, 13, theme.warn))
                                          .child(text_of("Rows that won't fit", theme.ink2, 11.5f, 600)))
                               .child(text_of(df::counted(total, "issue"), theme.muted, 11.5f, 400)));
    // Every row of a file can fail, and "Show all" lists them all: only the lines in view
    // are built, each measured as it comes into view (a long message wraps).
    auto rows = window.element_state<std::shared_ptr<gui::VariableListState>>(
        "import-problems-rows", [] { return std::make_shared<gui::VariableListState>(); });
    gui::VariableList lines;
    lines.estimate = problem_estimate;
    lines.keys.reserve(shown);
    // A key mixes the line's index with its message, so a line gets a new key when its message
    // changes. The hash is shifted up by 20 bits and leaves the low bits to the index, so equal
    // messages on different lines still have different keys for the first 1,048,576 lines.
    for (std::size_t i = 0; i < shown; ++i)
        lines.keys.push_back(i ^ (std::hash<std::string>{}(problems[i].second.message) << 20));
    auto list = gui::variable_list(window, lines, rows, [&](std::size_t i) {
                    // The table title is present when problems of several tables are listed
                    // together. Row 12 then reads as the title, a middle dot and "Row 12"; without
                    // a title it is just "Row 12".
                    auto const& [table, problem] = problems[i];
                    auto label = table ? *table + " \xC2\xB7 Row " + std::to_string(problem.row) : "Row " + std::to_string(problem.row);
                    auto line = gui::div().id("import-problem-" + std::to_string(i)).flex().flex_row().items(gui::AlignItems::Start)
                                    .gap(10).px_(12).py(6).flex_shrink_none()
                                    .child(gui::div().flex_shrink_none().text_color(theme.muted).text_size(11.5f)
                                               .font_family(std::string(theme.fonts.mono)).child(gui::text(label)))
                                    .child(gui::div().flex_1().min_w(px(0)).text_color(theme.ink2).text_size(12)
                                               .child(gui::text(problem.message)));
                    if (i > 0)
                        line = std::move(line).border_widths({1, 0, 0, 0}, theme.line);
                    return gui::Element(std::move(line));
                })
                    .id("import-problems").max_h(px(problems_height));
    card = std::move(card).child(std::move(list));
    // Once everything is shown the two counts are equal and this footer goes away. The text gives
    // the number still hidden, the button the full total: 30 problems with 10 shown would read 20
    // more beside "Show all 30".
    if (total > shown)
        card = std::move(card).child(
            gui::div().id("import-problems-more").flex().flex_row().items_center().justify(gui::Justify::SpaceBetween).gap(8).px_(12)
                .py(6).border_widths({1, 0, 0, 0}, theme.line)
                .child(text_of("\xE2\x80\xA6" "and " + df::counted(total - shown, "issue") + " more.", theme.muted, 11.5f, 400))
                .child(sheets::button(window, app, "import-problems-show-all", "Show all " + std::to_string(total),
                                      zorv_ui::kit::ButtonVariant::Ghost, on_flows(flows, [](df::DataFlows& f) { f.show_all_problems(); }),
                                      false, zorv_ui::kit::ButtonSize::Sm)));
    return card;
}

}
