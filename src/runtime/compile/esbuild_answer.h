// esbuild_answer: what the compile asks the compiler process for and what it makes of the
// answers. A source is transformed:
// - to the module that runs: TypeScript and JSX removed (the automatic runtime of "zorv"),
//   syntax newer than the engine knows lowered to ES2020 (top-level await, which the engine
//   cannot wait for, refused), with a source map;
// - when its names are asked, to a text that keeps every import and export that is not
//   type-only, whose statements give the names the source exports and imports by name (the
//   module drops imports that are used only as types, and so would lose names that are not
//   used at all).
// The first error of a transform is the file's refusal. On the module the compile then does
// what the compiler does not: it refuses elements that are not kit components, and gives
// every arrow function's expression body a line of its own (see bodies_on_lines).
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "runtime/compile.h"
#include "runtime/compile/esbuild_packet.h"
#include "runtime/compile/js_tokens.h"

#include <functional>
#include <optional>
#include <string>

namespace zorv_runtime::compile {

inline constexpr std::string_view top_level_await_refusal =
    "Top-level await is not supported in app code: move the work into an effect (useEffect)";

esbuild::Transform module_transform(std::string const& path, std::string const& source);
esbuild::Transform names_transform(std::string const& path, std::string const& source);

// The compiled module of a module transform's answer, or the file's refusal. `code_ready`,
// when given, is called with the module's final text as soon as it is known, before its
// mappings are read, so that work on the text can run meanwhile (for a refused file too).
zorv_core::Result<Compiled, CompileError> compiled_of(std::string const& path, std::string const& source,
                                                      zorv_core::json::Value const& answer,
                                                      std::function<void(std::string const&)> const& code_ready = {});
// The names of a names transform's answer; nothing when the source could not be read.
std::optional<SourceNames> names_of(zorv_core::json::Value const& answer);

// The compiler maps an exported declaration's `export` to the word after it in the source;
// a frame that has only its line is placed at the line's first mapping, which should be the
// statement's start. Each `export` that starts a statement is mapped to the `export` of the
// source, when the source has it just before the mapped place (`default` between or not).
void map_export_keywords(Compiled& compiled, std::vector<Token> const& tokens, std::string_view source);

// The engine gives a frame the line of the code that was running, and no column: an arrow
// function written on one line would put all its work on the line where it starts. Each
// arrow's expression body is moved to a line of its own, where the first mapping is the
// body's own place, as a block body's statements already are; mappings move with the code.
Compiled bodies_on_lines(Compiled compiled, std::vector<Token> const& tokens);

// The first element, in source order, that the module makes of a tag name written in
// lower case or with a namespace: a string given as the type to the JSX functions.
std::optional<CompileError> non_kit_element(std::string const& path, Compiled const& compiled,
                                            std::vector<Token> const& tokens);

}
