// transport: the live transport of a space, which carries what its people do live.
#pragma once

#include "data/store/live.h"

#include <memory>

namespace zorv_data::store {

class Transport {
public:
    virtual ~Transport();

    // The live transport of the space; the same one on every call. Never fails.
    virtual std::shared_ptr<Live> live() = 0;
};

}
