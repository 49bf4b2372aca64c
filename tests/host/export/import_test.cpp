// Imports of damaged and hostile exports: each is refused with one sentence and leaves the
// space as it was (its rows, its commits and its kept files).
#include "host/export/import.h"

#include "core/files_json.h"
#include "core/json/read.h"
#include "data/sql/plan.h"
#include "data/store/store.h"
#include "host/export/export.h"
#include "host/space/person.h"
#include "trips.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace zorv_host::exports;
using export_test::add_expense;
using export_test::expenses;
using export_test::keep;
using export_test::trips_space;
namespace fs = std::filesystem;
namespace json = zorv_core::json;

// Puts each outcome of an import into one string, so a test can compare it with the sentence it
// expects. The markers in brackets keep a success or a plain error from being taken for a refusal,
// and they show in the failure message what came instead.
std::string sentence_of(zorv_core::Result<Imported, ImportProblem> const& imported) {
    if (imported)
        return "(imported)";
    if (auto const* refusal = std::get_if<ImportRefused>(&imported.error()))
        return refusal->sentence;
    return "(failed) " + std::get<zorv_core::Error>(imported.error()).to_string();
}

// Lists paths, not contents, at all depths. Directory iteration has no fixed order, so the list is
// sorted to make two of them comparable. A folder that doesn't exist yet gives an empty list, the
// same as an empty one.
std::vector<fs::path> kept(fs::path const& folder) {
    std::vector<fs::path> out;
    if (fs::exists(folder))
        for (auto const& entry : fs::recursive_directory_iterator(folder))
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// An export of one expense with a receipt, saved in the scratch root's "chosen" folder.
struct Saved {
    fs::path folder;
    fs::path description;
    // The description as parsed from disk. Changing it here changes nothing on disk until the test
    // writes it back to the description path.
    json::Value json;
};

// Exports the trips app of the space, saves it and reads the description back, which is named
// after the space's id. The checks are EXPECT since the function returns a value; if the export
// failed, the dereferences below would have nothing to read.
Saved saved_export(host_test::Scratch& scratch, zorv_host::space::Space const& from) {
    auto exported = export_space(from, {"trips"}, false);
    EXPECT_TRUE(exported);
    // Runs once per damaged case with the same scratch, and create_directories accepts a folder
    // that is already there.
    fs::create_directories(scratch.root() / "chosen");
    auto folder = save_export(from, scratch.root() / "chosen", 0, *exported);
    EXPECT_TRUE(folder);
    auto description = *folder / (from.id() + ".json");
    return {*folder, description, *json::parse(host_test::read_file(description))};
}

// The space "from" with one expense with a receipt and one without.
zorv_host::space::Space from_space(host_test::Scratch& scratch) {
    auto from = trips_space(scratch, "from");
    add_expense(from, "Tram", 300, keep(from, "receipt.png", "png bytes"));
    add_expense(from, "Lunch", 900);
    return from;
}

Saved saved_export(host_test::Scratch& scratch) { return saved_export(scratch, from_space(scratch)); }

// The description's first row's receipt cell, to change.
json::Object& receipt_cell(json::Value& description) {
    // Members are reached by position: the tables are the description's third member and the rows
    // are a table's fourth. Changing the order in which the description is written breaks these
    // indexes here and in the tests below. The first row has to be one with a receipt, as a null
    // cell would make std::get throw.
    auto& tables = std::get<json::Array>(std::get<json::Object>(description.data).members[2].value.data);
    auto& rows = std::get<json::Array>(std::get<json::Object>(tables[0].data).members[3].value.data);
    for (auto& member : std::get<json::Object>(rows[0].data).members)
        if (member.key == "receipt")
            return std::get<json::Object>(member.value.data);
    throw std::logic_error("the first row has no receipt");
}

// Changes only a member that is there. A key that isn't found leaves the object as it was, without
// a word, so a misspelt key would make a damaged case import normally.
void set_member(json::Object& object, std::string const& key, json::Value value) {
    for (auto& member : object.members)
        if (member.key == key)
            member.value = std::move(value);
}

TEST(ImportRefusals, LeaveTheSpaceAsItWas) {
    struct Case {
        char const* name;
        // Damages either the files on disk or the parsed description. The loop writes the
        // description back after this has run, unless the case sets json to null to keep what is
        // on disk.
        std::function<void(Saved&)> damage;
        std::string sentence;
    };
    Case const cases[] = {
        {"a path with ..",
         [](Saved& s) { set_member(receipt_cell(s.json), "path", "files/../../from.json"); },
         "\u201Creceipt.png\u201D must live inside the files folder beside this export."},
        {"a path outside files",
         [](Saved& s) { set_member(receipt_cell(s.json), "path", "from.json"); },
         "\u201Creceipt.png\u201D must live inside the files folder beside this export."},
        {"an absolute path",
         [](Saved& s) { set_member(receipt_cell(s.json), "path", "/etc/passwd"); },
         "\u201Creceipt.png\u201D must live inside the files folder beside this export."},
        {"a link inside the folder",
         [](Saved& s) {
             // The link's target is in the same folder and has the recorded bytes, so neither
             // place nor content is wrong. The refusal is for the link itself.
             fs::remove(s.folder / "files/receipt.png");
             host_test::write_file(s.folder / "files/real.png", "png bytes");
             fs::create_symlink(s.folder / "files/real.png", s.folder / "files/receipt.png");
         },
         "\u201Creceipt.png\u201D must live inside the files folder beside this export."},
        {"a linked files folder",
         [](Saved& s) {
             // Here receipt.png is an ordinary file and only the folder above it is a link, so
             // looking at the last part of the path alone would not be enough.
             fs::rename(s.folder / "files", s.folder / "elsewhere");
             fs::create_directory_symlink(s.folder / "elsewhere", s.folder / "files");
         },
         "\u201Creceipt.png\u201D must live inside the files folder beside this export."},
        {"a huge entry",
         [](Saved& s) {
             // One byte over the limit, which the sentence still shows as 25 MB because of
             // rounding. The bytes no longer match the recorded hash either, but the size is what
             // gets reported.
             fs::resize_file(s.folder / "files/receipt.png", largest_file + 1);
         },
         "\u201Creceipt.png\u201D is 25 MB; files of up to 25 MB can be added."},
        {"a file whose bytes changed",
         [](Saved& s) { host_test::write_file(s.folder / "files/receipt.png", "other bytes"); },
         "\u201Creceipt.png\u201D doesn't match the file recorded in this export, so it can't be imported."},
        {"a file missing",
         [](Saved& s) { fs::remove(s.folder / "files/receipt.png"); },
         "\u201Creceipt.png\u201D wasn't found in the files folder beside this file."},
        {"a folder where the file was",
         [](Saved& s) {
             // The export recorded a hash for this file, so the sentence is the one about reading
             // and not the one that calls it a folder.
             fs::remove(s.folder / "files/receipt.png");
             fs::create_directories(s.folder / "files/receipt.png");
         },
         "\u201Creceipt.png\u201D couldn't be read beside this export."},
        {"a table this space lacks",
         [](Saved& s) {
             // Only the table's name changes and the app stays trips, so this is an app the space
             // has with a table it lacks.
             auto& tables = std::get<json::Array>(std::get<json::Object>(s.json.data).members[2].value.data);
             set_member(std::get<json::Object>(tables[0].data), "table", "wallets");
         },
         "This export's table \u201Cwallets\u201D of trips isn't in this space, so nothing was imported."},
        {"501 files",
         [](Saved& s) {
             auto& tables = std::get<json::Array>(std::get<json::Object>(s.json.data).members[2].value.data);
             auto& rows = std::get<json::Array>(std::get<json::Object>(tables[0].data).members[3].value.data);
             // A copy and not a reference: push_back below can move the rows to new memory, which
             // would leave a reference to the first one dangling.
             auto row = rows[0];
             // Adds 501 paths, files/0.png to files/500.png, to the original files/receipt.png,
             // which makes 502. None of the new files exist, so the count has to be checked before
             // files are looked up. The copies all keep the same recorded hash, so files are not
             // counted by content.
             for (int i = 0; i < 501; ++i) {
                 auto copy = row;
                 // The receipt is the fifth member of a row, after id, addedBy, title and amount.
                 auto& cell = std::get<json::Object>(std::get<json::Object>(copy.data).members[4].value.data);
                 set_member(cell, "path", "files/" + std::to_string(i) + ".png");
                 rows.push_back(copy);
             }
         },
         "This import refers to 502 files; tallowin imports up to 500 files at a time."},
        {"a damaged description", [](Saved& s) { s.json = json::Value("not an export"); },
         "This export's description is damaged, so nothing was imported."},
        {"a description that is a link",
         [](Saved& s) {
             // The link leads to an intact description in the same folder, so again only the link
             // is at fault. Writing json back would go through the link, which is why it is set to
             // null.
             auto real = s.folder / "real.json";
             fs::rename(s.description, real);
             fs::create_symlink(real, s.description);
             s.json = json::Value(nullptr);  // leave the file as it is
         },
         "This export's description isn't a file tallowin can read, so nothing was imported."},
    };
    // One space receives every damaged export: each refusal must leave it as it was.
    host_test::Scratch scratch;
    auto from = from_space(scratch);
    auto into = trips_space(scratch, "into");
    add_expense(into, "Already here", 1);
    // The state that each refusal is compared with, taken after the row "Already here" so that a
    // lost row would show as well as an added one.
    auto const rows = expenses(into);
    auto const commits = into.size()->commits;
    auto const files = kept(kept_files_folder(into));
    for (auto const& c : cases) {
        // Each case damages an export saved just for it, since some of the damage is done to files
        // on disk.
        auto saved = saved_export(scratch, from);
        c.damage(saved);
        if (!saved.json.is_null())
            host_test::write_file(saved.description, json::pretty(saved.json));
        auto imported = import_into(into, saved.description, "Import", std::nullopt);
        // EXPECT rather than ASSERT, so one wrong case doesn't hide the others; the case's name
        // tells them apart.
        EXPECT_EQ(sentence_of(imported), c.sentence) << c.name;
        EXPECT_EQ(expenses(into), rows) << c.name;
        EXPECT_EQ(into.size()->commits, commits) << c.name;
        EXPECT_EQ(kept(kept_files_folder(into)), files) << c.name;
    }
}

// The description is well formed and its tables exist, so it is the rows' values that are refused.
// That must come back as an ImportRefused, with a sentence for the person, and not as a plain
// Error.
TEST(ImportRefusals, SayTheStoresSentenceWhenItRefuses) {
    host_test::Scratch scratch;
    auto saved = saved_export(scratch);
    auto into = trips_space(scratch, "into");
    // A title the table requires is missing from every row.
    auto& tables = std::get<json::Array>(std::get<json::Object>(saved.json.data).members[2].value.data);
    auto& rows = std::get<json::Array>(std::get<json::Object>(tables[0].data).members[3].value.data);
    for (auto& row : rows)
        std::get<json::Object>(row.data).members[2].value = nullptr;
    host_test::write_file(saved.description, json::pretty(saved.json));
    auto imported = import_into(into, saved.description, "Import", std::nullopt);
    ASSERT_FALSE(imported);
    ASSERT_TRUE(std::holds_alternative<ImportRefused>(imported.error())) << sentence_of(imported);
    EXPECT_TRUE(expenses(into).empty());
}

// Each import that applies adds the export's two rows. The id of spaces gives 2 and " imp-same "
// gives 4. The third id is the second one without its spaces, so it succeeds and the count stays
// at 4.
TEST(ImportIds, AnIdOfSpacesIsReplacedAndARepeatedIdAppliesOnce) {
    host_test::Scratch scratch;
    auto saved = saved_export(scratch);
    auto into = trips_space(scratch, "into");
    ASSERT_TRUE(import_into(into, saved.description, "Import", "   ")) ;
    EXPECT_EQ(expenses(into).size(), 2u);
    ASSERT_TRUE(import_into(into, saved.description, "Import", " imp-same "));
    auto again = import_into(into, saved.description, "Import", "imp-same");
    ASSERT_TRUE(again) << sentence_of(again);
    EXPECT_EQ(expenses(into).size(), 4u);  // the repeat was answered as before
}

// A description of rows of trips' expenses (id, title, amount) and of tallies (id, n),
// written beside nothing in the scratch root's "chosen" folder.
fs::path written_export(host_test::Scratch& scratch, std::vector<std::pair<std::int64_t, std::string>> const& expenses,
                        std::vector<std::pair<std::int64_t, json::Value>> const& tallies) {
    Description description{"from", "2026-01-02T03:04:05Z", {}};
    ExportedTable trips{"trips", "expenses", {"id", "addedBy", "title", "amount"}, {}, {}, {{"amount", "JPY"}}};
    for (auto const& [id, title] : expenses)
        trips.rows.push_back(json::Object{}.add("id", id).add("addedBy", "m1").add("title", title).add("amount", 100));
    description.exported.tables.push_back(trips);
    // Without tallies the table is left out altogether, so the export can also go into a space
    // that doesn't have the tallies app.
    if (!tallies.empty()) {
        ExportedTable counts{"tallies", "tallies", {"id", "addedBy", "n"}, {}, {}, {}};
        for (auto const& [id, n] : tallies)
            counts.rows.push_back(json::Object{}.add("id", id).add("addedBy", "m1").add("n", n));
        description.exported.tables.push_back(counts);
    }
    // The path is the same on each call, so a second export replaces the first. Import one before
    // writing the next.
    auto const file = scratch.root() / "chosen" / "export.json";
    host_test::write_file(file, json::pretty(to_json(description)));
    return file;
}

// Reads the ids from the store as the space's own person, lowest first, so tests can compare whole
// lists or rely on position. The store's ids arrive as unsigned numbers, and std::get throws if
// one comes as another type.
std::vector<std::int64_t> expense_ids(zorv_host::space::Space const& space) {
    auto rows = (*space.store())->read_once("trips", zorv_data::sql::Template::from_sql("select id from expenses order by id"),
                                            {}, zorv_host::space::me(space).id);
    EXPECT_TRUE(rows) << rows.error().to_string();
    std::vector<std::int64_t> ids;
    for (auto const& row : rows->rows)
        ids.push_back(static_cast<std::int64_t>(std::get<std::uint64_t>(row.find("id")->data)));
    return ids;
}

TEST(ImportOfTwoApps, IsRefusedWholeWhenTheSecondAppsRowIsBad) {
    host_test::Scratch scratch;
    auto into = trips_space(scratch, "into");
    export_test::add_tallies(into);
    auto const commits = into.size()->commits;
    // The expense and tally 5 are good and only tally 6 is bad. The expenses table comes first in
    // the file, so finding no expense afterwards shows that nothing of the first app was left
    // behind.
    auto const file = written_export(scratch, {{777, "Tram"}}, {{5, json::Value(3)}, {6, json::Value("not a number")}});
    auto imported = import_into(into, file, "Import", std::nullopt);
    EXPECT_EQ(sentence_of(imported), "tallies.n holds a whole number, and \"not a number\" came.");
    EXPECT_TRUE(expenses(into).empty());
    EXPECT_EQ(into.size()->commits, commits);

    // The same export with a good row lands whole, as one commit.
    auto const good = written_export(scratch, {{777, "Tram"}}, {{5, json::Value(3)}, {6, json::Value(4)}});
    auto landed = import_into(into, good, "Import", std::nullopt);
    ASSERT_TRUE(landed) << sentence_of(landed);
    // One expense and two tallies make three rows, and the space's count goes up by one although
    // two apps are written.
    EXPECT_EQ(landed->commits.size(), 1u);
    EXPECT_EQ(landed->rows, 3u);
    EXPECT_EQ(into.size()->commits, commits + 1);
}

TEST(ImportIds, AreKeptUnlessOneCollidesThenTheTableIsRenumbered) {
    host_test::Scratch scratch;
    auto into = trips_space(scratch, "into");
    // Listed with the higher id first, while expense_ids sorts, so the expected list below starts
    // with 12.
    auto const file = written_export(scratch, {{777, "Tram"}, {12, "Lunch"}}, {});
    ASSERT_TRUE(import_into(into, file, "Import", std::nullopt));
    EXPECT_EQ(expense_ids(into), (std::vector<std::int64_t>{12, 777}));
    // Again: 777 is taken now, so both rows get new ids after the highest.
    ASSERT_TRUE(import_into(into, file, "Import", std::nullopt));
    // The list is in ascending order, so the first two are the old 12 and 777 and the last two are
    // the new rows. Both must lie above 777, since a gap such as 13 is not to be filled.
    auto const ids = expense_ids(into);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_GT(ids[2], 777);
    EXPECT_GT(ids[3], 777);
}

// The path must start with "files/", in lower case and with a forward slash, and have a name after
// it. Subfolders are fine, but "..", a backslash and the empty part in "files//a" are not.
TEST(ImportFiles, NameTheFilesFolderStrictly) {
    struct Case {
        char const* path;
        bool inside;
    } const cases[] = {{"files/a.png", true},  {"files/sub/a.png", true}, {"files/", false},   {"files", false},
                       {"Files/a.png", false}, {"files/../a", false},     {"files\\a", false}, {"files//a", false}};
    for (auto const& c : cases)
        EXPECT_EQ(is_in_files_folder(c.path), c.inside) << c.path;
    // The limit is inclusive: 500 files are no problem.
    EXPECT_EQ(file_limit_problem(500), std::nullopt);
    // A MB here is 1048576 bytes, so 150 << 20 is 150 MB. 26214400 is exactly 25 MB, and one byte
    // more still reads as 25. 26738688 is 25.5 times 1048576, which shows that a half is written
    // out and not rounded away.
    EXPECT_EQ(too_large("big.mov", 150u << 20), "\u201Cbig.mov\u201D is 150 MB; files of up to 25 MB can be added.");
    EXPECT_EQ(too_large("a", 26214400u + 1), "\u201Ca\u201D is 25 MB; files of up to 25 MB can be added.");
    EXPECT_EQ(too_large("a", 26738688u), "\u201Ca\u201D is 25.5 MB; files of up to 25 MB can be added.");
}

}
