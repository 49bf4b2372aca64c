# Writes the text of IN as the string constant NAME of namespace NAMESPACE into the header
# OUT, as one raw string literal. A text holding the literal's closing sequence stops the build.
file(READ "${IN}" body)
set(close ")embedded_text\"")
string(FIND "${body}" "${close}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${IN} holds ${close}, which would end its string constant")
endif()
get_filename_component(from "${IN}" NAME)
set(text "// Generated from ${from}; do not edit.\n#pragma once\n#include <string_view>\nnamespace ${NAMESPACE} {\n")
string(APPEND text "inline constexpr std::string_view ${NAME} = R\"embedded_text(${body})embedded_text\";\n}\n")
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
