/*
 * Sorts an app's files, given as path and bytes, into manifest, TypeScript sources, files of
 * foreign kinds and problems. Hidden paths are dropped first, then app.json, the .ts and .tsx
 * endings and the foreign endings are tried in that order; a file that matches none is left out
 * without a problem. The input is a map, so each list comes out in path order.
 */
#include "check/files.h"

#include "check/report_messages.h"
#include "core/ascii.h"
#include "core/utf8.h"

#include <array>

namespace zorv_check::files {

namespace json = zorv_core::json;

json::Value to_json(Source const& source) {
    json::Object o;
    o.add("path", source.path);
    o.add("text", source.text);
    return o;
}

json::Read<Source> read_source(json::Value const& value) {
    static constexpr std::string_view order[] = {"path", "text"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct Source", order));
    Source s;
    s.path = ZORV_TRY(fields.required("path", json::read_string));
    s.text = ZORV_TRY(fields.required("text", json::read_string));
    return s;
}

}

namespace zorv_check {

namespace {

// Looks at each part of the path, the file's own name included: .env, src/.old/a.ts and
// lib/node_modules/x.ts are all hidden.
bool hidden(std::string_view path) {
    std::size_t at = 0;
    while (at <= path.size()) {
        auto end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        auto part = path.substr(at, end - at);
        if (!part.empty() && (part.front() == '.' || part == "node_modules"))
            return true;
        at = end + 1;
    }
    return false;
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

constexpr std::array<std::string_view, 9> foreign_endings = {".html", ".htm", ".css", ".scss", ".js",
                                                             ".jsx",  ".mjs", ".cjs", ".json"};

}

AppFiles AppFiles::from_sources(std::string id, std::map<std::string, std::string> const& files) {
    AppFiles out;
    out.id = std::move(id);
    // Bytes that aren't valid UTF-8 become a problem at the file and nullopt, so they reach
    // neither the manifest nor the sources.
    auto text_of = [&](std::string const& path, std::string const& bytes) -> std::optional<std::string> {
        if (zorv_core::utf8::is_valid(bytes))
            return bytes;
        out.problems.push_back(Diagnostic::in_file(path, path + std::string(report_messages::not_utf8)));
        return std::nullopt;
    };
    for (auto const& [path, bytes] : files) {
        if (hidden(path))
            continue;
        // Only app.json at the top is the manifest; data/app.json goes on and ends up as foreign
        // through ".json".
        if (path == "app.json") {
            out.manifest = text_of(path, bytes);
            continue;
        }
        auto slash = path.rfind('/');
        std::string_view name = slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
        if (ends_with(name, ".ts") || ends_with(name, ".tsx")) {
            if (auto text = text_of(path, bytes))
                out.sources.push_back(files::Source{path, std::move(*text)});
            continue;
        }
        // Lowered first, so Page.HTML counts as .html; the bytes of a foreign file aren't checked.
        auto lower = zorv_core::ascii::lowered(name);
        for (auto ending : foreign_endings)
            if (ends_with(lower, ending)) {
                out.foreign.push_back(path);
                break;
            }
    }
    return out;
}

}
