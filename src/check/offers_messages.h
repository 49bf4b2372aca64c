// offers_messages: the texts of reading what an app's functions.ts offers other apps.
#pragma once

#include <string_view>

namespace zorv_check::offers_messages {

inline constexpr std::string_view declarations_header =
    "// Written by tallowin from {app}/functions.ts: what {app} offers. Do not edit.";
inline constexpr std::string_view spell_out_types = "Other apps call what functions.ts exports, so it spells out its types: {text}";
inline constexpr std::string_view isolated_flag = " with --isolatedDeclarations";

}
