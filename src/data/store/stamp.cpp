#include "data/store/stamp.h"

namespace zorv_data::store {

std::string_view kind_word(CommitKind kind) {
    switch (kind) {
    case CommitKind::Write: return "write";
    case CommitKind::Apply: return "apply";
    case CommitKind::Undo: return "undo";
    }
    return "write";
}

}
