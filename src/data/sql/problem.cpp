#include "data/sql/problem.h"

namespace zorv_data::sql {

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
