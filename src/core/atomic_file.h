// atomic_file: replaces a file's content whole or not at all.
//
// The bytes go to a new temporary file beside the target, ".<name>.<random>.partial", made
// with O_EXCL|O_NOFOLLOW|O_CLOEXEC; every byte is written (short writes continued, EINTR
// retried), the file is synced, renamed over the target and the folder is synced. Rename
// replaces a link at the target itself, never what it points to. On any failure before
// the rename the temporary is removed and the target keeps its old content; a failure to
// sync the folder after the rename is reported too, since the new content may not last.
// A temporary left behind by a killed process is never reused: each write makes its own.
// Failures read "write <target>: <step>: <reason>".
#pragma once

#include "core/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zorv_core::atomic_file {

struct Options {
    unsigned mode = 0644;  // of a new file, before the umask
};

Result<void> write(std::filesystem::path const& target, std::string_view bytes, Options options = {});

// The same for the file `name` in the open folder `folder`, for callers that opened (and
// checked) the folder themselves; the folder descriptor stays theirs.
Result<void> write_in(int folder, std::string const& name, std::string_view bytes, Options options = {});

}
