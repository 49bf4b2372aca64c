// reader: SnapshotReader, which reads a snapshot or history segment from bytes that arrive
// in pieces of any size, and hands back its parts one at a time.
//
// States, moved on by next_part(): expecting the beginning → between chunks → inside a
// chunk (parts handed out) → finished, once the end part is read and checked. Too few bytes
// is never an error: next_part() gives nothing and the caller feeds more. A reader is not
// repaired after a refusal; its owner discards it.
//
// Memory is bounded by the unread input (compacted once half of it has been read), one
// decompressed chunk of at most 16 MiB and one part's values; no value passes 8,000,000
// bytes. Every refusal but the version's is "This snapshot is damaged: {reason}".
#pragma once

#include "core/result.h"
#include "core/sha256.h"
#include "data/data_error.h"
#include "data/snapshot/format.h"
#include "data/snapshot/part.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::snapshot {

class SnapshotReader {
public:
    explicit SnapshotReader(FileKind expected = FileKind::Snapshot);

    // Appends received bytes. Never fails.
    void take(std::string_view bytes);
    // The next part; nothing when the bytes so far hold no whole next part, or after the end.
    zorv_core::Result<std::optional<SnapshotPart>, DataError> next_part();
    // Called once no more bytes will come: the header of a complete file.
    zorv_core::Result<SnapshotPart::Header, DataError> finish();

    bool finished() const { return m_finished; }
    // Bytes held now: the input buffer and the decompressed chunk.
    std::size_t held_bytes() const { return m_input.size() + m_chunk.size(); }

private:
    zorv_core::Result<bool, DataError> read_beginning();
    zorv_core::Result<bool, DataError> read_chunk();
    zorv_core::Result<std::optional<SnapshotPart>, DataError> interpret(Record record);
    zorv_core::Result<std::optional<SnapshotPart>, DataError> read_header(std::vector<driver::SqlValue> const& values);
    zorv_core::Result<std::optional<SnapshotPart>, DataError> read_table(std::vector<driver::SqlValue> values);
    zorv_core::Result<std::optional<SnapshotPart>, DataError> check_end(Record const& record);
    std::size_t unread_input() const { return m_input.size() - m_input_at; }

    FileKind m_expected;
    std::string m_input;
    std::size_t m_input_at = 0;
    std::string m_chunk;  // the current decompressed chunk
    std::size_t m_chunk_at = 0;
    std::optional<std::int64_t> m_version;  // set once the beginning is read
    std::optional<SnapshotPart::Header> m_header;
    std::optional<std::size_t> m_columns;  // of the latest table part
    zorv_core::sha256::Hasher m_hasher;
    std::uint64_t m_parts_hashed = 0;
    bool m_finished = false;
};

// Where parts go as they are read: a restore places them into a fresh store, compaction
// into its archive. An error stops the reading and comes back from drain().
using PartSink = std::function<zorv_core::Result<void, DataError>(SnapshotPart&&)>;

// Hands every whole part the reader holds now to the sink, in order, until the reader
// needs more bytes or is finished.
zorv_core::Result<void, DataError> drain(SnapshotReader& reader, PartSink const& sink);

}
