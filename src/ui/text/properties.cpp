/*
 * Answers questions about single code points from ICU's property data and lowers the case of UTF-8
 * text. The functions share no state.
 */
#include "ui/text/properties.h"

#include "ui/text/scalars.h"

#include "core/utf8.h"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>

#include <memory>

namespace zorv_ui::text {

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

bool is_alphanumeric(char32_t c) {
    auto ch = static_cast<UChar32>(c);
    // Any numeric type counts, not only decimal digits, so "½" and "²" are alphanumeric too.
    return u_isUAlphabetic(ch) || u_getIntPropertyValue(ch, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool is_alphabetic(char32_t c) { return u_isUAlphabetic(static_cast<UChar32>(c)) != 0; }

bool is_uppercase(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)) != 0; }

bool is_punctuation(char32_t c) {
    auto const mask = U_GC_P_MASK | U_GC_S_MASK;
    // The mask joins the punctuation and symbol categories, so "+" and "$" count as well as "!".
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

std::string lower_case(std::string_view text) {
    struct Close {
        void operator()(UCaseMap* m) const { ucasemap_close(m); }
    };
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, Close> map(ucasemap_open("", 0, &status));
    // Lowering can lengthen text, as when a two-byte letter becomes a three-byte one, so there is
    // room for three times the input plus 4: 2 bytes get 10. The resize below cuts the unused
    // tail.
    std::string out(text.size() * 3 + 4, '\0');
    if (U_SUCCESS(status)) {
        auto n = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                      static_cast<int32_t>(text.size()), &status);
        if (U_SUCCESS(status) && n >= 0 && static_cast<std::size_t>(n) <= out.size()) {
            out.resize(static_cast<std::size_t>(n));
            return out;
        }
    }
    return std::string(text);  // the mapping cannot fail on valid text; keep the text if it does
}

}
