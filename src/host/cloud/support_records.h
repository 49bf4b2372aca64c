// support_records: the fields of the support records the cloud sends, listed once for
// their JSON forms (core/json/record.h); objects only, keyed by the fields' names. Include
// it only where those forms are read.
#pragma once

#include "core/json/record_form.h"
#include "host/cloud/support.h"

namespace zorv_host::cloud {

ZORV_JSON_OBJECT(SentToSupport, "struct SentToSupport", Null, (reference, until_ms))

}
