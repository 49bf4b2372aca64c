/*
 * Turns file bytes into UTF-8 text by trying encodings from the clearest sign to the weakest.
 * decode_text tests for byte order marks, NUL bytes and valid UTF-8 in that order and leaves the
 * remainder to shift_jis; marked UTF-16 goes to utf16. Both decoders append one code point at a
 * time and drop the partial text at the first bad sequence.
 */
#include "data/import/decode.h"

#include "core/utf8.h"
#include "data/import/jis0208.h"

namespace zorv_data::import::decode {

namespace {

using zorv_core::Result;

Result<std::string, std::string> refused() { return tl::make_unexpected(std::string(not_text)); }

bool starts_with(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

}

std::string_view const not_text =
    "tallowin couldn't read this file as text. Save it as CSV (UTF-8 or Shift_JIS) or JSON and try again.";

Result<std::string, std::string> utf16(std::string_view bytes, bool big_endian) {
    if (bytes.size() % 2 != 0) return refused();  // a lone trailing byte
    std::string text;
    // A two-byte unit becomes at most three UTF-8 bytes and a four-byte surrogate pair becomes
    // four, so this is enough for any input.
    text.reserve(bytes.size() + bytes.size() / 2);
    char32_t lead = 0;  // a lead surrogate waiting for its trail
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        auto const first = static_cast<unsigned char>(bytes[at]);
        auto const second = static_cast<unsigned char>(bytes[at + 1]);
        char32_t const unit = big_endian ? (first << 8 | second) : (second << 8 | first);
        if (lead != 0) {
            if (unit < 0xDC00 || unit > 0xDFFF) return refused();
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            zorv_core::utf8::append(text, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
            lead = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            lead = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return refused();
        } else {
            zorv_core::utf8::append(text, unit);
        }
    }
    // The text ended between a lead surrogate and its trail.
    if (lead != 0) return refused();
    return text;
}

Result<std::string, std::string> shift_jis(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        auto const byte = static_cast<unsigned char>(bytes[at]);
        if (byte <= 0x80) {
            zorv_core::utf8::append(text, byte);
        } else if (byte >= 0xA1 && byte <= 0xDF) {  // half-width katakana
            zorv_core::utf8::append(text, 0xFF61 - 0xA1 + byte);
        } else if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
            if (++at == bytes.size()) return refused();
            auto const trail = static_cast<unsigned char>(bytes[at]);
            if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))) return refused();
            // Numbers the two-byte codes without gaps, 188 trails per lead; the two offsets skip
            // leads A0 to DF and trail 7F. Bytes 82 A0 give 1 * 188 + 95 = 283.
            std::size_t const pointer =
                (byte - (byte < 0xA0 ? 0x81 : 0xC1)) * 188 + trail - (trail < 0x7F ? 0x40 : 0x41);
            // Computed, not looked up, so it comes before the table: F0 40 gives pointer 8836 and
            // U+E000.
            if (pointer >= 8836 && pointer <= 10715) {  // the user-defined range
                zorv_core::utf8::append(text, static_cast<char32_t>(0xE000 - 8836 + pointer));
                continue;
            }
            // A pointer past the table's end and a zero entry both mean that no character is
            // assigned, which refuses the file.
            char32_t const code_point = pointer < jis0208::pointers ? jis0208::code_points[pointer] : 0;
            if (code_point == 0) return refused();
            zorv_core::utf8::append(text, code_point);
        } else {
            return refused();
        }
    }
    return text;
}

Result<Decoded, std::string> decode_text(std::string_view bytes) {
    if (starts_with(bytes, "\xEF\xBB\xBF")) {
        auto const rest = bytes.substr(3);
        // The mark settles the encoding: invalid UTF-8 after it is refused, not retried as
        // Shift_JIS.
        if (!zorv_core::utf8::is_valid(rest)) return tl::make_unexpected(std::string(not_text));
        return Decoded{std::string(rest), TextEncoding::Utf8Bom};
    }
    if (starts_with(bytes, "\xFF\xFE") || starts_with(bytes, "\xFE\xFF")) {
        return utf16(bytes.substr(2), bytes[0] == '\xFE').map([](std::string text) {
            return Decoded{std::move(text), TextEncoding::Utf16};
        });
    }
    // NUL is valid UTF-8, so this must precede the validity test. It must also follow the UTF-16
    // branch, where ordinary Latin text is full of NUL bytes.
    if (bytes.find('\0') != std::string_view::npos) return tl::make_unexpected(std::string(not_text));
    // Tried before Shift_JIS because many UTF-8 sequences also decode there, as the wrong
    // characters. Plain ASCII ends here as well.
    if (zorv_core::utf8::is_valid(bytes)) return Decoded{std::string(bytes), TextEncoding::Utf8};
    return shift_jis(bytes).map([](std::string text) { return Decoded{std::move(text), TextEncoding::ShiftJis}; });
}

}
