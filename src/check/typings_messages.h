// typings_messages: the fixed lines and doc comments of an app's generated schema.d.ts.
#pragma once

#include <string_view>

namespace zorv_check::typings_messages {

inline constexpr std::string_view header = "// Written by tallowin from schema.ts. Do not edit; change schema.ts instead.";
inline constexpr std::string_view used_table =
    "    /** A table of an app this app uses: it reads it, and changes it only by calling a function that app offers. */";
inline constexpr std::string_view added_by_doc =
    "        /** The id of the member who added the row, set by tallowin: find them in useMembers(). */";
inline constexpr std::string_view not_written =
    "      insert: { \"only its own app writes this table: call a function that app offers\": never };";
inline constexpr std::string_view date_doc = "ISO date, YYYY-MM-DD";
inline constexpr std::string_view datetime_doc = "ISO date and time, like 2026-12-01T09:30:00Z";
inline constexpr std::string_view money_doc = "{currency} in minor units{unit}; format with format.money({column}, \"{currency}\")";
inline constexpr std::string_view file_doc =
    "a file the person added with pickFile or a DropZone; show a picture with <Image src={...} />";
inline constexpr std::string_view color_doc =
    "a color the person picked, as #RRGGBB in capitals; show it with <Swatch color={...} />, or the color of a Badge, "
    "Icon, Tile, Avatar or Chart series";

}
