// link_talk: a link's conversation over an upgraded WebSocket stream, plain or TLS: the
// greeting, then reading and writing until either ends. The template is only declared
// here; it is defined in link_talk_template.h and instantiated once for each stream, in
// link_plain_talk.cpp and link_tls_talk.cpp, as each instantiation is a large piece of
// Beast's code.
#pragma once

#include "host/cloud/link_connection.h"

#include <memory>

namespace zorv_host::cloud::connection {

template<class Ws>
boost::asio::awaitable<void> talk(Ws& ws, Link& link, Session& session, std::shared_ptr<Door> door, Outcome& outcome);

}
