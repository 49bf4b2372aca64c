// import: an exported space's folder brought into a space's tables. Everything the export
// says is checked before anything changes: its description, every table and column
// against the space's catalog, every file it names (a plain path inside its "files"
// folder, no link on the way, a regular file of at most 25 MiB whose bytes have the
// recorded hash), and how many files there are. A refusal is one sentence for the person
// and leaves the space as it was; then the files are kept and the rows of every table
// written as one commit named by the import id, all of them or none. Rows keep their ids
// unless one collides with a row already in its table, which renumbers that table's rows.
#pragma once

#include "core/result.h"
#include "data/audit/log.h"
#include "data/store/stamp.h"
#include "host/cloud/problem.h"
#include "host/export/exported.h"
#include "host/space.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_data::files {
class FileStore;
}

namespace zorv_host::exports {

// A whole sentence for the person.
struct ImportRefused {
    std::string sentence;
    bool operator==(ImportRefused const&) const = default;
};
// Why an import failed: a sentence of its own, a failure on this computer, or the problem
// the cloud's answer (or its silence) gave, kept with its kind for the window to decide
// whether trying again can help.
using ImportProblem = std::variant<ImportRefused, zorv_core::Error, cloud::CloudProblem>;

struct Imported {
    std::vector<zorv_data::store::ChangeId> commits;
    std::uint64_t tables = 0;
    std::uint64_t rows = 0;
    std::uint64_t files = 0;
    bool operator==(Imported const&) const = default;
};

// The most files one import brings, and the largest file it keeps.
inline constexpr std::size_t most_files = 500;
inline constexpr std::uint64_t largest_file = 26'214'400;

// "“{name}” is {size}; files of up to 25 MB can be added."
std::string too_large(std::string_view name, std::uint64_t size);
// Nothing up to 500 files, else the refusal.
std::optional<std::string> file_limit_problem(std::size_t files);
// No "\", the first component "files", then one or more plain names.
bool is_in_files_folder(std::string_view path);

// The description of the export whose JSON file this is.
zorv_core::Result<Description, ImportProblem> read_export(std::filesystem::path const& description_file);

struct ImportInto {
    zorv_data::store::Store& store;
    zorv_data::files::FileStore& kept;
    std::string member;
    zorv_data::audit::Asker asker;
};

zorv_core::Result<Imported, ImportProblem> import_export(ImportInto const& into, std::filesystem::path const& folder,
                                                         Description const& description, std::string const& intent,
                                                         std::optional<std::string> import_id);

// The same into a space on this computer, from the export's description file.
zorv_core::Result<Imported, ImportProblem> import_into(space::Space const& space,
                                                       std::filesystem::path const& description_file,
                                                       std::string const& intent, std::optional<std::string> import_id);

}
