/*
 * Maps commit kinds to fixed words and builds one refusal message, keeping no state.
 */
#include "data/store/stamp.h"

namespace zorv_data::store {

std::string_view kind_word(CommitKind kind) {
    switch (kind) {
    case CommitKind::Write: return "write";
    case CommitKind::Apply: return "apply";
    case CommitKind::Undo: return "undo";
    }
    // Reached only by a value outside the enumerators, such as a cast 3.
    return "write";
}

std::string reused_write_id(std::string_view id) {
    return "The write id " + std::string(id) +
           " was already used for other changes, so these changes were not written; send them with a new write id.";
}

}
