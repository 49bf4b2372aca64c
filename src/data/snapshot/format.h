// format: the byte format of snapshots and archived history segments.
//
// A file is a 12-byte beginning (eight ASCII letters naming the kind of file, then the
// version as a little-endian u32), then chunks: a little-endian u32 length L (1 to 16 MiB)
// and L bytes of one zlib stream whose content (1 to 16 MiB) is a whole number of parts.
// A part is a kind letter (H header, T table, R row, E end), a varint count N and N tagged
// values. The end part carries the number of parts before it and the SHA-256 of their bytes.
//
// Varints are unsigned 64-bit in 7-bit groups, least significant first, at most 10 bytes;
// integers are stored zigzagged. Value tags follow driver::SqlValue's alternatives:
// 0 null, 1 integer, 2 real (8 bytes little-endian), 3 text and 4 blob (varint length, bytes).
//
// Every byte here is fixed: a file written by one build is read by every build of the same
// version, so nothing in this module may change without a new version.
#pragma once

#include "core/result.h"
#include "core/sha256.h"
#include "data/data_error.h"
#include "data/driver.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::snapshot {

using driver::SqlValue;

inline constexpr std::uint32_t version = 3;
inline constexpr std::size_t beginning_size = 12;
// The most bytes of a chunk, compressed and decompressed alike.
inline constexpr std::size_t chunk_limit = 16'777'216;
// The most bytes of one text or blob value.
inline constexpr std::size_t value_limit = 8'000'000;
// The most values of one part: a table part's name and at most 100 columns.
inline constexpr std::size_t part_value_limit = 101;
inline constexpr std::size_t column_limit = part_value_limit - 1;

// The kinds of part, numbered as the format numbers them.
enum class Kind : std::uint8_t { Header, Table, Row, End };

// Which kind of file a beginning names.
enum class FileKind { Snapshot, History };

// A decoded part before it is interpreted.
struct Record {
    Kind kind = Kind::Header;
    std::vector<SqlValue> values;
    bool operator==(Record const&) const = default;
};

char letter(Kind kind);
// The 12 bytes every file of the kind begins with.
std::string beginning(FileKind kind);

std::uint64_t zigzag(std::int64_t value);
std::int64_t unzigzag(std::uint64_t value);
// Appends the shortest varint form of `value`.
void put_varint(std::string& buffer, std::uint64_t value);
void put_u32(std::string& buffer, std::uint32_t value);
std::uint32_t read_u32(std::string_view bytes);

// Appends one part: the kind letter, the count of values, then each value. Hashes nothing.
void encode(std::string& buffer, Kind kind, std::span<SqlValue const> values);

// Reads one varint at `position` and moves past it. Refuses a varint that runs past the
// end of `bytes` and one whose tenth byte passes 64 bits.
zorv_core::Result<std::uint64_t, DataError> take_varint(std::string_view bytes, std::size_t& position);
// Reads one whole part at `position` and moves past it, within the limits above.
zorv_core::Result<Record, DataError> decode(std::string_view bytes, std::size_t& position);

// The refusal of anything malformed: "This snapshot is damaged: {reason}".
DataError damaged(std::string_view reason);

// The writer's state: the content of the chunk being filled, with a running SHA-256 over
// every part put into it and a count of those parts. The end part is encoded unhashed.
class Packer {
public:
    // Encodes a part into the buffer, hashes exactly its bytes and counts it.
    void put(Kind kind, std::span<SqlValue const> values);
    // Hashes and counts, as one part, the bytes appended to the buffer since `start`.
    void hash_from(std::size_t start);
    // The digest of every part hashed so far; the running hash starts over.
    zorv_core::sha256::Digest digest() { return m_hasher.finish(); }

    std::string& buffer() { return m_buffer; }
    std::uint64_t parts_hashed() const { return m_parts_hashed; }

private:
    std::string m_buffer;
    zorv_core::sha256::Hasher m_hasher;
    std::uint64_t m_parts_hashed = 0;
};

}
