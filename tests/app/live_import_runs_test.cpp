/*
 * Checks the bookkeeping that keeps an import from being run twice or lost. An import's key
 * carries a digest of its tables, which is compared with one computed by a separate Python script.
 * The runs then move an import from running to ended or waiting: an answer counts only for the run
 * being followed, and a retry reuses the request id under a new run number. The last test covers
 * the conversions at both ends, from the preview's rows to the import's and from the host's
 * answers to results and problems.
 */
#include "app/live/import_runs.h"

#include "core/files_json.h"
#include "fixtures/command_output.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace imports = zorv_mac::live::imports;
using K = zorv_mac::live::cloud::Problem::Kind;

// Covers each branch of the serialisation: a row with an id and one without, a file to add with
// and without a media type, a file already kept, a row with no values or files, and a table with
// no rows. The oracle script spells out the same data by hand, so a change here needs the same
// change there.
std::vector<imports::ImportTable> tables() {
    zorv_core::json::Object values;
    values.add("title", "Buy milk").add("done", false);
    zorv_core::json::Object reference;
    reference.add("hash", "ab").add("name", "a.png");
    // In the digest an id is a byte 1 and then the number as eight little-endian bytes; the second
    // row's missing id is a single byte 0.
    imports::PreparedRow first{7, zorv_core::json::Value(values),
                               {{"photo", imports::FileToAdd{true, "files/a.png", "a.png", std::nullopt}},
                                {"scan", imports::FileToAdd{false, "files/b.pdf", "b.pdf", std::string("application/pdf")}},
                                {"kept", imports::FileKept{zorv_core::json::Value(reference)}}}};
    imports::PreparedRow second{std::nullopt, zorv_core::json::Value(zorv_core::json::Object{}), {}};
    return {{"todo", "tasks", {first, second}}, {"notes", "pages", {}}};
}

// The same serialisation written from its description, in python3 with struct and hashlib.
constexpr char const* oracle = R"PY(
import hashlib, struct, sys
def text(b): return struct.pack('<Q', len(b)) + b
out = b''
out += text(b'todo') + text(b'tasks') + struct.pack('<Q', 2)
out += b'\x01' + struct.pack('<Q', 7) + text(b'{"title":"Buy milk","done":false}') + struct.pack('<Q', 3)
out += text(b'photo') + b'\x01' + b'\x01' + text(b'files/a.png') + text(b'a.png') + b'\x00'
out += text(b'scan') + b'\x01' + b'\x00' + text(b'files/b.pdf') + text(b'b.pdf') + b'\x01' + text(b'application/pdf')
out += text(b'kept') + b'\x02' + text(b'{"hash":"ab","name":"a.png"}')
out += b'\x00' + text(b'{}') + struct.pack('<Q', 0)
out += text(b'notes') + text(b'pages') + struct.pack('<Q', 0)
sys.stdout.write(hashlib.sha256(out).hexdigest())
)PY";

TEST(ImportKey, TheDigestMatchesAnIndependentSerialisation) {
    auto script = zorv_test::temp_path("import-key.py");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Python reads the script.
    std::ofstream(script) << oracle;
    auto expected = zorv_test::command_output(std::string(ZORV_PYTHON3) + " '" + script + "'");
    auto key = imports::ImportKey::of("home", std::filesystem::path("/data"), "tasks.csv", tables());
    // The script writes the digest without a newline, so the texts must match exactly. It hashes
    // only the tables: the space and the path are in the key but not in its digest.
    EXPECT_EQ(key.digest, expected);
    EXPECT_EQ(key.path, "/data/tasks.csv");
    // Without a folder the file's name stays as given.
    EXPECT_EQ(imports::ImportKey::of("home", std::nullopt, "tasks.csv", tables()).path, "tasks.csv");
    EXPECT_EQ(key, imports::ImportKey::of("home", std::filesystem::path("/data"), "tasks.csv", tables()));
    std::filesystem::remove(script);
}

// The tables, space and file are the same each time, so any two of these have equal keys however
// their run and request id differ. The tests rely on that to look up an import by another one's
// key.
imports::PendingImport pending(std::uint64_t run, std::string request = "imp-1") {
    imports::PendingImport p;
    p.key = imports::ImportKey::of("home", std::nullopt, "a.csv", tables());
    p.request_id = std::move(request);
    p.space = "home";
    p.space_name = "Personal";
    p.what = "tasks";
    p.run = run;
    return p;
}

TEST(ImportRuns, OnlyAnAnswerToTheRunFollowedCountsAndOnly4xxRefusalsAreFinal) {
    struct Case {
        imports::ImportProblem problem;
        bool retry;
    };
    // For a refusal by the cloud, the status at the start of the detail decides: 409 is final,
    // while 503 or no status at all may be tried again. Being signed out and a refusal of the file
    // itself are final too, as repeating the same request wouldn't change them.
    for (auto const& c : {Case{zorv_mac::live::cloud::Problem{K::Refused, "409: conflict"}, false},
                          Case{zorv_mac::live::cloud::Problem{K::Refused, "503: busy"}, true},
                          Case{zorv_mac::live::cloud::Problem{K::Refused, ""}, true},
                          Case{zorv_mac::live::cloud::Problem{K::NoAnswer, ""}, true},
                          Case{zorv_mac::live::cloud::Problem{K::SignedOut, ""}, false},
                          Case{imports::Refused{"The file has no rows."}, false}}) {
        imports::ImportRuns runs;
        runs.start(pending(1));
        EXPECT_EQ(runs.finish(2, tl::unexpected(c.problem)), std::nullopt);  // a run no longer followed
        // The late answer must not have ended the run that is still going.
        ASSERT_TRUE(runs.running);
        auto ended = runs.finish(1, tl::unexpected(c.problem));
        ASSERT_TRUE(ended);
        // The kind of ending and the waiting slot have to agree: an import that can be retried is
        // kept for it, and one that can't leaves nothing behind.
        EXPECT_EQ(std::holds_alternative<imports::end::CanRetry>(*ended), c.retry);
        EXPECT_EQ(runs.waiting.has_value(), c.retry);
        EXPECT_FALSE(runs.running);
    }
    // The words are the general sentence for the problem; the detail is a separate, plainer
    // statement made even though the problem's own text is empty.
    auto [words, detail] = imports::format_import_problem(zorv_mac::live::cloud::Problem{K::NoAnswer, ""});
    EXPECT_EQ(detail, "tallowin cloud didn't answer at its address");
    EXPECT_EQ(words, zorv_mac::live::cloud::trouble({K::NoAnswer, ""}));
}

TEST(ImportRuns, RetriesTakeTheWaitingImportAndKeysReuseItsRequestId) {
    imports::ImportRuns runs;
    runs.start(pending(1, "imp-a"));
    // pending(9) has another run number but an equal key, so the running import's request id is
    // found. The same import started again thus goes out under the id it already had.
    EXPECT_EQ(runs.request_id_for(pending(9).key), "imp-a");
    (void)runs.finish(1, tl::unexpected(imports::ImportProblem{zorv_mac::live::cloud::Problem{K::NoAnswer, ""}}));
    // The failure moved the import from running to waiting, and its id is still found there.
    EXPECT_EQ(runs.request_id_for(pending(9).key), "imp-a");
    // A retry names the request it means; another id takes nothing and leaves the waiting import
    // for the next call.
    EXPECT_EQ(runs.begin_retry("imp-other", 2), std::nullopt);
    auto again = runs.begin_retry("imp-a", 2);
    ASSERT_TRUE(again);
    // The retry gets a new run number, so a late answer to run 1 can't end it.
    EXPECT_EQ(again->run, 2u);
    EXPECT_EQ(runs.begin_retry("imp-a", 3), std::nullopt);  // it runs now
    auto done = runs.finish(2, imports::Imported{1, 2, 0, std::nullopt});
    ASSERT_TRUE(done);
    EXPECT_TRUE(std::holds_alternative<imports::end::Imported>(*done));
    EXPECT_FALSE(runs.waiting);

    runs.start(pending(4, "imp-b"));
    (void)runs.finish(4, tl::unexpected(imports::ImportProblem{zorv_mac::live::cloud::Problem{K::Failed, "boom"}}));
    runs.start(pending(5, "imp-c"));  // drops the waiting one
    EXPECT_EQ(runs.begin_retry("imp-b", 6), std::nullopt);
}

}

namespace {

namespace preview = zorv_data::import::preview;

// Two rows go through table_of, one with an id, values and both kinds of file, and one with
// nothing. Then each kind of host answer goes through result_of.
TEST(ImportRecords, ThePreviewsRowsAndTheHostsAnswersAreKeptInTheirOwnForms) {
    preview::TablePreview table;
    table.app = "trips";
    table.table = "expenses";
    zorv_core::files::FileRef kept{zorv_core::files::Hash::of_content("r"), "r.png", "image/png", 1, {}, {}, {}, {}};
    preview::PreparedRow row{7, zorv_core::json::Object{}.add("title", "Taxi"), {}};
    // The name, the path and the media type are carried over, and the flag at the end becomes the
    // first field of FileToAdd.
    row.files.emplace_back("receipt", preview::pending::Beside{"files/r.png", "r.png", std::string("ab"), true});
    row.files.emplace_back("photo", preview::pending::Kept{kept});
    table.rows = {row, preview::PreparedRow{std::nullopt, {}, {}}};
    auto const out = imports::table_of(table);
    EXPECT_EQ(out.app, "trips");
    EXPECT_EQ(out.table, "expenses");
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_EQ(out.rows[0].id, 7);
    EXPECT_EQ(zorv_core::json::compact(out.rows[0].values), R"({"title":"Taxi"})");
    ASSERT_EQ(out.rows[0].files.size(), 2u);
    EXPECT_EQ(out.rows[0].files[0], (std::pair<std::string, imports::RowFile>{"receipt", imports::FileToAdd{true, "files/r.png", "r.png", "ab"}}));
    // A kept file crosses as the JSON of its reference, not as a file to add, so its bytes aren't
    // asked for again.
    EXPECT_EQ(out.rows[0].files[1].second, imports::RowFile(imports::FileKept{zorv_core::files::to_json(kept)}));
    EXPECT_EQ(out.rows[1].id, std::nullopt);
    // A row without values becomes an empty object, not null.
    EXPECT_EQ(zorv_core::json::compact(out.rows[1].values), "{}");

    using Answer = zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>;
    // The three counts keep their order, and the host's first field has no place in the result.
    EXPECT_EQ(imports::result_of(Answer(zorv_host::exports::Imported{{}, 1, 2, 3})).value(), (imports::Imported{1, 2, 3, std::nullopt}));
    auto refused = imports::result_of(Answer(tl::unexpected(zorv_host::exports::ImportProblem(zorv_host::exports::ImportRefused{"No."}))));
    EXPECT_EQ(refused.error(), imports::ImportProblem(imports::Refused{"No."}));
    // Only the outermost context reaches the problem: "disk full" under "write the rows" becomes a
    // failure that says "write the rows".
    auto failed = imports::result_of(Answer(tl::unexpected(zorv_host::exports::ImportProblem(
        zorv_core::Error::failed("disk full").context("write the rows")))));
    EXPECT_EQ(failed.error(), imports::ImportProblem(zorv_mac::live::cloud::failed("write the rows")));
    // A failure inside the host may be retried, unlike the refusal above.
    EXPECT_TRUE(imports::may_retry(failed.error()));
}

}
