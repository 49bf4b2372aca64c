/*
 * Passes lists of links through one mutex-guarded queue that senders and receiver share, and turns
 * a list into one request. Without a dispatch function, send stores lists and take removes them
 * from the front; once forward has set one, send calls it on its own thread. A closed queue is
 * never reopened.
 */
#include "app/links.h"

#include "core/white_space.h"

namespace zorv_mac::links {

namespace detail {
struct Queue {
    std::mutex mutex;
    std::deque<Links> waiting;
    std::function<bool(Links)> dispatch;  // set while forwarding
    bool open = true;                     // the receiver is there
};
}

namespace {

// Takes the lock itself, so a caller must not hold it.
void close(detail::Queue& queue) {
    std::lock_guard lock(queue.mutex);
    queue.open = false;
    queue.waiting.clear();
    queue.dispatch = nullptr;
}

}

std::pair<Sender, Receiver> channel() {
    auto queue = std::make_shared<detail::Queue>();
    return {Sender(queue), Receiver(queue)};
}

bool Sender::send(Links links) const {
    std::function<bool(Links)> dispatch;
    {
        std::lock_guard lock(m_queue->mutex);
        if (!m_queue->open)
            return false;
        if (!m_queue->dispatch) {
            m_queue->waiting.push_back(std::move(links));
            return true;
        }
        // Copied, as close may clear the shared function once the lock is released.
        dispatch = m_queue->dispatch;
    }
    // Delivered outside the lock, so the window may send again from its handler.
    if (!dispatch(std::move(links))) {
        close(*m_queue);
        return false;
    }
    return true;
}

Receiver::~Receiver() {
    // A moved-from receiver has no queue left to close.
    if (m_queue)
        close(*m_queue);
}

std::optional<Links> Receiver::take() {
    std::lock_guard lock(m_queue->mutex);
    if (m_queue->waiting.empty())
        return std::nullopt;
    auto links = std::move(m_queue->waiting.front());
    m_queue->waiting.pop_front();
    return links;
}

void Receiver::forward(std::function<bool(Links)> dispatch) {
    while (auto links = take()) {
        if (!dispatch(std::move(*links))) {
            close(*m_queue);
            return;
        }
    }
    std::lock_guard lock(m_queue->mutex);
    if (m_queue->open)
        m_queue->dispatch = std::move(dispatch);
}

Request read_request(Links const& links, std::function<std::optional<std::string>(std::string_view)> const& code_of) {
    bool waiting = false;
    for (auto const& link : links) {
        auto text = zorv_core::white_space::trimmed(link);
        while (!text.empty() && text.back() == '/')
            text.remove_suffix(1);
        if (text == "tallowin://invitations") {
            // Only noted, since an invitation later in the list still wins.
            waiting = true;
            continue;
        }
        // A bare code is ignored even when code_of could read it, for lack of "://".
        if (text.find("://") != std::string_view::npos && code_of(text))
            return OpenInvitation{std::string(text)};
    }
    if (waiting)
        return ShowWaitingInvitations{};
    return Ignore{};
}

}
