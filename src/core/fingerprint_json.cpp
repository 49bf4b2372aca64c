/*
 * Writes a fingerprint through fmt() and reads it through from_str(), so capital digits are
 * accepted but come out in lower case when written again.
 */
#include "core/fingerprint_json.h"

namespace zorv_core {

json::Value to_json(Fingerprint const& fingerprint) { return fingerprint.fmt(); }

json::Read<Fingerprint> read_fingerprint(json::Value const& value) {
    auto text = ZORV_TRY(json::read_string(value));
    auto fingerprint = Fingerprint::from_str(text);
    if (!fingerprint)
        return make_unexpected(json::custom(value, std::move(fingerprint).error()));
    return *fingerprint;
}

}
