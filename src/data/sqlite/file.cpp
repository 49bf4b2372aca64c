#include "data/sqlite/file.h"

#include "data/sqlite/functions.h"
#include "data/sqlite/trouble.h"

#include "core/overloaded.h"
#include "core/utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace zorv_data::sqlite {

using driver::SqlRows;
using driver::SqlValue;
using zorv_core::Error;
using zorv_core::make_unexpected;
using zorv_core::Result;

namespace {

struct Limit {
    int id;
    int value;
};

// Tight limits keep any one statement small; the store's error sentences quote them.
constexpr Limit limits[] = {
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 50},
    {SQLITE_LIMIT_FUNCTION_ARG, 32},
    {SQLITE_LIMIT_VARIABLE_NUMBER, 100},
    {SQLITE_LIMIT_COLUMN, 100},
    {SQLITE_LIMIT_SQL_LENGTH, 100000},
    {SQLITE_LIMIT_LENGTH, 8000000},
    {SQLITE_LIMIT_COMPOUND_SELECT, 5},
    {SQLITE_LIMIT_ATTACHED, 0},
};

// Most text is ASCII, which needs no repair: a word-at-a-time scan finds that out before
// the byte-by-byte decoding of the repair.
bool is_ascii(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; at < text.size(); ++at)
        if (static_cast<unsigned char>(text[at]) & 0x80)
            return false;
    return true;
}

// The cell of `column` in place. Text that is not valid UTF-8 is repaired into the string
// `repair()` answers, which the view then points into.
// NOTE: the cell's value is read once and then through the value calls, not through a
// column call for its type and another for each part: each column call takes and leaves
// the connection's error state again. Reading an unprotected value is safe here because
// the connection is used by one thread at a time.
template<class Repair>
driver::CellView cell_view(sqlite3_stmt* statement, int column, Repair&& repair) {
    auto* value = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT: {
        auto const* text = reinterpret_cast<char const*>(sqlite3_value_text(value));
        auto const size = static_cast<std::size_t>(sqlite3_value_bytes(value));
        std::string_view const view(text, size);
        if (is_ascii(view))
            return view;
        auto& repaired = repair();
        repaired = zorv_core::utf8::repaired(view);
        return std::string_view(repaired);
    }
    case SQLITE_BLOB: {
        auto const* bytes = static_cast<std::uint8_t const*>(sqlite3_value_blob(value));
        auto const size = static_cast<std::size_t>(sqlite3_value_bytes(value));
        return std::span<std::uint8_t const>(bytes, size);
    }
    default:
        return nullptr;
    }
}

SqlValue cell(sqlite3_stmt* statement, int column) {
    std::string repair;
    return driver::value_of(cell_view(statement, column, [&]() -> std::string& { return repair; }));
}

}

// Resets a statement and clears its bindings when the use ends, however it ends.
class SqliteFile::Use {
public:
    explicit Use(sqlite3_stmt* statement) : m_statement(statement) {}
    Use(Use const&) = delete;
    Use& operator=(Use const&) = delete;
    ~Use() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    sqlite3_stmt* m_statement;
};

void SqliteFile::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteFile::FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

struct SqliteFile::Deadline {
    std::chrono::steady_clock::time_point at;
    bool passed = false;
};

namespace {

// SQLite's progress handler: a non-zero answer interrupts the running statement.
int past_deadline(void* context) {
    auto* deadline = static_cast<SqliteFile::Deadline*>(context);
    if (std::chrono::steady_clock::now() < deadline->at)
        return 0;
    deadline->passed = true;
    return 1;
}

// Virtual machine steps between two looks at the clock: well under a millisecond.
constexpr int steps_between_looks = 1000;

}

void SqliteFile::stop_at(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!deadline) {
        sqlite3_progress_handler(m_db.get(), 0, nullptr, nullptr);
        m_deadline.reset();
        return;
    }
    m_deadline = std::make_unique<Deadline>(Deadline{*deadline});
    sqlite3_progress_handler(m_db.get(), steps_between_looks, past_deadline, m_deadline.get());
}

bool SqliteFile::stopped() const { return m_deadline && m_deadline->passed; }

SqliteFile::SqliteFile(sqlite3* db) : m_db(db) { m_cache.reserve(cache_size); }
SqliteFile::SqliteFile(SqliteFile&&) noexcept = default;
SqliteFile& SqliteFile::operator=(SqliteFile&&) noexcept = default;
SqliteFile::~SqliteFile() { m_cache.clear(); }

Result<SqliteFile, DataError> SqliteFile::open(std::string const& path) {
    if (path.find('\0') != std::string::npos)
        return make_unexpected(DataError::failed("a database path can't hold a NUL byte"));
    sqlite3* raw = nullptr;
    int const flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    int const rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    SqliteFile file(raw);
    if (rc != SQLITE_OK) {
        auto const message = raw ? std::string(sqlite3_errmsg(raw)) : std::string(sqlite3_errstr(rc));
        return make_unexpected(trouble(rc, "open " + path + ": " + message, path));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 5000);
    for (auto const& limit : limits) {
        if (sqlite3_limit(raw, limit.id, limit.value) < 0)
            return make_unexpected(DataError::failed("SQLite does not know the limit " + std::to_string(limit.id)));
    }
    if (auto added = add_functions(raw); !added)
        return make_unexpected(std::move(added).error());
    return file;
}

DataError SqliteFile::failure() const {
    auto code = sqlite3_extended_errcode(m_db.get());
    // A write the disk has no room for may come back as an I/O error (the write-ahead log's
    // shared memory that can't grow): the system's own error says the disk is full.
    if ((code & 0xff) == SQLITE_IOERR && sqlite3_system_errno(m_db.get()) == ENOSPC)
        code = SQLITE_FULL;
    return trouble(code, sqlite3_errmsg(m_db.get()), path());
}

std::string SqliteFile::path() const {
    auto const* name = sqlite3_db_filename(m_db.get(), "main");
    return name ? std::string(name) : std::string();
}

Result<sqlite3_stmt*, DataError> SqliteFile::prepared(std::string_view sql) {
    return ZORV_TRY(cached(sql))->statement.get();
}

Result<SqliteFile::Cached*, DataError> SqliteFile::cached(std::string_view sql) {
    ++m_clock;
    for (auto& cached : m_cache) {
        if (cached.sql == sql) {
            cached.used = m_clock;
            return &cached;
        }
    }
    if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return make_unexpected(DataError::failed("the statement is too long"));
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(m_db.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return make_unexpected(failure());
    }
    if (!raw)
        return make_unexpected(DataError::failed("the statement is empty"));
    if (m_cache.size() == cache_size) {
        auto oldest = std::min_element(m_cache.begin(), m_cache.end(),
                                       [](Cached const& a, Cached const& b) { return a.used < b.used; });
        m_cache.erase(oldest);
    }
    m_cache.push_back(Cached{std::string(sql), std::unique_ptr<sqlite3_stmt, FinalizeStatement>(raw), m_clock, {}, -1});
    return &m_cache.back();
}

Result<void, DataError> SqliteFile::bind(sqlite3_stmt* statement, std::span<SqlValue const> values) {
    auto const wanted = static_cast<std::size_t>(sqlite3_bind_parameter_count(statement));
    if (wanted != values.size())
        return make_unexpected(DataError::failed("the statement takes " + std::to_string(wanted) + " values but was given " +
                                                 std::to_string(values.size())));
    for (std::size_t i = 0; i < values.size(); ++i) {
        int const at = static_cast<int>(i + 1);
        int const rc = std::visit(Overloaded{
            [&](std::nullptr_t) { return sqlite3_bind_null(statement, at); },
            [&](std::int64_t n) { return sqlite3_bind_int64(statement, at, n); },
            [&](double d) { return sqlite3_bind_double(statement, at, d); },
            // NOTE: the values outlive the use, whose end clears the bindings, so SQLite
            // may read them in place instead of copying each one.
            [&](std::string const& s) {
                return sqlite3_bind_text64(statement, at, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            },
            [&](driver::Blob const& b) {
                // An empty vector has no data pointer, and SQLite binds a null pointer as NULL:
                // an empty blob must stay an empty blob.
                if (b.bytes.empty())
                    return sqlite3_bind_zeroblob(statement, at, 0);
                return sqlite3_bind_blob64(statement, at, b.bytes.data(), b.bytes.size(), SQLITE_STATIC);
            }}, values[i]);
        if (rc != SQLITE_OK)
            return make_unexpected(failure());
    }
    return {};
}

Result<void, DataError> SqliteFile::execute(std::string_view sql, std::span<SqlValue const> values) {
    auto* statement = ZORV_TRY(prepared(sql));
    Use use(statement);
    ZORV_TRY(bind(statement, values));
    int const rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return make_unexpected(DataError::failed("a statement run to change data returned rows"));
    if (rc != SQLITE_DONE)
        return make_unexpected(failure());
    return {};
}

Result<SqlRows, DataError> SqliteFile::query(std::string_view sql, std::span<SqlValue const> values) {
    return rows(sql, values, std::numeric_limits<std::size_t>::max());
}

Result<SqlRows, DataError> SqliteFile::query_at_most(std::string_view sql, std::span<SqlValue const> values,
                                                     std::size_t most) {
    return rows(sql, values, most);
}

namespace {

std::vector<std::string> column_names(sqlite3_stmt* statement) {
    std::vector<std::string> names;
    int const width = sqlite3_column_count(statement);
    names.reserve(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c) {
        auto const* name = sqlite3_column_name(statement, c);
        names.emplace_back(name ? name : "");
    }
    return names;
}

}

// Steps the bound statement for at most `most` rows and hands each row's width to `each`.
// The width (and a reader's column names) are read once the first step has run: a
// statement that SQLite prepares again after a schema change takes its new shape there.
template<class Each>
Result<void, DataError> SqliteFile::step_each(sqlite3_stmt* statement, std::size_t most, Each&& each) {
    int width = -1;
    for (std::size_t read = 0; read < most; ++read) {
        int const rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return make_unexpected(failure());
        if (width < 0)
            width = sqlite3_column_count(statement);
        each(width);
    }
    return {};
}

Result<SqlRows, DataError> SqliteFile::rows(std::string_view sql, std::span<SqlValue const> values, std::size_t most) {
    auto* statement = ZORV_TRY(prepared(sql));
    Use use(statement);
    ZORV_TRY(bind(statement, values));
    SqlRows answer;
    bool named = false;
    // NOTE: most queries answer a row or a page of rows; room for a few up front saves
    // the first regrowths of the list.
    answer.rows.reserve(std::min<std::size_t>(most, 8));
    ZORV_TRY(step_each(statement, most, [&](int width) {
        if (!std::exchange(named, true))
            answer.columns = column_names(statement);
        auto& row = answer.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(width));
        for (int c = 0; c < width; ++c)
            row.push_back(cell(statement, c));
    }));
    if (!named)
        answer.columns = column_names(statement);
    return answer;
}

// NOTE: a statement's column names are read once and kept with it until SQLite prepares it
// again: most reads by row are of one row, where reading the names each time cost more
// than reading the cells.
std::shared_ptr<std::vector<std::string> const> SqliteFile::names_of(Cached& cached) {
    int const again = sqlite3_stmt_status(cached.statement.get(), SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!cached.names || cached.prepared_again != again) {
        cached.names = std::make_shared<std::vector<std::string> const>(column_names(cached.statement.get()));
        cached.prepared_again = again;
    }
    return cached.names;
}

Result<void, DataError> SqliteFile::each_row(std::string_view sql, std::span<SqlValue const> values, std::size_t most,
                                             EachRow const& each) {
    auto* entry = ZORV_TRY(cached(sql));
    auto* statement = entry->statement.get();
    Use use(statement);
    ZORV_TRY(bind(statement, values));
    // Kept by a count of its own, read at the first row, before the reader runs: a reader
    // that runs statements of its own may drop the entry.
    std::shared_ptr<std::vector<std::string> const> names;
    std::vector<driver::CellView> cells;
    // A place for each column's repaired text, made at the first text that needs one: no
    // view points into it before, and it is not resized after.
    std::vector<std::string> repairs;
    return step_each(statement, most, [&](int width) {
        auto const cells_wide = static_cast<std::size_t>(width);
        if (!names) {
            names = names_of(*entry);
            cells.resize(cells_wide);
        }
        for (std::size_t c = 0; c < cells_wide; ++c)
            cells[c] = cell_view(statement, static_cast<int>(c), [&]() -> std::string& {
                if (repairs.empty())
                    repairs.resize(cells_wide);
                return repairs[c];
            });
        each(*names, cells);
    });
}

bool SqliteFile::in_transaction() const { return sqlite3_get_autocommit(m_db.get()) == 0; }

std::int64_t SqliteFile::changes() const { return sqlite3_changes64(m_db.get()); }

void SqliteFile::rollback_if_open() {
    if (in_transaction())
        (void)execute("ROLLBACK", {});  // the failure that led here is the one reported
}

}
