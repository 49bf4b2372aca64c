#pragma once
// A synchronous WebSocket client of one space connection for the service's tests, on
// Beast: frames are written as the device writes them and read back as text.

#include "core/json.h"
#include "core/json/read.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace devcloud_test {

class Socket {
public:
    Socket(std::uint16_t port, std::string const& space, std::string const& token) {
        namespace http = boost::beast::http;
        auto& tcp = boost::beast::get_lowest_layer(m_ws);
        tcp.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        m_ws.set_option(boost::beast::websocket::stream_base::decorator([token](boost::beast::websocket::request_type& request) {
            request.set(http::field::authorization, "Bearer " + token);
        }));
        m_ws.handshake("127.0.0.1:" + std::to_string(port), "/spaces/" + space + "/connect");
        m_ws.text(true);
    }

    // Sends a body on a stream, numbered after the last one sent there.
    void send(std::string const& stream, std::string const& body) {
        auto const seq = ++m_seq[stream];
        auto const text = R"({"seq":)" + std::to_string(seq) + R"(,"stream":")" + stream + R"(","body":)" + body + "}";
        m_ws.write(boost::asio::buffer(text));
    }
    void hello() {
        send("space", R"({"hello":{"protocol":1,"zorv":"0.1.0","member":{"id":"x","name":"x"}}})");
        until("space", "snapshot");
    }

    // The next frame as JSON; throws when none comes within 10 s.
    zorv_core::json::Value next() {
        auto const text = next_text();
        auto value = zorv_core::json::parse(text);
        return value ? *value : zorv_core::json::Value();
    }
    std::string next_text() {
        // A frame that never comes fails the read after 10 s instead of hanging the test.
        Reading reading;
        start_reading(reading);
        m_io.run_for(std::chrono::seconds(10));
        if (!reading.done) {
            boost::beast::get_lowest_layer(m_ws).cancel();
            m_io.restart();
            m_io.run();
            throw std::runtime_error("no frame came within 10 s");
        }
        if (reading.error)
            throw boost::system::system_error(reading.error);
        return boost::beast::buffers_to_string(m_buffer.data());
    }
    // Whether the connection is still open after `time`, reading (and so answering pings)
    // but sending nothing meanwhile; then it asks a search, whose answer ends the read.
    bool stays_open_for(std::chrono::milliseconds time) {
        auto const deadline = std::chrono::steady_clock::now() + time;
        bool asked = false;
        while (true) {
            Reading reading;
            start_reading(reading);
            if (!asked)
                m_io.run_until(deadline);
            if (!reading.done && !asked) {
                asked = true;
                auto const seq = ++m_seq["search"];
                m_asked = R"({"seq":)" + std::to_string(seq) + R"(,"stream":"search","body":{"id":1,"words":"x"}})";
                m_ws.async_write(boost::asio::buffer(m_asked), [](boost::beast::error_code, std::size_t) {});
            }
            if (!reading.done)
                m_io.run_for(std::chrono::seconds(10));
            if (!reading.done || reading.error)
                return false;
            if (asked && boost::beast::buffers_to_string(m_buffer.data()).find(R"("stream":"search")") != std::string::npos)
                return true;
        }
    }

    // The body of the next frame on `stream` whose body holds `kind`, skipping others.
    zorv_core::json::Value until(std::string const& stream, std::string const& kind) {
        while (true) {
            auto frame = next();
            auto const* object = frame.object();
            if (!object)
                continue;
            auto const* on = object->find("stream");
            auto const* body = object->find("body");
            if (!on || !on->string() || *on->string() != stream || !body)
                continue;
            if (kind.empty() || (body->object() && body->object()->find(kind)) || (body->string() && *body->string() == kind))
                return *body;
        }
    }

private:
    // One frame read into the buffer: whether it ended, and how.
    struct Reading {
        bool done = false;
        boost::beast::error_code error;
    };
    // Starts reading the next frame into the emptied buffer; the caller runs the loop.
    void start_reading(Reading& reading) {
        m_buffer.consume(m_buffer.size());
        m_ws.async_read(m_buffer, [&reading](boost::beast::error_code e, std::size_t) {
            reading.error = e;
            reading.done = true;
        });
        m_io.restart();
    }

    boost::asio::io_context m_io;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> m_ws{m_io};
    boost::beast::flat_buffer m_buffer;
    std::map<std::string, std::uint64_t> m_seq;
    std::string m_asked;
};

}
