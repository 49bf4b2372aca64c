/*
 * Checks that a whole file is read back byte for byte, and that a failed read tells a path with
 * nothing there from something that exists but cannot be read as a file. Each test works in its
 * own temporary folder.
 */
#include "core/whole_file.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace whole_file = zorv_core::whole_file;

namespace {

// A fresh folder for the test, removed after it.
class WholeFile : public testing::Test {
protected:
    // Must stay ahead of `folder`, which is initialised from it: members are initialised in the
    // order they are declared.
    zorv_test::TempFolder temp{zorv_test::test_named("whole-file-")};
    fs::path folder = temp.path;
};

TEST_F(WholeFile, ReadsEveryByteOfFilesOfAnySize) {
    // Empty, a NUL among the bytes, and more than one read's worth.
    std::string large(200 * 1024 + 7, 'x');
    large[100 * 1024] = '\0';
    // The explicit length 5 keeps the bytes after the NUL; without it the string would end at "a".
    for (std::string const& content : {std::string(), std::string("a\0b\r\n", 5), large}) {
        auto const file = folder / "f";
        // The unnamed stream is destroyed at the end of this statement, so the content is flushed
        // and the file closed before it is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        auto const read = whole_file::read(file);
        ASSERT_TRUE(read) << read.error().reason();
        EXPECT_EQ(*read, content);
    }
}

TEST_F(WholeFile, TellsAMissingFileFromOneThatCannotBeRead) {
    struct Case {
        fs::path path;
        bool absent;
    };
    fs::create_directories(folder / "a folder");
    std::ofstream(folder / "a file") << "x";
    // A path that runs through a regular file counts as absent too, though POSIX systems report
    // that as "not a directory" rather than "no such file".
    for (auto const& [path, absent] : {Case{folder / "none", true}, Case{folder / "no folder" / "f", true},
                                       Case{folder / "a file" / "f", true}, Case{folder / "a folder", false}}) {
        auto const read = whole_file::read(path);
        ASSERT_FALSE(read) << path;
        EXPECT_EQ(read.error().absent(), absent) << path << ": " << read.error().reason();
        EXPECT_FALSE(read.error().reason().empty());
    }
}

}
