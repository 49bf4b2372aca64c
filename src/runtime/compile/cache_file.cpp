/*
 * Turns a compile's outcome into a JSON record and reads it back. A read passes through record_in,
 * which checks the version, then takes the names, then either the refusal or the code with its
 * mappings. One part that does not read makes the whole record a miss, so a caller is never given
 * half a result. The reading and writing helpers mirror each other, and a change to the layout
 * must be made in both, along with the version.
 */
#include "runtime/compile/cache_file.h"

#include "core/atomic_file.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/whole_file.h"


namespace zorv_runtime::compile {

namespace json = zorv_core::json;

namespace {

// The reason for a failed read is dropped: callers here only need to know that the record is
// unusable.
std::optional<std::uint32_t> u32_of(json::Value const& value) {
    auto read = json::read_u32(value);
    return read ? std::optional(*read) : std::nullopt;
}

std::optional<Mapping> mapping_of(json::Value const& value) {
    auto const* list = value.array();
    if (!list || list->size() != 4)
        return std::nullopt;
    std::uint32_t n[4];
    for (std::size_t i = 0; i < 4; ++i) {
        auto v = u32_of((*list)[i]);
        if (!v)
            return std::nullopt;
        n[i] = *v;
    }
    // The order is that of the rows write_cache_file builds: generated line and column, then
    // source line and column.
    return Mapping{n[0], n[1], n[2], n[3]};
}

std::optional<std::string> string_of(json::Value const& value) {
    auto const* text = value.string();
    return text ? std::optional(*text) : std::nullopt;
}

std::optional<std::vector<std::string>> strings_of(json::Value const* value) {
    // A missing member arrives as a null pointer and counts like one that is no array. An empty
    // array is a valid, empty list.
    auto const* list = value ? value->array() : nullptr;
    if (!list)
        return std::nullopt;
    std::vector<std::string> out;
    for (auto const& item : *list) {
        auto text = string_of(item);
        if (!text)
            return std::nullopt;
        out.push_back(std::move(*text));
    }
    return out;
}

json::Array strings_json(std::vector<std::string> const& texts) { return json::Array(texts.begin(), texts.end()); }

// The rows of a list, each read by `row`; nothing when one does not read.
template<class T, class Row>
std::optional<std::vector<T>> rows_of(json::Value const* value, Row row) {
    auto const* list = value ? value->array() : nullptr;
    if (!list)
        return std::nullopt;
    std::vector<T> out;
    for (auto const& item : *list) {
        auto const* fields = item.array();
        // `row` sees only items that are arrays, but must check their length itself before it
        // indexes them.
        auto read = fields ? row(*fields) : std::nullopt;
        if (!read)
            return std::nullopt;
        out.push_back(std::move(*read));
    }
    return out;
}

// {"exported": [name], "imported": [[specifier, [name]]]}
json::Object names_json(SourceNames const& names) {
    json::Array imported;
    for (auto const& i : names.imported)
        imported.emplace_back(json::Array{json::Value(i.specifier), json::Value(strings_json(i.names))});
    return json::Object{}.add("exported", strings_json(names.exported)).add("imported", std::move(imported));
}

std::optional<SourceNames> names_of(json::Value const* value) {
    auto const* object = value ? value->object() : nullptr;
    if (!object)
        return std::nullopt;
    auto exported = strings_of(object->find("exported"));
    auto imported = rows_of<SourceNames::Imported>(
        object->find("imported"), [](json::Array const& f) -> std::optional<SourceNames::Imported> {
            // The length is tested before f[0] is touched, and f[1] is read only once the
            // specifier was text, so ["a", ["x"]] reads while ["a"] and [1, ["x"]] spoil the list.
            auto specifier = f.size() == 2 ? string_of(f[0]) : std::nullopt;
            auto names = specifier ? strings_of(&f[1]) : std::nullopt;
            return names ? std::optional(SourceNames::Imported{*specifier, *names}) : std::nullopt;
        });
    if (!exported || !imported)
        return std::nullopt;
    return SourceNames{std::move(*exported), std::move(*imported)};
}

// The record of a file of this version, else nothing.
std::optional<json::Object> record_in(std::filesystem::path const& file) {
    auto const text = zorv_core::whole_file::read(file);
    if (!text)
        return std::nullopt;
    auto parsed = json::parse(*text);
    auto* object = parsed ? std::get_if<json::Object>(&parsed->data) : nullptr;
    auto const* version = object ? object->find("version") : nullptr;
    // A version that is no 32-bit number reads as an empty optional, which differs from the
    // constant, so it is a miss too.
    if (!version || u32_of(*version) != cache_file_version)
        return std::nullopt;
    // `object` points into `parsed`, which ends with this call, so the record is moved out rather
    // than referred to.
    return std::move(*object);
}

}

std::optional<CacheRecord> read_cache_file(std::filesystem::path const& folder, std::string const& key,
                                           std::string const& path) {
    auto record = record_in(folder / (key + ".json"));
    if (!record)
        return std::nullopt;
    std::optional<SourceNames> names;
    // A missing member and a malformed one differ: without "names" the outcome is still answered
    // and the names stay unasked, while names that do not read make the record a miss.
    if (auto const* kept = record->find("names")) {
        names = names_of(kept);
        if (!names)
            return std::nullopt;
    }
    // The refusal is looked for first, so a record with an "error" object is never read as code.
    // An "error" that is no object falls through to the code below.
    if (auto const* error = record->find("error"); error && error->object()) {
        auto const* message = error->object()->find("message");
        auto const* line = error->object()->find("line");
        auto const* column = error->object()->find("column");
        // Every member is checked here because the next statement dereferences them all.
        if (!message || !message->string() || !line || !column || !u32_of(*line) || !u32_of(*column))
            return std::nullopt;
        // The record holds no path, so the refusal carries the one the caller asked with.
        return CacheRecord{tl::make_unexpected(CompileError{path, *message->string(), *u32_of(*line), *u32_of(*column)}),
                           std::move(names)};
    }
    auto const* code = record->find("code");
    auto const* mappings = record->find("mappings");
    if (!code || !code->string() || !mappings || !mappings->array())
        return std::nullopt;
    Compiled compiled{*code->string(), {}};
    // The mappings keep their stored order; they are not sorted again here, so they come back in
    // the order in which they were written.
    for (auto const& item : *mappings->array()) {
        auto mapping = mapping_of(item);
        if (!mapping)
            return std::nullopt;
        compiled.mappings.push_back(*mapping);
    }
    return CacheRecord{std::move(compiled), std::move(names)};
}

void write_cache_file(std::filesystem::path const& folder, std::string const& key, CacheRecord const& kept) {
    std::error_code ec;
    // With an error code the call does not throw. A folder that could not be made then shows as a
    // failed write, which is ignored as well.
    std::filesystem::create_directories(folder, ec);
    json::Object record;
    record.add("version", cache_file_version);
    auto const& outcome = kept.outcome;
    if (outcome) {
        json::Array mappings;
        mappings.reserve(outcome->mappings.size());
        // Each mapping becomes a row of four numbers, such as [0, 0, 1, 1] for the start of both
        // texts, which is the only length mapping_of accepts.
        for (auto const& m : outcome->mappings) {
            json::Array row;
            row.reserve(4);
            for (std::uint32_t n : {m.generated_line, m.generated_column, m.source_line, m.source_column})
                row.emplace_back(n);
            mappings.emplace_back(std::move(row));
        }
        record.add("code", outcome->code).add("mappings", std::move(mappings));
    } else {
        // The error's file is left out; read_cache_file puts in the path it is given.
        auto const& e = outcome.error();
        record.add("error", json::Object{}.add("message", e.message).add("line", e.line).add("column", e.column));
    }
    // Left out when unknown, not written as null: names_of would refuse a null, and the outcome
    // would be lost with it.
    if (kept.names)
        record.add("names", names_json(*kept.names));
    // A cache file that cannot be written is compiled again next time.
    (void)zorv_core::atomic_file::write(folder / (key + ".json"), json::compact(record), {.mode = 0600});
}

}
