// definitions: what the space is made of, each with the commit that recorded it: the
// catalog, the apps with their versioned sources, the space's own definition, and the
// change sets that change them.
#pragma once

#include "data/catalog.h"
#include "data/history/versions.h"
#include "data/store/answer.h"
#include "data/store/change_set.h"
#include "data/store/space_definition.h"
#include "data/store/stamp.h"
#include "data/store/versioned.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv_data::store {

class Definitions {
public:
    virtual ~Definitions();

    // The current catalog with the commit that recorded it; never fails.
    virtual Versioned<catalog::Catalog> catalog() const = 0;
    virtual Answer<catalog::Catalog> catalog_at(ChangeId at) = 0;
    // Every app of the space but a person's own layout app.
    virtual Answer<std::vector<std::string>> apps() = 0;
    virtual Answer<Versioned<history::Files>> sources(std::string const& app) = 0;
    virtual Answer<history::Files> sources_at(std::string const& app, ChangeId at) = 0;
    virtual Answer<Versioned<std::optional<SpaceDefinition>>> space() = 0;
    // One commit out of a change set; none when nothing changed. The stamp's member is the
    // one whose rights are checked, unless the stamp is asked from outside.
    virtual Answer<std::optional<ChangeId>> apply(Stamp const& stamp, Apply const& change) = 0;
};

}
