/*
 * Fixes how a folder of app files is carried as one JSON object from path to content, and which
 * paths such an object may hold. Content that is valid UTF-8 travels as a string and other bytes
 * as base64; the reader accepts a few looser forms but refuses malformed base64. Paths are checked
 * both directly and through the reader, which refuses the whole folder for one bad path.
 */
#include "core/protocol/app_folder.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::protocol;

namespace {

// Gives "ok" for a folder that reads, so an unexpected success also fails the comparison.
std::string folder_error(std::string_view text) {
    auto folder = json::read_text(text, read_app_folder);
    return folder ? "ok" : folder.error().to_string();
}

}

TEST(AppFolder, WritesTextAsStringsAndOtherBytesAsBase64InByteOrder) {
    struct Case { AppFolder folder; std::string_view json; };
    // The byte 0x89 cannot begin a UTF-8 character and 0xFF never occurs in one, so both files
    // take the base64 form. A NUL is valid UTF-8 and stays text; its string needs the explicit
    // length 3, or the literal would end after "a".
    Case const cases[] = {
        {AppFolder{}, "{}"},
        // The empty file and any valid UTF-8 are text; upper case sorts before lower case.
        {AppFolder{{{"app.tsx", "export {}\n"}, {"app.json", "{}"}, {"Zed.md", ""}, {"é.txt", "é"}}},
         R"({"Zed.md":"","app.json":"{}","app.tsx":"export {}\n","é.txt":"é"})"},
        {AppFolder{{{"icon.png", "\x89PNG\r\n"}, {"one", "\xFF"}}}, R"({"icon.png":{"base64":"iVBORw0K"},"one":{"base64":"/w=="}})"},
        {AppFolder{{{"lib/a/b.ts", std::string("a\0b", 3)}}}, R"({"lib/a/b.ts":"a\u0000b"})"},
    };
    zorv_test::expect_json_forms(cases, &Case::folder, read_app_folder, "app_folders");
}

TEST(AppFolder, ReadsLooseBytesFormsAndKeepsTheLaterOfARepeatedPath) {
    // The bytes form may also be a one-element list, and unknown keys beside "base64" are skipped.
    // The first "b" holds the bytes of "Hi" but gives way to the later text.
    auto const folder = json::read_text(R"({"b":["SGk="],"a":{"other":1,"base64":"/w=="},"b":"later"})", read_app_folder).value();
    EXPECT_EQ(folder, (AppFolder{{{"a", "\xFF"}, {"b", "later"}}}));
}

TEST(AppFolder, RefusesFilesOfNeitherFormAndBadBase64) {
    struct Case { std::string_view text; std::string_view error; };
    // "/x==" has a valid length and valid symbols, but x stands for 110001 and a single byte uses
    // only its top two bits. The four left over must be zero, as in "/w==", where w is 110000.
    Case const cases[] = {
        {R"({"a":42})", "data did not match any variant of untagged enum File at line 1 column 7"},
        {R"({"a":{"b64":"/w=="}})", "data did not match any variant of untagged enum File at line 1 column 19"},
        {R"({"a":{"base64":7}})", "data did not match any variant of untagged enum File at line 1 column 17"},
        {R"({"a":{"base64":"/w"}})", "base64 text length is not a multiple of 4 at line 1 column 20"},
        {R"({"a":{"base64":"/x=="}})", "base64 text is not in canonical form at line 1 column 22"},
        {R"({"a":{"base64":"/w=*"}})", "invalid base64 symbol at offset 2 at line 1 column 22"},
        {R"(["a"])", "invalid type: sequence, expected a map at line 1 column 1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(folder_error(c.text), c.error);
    }
}

// Folders from the cloud are written to disk later: only paths inside the folder pass.
TEST(AppFolder, RefusesPathsThatLeaveTheFolder) {
    // Dots are judged by whole names: "a..b" and "..." pass because only a name that is exactly
    // "." or ".." is refused.
    std::string_view const good[] = {"app.tsx", "lib/util.ts", "a/b/c", ".hidden", "a..b", "...", "a b/ü.ts"};
    for (auto path : good)
        EXPECT_TRUE(is_folder_path(path)) << path;
    std::string_view const bad[] = {
        "", "/etc/passwd", "../x", "a/../../x", "a/..", "..", ".", "./a", "a/./b",
        "a//b", "a/",             // empty names
        "a\\b", "..\\x", "C:\\x",  // backslashes
        std::string_view("a\0b", 3),
    };
    // PrintToString makes the NUL in the last path visible in a failure message.
    for (auto path : bad)
        EXPECT_FALSE(is_folder_path(path)) << testing::PrintToString(std::string(path));

    // The column is the end of the offending key, and the valid "app.tsx" before it does not save
    // the folder.
    EXPECT_EQ(folder_error(R"({"app.tsx":"","../../.bashrc":"x"})"),
              R"("../../.bashrc" is not a path inside an app folder: names joined by "/", none empty, "." or ".." at line 1 column 29)");
    // The path is checked after its JSON escapes are decoded, so an escaped NUL or backslash is
    // caught too.
    EXPECT_EQ(folder_error(R"({"a\u0000b":""})"),
              R"("a\0b" is not a path inside an app folder: names joined by "/", none empty, "." or ".." at line 1 column 11)");
    EXPECT_EQ(folder_error(R"({"a\\b":""})"),
              R"("a\\b" is not a path inside an app folder: names joined by "/", none empty, "." or ".." at line 1 column 7)");
}
