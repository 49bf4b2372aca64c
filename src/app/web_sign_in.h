// web_sign_in: signing in to the cloud on the web. The sign-in page opens in the default
// browser; the page ends by sending the browser to a "tallowin://signed-in?…" URL, which
// comes back to the program as an opened URL. A sign-in under way takes the first such
// URL, query included; every other URL goes on to the links channel.
//
// At most one sign-in waits at a time: starting another completes the earlier one with
// nothing, since its answer can no longer be told apart. Used on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::web_sign_in {

inline constexpr std::string_view callback_prefix = "tallowin://signed-in";

using Done = std::function<void(std::optional<std::string>)>;
// Shows the address in the browser; false when it could not.
using Opener = std::function<bool(std::string const& address)>;

// Whether the text can be handed to a browser: a scheme, "://", and no white space or
// control characters.
bool is_address(std::string_view text);

class SignIns {
public:
    // Opens the address and waits for the callback URL; `done` gets nothing at once when
    // the address is no address or the browser could not be opened.
    void start(std::string const& address, Opener const& open, Done done);
    // The URLs a sign-in does not take, in order, for the links channel.
    std::vector<std::string> route(std::vector<std::string> urls);
    // The sign-in under way ends with nothing (the window closed, the person gave up).
    void cancel();
    bool is_waiting() const { return static_cast<bool>(m_waiting); }

private:
    Done m_waiting;
};

}
