/*
 * Checks the record that describes a kept file: its content hash, name, type, size, optional
 * picture measures and optional smaller copies. Hash::from_str is the gate for hash texts, and
 * read_file_ref refuses a bad hash with the same message plus the place in the JSON. The tests
 * write a record, read it back, and then feed the reader loose and malformed texts.
 */
#include "core/files.h"
#include "core/files_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::files;

namespace {

// SHA-256 of "abc" and of "", the forms a kept file's hash takes.
constexpr std::string_view abc_hash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr std::string_view empty_hash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

Hash hash(std::string_view text) { return Hash::from_str(text).value(); }

// Parse errors and record errors come back in one text form. An accepted record gives "ok", so a
// case that should fail but reads shows up as a plain mismatch.
std::string read_error(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return value.error().to_string();
    auto file = read_file_ref(*value);
    return file ? "ok" : file.error().to_string();
}

// The hash goes into the JSON without escaping, so it must hold no quotes or backslashes, or the
// text would fail as JSON before the hash is looked at.
std::string ref_with_hash(std::string_view hash) {
    return R"({"hash":")" + std::string(hash) + R"(","name":"a","type":"text/plain","size":1})";
}

}

TEST(FileRef, WritesAllEightKeysAndReadsBack) {
    FileRef const text_file{hash(abc_hash), "notes.txt", "text/plain", 3, {}, {}, {}, {}};
    auto const text_json = R"({"hash":")" + std::string(abc_hash) +
                           R"(","name":"notes.txt","type":"text/plain","size":3,"width":null,"height":null,"display":null,"thumbnail":null})";
    // The size is the largest unsigned 64-bit number. A trip through a double would round it to
    // 18446744073709551616, so this row shows that sizes stay integers in both directions.
    FileRef const picture{hash(abc_hash), "cat.png", "image/png", 18446744073709551615ULL, 4032, 3024,
                          FileCopy{hash(empty_hash), 120000}, FileCopy{hash(empty_hash), 9000}};
    auto const picture_json = R"({"hash":")" + std::string(abc_hash) +
                              R"(","name":"cat.png","type":"image/png","size":18446744073709551615,"width":4032,"height":3024,)"
                              R"("display":{"hash":")" + std::string(empty_hash) + R"(","size":120000},)"
                              R"("thumbnail":{"hash":")" + std::string(empty_hash) + R"(","size":9000}})";
    EXPECT_EQ(json::compact(to_json(text_file)), text_json);
    EXPECT_EQ(json::compact(to_json(picture)), picture_json);
    EXPECT_EQ(json::read_text(text_json, read_file_ref).value(), text_file);
    EXPECT_EQ(json::read_text(picture_json, read_file_ref).value(), picture);
    EXPECT_EQ(json::read_text(json::pretty(to_json(picture)), read_file_ref).value(), picture);
    EXPECT_TRUE(zorv_test::python_rewrites_same({text_json, picture_json}, "files"));
}

TEST(FileRef, ReadsMissingOptionalsAsAbsentAndIgnoresExtraKeys) {
    auto const file = json::read_text(
        R"({"size":1,"type":"text/plain","name":"a","hash":")" + std::string(abc_hash) + R"(","added":"today","width":null})",
        read_file_ref);
    // `width` was given as null and `height` was left out, yet both read as absent. The writer is
    // stricter than the reader: it puts null for each absent optional.
    EXPECT_EQ(file.value(), (FileRef{hash(abc_hash), "a", "text/plain", 1, {}, {}, {}, {}}));
}

TEST(FileRef, RefusesMissingKeysAndMalformedHashes) {
    struct Case { std::string text; std::string_view error; };
    // A missing field is reported at the closing brace of its own object: in the third case that
    // is the inner brace at column 191, not the outer one at 192. A duplicate is reported at the
    // end of the second key, here column 112.
    Case const cases[] = {
        {R"({"hash":")" + std::string(abc_hash) + R"(","name":"a","type":"t"})", "missing field `size` at line 1 column 97"},
        {R"({"hash":")" + std::string(abc_hash) + R"(","name":"a","type":"t","size":1,"name":"b"})",
         "duplicate field `name` at line 1 column 112"},
        {R"({"hash":")" + std::string(abc_hash) + R"(","name":"a","type":"t","size":1,"display":{"hash":")" +
             std::string(abc_hash) + R"("}})",
         "missing field `size` at line 1 column 191"},
        {ref_with_hash("../../etc/passwd"),
         "\"../../etc/passwd\" is not a file's hash: it is 64 lowercase hex digits, the SHA-256 of the file at line 1 column 26"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_error(c.text), c.error);
    }
}

TEST(FileHash, IsAlwaysSixtyFourLowercaseHexDigits) {
    EXPECT_EQ(Hash::of_content("abc").text(), abc_hash);
    EXPECT_TRUE(Hash::from_str(abc_hash));
    // Several of these are exactly 64 bytes long, such as the 60 digits followed by "/../", so a
    // length check alone would let them through. They are std::string so that the zero byte counts
    // as part of the text instead of ending it.
    std::string const bad[] = {
        "",
        std::string(abc_hash.substr(1)),                        // 63 digits
        std::string(abc_hash) + "0",                            // 65 digits
        "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",  // one form only: lower case
        std::string(abc_hash.substr(0, 60)) + "/../",           // a path
        std::string(abc_hash.substr(0, 63)) + std::string(1, '\0'),
        std::string(abc_hash.substr(0, 63)) + "g",
    };
    for (auto const& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Hash::from_str(text));
    }
    EXPECT_EQ(Hash::from_str("a/b").error(), "\"a/b\" is not a file's hash: it is 64 lowercase hex digits, the SHA-256 of the file");
}
