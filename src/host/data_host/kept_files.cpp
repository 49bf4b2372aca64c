/*
 * Turns paths into kept files in two passes. The first settles name, type, size and acceptance for
 * every path from stat and the name alone; only when all pass does the second read and store the
 * files on several threads. Time goes by between the two, so read_bounded tests the opened file
 * again and counts the bytes itself. Accept holds the trimmed kinds and serves both the decision
 * and the wording of a refusal.
 */
#include "host/data_host/kept_files.h"

#include "core/ascii.h"
#include "core/descriptor.h"
#include "core/format/digits.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "data/import/lowered.h"
#include "host/turns/change.h"

#include <array>
#include <cmath>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zorv_host::data_host {

namespace {

using zorv_core::Result;

// The part after the last ".", or nothing when the name has no ".".
std::optional<std::string_view> extension_of(std::string_view name) {
    // Only the last dot counts: “a.tar.gz” gives “gz”, “.png” gives “png”, and “notes.” gives an
    // empty extension rather than none.
    auto const dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    return name.substr(dot + 1);
}

// Keys must be lower case, because media_type_of lowers the extension before comparing. The number
// must equal the count of entries: a larger one would add pairs of empty text, and a name ending
// in “.” would match those.
constexpr std::array<std::pair<std::string_view, std::string_view>, 33> media_types{{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"heic", "image/heic"},
    {"heif", "image/heif"},
    {"avif", "image/avif"},
    {"bmp", "image/bmp"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"svg", "image/svg+xml"},
    {"pdf", "application/pdf"},
    {"txt", "text/plain"},
    {"md", "text/markdown"},
    {"csv", "text/csv"},
    {"json", "application/json"},
    {"mp3", "audio/mpeg"},
    {"m4a", "audio/mp4"},
    {"wav", "audio/wav"},
    {"aac", "audio/aac"},
    {"flac", "audio/flac"},
    {"mp4", "video/mp4"},
    {"mov", "video/quicktime"},
    {"m4v", "video/x-m4v"},
    {"webm", "video/webm"},
    {"zip", "application/zip"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"key", "application/vnd.apple.keynote"},
    {"pages", "application/vnd.apple.pages"},
    {"numbers", "application/vnd.apple.numbers"},
}};

// One accepted kind in words.
std::string words_of(std::string const& entry) {
    if (entry.starts_with("."))
        return zorv_data::import::uppered(entry.substr(1)) + " files";
    auto const kind = zorv_core::ascii::lowered(entry);
    if (kind == "text/*")
        return "text files";
    if (kind == "image/*")
        return "pictures";
    if (kind == "video/*")
        return "videos";
    if (kind == "audio/*")
        return "sound files";
    auto const slash = kind.find('/');
    if (slash == std::string::npos || kind.substr(slash + 1) == "*")
        return "files";
    // “image/svg+xml” loses its “+xml” and becomes “SVG files”; “application/vnd.apple.keynote”
    // keeps only what follows the last dot and becomes “KEYNOTE files”. The slash position found
    // in the lowered copy fits the entry too, since ASCII lowering keeps the length.
    auto subtype = std::string_view(entry).substr(slash + 1);
    subtype = subtype.substr(0, subtype.find('+'));
    if (auto const dot = subtype.rfind('.'); dot != std::string_view::npos)
        subtype = subtype.substr(dot + 1);
    return zorv_data::import::uppered(subtype) + " files";
}

Refusal not_opened(std::string_view name) {
    return "“" + std::string(name) + "” couldn't be opened, so nothing was added.";
}

// What the first pass hands to the second, so that keep_one needn't work out name and type again.
struct Checked {
    std::filesystem::path path;
    std::string name;
    std::string type;
};

// Whether the path may be kept, before anything is read; its name and media type.
Result<Checked, Refusal> checked(std::filesystem::path const& path, Accept const& accept) {
    auto name = shown_name(path);
    struct stat facts {};
    // stat follows symbolic links: a link to a regular file passes and is judged by its target's
    // size, but keeps the link's name.
    if (::stat(path.c_str(), &facts) != 0)
        return tl::make_unexpected(not_opened(name));
    if (S_ISDIR(facts.st_mode))
        return tl::make_unexpected("“" + name + "” is a folder: add the files inside it instead.");
    if (!S_ISREG(facts.st_mode))
        return tl::make_unexpected(not_opened(name));  // a device, a FIFO or a socket is no file to keep
    if (std::uint64_t(facts.st_size) > max_kept_size)
        return tl::make_unexpected(too_large(name, std::uint64_t(facts.st_size)));
    // The type comes from the name alone; a text file named “a.png” counts as image/png here.
    auto type = media_type_of(name);
    if (!accept.takes(type, name))
        return tl::make_unexpected("Only " + accept.described() + " can be added here, and “" + name + "” isn't one.");
    return Checked{path, std::move(name), std::move(type)};
}

// TooLarge stands apart because keep_one words it differently; a failed open, a file that isn't
// regular and a read error all count as Unopened.
enum class ReadFailure { Unopened, TooLarge };

// The bytes of a regular file, at most the limit and one byte more. The file is opened
// without blocking, so that a FIFO put in its place since the check can't stall the read.
Result<std::string, ReadFailure> read_bounded(std::filesystem::path const& path) {
    int const fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return tl::make_unexpected(ReadFailure::Unopened);
    zorv_core::Descriptor const closer{fd};
    struct stat facts {};
    // Asks about the open descriptor, not the path, which may lead to another file by now.
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode))
        return tl::make_unexpected(ReadFailure::Unopened);
    std::string bytes;
    std::array<char, 65536> buffer{};
    // The limit is tested before each read, so the bytes can pass it by up to one buffer. With
    // full buffers, a file of exactly 26,214,400 bytes takes 400 reads, enters the loop once more,
    // reads 0 and is returned; a longer one leaves the loop as TooLarge.
    while (bytes.size() <= max_kept_size) {
        auto const got = ::read(fd, buffer.data(), buffer.size());
        // A signal can interrupt a read before any byte arrives; that is no failure, so the read
        // is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return tl::make_unexpected(ReadFailure::Unopened);
        if (got == 0)
            return bytes;
        bytes.append(buffer.data(), std::size_t(got));
    }
    return tl::make_unexpected(ReadFailure::TooLarge);
}

}

std::string media_type_of(std::string_view name) {
    if (auto extension = extension_of(name)) {
        auto const key = zorv_core::ascii::lowered(*extension);
        for (auto const& [known, type] : media_types)
            if (known == key)
                return std::string(type);
    }
    return "application/octet-stream";
}

Accept Accept::of(std::vector<std::string> const& kinds) {
    Accept accept;
    for (auto const& kind : kinds) {
        auto const trimmed = zorv_core::white_space::trimmed(kind);
        // A list of nothing but blank kinds leaves no entries, and so takes every file.
        if (!trimmed.empty())
            accept.m_entries.emplace_back(trimmed);
    }
    return accept;
}

bool Accept::takes(std::string_view media_type, std::string_view name) const {
    if (m_entries.empty())
        return true;
    auto const type = zorv_core::ascii::lowered(media_type);
    for (auto const& entry : m_entries) {
        auto const kind = zorv_core::ascii::lowered(entry);
        if (kind == "*" || kind == "*/*")
            return true;
        // An extension entry is judged by the name, not the media type: “.jpg” doesn't take
        // “a.jpeg”, although both names map to image/jpeg.
        if (kind.starts_with(".")) {
            auto extension = extension_of(name);
            if (extension && zorv_core::ascii::lowered(*extension) == kind.substr(1))
                return true;
            continue;
        }
        if (kind.ends_with("/*")) {
            if (type.substr(0, type.find('/')) == kind.substr(0, kind.size() - 2))
                return true;
            continue;
        }
        if (kind == type)
            return true;
    }
    return false;
}

std::string Accept::described() const {
    if (m_entries.empty())
        return "files";
    std::vector<std::string> words;
    for (auto const& entry : m_entries) {
        auto word = words_of(entry);
        // Different entries can share their words: “.pdf” and “application/pdf” both become “PDF
        // files”, which is then said once, at the place of the first.
        if (std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(std::move(word));
    }
    return turns::listed(words);
}

std::string shown_name(std::filesystem::path const& path) {
    auto const last = path.filename();
    return zorv_core::utf8::repaired(last.empty() ? path.native() : last.native());
}

Refusal too_large(std::string_view name, std::uint64_t size) {
    double const megabytes = double(size) / 1'048'576.0;
    double const fraction = megabytes - std::floor(megabytes);
    // Sizes from 100 MB on, and those barely above a whole number, lose their decimals: 31,457,280
    // bytes read as 30 MB, 31,981,568 as 30.5 MB, and 157,810,688 (150.5) as 150 MB.
    auto const text = megabytes >= 100 || fraction < 0.05 ? zorv_core::format::fixed_digits(std::floor(megabytes), 0)
                                                          : zorv_core::format::fixed_digits(megabytes, 1);
    return "“" + std::string(name) + "” is " + text + " MB; files of up to 25 MB can be added.";
}

Result<FileRef, Refusal> keep_one(zorv_data::files::FileStore& store, Pictures* pictures,
                                  std::filesystem::path const& path, std::string const& name, std::string const& type) {
    auto bytes = read_bounded(path);
    if (!bytes && bytes.error() == ReadFailure::TooLarge)
        return tl::make_unexpected(too_large(name, max_kept_size + 1));
    if (!bytes)
        return tl::make_unexpected(not_opened(name));
    Refusal const unkept = "tallowin couldn't keep “" + name + "” on this computer; try again.";
    auto hash = store.put(*bytes);
    if (!hash)
        return tl::make_unexpected(unkept);
    // The size is that of the bytes just read, not of the earlier stat. Dimensions and copies stay
    // empty unless the picture step fills them.
    FileRef ref{std::move(*hash), name, type, bytes->size(), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // Without a picture service no copies are made. An empty result means the picture couldn't be
    // read, and the file is still kept, without dimensions; only a store failure refuses it.
    if (pictures && type.starts_with("image/")) {
        auto copies = keep_copies(*pictures, store, *bytes);
        if (!copies)
            return tl::make_unexpected(unkept);
        if (*copies) {
            ref.width = (*copies)->width;
            ref.height = (*copies)->height;
            ref.display = std::move((*copies)->display);
            ref.thumbnail = std::move((*copies)->thumbnail);
        }
    }
    return ref;
}

Result<std::vector<FileRef>, Refusal> keep_files_here(zorv_data::files::FileStore& store, Pictures* pictures,
                                                      std::vector<std::filesystem::path> const& paths,
                                                      std::vector<std::string> const& kinds) {
    auto const accept = Accept::of(kinds);
    std::vector<Checked> files;
    for (auto const& path : paths)
        files.push_back(ZORV_TRY(checked(path, accept)));
    // The calls share one store and one picture service across threads, so both must bear
    // concurrent use. Every call has finished when this returns, and one failure doesn't stop the
    // others.
    auto kept = side_by_side(files, [&](Checked const& file) {
        return keep_one(store, pictures, file.path, file.name, file.type);
    });
    std::vector<FileRef> refs;
    // The answers are in path order, so the refusal returned is the first by position, not by
    // time.
    for (auto& one : kept)
        refs.push_back(ZORV_TRY(std::move(one)));
    return refs;
}

}
