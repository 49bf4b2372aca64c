/*
 * Feeds SnapshotReader good, cut and damaged files and checks the parts or the refusal that come
 * out. Bytes go in through take in pieces of any size, next_part hands out decoded parts until it
 * has nothing more for now, and finish tells a complete file from one that stopped early. Most
 * files are built here from records, which are encoded, usually closed with an end holding a count
 * and a digest, then packed into chunks; damage can be put in at each of those levels. read_all
 * and refusal_of run the whole sequence for the tests that need only its outcome.
 */
#include "data/snapshot/reader.h"

#include "fixtures/snapshot/builders.h"

#include <gtest/gtest.h>

#include <random>


using namespace snapshot_fixtures;

namespace {

// Writes the length as given, whether or not it matches the bytes, so a test can promise more or
// less than it delivers.
std::string raw_chunk(std::uint32_t length, std::string_view bytes) {
    std::string out;
    snapshot::put_u32(out, length);
    return out + std::string(bytes);
}

// Changes the first match only. A replacement of the same length leaves the lengths inside the
// content true, so the digest is all that can disagree. When nothing matches, the expectation
// reports it and replace then throws.
std::string with_letter_changed(std::string content, std::string_view from, std::string_view to) {
    auto at = content.find(from);
    EXPECT_NE(at, std::string::npos);
    return content.replace(at, from.size(), to);
}

// The parts of the Python-made fixtures, as the reader hands them out.
std::vector<SnapshotPart> notes_parts() {
    using P = SnapshotPart;
    // The end record of the files isn't listed, since the reader checks it without handing it out.
    return {
        P{P::Header{3, 7, 1'700'000'000'000}},
        P{P::Table{"notes", {"title", "size", "ratio", "data"}}},
        P{P::Row{{std::string("first"), std::int64_t{1}, 0.5, Blob{{0, 1, 2}}}}},
        P{P::Row{{std::string(), std::int64_t{-1}, 0.25, Blob{{7}}}}},
        P{P::Row{{std::string("caf\xC3\xA9 \xF0\x9F\x98\x80"), std::numeric_limits<std::int64_t>::min(), 1e300,
                  nullptr}}},
        P{P::Row{{nullptr, std::numeric_limits<std::int64_t>::max(), -2.25, Blob{{255, 255, 255, 255, 255}}}}},
    };
}

}

// The fixtures are written by tests/fixtures/snapshot/make_fixtures.py with Python's own
// zlib and hashlib, from the byte layout alone.
TEST(SnapshotReader, ReadsFilesMadeByAnIndependentEncoder) {
    // Both files must give the same parts, so where the chunks are divided can't be seen from
    // outside.
    for (auto name : {"notes.zorvsnap", "notes-split.zorvsnap"}) {
        SCOPED_TRACE(name);
        auto file = fixture(name);
        ASSERT_FALSE(file.empty());
        auto read = read_all(file);
        ASSERT_TRUE(read.header) << read.header.error().to_string();
        EXPECT_EQ(read.parts, notes_parts());
        EXPECT_EQ(*read.header, (SnapshotPart::Header{3, 7, 1'700'000'000'000}));
    }
}

TEST(SnapshotReader, GivesTheSamePartsWhateverThePieces) {
    auto const file = fixture("notes-split.zorvsnap");
    // Small pieces split the 12-byte beginning, the chunk lengths and the zlib streams; 13 ends
    // the first piece one byte into the first chunk's length.
    for (std::size_t piece : {1, 3, 13, 64}) {
        SCOPED_TRACE(piece);
        auto read = read_all(file, piece);
        ASSERT_TRUE(read.header) << read.header.error().to_string();
        EXPECT_EQ(read.parts, notes_parts());
    }
}

// A null commit is a valid header value and is kept apart from any number, 0 included.
TEST(SnapshotReader, AHeaderWithoutCommitReadsAsNoCommit) {
    auto read = read_all(file_of({sealed({header(nullptr)})}));
    ASSERT_TRUE(read.header);
    EXPECT_EQ(read.header->commit, std::nullopt);
}

TEST(SnapshotReader, ReadsAHistorySegmentWithTheHistoryReader) {
    // The kind is named twice, once for the beginning that is written and once for the one the
    // reader expects.
    auto read = read_all(file_of({sealed(small_table())}, FileKind::History), SIZE_MAX, FileKind::History);
    ASSERT_TRUE(read.header) << read.header.error().to_string();
    EXPECT_EQ(read.parts.size(), 4u);
}

// A file cut anywhere before its end is "nothing yet" for next_part and cut short for finish.
TEST(SnapshotReader, AFileCutShortWaitsThenRefusesAtTheFinish) {
    // Two chunks, so that cuts fall in the beginning, in a length, inside a stream and exactly
    // between chunks. The last is the subtle one: all that was read is whole, and only the missing
    // end gives it away.
    auto const file = file_of(sealed_in_chunks({{header(), table("t", {"a"})}, {row({std::int64_t{1}})}}));
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(refusal_of(file.substr(0, length)), damaged("it is cut short before its end"));
    }
    // The uncut file passes, so the refusals above come from the cut alone.
    EXPECT_EQ(refusal_of(file), "(no refusal)");
}

TEST(SnapshotReader, RefusesAnOutOfRangeChunkLengthAtOnce) {
    // The values just outside both ends of the range: zero, and 16 MiB plus one byte. No bytes
    // follow the length, so the reader has to refuse on the length itself instead of waiting for
    // the rest.
    for (std::uint32_t length : {0u, 16'777'217u}) {
        SnapshotReader reader;
        reader.take(snapshot::beginning(FileKind::Snapshot) + raw_chunk(length, ""));
        auto part = reader.next_part();
        ASSERT_FALSE(part);
        EXPECT_EQ(part.error(), DataError::refused(damaged("a part of it has a length tallowin never gives one")));
    }
}

TEST(SnapshotReader, RefusesAnotherVersionWithItsOwnSentence) {
    // The explicit length of 4 keeps the zero bytes, at which a plain literal would stop. The
    // chunk behind it is well formed, so the version is the only reason to refuse.
    auto file = std::string("zorvsnap") + std::string("\x04\0\0\0", 4) + chunk_of(sealed(small_table()));
    EXPECT_EQ(refusal_of(file),
              "This snapshot is in format 4, and this tallowin reads format 3; open it with the tallowin that made it");
}

TEST(SnapshotReader, AfterTheEndGivesNothingMore) {
    SnapshotReader reader;
    reader.take(file_of({sealed({header()})}));
    EXPECT_TRUE(reader.next_part().value().has_value());
    // An empty answer means either "nothing yet" or "ended"; finished tells which. This call is
    // the one that reads the end record.
    EXPECT_FALSE(reader.next_part().value().has_value());
    EXPECT_TRUE(reader.finished());
    EXPECT_FALSE(reader.next_part().value().has_value());
}

// The reason is the bare clause, which damaged() turns into the full sentence before comparing.
struct DamageCase {
    char const* what;
    std::string file;
    char const* reason;
};

// Each small damaged file and the one reason it is refused with.
std::vector<DamageCase> damage_cases() {
    auto const good = small_table();
    auto const t = table("t", {"a"});
    std::string long_text = encoded({header()});
    // A row of one text that claims 8,000,001 bytes and brings none. It must be refused for its
    // length before the reader looks for the bytes, or the reason would be a part ending in the
    // middle.
    long_text += "R" + std::string("\x01\x03", 2);
    snapshot::put_varint(long_text, 8'000'001);
    // Each byte of a number carries seven bits, so nine of them fill 63 and the tenth may add only
    // one more. Its value 2 would set a 65th bit.
    std::string tenth_byte = encoded({header()}) + "R" + std::string("\x01\x01", 2) + std::string(9, '\xFF') + "\x02";
    // A table of 100 columns makes a part of 101 values, its name included; this is one more.
    std::vector<SqlValue> too_many(102, nullptr);
    // Three records closed with the end that belongs to the full table, so the count in it is too
    // high for what comes before.
    auto const rows_missing = content_with_end({good[0], good[1], good[2]}, good);
    // Roughly from the outside in: beginning, chunk, coding of parts, order of parts, end. Content
    // made with sealed and then left alone has a matching end, so neither count nor digest can be
    // the cause. Content made with encoded has no end unless one is listed, so the refusal must
    // come before the reader misses it.
    return {
        {"another beginning", "zorvxxxx" + std::string("\x03\0\0\0", 4), "it doesn't begin as a snapshot of a space does"},
        {"a chunk that isn't zlib", snapshot::beginning(FileKind::Snapshot) + raw_chunk(4, "junk"),
         "a part of it doesn't unpack"},
        {"a zlib stream cut short", snapshot::beginning(FileKind::Snapshot) + [] {
             auto c = chunk_of(sealed(small_table()));
             c.pop_back();
             // Lowers the chunk's length along with the byte taken off, so the chunk is complete
             // by its length and only the stream is short. Otherwise the reader would wait for one
             // more byte. Only the lowest byte of the length changes, so it mustn't be 0.
             c[0] = static_cast<char>(c[0] - 1);
             return c;
         }(), "a part of it doesn't unpack"},
        {"bytes after the zlib stream", snapshot::beginning(FileKind::Snapshot) + [] {
             auto c = chunk_of(sealed(small_table())) + "x";
             // Counts the added byte into the chunk; left out of the length, it would be read as
             // the start of another chunk. This low byte mustn't be 255, or the carry would be
             // lost.
             c[0] = static_cast<char>(c[0] + 1);
             return c;
         }(), "a part of it doesn't unpack"},
        {"content past 16 MiB", fixture("past-limit.zorvsnap"), "a part of it doesn't unpack"},
        {"an empty chunk", file_of({""}), "a part of it is empty"},
        {"an unknown kind", file_of({"X" + std::string(1, '\0')}), "a part of it is of a kind tallowin doesn't know"},
        {"a part cut in the middle", file_of({encoded({header()}).substr(0, 5)}), "a part of it ends in the middle"},
        {"a count past 64 bits", file_of({tenth_byte}), "a number in it is larger than 64 bits"},
        {"102 values", file_of({encoded({header(), {Kind::Row, too_many}})}), "a part of it is longer than tallowin keeps"},
        {"a text past 8,000,000 bytes", file_of({long_text}), "a part of it is longer than tallowin keeps"},
        {"text that isn't UTF-8", file_of({encoded({header(), t, row({std::string("\xC3")})})}), "a text in it isn't UTF-8"},
        {"an unknown tag", file_of({encoded({header()}) + "R" + std::string("\x01\x05", 2)}),
         "a value in it is of a kind tallowin doesn't know"},
        {"a table before the header", file_of({sealed({t, header()})}), "it doesn't start with its header"},
        {"an end without a header", file_of({sealed({})}), "it doesn't start with its header"},
        {"two headers", file_of({sealed({header(), header()})}), "it has two headers"},
        {"a header of two values", file_of({sealed({{Kind::Header, {std::int64_t{3}, nullptr}}})}),
         "its header doesn't read"},
        {"a header with a text time", file_of({sealed({{Kind::Header, {std::int64_t{3}, nullptr, std::string("x")}}})}),
         "its header doesn't read"},
        {"a header of version 2", file_of({sealed({{Kind::Header, {std::int64_t{2}, nullptr, std::int64_t{0}}}})}),
         "its header names another version than its beginning"},
        {"a negative commit", file_of({sealed({header(std::int64_t{-1})})}), "its header names no commit"},
        {"a text commit", file_of({sealed({header(std::string("7"))})}), "its header names no commit"},
        {"a table without values", file_of({sealed({header(), {Kind::Table, {}}})}), "a table in it has no name"},
        {"a table named by a number", file_of({sealed({header(), {Kind::Table, {std::int64_t{1}, std::string("a")}}})}),
         "a table in it has a name that isn't text"},
        {"a column named by null", file_of({sealed({header(), {Kind::Table, {std::string("t"), nullptr}}})}),
         "a table in it has a name that isn't text"},
        {"a table without columns", file_of({sealed({header(), {Kind::Table, {std::string("t")}}})}),
         "a table in it has no columns"},
        {"a row before any table", file_of({sealed({header(), row({nullptr})})}), "a row in it comes before its table"},
        {"a row with a value too many", file_of({sealed({header(), t, row({nullptr, nullptr})})}),
         "a row in it has more or fewer values than its table has columns"},
        {"an end of one value", file_of({encoded({header(), {Kind::End, {std::int64_t{1}}}})}), "its end doesn't read"},
        {"an end with a short digest",
         file_of({encoded({header(), {Kind::End, {std::int64_t{1}, Blob{std::vector<std::uint8_t>(31)}}}})}),
         "its end doesn't read"},
        // Taking a row out is found by the count, before the digest.
        {"a row taken out", file_of({rows_missing}), "parts of it are missing"},
        {"a letter changed", file_of({with_letter_changed(sealed(good), "alpha", "alphb")}),
         "its content doesn't match its hash"},
        {"a part after the end in its chunk", file_of({sealed(good) + encoded({row({nullptr, nullptr})})}),
         "more follows its end"},
        {"a chunk after the end", file_of({sealed(good), encoded({row({nullptr, nullptr})})}), "more follows its end"},
    };
}

TEST(SnapshotReader, RefusesEachDamageWithItsReason) {
    for (auto const& c : damage_cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal_of(c.file), damaged(c.reason));
    }
}

// Tried in both directions: the content is the same, and the beginning alone tells the kinds
// apart.
TEST(SnapshotReader, ASnapshotIsNotAHistorySegment) {
    auto const file = file_of({sealed(small_table())});
    EXPECT_EQ(refusal_of(file, FileKind::History), damaged("it doesn't begin as a space's archived history does"));
    EXPECT_EQ(refusal_of(file_of({sealed(small_table())}, FileKind::History)),
              damaged("it doesn't begin as a snapshot of a space does"));
}

// A single-bit flip of a small file is refused, or (in the padding bits of a zlib stream)
// changes nothing read; run under the sanitizer preset, this also shows no read outside
// the buffers.
TEST(SnapshotReader, NeverReadsOtherContentFromAFlippedBit) {
    // Two chunks with text, a real, a blob and a negative integer, small enough to try each bit of
    // each byte.
    auto const file = file_of(sealed_in_chunks(
        {{header(), table("t", {"a", "b"})}, {row({std::string("x"), 1.5}), row({Blob{{1}}, std::int64_t{-9}})}}));
    auto const original = read_all(file).parts;
    for (std::size_t at = 0; at < file.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            auto flipped = file;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            // Pieces of seven bytes make the reader meet the damage with its input only partly
            // there.
            auto read = read_all(flipped, 7);
            // Which reason a refusal gives doesn't matter here; only a file that was accepted has
            // its parts compared.
            if (read.header) {
                EXPECT_EQ(read.parts, original) << "byte " << at << " bit " << bit;
            }
        }
    }
}

// Random damage of a few bytes anywhere in a file of three chunks, and a cut at a random
// place: the reader refuses or reads what was written, and never reads outside its buffers.
TEST(SnapshotReader, SurvivesRandomDamage) {
    // The header and table get a chunk of their own. The rows alternate between the other two, so
    // the file holds the even rows before the odd ones.
    std::vector<std::vector<Record>> groups = {{header(), table("t", {"a", "b"})}, {}, {}};
    for (int i = 0; i < 40; ++i)
        groups[1 + i % 2].push_back(row({std::string(i, 'x'), std::int64_t{i * 1000 - 7}}));
    auto const file = file_of(sealed_in_chunks(groups));
    // Read back from the undamaged file, which gives the parts in file order.
    auto const original = read_all(file).parts;
    ASSERT_EQ(original.size(), 42u);
    // A fixed seed repeats the same damage on each run, so a round number in a failure is enough
    // to find it again.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        auto damaged_file = file;
        // One to four writes, which may hit the same place or put back the byte that was there. A
        // round can therefore leave the file whole, and reading it in full is then right.
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
            damaged_file[random() % damaged_file.size()] = static_cast<char>(random());
        // Odd rounds also lose at least one byte from the end, and possibly the whole file.
        if (round % 2)
            damaged_file.resize(random() % damaged_file.size());
        // Pieces of 1 to 50 bytes, chosen anew for each round.
        auto read = read_all(damaged_file, 1 + random() % 50);
        if (read.header) {
            EXPECT_EQ(read.parts, original) << "round " << round;
        }
    }
}

TEST(SnapshotReader, DrainStopsAtTheSinksError) {
    SnapshotReader reader;
    reader.take(file_of({sealed(small_table())}));
    int placed = 0;
    auto drained = zorv_data::snapshot::drain(reader, [&](SnapshotPart&&) -> zorv_core::Result<void, DataError> {
        // Refuses the second of the four parts. The count below then shows that drain neither went
        // on to the third nor offered the second again.
        if (++placed == 2)
            return zorv_core::make_unexpected(DataError::refused("no room"));
        return {};
    });
    EXPECT_EQ(drained.error(), DataError::refused("no room"));
    EXPECT_EQ(placed, 2);
}

TEST(SnapshotReader, CompactsItsInputOnceHalfIsRead) {
    std::vector<Record> parts = {header(), table("t", {"a"})};
    // Rows of one repeated letter compress very well, so a few pieces of input can unpack to a
    // large content.
    for (int i = 0; i < 2000; ++i)
        parts.push_back(row({std::string(500, static_cast<char>('a' + i % 26))}));
    // The first group includes the header and the table, so the chunks hold 998, 500 and 502 rows.
    auto const whole = file_of(sealed_in_chunks({std::vector(parts.begin(), parts.begin() + 1000),
                                                 std::vector(parts.begin() + 1000, parts.begin() + 1500),
                                                 std::vector(parts.begin() + 1500, parts.end())}));
    SnapshotReader reader;
    std::size_t most = 0;
    std::size_t rows = 0;
    for (std::size_t at = 0; at < whole.size(); at += 100) {
        reader.take(std::string_view(whole).substr(at, 100));
        // Taken before the parts are drawn, so it catches the input at its fullest, along with
        // unpacked content not yet let go.
        most = std::max(most, reader.held_bytes());
        // Takes out all that is ready before the next piece goes in; parts left waiting would add
        // to the bytes held. The comparison adds 1 for a row and 0 for the header or table.
        while (auto part = reader.next_part().value())
            rows += std::holds_alternative<SnapshotPart::Row>(part->part);
    }
    EXPECT_TRUE(reader.finish());
    EXPECT_EQ(rows, 2000u);
    // The largest chunk holds 1,000 rows of about 500 bytes; its compressed bytes are few.
    EXPECT_LT(most, 2 * 510'000u);
}
