/*
 * Checks how the place where a space lives is written to home.json and read back, and which
 * folders count as spaces. parse and text are tried on strings, then write, read and read_checked
 * on folders. The two readers differ on a damaged file: read falls back to ThisMac, while
 * read_checked gives an error.
 */
#include "host/home.h"

#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace zorv_host::home;

// A case without a home is a text that parse has to refuse.
struct ParseCase {
    char const* text;
    std::optional<Home> home;
};

TEST(Home, ReadsTheThreePlacesAndNothingElse) {
    ParseCase const cases[] = {
        {"\"this-mac\"", ThisMac{}},
        {" {\"this-mac\": null}\n", ThisMac{}},
        {R"({"cloud": {"id": "abc"}})", Cloud{"abc"}},
        {R"({"cloud": {"id": "abc", "since": 3}})", Cloud{"abc"}},  // other keys are ignored
        {R"({"support": {"reference": "r-1"}})", Support{"r-1"}},
        {"\"cloud\"", std::nullopt},                        // the name without its object
        {R"({"cloud": {}})", std::nullopt},                 // no id
        {R"({"cloud": {"id": 5}})", std::nullopt},
        {R"({"moon": {"id": "abc"}})", std::nullopt},       // unknown variant
        {R"({"cloud": {"id": "a"}} x)", std::nullopt},      // text after the value
        {"", std::nullopt},
    };
    for (auto const& c : cases) {
        // Names the text in a failure, since the loop goes on through the remaining cases.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text), c.home);
    }
}

TEST(Home, WritesPrettyJsonThatReadsBack) {
    // A place without data is a bare string, while the others are an object with one key. Each
    // text ends in a newline.
    EXPECT_EQ(text(ThisMac{}), "\"this-mac\"\n");
    EXPECT_EQ(text(Cloud{"abc"}), "{\n  \"cloud\": {\n    \"id\": \"abc\"\n  }\n}\n");
    host_test::Scratch scratch;
    auto const folder = scratch.root() / "f";
    fs::create_directories(folder);
    for (Home const& home : {Home{ThisMac{}}, Home{Cloud{"abc"}}, Home{Support{"ref"}}}) {
        ASSERT_TRUE(write(home, folder));
        EXPECT_EQ(read(folder), home);
        EXPECT_EQ(read_checked(folder).value(), home);
    }
}

TEST(Home, ADamagedFileReadsAsThisComputerButIsRefusedWhenChecked) {
    host_test::Scratch scratch;
    auto const folder = scratch.root() / "f";
    // The folder itself isn't there yet either, and still the checked read succeeds.
    EXPECT_EQ(read_checked(folder).value(), Home{ThisMac{}});  // no file at all
    // The JSON breaks off inside a string, as after a write that stopped halfway.
    host_test::write_file(folder / "home.json", "{\"cloud\": {\"id\": \"ab");
    EXPECT_EQ(read(folder), Home{ThisMac{}});
    EXPECT_FALSE(read_checked(folder));
    // An empty file isn't treated like a missing one: the folder counts as a space, yet the
    // checked read refuses it.
    host_test::write_file(folder / "home.json", "");
    EXPECT_TRUE(is_space_folder(folder));  // the file exists
    EXPECT_FALSE(read_checked(folder));
}

TEST(Home, ASpaceFolderHoldsTheStoreOrHomeJsonAsRegularFiles) {
    host_test::Scratch scratch;
    auto const root = scratch.root();
    // This makes a directory named space.sqlite, so the name alone isn't enough.
    fs::create_directories(root / "dir/space.sqlite");
    EXPECT_FALSE(is_space_folder(root / "dir"));
    // An empty file will do, as only its presence and kind count here.
    host_test::write_file(root / "store/space.sqlite", "");
    EXPECT_TRUE(is_space_folder(root / "store"));
    host_test::write_file(root / "elsewhere/space.sqlite", "");
    fs::create_directories(root / "linked");
    fs::create_symlink(root / "elsewhere/space.sqlite", root / "linked/space.sqlite");
    EXPECT_FALSE(is_space_folder(root / "linked"));  // a link is no file of the folder's own
    EXPECT_FALSE(is_space_folder(root / "missing"));
}

}
