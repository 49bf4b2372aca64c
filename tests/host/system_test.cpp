/*
 * Checks the host's sources of hashes, fresh ids and time. The pure functions turn_of and
 * table_id_of are tested with chosen bits, which pins their edge cases, while the fresh ones are
 * checked only for length and for not repeating.
 */
#include "host/system.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace zorv_host::system;

// Python's hash of bytes is SipHash-1-3 keyed by zeros when PYTHONHASHSEED=0; these are
// `PYTHONHASHSEED=0 python3 -c "print(hash(b) & (2**64 - 1))"`.
struct HashCase {
    std::string bytes;
    std::uint64_t hash;
};

TEST(SipHash13, MatchesPythonsZeroKeyedHash) {
    std::string counting24, counting64;
    // Bytes 0 to 23 go to the first string and 24 to 63 to the second; joining them below makes
    // the second 64 bytes long.
    for (int i = 0; i < 64; ++i)
        (i < 24 ? counting24 : counting64).push_back(static_cast<char>(i));
    counting64 = counting24 + counting64;
    HashCase const cases[] = {
        {"a", 4644417185603328019ull},
        {"hello world", 12804282289674824842ull},
        {counting24, 3537676771234361146ull},  // the size of a fresh-bits message
        {counting64, 8493894268803903686ull},  // several whole blocks
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(siphash13(0, 0, c.bytes), c.hash);
    }
}

TEST(FreshIds, TurnIdsAreTwentyOneCharactersPaddedWithZeros) {
    // 31 is 1f in hex, padded to 16 digits; with the five characters of "turn-" that makes 21.
    EXPECT_EQ(turn_of(31), "turn-000000000000001f");
    EXPECT_EQ(turn_of(~0ull), "turn-ffffffffffffffff");
    EXPECT_EQ(fresh_turn().size(), 21u);
}

// The top four bits are dropped and a zero result becomes 1, so 0xF000'0000'0000'0000 gives 1
// while the same with a final 5 gives 5.
TEST(FreshIds, TableIdsAreTheLowSixtyBitsAndNeverZeroOrOne) {
    EXPECT_EQ(table_id_of(0).value, 1u);
    EXPECT_EQ(table_id_of(1).value, 1u);
    EXPECT_EQ(table_id_of(0xF000'0000'0000'0000ull).value, 1u);
    EXPECT_EQ(table_id_of(0xF000'0000'0000'0005ull).value, 5u);
    EXPECT_EQ(table_id_of(~0ull).value, 0x0FFF'FFFF'FFFF'FFFFull);
}

TEST(FreshIds, CallsInARowNeverRepeat) {
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 10000; ++i)
        seen.insert(fresh_bits());
    EXPECT_EQ(seen.size(), 10000u);
}

TEST(SystemClock, ReadsTheWallClockInMillisecondsAndTimeSinceItStarted) {
    auto const clock = SystemClock::shared();
    auto const before = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    auto const now = clock->now_ms();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 1000);
    EXPECT_GE(clock->since_start().count(), 0);
}

}
