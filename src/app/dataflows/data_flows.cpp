/*
 * Drives the import, export and activity log sheets: a flow sets the sheet's state, starts a task
 * on DataOps and applies the answer on the ui pool through after(). Answers can arrive once the
 * person has moved on, so import answers are matched by the window's import generation and the
 * shown space, and log reads by a counter. A file goes from Choosing to a preview; confirming it
 * hands a PendingImport to `runs`, which doesn't depend on the sheet, so the outcome can still
 * reach the person as a notice. LiveDataOps forwards to the live layer or computes on its pool.
 */
#include "app/dataflows/data_flows.h"

#include "app/filled.h"
#include "app/live/text.h"
#include "app/log.h"

#include "core/utf8.h"
#include "data/exports/size_in_words.h"
#include "host/export/safety.h"

#include <algorithm>
#include <cstdlib>

namespace zorv_mac::dataflows {

namespace ov = shell::overlay;
namespace imports = live::imports;
using zorv_host::exports::safety::fresh_import_id;

namespace {

using Kind = cloud::Problem::Kind;

bool carries_text(cloud::Problem const& problem) { return problem.kind == Kind::Refused || problem.kind == Kind::Failed; }

// The sentence a failed read shows; a problem with a text of its own is also logged.
std::string read_trouble(DataOps& ops, std::string_view what, cloud::Problem const& problem) {
    if (carries_text(problem))
        ops.log_failed(what, problem.text);
    return cloud::trouble(problem);
}

zorv_core::format::Locale locale_of(zorv_runtime::Locale locale) {
    // Whatever isn't Japanese is formatted as English.
    return locale == zorv_runtime::Locale::Japanese ? zorv_core::format::Locale::Japanese : zorv_core::format::Locale::English;
}

template<class Kind>
bool shows(std::optional<shell::Overlay> const& slot, std::string const& space) {
    // Both the kind of sheet and its space must match: an import sheet of another space, or an
    // export sheet of this one, doesn't count as this space's import sheet.
    if (!slot)
        return false;
    auto const* kind = std::get_if<Kind>(&*slot);
    return kind && kind->space == space;
}

// The preview's request id and status, whichever preview the state holds.
struct Previewed {
    std::string* request_id = nullptr;
    ImportStatus* status = nullptr;
};
// The pointers reach into `state` and hold only until it is assigned again. They are set or null
// together, so testing status is enough; both are null while the sheet is loading, choosing a file
// or showing a failed read.
Previewed previewed(Importing& state) {
    if (auto* single = std::get_if<SingleImport>(&state))
        return {&single->request_id, &single->status};
    if (auto* exported = std::get_if<ExportImport>(&state))
        return {&exported->request_id, &exported->status};
    return {};
}

}

// ---- words ---------------------------------------------------------------------------------

std::string shown_path(std::filesystem::path const& path, std::optional<std::string> const& home) {
    return live::text::shown_path(path, home);
}

std::string shown_path(std::filesystem::path const& path) {
    char const* home = std::getenv("HOME");
    return shown_path(path, home ? std::optional<std::string>(home) : std::nullopt);
}

// Official apps are left out. The order is that of the space's own list, and measure_current()
// relies on it, since it compares lists of ids in order.
std::vector<std::pair<std::string, std::string>> exported_apps(live::workspace::Space const& space) {
    std::vector<std::pair<std::string, std::string>> apps;
    for (auto const& entry : space.apps)
        if (!entry.manifest.official)
            apps.emplace_back(entry.manifest.id, entry.manifest.name);
    return apps;
}

// The state keeps what was left out, not what was chosen, so an app that joins the space while the
// sheet is open is exported unless the person unticks it.
std::vector<std::string> chosen_apps(live::workspace::Space const& space, Exporting const& exporting) {
    std::vector<std::string> chosen;
    for (auto const& [id, name] : exported_apps(space))
        if (!exporting.left_out.count(id))
            chosen.push_back(id);
    return chosen;
}

// A measure counts only for the exact list it was taken for. Measured for [a, b], it goes stale
// when b is left out, and is current again if b comes back before a newer measure has replaced it.
bool measure_current(live::workspace::Space const& space, Exporting const& exporting) {
    return exporting.measured && exporting.measured->first == chosen_apps(space, exporting);
}

std::string exported_notice(Exported const& exported, std::filesystem::path const& folder) {
    return filled("Exported {} with {} to {}.", {counted(exported.tables.size(), "table"),
                                                rows_and_files(exported.rows(), exported.files.size()), shown_path(folder)});
}

// ---- the flows -----------------------------------------------------------------------------

DataFlows::DataFlows(Window& window, DataOps& ops, Dialogs& dialogs, live::Pool ui)
    : m_window(window), m_ops(ops), m_dialogs(dialogs), m_ui(std::move(ui)), m_alive(std::make_shared<DataFlows*>(this)) {}

DataFlows::~DataFlows() = default;

template<class T, class Back>
void DataFlows::after(Task<T> task, Back back, bool store_work) {
    // The callback holds m_alive weakly and gives up when this object is gone. That is why callers
    // may capture a bare `this` in `back`; a callback that doesn't go through here has to lock
    // m_alive itself, as the dialog callbacks do.
    std::weak_ptr<DataFlows*> weak = m_alive;
    // The window's token travels with the callback and is let go after `back` has run, so the work
    // counts as unfinished until its result is applied. If the object is gone, the token goes with
    // the callback. Steps started with store_work false hold none.
    auto work = store_work ? m_window.track_store_work() : nullptr;
    std::move(task).then(m_ui, [weak, back = std::move(back), work = std::move(work)](T result) mutable {
        auto alive = weak.lock();
        if (!alive)
            return;
        back(std::move(result));
        work.reset();
    });
}

void DataFlows::redraw() { m_window.redraw(); }

bool DataFlows::import_current(std::uint64_t generation, std::string const& space) const {
    // Both checks are needed. The generation tells apart two reads for one space, where the older
    // must not overwrite the newer; the overlay check catches a sheet that was closed or replaced
    // without a new generation.
    return m_window.import_generation_now() == generation && shows<ov::Import>(m_window.overlay_slot(), space);
}

std::string DataFlows::space_name(std::string const& space, std::string const& missing) const {
    // The space may have left the workspace while its sheet was open, so the caller says what to
    // call it then.
    auto const* found = m_window.shown_data().workspace.find(space);
    return found ? found->name : missing;
}

// ---- the import sheet ----------------------------------------------------------------------

void DataFlows::show_import(std::string const& space) {
    // Cleared before the sheet goes up, so that a preview from an earlier import isn't drawn in
    // it.
    importing = importing::Loading{};
    m_window.show(ov::Import{space});
    // Taken once the sheet shows: showing it may raise the generation itself.
    auto generation = m_window.raise_import_generation();
    importing = importing::Loading{};
    after(m_ops.import_schema(space), [this, generation, space](cloud::Answer<ImportSchema> answer) {
        if (!import_current(generation, space))
            return;
        if (answer) {
            importing = importing::Choosing{std::nullopt, std::move(*answer), false};
        } else {
            importing = importing::Failed{read_trouble(m_ops, "the space's tables weren't read for import", answer.error())};
        }
        redraw();
    });
    redraw();
}

void DataFlows::pick_import_file(std::string const& space) {
    if (!shows<ov::Import>(m_window.overlay_slot(), space))
        return;
    // The schema is taken from whichever state is on screen, so another file can be picked without
    // reading the space's tables again. A loading or failed sheet has no schema, and a running
    // import must keep its preview; in these cases the call does nothing.
    ImportSchema schema;
    if (auto* choosing = std::get_if<importing::Choosing>(&importing)) {
        // One dialog at a time: a second click while the first is open is ignored until the cancel
        // branch below, or the outcome of the read, ends the picking.
        if (choosing->picking)
            return;
        choosing->picking = true;
        choosing->problem.reset();
        schema = choosing->schema;
    } else if (auto* single = std::get_if<SingleImport>(&importing)) {
        if (running(single->status) || single->space != space)
            return;
        schema = single->schema;
    } else if (auto* exported = std::get_if<ExportImport>(&importing)) {
        if (running(exported->status) || exported->space != space)
            return;
        schema = exported->schema;
    } else {
        return;
    }
    // Read but not raised: a cancelled dialog must leave the present preview valid. read_file()
    // raises it once a file has really been chosen.
    auto generation = m_window.import_generation_now();
    std::optional<std::string> prefer;
    // If the person is looking at an app of this same space, that app is passed on as the
    // preferred target for the rows.
    if (auto const* app = std::get_if<nav::App>(&m_window.shown_nav().screen); app && m_window.shown_nav().space == space)
        prefer = app->id;
    redraw();
    std::weak_ptr<DataFlows*> weak = m_alive;
    m_dialogs.open_file([weak, generation, space, schema = std::move(schema),
                         prefer = std::move(prefer)](std::optional<std::vector<std::filesystem::path>> paths) mutable {
        auto alive = weak.lock();
        if (!alive)
            return;
        auto& self = **alive;
        // No paths means the dialog was cancelled. Only the picking flag is put back, and only if
        // the same sheet is still waiting, so a preview that was on screen stays as it was.
        if (!paths || paths->empty()) {
            if (self.import_current(generation, space))
                if (auto* choosing = std::get_if<importing::Choosing>(&self.importing))
                    choosing->picking = false;
            self.redraw();
            return;
        }
        if (!self.import_current(generation, space))
            return;
        self.read_file(space, std::move(schema), std::move(prefer), paths->back());
    });
}

void DataFlows::read_file(std::string const& space, ImportSchema schema, std::optional<std::string> prefer,
                          std::filesystem::path path) {
    // Raised once for the whole chain: the read and the preview built from it share this number,
    // so a newer pick makes both stale together.
    auto generation = m_window.raise_import_generation();
    auto locale = locale_of(m_window.running_locale());
    auto const* listed = m_window.shown_data().workspace.find(space);
    bool cloud = listed && listed->in_cloud;
    after(m_ops.read_import_file(space, std::move(path)),
          [this, generation, space, schema = std::move(schema), prefer = std::move(prefer), locale,
           cloud](zorv_core::Result<live::safety::ImportFile, std::string> read) mutable {
              if (!read) {
                  // The sheet goes back to choosing with the reason shown and the schema kept,
                  // ready for another file.
                  apply_read(generation, space, schema, importing::Choosing{std::move(read.error()), schema, false});
                  return;
              }
              // An export of a space holds several tables and gets a preview of its own kind; any
              // other file that parsed becomes a single import into one table.
              if (auto const* exported = std::get_if<zorv_data::import::parse::Export>(&read->parsed)) {
                  live::safety::ExportToPreview source{exported->tables, read->folder, exported->space, exported->exported_at};
                  // Copied out because `read` is gone by the time the preview is ready.
                  auto name = read->name;
                  auto folder = read->folder;
                  after(m_ops.preview_import_export(space, std::move(source), schema, cloud),
                        [this, generation, space, schema, name, folder](zorv_core::Result<ExportPreview, std::string> previewed) {
                            if (!previewed) {
                                apply_read(generation, space, schema, importing::Choosing{previewed.error(), schema, false});
                                return;
                            }
                            ExportImport next;
                            next.space = space;
                            next.schema = schema;
                            next.file_name = name;
                            next.preview = std::move(*previewed);
                            // A provisional id: apply_read() replaces it when `runs` already knows
                            // this same import.
                            next.request_id = fresh_import_id();
                            next.folder = folder;
                            apply_read(generation, space, schema, std::move(next));
                        },
                        false);
                  return;
              }
              after(m_ops.build_single(space, schema, std::move(*read), prefer, locale, cloud),
                    [this, generation, space, schema](Importing next) { apply_read(generation, space, schema, std::move(next)); },
                    false);
          });
}

void DataFlows::apply_read(std::uint64_t generation, std::string const& space, ImportSchema, Importing next) {
    // Every outcome of read_file() comes through here, failures too, so this one check keeps a
    // late answer from replacing what a newer step put on the sheet.
    if (!import_current(generation, space))
        return;
    // A preview of what still runs or waits to be tried again takes that import's request
    // id, so confirming it again can't import twice.
    if (auto const* single = std::get_if<SingleImport>(&next)) {
        if (auto kept = runs.request_id_for(single->import_key()))
            std::get<SingleImport>(next).request_id = *kept;
    } else if (auto const* exported = std::get_if<ExportImport>(&next)) {
        if (auto kept = runs.request_id_for(exported->import_key()))
            std::get<ExportImport>(next).request_id = *kept;
    }
    importing = std::move(next);
    redraw();
}

namespace {
void renew(SingleImport& single) {
    // The id stands for one exact import. Once the target or a column changes, the old id would
    // name something else, so a new one is made, and the messages and the opened list of problems
    // that belonged to the old choice are cleared.
    single.request_id = fresh_import_id();
    single.all_problems = false;
    single.status = status::Idle{};
}
}

void DataFlows::choose_import_app(std::string const& app) {
    auto* single = std::get_if<SingleImport>(&importing);
    // Choosing the app that is already chosen must change nothing, or the columns set by hand
    // would be matched anew and lost.
    if (!single || single->app == app)
        return;
    auto tables = writable_tables_of(single->schema, app);
    // An app without a writable table can't take the rows, so the former choice stays; the code
    // below needs at least one table.
    if (tables.empty())
        return;
    single->app = app;
    single->table = tables.front().name;
    single->matches = zorv_data::import::matching::match_columns(single->headers, tables.front());
    renew(*single);
    recompute_single_import();
}

void DataFlows::choose_import_table(std::string const& table) {
    auto* single = std::get_if<SingleImport>(&importing);
    if (!single || single->table == table)
        return;
    auto const& tables = single->schema.tables.tables;
    auto found = std::find_if(tables.begin(), tables.end(),
                              [&](auto const& t) { return t.app == single->app && !t.hidden && t.name == table; });
    if (found == tables.end())
        return;
    single->table = table;
    single->matches = zorv_data::import::matching::match_columns(single->headers, *found);
    renew(*single);
    recompute_single_import();
}

void DataFlows::choose_import_column(std::string const& column, std::string const& choice) {
    auto* single = std::get_if<SingleImport>(&importing);
    if (!single)
        return;
    auto found = std::find_if(single->matches.begin(), single->matches.end(), [&](auto const& m) { return m.column == column; });
    // Only the source of this one column changes; the matches of the other columns, found or set
    // by hand, are kept.
    if (found != single->matches.end())
        found->source = chosen_column(choice);
    renew(*single);
    recompute_single_import();
}

void DataFlows::recompute_single_import() {
    auto* single = std::get_if<SingleImport>(&importing);
    if (!single)
        return;
    auto inputs = preview_inputs(*single, locale_of(m_window.running_locale()));
    // Without inputs the preview on hand stays and no work is started.
    if (!inputs)
        return;
    // While this is set confirm_import() refuses to run, since the rows on hand still follow the
    // earlier choice.
    single->previewing = true;
    // Makes the answer of an earlier recompute stale: after two quick choices, only the preview of
    // the second is applied, whichever finishes first.
    auto generation = m_window.raise_import_generation();
    auto space = single->space;
    after(m_ops.recompute(std::move(*inputs)), [this, generation, space](TablePreview preview) {
        if (!import_current(generation, space))
            return;
        // Looked up again rather than captured, because `importing` may have been assigned while
        // the preview was computed and a kept pointer would dangle.
        auto* now = std::get_if<SingleImport>(&importing);
        if (!now || now->space != space)
            return;
        now->preview = std::move(preview);
        now->previewing = false;
        redraw();
    });
    redraw();
}

void DataFlows::toggle_import_export_table(std::size_t index, bool included) {
    auto* exported = std::get_if<ExportImport>(&importing);
    if (!exported)
        return;
    // Tables are left out by their position, not by name. Nothing is recomputed: confirm_import()
    // asks the state for its selected tables and ready rows when it needs them.
    if (included)
        exported->left_out.erase(index);
    else
        exported->left_out.insert(index);
    // A different set of tables is a different import, so it must not go out under the id of the
    // former set.
    exported->request_id = fresh_import_id();
    exported->all_problems = false;
    exported->status = status::Idle{};
    redraw();
}

void DataFlows::show_all_problems() {
    if (auto* single = std::get_if<SingleImport>(&importing))
        single->all_problems = true;
    else if (auto* exported = std::get_if<ExportImport>(&importing))
        exported->all_problems = true;
    else
        return;
    redraw();
}

// ---- running an import ---------------------------------------------------------------------

void DataFlows::confirm_import(std::string const& space) {
    if (!shows<ov::Import>(m_window.overlay_slot(), space))
        return;
    auto shown = previewed(importing);
    // One import runs at a time, for all spaces together. The refusal is shown in the preview that
    // asked and names the space being written to, which may be another one.
    if (runs.running) {
        if (shown.status)
            *shown.status = status::Message{filled("An import into {} is still finishing. Wait a moment before starting another.",
                                                 {runs.running->space_name})};
        redraw();
        return;
    }
    auto name = space_name(space);
    imports::PendingImport pending;
    if (auto* single = std::get_if<SingleImport>(&importing)) {
        auto const& preview = single->preview;
        // An empty preview has nothing to write, and one still being computed would import rows
        // for an older choice of table or columns.
        if (single->space != space || single->previewing || running(single->status) || preview.rows.empty() ||
            preview.too_many_files)
            return;
        pending.what = single_label(single->schema, single->app, single->table);
        std::vector<std::string> labels{pending.what};
        pending.intent = zorv_data::import::matching::import_intent(preview.rows.size(), preview.file_count, labels);
        pending.tables = single->import_tables();
        // A copy, so the sheet goes on showing its preview while the import runs; the chosen app
        // and table are written into the copy.
        auto rows = preview;
        rows.app = single->app;
        rows.table = single->table;
        pending.previews = {std::move(rows)};
        pending.key = imports::ImportKey::of(space, single->folder, single->file_name, pending.tables);
        pending.files = single->folder;
    } else if (auto* exported = std::get_if<ExportImport>(&importing)) {
        // Counted for the tables still selected, so leaving a table out can lift a refusal that
        // its files caused.
        auto attachments = exported->attachments();
        if (exported->space != space || running(exported->status) || attachments.refusal || exported->ready_rows() == 0)
            return;
        std::vector<std::string> names;
        for (auto const* table : exported->selected_tables()) {
            auto display = app_display(exported->schema, table->app);
            // Each app is named once: three tables from two apps give two names, in the order in
            // which they first appear.
            if (std::find(names.begin(), names.end(), display) == names.end())
                names.push_back(display);
        }
        pending.intent = zorv_data::import::matching::import_intent(exported->ready_rows(), attachments.count, names);
        pending.what = live::text::listed(names);
        pending.tables = exported->import_tables();
        pending.previews = exported->import_previews();
        pending.key = imports::ImportKey::of(space, exported->folder, exported->file_name, pending.tables);
        pending.files = exported->folder;
    } else {
        return;
    }
    // The key is made from the space, folder, file name and tables. If `runs` holds an id for the
    // same key, that id is used again, so a repeated confirm counts as the same request. The
    // pointers can't be null here, as the branches above return for a state without a preview.
    auto request = runs.request_id_for(pending.key).value_or(*shown.request_id);
    *shown.request_id = request;
    *shown.status = status::Running{};
    pending.request_id = request;
    pending.space = space;
    pending.space_name = name;
    // This number serves twice: `runs` matches the end of the import by it, and import_current()
    // uses it to tell whether the sheet still belongs to this run. Raising it also makes any
    // pending preview answer stale.
    pending.run = m_window.raise_import_generation();
    runs.start(pending);
    run_pending_import(std::move(pending));
}

void DataFlows::run_pending_import(imports::PendingImport pending) {
    // Kept apart from `pending`, for the callback that runs after this function has returned.
    auto run = pending.run;
    after(m_ops.import_data(pending.space, pending.request_id, pending.files, pending.intent, pending.previews),
          [this, run](zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem> result) {
              // Reported to `runs` before anything is asked about the sheet, so the run is ended
              // there even when the person has closed it. With no end given back, there is nothing
              // to show.
              auto end = runs.finish(run, imports::result_of(result));
              if (!end)
                  return;
              // The outcome shows in the preview that ran it while that preview is on screen;
              // else (the sheet closed, moved on, or shows no preview) in the notice.
              auto current = [&](std::string const& space) {
                  return import_current(run, space) && previewed(importing).status != nullptr;
              };
              if (auto const* done = std::get_if<imports::end::Imported>(&*end)) {
                  // The sheet is closed only if it still shows this run; a sheet opened since then
                  // stays up, and the notice below appears in both cases.
                  if (current(done->space)) {
                      m_window.hide_overlay();
                      importing = importing::Loading{};  // the file's rows are let go with the sheet
                  }
                  // Where the label and the space's name are the same words, the space is named
                  // once: "into Garden" rather than "into Garden in Garden".
                  auto place = same_words(done->what, done->space_name) ? done->space_name
                                                                        : done->what + " in " + done->space_name;
                  shell::ShellNotice notice{
                      filled("Imported {} into {}.", {rows_and_files(done->imported.rows, done->imported.files), place}), {}, {},
                      true};
                  // Undo is offered only when the import came back with a commit, since undoing
                  // works on that change number.
                  if (done->imported.commit)
                      notice.undo = shell::UndoOffer{done->space, *done->imported.commit, false};
                  m_window.notice_slot() = std::move(notice);
                  m_ops.refresh_spaces();
              } else if (auto const* again = std::get_if<imports::end::CanRetry>(&*end)) {
                  // It isn't known whether the data was written, so the request id stays as it is,
                  // in the preview or in the retry offer, and trying again repeats the same
                  // request.
                  if (again->detail)
                      m_ops.log_failed("the data wasn't imported", *again->detail);
                  if (current(again->space)) {
                      if (auto shown = previewed(importing); shown.status)
                          *shown.status = status::Message{again->words};
                  } else {
                      m_window.notice_slot() = shell::ShellNotice{
                          filled("Couldn't confirm the import into {}. {}", {again->space_name, again->words}), {},
                          shell::RetryOffer{again->request_id, false}};
                  }
              } else {
                  auto const& failed = std::get<imports::end::Failed>(*end);
                  if (failed.detail)
                      m_ops.log_failed("the data wasn't imported", *failed.detail);
                  if (current(failed.space)) {
                      // This end is settled, unlike the one above, so the preview gets a new id
                      // and the next confirm isn't taken for a repeat of the failed request. With
                      // the sheet gone, the notice carries no retry offer.
                      if (auto shown = previewed(importing); shown.status) {
                          *shown.request_id = fresh_import_id();
                          *shown.status = status::Message{failed.words};
                      }
                  } else {
                      m_window.notice_slot() = shell::ShellNotice{filled("Import into {} failed. {}", {failed.space_name, failed.words}), {}, {}};
                  }
              }
              redraw();
          });
    redraw();
}

void DataFlows::retry_import(std::string const& request) {
    // The retry gets a run number of its own, by which its end is matched in run_pending_import();
    // the request id stays the same.
    auto run = m_window.raise_import_generation();
    auto again = runs.begin_retry(request, run);
    auto& notice = m_window.notice_slot();
    // The notice may have been replaced since the click, so its retry offer is touched only when
    // it carries this request.
    bool ours = notice && notice->retry && notice->retry->request == request;
    if (!again) {
        // Nothing retries under that id (another import runs, or a newer one took the place
        // of the waiting one): the offer is usable again instead of "Retrying…" for good.
        if (ours && !(runs.running && runs.running->request_id == request))
            notice->retry->busy = false;
        redraw();
        return;
    }
    if (ours)
        notice->retry->busy = true;
    run_pending_import(std::move(*again));
}

void DataFlows::undo_import(std::string const& space, std::uint64_t change) {
    auto& notice = m_window.notice_slot();
    // The offer must still be the one that was clicked, for this space and this change; the busy
    // check stops a second click from starting another undo.
    if (!notice || !notice->undo || notice->undo->space != space || notice->undo->change != change || notice->undo->busy)
        return;
    notice->undo->busy = true;
    undo_started(space, change);
}

void DataFlows::undo_started(std::string const& space, std::uint64_t change) {
    after(m_ops.undo_space_change(space, change),
          [this, space, change](zorv_core::Result<void, zorv_host::turns::UndoFailure> result) {
              auto& notice = m_window.notice_slot();
              // Checked again on return, because another notice may have taken the place meanwhile
              // and must not be overwritten. The spaces are refreshed on success whether or not
              // the notice is still there.
              bool ours = notice && notice->undo && notice->undo->space == space && notice->undo->change == change;
              if (result) {
                  if (ours)
                      notice = shell::ShellNotice{"Undid the import.", {}, {}, true};
                  m_ops.refresh_spaces();
              } else if (auto const* refused = std::get_if<zorv_host::turns::undo_failure::Refused>(&result.error())) {
                  // A refusal gives its reason and drops the undo offer, as trying again isn't
                  // suggested.
                  if (ours)
                      notice = shell::ShellNotice{refused->text, {}, {}};
              } else {
                  // A failure may pass, so the notice is made anew with the same offer, not busy,
                  // and the person can press it again.
                  m_ops.log_failed("the import wasn't undone", std::get<zorv_host::turns::undo_failure::Failed>(result.error()).text);
                  if (ours)
                      notice = shell::ShellNotice{"Couldn't undo the import just now. Try again in a moment.",
                                                  shell::UndoOffer{space, change, false}, {}};
              }
              redraw();
          });
    redraw();
}

// ---- export --------------------------------------------------------------------------------

void DataFlows::show_export(std::string const& space) {
    // Every opening starts with all apps ticked and no measure. An export still under way isn't
    // forgotten: export_running lies outside this state.
    exporting = Exporting{};
    m_window.show(ov::Export{space});
    measure_export(space);
}

void DataFlows::measure_export(std::string const& space) {
    auto const* listed = m_window.shown_data().workspace.find(space);
    if (!listed)
        return;
    auto chosen = chosen_apps(*listed, exporting);
    // Nothing is read when no app is chosen or when the measure on hand already fits the list.
    if (chosen.empty() || measure_current(*listed, exporting))
        return;
    after(m_ops.files_held(space, chosen), [this, space, chosen](cloud::Answer<zorv_data::exports::FilesHeld> answer) {
        if (!answer) {
            // A missing measure isn't shown as an error, as the export works without it; only a
            // failure with a text goes to the log.
            if (answer.error().kind == Kind::Failed)
                m_ops.log_failed("the size of the space's files wasn't measured", answer.error().text);
            return;
        }
        // A measure for a sheet no longer shown tells nothing about the one shown now.
        if (!shows<ov::Export>(m_window.overlay_slot(), space))
            return;
        auto const held = *answer;
        // Stored with the list it was asked for, not the one ticked now, so measure_current() can
        // tell when the person has changed the choice in between.
        exporting.measured = std::make_pair(chosen, held);
        redraw();
    });
}

void DataFlows::leave_out_of_export(std::string const& space, std::string const& app, bool included) {
    // `included` is the state of the tick, while the set holds what is left out, hence the erase
    // when it is true.
    if (included)
        exporting.left_out.erase(app);
    else
        exporting.left_out.insert(app);
    measure_export(space);
    redraw();
}

void DataFlows::leave_files_out(bool out) {
    // No new measure is needed: it depends on the chosen apps, not on whether their files go
    // along.
    exporting.leave_files_out = out;
    redraw();
}

void DataFlows::export_space(std::string const& space) {
    auto const* listed = m_window.shown_data().workspace.find(space);
    // export_running is checked as well as the status, because reopening the sheet resets the
    // status while an earlier export may still be running.
    if (export_running || std::holds_alternative<export_status::Exporting>(exporting.status) || !listed)
        return;
    // The apps and the files switch are fixed before the dialog opens; ticks changed while it is
    // up don't alter this export.
    auto chosen = chosen_apps(*listed, exporting);
    if (chosen.empty())
        return;
    bool with_files = !exporting.leave_files_out;
    exporting.status = export_status::Exporting{};
    // Set before the dialog, so that a second click can't open another one; it must be cleared on
    // each way out, after a cancel as after the export itself.
    export_running = true;
    redraw();
    std::weak_ptr<DataFlows*> weak = m_alive;
    m_dialogs.export_folder([weak, space, chosen, with_files](std::optional<std::vector<std::filesystem::path>> paths) {
        auto alive = weak.lock();
        if (!alive)
            return;
        auto& self = **alive;
        if (!paths || paths->empty()) {
            self.export_running = false;
            // The sheet may have been opened anew during the dialog, so only a status that still
            // says Exporting is put back.
            if (std::holds_alternative<export_status::Exporting>(self.exporting.status))
                self.exporting.status = export_status::Idle{};
            self.redraw();
            return;
        }
        self.after(self.m_ops.export_space(space, chosen, with_files, paths->front()),
                   [&self, space](cloud::Answer<std::pair<Exported, std::filesystem::path>> answer) {
                       self.export_running = false;
                       bool shown = shows<ov::Export>(self.m_window.overlay_slot(), space);
                       if (answer) {
                           self.exporting.status = export_status::Idle{};
                           // Only this space's export sheet closes: another sheet (an approval
                           // waiting, an import) stays as it is.
                           if (shown)
                               self.m_window.hide_overlay();
                           self.m_window.notice_slot() = shell::ShellNotice{exported_notice(answer->first, answer->second), {}, {}, true};
                       } else {
                           if (answer.error().kind == Kind::Failed)
                               self.m_ops.log_failed("the space's data wasn't exported", answer.error().text);
                           self.exporting.status = export_status::Failed{cloud::trouble(answer.error())};
                       }
                       self.redraw();
                   });
    });
}

// ---- the activity log ----------------------------------------------------------------------

void DataFlows::show_activity_log(std::string const& space) {
    m_window.show(ov::ActivityLog{space});
    log_save.reset();
    logged = logged::Reading{};
    // The space alone wouldn't do as a check: when the same space's log is opened twice, both
    // reads would pass it, and the older could land last.
    auto read = ++m_log_reads;
    after(m_ops.activity_log(space), [this, space, read](cloud::Answer<std::vector<AuditEntry>> answer) {
        // Only the newest read applies, and only while its space's log is shown: an older
        // read would show (and save) one space's entries under another's name.
        if (read != m_log_reads || !shows<ov::ActivityLog>(m_window.overlay_slot(), space))
            return;
        if (answer) {
            // A broken chain doesn't fail the read. The entries are shown all the same, with a
            // flag that says whether the chain held.
            bool intact = std::holds_alternative<zorv_data::audit::chain::Intact>(zorv_data::audit::broken(*answer));
            logged = logged::Read{std::move(*answer), intact};
        } else {
            logged = logged::Failed{read_trouble(m_ops, "the space's activity log wasn't read", answer.error())};
        }
        redraw();
    });
    redraw();
}

void DataFlows::save_activity_log(std::string const& space) {
    auto const* read = std::get_if<logged::Read>(&logged);
    // Saving needs a finished read for the space on screen, and one save at a time, counted from
    // the opening of the dialog to the end of the write.
    if (!read || !shows<ov::ActivityLog>(m_window.overlay_slot(), space) ||
        (log_save && std::holds_alternative<log_save::Saving>(*log_save)))
        return;
    // Copied now, so the file gets the entries the person saw, even if another log is read while
    // the dialog is open.
    auto entries = read->entries;
    auto name = space_name(space, "Space");
    log_save = log_save::Saving{};
    redraw();
    std::weak_ptr<DataFlows*> weak = m_alive;
    m_dialogs.save_file(m_dialogs.saving_folder(), name + " activity log.csv",
                        [weak, entries = std::move(entries), name](std::optional<std::vector<std::filesystem::path>> paths) mutable {
                            auto alive = weak.lock();
                            if (!alive)
                                return;
                            auto& self = **alive;
                            if (!paths || paths->empty()) {
                                // After a cancel there is no save state at all, and the button
                                // works again.
                                self.log_save.reset();
                                self.redraw();
                                return;
                            }
                            auto path = paths->front();
                            self.after(self.m_ops.save_activity_log(path, std::move(entries)),
                                       [&self, name, path](zorv_core::Result<void> saved) {
                                           if (saved) {
                                               self.m_window.notice_slot() = shell::ShellNotice{
                                                   filled("Saved the activity log of {} as {}.", {name, shown_path(path)}), {}, {}, true};
                                               self.log_save.reset();
                                           } else {
                                               self.m_ops.log_failed("the activity log wasn't saved", saved.error().to_string());
                                               // Replaces Saving, so the person can try again at
                                               // once; the technical reason goes only to the log.
                                               self.log_save = log_save::Problem{
                                                   "The activity log couldn't be saved there. Pick another place."};
                                           }
                                           self.redraw();
                                       });
                        });
}

// ---- the program's ops ---------------------------------------------------------------------

Task<cloud::Answer<ImportSchema>> LiveDataOps::import_schema(std::string const& space) { return m_live.import_schema(space); }

Task<zorv_core::Result<live::safety::ImportFile, std::string>> LiveDataOps::read_import_file(std::string const& space,
                                                                                           std::filesystem::path path) {
    return m_live.read_import_file(space, std::move(path));
}

Task<zorv_core::Result<ExportPreview, std::string>> LiveDataOps::preview_import_export(std::string const& space,
                                                                                      live::safety::ExportToPreview source,
                                                                                      ImportSchema schema, bool shared) {
    return m_live.preview_import_export(space, std::move(source), std::move(schema), shared);
}

Task<Importing> LiveDataOps::build_single(std::string space, ImportSchema schema, live::safety::ImportFile read,
                                         std::optional<std::string> prefer, zorv_core::format::Locale locale, bool cloud) {
    // Built on the pool so that a large file doesn't hold up the window. The lambda owns all its
    // inputs, as the caller has returned by the time it runs.
    return live::spawn(m_pool, [space = std::move(space), schema = std::move(schema), read = std::move(read),
                                prefer = std::move(prefer), locale, cloud] {
        return build_single_import_preview(space, schema, read, prefer, locale, cloud);
    });
}

Task<TablePreview> LiveDataOps::recompute(SinglePreviewInputs inputs) {
    return live::spawn(m_pool, [inputs = std::move(inputs)] { return preview_of(inputs); });
}

Task<zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> LiveDataOps::import_data(
    std::string const& space, std::string request_id, std::optional<std::filesystem::path> files, std::string intent,
    std::vector<TablePreview> tables) {
    return m_live.import_data(space, std::move(request_id), std::move(files), std::move(intent), std::move(tables));
}

Task<zorv_core::Result<void, zorv_host::turns::UndoFailure>> LiveDataOps::undo_space_change(std::string const& space,
                                                                                          std::uint64_t change) {
    return m_live.undo_space_change(space, change);
}

Task<cloud::Answer<zorv_data::exports::FilesHeld>> LiveDataOps::files_held(std::string const& space, std::vector<std::string> apps) {
    return m_live.files_held(space, std::move(apps));
}

Task<cloud::Answer<std::pair<Exported, std::filesystem::path>>> LiveDataOps::export_space(std::string const& space,
                                                                                        std::vector<std::string> apps,
                                                                                        bool with_files,
                                                                                        std::filesystem::path folder) {
    return m_live.export_space(space, std::move(apps), with_files, std::move(folder));
}

Task<cloud::Answer<std::vector<AuditEntry>>> LiveDataOps::activity_log(std::string const& space) {
    return m_live.activity_log(space);
}

Task<zorv_core::Result<void>> LiveDataOps::save_activity_log(std::filesystem::path path, std::vector<AuditEntry> entries) {
    // The path and entries move into the job, which writes the file off the ui thread; the result
    // comes back through the task.
    return live::spawn(m_pool, [path = std::move(path), entries = std::move(entries)] {
        return zorv_host::exports::safety::save_activity_log(path, entries);
    });
}

void LiveDataOps::refresh_spaces() {
    // The refresh hook may be unset, and calling an empty std::function would throw.
    if (m_refresh)
        m_refresh();
}

void LiveDataOps::log_failed(std::string_view what, std::string_view error) { log::failed(what, error); }

}
