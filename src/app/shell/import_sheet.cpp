/*
 * Turns the overlay being shown into its sheet and, for an import, draws the stage the import has
 * reached. data_sheet passes to data_sheet_of, which looks up the space by id; import_sheet then
 * picks a view from the variant in flows.importing: reading tables, failed, choosing a file, or
 * the preview of a single table or of a whole export. The sheets are built anew from that state
 * and change none of it themselves. Their buttons and pickers call DataFlows, which moves the
 * import on, while the cancel button calls the Shell.
 */
#include "app/shell/data_parts.h"

#include "app/shell/frames.h"

#include "data/exports/size_in_words.h"
#include "ui/controls/select.h"
#include "ui/controls/toggle.h"

#include <algorithm>

namespace zorv_mac::shell::import_sheets {

using gui::px;
using zorv_ui::icons::IconName;
namespace df = dataflows;
namespace kit = zorv_ui::kit;
namespace preview = zorv_data::import::preview;

namespace {

// The space id is copied into the handler, so the press names the space this sheet was built for,
// even if another one has been opened since.
gui::Element confirm_button(gui::Window& window, gui::App& app, df::DataFlows& flows, std::string const& space,
                            std::string label, bool disabled) {
    auto b = kit::Button::make("import-confirm").label(std::move(label)).on_press(
        on_flows(flows, [space](df::DataFlows& f) { f.confirm_import(space); }));
    b.variant = kit::ButtonVariant::Primary;
    b.icon = IconName::Upload;
    b.disabled = disabled;
    return std::move(b).render(window, app);
}

// Callers pass `disabled` while an import runs, so the file can't be changed from here under rows
// that are being written.
gui::Element change_file(gui::Window& window, gui::App& app, df::DataFlows& flows, std::string const& space, bool disabled) {
    return sheets::button(window, app, "import-change-file", "Change file\xE2\x80\xA6", kit::ButtonVariant::Ghost,
                          on_flows(flows, [space](df::DataFlows& f) { f.pick_import_file(space); }), disabled, kit::ButtonSize::Sm);
}

// Both labels do the same thing: they ask the shell to hide the overlay. The handler says nothing
// to DataFlows, so during a running import the button reads "Close" and not "Cancel".
gui::Element cancel(gui::Window& window, gui::App& app, Shell& shell, bool importing) {
    // The handler holds a weak handle, so a click that arrives after the shell is gone does
    // nothing.
    std::weak_ptr<Shell*> weak = shell.handle;
    return sheets::button(window, app, "import-cancel", importing ? "Close" : "Cancel", kit::ButtonVariant::Ghost,
                          [weak](gui::Window&, gui::App&) {
                              if (auto alive = weak.lock())
                                  (*alive)->hide_overlay();
                          });
}

// The header with the file's button at its end.
gui::Div preview_header(Space const& space, std::string const& title, std::string const& subtitle, gui::Element button,
                        Theme const& theme) {
    // The header takes the free width and may shrink, while the button keeps its size, so a long
    // file name doesn't push the button out of the sheet.
    return gui::div().flex().flex_row().items(gui::AlignItems::Start).justify(gui::Justify::SpaceBetween).gap(12)
        .child(header_row(space, title, subtitle, theme).flex_1().min_w(px(0)))
        .child(gui::div().flex_shrink_none().child(std::move(button)));
}

}

gui::Element cancel_footer(Shell& shell, gui::Window& window, gui::App& app, bool importing) {
    return sheets::buttons(sheets::elements(cancel(window, app, shell, importing)));
}

// Returns the label and whether the button is disabled. The order of the tests matters: a running
// import hides everything else, and while a preview is being made its row count is not shown. With
// 12 rows ready the label counts 12 rows; if there are too many files it still does, but the
// button is disabled.
std::pair<std::string, bool> single_import_button(df::SingleImport const& single) {
    if (df::running(single.status))
        return {"Importing\xE2\x80\xA6", true};
    if (single.previewing)
        return {"Previewing\xE2\x80\xA6", true};
    auto ready = single.preview.rows.size();
    if (ready == 0)
        return {"Import", true};
    return {"Import " + df::counted(ready, "row"), single.preview.too_many_files.has_value()};
}

// The two preview states return early with sheets of their own. The remaining states share the
// title, the footer and the frame below, and differ in the parts between them.
gui::Element import_sheet(Space const& space, df::DataFlows& flows, Shell& shell, gui::Window& window, gui::App& app) {
    auto const& state = flows.importing;
    if (auto const* single = std::get_if<df::SingleImport>(&state))
        return single_preview_sheet(space, *single, flows, shell, window, app);
    if (auto const* exported = std::get_if<df::ExportImport>(&state))
        return export_preview_sheet(space, *exported, flows, shell, window, app);
    auto theme = Theme::of(window, app);
    auto title = "Import data into " + space.name;
    std::vector<gui::Element> parts;
    // The narrow width suits the loading and failed states; the choosing state replaces it further
    // down.
    float width = loading_width;
    if (std::holds_alternative<df::importing::Loading>(state)) {
        parts.push_back(header_row(space, title, "Reading the space's tables\xE2\x80\xA6", theme));
        parts.push_back(gui::div().id("import-reading").py(8).child(text_of("Reading tables\xE2\x80\xA6", theme.ink2, 13)));
    } else if (auto const* failed = std::get_if<df::importing::Failed>(&state)) {
        parts.push_back(header_row(space, title, "tallowin couldn't check this space's tables right now.", theme));
        parts.push_back(notice_line(failed->text, theme).id("import-failed"));
    } else {
        // Choosing is the one state left at this point. A further state added to the variant needs
        // its own branch above, or std::get throws std::bad_variant_access here.
        auto const& choosing = std::get<df::importing::Choosing>(state);
        width = choosing_width;
        // The two texts differ in one point: in a cloud space, roles and table access rules decide
        // which rows land, so that text mentions them.
        auto subtitle = space.in_cloud
                            ? "Bring rows from a CSV file (Excel, LibreOffice Calc, Google Sheets) or a JSON file into " + space.name +
                                  ". Your roles and each table's access rules decide what lands, and everything goes in one change "
                                  "you can undo, recorded in the activity log."
                            : "Bring rows from a CSV file (Excel, LibreOffice Calc, Google Sheets) or a JSON file into " + space.name +
                                  ". Everything lands in one change you can undo, recorded in the activity log.";
        parts.push_back(header_row(space, title, subtitle, theme));
        // The file button is offered only if at least one app has a table that can be written to.
        // Otherwise a sentence says why there is nowhere to put the rows.
        if (!df::writable_apps(choosing.schema).empty()) {
            auto b = kit::Button::make("import-choose-file").label(choosing.picking ? "Opening\xE2\x80\xA6" : "Choose file\xE2\x80\xA6")
                         .on_press(on_flows(flows, [id = space.id](df::DataFlows& f) { f.pick_import_file(id); }));
            b.variant = kit::ButtonVariant::Primary;
            b.icon = IconName::Upload;
            // Disabled while the file picker is open, so a second press can't ask for another one.
            b.disabled = choosing.picking;
            parts.push_back(gui::div().id("import-choose-card").flex().flex_col().items_center().gap(8).p(20).rounded(12)
                                .border(1, theme.line).bg(theme.sunk)
                                .child(gui::div().w(36).h(36).rounded(18).bg(theme.accent_soft).flex().items_center()
                                           .justify(gui::Justify::Center).child(overlays::icon(IconName::Upload, 16, theme.accent)))
                                .child(text_of("Choose a CSV or JSON file", theme.ink, 13.5f, 600))
                                .child(text_of("UTF-8, Shift_JIS, or a tallowin JSON export with its files folder (up to 10,000 rows).",
                                               theme.muted, 12))
                                .child(std::move(b).render(window, app)));
        } else {
            auto const& tables = choosing.schema.tables.tables;
            // Tells apart two reasons for having no writable app: there are visible tables but
            // none takes imports, or there is no visible table at all. A space whose tables are
            // all hidden gets the second sentence, so the hidden ones aren't hinted at.
            bool any_shown = std::any_of(tables.begin(), tables.end(), [](auto const& t) { return !t.hidden; });
            auto sentence = any_shown ? "None of the tables in " + space.name +
                                            " take direct imports \xE2\x80\x94 tables updated only by an app's own actions stay so."
                                      : space.name + " has no apps with tables yet, so it has nowhere to import rows.";
            parts.push_back(text_of(sentence, theme.ink2, 13).id("import-nowhere"));
        }
        // Shown under either branch above, since a problem with the last file doesn't depend on
        // which of them was drawn.
        if (choosing.problem)
            parts.push_back(notice_line(*choosing.problem, theme).id("import-problem"));
    }
    parts.push_back(cancel_footer(shell, window, app));
    return sheets::sheet("import-sheet", width, std::move(parts), theme);
}

// Lays out the preview of one CSV or JSON file from top to bottom: header, app and table pickers,
// column matching, summary, samples, problems, warning and buttons. Parts without content are left
// out, so the sheet grows and shrinks with the state.
gui::Element single_preview_sheet(Space const& space, df::SingleImport const& single, df::DataFlows& flows, Shell& shell,
                                  gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    bool importing = df::running(single.status);
    auto const& preview = single.preview;
    std::uint64_t ready = preview.rows.size(), total = preview.source_rows;
    // The counts are unsigned, so the comparison guards the subtraction: 10 source rows with 8
    // ready give 2 skipped, while a total below the ready count gives 0 and not a huge wrapped
    // number.
    std::uint64_t skipped = total > ready ? total - ready : 0;
    std::vector<gui::Element> parts;
    // The parsed rows may be absent, in which case the subtitle counts 0.
    auto subtitle = single.file_name + " \xC2\xB7 " + (single.json ? "JSON" : "CSV") + " \xC2\xB7 " +
                    df::counted(single.rows ? single.rows->size() : 0, "row");
    parts.push_back(preview_header(space, "Import into " + space.name, subtitle,
                                   change_file(window, app, flows, space.id, importing), theme));

    // The app and table pickers.
    std::vector<zorv_ui::controls::SelectOption> apps, tables;
    for (auto const& [id, name] : df::writable_apps(single.schema))
        apps.push_back({id, name, std::nullopt});
    // The table list depends on the app chosen, so picking another app changes it on the next
    // build. Tables that can't be written to are missing here and are accounted for by the note
    // under the pickers.
    for (auto const& table : df::writable_tables_of(single.schema, single.app))
        tables.push_back({table.name, table.name, std::nullopt});
    zorv_ui::controls::select::Select app_picker("import-app", std::move(apps), single.app);
    app_picker.label = "App";
    app_picker.width = zorv_ui::controls::select::Width::Fill;
    // Both pickers are locked during an import, as the column pickers are, so the target stays
    // what the user confirmed.
    app_picker.disabled = importing;
    zorv_ui::controls::select::Select table_picker("import-table", std::move(tables), single.table);
    table_picker.label = "Table";
    table_picker.width = zorv_ui::controls::select::Width::Fill;
    table_picker.disabled = importing;
    auto app_box = std::move(app_picker).on_change(
        with_flows<std::string>(flows, [](df::DataFlows& f, std::string const& value) { f.choose_import_app(value); }));
    auto table_box = std::move(table_picker).on_change(
        with_flows<std::string>(flows, [](df::DataFlows& f, std::string const& value) { f.choose_import_table(value); }));
    auto pickers = gui::div().flex().flex_col().gap(6).child(
        gui::div().flex().flex_row().gap(12)
            .child(gui::div().flex_1().min_w(px(0)).child(std::move(app_box).into_any_element(window, app)))
            .child(gui::div().flex_1().min_w(px(0)).child(std::move(table_box).into_any_element(window, app))));
    // Counts the visible tables of the chosen app that the member's roles or the access rules
    // close to direct import. With five visible tables of which two have an issue, the note speaks
    // of 2; hidden tables are left out of the count so that the note doesn't reveal them.
    std::size_t shut_out = 0;
    for (auto const& table : single.schema.tables.tables)
        if (table.app == single.app && !table.hidden &&
            preview::writable_issue(table, single.schema.roles, single.schema.member))
            ++shut_out;
    if (shut_out > 0)
        pickers = std::move(pickers).child(text_of(df::counted(shut_out, "table") + " in " + df::app_display(single.schema, single.app) +
                                                       " can't be imported into directly because of its access rules.",
                                                   theme.muted, 11.5f).id("import-shut-out"));
    parts.push_back(std::move(pickers));

    // Without a chosen table there are no columns to match, and the card is left out.
    if (auto const* table = single.chosen_table())
        parts.push_back(column_matching_card(single, *table, importing, flows, window, app));
    parts.push_back(preview_summary_line(ready, total, skipped, preview.file_count, preview.file_bytes, single.table, theme));
    if (!preview.samples.empty())
        parts.push_back(sample_table(preview, theme));
    if (!preview.problems.empty()) {
        // All problems belong to the one chosen table, so they carry no table title and their
        // lines begin with the row number.
        std::vector<Problem> problems;
        for (auto const& problem : preview.problems)
            problems.emplace_back(std::nullopt, problem);
        parts.push_back(problems_card(problems, single.all_problems, flows, window, app));
    }
    // At most one warning is shown, which also keeps its element id unique. A message left by the
    // last attempt comes before the limit on files.
    if (auto const* message = std::get_if<df::status::Message>(&single.status))
        parts.push_back(notice_line(message->text, theme).id("import-warning"));
    else if (preview.too_many_files)
        parts.push_back(notice_line(*preview.too_many_files, theme).id("import-warning"));
    auto [label, disabled] = single_import_button(single);
    parts.push_back(sheets::buttons(sheets::elements(cancel(window, app, shell, importing),
                                                     confirm_button(window, app, flows, space.id, label, disabled))));
    return sheets::sheet("import-sheet", preview_width, std::move(parts), theme);
}

// Lays out the preview of an export that holds several tables. Each importable table has a
// checkbox, and the summary, notices, samples, problems and button all follow the selected tables,
// so ticking a box changes the whole sheet on the next build.
gui::Element export_preview_sheet(Space const& space, df::ExportImport const& exported, df::DataFlows& flows, Shell& shell,
                                  gui::Window& window, gui::App& app) {
    auto theme = Theme::of(window, app);
    bool importing = df::running(exported.status);
    auto selected = exported.selected_tables();
    auto attachments = exported.attachments();
    // The total is summed over the selected tables alone, to match the ready count it is set
    // against. Tables of 10 and 5 source rows give 15; with the second one left out the total is
    // 10.
    std::uint64_t ready = exported.ready_rows(), total = 0;
    for (auto const* table : selected)
        total += table->source_rows;
    std::vector<gui::Element> parts;
    auto subtitle = exported.file_name + " \xC2\xB7 tallowin export" +
                    (exported.preview.space ? " from " + *exported.preview.space : std::string());
    parts.push_back(preview_header(space, "Import into " + space.name, subtitle,
                                   change_file(window, app, flows, space.id, importing), theme));
    // With no source rows in the selection the line is left out; summary_sentence would otherwise
    // report that none of the rows fit, though there are none to judge.
    if (total > 0)
        parts.push_back(preview_summary_line(ready, total, total > ready ? total - ready : 0, attachments.count, attachments.bytes,
                                             space.name, theme));
    auto title_of = [&](std::string const& app_id, std::string const& table) {
        return df::app_display(exported.schema, app_id) + " \xC2\xB7 " + table;
    };
    auto list = gui::div().id("import-export-tables").flex().flex_col().max_h(px(tables_height)).overflow_y_scroll()
                    .rounded(10).border(1, theme.line);
    auto const& tables = exported.preview.tables;
    // The index is the table's place in the whole export, skipped entries included, and left_out
    // and the toggle use the same numbering. If the second of three tables was skipped, the
    // checkboxes have the indices 0 and 2, so don't renumber them by what is shown.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        auto const& entry = tables[i];
        auto row = gui::div().id("import-export-row-" + std::to_string(i)).flex().flex_col().gap(2).px_(12).py(7).flex_shrink_none();
        if (i > 0)
            row = std::move(row).border_widths({1, 0, 0, 0}, theme.line);
        if (auto const* ready_table = std::get_if<preview::export_state::Ready>(&entry.state)) {
            auto const& p = ready_table->preview;
            // The state stores the tables left out, not those chosen, so a table is ticked until
            // its index is added to left_out.
            auto box = zorv_ui::controls::Checkbox("import-export-table-" + std::to_string(i), !exported.left_out.count(i))
                           .label(title_of(p.app, p.table))
                           .disabled(importing)
                           .on_change(with_flows<bool>(flows, [i](df::DataFlows& f, bool on) { f.toggle_import_export_table(i, on); }));
            // Files are looked at first, so the "8 of 10 rows" form appears for a table without
            // files; one with files shows its ready rows followed by the number and size of the
            // files.
            std::string line;
            if (p.file_count > 0)
                line = df::counted(p.rows.size(), "row") + " \xC2\xB7 " + df::counted(p.file_count, "file") + " (" +
                       zorv_data::exports::size_in_words(p.file_bytes) + ")";
            else if (p.source_rows > p.rows.size())
                line = std::to_string(p.rows.size()) + " of " + std::to_string(p.source_rows) + " rows";
            else
                line = df::counted(p.rows.size(), "row");
            row = std::move(row).child(std::move(box).into_any_element(window, app))
                      .child(text_of(line, theme.muted, 12).id("import-export-line-" + std::to_string(i)));
        } else {
            // A skipped table gets a warning sign and its reason in place of a checkbox, so it
            // can't be selected. Its names come from the entry, because there is no preview to
            // take them from.
            auto const& skipped = std::get<preview::export_state::Skipped>(entry.state);
            row = std::move(row).child(gui::div().flex().flex_row().items_center().gap(6)
                                           .child(overlays::icon(IconName::Warning, 13, theme.warn))
                                           .child(text_of(title_of(entry.app, entry.table), theme.ink, 12.5f)))
                      .child(text_of(skipped.reason, theme.muted, 11.5f));
        }
        list = std::move(list).child(std::move(row));
    }
    // The count beside the heading covers each table in the export, skipped and unticked ones too,
    // so it can exceed the number being imported.
    parts.push_back(gui::div().flex().flex_col().gap(6)
                        .child(gui::div().flex().flex_row().justify(gui::Justify::SpaceBetween)
                                   .child(text_of("Tables in this export", theme.ink2, 11.5f, 600))
                                   .child(text_of(df::counted(tables.size(), "table"), theme.muted, 11.5f)))
                        .child(std::move(list)));
    for (auto const* table : selected)
        if (table->id_notice)
            parts.push_back(notice_line(*table->id_notice, theme));
    // Samples come from the first selected table that has some. One table is enough for a look at
    // the data, and sample_table uses fixed element ids that a second one would repeat.
    auto sampled = std::find_if(selected.begin(), selected.end(), [](auto const* t) { return !t->samples.empty(); });
    if (sampled != selected.end())
        parts.push_back(sample_table(**sampled, theme));
    // The problems of the selected tables are joined into one list in table order. Each carries
    // its table's title, since row numbers alone would be ambiguous: two tables can both have a
    // row 3.
    std::vector<Problem> problems;
    for (auto const* table : selected)
        for (auto const& problem : table->problems)
            problems.emplace_back(title_of(table->app, table->table), problem);
    if (!problems.empty())
        parts.push_back(problems_card(problems, exported.all_problems, flows, window, app));
    // The message of the last attempt takes the place of the attachment refusal, so one warning is
    // shown at a time; the refusal still disables the button below.
    if (auto const* message = std::get_if<df::status::Message>(&exported.status))
        parts.push_back(notice_line(message->text, theme).id("import-warning"));
    else if (attachments.refusal)
        parts.push_back(notice_line(*attachments.refusal, theme).id("import-warning"));
    // A running import is tested first, then an empty selection, which gives a plain "Import" with
    // no count. In both cases the button is disabled, as it is when the attachments are refused.
    std::string label = importing ? "Importing\xE2\x80\xA6" : ready == 0 ? "Import" : "Import " + df::counted(ready, "row");
    bool disabled = importing || ready == 0 || attachments.refusal.has_value();
    parts.push_back(sheets::buttons(sheets::elements(cancel(window, app, shell, importing),
                                                     confirm_button(window, app, flows, space.id, label, disabled))));
    return sheets::sheet("import-sheet", preview_width, std::move(parts), theme);
}

// ---- the overlay's sheet -------------------------------------------------------------------

std::optional<gui::Element> data_sheet_of(Shell& shell, df::DataFlows& flows, Overlay const& shown, gui::Window& window,
                                          gui::App& app) {
    // The overlay holds a space id and not a pointer, so the space is looked up on each build and
    // may be gone by then.
    auto space_of = [&](std::string const& id) { return shell.data.workspace.find(id); };
    if (auto const* import = std::get_if<overlay::Import>(&shown)) {
        if (auto const* space = space_of(import->space))
            return import_sheet(*space, flows, shell, window, app);
        // An empty element tells the caller that the overlay was recognised but has nothing to
        // draw. Returning nullopt here would instead say that the overlay isn't one of the data
        // sheets.
        return gui::Element(gui::div());
    }
    if (auto const* exported = std::get_if<overlay::Export>(&shown)) {
        if (auto const* space = space_of(exported->space))
            return export_sheet(*space, flows, shell, window, app);
        return gui::Element(gui::div());
    }
    if (auto const* log = std::get_if<overlay::ActivityLog>(&shown)) {
        if (auto const* space = space_of(log->space))
            return activity_log_sheet(*space, flows, shell, window, app);
        return gui::Element(gui::div());
    }
    // Reached for overlays other than the three above; the caller can then look for their sheet
    // elsewhere.
    return std::nullopt;
}

}

namespace zorv_mac::shell {

// The entry point in the shell's namespace. It only forwards, so changes to how a sheet is chosen
// belong in data_sheet_of.
std::optional<gui::Element> data_sheet(Shell& shell, dataflows::DataFlows& flows, Overlay const& shown, gui::Window& window,
                                       gui::App& app) {
    return import_sheets::data_sheet_of(shell, flows, shown, window, app);
}

}
