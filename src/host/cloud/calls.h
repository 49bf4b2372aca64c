// calls: what the apps of a cloud space and the outside clients ask of the cloud through
// the space's link: offered functions run in the cloud (their emitted events reach this
// computer's apps before the answer), and the MCP server's reads, writes and calls made on
// behalf of an outside client or the chat agent, which wait a bounded time.
//
// The link never gives up on a request; the waits here do. An answer that comes after the
// wait is still taken by the link and dropped.
#pragma once

#include "core/host.h"
#include "core/protocol/from_device.h"
#include "host/space.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_host::cloud {

class Link;

// The caller of one app's offered functions for another app of a cloud space.
class CloudCall final : public zorv_core::host::Offered {
public:
    CloudCall(std::string from, std::string app, space::Space space, std::weak_ptr<Link> link);
    // Answered at once with "<space id> is closed" when the link is gone or the space
    // closed; otherwise when the cloud answers, across reconnections.
    void call(std::string const& function, std::vector<zorv_core::json::Value> args,
              zorv_core::host::ValueReply reply) override;

private:
    std::string m_from;
    std::string m_app;
    space::Space m_space;
    std::weak_ptr<Link> m_link;
};

// The offering of `app` to the app `from` in a cloud space; "<app> is not in this space
// anymore" when the cloud's state has no such app.
zorv_core::Result<zorv_core::host::Offering, std::string> offering(space::Space const& space, std::string const& from,
                                                                   std::string const& app);

// Who a request is made for: an outside MCP client's id, or the chat agent's kind.
struct Behalf {
    std::optional<std::string> client;
    std::optional<std::string> agent;
};

inline constexpr std::chrono::seconds read_wait{30};
inline constexpr std::chrono::seconds change_wait{60};

// "tallowin cloud didn't answer in time. A change may still land there: read again before
// making it again."
std::string late_text();

// Each answers with the link's note at once when the space isn't reached (nothing is
// sent), else waits for the cloud at most `limit`.
zorv_core::Result<std::vector<zorv_core::json::Object>, std::string> read_for_client(
    space::Space const& space, zorv_core::protocol::OneOffRead read, std::chrono::milliseconds limit = read_wait);
zorv_core::Result<zorv_core::host::Commit, std::string> write_on_behalf(space::Space const& space,
                                                                        zorv_core::host::Write write, Behalf who,
                                                                        std::chrono::milliseconds limit = change_wait);
// The called app stands as its own caller.
zorv_core::Result<zorv_core::json::Value, std::string> call_on_behalf(space::Space const& space, std::string const& app,
                                                                     std::string const& function,
                                                                     std::vector<zorv_core::json::Value> args, Behalf who,
                                                                     std::chrono::milliseconds limit = change_wait);

}
