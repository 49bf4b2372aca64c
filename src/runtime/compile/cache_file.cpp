#include "runtime/compile/cache_file.h"

#include "core/atomic_file.h"
#include "core/json.h"
#include "core/json_read.h"

#include <fstream>
#include <iterator>

namespace zorv_runtime::compile {

namespace json = zorv_core::json;

namespace {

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
    return Mapping{n[0], n[1], n[2], n[3]};
}

}

std::optional<zorv_core::Result<Compiled, CompileError>> read_cache_file(std::filesystem::path const& folder,
                                                                         std::string const& key,
                                                                         std::string const& path) {
    std::ifstream in(folder / (key + ".json"), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = json::parse(text);
    auto const* object = parsed ? parsed->object() : nullptr;
    if (!object)
        return std::nullopt;
    if (auto const* error = object->find("error"); error && error->object()) {
        auto const* message = error->object()->find("message");
        auto const* line = error->object()->find("line");
        auto const* column = error->object()->find("column");
        if (!message || !message->string() || !line || !column || !u32_of(*line) || !u32_of(*column))
            return std::nullopt;
        return tl::make_unexpected(CompileError{path, *message->string(), *u32_of(*line), *u32_of(*column)});
    }
    auto const* code = object->find("code");
    auto const* mappings = object->find("mappings");
    if (!code || !code->string() || !mappings || !mappings->array())
        return std::nullopt;
    Compiled compiled{*code->string(), {}};
    for (auto const& item : *mappings->array()) {
        auto mapping = mapping_of(item);
        if (!mapping)
            return std::nullopt;
        compiled.mappings.push_back(*mapping);
    }
    return compiled;
}

void write_cache_file(std::filesystem::path const& folder, std::string const& key,
                      zorv_core::Result<Compiled, CompileError> const& outcome) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    json::Object record;
    if (outcome) {
        json::Array mappings;
        mappings.reserve(outcome->mappings.size());
        for (auto const& m : outcome->mappings) {
            json::Array row;
            row.reserve(4);
            for (std::uint32_t n : {m.generated_line, m.generated_column, m.source_line, m.source_column})
                row.emplace_back(n);
            mappings.emplace_back(std::move(row));
        }
        record.add("code", outcome->code).add("mappings", std::move(mappings));
    } else {
        auto const& e = outcome.error();
        record.add("error", json::Object{}.add("message", e.message).add("line", e.line).add("column", e.column));
    }
    // A cache file that cannot be written is compiled again next time.
    (void)zorv_core::atomic_file::write(folder / (key + ".json"), json::compact(record), {.mode = 0600});
}

}
