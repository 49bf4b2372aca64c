/*
 * Reduces prepared tables to a digest that identifies an import, converts the host's records into
 * the ones kept here, and moves an import between the running and waiting slots. A key combines
 * space, path and digest, and request_id_for matches it against both slots. A run enters through
 * start or begin_retry and leaves through finish, which matches it by run number and uses
 * may_retry to decide whether it is put in waiting. The slots are plain members without a lock, so
 * calls must not overlap.
 */
#include "app/live/import_runs.h"

#include "core/files_json.h"
#include "core/sha256.h"
#include "core/utf8.h"

namespace zorv_mac::live::imports {

namespace {

// Writes eight bytes, lowest first, whatever the machine's byte order: 258 becomes 02 01 and six
// zero bytes. The fixed width means a count needs no separator after it.
void put_count(std::string& out, std::uint64_t n) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xff);
}

// The length in front keeps neighbouring texts apart: "ab" then "c" would otherwise give the same
// bytes as "a" then "bc".
void put_text(std::string& out, std::string_view text) {
    put_count(out, text.size());
    out += text;
}

}

// Tables, rows and files are written in the order given, so the same rows in another order give
// another digest. Changing the layout changes the digest of every import that has tables.
std::string serialized(std::vector<ImportTable> const& tables) {
    std::string out;
    for (auto const& table : tables) {
        put_text(out, table.app);
        put_text(out, table.table);
        put_count(out, table.rows.size());
        for (auto const& row : table.rows) {
            // The marker byte keeps a row without an id distinct from one whose id is 0. A
            // negative id goes through the unsigned cast: -1 becomes eight 0xff bytes.
            if (row.id) {
                out += '\1';
                put_count(out, static_cast<std::uint64_t>(*row.id));
            } else {
                out += '\0';
            }
            put_text(out, zorv_core::json::compact(row.values));
            put_count(out, row.files.size());
            for (auto const& [column, file] : row.files) {
                put_text(out, column);
                // The leading 1 or 2 tells the two kinds of file apart, and the optional third
                // text gets a marker of its own, so a missing text differs from an empty one.
                if (auto const* add = std::get_if<FileToAdd>(&file)) {
                    out += '\1';
                    out += add->flag ? '\1' : '\0';
                    put_text(out, add->first);
                    put_text(out, add->second);
                    if (add->third) {
                        out += '\1';
                        put_text(out, *add->third);
                    } else {
                        out += '\0';
                    }
                } else {
                    out += '\2';
                    put_text(out, zorv_core::json::compact(std::get<FileKept>(file).reference));
                }
            }
        }
    }
    return out;
}

ImportTable table_of(zorv_data::import::preview::TablePreview const& table) {
    namespace pending = zorv_data::import::preview::pending;
    ImportTable out{table.app, table.table, {}};
    for (auto const& row : table.rows) {
        PreparedRow kept{row.id, zorv_core::json::Value(row.values), {}};
        for (auto const& [column, file] : row.files) {
            if (auto const* beside = std::get_if<pending::Beside>(&file))
                kept.files.emplace_back(column, FileToAdd{beside->in_export, beside->path, beside->name, beside->hash});
            else
                kept.files.emplace_back(column, FileKept{zorv_core::files::to_json(std::get<pending::Kept>(file).file)});
        }
        out.rows.push_back(std::move(kept));
    }
    return out;
}

Imported imported_of(zorv_host::exports::Imported const& imported) {
    Imported out{imported.tables, imported.rows, imported.files, std::nullopt};
    // An import may have made no commit, and front() on an empty vector is undefined; commit then
    // stays unset. Otherwise the first one is carried over.
    if (!imported.commits.empty())
        out.commit = static_cast<std::uint64_t>(imported.commits.front());
    return out;
}

ImportProblem problem_of(zorv_host::exports::ImportProblem const& problem) {
    if (auto const* refused = std::get_if<zorv_host::exports::ImportRefused>(&problem))
        return Refused{refused->sentence};
    if (auto const* cloud_problem = std::get_if<zorv_host::cloud::CloudProblem>(&problem))
        return cloud::problem_of(*cloud_problem);
    auto text = std::get<zorv_core::Error>(problem).to_string();
    // An error reading "write rows: disk full" is cut to "write rows"; without ": " find gives
    // npos and the whole text stays. Being Failed, it counts as retryable in may_retry.
    return cloud::failed(text.substr(0, text.find(": ")));
}

zorv_core::Result<Imported, ImportProblem> result_of(zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem> const& result) {
    if (!result)
        return tl::unexpected(problem_of(result.error()));
    return imported_of(*result);
}

ImportKey ImportKey::of(std::string const& space, std::optional<std::filesystem::path> const& folder, std::string const& name,
                        std::vector<ImportTable> const& tables) {
    ImportKey key;
    key.space = space;
    // The path is repaired to UTF-8 because a file name on disk may hold other bytes. Without a
    // folder the name alone stands for the file.
    key.path = folder ? zorv_core::utf8::repaired((*folder / name).string()) : name;
    key.digest = zorv_core::sha256::hex(zorv_core::sha256::of(serialized(tables)));
    return key;
}

// A new import gives up the one waiting, so its request id can no longer be retried.
void ImportRuns::start(PendingImport pending) {
    waiting.reset();
    running = std::move(pending);
}

bool may_retry(ImportProblem const& problem) {
    auto const* cloud_problem = std::get_if<cloud::Problem>(&problem);
    if (!cloud_problem)
        return false;
    using K = cloud::Problem::Kind;
    switch (cloud_problem->kind) {
    case K::NoAnswer:
    case K::Failed:
        return true;
    case K::Refused:
        // The text is judged by its first character: "404" is final, "503" may be retried. The
        // empty check comes first because front() on an empty string is undefined.
        return cloud_problem->text.empty() || cloud_problem->text.front() != '4';
    default:
        return false;
    }
}

std::pair<std::string, std::optional<std::string>> format_import_problem(ImportProblem const& problem) {
    if (auto const* refused = std::get_if<Refused>(&problem))
        return {refused->sentence, refused->sentence};
    auto const& cloud_problem = std::get<cloud::Problem>(problem);
    using K = cloud::Problem::Kind;
    std::optional<std::string> detail;
    if (cloud_problem.kind == K::Refused || cloud_problem.kind == K::Failed)
        detail = cloud_problem.text;
    else if (cloud_problem.kind == K::NoAnswer)
        detail = "tallowin cloud didn't answer at its address";
    return {cloud::trouble(cloud_problem), detail};
}

// A result whose run number isn't the running one's changes nothing: with run 3 running, finishing
// run 2 gives nullopt and run 3 goes on.
std::optional<ImportEnd> ImportRuns::finish(std::uint64_t run, zorv_core::Result<Imported, ImportProblem> result) {
    if (!running || running->run != run)
        return std::nullopt;
    auto done = std::move(*running);
    running.reset();
    if (result) {
        waiting.reset();
        return end::Imported{done.space, done.space_name, done.what, *result};
    }
    auto [words, detail] = format_import_problem(result.error());
    if (may_retry(result.error())) {
        // The answer copies its strings from done before done is moved into waiting; the other way
        // round it would read moved-from strings.
        end::CanRetry retry{detail, done.space, done.space_name, done.request_id, words};
        waiting = std::move(done);
        return retry;
    }
    waiting.reset();
    return end::Failed{detail, done.space, done.space_name, words};
}

std::optional<PendingImport> ImportRuns::begin_retry(std::string const& request_id, std::uint64_t run) {
    if (running || !waiting || waiting->request_id != request_id)
        return std::nullopt;
    auto again = std::move(*waiting);
    waiting.reset();
    // Only the run number changes. The request id stays, so the host can recognise the repeat, and
    // a late result of the earlier run no longer matches.
    again.run = run;
    // Copied, not moved, because the caller gets the same import back to carry out.
    running = again;
    return again;
}

// After a success or a final failure neither slot holds the import, so the same key finds no id
// here.
std::optional<std::string> ImportRuns::request_id_for(ImportKey const& key) const {
    if (running && running->key == key)
        return running->request_id;
    if (waiting && waiting->key == key)
        return waiting->request_id;
    return std::nullopt;
}

}
