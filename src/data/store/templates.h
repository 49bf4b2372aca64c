// templates: the SQL templates of the apps' sources and the plans the store keeps for them.
#pragma once

#include "core/fingerprint.h"
#include "data/history/versions.h"
#include "data/sql/plan.h"
#include "data/store/answer.h"
#include "data/store/stamp.h"

#include <string>
#include <vector>

namespace zorv_data::store {

class Templates {
public:
    virtual ~Templates();

    // The kept plan of an app's template.
    virtual Answer<sql::Plan> plan(std::string const& app, zorv_core::Fingerprint const& fingerprint) = 0;
    virtual Answer<std::vector<history::TemplateParts>> templates_at(std::string const& app, ChangeId at) = 0;
};

}
