/*
 * Wraps an Asio executor as a Pool and unwraps it again; post and executor_of dereference the
 * handle unchecked, so they need a non-empty Pool.
 */
#include "app/live/pool.h"

#include "app/live/pool_asio.h"

#include <boost/asio/post.hpp>

#include <utility>

namespace zorv_mac::live {

void Pool::post(std::function<void()> work) const { boost::asio::post(m_executor->executor, std::move(work)); }

Pool pool_of(boost::asio::any_io_executor executor) {
    return Pool(std::make_shared<Pool::Executor const>(Pool::Executor{std::move(executor)}));
}

boost::asio::any_io_executor const& executor_of(Pool const& pool) { return pool.executor().executor; }

}
