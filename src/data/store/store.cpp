#include "data/store/store.h"

namespace zorv_data::store {

// Out of line, so each interface's table of virtual functions is made in this one object.
Archives::~Archives() = default;
Definitions::~Definitions() = default;
Templates::~Templates() = default;
Reads::~Reads() = default;
Search::~Search() = default;
Writes::~Writes() = default;
Typing::~Typing() = default;
CommitHistory::~CommitHistory() = default;
Watching::~Watching() = default;
Transport::~Transport() = default;
People::~People() = default;
Activity::~Activity() = default;
IndexQueue::~IndexQueue() = default;
KeptValues::~KeptValues() = default;
Store::~Store() = default;

}
