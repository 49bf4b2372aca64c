// file_check: what an import preview asks about the files and row ids an import refers
// to, answered over a space's kept files, the folder beside the imported file and the
// space's store. No question fails: every trouble is an answer (missing, outside, nothing,
// false), so a preview can always be shown.
#pragma once

#include "data/import/file_check.h"
#include "host/space.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_host::exports {

// The answers are the data import's own, so a preview reads them unchanged.
using zorv_data::import::PathCheck;
using zorv_data::import::PathFound;
using zorv_data::import::PathMissing;
using zorv_data::import::PathOutside;
using zorv_data::import::PathTooLarge;

struct SpaceFileCheck {
    std::filesystem::path files;                 // the space's kept files
    std::optional<std::filesystem::path> folder;  // beside the imported file
    std::shared_ptr<zorv_data::store::Store> store;  // a space on this computer whose store opened

    // A regular file of at most 25 MiB inside the folder is found; a folder is missing.
    PathCheck check_path(std::string_view path) const;
    // Whether the space keeps a file with that hash.
    bool has_hash(std::string_view hash) const;
    // The SHA-256 of the file at that path, when it is one that check_path finds.
    std::optional<std::string> hash_of(std::string_view path) const;
    bool existing_ids_collide(std::string const& app, std::string const& table, std::vector<std::int64_t> const& ids) const;
};

SpaceFileCheck import_file_check(space::Space const& space, std::optional<std::filesystem::path> folder);

// The space's file check in the form the data import asks its questions; holds the check by
// reference for the length of one preview.
class FileQuestions final : public zorv_data::import::FileCheck {
public:
    explicit FileQuestions(SpaceFileCheck const& check) : m_check(check) {}
    PathCheck check_path(std::string_view path) override { return m_check.check_path(path); }
    bool has_hash(std::string_view hash) override { return m_check.has_hash(hash); }
    std::optional<std::string> hash_of(std::string_view path) override { return m_check.hash_of(path); }

private:
    SpaceFileCheck const& m_check;
};

}
