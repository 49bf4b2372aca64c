// peer: a conversation of an adapter driven over two pipes by the test itself, which plays
// the agent line by line: what the conversation writes is read back, and the agent's lines
// are written in. The conversation runs on the test's own io_context, advanced with
// `settle()` until nothing more happens.
#pragma once

#include "agent/channel_asio.h"
#include "agent/json.h"
#include "agent/link.h"
#include "agent/wire.h"
#include "print.h"
#include "run.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zorv_test {

namespace agent = zorv_agent;
using agent::json::Json;

class Peer {
public:
    Peer() {
        block_sigpipe();
        int to_test[2];
        int to_conversation[2];
        EXPECT_EQ(::pipe2(to_test, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(to_conversation, O_CLOEXEC), 0);
        m_written = to_test[0];
        ::fcntl(m_written, F_SETFL, O_NONBLOCK);
        m_say = to_conversation[1];
        m_pipes.emplace(agent::wire::Pipes{boost::asio::posix::stream_descriptor(io, to_test[1]),
                                           boost::asio::posix::stream_descriptor(io, to_conversation[0])});
        auto [reply, replies] = agent::channel::make<agent::link::StartReply>(io.get_executor());
        auto [events, received] = agent::channel::make<zorv_core::agent::AgentEvent>(io.get_executor());
        auto [commands, commanded] = agent::channel::make<agent::link::Command>(io.get_executor());
        m_replies = std::move(replies);
        m_events = std::move(received);
        m_commands = std::move(commands);
        m_commanded = std::move(commanded);
        link.emplace(std::move(reply), std::move(events));
    }
    ~Peer() {
        if (m_say >= 0)
            ::close(m_say);
        ::close(m_written);
    }

    agent::wire::Wire wire() { return agent::wire::Wire(std::move(*m_pipes)); }

    // Runs `step` until it reports the session over.
    template<class Conversation>
    void run(Conversation& conversation) {
        boost::asio::co_spawn(
            io,
            [](Conversation& c, agent::channel::Receiver<agent::link::Command>& commands, bool& over) -> boost::asio::awaitable<void> {
                while (!co_await c.step(commands)) {
                }
                over = true;
            }(conversation, m_commanded, m_over),
            boost::asio::detached);
        settle();
    }

    void say(Json const& line) {
        auto text = line.dump() + "\n";
        EXPECT_EQ(::write(m_say, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        settle();
    }
    void send(agent::link::Command command) {
        m_commands.send(std::move(command));
        settle();
    }
    void close_commands() {
        m_commands.reset();
        settle();
    }
    void end_output() {
        ::close(m_say);
        m_say = -1;
        settle();
    }

    // The lines written since the last call.
    std::vector<Json> written() {
        char buffer[65536];
        for (;;) {
            auto n = ::read(m_written, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_pending.append(buffer, static_cast<std::size_t>(n));
        }
        std::vector<Json> lines;
        for (auto feed = m_pending.find('\n'); feed != std::string::npos; feed = m_pending.find('\n')) {
            lines.push_back(Json::parse(m_pending.substr(0, feed)));
            m_pending.erase(0, feed + 1);
        }
        return lines;
    }
    // The events emitted since the last call.
    std::vector<zorv_core::agent::AgentEvent> events() {
        std::vector<zorv_core::agent::AgentEvent> got;
        for (;;) {
            auto polled = m_events.poll();
            auto* event = std::get_if<zorv_core::agent::AgentEvent>(&polled);
            if (!event)
                return got;
            got.push_back(std::move(*event));
        }
    }
    bool over() const { return m_over; }

    boost::asio::io_context io;
    std::optional<agent::link::Link> link;

private:
    // Runs what is ready until nothing has happened for a few milliseconds.
    void settle() {
        int idle = 0;
        while (idle < 5) {
            if (io.poll() == 0)
                ++idle;
            else
                idle = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a pause, not a wait: what it runs is already in the pipes
        }
    }

    int m_written = -1;
    int m_say = -1;
    std::string m_pending;
    std::optional<agent::wire::Pipes> m_pipes;
    agent::channel::Receiver<agent::link::StartReply> m_replies;
    agent::channel::Receiver<zorv_core::agent::AgentEvent> m_events;
    agent::channel::Sender<agent::link::Command> m_commands;
    agent::channel::Receiver<agent::link::Command> m_commanded;
    bool m_over = false;
};

}
