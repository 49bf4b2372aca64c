/*
 * Turns the checker's raw findings into the program's own diagnostics. Findings that are not
 * errors are dropped, and the rest are placed in one of three ways: at the configuration when they
 * name no file, by a byte offset when the request holds the file's text, or by the raw numbers
 * otherwise. The offset is needed because the checker counts UTF-16 units while the texts here are
 * UTF-8.
 */
#include "host/typing/typescript.h"

#include "core/utf8.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace zorv_host::typing {

namespace {

constexpr std::string_view app_prefix = "/app/";
constexpr std::string_view configuration = ".zorv/tsconfig.json";

// The byte offset in UTF-8 text of a 0-based line and a UTF-16 offset into it; the end of
// the line when it is past it, the end of the text when the line is.
std::size_t byte_offset(std::string_view text, std::uint32_t line, std::uint32_t utf16) {
    std::size_t at = 0;
    for (std::uint32_t n = 0; n < line; ++n) {
        auto feed = text.find('\n', at);
        if (feed == std::string_view::npos)
            return text.size();
        at = feed + 1;
    }
    // In "aé😀b", unit 4 is the b: a takes 1 byte and 1 unit, é 2 bytes and 1 unit, the emoji 4
    // bytes and 2 units, which gives byte 7. Unit 3, inside the emoji's pair, also gives 7, so the
    // result never splits a character of valid text.
    std::uint32_t units = 0;
    while (at < text.size() && units < utf16 && text[at] != '\n') {
        auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        // Capped so that a sequence cut off at the end of the text can't push the offset past it.
        at = std::min(text.size(), at + length);
    }
    return at;
}

}

std::vector<zorv_check::Diagnostic> diagnostics(std::vector<RawDiagnostic> const& raw,
                                                std::vector<zorv_check::files::Source> const& files) {
    // Holds views into the request's files, so nothing is copied, and the files must outlive the
    // call. If a path came twice, emplace would keep the first text.
    std::map<std::string_view, std::string_view> texts;
    for (auto const& source : files)
        texts.emplace(source.path, source.text);
    std::vector<zorv_check::Diagnostic> out;
    for (auto const& finding : raw) {
        if (finding.category != "error")
            continue;
        auto message = zorv_core::utf8::repaired(finding.message);
        if (!finding.file) {
            out.push_back(zorv_check::Diagnostic::in_file(configuration, std::move(message)));
            continue;
        }
        std::string name = *finding.file;
        if (name.starts_with(app_prefix))
            name.erase(0, app_prefix.size());
        if (auto text = texts.find(name); text != texts.end()) {
            out.push_back(zorv_check::Diagnostic::at(name, text->second, byte_offset(text->second, finding.line, finding.character),
                                                     std::move(message)));
        } else {
            out.push_back(zorv_check::Diagnostic{name, std::move(message), finding.line + 1, finding.character + 1});
        }
    }
    return out;
}

}
