// generated_file: how the typings and briefs reach an app or apps folder. A generated file
// is written only when its bytes differ (so unchanged files keep their times), atomically,
// and only when no folder between the base folder and the file is a symbolic link: a link
// an agent planted (".zorv" or ".claude" pointing elsewhere) never leads a write out of it.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <string_view>

namespace zorv_host::typing {

// `relative` is "/"-separated plain names, such as ".zorv/zorv.d.ts".
zorv_core::Result<void> write_below(std::filesystem::path const& base, std::string_view relative, std::string_view bytes);

}
