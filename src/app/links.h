// links: links opened with the program from outside (the "tallowin" scheme and the cloud's
// invitation addresses), carried from the system to the main window. They may arrive
// before the window exists and wait until it opens; they are delivered in the order the
// system handed them over.
//
// The channel is one queue of lists of links with many senders and one receiver. When the
// receiver is gone (the window failed to open, or closed), lists are dropped silently.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_mac::links {

using Links = std::vector<std::string>;

namespace detail {
struct Queue;
}

class Sender {
public:
    // Queues the list, or hands it to the forwarder at once; false when it was dropped.
    bool send(Links links) const;

private:
    friend std::pair<Sender, class Receiver> channel();
    explicit Sender(std::shared_ptr<detail::Queue> queue) : m_queue(std::move(queue)) {}
    std::shared_ptr<detail::Queue> m_queue;
};

class Receiver {
public:
    Receiver(Receiver&&) = default;
    Receiver& operator=(Receiver&&) = default;
    ~Receiver();

    // The oldest waiting list, if any.
    std::optional<Links> take();
    // Hands every waiting list and each later one to `dispatch`, in order. When `dispatch`
    // answers false (the window can no longer be reached) forwarding ends, the lists left
    // are dropped and later sends are refused.
    void forward(std::function<bool(Links)> dispatch);

private:
    friend std::pair<Sender, Receiver> channel();
    explicit Receiver(std::shared_ptr<detail::Queue> queue) : m_queue(std::move(queue)) {}
    std::shared_ptr<detail::Queue> m_queue;
};

std::pair<Sender, Receiver> channel();

// What a list of opened links asks the window to do.
struct OpenInvitation {
    std::string link;  // trimmed
    bool operator==(OpenInvitation const&) const = default;
};
struct ShowWaitingInvitations {
    bool operator==(ShowWaitingInvitations const&) const = default;
};
struct Ignore {
    bool operator==(Ignore const&) const = default;
};
using Request = std::variant<OpenInvitation, ShowWaitingInvitations, Ignore>;

// Each link trimmed of white space and trailing "/": "tallowin://invitations" is the
// waiting invitations; a link with "://" whose invitation code `code_of` reads is an
// invitation. The first invitation wins over the waiting invitations; else nothing.
Request read_request(Links const& links, std::function<std::optional<std::string>(std::string_view)> const& code_of);

}
