/*
 * Turns sections of database rows into the compressed chunks of a file, one chunk a call.
 * next_chunk has fill pack table parts and rows into the packer's buffer over the source's
 * connection, then framed_chunk compresses and empties that buffer. The section index, the last
 * rowid and the table-written flag keep the place between calls. A row that would overfill a chunk
 * is taken out again and read anew for the next one.
 */
#include "data/snapshot/pages.h"

#include "core/quoted.h"
#include "data/snapshot/compression.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

namespace zorv_data::snapshot {

namespace {

constexpr std::string_view cannot = "This space can't go into a snapshot: ";

// The part's first value must be the name as a text, since std::get throws on any other
// alternative.
std::string table_name(Section const& section) {
    return zorv_core::quoted(std::get<std::string>(section.table_part.front()));
}

std::size_t byte_length(driver::SqlValue const& value) {
    if (auto const* text = std::get_if<std::string>(&value))
        return text->size();
    if (auto const* blob = std::get_if<driver::Blob>(&value))
        return blob->bytes.size();
    return 0;
}

zorv_core::Result<void, DataError> check_columns(Section const& section) {
    // The first value is the table's name, so a part of 101 values has 100 columns.
    auto const columns = section.table_part.size() - 1;
    if (columns <= column_limit)
        return {};
    return zorv_core::make_unexpected(DataError::refused(
        std::string(cannot) + table_name(section) + " has " + std::to_string(columns) +
        " columns, and a snapshot keeps at most " + std::to_string(column_limit) + " in a table"));
}

zorv_core::Result<void, DataError> check_values(Section const& section, std::span<driver::SqlValue const> values) {
    for (auto const& value : values) {
        auto const length = byte_length(value);
        if (length > value_limit)
            return zorv_core::make_unexpected(DataError::refused(
                std::string(cannot) + "a value in " + table_name(section) + " is " + std::to_string(length) +
                " bytes long, and a snapshot keeps values of at most 8,000,000 bytes"));
    }
    return {};
}

}

Source::~Source() = default;

Pages::Pages(FileKind kind, std::optional<std::int64_t> commit, std::int64_t made_at_ms,
             std::vector<Section> sections)
    : m_kind(kind), m_sections(std::move(sections)) {
    driver::SqlValue const header[] = {
        std::int64_t{version},
        commit ? driver::SqlValue{std::max<std::int64_t>(*commit, 0)} : driver::SqlValue{nullptr},
        made_at_ms,
    };
    // Going through put, the header is hashed and counted as the first part. It waits in the
    // buffer for the first chunk.
    m_packer.put(Kind::Header, header);
}

zorv_core::Result<std::optional<std::string>, DataError> Pages::next_chunk(Source& source, Work const& check) {
    if (m_finished)
        return std::nullopt;
    // Tells a source that did the work from one that reported success without running it;
    // otherwise a store with no connection would yield a chunk without rows.
    bool ran = false;
    auto filled = source.read_sql([&](driver::Sql& sql) {
        ran = true;
        return fill(sql, check);
    });
    if (filled && !ran)
        filled = zorv_core::make_unexpected(DataError::failed("the store gave nothing to make a snapshot of"));
    if (!filled) {
        // A failure may leave the buffer half filled, so the pages end for good and later calls
        // give nothing.
        m_finished = true;
        return zorv_core::make_unexpected(std::move(filled).error());
    }
    // pack_end may have set m_finished already. The last chunk is still framed and handed out, and
    // the call after it gives nothing.
    auto chunk = framed_chunk();
    if (!chunk) {
        m_finished = true;
        return zorv_core::make_unexpected(std::move(chunk).error());
    }
    return std::move(*chunk);
}

zorv_core::Result<std::string, DataError> Pages::framed_chunk() {
    std::string out;
    if (!m_begun) {
        out = beginning(m_kind);
        m_begun = true;
    }
    auto& content = m_packer.buffer();
    if (content.empty())
        return out;
    m_largest_content = std::max(m_largest_content, content.size());
    auto compressed = compress(content);
    // Empties only the content; the packer's hash and part count run on across chunks.
    content.clear();
    if (!compressed)
        return zorv_core::make_unexpected(
            DataError::failed(std::move(compressed).error().context("compress a chunk of the snapshot")));
    if (compressed->size() > chunk_limit)
        return zorv_core::make_unexpected(DataError::failed("a row of the space is too large to go into a snapshot"));
    // The size is at most 16,777,216 here, so the cast loses nothing.
    put_u32(out, static_cast<std::uint32_t>(compressed->size()));
    out += *compressed;
    return out;
}

zorv_core::Result<void, DataError> Pages::fill(driver::Sql& sql, Work const& check) {
    ZORV_TRY(check(sql));
    while (m_packer.buffer().size() < page_target) {
        // With no sections at all this holds at once, and the file is just its header and end
        // part.
        if (m_section == m_sections.size()) {
            pack_end();
            return {};
        }
        if (ZORV_TRY(read_page(sql)))
            return {};
    }
    return {};
}

// Estimates a page from the largest row seen in the section: rows of 10,000 bytes give 1,048,576 /
// 10,000 = 104, and rows of 100 bytes give 10,485, cut to 256. One row is read while no size is
// known or when a row exceeds the target.
std::size_t Pages::page_size() const {
    if (m_largest_row == 0 || m_largest_row > page_target)
        return 1;
    return std::min(page_target / m_largest_row, page_rows_most);
}

zorv_core::Result<bool, DataError> Pages::read_page(driver::Sql& sql) {
    auto const& section = m_sections[m_section];
    std::size_t page = 1;
    if (!m_table_written) {
        ZORV_TRY(check_columns(section));
        m_packer.put(Kind::Table, section.table_part);
        m_table_written = true;
        m_largest_row = 0;
    } else {
        page = page_size();
    }
    // The order is fixed: the section's own arguments, the last rowid if a row has been packed,
    // then the row limit. The limit must stay last because it is replaced below.
    auto arguments = section.arguments;
    if (m_last_rowid)
        arguments.emplace_back(std::in_place_type<std::int64_t>, *m_last_rowid);
    arguments.emplace_back(std::in_place_type<std::int64_t>, static_cast<std::int64_t>(page));
    bool last_page = false;
    // A single row is read whatever its size, so only longer pages are worth the query for sizes.
    if (page > 1) {
        auto const fitting = ZORV_TRY(rows_that_fit(sql, arguments, page));
        last_page = fitting.last;
        page = fitting.rows;
        arguments.back() = static_cast<std::int64_t>(page);
    }
    auto rows = ZORV_TRY(sql.query(m_last_rowid ? section.next_page : section.first_page, arguments));
    for (auto const& row : rows.rows)
        if (ZORV_TRY(pack_row(section, row)))
            return true;
    // A short page ends the section. If 256 rows were asked for and 40 sizes came back, the limit
    // drops to 40 and the page looks full, so last_page has to tell.
    if (rows.rows.size() < page || last_page) {
        ++m_section;
        m_last_rowid.reset();
        m_table_written = false;
    }
    return false;
}

// How many of the next `page` rows fit into what is left of the chunk's target (at least
// one), and whether they are the last rows of the section.
zorv_core::Result<Pages::Fitting, DataError> Pages::rows_that_fit(driver::Sql& sql,
                                                                  std::span<driver::SqlValue const> arguments,
                                                                  std::size_t page) {
    auto const& section = m_sections[m_section];
    auto const& query = m_last_rowid ? section.next_sizes : section.first_sizes;
    auto sizes = ZORV_TRY(sql.query_at_most(query, arguments, page));
    auto const filled = m_packer.buffer().size();
    // The sizes are unsigned, so a full buffer must give 0 instead of wrapping round.
    auto const budget = filled < page_target ? page_target - filled : 0;
    std::size_t total = 0;
    std::size_t rows = 0;
    for (auto const& row : sizes.rows) {
        auto const* size = row.size() == 2 ? std::get_if<std::int64_t>(&row[1]) : nullptr;
        total += size && *size > 0 ? static_cast<std::size_t>(*size) : 0;
        // With a budget of 1,000 and sizes 600, 300 and 200, the total reaches 1,100 at the third
        // row and two are returned. The first row never stops the loop, so the walk always moves
        // on.
        if (rows > 0 && total > budget)
            return Fitting{rows, false};
        ++rows;
    }
    return Fitting{std::max<std::size_t>(rows, 1), sizes.rows.size() < page};
}

// Packs one row read with its rowid first; true when it doesn't fit into this chunk and
// waits for the next one, which reads it again after the last rowid packed.
zorv_core::Result<bool, DataError> Pages::pack_row(Section const& section, std::vector<driver::SqlValue> const& row) {
    auto const* rowid = row.empty() ? nullptr : std::get_if<std::int64_t>(&row.front());
    if (!rowid)
        return zorv_core::make_unexpected(DataError::failed("a row of the space came without its rowid"));
    // With rowid_leads the rowid is only there to continue the walk and is left out of the part;
    // otherwise it is the row's own first value.
    auto const values = section.rowid_leads ? std::span(row).subspan(1) : std::span(row);
    ZORV_TRY(check_values(section, values));
    auto& content = m_packer.buffer();
    auto const start = content.size();
    encode(content, Kind::Row, values);
    auto const length = content.size() - start;
    // Such a row would overfill even an empty chunk, so waiting can't help and it is refused.
    if (length > content_limit) {
        content.resize(start);
        return zorv_core::make_unexpected(DataError::refused(
            std::string(cannot) + "a row of " + table_name(section) + " takes " + std::to_string(length) +
            " bytes, and a snapshot keeps rows of at most " + std::to_string(content_limit) + " bytes"));
    }
    m_largest_row = std::max(m_largest_row, length);
    // With 900,000 bytes in the buffer, a row of 16,000,000 passes the limit of 16,711,680 and
    // waits. It fits the next chunk, which starts empty.
    if (content.size() > content_limit) {
        content.resize(start);
        return true;
    }
    // Hashed only once the row is sure to stay, because bytes can't be taken back out of the
    // running hash.
    m_packer.hash_from(start);
    m_last_rowid = *rowid;
    return false;
}

void Pages::pack_end() {
    // Taken before the end part is encoded, and encode is used instead of put, so that part is
    // neither hashed nor counted. A header, one table and three rows give a count of 5.
    auto const digest = m_packer.digest();
    auto const parts = std::min<std::uint64_t>(m_packer.parts_hashed(), std::numeric_limits<std::int64_t>::max());
    driver::SqlValue const end[] = {
        static_cast<std::int64_t>(parts),
        driver::Blob{{digest.begin(), digest.end()}},
    };
    encode(m_packer.buffer(), Kind::End, end);
    m_finished = true;
}

}
