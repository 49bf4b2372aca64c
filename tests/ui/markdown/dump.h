// dump: a parsed Markdown document as compact text, one block a line, nested blocks
// indented by two spaces. A run is its text in quotes followed by its marks:
//   * strong  / emphasis  ~ strike  ` code  u underline  ^ superscript  , subscript
//   @target link   &target chip   #n reference to note n   <n back link of note n
#pragma once

#include "ui/markdown/parse.h"

#include <string>

namespace markdown_test {

std::string dump(zorv_ui::markdown::parse::Runs const& runs);
std::string dump(zorv_ui::markdown::parse::Blocks const& blocks);
// parse() then dump().
std::string parsed(std::string_view markdown);

}
