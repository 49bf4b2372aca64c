// activity: the space's activity log, and the commits that only say something.
#pragma once

#include "data/audit/log.h"
#include "data/store/answer.h"
#include "data/store/stamp.h"

#include <vector>

namespace zorv_data::store {

class Activity {
public:
    virtual ~Activity();

    virtual Answer<> record(audit::Asker const& asker, audit::Audited const& what) = 0;
    virtual Answer<std::vector<audit::AuditEntry>> activity_log() = 0;
    // A commit that changes nothing and records only its stamp.
    virtual Answer<ChangeId> record_words(Stamp const& stamp) = 0;
};

}
