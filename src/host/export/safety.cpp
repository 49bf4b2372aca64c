/*
 * Makes names for exports, finds or claims unused ones, and follows a path from an export part by
 * part inside its folder. The functions share no state and ask the disk anew on each call.
 * free_name only looks, so its answer holds just for that moment, while make_free_folder claims a
 * name in the same step that tests it.
 */
#include "host/export/safety.h"

#include "core/atomic_file.h"
#include "core/hex.h"
#include "core/random_bytes.h"
#include "core/white_space.h"

#include <algorithm>
#include <array>
#include <random>
#include <span>
#include <cerrno>
#include <sys/stat.h>

namespace zorv_host::exports::safety {

namespace fs = std::filesystem;

// Separators are replaced before trimming and the dots go last: " ../a:b " becomes "..-a-b" and
// then "-a-b". A text of dots alone ends up empty and gives "space".
std::string file_name(std::string_view text) {
    std::string made(text);
    for (auto& c : made)
        if (c == '/' || c == ':' || c == '\\')
            c = '-';
    std::string_view trimmed = zorv_core::white_space::trimmed(made);
    while (!trimmed.empty() && trimmed.front() == '.')
        trimmed.remove_prefix(1);
    return trimmed.empty() ? std::string("space") : std::string(trimmed);
}

// With "Notes" and "Notes 2" taken, n reaches 3 and the answer is "Notes 3". A dangling link
// counts as taken, since symlink_status looks at the link itself.
fs::path free_name(fs::path const& folder, std::string const& name) {
    for (std::uint64_t n = 1;; ++n) {
        auto candidate = folder / (n == 1 ? name : name + " " + std::to_string(n));
        std::error_code ec;
        (void)fs::symlink_status(candidate, ec);  // only the error matters: none means taken
        if (ec)
            return candidate;
    }
}

zorv_core::Result<fs::path> make_free_folder(fs::path const& folder, std::string const& name) {
    for (std::uint64_t n = 1;; ++n) {
        auto candidate = folder / (n == 1 ? name : name + " " + std::to_string(n));
        if (::mkdir(candidate.c_str(), 0777) == 0)
            return candidate;
        // Only a taken name is worth another try: a missing parent folder would fail for every n,
        // and the loop would never end.
        if (errno != EEXIST)
            return tl::make_unexpected(zorv_core::Error::from_errno(errno).context("making " + candidate.string()));
    }
}

// Judges the words of the path first and the disk second, so a path refused by its words causes no
// look at the disk.
Contained resolve_contained_file(fs::path const& folder, std::string_view path) {
    if (path.empty() || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return Outside{};
    std::vector<std::string_view> parts;
    bool first = true;
    for (std::size_t at = 0; at <= path.size();) {
        auto end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        auto part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty()) {
            if (first && end == 0)
                return Outside{};  // a root
            continue;              // repeated "/" count as one
        }
        if (part == "..")
            return Outside{};
        // `first` stays true until a plain name is found, so "./a" is refused while "a/./b" means
        // "a/b".
        if (part == ".") {
            if (first)
                return Outside{};
            continue;
        }
        parts.push_back(part);
        first = false;
    }
    if (parts.empty())
        return Outside{};
    std::error_code ec;
    auto base = fs::canonical(folder, ec);
    if (ec)
        return Missing{};
    auto at = base;
    for (auto part : parts) {
        at /= std::string(part);
        // Each step is looked at without following it, so a link is met before anything beyond it
        // is reached.
        auto status = fs::symlink_status(at, ec);
        if (ec || status.type() == fs::file_type::not_found)
            return ec && ec != std::errc::no_such_file_or_directory ? Contained(Outside{}) : Contained(Missing{});
        if (status.type() == fs::file_type::symlink)
            return Outside{};
    }
    auto resolved = fs::canonical(at, ec);
    if (ec)
        return Missing{};
    // Compares whole parts, not characters: with the base "/x/a", the path "/x/ab" differs at its
    // last part and is Outside.
    auto [mismatch, rest] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    if (mismatch != base.end())
        return Outside{};
    return resolved;
}

std::string fresh_import_id() {
    std::array<unsigned char, 16> bytes{};
    if (!zorv_core::random_bytes::fill(std::as_writable_bytes(std::span(bytes)))) {
        // Without the random source the id still has its form; it names a write, not a secret.
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    return "imp-" + zorv_core::hex::lower(bytes);
}

zorv_core::Result<void> save_activity_log(fs::path const& path, std::span<zorv_data::audit::AuditEntry const> entries) {
    return zorv_core::atomic_file::write(path, zorv_data::audit::as_csv(entries));
}

}
