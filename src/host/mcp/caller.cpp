/*
 * Carries one yes or no from the holder of a Reply to the thread blocked in awaited_answer,
 * through a shared OneAnswer. Answering or dropping the Reply sets a field under the mutex and
 * wakes the waiter, which turns the outcome into success or one of two sentences. A Reply used
 * after the wait timed out still writes to a live object, since it holds a share of it.
 */
#include "host/mcp/caller.h"

#include "core/overloaded.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace zorv_host::mcp {

struct OneAnswer {
    std::mutex mutex;  // guards the two fields below
    std::condition_variable changed;
    std::optional<bool> allowed;
    bool dropped = false;  // the Reply went without an answer
};

Caller::~Caller() = default;
Approvals::~Approvals() = default;
SpaceAccess::~SpaceAccess() = default;
HostAccess::~HostAccess() = default;

std::string author_of(OnBehalf const& who) {
    return std::visit(zorv_core::Overloaded{
                          [](ForClient const& client) { return "mcp:" + client.client; },
                          [](ForAgent const& agent) { return "agent:" + agent.kind; },
                      },
                      who);
}

Reply::Reply(std::shared_ptr<OneAnswer> answer) : m_answer(std::move(answer)) {}

Reply::~Reply() {
    if (!m_answer)
        return;
    {
        std::scoped_lock lock(m_answer->mutex);
        m_answer->dropped = true;
    }
    m_answer->changed.notify_all();
}

void Reply::operator()(bool allowed) {
    // Emptying m_answer makes a second call do nothing and keeps the destructor from marking an
    // answered Reply as dropped.
    auto answer = std::move(m_answer);
    if (!answer)
        return;  // answered before
    {
        std::scoped_lock lock(answer->mutex);
        answer->allowed = allowed;
    }
    answer->changed.notify_all();
}

std::shared_ptr<OneAnswer> one_answer() { return std::make_shared<OneAnswer>(); }

zorv_core::Result<void, Sentence> awaited_answer(OneAnswer& answer, std::chrono::milliseconds limit) {
    std::unique_lock lock(answer.mutex);
    answer.changed.wait_for(lock, limit, [&] { return answer.allowed.has_value() || answer.dropped; });
    if (answer.allowed == true)
        return {};
    if (answer.allowed == false)
        return zorv_core::make_unexpected(Sentence(refused_by_person));
    // A timeout and a dropped Reply both end here, with `allowed` still empty.
    return zorv_core::make_unexpected(Sentence(unanswered_by_person));
}

}
