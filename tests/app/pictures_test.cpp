// Pictures made by ImageMagick, their EXIF set by exiftool; copies measured by identify.
#include "app/services/vips_pictures.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zorv_mac::services {
namespace {

using pictures::CopyFormat;
using pictures::PictureFacts;
using pictures::PictureKind;

std::vector<std::uint8_t> bytes_of(std::filesystem::path const& file) {
    auto const text = zorv_test::file_bytes(file);
    return {text.begin(), text.end()};
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zorv_test::have_tool("convert") || !zorv_test::have_tool("identify") || !zorv_test::have_tool("exiftool"))
            GTEST_SKIP() << "ImageMagick and exiftool make the pictures (scripts/setup installs them)";
    }
    // A picture made by ImageMagick from its arguments, as the file `name`.
    std::vector<std::uint8_t> made(std::string const& arguments, std::string const& name) {
        auto const file = folder.path / name;
        zorv_test::command_output("convert " + arguments + " '" + file.string() + "' 2>&1");
        return bytes_of(file);
    }
    std::string identify(std::vector<std::uint8_t> const& bytes, std::string const& format) {
        auto const file = folder.path / "copy";
        zorv_test::put_file(file, std::string(bytes.begin(), bytes.end()));
        return zorv_test::command_output("identify -format '" + format + "' '" + file.string() + "'");
    }
    zorv_test::TempRoot folder{"pictures"};
    std::shared_ptr<pictures::Pictures> reader = vips_pictures();
};

TEST_F(PicturesTest, ReadsKindSizeAndAlphaOfEachFormat) {
    struct Case {
        std::string arguments, name;
        PictureFacts facts;
    };
    Case const cases[] = {
        {"-size 40x30 xc:red", "a.jpg", {40, 30, PictureKind::Jpeg, false}},
        {"-size 40x30 xc:none", "a.png", {40, 30, PictureKind::Png, true}},
        {"-size 40x30 xc:blue", "b.png", {40, 30, PictureKind::Png, false}},
        {"-size 12x7 xc:green", "a.gif", {12, 7, PictureKind::Gif, false}},
        {"-size 12x7 xc:green", "a.webp", {12, 7, PictureKind::Webp, false}},
        {"-size 64x48 xc:white", "a.heic", {64, 48, PictureKind::Other, false}},
        {"-size 9x5 xc:white", "a.tiff", {9, 5, PictureKind::Other, false}},
    };
    for (auto const& c : cases) {
        auto const bytes = made(c.arguments, c.name);
        ASSERT_FALSE(bytes.empty()) << c.name;
        EXPECT_EQ(reader->read(bytes), c.facts) << c.name;
    }
}

TEST_F(PicturesTest, APhotoStoredSidewaysReadsAndCopiesUpright) {
    auto const file = folder.path / "phone.jpg";
    made("-size 4032x3024 xc:gray", "phone.jpg");
    zorv_test::command_output("exiftool -q -overwrite_original -n -Orientation=6 '" + file.string() + "'");
    ASSERT_EQ(zorv_test::command_output("exiftool -s3 -n -Orientation '" + file.string() + "'"), "6\n");
    auto const bytes = bytes_of(file);
    EXPECT_EQ(reader->read(bytes), (PictureFacts{3024, 4032, PictureKind::Jpeg, false}));

    auto const copy = reader->copy(bytes, 400, CopyFormat::Jpeg);
    ASSERT_TRUE(copy);
    // Upright, the longer side at the limit, encoded at quality 85 and without the
    // orientation that would turn it again.
    EXPECT_EQ(identify(*copy, "%m %w %h %Q"), "JPEG 300 400 85");
    auto const again = folder.path / "again.jpg";
    zorv_test::put_file(again, std::string(copy->begin(), copy->end()));
    EXPECT_EQ(zorv_test::command_output("exiftool -s3 -n -Orientation '" + again.string() + "'"), "");
}

TEST_F(PicturesTest, CopiesInTheFormatAskedAndNeverEnlarge) {
    auto const png = made("-size 200x50 xc:none", "wide.png");
    auto const as_png = reader->copy(png, 100, CopyFormat::Png);
    ASSERT_TRUE(as_png);
    EXPECT_EQ(identify(*as_png, "%m %w %h %A"), "PNG 100 25 True");
    auto const small = reader->copy(png, 1000, CopyFormat::Jpeg);
    ASSERT_TRUE(small);
    EXPECT_EQ(identify(*small, "%m %w %h"), "JPEG 200 50");
}

TEST_F(PicturesTest, BytesThatAreNoPictureGiveNothing) {
    std::string const text = "not a picture at all";
    std::vector<std::uint8_t> const junk(text.begin(), text.end());
    for (auto const& bytes : {junk, std::vector<std::uint8_t>{}}) {
        EXPECT_EQ(reader->read(bytes), std::nullopt);
        EXPECT_EQ(reader->copy(bytes, 100, CopyFormat::Png), std::nullopt);
    }
    EXPECT_EQ(reader->copy(made("-size 4x4 xc:red", "z.png"), 0, CopyFormat::Png), std::nullopt);
    // PostScript is a program, not a picture: it is never handed to a loader that would run it.
    std::string const script = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\nnewpath 0 0 moveto 10 10 lineto stroke showpage\n";
    std::vector<std::uint8_t> const postscript(script.begin(), script.end());
    EXPECT_EQ(reader->read(postscript), std::nullopt);
    EXPECT_EQ(reader->copy(postscript, 10, CopyFormat::Png), std::nullopt);
}

}
}
