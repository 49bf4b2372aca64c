// data_sheets: the sheets of the data flows, drawn afresh every frame from their state:
// the import sheet in each of its states (reading the tables, failed, choosing a file, the
// one-table preview with its column matching card, sample table and problems card, and the
// preview of an exported space), the export sheet and the activity log. Their controls call
// the data flows through a handler that holds the Shell weakly.
#pragma once

#include "app/dataflows/data_flows.h"
#include "app/shell/shell.h"

#include "ui/kit/style.h"

#include "gui/element.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_mac::shell {

// The window's data flows, as the program keeps them in the application's globals (none
// while it has made none).
struct DataFlowsOf {
    dataflows::DataFlows* flows = nullptr;
};

// The sheet for the overlay, or none when it is not one of the data flows' kinds; an
// empty element when its space is no longer among the window's.
std::optional<gui::Element> data_sheet(Shell& shell, dataflows::DataFlows& flows, Overlay const& shown, gui::Window& window,
                                       gui::App& app);

namespace import_sheets {

using zorv_ui::kit::Theme;
using Space = live::workspace::Space;

inline constexpr float loading_width = 480, choosing_width = 500, log_width = 520, preview_width = 620, export_width = 480;
inline constexpr float columns_height = 148, problems_height = 112, tables_height = 180, entries_height = 320;
// An activity log row: its two lines of 13 and 11.5 px, 2 apart, padded 8 above and below,
// and the 1 px line above every row but the first.
inline constexpr float entry_line_height = 1.45f;
inline constexpr float entry_height = 8 + 13 * entry_line_height + 2 + 11.5f * entry_line_height + 8 + 1;
inline constexpr std::size_t problems_shown = 30;
// A problem line of one line of text, before it is measured: padded 6 above and below,
// with its 1 px line above.
inline constexpr float problem_estimate = 6 + 12 * 1.45f + 6 + 1;

gui::Element import_sheet(Space const& space, dataflows::DataFlows& flows, Shell& shell, gui::Window& window, gui::App& app);
gui::Element single_preview_sheet(Space const& space, dataflows::SingleImport const& single, dataflows::DataFlows& flows, Shell& shell, gui::Window& window,
                                  gui::App& app);
gui::Element export_preview_sheet(Space const& space, dataflows::ExportImport const& exported, dataflows::DataFlows& flows, Shell& shell, gui::Window& window,
                                  gui::App& app);
gui::Div header_row(Space const& space, std::string const& title, std::string const& subtitle, Theme const& theme);
gui::Element cancel_footer(Shell& shell, gui::Window& window, gui::App& app, bool importing = false);

// The verdict line's sentence, and whether it is good, a warning or bad (0, 1, 2).
std::pair<std::string, int> summary_sentence(std::uint64_t ready, std::uint64_t total, std::uint64_t skipped,
                                             std::uint64_t files, std::uint64_t bytes, std::string const& target);
gui::Div preview_summary_line(std::uint64_t ready, std::uint64_t total, std::uint64_t skipped, std::uint64_t files,
                              std::uint64_t bytes, std::string const& target, Theme const& theme);
// The import button's label and whether it is disabled.
std::pair<std::string, bool> single_import_button(dataflows::SingleImport const& single);

// The column matching card's summary and one column's placeholder.
std::string matching_summary(std::vector<std::string> const& headers, std::vector<dataflows::ColumnMatch> const& matches);
std::string placeholder_of(zorv_data::catalog::CatalogColumn const& column);
gui::Div column_matching_card(dataflows::SingleImport const& single, dataflows::CatalogTable const& table, bool importing,
                              dataflows::DataFlows& flows, gui::Window& window, gui::App& app);
gui::Div kind_pill(zorv_data::catalog::ColumnKind const& kind, Theme const& theme);
gui::Div sample_table(dataflows::TablePreview const& preview, Theme const& theme);
using Problem = std::pair<std::optional<std::string>, dataflows::RowProblem>;
gui::Div problems_card(std::vector<Problem> const& problems, bool show_all, dataflows::DataFlows& flows, gui::Window& window,
                       gui::App& app);

gui::Element export_sheet(Space const& space, dataflows::DataFlows& flows, Shell& shell, gui::Window& window, gui::App& app);
gui::Element activity_log_sheet(Space const& space, dataflows::DataFlows& flows, Shell& shell, gui::Window& window, gui::App& app);
gui::Div entry_row(std::size_t position, dataflows::AuditEntry const& entry, Theme const& theme);

// The icon and text of a warning line.
gui::Div notice_line(std::string const& text, Theme const& theme);

}

}
