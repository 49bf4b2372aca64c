/*
 * Reads CSV text in two passes: one over a few sample lines to choose the delimiter, one over
 * every character to build records. parse_csv passes the text to sample_lines and the samples to
 * detect_delimiter, which scores each candidate with count_unquoted. The main loop then collects
 * characters into Records, whose finish_record decides at each record's end whether it is blank,
 * the header or data. Records carries all state between records, so finish_record must run once
 * per record and in file order.
 */
#include "data/import/csv.h"

#include "core/white_space.h"
#include "data/import/lowered.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <tuple>

namespace zorv_data::import::csv {

namespace {

using zorv_core::white_space::trimmed;

struct Candidate {
    char delimiter;
    int weight;  // breaks ties only: comma before tab before semicolon
};
constexpr std::array<Candidate, 3> candidates{{{',', 2}, {'\t', 1}, {';', 0}}};

constexpr std::size_t most_samples = 10;

bool is_blank(std::string_view text) { return trimmed(text).empty(); }

// The header's names: trimmed, "Column {n}" for an empty one, and the n-th holder of a name
// (letter case aside) renamed "{name} ({n})".
std::vector<std::string> named(std::vector<std::string> cells) {
    // Counts holders by lowered name, so "Name, name, NAME" becomes "Name", "name (2)", "NAME
    // (3)". A generated "Column 2" is counted like any other name.
    std::map<std::string, std::size_t> holders;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string name(trimmed(cells[i]));
        if (name.empty()) name = "Column " + std::to_string(i + 1);
        auto const held = ++holders[lowered(name)];
        cells[i] = held == 1 ? name : name + " (" + std::to_string(held) + ")";
    }
    return cells;
}

// The records of one parse, and the step that ends each of them.
struct Records {
    std::size_t row_limit = 0;
    std::size_t counter = 0;
    std::string field;
    std::vector<std::string> fields;
    std::optional<std::vector<std::string>> headers;
    std::vector<CsvRow> rows;

    enum class Next { Continue, Stop };

    // Ends the record being read; a problem or the row limit stops the parse.
    zorv_core::Result<Next, CsvStop> finish_record() {
        // Counted before the blank check, so the header and blank records use up numbers too:
        // header 1, blank 2, first data row 3.
        ++counter;
        // The last field is still in `field`, not yet in `fields`, so both have to be looked at. A
        // record of delimiters alone counts as blank.
        bool blank = is_blank(field);
        for (auto const& f : fields) blank = blank && is_blank(f);
        if (blank) {
            if (!headers) return tl::make_unexpected(CsvStop{Problem{"The first row of this CSV file has no column names."}});
        } else if (!headers) {
            fields.push_back(std::move(field));
            headers = named(std::move(fields));
        } else {
            // Tested only for a non-blank record, before it is stored: with a limit of 2 the third
            // data row stops the parse, while blank records after the second do not.
            if (rows.size() == row_limit) return Next::Stop;
            fields.push_back(std::move(field));
            rows.push_back(CsvRow{std::move(fields), counter});
        }
        // A moved-from string or vector has no guaranteed content, and a blank record was never
        // moved, so both are emptied for the next record.
        field.clear();
        fields.clear();
        return Next::Continue;
    }
};

}

std::size_t count_unquoted(std::string_view line, char wanted) {
    std::size_t count = 0;
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        char const c = line[at];
        if (c == '"') {
            if (!quoted) {
                quoted = true;
            } else if (at + 1 < line.size() && line[at + 1] == '"') {
                ++at;
            } else {
                quoted = false;
            }
        } else if (c == wanted && !quoted) {
            ++count;
        }
    }
    return count;
}

// The views point into `text`, which must outlive them. Quotes toggle wherever they stand, so a
// line end between two quotes stays within one sample.
std::vector<std::string_view> sample_lines(std::string_view text) {
    std::vector<std::string_view> samples;
    auto take = [&](std::size_t from, std::size_t to) {
        auto const line = text.substr(from, to - from);
        if (!is_blank(line)) samples.push_back(line);
    };
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size() && samples.size() < most_samples; ++at) {
        char const c = text[at];
        if (c == '"') {
            if (quoted && at + 1 < text.size() && text[at + 1] == '"') {
                ++at;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && (c == '\n' || c == '\r')) {
            take(start, at);
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
            start = at + 1;
        }
    }
    // Takes a last line without a line end, or everything after a quote that never closes.
    if (samples.size() < most_samples && start < text.size()) take(start, text.size());
    return samples;
}

char detect_delimiter(std::vector<std::string_view> const& samples) {
    if (samples.empty()) return ',';
    auto const header = samples.front();
    auto const body = std::span(samples).subspan(1);
    using Key = std::tuple<bool, std::size_t, bool, std::size_t, int>;
    // Keys compare left to right, so agreement between lines outranks the delimiter's count.
    // Header "a,b;c;d" with line "1,5;2;3" matches fully on both comma (1) and semicolon (2); the
    // higher header count picks the semicolon despite its lower weight.
    std::optional<std::pair<Key, char>> best;
    for (auto const& candidate : candidates) {
        auto const in_header = count_unquoted(header, candidate.delimiter);
        if (in_header == 0) continue;
        std::size_t matching = 0;
        bool every_contains = true;
        for (auto const line : body) {
            auto const count = count_unquoted(line, candidate.delimiter);
            if (count == in_header) ++matching;
            if (count == 0) every_contains = false;
        }
        // With no body lines the first three parts are equal for every candidate, leaving the
        // header count and then the weight to decide.
        Key const key{matching == body.size(), matching, every_contains, in_header, candidate.weight};
        if (!best || key > best->first) best = {key, candidate.delimiter};
    }
    return best ? best->second : ',';
}

zorv_core::Result<CsvTable, CsvStop> parse_csv(std::string_view text, std::size_t row_limit) {
    char const delimiter = detect_delimiter(sample_lines(text));
    Records records;
    records.row_limit = row_limit;
    bool quoted = false;
    // True only before a field's first character, so the quote in 5" pipe is kept as text.
    bool at_field_start = true;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char const c = text[at];
        if (quoted) {
            if (c != '"') {
                records.field += c;
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                records.field += '"';
                ++at;
            } else {
                quoted = false;  // what follows the closing quote joins the field
            }
        } else if (c == '"' && at_field_start) {
            quoted = true;
            // Stays false after the closing quote, so a later quote in the same field is literal:
            // "ab"c"d reads as abc"d.
            at_field_start = false;
        } else if (c == delimiter) {
            records.fields.push_back(std::move(records.field));
            records.field.clear();
            at_field_start = true;
        } else if (c == '\n' || c == '\r') {
            // Takes CR LF as one line end; otherwise the LF would end an extra blank record and
            // shift the numbers of all later rows.
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
            auto next = ZORV_TRY(records.finish_record());
            if (next == Records::Next::Stop) return tl::make_unexpected(CsvStop{TooManyRows{}});
            at_field_start = true;
        } else {
            records.field += c;
            at_field_start = false;
        }
    }
    // Checked before the last record is finished, so a field cut off by the end of the text never
    // becomes a row.
    if (quoted) {
        return tl::make_unexpected(CsvStop{
            Problem{"This CSV file has an unclosed quote. Check the file in your spreadsheet app and save it again."}});
    }
    // Finishes a last record that has no line end. After a final line end both are empty and no
    // record is added.
    if (!records.field.empty() || !records.fields.empty()) {
        auto next = ZORV_TRY(records.finish_record());
        if (next == Records::Next::Stop) return tl::make_unexpected(CsvStop{TooManyRows{}});
    }
    if (!records.headers) return tl::make_unexpected(CsvStop{Problem{"This CSV file is empty."}});
    return CsvTable{std::move(*records.headers), std::move(records.rows)};
}

}
