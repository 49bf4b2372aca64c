// file_check: what an import preview asks about the files its rows refer to, and the rules
// for where those files may be. No question fails: every trouble is an answer (missing,
// outside, nothing, false), so a preview can always be shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace zorv_data::import {

struct PathFound {
    std::uint64_t size = 0;
    friend bool operator==(PathFound const&, PathFound const&) = default;
};
struct PathMissing {
    friend bool operator==(PathMissing, PathMissing) = default;
};
struct PathOutside {
    friend bool operator==(PathOutside, PathOutside) = default;
};
struct PathTooLarge {
    std::uint64_t size = 0;
    friend bool operator==(PathTooLarge const&, PathTooLarge const&) = default;
};
using PathCheck = std::variant<PathFound, PathMissing, PathOutside, PathTooLarge>;

class FileCheck {
public:
    virtual ~FileCheck() = default;
    virtual PathCheck check_path(std::string_view path) = 0;
    // Whether the space keeps a file with that hash.
    virtual bool has_hash(std::string_view hash) = 0;
    // The SHA-256 of the file at that path, as lower-case hex, when it can be read.
    virtual std::optional<std::string> hash_of(std::string_view path) = 0;
};

// Keeps the answers of another check for the length of one preview, so that a path or a
// hash named in many rows is asked about once. Used by one thread.
class CachedFileCheck final : public FileCheck {
public:
    explicit CachedFileCheck(FileCheck& inner) : m_inner(inner) {}

    PathCheck check_path(std::string_view path) override;
    bool has_hash(std::string_view hash) override;
    std::optional<std::string> hash_of(std::string_view path) override;

private:
    FileCheck& m_inner;
    std::unordered_map<std::string, PathCheck> m_paths;
    std::unordered_map<std::string, bool> m_hashes;
    std::unordered_map<std::string, std::optional<std::string>> m_hashes_of;
};

// "files/…" with plain names only: the place of a file in an export's files folder.
bool is_in_files_folder(std::string_view path);
// Plain name parts only (no root, no drive such as "C:" first, no "." or ".."), no
// backslash: a file beside the imported file.
bool is_plain_relative(std::string_view path);

}
