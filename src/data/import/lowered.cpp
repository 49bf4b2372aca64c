/*
 * Lower and upper casing share one helper, which opens a root-locale ICU case map, runs the chosen
 * mapping into a string buffer and gives the text back unchanged when ICU reports a failure.
 */
#include "data/import/lowered.h"

#include <unicode/ucasemap.h>

#include <memory>

namespace zorv_data::import {

namespace {

using Mapping = int32_t (*)(UCaseMap const*, char*, int32_t, char const*, int32_t, UErrorCode*);

std::string mapped(std::string_view text, Mapping mapping) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), &ucasemap_close);
    if (U_FAILURE(status)) return std::string(text);
    std::string out(text.size() + 8, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        auto const length = mapping(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                    static_cast<int32_t>(text.size()), &status);
        // On overflow ICU still reports the full length needed, so the second attempt gets a
        // buffer of exactly that size. A text of 20 bytes starts with room for 28.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status)) return std::string(text);
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::string(text);
}

}

std::string lowered(std::string_view text) { return mapped(text, ucasemap_utf8ToLower); }

std::string uppered(std::string_view text) { return mapped(text, ucasemap_utf8ToUpper); }

}
