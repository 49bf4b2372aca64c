// pages: the pages an app declares in app.tsx with definePages, read without running
// it, and the checks of its navigate and openApp calls against them.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"
#include "check/syntax.h"
#include "core/pages.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_check::pages {

using zorv_core::pages::AppPages;

struct Local {
    std::string name;
};
struct Imported {
    std::string name;
    std::string module;
};
struct ImportedDefault {
    std::string module;
};
struct Inline {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};
using FrameAt = std::variant<Local, Imported, ImportedDefault, Inline>;

struct Declared {
    std::vector<std::pair<std::uint32_t, std::string>> problems;
    std::optional<AppPages> pages;
    std::optional<FrameAt> frame;
};

Declared declared(syntax::Frontend& frontend, std::string_view app_tsx);
std::optional<AppPages> pages_of(syntax::Frontend& frontend, std::string_view app_tsx);

// The source an app's file imports under a specifier: "./frame" is looked for in
// frame.tsx, frame/index.tsx, frame.ts, frame/index.ts, then frame. Other specifiers
// (packages, "../") name no source of the app.
files::Source const* imported_source(std::vector<files::Source> const& sources, std::string_view specifier);

std::vector<Diagnostic> problems(syntax::Frontend& frontend, std::vector<files::Source> const& sources, std::string const& app,
                                 std::vector<std::string> const& uses, std::map<std::string, AppPages> const& space_pages);

}
