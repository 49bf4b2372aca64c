// A stand-in for the live state and the file dialogs under the data flows: every long
// operation hands out a task the test resolves (`give`), every dialog waits for the test to
// answer or cancel it, and every call is written down.
#pragma once

#include "app/dataflows/data_flows.h"
#include "app/shell/shell.h"
#include "flows_fake.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace zorv_mac::dataflows::testing {

using flows::testing::Held;
using flows::testing::UiLoop;

struct FakeDataOps final : DataOps {
    std::vector<std::string> log, logged;
    Held<cloud::Answer<ImportSchema>> schema;
    Held<zorv_core::Result<live::safety::ImportFile, std::string>> read;
    Held<zorv_core::Result<ExportPreview, std::string>> export_preview;
    Held<Importing> built;
    Held<TablePreview> recomputed;
    Held<zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> imported;
    Held<zorv_core::Result<void, zorv_host::turns::UndoFailure>> undone;
    Held<cloud::Answer<zorv_data::exports::FilesHeld>> held;
    Held<cloud::Answer<std::pair<Exported, std::filesystem::path>>> exported;
    Held<cloud::Answer<std::vector<AuditEntry>>> audit;
    Held<zorv_core::Result<void>> saved;
    std::vector<SinglePreviewInputs> inputs;
    struct Build {
        std::string space;
        ImportSchema schema;
        live::safety::ImportFile read;
        std::optional<std::string> prefer;
        bool cloud = false;
    };
    std::vector<Build> builds;
    std::vector<std::string> requests;  // the request ids imports were sent with
    int refreshes = 0;

    void note(std::string what) { log.push_back(std::move(what)); }

    Task<cloud::Answer<ImportSchema>> import_schema(std::string const& space) override {
        note("schema " + space);
        return schema.make();
    }
    Task<zorv_core::Result<live::safety::ImportFile, std::string>> read_import_file(std::string const& space,
                                                                                   std::filesystem::path path) override {
        note("read " + space + " " + path.string());
        return read.make();
    }
    Task<zorv_core::Result<ExportPreview, std::string>> preview_import_export(std::string const& space,
                                                                              live::safety::ExportToPreview, ImportSchema,
                                                                              bool) override {
        note("preview export " + space);
        return export_preview.make();
    }
    Task<Importing> build_single(std::string space, ImportSchema schema, live::safety::ImportFile read_file,
                                 std::optional<std::string> prefer, zorv_core::format::Locale, bool cloud) override {
        builds.push_back({std::move(space), std::move(schema), std::move(read_file), std::move(prefer), cloud});
        return built.make();
    }
    Task<TablePreview> recompute(SinglePreviewInputs in) override {
        inputs.push_back(std::move(in));
        return recomputed.make();
    }
    Task<zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> import_data(
        std::string const& space, std::string request_id, std::optional<std::filesystem::path>, std::string intent,
        std::vector<TablePreview>) override {
        note("import " + space + " " + intent);
        requests.push_back(std::move(request_id));
        return imported.make();
    }
    Task<zorv_core::Result<void, zorv_host::turns::UndoFailure>> undo_space_change(std::string const& space,
                                                                                  std::uint64_t change) override {
        note("undo " + space + " " + std::to_string(change));
        return undone.make();
    }
    Task<cloud::Answer<zorv_data::exports::FilesHeld>> files_held(std::string const& space, std::vector<std::string> apps) override {
        std::string list;
        for (auto const& a : apps)
            list += (list.empty() ? "" : ",") + a;
        note("measure " + space + " " + list);
        return held.make();
    }
    Task<cloud::Answer<std::pair<Exported, std::filesystem::path>>> export_space(std::string const& space,
                                                                                std::vector<std::string> apps, bool with_files,
                                                                                std::filesystem::path folder) override {
        note("export " + space + " " + std::to_string(apps.size()) + (with_files ? " files " : " no files ") + folder.string());
        return exported.make();
    }
    Task<cloud::Answer<std::vector<AuditEntry>>> activity_log(std::string const& space) override {
        note("log " + space);
        return audit.make();
    }
    Task<zorv_core::Result<void>> save_activity_log(std::filesystem::path path, std::vector<AuditEntry> entries) override {
        note("save " + path.string() + " " + std::to_string(entries.size()));
        return saved.make();
    }
    void refresh_spaces() override { ++refreshes; }
    void log_failed(std::string_view what, std::string_view) override { logged.emplace_back(what); }
};

// Dialogs that wait: the test answers the oldest with paths, or cancels it.
struct FakeDialogs final : Dialogs {
    struct Asked {
        std::string kind;
        std::filesystem::path folder;
        std::string suggested;
        Chosen done;
    };
    std::deque<Asked> waiting;
    std::filesystem::path downloads = "/home/u/Downloads";
    int shown = 0;

    void open_file(Chosen done) override { ask("open", {}, {}, std::move(done)); }
    void export_folder(Chosen done) override { ask("folder", {}, {}, std::move(done)); }
    void save_file(std::filesystem::path folder, std::string suggested, Chosen done) override {
        ask("save", std::move(folder), std::move(suggested), std::move(done));
    }
    std::filesystem::path saving_folder() override { return downloads; }

    void ask(std::string kind, std::filesystem::path folder, std::string suggested, Chosen done) {
        ++shown;
        waiting.push_back({std::move(kind), std::move(folder), std::move(suggested), std::move(done)});
    }
    void answer(std::vector<std::filesystem::path> paths) {
        ASSERT_FALSE(waiting.empty()) << "no dialog waits";
        auto asked = std::move(waiting.front());
        waiting.pop_front();
        asked.done(std::move(paths));
    }
    void cancel() {
        ASSERT_FALSE(waiting.empty()) << "no dialog waits";
        auto asked = std::move(waiting.front());
        waiting.pop_front();
        asked.done(std::nullopt);
    }
};

}
