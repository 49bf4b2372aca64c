// index_queue: the keys of the membership index that the cloud service still has to be
// told about, and their acknowledgement.
#pragma once

#include "data/members/membership.h"
#include "data/store/answer.h"

#include <cstdint>
#include <vector>

namespace zorv_data::store {

class IndexQueue {
public:
    virtual ~IndexQueue();

    virtual Answer<std::vector<members::IndexDue>> index_due() = 0;
    virtual Answer<> index_written(std::uint64_t through) = 0;
};

}
