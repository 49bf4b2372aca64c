// data_flows: the window's flows that bring data into a space and take it out: the import
// sheet's states and background reads, confirming, running, retrying and undoing an import,
// the export sheet with its measure and its export, and the activity log with its saving.
//
// Every flow has one shape: a check and a state change on the UI thread, one task of the
// live state (DataOps) or one dialog, and a write-back posted to the UI executor that first
// makes sure the flows still live (a weak handle), then asks whether the sheet that started
// the work is still the one shown. The import sheet's results are told apart by the window's
// import generation; the activity log's reads by their space and a count of reads. Every
// state is touched on the UI thread only.
#pragma once

#include "app/dataflows/dialogs.h"
#include "app/dataflows/importing.h"
#include "app/dataflows/window.h"
#include "app/live/controller.h"
#include "app/live/import_runs.h"
#include "app/live/safety.h"

#include "data/audit/log.h"
#include "host/export/export.h"
#include "host/export/import.h"
#include "host/turns/answer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_mac::dataflows {

namespace cloud = live::cloud;
using live::Task;
using zorv_host::exports::Exported;
using zorv_host::exports::ExportedFile;
using zorv_data::audit::AuditEntry;

// What the flows ask of the live state: the program forwards to `live::Live`, tests hand
// out tasks they resolve themselves.
class DataOps {
public:
    virtual ~DataOps() = default;
    virtual Task<cloud::Answer<ImportSchema>> import_schema(std::string const& space) = 0;
    virtual Task<zorv_core::Result<live::safety::ImportFile, std::string>> read_import_file(std::string const& space,
                                                                                           std::filesystem::path path) = 0;
    virtual Task<zorv_core::Result<ExportPreview, std::string>> preview_import_export(std::string const& space,
                                                                                      live::safety::ExportToPreview source,
                                                                                      ImportSchema schema, bool shared) = 0;
    // The first state after a file of rows was read, and a one-table preview made again:
    // both computed on a worker.
    virtual Task<Importing> build_single(std::string space, ImportSchema schema, live::safety::ImportFile read,
                                         std::optional<std::string> prefer, zorv_core::format::Locale locale, bool cloud) = 0;
    virtual Task<TablePreview> recompute(SinglePreviewInputs inputs) = 0;
    virtual Task<zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> import_data(
        std::string const& space, std::string request_id, std::optional<std::filesystem::path> files, std::string intent,
        std::vector<TablePreview> tables) = 0;
    virtual Task<zorv_core::Result<void, zorv_host::turns::UndoFailure>> undo_space_change(std::string const& space,
                                                                                          std::uint64_t change) = 0;
    virtual Task<cloud::Answer<zorv_data::exports::FilesHeld>> files_held(std::string const& space, std::vector<std::string> apps) = 0;
    virtual Task<cloud::Answer<std::pair<Exported, std::filesystem::path>>> export_space(std::string const& space,
                                                                                        std::vector<std::string> apps,
                                                                                        bool with_files,
                                                                                        std::filesystem::path folder) = 0;
    virtual Task<cloud::Answer<std::vector<AuditEntry>>> activity_log(std::string const& space) = 0;
    virtual Task<zorv_core::Result<void>> save_activity_log(std::filesystem::path path, std::vector<AuditEntry> entries) = 0;
    // The window's spaces read again.
    virtual void refresh_spaces() = 0;
    virtual void log_failed(std::string_view what, std::string_view error) = 0;
};

// The program's ops over the live state and its pool.
class LiveDataOps final : public DataOps {
public:
    LiveDataOps(live::Live& live, live::Pool pool, std::function<void()> refresh)
        : m_live(live), m_pool(std::move(pool)), m_refresh(std::move(refresh)) {}
    Task<cloud::Answer<ImportSchema>> import_schema(std::string const& space) override;
    Task<zorv_core::Result<live::safety::ImportFile, std::string>> read_import_file(std::string const& space,
                                                                                   std::filesystem::path path) override;
    Task<zorv_core::Result<ExportPreview, std::string>> preview_import_export(std::string const& space,
                                                                              live::safety::ExportToPreview source,
                                                                              ImportSchema schema, bool shared) override;
    Task<Importing> build_single(std::string space, ImportSchema schema, live::safety::ImportFile read,
                                 std::optional<std::string> prefer, zorv_core::format::Locale locale, bool cloud) override;
    Task<TablePreview> recompute(SinglePreviewInputs inputs) override;
    Task<zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> import_data(
        std::string const& space, std::string request_id, std::optional<std::filesystem::path> files, std::string intent,
        std::vector<TablePreview> tables) override;
    Task<zorv_core::Result<void, zorv_host::turns::UndoFailure>> undo_space_change(std::string const& space,
                                                                                  std::uint64_t change) override;
    Task<cloud::Answer<zorv_data::exports::FilesHeld>> files_held(std::string const& space, std::vector<std::string> apps) override;
    Task<cloud::Answer<std::pair<Exported, std::filesystem::path>>> export_space(std::string const& space,
                                                                                std::vector<std::string> apps, bool with_files,
                                                                                std::filesystem::path folder) override;
    Task<cloud::Answer<std::vector<AuditEntry>>> activity_log(std::string const& space) override;
    Task<zorv_core::Result<void>> save_activity_log(std::filesystem::path path, std::vector<AuditEntry> entries) override;
    void refresh_spaces() override;
    void log_failed(std::string_view what, std::string_view error) override;

private:
    live::Live& m_live;
    live::Pool m_pool;
    std::function<void()> m_refresh;
};

// ---- export --------------------------------------------------------------------------------

namespace export_status {
struct Idle { bool operator==(Idle const&) const = default; };
struct Exporting { bool operator==(Exporting const&) const = default; };
struct Failed { std::string sentence; bool operator==(Failed const&) const = default; };
}
using ExportStatus = std::variant<export_status::Idle, export_status::Exporting, export_status::Failed>;

struct Exporting {
    // The last measure, with the chosen apps it was made for.
    std::optional<std::pair<std::vector<std::string>, zorv_data::exports::FilesHeld>> measured;
    ExportStatus status = export_status::Idle{};
    std::set<std::string> left_out;
    bool leave_files_out = false;
};

// The apps an export offers: the space's own (not official), in the space's order.
std::vector<std::pair<std::string, std::string>> exported_apps(live::workspace::Space const& space);
std::vector<std::string> chosen_apps(live::workspace::Space const& space, Exporting const& exporting);
bool measure_current(live::workspace::Space const& space, Exporting const& exporting);
// "Exported 2 tables with 5 rows and 1 file to ~/x."
std::string exported_notice(Exported const& exported, std::filesystem::path const& folder);

// ---- activity log --------------------------------------------------------------------------

namespace logged {
struct Reading { bool operator==(Reading const&) const = default; };
// `intact`: whether the chain of `entries` holds, checked once as they arrive: the check
// hashes every entry, too much for every frame the sheet draws.
struct Read {
    std::vector<AuditEntry> entries;
    bool intact = true;
    bool operator==(Read const&) const = default;
};
struct Failed { std::string sentence; bool operator==(Failed const&) const = default; };
}
using Logged = std::variant<logged::Reading, logged::Read, logged::Failed>;

namespace log_save {
struct Saving { bool operator==(Saving const&) const = default; };
struct Problem { std::string sentence; bool operator==(Problem const&) const = default; };
}
using LogSave = std::variant<log_save::Saving, log_save::Problem>;

// The path as the person reads it: "~/…" inside HOME (by whole components), else whole;
// bytes that are not UTF-8 as replacement characters.
std::string shown_path(std::filesystem::path const& path, std::optional<std::string> const& home);
std::string shown_path(std::filesystem::path const& path);

// ---- the flows -----------------------------------------------------------------------------

class DataFlows {
public:
    // `ui` runs the write-backs (the window's loop).
    DataFlows(Window& window, DataOps& ops, Dialogs& dialogs, live::Pool ui);
    ~DataFlows();
    DataFlows(DataFlows const&) = delete;
    DataFlows& operator=(DataFlows const&) = delete;

    // State the sheets draw.
    Importing importing = importing::Loading{};
    live::imports::ImportRuns runs;
    Exporting exporting;
    bool export_running = false;  // an export's folder is being written, whichever sheet shows
    Logged logged = logged::Reading{};
    std::optional<LogSave> log_save;

    // The import sheet.
    void show_import(std::string const& space);
    void pick_import_file(std::string const& space);
    void choose_import_app(std::string const& app);
    void choose_import_table(std::string const& table);
    void choose_import_column(std::string const& column, std::string const& choice);
    void recompute_single_import();
    void toggle_import_export_table(std::size_t index, bool included);
    void show_all_problems();
    // What the sheets' handlers hold: it is empty once the flows are gone.
    std::weak_ptr<DataFlows*> handle() const { return m_alive; }

    // Running an import.
    void confirm_import(std::string const& space);
    void run_pending_import(live::imports::PendingImport pending);
    // The notice's Retry: the import waiting under that request id runs again.
    void retry_import(std::string const& request);
    // The notice's Undo, checked and marked as undoing; `undo_started` starts the undo of
    // an offer the notice bar has marked itself.
    void undo_import(std::string const& space, std::uint64_t change);
    void undo_started(std::string const& space, std::uint64_t change);

    // The export sheet.
    void show_export(std::string const& space);
    void measure_export(std::string const& space);
    void leave_out_of_export(std::string const& space, std::string const& app, bool included);
    void leave_files_out(bool out);
    void export_space(std::string const& space);

    // The activity log.
    void show_activity_log(std::string const& space);
    void save_activity_log(std::string const& space);

private:
    template<class T, class Back>
    void after(Task<T> task, Back back, bool store_work = true);
    bool import_current(std::uint64_t generation, std::string const& space) const;
    std::string space_name(std::string const& space, std::string const& missing = "this space") const;
    void apply_read(std::uint64_t generation, std::string const& space, ImportSchema schema, Importing next);
    void read_file(std::string const& space, ImportSchema schema, std::optional<std::string> prefer,
                   std::filesystem::path path);
    void redraw();

    Window& m_window;
    DataOps& m_ops;
    Dialogs& m_dialogs;
    live::Pool m_ui;
    std::shared_ptr<DataFlows*> m_alive;
    std::uint64_t m_log_reads = 0;  // activity log reads started; only the newest applies
};

}
