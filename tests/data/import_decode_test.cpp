/*
 * Checks that raw file bytes become UTF-8 text together with the encoding they were recognised as,
 * or are refused with one fixed sentence. A table of short byte strings covers the rules and their
 * edges, while two further tests compare larger sets with outside programs. Those need python3,
 * and the last one also uconv, when the tests run.
 */
#include "data/import/decode.h"

#include "core/utf8.h"

#include "fixtures/command_output.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

using zorv_data::import::decode::decode_text;
using zorv_data::import::decode::Decoded;
using zorv_data::import::decode::not_text;
using zorv_data::import::decode::TextEncoding;

// One row of the table. The bytes are a std::string rather than a char pointer because UTF-16
// input contains NUL bytes, and the label also becomes part of the test's name.
struct DecodeCase {
    char const* what;
    std::string bytes;
    std::optional<Decoded> expected;  // nothing: refused as not text
};

// Has no state of its own; it only gives the cases a parameter type.
class Decoding : public testing::TestWithParam<DecodeCase> {};

// Success and refusal are both checked with a fatal assertion first, since reading the value of a
// failed result, or the error of a good one, is not valid.
TEST_P(Decoding, GivesTheTextAndItsEncodingOrTheOneSentence) {
    auto const& c = GetParam();
    auto got = decode_text(c.bytes);
    if (c.expected) {
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(*got, *c.expected);
    } else {
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), not_text);
    }
}

using namespace std::string_literals;

// A mark at the start settles the encoding: bad UTF-8 after its mark is refused even if the bytes
// would pass as Shift_JIS. Without a mark, UTF-8 is preferred and Shift_JIS is the fallback, and
// NUL bytes lead to refusal although UTF-8 permits them. The surrogate pair D83D DE00 gives
// 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. Literals with inner NULs need the s suffix, or the
// string would end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Import, Decoding,
    testing::Values(
        DecodeCase{"utf8", "a,b\n\xC3\xA9", Decoded{"a,b\n\xC3\xA9", TextEncoding::Utf8}},
        DecodeCase{"utf8 with its mark", "\xEF\xBB\xBF" "a,b", Decoded{"a,b", TextEncoding::Utf8Bom}},
        DecodeCase{"the mark alone", "\xEF\xBB\xBF", Decoded{"", TextEncoding::Utf8Bom}},
        DecodeCase{"invalid utf8 after the mark is not tried as Shift_JIS", "\xEF\xBB\xBF\x83\x65", std::nullopt},
        DecodeCase{"utf16 little-endian", "\xFF\xFE" "a\0\xE9\0"s, Decoded{"a\xC3\xA9", TextEncoding::Utf16}},
        DecodeCase{"utf16 big-endian", "\xFE\xFF\0a\0\xE9"s, Decoded{"a\xC3\xA9", TextEncoding::Utf16}},
        DecodeCase{"a surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, Decoded{"\xF0\x9F\x98\x80", TextEncoding::Utf16}},
        DecodeCase{"an odd trailing byte", "\xFF\xFE" "a\0b"s, std::nullopt},
        DecodeCase{"an unpaired lead surrogate", "\xFF\xFE\x3D\xD8" "a\0"s, std::nullopt},
        DecodeCase{"a lone trail surrogate", "\xFF\xFE\x00\xDE"s, std::nullopt},
        DecodeCase{"utf16 without a mark holds NUL bytes", "a\0b\0"s, std::nullopt},
        DecodeCase{"a one-byte file", "a", Decoded{"a", TextEncoding::Utf8}},
        DecodeCase{"Shift_JIS kanji", "\x93\xFA\x96\x7B", Decoded{"\xE6\x97\xA5\xE6\x9C\xAC", TextEncoding::ShiftJis}},
        DecodeCase{"half-width katakana", "\xB1\xB2", Decoded{"\xEF\xBD\xB1\xEF\xBD\xB2", TextEncoding::ShiftJis}},
        DecodeCase{"0x80 is itself", "\x80\x93\xFA", Decoded{"\xC2\x80\xE6\x97\xA5", TextEncoding::ShiftJis}},
        DecodeCase{"the user range", "\xF0\x40", Decoded{"\xEE\x80\x80", TextEncoding::ShiftJis}},
        DecodeCase{"0xA0 is refused", "\xA0", std::nullopt},
        DecodeCase{"0xFD is refused", "\xFD", std::nullopt},
        DecodeCase{"a lone lead byte at the end", "ab\x93", std::nullopt},
        DecodeCase{"a lead byte before a bad trail", "\x93\x30", std::nullopt},
        DecodeCase{"a pointer the index lacks", "\x85\x40", std::nullopt}),
    [](auto const& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced. Labels must still differ after that, because names have to be unique within
        // the suite. The cast matters since isalnum is undefined for negative char values.
        for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Every two-byte sequence decodes as python3's own Shift_JIS codec where the two agree by
// design: JIS X 0208 proper (lead bytes up to 0x9F and 0xE0–0xEA), where the WHATWG index
// and python3's table are the same standard.
TEST(Decoding, JisX0208AgreesWithPython) {
    auto const script = zorv_test::temp_path("sjis_oracle.py");
    // 42 lead bytes times 188 trail bytes make 7896 pairs; those python3 can't decode are left
    // out, so only pairs it defines are compared.
    std::ofstream(script) << "import sys\n"
                             "leads = list(range(0x81, 0xA0)) + list(range(0xE0, 0xEB))\n"
                             "trails = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))\n"
                             "out = []\n"
                             "for l in leads:\n"
                             "    for t in trails:\n"
                             "        try: c = bytes([l, t]).decode('shift_jis')\n"
                             "        except UnicodeDecodeError: continue\n"
                             "        out.append('%02X%02X %X' % (l, t, ord(c)))\n"
                             "print('\\n'.join(out))\n";
    auto const lines = zorv_test::command_output(ZORV_PYTHON3 " " + script);
    std::size_t compared = 0, differing = 0;
    std::istringstream in(lines);
    std::string pair, code;
    while (in >> pair >> code) {
        // The first column is four hex digits, so 93FA becomes the two bytes 0x93 and 0xFA.
        std::string bytes{static_cast<char>(std::stoi(pair.substr(0, 2), nullptr, 16)),
                          static_cast<char>(std::stoi(pair.substr(2), nullptr, 16))};
        // Calls the Shift_JIS decoder directly, which leaves the choice of encoding out of this
        // test.
        auto got = zorv_data::import::decode::shift_jis(bytes);
        std::string want;
        zorv_core::utf8::append(want, static_cast<char32_t>(std::stoul(code, nullptr, 16)));
        ++compared;
        // python3's table maps a few symbols to other code points than the WHATWG index
        // (the wave dash and its kin, which Windows code page 932 also changed).
        if (!got || *got != want) ++differing;
    }
    // The lower bound catches a script that failed or stopped early; the upper one leaves room for
    // the few known differences, and a pair our decoder refuses counts as a difference too.
    EXPECT_GT(compared, 6800u);
    EXPECT_LT(differing, 12u);
}

// Files another program wrote in each encoding this reader accepts decode to the text they
// were made from, as python3 decodes them: ICU's uconv writes them from UTF-8.
TEST(Decoding, FilesMadeByUconvDecodeAsPythonDoes) {
    std::string const text = "\xE5\x90\x8D\xE5\x89\x8D,\xE5\x80\xA4\n"                 // 名前,値
                             "\xE6\x9D\xB1\xE4\xBA\xAC,\xEF\xBC\x91\xEF\xBC\x92\n"  // 東京,１２
                             "\xEF\xBD\xB1\xEF\xBD\xB2,\xE3\x82\xA2\n";               // ｱｲ,ア
    // The added line goes only with the windows-31j row, because plain Shift_JIS has no codes for
    // these characters.
    std::string const windows = text + "\xE2\x91\xA0,\xE2\x85\xA2,\xE3\x88\xB1\n";  // ①,Ⅲ,㈱ of code page 932
    // The text is held by pointer, so the strings above must outlive the table. Two encoding names
    // are needed because uconv and python3 do not call them the same.
    struct Made {
        char const* uconv;  // the encoding uconv writes, with its options
        char const* python;
        std::string const* text;
        TextEncoding encoding;
    };
    // The options travel inside the first field and are pasted into the command line. The
    // signature is the byte order mark, without which UTF-16 would be refused; python's utf-16
    // codec also reads the byte order from it.
    Made const made[] = {
        {"Shift_JIS", "shift_jis", &text, TextEncoding::ShiftJis},
        {"windows-31j", "cp932", &windows, TextEncoding::ShiftJis},
        {"UTF-16LE --add-signature", "utf-16", &text, TextEncoding::Utf16},
        {"UTF-16BE --add-signature", "utf-16", &text, TextEncoding::Utf16},
    };
    auto const source = zorv_test::temp_path("uconv_source.txt");
    auto const script = zorv_test::temp_path("uconv_oracle.py");
    // Writes through the binary buffer so that python changes neither the encoding nor the line
    // ends on output.
    std::ofstream(script) << "import sys\n"
                             "sys.stdout.buffer.write(open(sys.argv[1], 'rb').read().decode(sys.argv[2]).encode('utf-8'))\n";
    for (auto const& m : made) {
        std::ofstream(source, std::ios::binary) << *m.text;
        auto const file = zorv_test::temp_path(std::string("uconv_") + m.python + ".csv");
        zorv_test::command_output("uconv -f utf-8 -t " + std::string(m.uconv) + " -o " + file + " " + source);
        std::ifstream in(file, std::ios::binary);
        std::string const bytes{std::istreambuf_iterator<char>(in), {}};
        // A file that uconv never wrote reads as an empty string, so this stops the test with the
        // name of the encoding before a misleading comparison.
        ASSERT_FALSE(bytes.empty()) << m.uconv;
        auto const decoded = decode_text(bytes);
        ASSERT_TRUE(decoded) << m.uconv;
        EXPECT_EQ(decoded->encoding, m.encoding) << m.uconv;
        EXPECT_EQ(decoded->text, *m.text) << m.uconv;
        // The same bytes also go through python3, so a wrong expected text could not agree with
        // our decoder unnoticed.
        EXPECT_EQ(decoded->text, zorv_test::command_output(ZORV_PYTHON3 " " + script + " " + file + " " + m.python)) << m.uconv;
    }
}

}
