// files: how apps and records name a kept file. A space keeps every added file (a pasted
// picture, a recording, a picked file) under its content hash; everything else refers to
// it by a FileRef, which apps also store in their rows as JSON.
//
// A Hash is always 64 lowercase hex digits (the SHA-256 of the content). The form is
// checked wherever a hash is made or read, because the hash later names the kept file on
// disk: a Hash is safe as a single path segment, with no separator, dot or other byte
// that could reach outside the folder of kept files.
//
// JSON forms: files_json.h.
#pragma once

#include "core/result.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_core::files {

class Hash {
public:
    // The hash of a file's content.
    static Hash of_content(std::string_view bytes);
    // 64 lowercase hex digits, or the message that the text is no kept file's hash.
    static Result<Hash, std::string> from_str(std::string_view text);

    std::string const& text() const { return m_text; }

    auto operator<=>(Hash const&) const = default;

private:
    explicit Hash(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

// A derived copy of a kept picture, itself kept by content.
struct FileCopy {
    Hash hash;
    std::uint64_t size = 0;  // bytes
    bool operator==(FileCopy const&) const = default;
};

struct FileRef {
    Hash hash;
    std::string name;                      // as shown to people
    std::string type;                      // media type; application/octet-stream when unknown
    std::uint64_t size = 0;                // bytes
    std::optional<std::uint32_t> width;    // pixels; absent for files that are not pictures
    std::optional<std::uint32_t> height;
    std::optional<FileCopy> display;       // a copy of a picture made for showing on screen
    std::optional<FileCopy> thumbnail;     // a small copy for lists and tiles
    bool operator==(FileRef const&) const = default;
};

}
