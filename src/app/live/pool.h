// pool: where a task's work or its answer runs (the blocking pool, a strand, the UI loop),
// as a handle that names no Boost.Asio type, so that the headers that pass one (task.h,
// controller.h) read none of Asio. pool_asio.h makes one of an Asio executor and gives the
// executor back; an empty Pool (made by default) holds none and must not be posted to.
//
// Copies share the executor; every function is callable from any thread, as the
// executor's own post is.
#pragma once

#include <functional>
#include <memory>

namespace zorv_mac::live {

class Pool {
public:
    struct Executor;  // pool_asio.h

    Pool() = default;
    explicit Pool(std::shared_ptr<Executor const> executor) : m_executor(std::move(executor)) {}

    // Runs `work` on the executor, later: never inside this call.
    void post(std::function<void()> work) const;

    explicit operator bool() const { return m_executor != nullptr; }
    Executor const& executor() const { return *m_executor; }

private:
    std::shared_ptr<Executor const> m_executor;
};

}
