/*
 * Checks a store that keeps content in files named by their SHA-256 hash, working on a real folder
 * under the system's temp directory. put answers the hash, and get, has and path_of take that hash
 * to find the content again. The tests damage or block files behind the store's back, then look at
 * what get and put answer.
 */
#include "data/files/local_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using zorv_data::files::Hash;
using zorv_data::files::LocalFiles;

namespace {

// The folder is named after the running test, so the tests here don't share one. It is removed
// before use as well as at the end, because a failed ASSERT returns before the last remove_all. It
// is not created here, so LocalFiles starts without one.
fs::path fresh_folder() {
    auto const* info = testing::UnitTest::GetInstance()->current_test_info();
    auto folder = fs::temp_directory_path() / ("zorv-files-" + std::string(info->name()));
    fs::remove_all(folder);
    return folder;
}

void overwrite(fs::path const& path, std::string const& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t entries_in(fs::path const& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}

// FIPS 180-4 test vectors name the files.
TEST(KeptFiles, AreNamedByTheirSha256) {
    auto const folder = fresh_folder();
    LocalFiles files(folder);
    struct Case { std::string bytes; char const* hash; };
    Case const cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.hash);
        auto hash = files.put(c.bytes);
        ASSERT_TRUE(hash) << hash.error().to_string();
        EXPECT_EQ(hash->text(), c.hash);
        // The first two hex digits name a subfolder: "abc" lands in ba/ba7816bf...
        EXPECT_TRUE(fs::is_regular_file(folder / std::string(c.hash).substr(0, 2) / c.hash));
        EXPECT_EQ(files.get(*hash).value(), c.bytes);
        EXPECT_TRUE(files.has(*hash).value());
        EXPECT_EQ(entries_in(files.path_of(*hash).parent_path()), 1u);  // no partial file left
    }
    fs::remove_all(folder);
}

TEST(KeptFiles, AMissingFileIsNoneAndADamagedOneFails) {
    auto const folder = fresh_folder();
    LocalFiles files(folder);
    auto const never = Hash::of_content("never kept");
    EXPECT_EQ(files.get(never).value(), std::nullopt);
    EXPECT_FALSE(files.has(never).value());
    auto hash = files.put("hello").value();
    // The damage is as long as "hello", so comparing sizes alone would miss it.
    overwrite(files.path_of(hash), "jello");
    auto read = files.get(hash);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().to_string(),
              "the file " + hash.text() + " is damaged: its content no longer matches its hash");
    fs::remove_all(folder);
}

TEST(KeptFiles, PutMendsADamagedCopyOfTheSameBytes) {
    auto const folder = fresh_folder();
    LocalFiles files(folder);
    auto hash = files.put("hello").value();
    for (std::string damage : {"jello", "hello, world", ""}) {  // same size, longer, shorter
        SCOPED_TRACE(damage);
        overwrite(files.path_of(hash), damage);
        ASSERT_TRUE(files.put("hello"));
        EXPECT_EQ(files.get(hash).value(), "hello");
    }
    fs::remove_all(folder);
}

TEST(KeptFiles, AFolderThatCannotBeMadeFailsWithItsName) {
    auto const folder = fresh_folder();
    fs::create_directories(folder);
    overwrite(folder / "2c", "in the way");  // "hello" is kept under 2c/
    LocalFiles files(folder);
    auto put = files.put("hello");
    ASSERT_FALSE(put);
    // rfind from position 0 matches only a prefix, which leaves the reason after the colon open.
    EXPECT_EQ(put.error().to_string().rfind("create " + (folder / "2c").string() + ": ", 0), 0u)
        << put.error().to_string();
    // The one entry is the file in the way: the failed put left nothing beside it.
    EXPECT_EQ(entries_in(folder), 1u);
    fs::remove_all(folder);
}
