/*
 * Checks how files are kept under the hash of their bytes, which kinds are accepted, which smaller
 * copies a picture gets and how a picture is fitted to an agent's limits. FakePictures takes the
 * place of real decoding: facts are read from text such as "pic:png:800x600", and a copy's bytes
 * spell out its side and format, so an expected copy can be written as a string and compared by
 * hash. Most tests call the keeping functions directly on a temporary folder. The last one goes
 * through a whole host that was given the fake, from keeping a picture to handing it over.
 */
#include "host/data_host/kept_files.h"

#include "data/files/local_files.h"
#include "fixtures/comma_locale.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace zorv_host::data_host {
namespace {

namespace fs = std::filesystem;

// Pictures whose bytes say what they are: "pic:<kind>:<w>x<h>[:alpha]"; copies are
// "copy:<side>:<png>" padded to `copy_size` bytes when set.
class FakePictures final : public Pictures {
public:
    // "pic:jpeg:4000x3000" loses its prefix, is split at the next colon into the kind jpeg and the
    // size, and gives 4000 by 3000. A kind without a name of its own here, such as heic, becomes
    // Other, and bytes without the prefix are no picture.
    std::optional<PictureFacts> read(std::span<std::uint8_t const> data) override {
        std::string_view const bytes(reinterpret_cast<char const*>(data.data()), data.size());
        if (!bytes.starts_with("pic:"))
            return std::nullopt;
        // Copied into a string because sscanf needs a terminating zero, which a span of bytes
        // doesn't promise.
        std::string text(bytes.substr(4));
        auto const colon = text.find(':');
        auto kind = text.substr(0, colon);
        unsigned w = 0, h = 0;
        // Reading stops after the second number, so a trailing ":alpha" doesn't disturb the size.
        std::sscanf(text.c_str() + colon + 1, "%ux%u", &w, &h);
        PictureKind k = kind == "jpeg" ? PictureKind::Jpeg : kind == "png" ? PictureKind::Png
                      : kind == "gif"  ? PictureKind::Gif  : PictureKind::Other;
        return PictureFacts{w, h, k, text.ends_with(":alpha")};
    }
    // The source bytes are ignored: the same side and format give the same copy, and so the same
    // hash, whatever the picture was.
    std::optional<std::vector<std::uint8_t>> copy(std::span<std::uint8_t const>, std::uint32_t side,
                                                  zorv_host::CopyFormat format) override {
        sides.push_back(side);
        std::string out = "copy:" + std::to_string(side) + ":" + (format == zorv_host::CopyFormat::Png ? "png" : "jpg");
        if (copy_size)
            out.resize(copy_size(side), '.');
        return std::vector<std::uint8_t>(out.begin(), out.end());
    }
    // Every side asked for, in order, and never emptied by the class; a test that counts copies
    // has to clear it first.
    std::vector<std::uint32_t> sides;
    // Empty unless a test sets it; then it decides the length of each copy, cutting the text when
    // the length is shorter.
    std::function<std::size_t(std::uint32_t)> copy_size;
};

class Kept : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root / "in"); }
    // The stream is a temporary that closes at the end of its statement, so the bytes are written
    // out before the path is returned.
    fs::path file(std::string const& name, std::string const& bytes) {
        auto path = root / "in" / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Searches subfolders too, as files lie in folders named by their hash. The folder may not
    // exist before something is kept, and iterating over a missing one would throw.
    std::size_t kept_count() {
        std::size_t n = 0;
        if (fs::exists(root / "files"))
            for (auto const& e : fs::recursive_directory_iterator(root / "files"))
                n += e.is_regular_file();
        return n;
    }
    // Declared before root, which is initialized from its path.
    zorv_test::TempFolder temp{zorv_test::test_named("kept-")};
    fs::path root = temp.path;
    FakePictures pictures;
    zorv_data::files::LocalFiles files() { return zorv_data::files::LocalFiles(root / "files"); }
};

TEST(KeptKinds, MediaTypesAndAcceptedKinds) {
    // The ending is compared without regard to case. A name without an ending, or with one that
    // isn't known, gets the general type.
    EXPECT_EQ(media_type_of("IMG_1.HEIC"), "image/heic");
    EXPECT_EQ(media_type_of("Makefile"), "application/octet-stream");
    EXPECT_EQ(media_type_of("deck.key"), "application/vnd.apple.keynote");
    EXPECT_EQ(media_type_of("a.tar.gz"), "application/octet-stream");
    // An empty list, an empty entry or "*" takes everything, and spaces and capitals don't matter.
    // An entry with a dot is judged by the name alone: ".pdf" refuses a file called "pdf" even
    // though its type is application/pdf.
    struct Case {
        std::vector<std::string> kinds;
        std::string type, name;
        bool takes;
    } const cases[] = {
        {{}, "application/octet-stream", "x", true},
        {{" image/* "}, "image/heic", "IMG_1.HEIC", true},
        {{".PDF"}, "application/pdf", "a.pdf", true},
        {{".pdf"}, "application/pdf", "pdf", false},
        {{"application/pdf"}, "APPLICATION/PDF", "a", true},
        {{"image/*", ".pdf"}, "text/plain", "a.txt", false},
        {{"", "*"}, "text/plain", "a.txt", true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Accept::of(c.kinds).takes(c.type, c.name), c.takes) << c.name;
    EXPECT_EQ(Accept::of({"image/*", ".pdf", "image/png"}).described(), "pictures, PDF files and PNG files");
    EXPECT_EQ(Accept::of({"image/svg+xml", "application/vnd.apple.keynote", "*", "foo/*", "video/*"}).described(),
              "SVG files, KEYNOTE files, files and videos");
    // Written in capitals as Unicode maps them, not byte by byte.
    EXPECT_EQ(Accept::of({".épub", "text/straße"}).described(), "ÉPUB files and STRASSE files");
    EXPECT_EQ(Accept::of({}).described(), "files");
    // A megabyte is 1,048,576 bytes here, so 30 of them and 524,288 more are 30.5 MB.
    EXPECT_EQ(too_large("big.mov", 30 * 1048576 + 524288), "“big.mov” is 30.5 MB; files of up to 25 MB can be added.");
    // One byte past the limit of 26,214,400 rounds to 25.0 and is written without the zero, so the
    // size and the limit read alike.
    EXPECT_EQ(too_large("big.mov", 26'214'401), "“big.mov” is 25 MB; files of up to 25 MB can be added.");
    EXPECT_EQ(too_large("huge", 150 * 1048576 + 524288), "“huge” is 150 MB; files of up to 25 MB can be added.");
    // Only the last part of the path is shown, and a byte that isn't valid UTF-8 becomes the
    // replacement character U+FFFD.
    EXPECT_EQ(shown_name("/a/b/\xff.txt"), "\xEF\xBF\xBD.txt");
}

// The window's toolkit sets the desktop's locale; a decimal comma there is no comma here.
TEST(KeptFiles, TheSizeOfATooLargeFileIsWrittenWithAPointUnderAnyLocale) {
    zorv_test::CommaNumbers comma;
    if (!comma.ready())
        GTEST_SKIP() << "localedef couldn't make a locale with a decimal comma";
    // Number formatting that follows the locale would write "30,5 MB" here.
    EXPECT_EQ(too_large("big.mov", 30 * 1048576 + 524288), "“big.mov” is 30.5 MB; files of up to 25 MB can be added.");
    EXPECT_EQ(too_large("big.mov", 26'214'401), "“big.mov” is 25 MB; files of up to 25 MB can be added.");
}

TEST_F(Kept, SameBytesKeepOneFileAndRefsFollowThePaths) {
    auto store = files();
    auto a = file("a.txt", "same"), b = file("b.md", "same");
    auto kept = keep_files_here(store, &pictures, {a, b}, {});
    ASSERT_TRUE(kept) << kept.error();
    ASSERT_EQ(kept->size(), 2u);
    // Refs come in the order of the paths, each with its own name and type, while equal bytes
    // share one hash and one stored file.
    EXPECT_EQ((*kept)[0].hash, (*kept)[1].hash);
    EXPECT_EQ((*kept)[0].name, "a.txt");
    EXPECT_EQ((*kept)[1].type, "text/markdown");
    EXPECT_EQ((*kept)[1].size, 4u);
    EXPECT_EQ(kept_count(), 1u);
}

TEST_F(Kept, OneBadPathRefusesTheWholeCallAndKeepsNothing) {
    auto store = files();
    auto good = file("a.txt", "x");
    fs::create_directories(root / "in" / "Folder");
    auto big = root / "in" / "big.bin";
    // Growing an empty file sets its length without writing 25 MB. This one is a byte too long,
    // while exact.bin sits on the limit and is accepted at the end.
    fs::resize_file(file("big.bin", ""), max_kept_size + 1);
    auto exact = root / "in" / "exact.bin";
    fs::resize_file(file("exact.bin", ""), max_kept_size);
    auto fifo = root / "in" / "pipe";
    // Opening a pipe to read normally waits for a writer, and /dev/zero never ends, so both must
    // be refused without trying to read them through.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path bad;
        std::string refusal;
    } const cases[] = {
        {root / "in" / "Folder", "“Folder” is a folder: add the files inside it instead."},
        {big, "“big.bin” is 25 MB; files of up to 25 MB can be added."},
        {root / "in" / "gone.txt", "“gone.txt” couldn't be opened, so nothing was added."},
        {fifo, "“pipe” couldn't be opened, so nothing was added."},
        {"/dev/zero", "“zero” couldn't be opened, so nothing was added."},
    };
    for (auto const& c : cases) {
        // The good file comes first: if files were stored as they were checked, it would stay
        // behind and the count after the loop wouldn't be zero.
        auto kept = keep_files_here(store, &pictures, {good, c.bad}, {});
        ASSERT_FALSE(kept);
        EXPECT_EQ(kept.error(), c.refusal);
    }
    EXPECT_EQ(kept_count(), 0u);
    auto wrong = keep_files_here(store, &pictures, {good}, {"image/*", ".pdf"});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "Only pictures and PDF files can be added here, and “a.txt” isn't one.");
    EXPECT_TRUE(keep_files_here(store, &pictures, {exact}, {}));
}

TEST_F(Kept, PicturesGetTheCopiesTheirSizeAndKindCall) {
    auto store = files();
    // The longer side decides: 4000 is brought down to 2560 for display and to 512 for the
    // thumbnail, 800 needs only the thumbnail, and 300 needs neither. The heic picture still gets
    // a display copy at its own 300, because its kind is Other. Transparency makes the copy a PNG.
    struct Case {
        std::string name, bytes;
        std::optional<std::string> display, thumbnail;
    } const cases[] = {
        {"big.jpg", "pic:jpeg:4000x3000", "copy:2560:jpg", "copy:512:jpg"},
        {"mid.png", "pic:png:800x600:alpha", std::nullopt, "copy:512:png"},
        {"small.gif", "pic:gif:300x200", std::nullopt, std::nullopt},
        {"photo.heic", "pic:heic:300x200", "copy:300:jpg", std::nullopt},
    };
    for (auto const& c : cases) {
        auto kept = keep_files_here(store, &pictures, {file(c.name, c.bytes)}, {"image/*"});
        ASSERT_TRUE(kept) << kept.error();
        auto const& ref = kept->front();
        // Turns the expected copy into its hash, so a wrong side or format shows up as a different
        // hash; no expected copy stays empty.
        auto hash_of = [](std::optional<std::string> const& bytes) {
            return bytes ? std::optional(zorv_core::files::Hash::of_content(*bytes)) : std::nullopt;
        };
        EXPECT_EQ(ref.display ? std::optional(ref.display->hash) : std::nullopt, hash_of(c.display)) << c.name;
        EXPECT_EQ(ref.thumbnail ? std::optional(ref.thumbnail->hash) : std::nullopt, hash_of(c.thumbnail)) << c.name;
        EXPECT_TRUE(ref.width.has_value());
    }
    // Bytes named like a picture that the service can't read are kept without copies or size.
    auto plain = keep_files_here(store, &pictures, {file("fake.png", "not a picture")}, {});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->front().width);
}

TEST(PicturesForAgents, FittingToTheLimits) {
    FakePictures pictures;
    std::string const jpeg = "pic:jpeg:1000x500";
    // Within every limit a JPEG goes unchanged; a GIF is always made again.
    EXPECT_EQ(for_agent(pictures, jpeg, {}), (FittedPicture{jpeg, false}));
    EXPECT_EQ(for_agent(pictures, "pic:gif:10x10", {}), (FittedPicture{"copy:10:jpg", false}));
    EXPECT_EQ(for_agent(pictures, jpeg, {std::nullopt, std::nullopt, 400}), (FittedPicture{"copy:400:jpg", false}));
    // 500 x 1000 within 20,000 pixels: 200 x 100 fits.
    EXPECT_EQ(side_within_pixels(500, 1000, 20'000), 200u);
    // The side never falls below 1, even when the limit allows a single pixel.
    EXPECT_EQ(side_within_pixels(500, 1000, 1), 1u);
    // 500 by 1000 is exactly 500,000 pixels, so the picture keeps its longer side.
    EXPECT_EQ(side_within_pixels(500, 1000, 500'000), 1000u);
    // Too many bytes: made smaller until it fits, at most five more copies.
    pictures.copy_size = [](std::uint32_t side) { return std::size_t(side) * 10; };
    // At ten bytes for each pixel of the side, the first copy at 900 has 9000 bytes; only a side
    // of 200 or less fits into 2000.
    auto fitted = for_agent(pictures, jpeg, {std::nullopt, 2000, 900});
    ASSERT_TRUE(fitted);
    EXPECT_LE(fitted->bytes.size(), 2000u);
    pictures.copy_size = [](std::uint32_t) { return std::size_t(5000); };
    pictures.sides.clear();
    // Every copy now has 5000 bytes whatever its side, so fitting gives up without a picture after
    // the first copy and five smaller ones.
    EXPECT_EQ(for_agent(pictures, jpeg, {std::nullopt, 2000, 900}), std::nullopt);
    EXPECT_EQ(pictures.sides.size(), 6u);
}

}
}

#include "host/data_host/space_files.h"
#include "host/scratch.h"

namespace zorv_host::data_host {
namespace {

// A kept picture handed to an agent: written once under its own hash, unchanged when it
// already fits, and none for a file that is no picture.
TEST(SpacePictures, CopiesForAgentsAreNamedByTheirBytes) {
    host_test::Scratch scratch;
    auto services = host_test::services();
    auto pictures = std::make_shared<FakePictures>();
    services.pictures = pictures;
    auto host = zorv_host::Host::make(scratch.root() / "with-pictures", services);
    auto space = host->create_space("s1").value();
    auto const photo = scratch.root() / "photo.gif";
    // At 300 by 200 the GIF gets no display copy or thumbnail when kept; the copy for the agent is
    // made when it is asked for.
    host_test::write_file(photo, "pic:gif:300x200");
    auto kept = keep_files(space, {photo}, {"image/*"});
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(file_path(space, kept->front().hash.text()),
              space.folder() / "files" / kept->front().hash.text().substr(0, 2) / kept->front().hash.text());
    // Text that isn't a hash gives no path, so a name can't lead out of the files folder.
    EXPECT_EQ(file_path(space, "../../etc/passwd"), std::nullopt);

    auto given = picture_for_agent(space, kept->front(), {});
    ASSERT_TRUE(given);
    auto const copy = std::string("copy:300:jpg");
    // The name is the hash of the copy's bytes, not that of the kept picture, and the ending
    // follows the copy's format.
    EXPECT_EQ(given->path, space.folder() / "pictures-for-agents" / (zorv_core::files::Hash::of_content(copy).text() + ".jpg"));
    EXPECT_EQ(given->type, "image/jpeg");
    EXPECT_EQ(host_test::read_file(given->path), copy);
    // Asking again gives the same path and type, as the same copy leads to the same name.
    EXPECT_EQ(picture_for_agent(space, kept->front(), {}), given);

    auto text = scratch.root() / "a.txt";
    host_test::write_file(text, "words");
    auto plain = keep_files(space, {text}, {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(picture_for_agent(space, plain->front(), {}), std::nullopt);
    host->close();
}

}
}
