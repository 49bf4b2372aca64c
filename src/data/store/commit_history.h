// commit_history: the commits of the store as a query chooses them, and the row change
// log of one commit.
#pragma once

#include "data/store/answer.h"
#include "data/store/change.h"

#include <vector>

namespace zorv_data::store {

class CommitHistory {
public:
    virtual ~CommitHistory();

    // The commits the query chooses.
    virtual Answer<std::vector<Change>> changes(ChangeQuery const& query) = 0;
    // The row change log of one commit, in the order the changes happened.
    virtual Answer<std::vector<RowChange>> row_changes(ChangeId commit) = 0;
};

}
