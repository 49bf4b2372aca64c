/*
 * Pins the snapshot format byte by byte: zigzag varints, the tag before each value's payload, the
 * opening bytes of both file kinds, and the buffer and digest a packer builds up. Single values
 * are encoded as a row of one and stripped down to tag and payload, while decode and take_varint
 * are checked for giving the values back and for how far they move the read position.
 */
#include "data/snapshot/format.h"

#include "fixtures/snapshot/builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace snapshot_fixtures;

namespace {

// Takes ints so that bytes above 0x7F can be listed without a narrowing error, and keeps zero
// bytes, which a C string would end at.
std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list)
        out += static_cast<char>(b);
    return out;
}

// Dropping two bytes is right only for a single value, whose count of 1 fits in one byte.
std::string encoded_value(SqlValue const& value) {
    std::string out;
    snapshot::encode(out, Kind::Row, std::span(&value, 1));
    return out.substr(2);  // past the kind letter and the count
}

struct IntegerCase {
    std::int64_t value;
    std::string payload;  // the varint after the tag byte
};

}

TEST(SnapshotFormat, IntegersAreZigzagVarintsInShortestForm) {
    auto const min = std::numeric_limits<std::int64_t>::min();
    auto const max = std::numeric_limits<std::int64_t>::max();
    // Zigzag turns n into 2n, and a negative n into -2n - 1. So -64 becomes 127 and fits in one
    // byte, while 64 becomes 128 and needs two, 0x80 0x01.
    IntegerCase const cases[] = {
        {0, bytes({0x00})},
        {-1, bytes({0x01})},
        {1, bytes({0x02})},
        {-64, bytes({0x7F})},
        {64, bytes({0x80, 0x01})},
        {max, bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {min, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(encoded_value(c.value), bytes({1}) + c.payload);
        std::size_t at = 0;
        EXPECT_EQ(snapshot::unzigzag(snapshot::take_varint(c.payload, at).value()), c.value);
        // The reader must stop exactly at the end of the payload, or the next value would be read
        // from the wrong place.
        EXPECT_EQ(at, c.payload.size());
    }
}

TEST(SnapshotFormat, OtherValuesHaveTheirTagAndPayload) {
    EXPECT_EQ(encoded_value(nullptr), bytes({0}));
    EXPECT_EQ(encoded_value(std::string()), bytes({3, 0}));
    // The length counts bytes, not characters: "hé" is two characters but three bytes.
    EXPECT_EQ(encoded_value(std::string("hé")), bytes({3, 3, 'h', 0xC3, 0xA9}));
    EXPECT_EQ(encoded_value(Blob{{1, 2}}), bytes({4, 2, 1, 2}));
    // The eight bytes of the double are written lowest first; 1.0 is 0x3FF0000000000000.
    EXPECT_EQ(encoded_value(1.0), bytes({2, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(snapshot::beginning(FileKind::Snapshot), std::string("zorvsnap") + bytes({3, 0, 0, 0}));
    EXPECT_EQ(snapshot::beginning(FileKind::History), std::string("zorvhist") + bytes({3, 0, 0, 0}));
}

TEST(SnapshotFormat, DecodeGivesBackWhatEncodeWrote) {
    // Holds values that are easily lost on the way: the sign of zero, NaN, a zero byte in a blob,
    // and a string whose length of 300 takes a two-byte varint.
    std::vector<SqlValue> values = {nullptr, std::int64_t{-5}, -0.0, std::numeric_limits<double>::quiet_NaN(),
                                    std::string("caf\xC3\xA9"), Blob{{0, 255}}, std::string(300, 'x')};
    std::string out;
    snapshot::encode(out, Kind::Row, values);
    std::size_t at = 0;
    auto record = snapshot::decode(out, at).value();
    EXPECT_EQ(at, out.size());
    ASSERT_EQ(record.values.size(), values.size());
    EXPECT_EQ(record.kind, Kind::Row);
    // -0.0 equals 0.0, so the comparison of all values below wouldn't notice a lost sign.
    EXPECT_TRUE(std::signbit(std::get<double>(record.values[2])));
    EXPECT_TRUE(std::isnan(std::get<double>(record.values[3])));
    record.values[3] = values[3] = nullptr;  // NaN never equals itself
    EXPECT_EQ(record.values, values);
}

TEST(SnapshotFormat, VarintsReadLongerFormsWithinTenBytes) {
    struct Case { std::string bytes; std::optional<std::uint64_t> value; std::string refusal; };
    // Nine bytes carry 63 bits, so the tenth may add only one more: 0x01 is the most it can hold,
    // 0x02 would be a 65th bit, and 0x81 asks for an eleventh byte. A case without a value expects
    // the refusal.
    Case const cases[] = {
        {bytes({0x80, 0x00}), 0, ""},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), UINT64_MAX, ""},
        {bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), 0, ""},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}), {}, "a number in it is larger than 64 bits"},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x81}), {}, "a number in it is larger than 64 bits"},
        {bytes({0x80}), {}, "a part of it ends in the middle"},
        {"", {}, "a part of it ends in the middle"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.refusal);
        std::size_t at = 0;
        auto got = snapshot::take_varint(c.bytes, at);
        if (c.value)
            EXPECT_EQ(got, *c.value);
        else
            EXPECT_EQ(got.error(), DataError::refused(damaged(c.refusal)));
    }
}

TEST(SnapshotFormat, PackerHashesEachPartItPuts) {
    snapshot::Packer packer;
    auto parts = small_table();
    for (auto const& p : parts)
        packer.put(p.kind, p.values);
    EXPECT_EQ(packer.buffer(), encoded(parts));
    EXPECT_EQ(packer.parts_hashed(), parts.size());
    // The digest equals one hash over all the bytes in order, so hashing part by part must neither
    // skip nor repeat any.
    EXPECT_EQ(packer.digest(), zorv_core::sha256::of(encoded(parts)));
}
