// fake: a Paper for the tests of its callers: it records the pages handed to it and
// answers `pdf` with the result it was given, writing nothing.
#pragma once

#include "app/paper.h"

#include <utility>
#include <vector>

namespace zorv_mac::paper {

class FakePaper final : public Paper {
public:
    std::vector<Page> printed;
    std::vector<std::pair<Page, std::filesystem::path>> saved;
    zorv_core::Result<void> pdf_answer{};

    void print(Page const& page) override { printed.push_back(page); }
    zorv_core::Result<void> pdf(Page const& page, std::filesystem::path const& path) override {
        saved.emplace_back(page, path);
        return pdf_answer;
    }
};

}
