// fake: a Pictures for the tests of its callers. Bytes it was told about read as the facts
// given for them; a copy is the given bytes, and every call is recorded.
#pragma once

#include "app/pictures.h"

#include <map>

namespace zorv_mac::pictures {

class FakePictures final : public Pictures {
public:
    struct CopyAsked {
        std::vector<std::uint8_t> bytes;
        std::uint32_t longest_side = 0;
        CopyFormat format = CopyFormat::Jpeg;
        bool operator==(CopyAsked const&) const = default;
    };

    std::map<std::vector<std::uint8_t>, PictureFacts> known;
    std::optional<std::vector<std::uint8_t>> copy_answer;  // nothing: every copy fails
    std::vector<CopyAsked> copies_asked;

    std::optional<PictureFacts> read(std::span<std::uint8_t const> bytes) override {
        auto found = known.find(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        if (found == known.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<std::vector<std::uint8_t>> copy(std::span<std::uint8_t const> bytes, std::uint32_t longest_side,
                                                  CopyFormat format) override {
        copies_asked.push_back({{bytes.begin(), bytes.end()}, longest_side, format});
        return copy_answer;
    }
};

}
