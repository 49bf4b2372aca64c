/*
 * Builds two sheets of a space's data from the state in DataFlows: one to pick what to export, one
 * to read and save the activity log. Nothing is kept here between draws except the log's scroll
 * position, which the window holds. Checkboxes and buttons call back into DataFlows, which changes
 * the state that the next build reads, while Cancel and Done only hide the overlay. A running
 * export or save is shown by disabling the controls that would alter or repeat it.
 */
#include "app/shell/data_parts.h"

#include "app/shell/frames.h"
#include "app/time.h"

#include "data/audit/audited.h"
#include "data/exports/size_in_words.h"
#include "ui/controls/toggle.h"

#include "gui/uniform_list.h"

#include <algorithm>

namespace zorv_mac::shell::import_sheets {

using gui::px;
namespace df = dataflows;
namespace kit = zorv_ui::kit;

namespace {

// The handler can outlive the Shell, so it holds the weak handle; once the Shell is gone, a press
// does nothing.
sheets::Handler closes(Shell& shell) {
    std::weak_ptr<Shell*> weak = shell.handle;
    return [weak](gui::Window&, gui::App&) {
        if (auto alive = weak.lock())
            (*alive)->hide_overlay();
    };
}

}

gui::Element export_sheet(Space const& space, df::DataFlows& flows, Shell& shell, gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    auto const& exporting = flows.exporting;
    // Either sign of a running export counts, the flag or the status, and locks the checkboxes and
    // the Export button. Cancel stays usable, and it hides the sheet without calling into the
    // flows.
    bool busy = flows.export_running || std::holds_alternative<df::export_status::Exporting>(exporting.status);
    auto subtitle = space.in_cloud
                        ? "tallowin saves a CSV file for each table and one JSON file of them all in a folder you pick. It holds only "
                          "the rows your roles let you read, and everyone in " + space.name +
                              " sees in its activity that you exported. The rows leave tallowin cloud with you."
                        : "tallowin saves a CSV file for each table and one JSON file of them all in a folder you pick, with "
                          "everything " + space.name + " holds.";
    std::vector<gui::Element> parts;
    parts.push_back(header_row(space, "Export the data of " + space.name, subtitle, theme));
    auto offered = df::exported_apps(space);
    if (offered.empty()) {
        parts.push_back(text_of(space.name + " has no apps of its own yet, so it has nothing to export.", theme.ink2, 13)
                            .id("export-nothing"));
    } else {
        auto boxes = gui::div().id("export-apps").flex().flex_col().gap(6);
        for (std::size_t i = 0; i < offered.size(); ++i) {
            auto const& [id, name] = offered[i];
            // The state lists what is left out, so an app missing from left_out shows as ticked
            // and a fresh state exports everything. The handler copies the space and app ids
            // because offered ends with this function, while a click comes later.
            boxes = std::move(boxes).child(
                zorv_ui::controls::Checkbox("export-app-" + std::to_string(i), !exporting.left_out.count(id))
                    .label(name)
                    .disabled(busy)
                    .on_change(with_flows<bool>(flows, [space_id = space.id, app_id = id](df::DataFlows& f, bool on) {
                        f.leave_out_of_export(space_id, app_id, on);
                    }))
                    .into_any_element(window, app));
        }
        // The box says "include" but the flag says "leave out", so the value is turned round both
        // ways: leave_files_out false shows a tick, and taking the tick away (on is false) calls
        // leave_files_out(true).
        boxes = std::move(boxes).child(zorv_ui::controls::Checkbox("export-files", !exporting.leave_files_out)
                                           .label("Include photos and attachments")
                                           .disabled(busy)
                                           .on_change(with_flows<bool>(flows, [](df::DataFlows& f, bool on) { f.leave_files_out(!on); }))
                                           .into_any_element(window, app));
        parts.push_back(std::move(boxes));
        // The size is shown only while the measurement still matches the space and the choices;
        // otherwise the line is absent rather than out of date. The check also has to come before
        // measured is dereferenced.
        if (df::measure_current(space, exporting)) {
            auto const& held = exporting.measured->second;
            // Zero files gets its own words. With 3 files the line is the count, a comma and the
            // size of their bytes in words.
            auto size = held.files == 0 ? std::string("None in these apps")
                                        : df::counted(held.files, "file") + ", " + zorv_data::exports::size_in_words(held.bytes);
            parts.push_back(text_of(size, theme.ink2, 12.5f).id("export-size"));
        }
    }
    if (auto const* failed = std::get_if<df::export_status::Failed>(&exporting.status))
        parts.push_back(notice_line(failed->sentence, theme).id("export-failed"));
    // With no app chosen the Export button is disabled, even when the files box is still ticked.
    bool none_chosen = df::chosen_apps(space, exporting).empty();
    parts.push_back(sheets::buttons(sheets::elements(
        sheets::button(window, app, "export-cancel", "Cancel", kit::ButtonVariant::Ghost, closes(shell)),
        sheets::button(window, app, "export-confirm", busy ? "Exporting\xE2\x80\xA6" : "Export\xE2\x80\xA6", kit::ButtonVariant::Primary,
                       on_flows(flows, [id = space.id](df::DataFlows& f) { f.export_space(id); }), busy || none_chosen))));
    return sheets::sheet("export-sheet", export_width, std::move(parts), theme);
}

// Makes one row of the log: what was done above, then who, device and time. Each text is held to
// one line and the row may not shrink, because the list places rows by a fixed height.
gui::Div entry_row(std::size_t position, df::AuditEntry const& entry, Theme const& theme) {
    auto row = gui::div().id("activity-log-entry-" + std::to_string(position)).flex().flex_col().gap(2).px_(12).py(8)
                   .flex_shrink_none().line_height(entry_line_height)
                   .child(one_line(zorv_data::audit::described(entry.what), theme.ink, 13))
                   .child(one_line(entry.who.name + " \xC2\xB7 " + entry.device + " \xC2\xB7 " +
                                       time::day_and_time(std::max<std::int64_t>(0, entry.at_ms)),
                                   theme.muted, 11.5f));
    // The line is drawn on top of a row, so the first row has none and the list's own border is
    // not doubled.
    if (position > 0)
        row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
    return row;
}

gui::Element activity_log_sheet(Space const& space, df::DataFlows& flows, Shell& shell, gui::Window& window, gui::App& app) {
    auto const& logged = flows.logged;
    auto const& saving = flows.log_save;
    auto theme = Theme::of(window, app);
    auto subtitle = space.in_cloud ? "What bears on " + space.name +
                                         "'s safety, kept in tallowin cloud: who did it, when and from which device. Nobody can "
                                         "remove an entry, the owner included."
                                   : "What bears on " + space.name +
                                         "'s safety, kept on this computer: what was done, when and from which device. Nobody "
                                         "can remove an entry.";
    std::vector<gui::Element> parts;
    parts.push_back(header_row(space, "Activity log of " + space.name, subtitle, theme));
    // read is null unless the log has been read, and it decides further down whether the save
    // button appears. The states are handled in turn: Reading, Read, and what is left is taken as
    // Failed.
    auto const* read = std::get_if<df::logged::Read>(&logged);
    if (std::holds_alternative<df::logged::Reading>(logged)) {
        parts.push_back(text_of("Reading the activity log\xE2\x80\xA6", theme.ink2, 13).id("activity-log-reading"));
    } else if (read) {
        // A log holds an entry for each read of an MCP client, so it runs to thousands: only
        // the rows in view are built, all of one height (the first's missing line included).
        auto const& entries = read->entries;
        // The scroll position is kept by the window under the space's id, so it survives a rebuild
        // of the sheet and each space has its own.
        auto scroll = window.element_state<gui::ScrollHandle>("activity-log-scroll:" + space.id, [] { return gui::ScrollHandle(); });
        gui::UniformList rows{entries.size(), entry_height, 2, {}};
        auto list = gui::uniform_list(window, rows, scroll, [&](std::size_t i) {
                        // Rows run from the end of the log to its start: with 3 entries, row 0
                        // shows entries[2] and row 2 shows entries[0]. An empty log has no rows,
                        // so the subtraction is not reached with a size of 0.
                        return gui::Element(entry_row(i, entries[entries.size() - 1 - i], theme));
                    })
                        .id("activity-log-entries").max_h(px(entries_height)).rounded(10).border(1, theme.line);
        parts.push_back(std::move(list));
        // A broken log is still listed in full, with the warning below it.
        if (!read->intact)
            parts.push_back(notice_line("An entry of this log was removed or changed after it was written.", theme)
                                .id("activity-log-broken"));
    } else {
        // std::get throws on any other alternative, so a new state of logged needs a branch of its
        // own above this one.
        parts.push_back(notice_line(std::get<df::logged::Failed>(logged).sentence, theme).id("activity-log-failed"));
    }
    // saving is optional: empty means there is no save to report. A problem is shown apart from
    // the log itself, which stays readable.
    if (saving)
        if (auto const* problem = std::get_if<df::log_save::Problem>(&*saving))
            parts.push_back(text_of(problem->sentence, theme.bad, 12.5f).id("activity-log-save-problem"));
    std::vector<gui::Element> row;
    // Without a log that has been read there is nothing to save, so Done stands alone.
    if (read) {
        bool busy = saving && std::holds_alternative<df::log_save::Saving>(*saving);
        row.push_back(sheets::button(window, app, "activity-log-save", busy ? "Saving\xE2\x80\xA6" : "Save as CSV\xE2\x80\xA6",
                                     kit::ButtonVariant::Secondary,
                                     on_flows(flows, [id = space.id](df::DataFlows& f) { f.save_activity_log(id); }), busy));
    }
    row.push_back(sheets::button(window, app, "activity-log-done", "Done", kit::ButtonVariant::Primary, closes(shell)));
    parts.push_back(sheets::buttons(std::move(row)));
    return sheets::sheet("activity-log-sheet", log_width, std::move(parts), theme);
}

}
