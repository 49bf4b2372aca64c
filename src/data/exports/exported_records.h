// exports/exported_records: the fields of an export's records, listed once for their JSON
// forms (core/json/record.h): objects only, keys in field order; a table leaves out empty
// `file_columns` and `money_columns`, and an export reads missing `files` as none. Include
// it only where those forms are read or written.
#pragma once

#include "core/json/record_form.h"
#include "data/exports/exported.h"

namespace zorv_data::exports {

ZORV_JSON_FORM(ExportedTable, (app, table, columns, rows, file_columns, money_columns), .name = "struct ExportedTable",
               .shape = zorv_core::json::Shape::Object, .when_set = "file_columns money_columns")
ZORV_JSON_OBJECT(ExportedFile, "struct ExportedFile", Null, (hash, path, size))
ZORV_JSON_FORM(Exported, (tables, files), .name = "struct Exported", .shape = zorv_core::json::Shape::Object,
               .defaulted = "files")
ZORV_JSON_OBJECT(FilesHeld, "struct FilesHeld", Null, (files, bytes))

}
