// support: sending a copy of a space to support, and opening such a copy again here as a
// read-only space "support-<reference>". Sending a copy of a copy is refused before any
// request. Opening a copy has no time-out, but ends when nothing arrives for a minute;
// it sends the signed-in session when there is one, so that the cloud can check who asks.
// All block: run them on a worker thread.
#pragma once

#include "host/cloud/carrier.h"
#include "host/space.h"

#include <functional>
#include <memory>
#include <string>

namespace zorv_data::store {
class Restoring;
}
namespace zorv_host {
class Host;
}

namespace zorv_host::cloud {

struct SentToSupport {
    std::string reference;
    std::uint64_t until_ms = 0;
};

// The snapshot at `path` restored into the fresh database file, one transaction per piece
// read; the caller finishes the restore.
Cloud<std::unique_ptr<zorv_data::store::Restoring>> restore(Carrier const& carrier, std::string_view path,
                                                             std::filesystem::path const& database,
                                                             std::function<void(std::size_t)> const& progress = {});

Cloud<SentToSupport> send_to_support(Host& host, space::Space const& space);
// The copy opened as the space "support-<reference>", the reference typed read without white
// space around it and in lower case; a copy fetched before opens from its folder again.
Cloud<space::Space> open_support_copy(Host& host, std::string const& reference,
                                      std::chrono::milliseconds stall = stall_limit);

}
