#pragma once
// A WebSocket spoken by hand over a plain socket, for the service's tests that need what
// a library would not do: stay silent (answer no ping), send a close code no library
// sends, or see the bytes of the server's close frame exactly.

#include "client.h"

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace devcloud_test {

struct RawFrame {
    int opcode = -1;  // -1: the server closed the connection (or nothing came in time)
    std::string payload;
};

class RawSocket {
public:
    // Connects and upgrades; `status` is the answer's status (101 when it took).
    RawSocket(std::uint16_t port, std::string const& space, std::string const& token) {
        m_fd = connected_to(port);
        std::string const head = "GET /spaces/" + space + "/connect HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                 "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nAuthorization: Bearer " +
                                 token + "\r\n\r\n";
        write(head);
        while (m_in.find("\r\n\r\n") == std::string::npos)
            if (!fill(std::chrono::seconds(10)))
                break;
        auto const end = m_in.find("\r\n\r\n");
        if (m_in.size() >= 12 && end != std::string::npos) {
            status = std::stoi(m_in.substr(9, 3));
            answer = m_in.substr(0, end + 4);
            m_in.erase(0, end + 4);
        }
        if (status != 101) {
            answer += m_in;  // the refusal's body, when there is one
            while (fill(std::chrono::seconds(10)))
                answer += std::exchange(m_in, {});
        }
    }
    ~RawSocket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawSocket(RawSocket const&) = delete;
    RawSocket& operator=(RawSocket const&) = delete;

    // One frame from the client, masked as a client's are.
    void send(int opcode, std::string const& payload) {
        std::string frame(1, static_cast<char>(0x80 | opcode));
        auto const size = payload.size();
        if (size < 126) {
            frame += static_cast<char>(0x80 | size);
        } else {
            frame += static_cast<char>(0x80 | 126);
            frame += static_cast<char>(size >> 8);
            frame += static_cast<char>(size & 0xFF);
        }
        char const mask[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(mask, 4);
        for (std::size_t i = 0; i < size; ++i)
            frame += static_cast<char>(payload[i] ^ mask[i % 4]);
        write(frame);
    }
    void send_text(std::string const& text) { send(0x1, text); }
    void send_close(std::uint16_t code) { send(0x8, std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}); }

    // The next frame the server sends, answering nothing (pings included).
    RawFrame next(std::chrono::milliseconds within = std::chrono::seconds(10)) {
        auto const deadline = std::chrono::steady_clock::now() + within;
        while (true) {
            if (auto frame = take())
                return *frame;
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !fill(left))
                return {};
        }
    }
    // The code of the server's close frame; none when the connection ends (or 10 s pass)
    // without one.
    std::optional<std::uint16_t> close_code() {
        while (true) {
            auto const frame = next();
            if (frame.opcode < 0)
                return std::nullopt;
            if (frame.opcode == 0x8 && frame.payload.size() >= 2)
                return static_cast<std::uint16_t>(static_cast<unsigned char>(frame.payload[0]) << 8 |
                                                  static_cast<unsigned char>(frame.payload[1]));
        }
    }
    // Whether the server ends the connection within `within`, reading and answering nothing.
    bool ended_within(std::chrono::milliseconds within) {
        auto const deadline = std::chrono::steady_clock::now() + within;
        while (true) {
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (next(left).opcode < 0)
                return m_ended;
        }
    }

    int status = 0;
    std::string answer;  // the head of the answer, and the body of a refusal

private:
    void write(std::string const& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            auto const n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }
    // Reads what came within the time; false when the connection ended or nothing came.
    bool fill(std::chrono::milliseconds within) {
        pollfd polled{m_fd, POLLIN, 0};
        if (m_fd < 0 || ::poll(&polled, 1, static_cast<int>(within.count())) <= 0)
            return false;
        char buffer[65536];
        auto const n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_ended = true;
            return false;
        }
        m_in.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // A whole server frame (unmasked) from what was read, when there is one.
    std::optional<RawFrame> take() {
        if (m_in.size() < 2)
            return std::nullopt;
        auto const byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(m_in[i])); };
        std::uint64_t size = byte(1) & 0x7F;
        std::size_t at = 2;
        if (size == 126) {
            if (m_in.size() < 4)
                return std::nullopt;
            size = byte(2) << 8 | byte(3);
            at = 4;
        } else if (size == 127) {
            if (m_in.size() < 10)
                return std::nullopt;
            size = 0;
            for (std::size_t i = 2; i < 10; ++i)
                size = size << 8 | byte(i);
            at = 10;
        }
        if (m_in.size() < at + size)
            return std::nullopt;
        RawFrame frame{static_cast<int>(byte(0) & 0x0F), m_in.substr(at, size)};
        m_in.erase(0, at + size);
        return frame;
    }

    int m_fd = -1;
    bool m_ended = false;
    std::string m_in;
};

}
