// The template of every app's .zorv/zorv.d.ts, kept as zorv.d.ts beside this file and
// embedded at build time.
#include "host/typing/sdk.h"

#include "host/typing/zorv_d_ts_text.h"

namespace zorv_host::typing::sdk {

std::string_view const zorv_d_ts_template = zorv_d_ts_text;

}
