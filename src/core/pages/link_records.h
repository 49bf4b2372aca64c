// pages/link_records: the fields of a PageLink, listed once for its JSON form
// (core/json/record.h; the form is described in link_json.h). Include it only where that
// form is read or written.
#pragma once

#include "core/json/record_form.h"
#include "core/pages/link_json.h"

namespace zorv_core::pages {

ZORV_JSON_FORM(PageLink, (app, page, params), .name = "struct PageLink", .absent = json::Absent::Omitted,
               .shape = json::Shape::Object, .when_set = "params")

}
