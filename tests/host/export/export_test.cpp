// Export of a space and import of the export, on real spaces of a scratch data root.
#include "host/export/export.h"

#include "host/export/import.h"
#include "host/export/safety.h"
#include "data/files/local_files.h"
#include "trips.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::exports;
using export_test::add_expense;
using export_test::expenses;
using export_test::keep;
using export_test::trips_space;
namespace fs = std::filesystem;

// 31 January 2025, 10:00 UTC.
constexpr std::int64_t january_31 = 1738317600000;

// Lists folders as well as files, relative to the folder. Sorted because a directory is walked in
// no set order, and the paths are compared with a fixed list.
std::vector<fs::path> entries(fs::path const& folder) {
    std::vector<fs::path> out;
    for (auto const& entry : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(entry.path(), folder));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ExportNames, AreMadeSafeAndFree) {
    // Outer spaces go first, then leading dots, and slashes, backslashes and colons become dashes:
    // " .Trip/Plan: 2025 " turns into "Trip-Plan- 2025". Spaces aren't trimmed again after the
    // dots, so ". x" keeps its space. A name with nothing left becomes "space", and the wide space
    // U+3000 is trimmed like a plain one.
    struct Case {
        char const* name;
        char const* safe;
    } const cases[] = {
        {" .Trip/Plan: 2025 ", "Trip-Plan- 2025"}, {"...", "space"}, {"   ", "space"}, {" ... ", "space"},
        {". x", " x"},                             {"a\\b", "a-b"},  {"\u3000名前\u3000", "名前"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(safety::file_name(c.name), c.safe) << c.name;

    host_test::Scratch scratch;
    auto const chosen = scratch.root() / "chosen";
    fs::create_directories(chosen / "Notes data 2025-01-31");
    // The first taken name is followed by 2, not 1. The call only looks for a name and makes
    // nothing, which is why the first folder made below can still take 3.
    EXPECT_EQ(safety::free_name(chosen, "Notes data 2025-01-31"), chosen / "Notes data 2025-01-31 2");
    host_test::write_file(chosen / "Notes data 2025-01-31 2", "a file takes the name too");
    EXPECT_EQ(safety::free_name(chosen, "Notes data 2025-01-31"), chosen / "Notes data 2025-01-31 3");
    EXPECT_EQ(safety::free_name(chosen, "Other"), chosen / "Other");
    // Two exports asking for the same name at once each get a folder of their own, made by
    // the call: the second passes over the first's folder and over the file.
    auto first = safety::make_free_folder(chosen, "Notes data 2025-01-31");
    auto second = safety::make_free_folder(chosen, "Notes data 2025-01-31");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, chosen / "Notes data 2025-01-31 3");
    EXPECT_EQ(*second, chosen / "Notes data 2025-01-31 4");
    EXPECT_TRUE(fs::is_directory(*second));
    // Only the last folder is made; a parent that doesn't exist is an error.
    EXPECT_FALSE(safety::make_free_folder(scratch.root() / "nowhere", "x"));

    auto id = safety::fresh_import_id();
    // Four characters of "imp-" and 32 hexadecimal digits.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(id.starts_with("imp-"));
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 4), std::string::npos);
}

TEST(ExportPaths, StayInsideTheirFolder) {
    host_test::Scratch scratch;
    auto const folder = scratch.root() / "export";
    host_test::write_file(folder / "files/a.txt", "a");
    host_test::write_file(scratch.root() / "secret.txt", "s");
    fs::create_directories(folder / "files/sub");
    // Both links lead to places inside the folder and are refused all the same: the rule is that
    // no part of the path is a link, not only that the target lies inside.
    fs::create_symlink(folder / "files/a.txt", folder / "files/inside-link");
    fs::create_directory_symlink(folder / "files", folder / "linked");
    // Expected in canonical form, because the answer is the resolved path and the scratch root may
    // itself be reached through a link.
    auto const a = fs::canonical(folder / "files/a.txt");
    // Doubled slashes and a dot in the middle are tolerated, but a leading "./", any "..", a
    // backslash or an empty path is Outside, even where it would lead back in. Missing is kept for
    // a well-formed path with no file behind it.
    struct Case {
        char const* path;
        safety::Contained expected;
    } const cases[] = {
        {"files/a.txt", a},          {"files//a.txt", a},           {"files/./a.txt", a},
        {"./files/a.txt", safety::Outside{}},  {"files/../files/a.txt", safety::Outside{}},
        {"../secret.txt", safety::Outside{}},  {"/etc/passwd", safety::Outside{}},
        {"files\\a.txt", safety::Outside{}},   {"", safety::Outside{}},
        {"files/inside-link", safety::Outside{}}, {"linked/a.txt", safety::Outside{}},
        {"files/none.txt", safety::Missing{}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(safety::resolve_contained_file(folder, c.path), c.expected) << c.path;
    // A folder that doesn't exist is reported as Missing too, not as Outside.
    EXPECT_EQ(safety::resolve_contained_file(scratch.root() / "nowhere", "files/a.txt"), safety::Contained(safety::Missing{}));
}

TEST(ExportThenImport, ComparesEqualTableByTable) {
    host_test::Scratch scratch;
    auto from = trips_space(scratch, "lisbon");
    // This name and the "Receipt.png" kept below differ only in case, so that the export has to
    // rename one of them.
    auto receipt = keep(from, "receipt.png", "png bytes");
    add_expense(from, "Tram, \"28\"", 300, receipt);
    add_expense(from, "=Pastel", 120, receipt);  // the same file twice
    add_expense(from, "Museum", 1500, keep(from, "Receipt.png", "other bytes"));

    // The space has no app called ghost; it is passed over, and the export holds the one table of
    // trips.
    auto exported = export_space(from, {"trips", "ghost"}, false);
    ASSERT_TRUE(exported) << exported.error().to_string();
    ASSERT_EQ(exported->tables.size(), 1u);
    // Three expenses but two files: the first two rows share a receipt, which is exported once.
    ASSERT_EQ(exported->files.size(), 2u);
    EXPECT_EQ(exported->files[0].path, "files/receipt.png");
    EXPECT_EQ(exported->files[1].path, "files/Receipt 2.png");  // names compare ignoring case

    auto const chosen = scratch.root() / "chosen";
    fs::create_directories(chosen);
    // The space's name made safe names the folder and the description; the description
    // keeps it as it is.
    zorv_data::files::LocalFiles kept(kept_files_folder(from));
    auto saved = save_export_to(chosen, " .Trip/Plan: 2025 ", january_31, *exported, kept);
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(*saved, chosen / "Trip-Plan- 2025 data 2025-01-31");
    EXPECT_EQ(entries(*saved), (std::vector<fs::path>{"Trip-Plan- 2025.json", "files", "files/Receipt 2.png",
                                                      "files/receipt.png", "trips - expenses.csv"}));
    // This call takes the name from the space and finds the kept files itself, so the folder is
    // named after lisbon.
    auto by_space = save_export(from, chosen, january_31, *exported);
    ASSERT_TRUE(by_space);
    EXPECT_EQ(*by_space, chosen / "lisbon data 2025-01-31");
    auto csv = host_test::read_file(*saved / "trips - expenses.csv");
    EXPECT_TRUE(csv.starts_with("id,addedBy,title,amount,receipt,order\r\n")) << csv;
    // A title with a comma or quotes is put in quotes and its own quotes are doubled. The receipt
    // is written as its path inside the export, and the empty order leaves nothing between the
    // last comma and the line's end.
    EXPECT_NE(csv.find(",\"Tram, \"\"28\"\"\",300,files/receipt.png,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",'=Pastel,"), std::string::npos) << csv;  // never a formula
    auto json = host_test::read_file(*saved / "Trip-Plan- 2025.json");
    EXPECT_TRUE(json.starts_with("{\n  \"space\": \" .Trip/Plan: 2025 \",\n  \"exported_at\": \"2025-01-31T10:00:00Z\",\n"));
    EXPECT_NE(json.back(), '\n');
    EXPECT_NE(json.find("\"file_columns\""), std::string::npos);
    EXPECT_NE(json.find("\"money_columns\": {\n        \"amount\": \"JPY\""), std::string::npos);

    auto into = trips_space(scratch, "home-copy");
    // The import is given the description, not the folder; the tables and files are found from
    // there.
    auto imported = import_into(into, *saved / "Trip-Plan- 2025.json", "Import the trip", std::nullopt);
    // The error holds one of two types, a refusal with its sentence or a general error, so the
    // message has to ask which one is there before reading it.
    ASSERT_TRUE(imported) << (std::holds_alternative<ImportRefused>(imported.error())
                                  ? std::get<ImportRefused>(imported.error()).sentence
                                  : std::get<zorv_core::Error>(imported.error()).to_string());
    EXPECT_EQ(imported->rows, 3u);
    EXPECT_EQ(imported->files, 2u);
    EXPECT_EQ(expenses(into), expenses(from));

    // The copy exports the same tables again, ids aside: the import gave its rows new ones.
    auto again = export_space(into, {"trips"}, false);
    ASSERT_TRUE(again);
    // Takes its argument by value, so both exports stay as they were. The first member of a row is
    // its id, the first column of the CSV above; all the others are still compared.
    auto without_ids = [](Exported e) {
        for (auto& table : e.tables)
            for (auto& row : table.rows)
                row.members[0].value = nullptr;
        return e;
    };
    EXPECT_EQ(without_ids(*again), without_ids(*exported));
}

TEST(ExportSave, LeavesNothingWhenAKeptFileIsMissing) {
    host_test::Scratch scratch;
    auto space = trips_space(scratch, "notes");
    auto receipt = keep(space, "r.txt", "r");
    add_expense(space, "Lunch", 900, receipt);
    auto exported = export_space(space, {"trips"}, false);
    ASSERT_TRUE(exported);
    // Removed after the export was read, which needs only the refs. The missing bytes are noticed
    // when the save copies them, and by then a folder may have to be taken away again.
    fs::remove_all(kept_files_folder(space));
    auto const chosen = scratch.root() / "chosen";
    fs::create_directories(chosen);
    auto saved = save_export(space, chosen, january_31, *exported);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().to_string(), "the file " + receipt.hash.text() + " is missing from this computer");
    EXPECT_TRUE(fs::is_empty(chosen));
    // Another export's folder of the same name is passed over, and a failure removes only the
    // folder this export made.
    fs::create_directories(chosen / "notes data 2025-01-31");
    host_test::write_file(chosen / "notes data 2025-01-31" / "kept.csv", "x");
    ASSERT_FALSE(save_export(space, chosen, january_31, *exported));
    EXPECT_TRUE(fs::exists(chosen / "notes data 2025-01-31" / "kept.csv"));
    // The plain name was taken, so this is the folder the failed save would have used.
    EXPECT_FALSE(fs::exists(chosen / "notes data 2025-01-31 2"));
    fs::remove_all(chosen / "notes data 2025-01-31");

    // With true the files are left out, so the save below succeeds although the kept files are
    // still gone.
    auto left_out = export_space(space, {"trips"}, true);
    ASSERT_TRUE(left_out);
    EXPECT_TRUE(left_out->files.empty());
    auto written = save_export(space, chosen, january_31, *left_out);
    ASSERT_TRUE(written);
    EXPECT_FALSE(fs::exists(*written / "files"));
    // The description still lists its files, none.
    EXPECT_NE(host_test::read_file(*written / "notes.json").find("\"files\": []"), std::string::npos);
}

TEST(ActivityLog, ItsCsvOfNoEntriesIsTheHeaderAlone) {
    host_test::Scratch scratch;
    auto const path = scratch.root() / "log.csv";
    ASSERT_TRUE(safety::save_activity_log(path, {}));
    // The header line ends in a carriage return and a line feed, even with no entries after it.
    EXPECT_EQ(host_test::read_file(path), "When (UTC),Who,Member id,Device,What,Hash\r\n");
    auto space = trips_space(scratch, "logged");
    // Reading the export is what enters it in the activity log; nothing is saved to a folder in
    // this test, and yet the last entry below is Exported.
    auto exported = export_space(space, {"trips"}, false);
    ASSERT_TRUE(exported);
    auto log = activity_log(space);
    ASSERT_TRUE(log);
    // Has to stop the test when it fails, since back() on an empty log is undefined.
    ASSERT_FALSE(log->empty());
    EXPECT_TRUE(std::holds_alternative<zorv_data::audit::event::Exported>(log->back().what));
}

}
