// session_start: what every agent's session does before it talks: its folder must still be
// there, and opening the agent races the stop signal.
#pragma once

#include "agent/channel_asio.h"
#include "agent/link.h"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

namespace zorv_agent::link {

namespace net = boost::asio;  // <boost/asio/...>

template<class Opened>
struct OpenedIn {
    std::filesystem::path folder;
    Opened opened;
};

// `open(plan, folder, words)` gives a Result of what it opened or the StartError. Nothing
// when the start is over: refused, the link told why (no folder, or what `open` answered),
// or given up by the stop signal, when the start's frame and any process in it are gone.
template<class Open>
auto open_session(SessionPlan const& plan, Words const& words, Link& link, channel::Receiver<channel::Unit>& stop, Open open)
    -> net::awaitable<std::optional<OpenedIn<typename decltype(open(plan, std::filesystem::path(), words))::value_type::value_type>>> {
    using namespace boost::asio::experimental::awaitable_operators;
    auto folder = plan.existing_folder();
    if (!folder) {
        link.refuse({hub::StartKind::FailedToStart, no_folder});
        co_return std::nullopt;
    }
    // An opening that throws is a start that failed. The race waits for every racer while
    // none has succeeded, so a throw left to it would wait for a stop signal that the caller
    // sends only once the start has answered.
    using Opening = typename decltype(open(plan, std::filesystem::path(), words))::value_type;
    auto opening = [&]() -> net::awaitable<Opening> {
        try {
            co_return co_await open(plan, *folder, words);
        } catch (std::exception const&) {
            co_return tl::make_unexpected(hub::StartError{hub::StartKind::FailedToStart, words.could_not_start()});
        }
    };
    auto raced = co_await (opening() || channel::fired(stop));
    if (raced.index() == 1)
        co_return std::nullopt;
    auto opened = std::move(std::get<0>(raced));
    if (!opened) {
        link.refuse(std::move(opened.error()));
        co_return std::nullopt;
    }
    co_return OpenedIn<typename decltype(opened)::value_type>{std::move(*folder), std::move(*opened)};
}

}
