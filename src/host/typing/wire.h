// wire: the type check's request and answer as they travel between the application and
// its worker process. The request is {"files":[{"path","text"},…]}, the answer
// {"diagnostics":[{"file","line","column","message"},…]}, both compact; readers accept
// keys in any order and refuse anything after the one value but white space.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"
#include "core/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv_host::typing {

struct Request {
    std::vector<zorv_check::files::Source> files;  // paths relative to the app folder
    bool operator==(Request const&) const = default;
};

struct Response {
    std::vector<zorv_check::Diagnostic> diagnostics;
    bool operator==(Response const&) const = default;
};

std::string encode_request(Request const& request);
zorv_core::Result<Request> decode_request(std::string_view text);

// Without a trailing newline.
std::string encode_response(Response const& response);
zorv_core::Result<Response> decode_response(std::string_view text);

}
