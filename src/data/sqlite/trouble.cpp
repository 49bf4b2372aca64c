#include "data/sqlite/trouble.h"

#include "core/descriptor.h"
#include "core/log.h"
#include "data/sqlite/file.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace zorv_data::sqlite {

using zorv_core::Error;
using zorv_core::make_unexpected;
using zorv_core::Result;

namespace {

std::string named(std::string const& path) { return path.empty() ? "The space in memory" : "The space file " + path; }

std::string damaged(std::string const& path) {
    return named(path) + " is damaged, so tallowin left it as it is; open a copy of the space from a backup or a "
                         "snapshot instead.";
}

// SQLite says "readonly" both for a file it may not write and for a file whose header asks
// for a newer writer than it is, which in a space file only damage can cause.
bool may_write(std::string const& path) {
    if (path.empty())
        return true;
    auto const folder = std::filesystem::path(path).parent_path();
    return ::access(path.c_str(), W_OK) == 0 && ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

}

DataError trouble(int code, std::string_view message, std::string const& path) {
    auto const sentence = worded(code, path);
    if (!sentence)
        return DataError::failed(Error::failed(std::string(message)), code);
    // The person reads the sentence; SQLite's own words stay in the log.
    zorv_core::log::warn((path.empty() ? std::string("space in memory") : path) + ": " + std::string(message) +
                         " (SQLite " + std::to_string(code) + ")");
    return DataError::refused(*sentence);
}

std::optional<std::string> worded(int code, std::string const& path) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
        return damaged(path);
    case SQLITE_NOTADB:
        return "The file " + path + " is not a space file tallowin can read (it may be damaged), so tallowin left it "
                                    "as it is.";
    case SQLITE_READONLY:
        if (may_write(path))
            return damaged(path);
        return named(path) + " can't be written because the file or its folder is read-only; allow writing there "
                             "and open the space again.";
    case SQLITE_FULL:
        return "The disk that holds " + (path.empty() ? std::string("the space") : path) +
               " is full; make room on it and try again.";
    case SQLITE_CANTOPEN:
        return named(path) + " could not be opened; check that its folder exists and that tallowin may write there.";
    default:
        return std::nullopt;
    }
}

Result<void, DataError> check_header(SqliteFile const& file) {
    auto const path = file.path();
    if (path.empty())
        return {};
    zorv_core::Descriptor opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (opened.get() < 0)
        return {};  // SQLite has it open; its own reads report what keeps this one from it
    // The 100-byte header opens with the format's name; its bytes 18 and 19 are the file
    // format's write and read versions.
    static constexpr char format[] = "SQLite format 3";  // with its closing zero: 16 bytes
    unsigned char header[20] = {};
    auto const got = ::pread(opened.get(), header, sizeof header, 0);
    if (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, format, sizeof format) != 0)
        return {};  // an empty file, which becomes a new store, or one SQLite refuses itself
    auto const known = [](unsigned char version) { return version == 1 || version == 2; };
    if (known(header[18]) && known(header[19]))
        return {};
    return make_unexpected(DataError::refused(damaged(path)));
}

Result<void, DataError> check_whole(SqliteFile& file) {
    // The quick check reads every page of every table and index but skips matching index
    // entries against their rows, which is the slow half of the full integrity check.
    auto const found = ZORV_TRY(file.query_at_most("PRAGMA quick_check", {}, 1));
    auto const* first = found.rows.empty() ? nullptr : std::get_if<std::string>(&found.rows.front().front());
    if (first && *first == "ok")
        return {};
    return make_unexpected(DataError::refused(damaged(file.path())));
}

Result<void, DataError> check_is_store_or_empty(SqliteFile& file) {
    auto const found = ZORV_TRY(file.query(
        "SELECT count(*), count(CASE WHEN name = '_zorv_commits' THEN 1 END) FROM sqlite_schema WHERE type = 'table'",
        {}));
    auto const& row = found.rows.front();
    auto const tables = std::get<std::int64_t>(row[0]);
    auto const marked = std::get<std::int64_t>(row[1]);
    if (tables == 0 || marked == 1)
        return {};
    return make_unexpected(DataError::refused("The file " + file.path() +
                                              " holds another program's tables and is no tallowin space, so tallowin "
                                              "left it as it is."));
}

}
