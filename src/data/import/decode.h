// decode: the bytes of an import file turned into text.
//
// A UTF-8 byte order mark, then a UTF-16 one, decide the encoding; without a mark a NUL
// byte means the file is not text, valid UTF-8 is read as UTF-8, and anything else is read
// as Shift_JIS, the encoding spreadsheets on Japanese systems save CSV in. UTF-16 and
// Shift_JIS follow the WHATWG Encoding Standard's decoders; any malformed sequence refuses
// the whole file with one sentence, never with replacement characters.
#pragma once

#include "core/result.h"

#include <string>
#include <string_view>

namespace zorv_data::import::decode {

enum class TextEncoding { Utf8, Utf8Bom, Utf16, ShiftJis };

struct Decoded {
    std::string text;  // UTF-8, without the byte order mark
    TextEncoding encoding = TextEncoding::Utf8;

    friend bool operator==(Decoded const&, Decoded const&) = default;
};

// The one sentence of every decoding failure.
extern std::string_view const not_text;

zorv_core::Result<Decoded, std::string> decode_text(std::string_view bytes);

// The WHATWG decoders alone, without byte order marks: the text, or nothing at the first
// malformed sequence.
zorv_core::Result<std::string, std::string> utf16(std::string_view bytes, bool big_endian);
zorv_core::Result<std::string, std::string> shift_jis(std::string_view bytes);

}
