// recording: a running app's batches written as JSON lines, one batch a line, and read
// back, so that a session can be replayed into an app view without the app. A debugging
// switch, off by default: the environment variable ZORV_RECORD_BATCHES names a folder, and
// each app view appends its app's batches to "<app id>.jsonl" there.
//
// A line is {"ops": [op, ...]}; each op an object whose "op" names it in kebab case
// ("create", "create-text", "set-text", "set-props", "append", "insert-before", "remove",
// "fault", "note", "toast", "answer-drop", "stroke-answered", "pages", "kept-files") with
// the op's fields beside it. A fault keeps only its text.
#pragma once

#include "core/json/read.h"
#include "core/result.h"
#include "core/tree.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::app_view::recording {

inline constexpr char const* switch_variable = "ZORV_RECORD_BATCHES";

std::string line_of(zorv_core::tree::Batch const& batch);
zorv_core::json::Read<zorv_core::tree::Batch> read_line(std::string_view line);
// Every batch of a recording, in order; blank lines are skipped.
zorv_core::Result<std::vector<zorv_core::tree::Batch>> read_recording(std::string_view text);

// Appends batches to a recording file as they pass.
class Recorder {
public:
    // A recorder on the app's file in the folder the switch names; none when the switch
    // is off, the app id is no plain file name, or the file cannot be opened.
    static std::optional<Recorder> from_environment(std::string_view app_id);
    static zorv_core::Result<Recorder> open(std::filesystem::path const& file);
    zorv_core::Result<void> record(zorv_core::tree::Batch const& batch);

private:
    explicit Recorder(std::shared_ptr<std::ofstream> out, std::filesystem::path file)
        : m_out(std::move(out)), m_file(std::move(file)) {}
    std::shared_ptr<std::ofstream> m_out;
    std::filesystem::path m_file;
};

}
