/*
 * Unpacks a stream made of a 12-byte beginning and then chunks, each a 4-byte length and
 * compressed records. next_part() drives it all: it reads the beginning once, unpacks a chunk when
 * the last one is used up, decodes one record and has it interpreted. Records are hashed and
 * counted on the way, and the end record is compared with both totals. Input is consumed only when
 * a whole unit is there, so a call that gives nothing can be repeated after take(). finish() then
 * tells a complete file from one that merely stopped.
 */
#include "data/snapshot/reader.h"

#include "data/snapshot/compression.h"

#include <algorithm>
#include <utility>

namespace zorv_data::snapshot {

namespace {


zorv_core::Result<std::optional<SnapshotPart>, DataError> refuse(std::string_view reason) {
    return zorv_core::make_unexpected(damaged(reason));
}

// A function of its own so that it can also be passed to std::all_of.
template<class T>
bool holds(driver::SqlValue const& value) { return std::holds_alternative<T>(value); }

}

SnapshotReader::SnapshotReader(FileKind expected) : m_expected(expected) {}

void SnapshotReader::take(std::string_view bytes) {
    // Dropping the read bytes only once they are at least half the buffer means that an erase
    // never moves more bytes than it removes. With 100 bytes held, 60 read ones are erased and 40
    // move; 40 read ones stay for now.
    if (m_input_at > 0 && m_input_at >= m_input.size() / 2) {
        m_input.erase(0, m_input_at);
        m_input_at = 0;
    }
    m_input.append(bytes);
}

zorv_core::Result<std::optional<SnapshotPart>, DataError> SnapshotReader::next_part() {
    // Bytes that arrive after the end are left unread here; finish() refuses them.
    if (m_finished)
        return std::nullopt;
    if (!m_version && !ZORV_TRY(read_beginning()))
        return std::nullopt;
    // A record lies wholly within one chunk, since the next chunk is unpacked only when this one
    // is used up.
    if (m_chunk_at >= m_chunk.size() && !ZORV_TRY(read_chunk()))
        return std::nullopt;
    auto const start = m_chunk_at;
    auto record = ZORV_TRY(decode(m_chunk, m_chunk_at));
    if (record.kind != Kind::End) {
        // The hash runs over the unpacked bytes of the record, from start to where decode() left
        // m_chunk_at, so it doesn't depend on how records were split into chunks. The end record
        // is left out because it carries the hash itself.
        m_hasher.update(std::string_view(m_chunk).substr(start, m_chunk_at - start));
        ++m_parts_hashed;
    }
    return interpret(std::move(record));
}

zorv_core::Result<SnapshotPart::Header, DataError> SnapshotReader::finish() {
    if (!m_finished)
        return zorv_core::make_unexpected(damaged("it is cut short before its end"));
    // Catches bytes after the last chunk; those left inside it are caught by check_end().
    if (unread_input() > 0)
        return zorv_core::make_unexpected(damaged("more follows its end"));
    if (!m_header)
        return zorv_core::make_unexpected(damaged("it doesn't start with its header"));
    return *m_header;
}

// Whether the beginning has been read; false while fewer than its 12 bytes are here.
zorv_core::Result<bool, DataError> SnapshotReader::read_beginning() {
    if (unread_input() < beginning_size)
        return false;
    auto const bytes = std::string_view(m_input).substr(m_input_at, beginning_size);
    auto const expected = snapshot::beginning(m_expected);
    // The kind is compared before the version, so a file of another sort is called damaged and
    // only a file of the right kind gets the message about its format. The last 4 of the 12 bytes
    // hold the version and are left out here.
    if (bytes.substr(0, 8) != std::string_view(expected).substr(0, 8))
        return zorv_core::make_unexpected(damaged(m_expected == FileKind::Snapshot
                                                      ? "it doesn't begin as a snapshot of a space does"
                                                      : "it doesn't begin as a space's archived history does"));
    auto const version = read_u32(bytes.substr(8));
    if (version != snapshot::version)
        return zorv_core::make_unexpected(DataError::refused(
            "This snapshot is in format " + std::to_string(version) + ", and this tallowin reads format " +
            std::to_string(snapshot::version) + "; open it with the tallowin that made it"));
    // A set version also marks the beginning as read, so next_part() doesn't come here again.
    m_version = version;
    m_input_at += beginning_size;
    return true;
}

// Whether a new chunk is ready; false while its bytes have not all arrived. A length out of
// range is refused at once, without waiting for the bytes it announces.
zorv_core::Result<bool, DataError> SnapshotReader::read_chunk() {
    if (unread_input() < 4)
        return false;
    auto const length = read_u32(std::string_view(m_input).substr(m_input_at, 4));
    if (length == 0 || length > chunk_limit)
        return zorv_core::make_unexpected(damaged("a part of it has a length tallowin never gives one"));
    // The length stays unread as well, so the next call starts again from the same 4 bytes.
    if (unread_input() < 4 + std::size_t{length})
        return false;
    // The limit holds for the unpacked size too, so a short chunk can't grow past it.
    auto content = decompress(std::string_view(m_input).substr(m_input_at + 4, length),
                              chunk_limit);
    if (!content)
        return zorv_core::make_unexpected(damaged("a part of it doesn't unpack"));
    // next_part() decodes right after a chunk is read and so needs at least one byte in it.
    if (content->empty())
        return zorv_core::make_unexpected(damaged("a part of it is empty"));
    m_chunk = std::move(*content);
    m_chunk_at = 0;
    // A chunk of length 1000 moves the position on by 1004.
    m_input_at += 4 + std::size_t{length};
    return true;
}

// Keeps the order of the records: the header first, and a table before its rows. m_columns comes
// from the latest table, so a row is measured against the table it follows.
zorv_core::Result<std::optional<SnapshotPart>, DataError> SnapshotReader::interpret(Record record) {
    if (!m_header && record.kind != Kind::Header)
        return refuse("it doesn't start with its header");
    switch (record.kind) {
    case Kind::Header:
        return read_header(record.values);
    case Kind::Table:
        return read_table(std::move(record.values));
    case Kind::Row:
        if (!m_columns)
            return refuse("a row in it comes before its table");
        if (record.values.size() != *m_columns)
            return refuse("a row in it has more or fewer values than its table has columns");
        return SnapshotPart{SnapshotPart::Row{std::move(record.values)}};
    case Kind::End:
        return check_end(record);
    }
    // Reached when the kind is none of the four above.
    return refuse("a part of it is of a kind tallowin doesn't know");
}

zorv_core::Result<std::optional<SnapshotPart>, DataError> SnapshotReader::read_header(
    std::vector<driver::SqlValue> const& values) {
    if (m_header)
        return refuse("it has two headers");
    // The values are the version, the commit or null, and the time it was made.
    if (values.size() != 3 || !holds<std::int64_t>(values[0]) || !holds<std::int64_t>(values[2]))
        return refuse("its header doesn't read");
    if (std::get<std::int64_t>(values[0]) != *m_version)
        return refuse("its header names another version than its beginning");
    std::optional<std::int64_t> commit;
    // Commit 0 is accepted and null means none; -1 fails this test, isn't null either, and is
    // refused.
    if (auto const* id = std::get_if<std::int64_t>(&values[1]); id && *id >= 0)
        commit = *id;
    else if (!holds<std::nullptr_t>(values[1]))
        return refuse("its header names no commit");
    m_header = SnapshotPart::Header{*m_version, commit, std::get<std::int64_t>(values[2])};
    return SnapshotPart{*m_header};
}

// The first value is the table's name and the others its columns: three texts give a table of two
// columns, and rows of two values must follow.
zorv_core::Result<std::optional<SnapshotPart>, DataError> SnapshotReader::read_table(
    std::vector<driver::SqlValue> values) {
    if (values.empty())
        return refuse("a table in it has no name");
    if (!std::all_of(values.begin(), values.end(), holds<std::string>))
        return refuse("a table in it has a name that isn't text");
    if (values.size() == 1)
        return refuse("a table in it has no columns");
    SnapshotPart::Table table{std::move(std::get<std::string>(values[0])), {}};
    for (auto it = values.begin() + 1; it != values.end(); ++it)
        table.columns.push_back(std::move(std::get<std::string>(*it)));
    m_columns = table.columns.size();
    return SnapshotPart{std::move(table)};
}

zorv_core::Result<std::optional<SnapshotPart>, DataError> SnapshotReader::check_end(Record const& record) {
    auto const digest = m_hasher.finish();
    auto const& values = record.values;
    // The size of the blob is compared here because std::equal below reads as many bytes from it
    // as the digest has.
    if (values.size() != 2 || !holds<std::int64_t>(values[0]) || !holds<driver::Blob>(values[1]) ||
        std::get<driver::Blob>(values[1]).bytes.size() != digest.size())
        return refuse("its end doesn't read");
    auto const count = std::get<std::int64_t>(values[0]);
    // The header counts as a part: a header, one table and three rows make 5. A negative count is
    // refused before the cast, which would turn it into a huge number.
    if (count < 0 || static_cast<std::uint64_t>(count) != m_parts_hashed)
        return refuse("parts of it are missing");
    if (!std::equal(digest.begin(), digest.end(), std::get<driver::Blob>(values[1]).bytes.begin()))
        return refuse("its content doesn't match its hash");
    if (m_chunk_at < m_chunk.size())
        return refuse("more follows its end");
    // Set last, so a reader counts as finished only when its end passed each check above.
    m_finished = true;
    return std::nullopt;
}

zorv_core::Result<void, DataError> drain(SnapshotReader& reader, PartSink const& sink) {
    for (;;) {
        // No part means either that more bytes are needed or that the end was read; finished()
        // tells which. Parts already given to the sink stay there if a later one is refused.
        auto part = ZORV_TRY(reader.next_part());
        if (!part)
            return {};
        ZORV_TRY(sink(std::move(*part)));
    }
}

}
