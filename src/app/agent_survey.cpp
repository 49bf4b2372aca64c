#include "app/agent_survey.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <cstdint>
#include <mutex>

namespace zorv_mac::agents {

struct Survey::Door {
    std::mutex mutex;                      // guards both: the hub's thread reads them
    gui::ForegroundExecutor* ui = nullptr;  // none once the Survey went
    std::uint64_t newest = 0;              // the number of the survey that counts
};

namespace {

bool counts(Survey::Door& door, std::uint64_t number) {
    std::scoped_lock lock(door.mutex);
    return door.ui && door.newest == number;
}

// On the hub's loop: waits for the detection, then hands its answer to the UI thread
// while the survey still counts there.
boost::asio::awaitable<void> wait_on_hub(std::shared_ptr<Detection> detection, std::shared_ptr<Survey::Door> door,
                                         std::uint64_t number, std::function<void(Found)> found) {
    auto answer = co_await detection->wait();
    detection.reset();
    if (!answer)
        co_return;
    std::scoped_lock lock(door->mutex);
    if (!door->ui || door->newest != number)
        co_return;
    door->ui->post([door, number, answer = std::move(*answer), found = std::move(found)]() mutable {
        if (counts(*door, number))
            found(std::move(answer));
    });
}

}

Survey::Survey(gui::ForegroundExecutor& ui) : m_door(std::make_shared<Door>()) { m_door->ui = &ui; }

Survey::~Survey() {
    std::scoped_lock lock(m_door->mutex);
    m_door->ui = nullptr;
}

void Survey::start(hub::AgentHub const& hub, DetectAgents const& detect, std::function<void(Found)> found) {
    if (!detect)
        return;
    std::uint64_t number = 0;
    {
        std::scoped_lock lock(m_door->mutex);
        number = ++m_door->newest;
    }
    auto detection = std::make_shared<Detection>(detect(hub));
    boost::asio::co_spawn(hub.executor(), wait_on_hub(std::move(detection), m_door, number, std::move(found)),
                          boost::asio::detached);
}

}
