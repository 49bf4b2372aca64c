// pool_asio: the Boost.Asio side of a Pool (pool.h), for the units that hold an executor:
// pool_of makes a Pool that posts to it, executor_of gives it back (for channels, strands
// and coroutines that need Asio's own executor).
#pragma once

#include "app/live/pool.h"

#include <boost/asio/any_io_executor.hpp>

namespace zorv_mac::live {

struct Pool::Executor {
    boost::asio::any_io_executor executor;
};

Pool pool_of(boost::asio::any_io_executor executor);
boost::asio::any_io_executor const& executor_of(Pool const& pool);

}
