/*
 * Flattens lists into text: names are joined by commas, and a refusal's messages become one string
 * without their byte offsets.
 */
#include "data/sql/problem.h"

namespace zorv_data::sql {

std::string joined(std::vector<std::string> const& names) {
    std::string out;
    for (auto const& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

DataError to_data_error(Refused const& refused) {
    std::string sentence;
    for (auto const& p : refused.problems) {
        if (!sentence.empty())
            sentence += ' ';
        sentence += p.message;
    }
    return DataError::refused(std::move(sentence));
}

}
