// requests: what an app asks of the shell for a service of this computer. The app's
// thread sends each Request on the unbounded request channel of its AppHandle; the shell
// reads them on the main thread and owns the panels, printing, the clipboard, the
// browser, badges and notifications. Only picking and saving are answered, through
// AppHandle::picked and AppHandle::saved, under the pick or save id the request carried.
//
// Every field has been checked by the bridge before the request is made: a file name is
// trimmed and holds no "/", ":" or control character, an address is an http or https
// address, a FileRef's hash is 64 lowercase hex digits.
#pragma once

#include "core/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_runtime {

// A document to save or print: its text written as Markdown, and its title.
struct Document {
    std::string markdown;
    std::optional<std::string> title;
    bool operator==(Document const&) const = default;
};

using Bytes = std::vector<std::uint8_t>;

// What saveFile writes: a text, bytes, a file the space keeps, or a document.
using Saved = std::variant<std::string, Bytes, zorv_core::files::FileRef, Document>;

namespace badge {
struct Count {
    std::uint32_t count = 1;  // at least 1
    bool operator==(Count const&) const = default;
};
struct Dot {
    bool operator==(Dot const&) const = default;
};
struct Clear {
    bool operator==(Clear const&) const = default;
};
}
using Badge = std::variant<badge::Count, badge::Dot, badge::Clear>;

namespace request {
struct PickFile {
    std::uint64_t pick = 0;
    bool several = false;
    bool operator==(PickFile const&) const = default;
};
struct SaveFile {
    std::uint64_t save = 0;
    std::string file_name;
    Saved content;
    bool operator==(SaveFile const&) const = default;
};
struct Print {
    std::optional<Document> document;
    bool operator==(Print const&) const = default;
};
// At least one of text and image is present.
struct Copy {
    std::optional<std::string> text;
    std::optional<zorv_core::files::FileRef> image;
    bool operator==(Copy const&) const = default;
};
struct OpenLink {
    std::string address;
    bool operator==(OpenLink const&) const = default;
};
struct SetBadge {
    Badge badge;
    bool operator==(SetBadge const&) const = default;
};
struct Notify {
    std::string title;  // trimmed, not empty
    std::optional<std::string> body;
    bool operator==(Notify const&) const = default;
};
}

using Request = std::variant<request::PickFile, request::SaveFile, request::Print, request::Copy, request::OpenLink,
                             request::SetBadge, request::Notify>;

}
