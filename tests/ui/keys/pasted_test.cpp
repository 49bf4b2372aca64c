/*
 * Checks how clipboard content becomes a list of file paths, with pictures written into a folder
 * that only the user can open. Clipboard entries become pieces, pasted_files turns the pieces into
 * paths, and kept_picture stores one picture under a folder named after its id. The tests use real
 * files in a temporary folder, because modes and symbolic links are what they are about.
 */
#include "ui/keys/pasted.h"

#include "fixtures/temp_folder.h"
#include "gui/app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace zorv_ui::keys;
using namespace zorv_core::private_folder;

// temp is declared before root because members are initialised in that order and root copies its
// path. Just the runtime folder is given to private_folder, so nothing can land in the user's
// cache.
struct Scratch {
    zorv_test::TempFolder temp{zorv_test::test_named("pasted-")};
    fs::path root = temp.path;
    PrivateFolder folder() const { return *private_folder({root.string(), "", ""}); }
};

// A file that cannot be opened reads as an empty string, so comparing with expected text fails in
// that case too.
std::string read(fs::path const& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<unsigned char> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The three places are runtime, cache and home, tried in that order. An empty or relative one is
// passed over: "relative" and an empty cache lead to the home folder's .cache. With none left
// there is no folder at all.
TEST(PrivateFolder, RuntimeFolderFirstThenTheCache) {
    EXPECT_EQ(private_folder({"/run/user/7", "/c", "/h"})->path(), "/run/user/7/tallowin");
    EXPECT_EQ(private_folder({"", "/c", "/h"})->path(), "/c/tallowin/tmp");
    EXPECT_EQ(private_folder({"relative", "", "/h"})->path(), "/h/.cache/tallowin/tmp");
    EXPECT_FALSE(private_folder({"", "", ""}));
}

TEST(Pasted, TextGivesNothingAndFilesAndPicturesKeepTheirOrder) {
    Scratch s;
    EXPECT_TRUE(pasted_files({PastedText{"hello"}}, s.folder()).empty());

    std::vector<ClipboardPiece> item{PastedFiles{{"/a/one.txt", "/b/two.txt"}},
                                     PastedPicture{PictureFormat::Png, bytes("PNGDATA"), 0xABC}};
    auto paths = pasted_files(item, s.folder());
    // The id is written as 16 hexadecimal digits with leading zeros, so 0xABC ends in "abc" after
    // thirteen zeros.
    auto picture = s.root / "tallowin" / "zorv-pasted" / "0000000000000abc" / "Pasted picture.png";
    EXPECT_EQ(paths, (std::vector<std::string>{"/a/one.txt", "/b/two.txt", picture.string()}));
    EXPECT_EQ(read(picture), "PNGDATA");
    for (auto const& folder : {s.root / "tallowin", s.root / "tallowin" / "zorv-pasted", picture.parent_path()}) {
        struct stat st {};
        // lstat does not follow links, so a link in place of a folder would not pass as one.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

TEST(Pasted, TheSameIdReplacesTheFileAndNeverWritesThroughALink) {
    Scratch s;
    PastedPicture first{PictureFormat::Jpeg, bytes("one"), 42};
    auto path = kept_picture(first, s.folder());
    ASSERT_TRUE(path);
    EXPECT_EQ(fs::path(*path).filename(), "Pasted picture.jpg");

    auto victim = s.root / "victim";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // link is made.
    std::ofstream(victim) << "keep me";
    // A link cannot be created under a name that exists, so the first picture has to go.
    fs::remove(*path);
    fs::create_symlink(victim, *path);
    PastedPicture second{PictureFormat::Jpeg, bytes("two"), 42};
    // The id decides the path, so the second picture gets the same one. The link itself must be
    // replaced: opening the path for writing would follow it and overwrite the victim.
    EXPECT_EQ(kept_picture(second, s.folder()), path);
    EXPECT_EQ(read(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(*path));
    EXPECT_EQ(read(*path), "two");
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(*path).parent_path()), {}), 1);  // no partial file left
}

// One call meets both cases: the outer folder has a mode that is too wide and is narrowed to 0700,
// while the inner one is a link to another folder, which stops the picture from being stored.
TEST(Pasted, PlantedLinksAndForeignModesAreRefusedOrNarrowed) {
    Scratch s;
    auto elsewhere = s.root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(s.root / "tallowin");
    ::chmod((s.root / "tallowin").c_str(), 0755);
    fs::create_directory_symlink(elsewhere, s.root / "tallowin" / "zorv-pasted");
    PastedPicture picture{PictureFormat::Gif, bytes("GIF"), 1};
    EXPECT_TRUE(pasted_files({picture}, s.folder()).empty());  // left out, not written elsewhere
    EXPECT_TRUE(fs::is_empty(elsewhere));
    struct stat st {};
    ASSERT_EQ(::stat((s.root / "tallowin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Each entry gives one piece, in order. A picture's id is computed from its bytes, so pasting the
// same picture again leads to the same folder and file.
TEST(Pasted, FrameworkEntriesBecomePieces) {
    std::vector<gui::ClipboardEntry> entries(3);
    entries[0].text = "t";
    entries[1].picture_format = "jpeg";
    entries[1].picture = bytes("x");
    entries[2].paths = {"/f"};
    auto pieces = clipboard_pieces(entries);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(std::get<PastedPicture>(pieces[1]).format, PictureFormat::Jpeg);
    EXPECT_EQ(std::get<PastedPicture>(pieces[1]).id, 0xaf63f54c86021707u);  // FNV-1a of "x"
    EXPECT_EQ(std::get<PastedFiles>(pieces[2]).paths, std::vector<std::string>{"/f"});
}

}
