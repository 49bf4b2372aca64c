// What an import preview learns about files and row ids from a space.
#include "host/export/file_check.h"

#include "core/files.h"
#include "host/export/export.h"
#include "host/export/import.h"
#include "trips.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::exports;
namespace fs = std::filesystem;

// Paths are given relative to the folder beside the import, and the answer for a found path
// carries its size: small.txt holds 5 bytes, so it is PathFound{5}.
TEST(ImportFileCheck, AnswersAboutFilesBesideTheImport) {
    host_test::Scratch scratch;
    auto space = export_test::trips_space(scratch, "trips");
    auto const beside = scratch.root() / "beside";
    host_test::write_file(beside / "files/small.txt", "small");
    // Written empty and then stretched by resize_file, so no 25 MB buffer is needed. The limit is
    // inclusive: limit.bin at exactly largest_file is found, and over.bin with one byte more is
    // too large.
    host_test::write_file(beside / "files/limit.bin", "");
    fs::resize_file(beside / "files/limit.bin", largest_file);
    host_test::write_file(beside / "files/over.bin", "");
    fs::resize_file(beside / "files/over.bin", largest_file + 1);
    fs::create_directories(beside / "files/folder");
    // The link leads to a good file in the same folder, so PathOutside shows that being a link is
    // enough to be refused, wherever it points.
    fs::create_symlink(beside / "files/small.txt", beside / "files/link.txt");

    auto check = import_file_check(space, beside);
    struct Case {
        char const* path;
        PathCheck answer;
    } const cases[] = {
        {"files/small.txt", PathFound{5}},         {"files/limit.bin", PathFound{largest_file}},
        {"files/over.bin", PathTooLarge{largest_file + 1}}, {"files/folder", PathMissing{}},
        {"files/none", PathMissing{}},              {"files/link.txt", PathOutside{}},
        {"../trips", PathOutside{}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(check.check_path(c.path), c.answer) << c.path;
    EXPECT_EQ(check.hash_of("files/small.txt"), zorv_core::files::Hash::of_content("small").text());
    EXPECT_EQ(check.hash_of("files/over.bin"), std::nullopt);
    EXPECT_EQ(check.hash_of("files/link.txt"), std::nullopt);
    // With no folder there is nowhere to look, so the path that was found above is now missing.
    EXPECT_EQ(import_file_check(space, std::nullopt).check_path("files/small.txt"), PathCheck(PathMissing{}));

    // Kept after check was made, so has_hash has to look in the space when it is called rather
    // than in a list taken at the start.
    auto kept = export_test::keep(space, "k.txt", "kept");
    EXPECT_TRUE(check.has_hash(kept.hash.text()));
    EXPECT_FALSE(check.has_hash(zorv_core::files::Hash::of_content("other").text()));
    EXPECT_FALSE(check.has_hash("not a hash"));
}

TEST(ImportFileCheck, SeesRowIdsAlreadyInTheSpace) {
    host_test::Scratch scratch;
    auto space = export_test::trips_space(scratch, "trips");
    export_test::add_expense(space, "Lunch", 900);
    auto check = import_file_check(space, std::nullopt);
    // Lunch is the space's first expense and has id 1. One taken id is enough for a collision: {7,
    // 1} collides through 1, {7} doesn't, and an empty list has nothing to collide.
    EXPECT_TRUE(check.existing_ids_collide("trips", "expenses", {7, 1}));
    EXPECT_FALSE(check.existing_ids_collide("trips", "expenses", {7}));
    EXPECT_FALSE(check.existing_ids_collide("trips", "expenses", {}));
}

TEST(FilesHeld, ListsEachKeptFileOnceWithItsSize) {
    host_test::Scratch scratch;
    auto space = export_test::trips_space(scratch, "trips");
    auto receipt = export_test::keep(space, "r.png", "receipt bytes");
    export_test::add_expense(space, "Tram", 300, receipt);
    export_test::add_expense(space, "Bus", 200, receipt);
    export_test::add_expense(space, "Walk", 0);
    auto held = files_held(space, {"trips"});
    ASSERT_TRUE(held) << held.error().to_string();
    // Tram and Bus share one receipt, so it counts once with the 13 bytes of "receipt bytes"; Walk
    // has none and adds nothing.
    EXPECT_EQ(*held, (FilesHeld{1, 13}));
    // An app the space doesn't have is no error: it holds zero files.
    auto none = files_held(space, {"ghost"});
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, (FilesHeld{0, 0}));
}

}
