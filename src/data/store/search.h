// search: the full-text search of the rows of a space's apps.
#pragma once

#include "core/host.h"
#include "data/store/answer.h"

#include <string>
#include <vector>

namespace zorv_data::store {

class Search {
public:
    virtual ~Search();

    // The rows of the apps the member uses whose searchable texts hold the text's words,
    // each read through the member's row rule; best first, at most 20.
    virtual Answer<std::vector<zorv_core::host::FoundRow>> search(std::string const& text,
                                                                  std::string const& member) = 0;
};

}
