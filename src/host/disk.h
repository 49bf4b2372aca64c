// disk: the few file operations of the space host that outside names reach, in one place,
// so every path the host makes from an id, a key or a recorded path obeys the same rules.
//
// - Reads open with O_NOFOLLOW and take regular files only, at most a limit of bytes, so a
//   link, a device or a FIFO planted in a space folder is never followed or read whole.
// - A relative path joins a folder only when each of its parts is a plain name (not empty,
//   not "." or "..", no "/" and no NUL): it can never climb out of the folder or start at
//   the root.
// - Folders are made and removed below a base folder only, and only when no part between
//   the base and the target is a symbolic link.
// Failures read "<phrase> <path>: <reason>", as the rest of the program writes them.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_host::disk {

// Generous for any file the host reads whole (manifests, sources, home.json); bigger ones
// are refused rather than read.
inline constexpr std::size_t default_limit = 64u << 20;

// The file's bytes; "read <path>: ..." when it is missing, not a regular file, a link, or
// bigger than `limit`.
zorv_core::Result<std::string> read_file(std::filesystem::path const& path, std::size_t limit = default_limit);
// The same, but nothing when the file does not exist.
zorv_core::Result<std::optional<std::string>> read_file_if_exists(std::filesystem::path const& path,
                                                                  std::size_t limit = default_limit);

// Whether `name` can be one part of a path: not empty, not "." or "..", without "/" or NUL.
bool is_plain_name(std::string_view name);
// `folder` joined with the "/"-separated `relative`, or nothing when a part is not a plain name.
std::optional<std::filesystem::path> inside(std::filesystem::path const& folder, std::string_view relative);

// Whether `path` is a regular file or a folder, not following a link at the path itself.
bool is_regular_file(std::filesystem::path const& path);
bool is_folder(std::filesystem::path const& path);

// Makes `target` and its missing parents below `base` (0777 before the umask); fails with
// "create <target>: ..." when a part between them is a link or no folder.
zorv_core::Result<void> make_folders(std::filesystem::path const& base, std::filesystem::path const& target);

// Removes `target` with everything in it, without following links; `target` must lie
// strictly below `base`, with no link between them. A missing target is no failure.
zorv_core::Result<void> remove_all(std::filesystem::path const& base, std::filesystem::path const& target);

}
