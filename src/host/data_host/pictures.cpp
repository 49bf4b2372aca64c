/*
 * Makes copies of a picture through the picture service: keep_copies puts a display and a
 * thumbnail copy into the store, while for_agent returns one picture that meets the given limits
 * and stores nothing. Both first read the picture's facts and give nothing when that fails. Both
 * choose PNG for a picture with alpha, since JPEG can't hold transparency.
 */
#include "host/data_host/pictures.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace zorv_host::data_host {

namespace {

using zorv_core::Result;

std::span<std::uint8_t const> bytes_of(std::string_view text) {
    return {reinterpret_cast<std::uint8_t const*>(text.data()), text.size()};
}

std::optional<PictureFacts> facts_of(Pictures& pictures, std::string_view bytes) { return pictures.read(bytes_of(bytes)); }

// A copy as the bytes kept and handed on.
std::optional<std::string> copy_of(Pictures& pictures, std::string_view bytes, std::uint64_t side, bool png) {
    auto copy = pictures.copy(bytes_of(bytes), std::uint32_t(side), png ? zorv_host::CopyFormat::Png : zorv_host::CopyFormat::Jpeg);
    if (!copy)
        return std::nullopt;
    return std::string(copy->begin(), copy->end());
}
using zorv_core::files::FileCopy;
using zorv_data::DataError;

// A copy of the picture kept in the store; none when the service can't make it.
Result<std::optional<FileCopy>, DataError> kept_copy(Pictures& pictures, zorv_data::files::FileStore& store,
                                                     std::string_view bytes, std::uint32_t side, bool png) {
    auto copy = copy_of(pictures, bytes, side, png);
    if (!copy)
        return std::optional<FileCopy>{};
    auto hash = ZORV_TRY(store.put(*copy));
    return std::optional<FileCopy>{FileCopy{std::move(hash), copy->size()}};
}

}

Result<std::optional<KeptPicture>, DataError> keep_copies(Pictures& pictures, zorv_data::files::FileStore& store,
                                                         std::string_view bytes) {
    auto facts = facts_of(pictures, bytes);
    if (!facts)
        return std::optional<KeptPicture>{};
    KeptPicture kept{std::nullopt, std::nullopt, facts->width, facts->height};
    auto const longest = std::max(facts->width, facts->height);
    // A picture of kind Other gets a display copy even when it is small; the min keeps that copy
    // from being larger than the picture.
    if (facts->kind == PictureKind::Other || longest > display_side)
        kept.display = ZORV_TRY(kept_copy(pictures, store, bytes, std::min(longest, display_side), facts->alpha));
    if (longest > thumbnail_side)
        kept.thumbnail = ZORV_TRY(kept_copy(pictures, store, bytes, thumbnail_side, facts->alpha));
    return std::optional<KeptPicture>{std::move(kept)};
}

std::uint64_t side_within_pixels(std::uint64_t shorter, std::uint64_t longer, std::uint64_t max_pixels) {
    if (shorter * longer <= max_pixels)
        return longer;
    auto const start = std::floor(std::sqrt(double(max_pixels) / (double(shorter) * double(longer))) * double(longer));
    if (start < 2)
        return 1;
    // Rounding the other side up can push the product over the limit, so the side steps down until
    // it fits. For 5 by 10 with 13 pixels allowed, the start is 5; its other side, 2.5, rounds to
    // 3 and gives 15. Side 4 gives 4 × 2 = 8, so the answer is 4.
    for (auto side = std::uint64_t(start); side > 1; --side) {
        auto const other = std::max<std::uint64_t>(1, std::uint64_t(std::llround(double(shorter) * double(side) / double(longer))));
        if (other * side <= max_pixels)
            return side;
    }
    return 1;
}

std::optional<FittedPicture> for_agent(Pictures& pictures, std::string_view bytes, PictureLimits const& limits) {
    auto facts = facts_of(pictures, bytes);
    if (!facts)
        return std::nullopt;
    // At least 1, because side_within_pixels divides by both sides.
    std::uint64_t const longer = std::max<std::uint64_t>(1, std::max(facts->width, facts->height));
    std::uint64_t const shorter = std::max<std::uint64_t>(1, std::min(facts->width, facts->height));
    auto target = longer;
    if (limits.max_side)
        target = std::min<std::uint64_t>(*limits.max_side, longer);
    if (limits.max_pixels)
        target = std::min(target, side_within_pixels(shorter, longer, *limits.max_pixels));

    bool const plain = facts->kind == PictureKind::Jpeg || facts->kind == PictureKind::Png;
    // A JPEG or PNG already within every limit goes out byte for byte, without another encoding.
    if (plain && target == longer && (!limits.max_bytes || bytes.size() <= *limits.max_bytes))
        return FittedPicture{std::string(bytes), facts->kind == PictureKind::Png};

    auto copy = copy_of(pictures, bytes, target, facts->alpha);
    if (!copy)
        return std::nullopt;
    if (!limits.max_bytes)
        return FittedPicture{std::move(*copy), facts->alpha};
    auto const most = *limits.max_bytes;
    // Bytes grow roughly with the area, hence the square root; the 0.9 leaves some room. A copy of
    // 4,000,000 bytes at side 2000 with 1,000,000 allowed gives 0.5 × 0.9 = 0.45, so side 900. If
    // the fifth smaller copy is still too large, there is no answer.
    for (int tries = 0; copy->size() > most; ++tries) {
        if (tries == 5)
            return std::nullopt;
        auto const scale = std::sqrt(double(most) / double(copy->size())) * 0.9;
        target = std::max<std::uint64_t>(1, std::uint64_t(std::trunc(scale * double(target))));
        // Each try starts from the original bytes, so the losses of repeated JPEG encoding don't
        // add up.
        copy = copy_of(pictures, bytes, target, facts->alpha);
        if (!copy)
            return std::nullopt;
    }
    return FittedPicture{std::move(*copy), facts->alpha};
}

}
