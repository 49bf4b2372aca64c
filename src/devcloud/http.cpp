#include "devcloud/http.h"

#include "core/ascii.h"
#include "core/descriptor.h"
#include "core/error.h"
#include "devcloud/tls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>

namespace zorv_devcloud::http {

using zorv_core::Error;
using zorv_core::Result;

struct Server::Connections {
    std::mutex mutex;
    std::condition_variable ended;
    std::set<int> open;
    std::size_t running = 0;
};

std::string const* Request::header(std::string_view name) const {
    return zorv_core::http_head::first_field(headers, name);
}

std::optional<std::string> Request::query_value(std::string_view key) const {
    for (auto const& [k, v] : query)
        if (k == key)
            return v;
    return std::nullopt;
}

Response Response::json(std::uint16_t status, zorv_core::json::Value const& value) {
    return Response{status, "application/json; charset=utf-8", zorv_core::json::compact(value), {}};
}

Response Response::text(std::uint16_t status, std::string_view words) {
    return Response{status, "text/plain; charset=utf-8", std::string(words) + "\n", {}};
}

Response Response::empty(std::uint16_t status) { return Response{status, {}, {}, {}}; }

Response Response::html(std::string page) { return Response{200, "text/html; charset=utf-8", std::move(page), {}}; }

std::string_view reason(std::uint16_t status) {
    switch (status) {
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 421: return "Misdirected Request";
    case 426: return "Upgrade Required";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

std::string head_of(Response const& response, bool keep_alive) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(reason(response.status)) + "\r\n";
    if (!response.content_type.empty())
        head += "Content-Type: " + response.content_type + "\r\n";
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    for (auto const& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

std::optional<std::string> percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            auto hex = [](char h) -> int {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            if (i + 2 >= text.size())
                return std::nullopt;
            int const high = hex(text[i + 1]);
            int const low = hex(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool Server::is_loopback(std::string_view address) { return address == "127.0.0.1" || address == "::1"; }

namespace {


// Appends what the socket has next; false at its end or on a failure.
bool received(int descriptor, std::string& buffer) {
    char chunk[65536];
    while (true) {
        auto const got = ::recv(descriptor, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

// The Host values that name this server: its address (bracketed for IPv6) or "localhost",
// with its port.
bool names_this_server(std::string_view host, std::string const& address, std::uint16_t port) {
    auto const with_port = ":" + std::to_string(port);
    auto const bracketed = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    return host == bracketed + with_port || host == "localhost" + with_port;
}

std::vector<std::pair<std::string, std::string>> query_pairs(std::string_view query, bool& ok) {
    std::vector<std::pair<std::string, std::string>> pairs;
    ok = true;
    while (!query.empty()) {
        auto const amp = query.find('&');
        auto const part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (part.empty())
            continue;
        auto const eq = part.find('=');
        auto key = percent_decoded(part.substr(0, eq));
        auto value = percent_decoded(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1));
        if (!key || !value) {
            ok = false;
            return {};
        }
        pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return pairs;
}

}

Result<std::unique_ptr<Server>> Server::listen(Setup setup) {
    if (!is_loopback(setup.address))
        return tl::make_unexpected(Error::failed("the local cloud service listens on 127.0.0.1 or ::1 only, not on " +
                                                 setup.address));
    bool const six = setup.address == "::1";
    int const listener = ::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return tl::make_unexpected(Error::failed(std::string("make a socket: ") + std::strerror(errno)));
    int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int bound = -1;
    if (six) {
        sockaddr_in6 at{};
        at.sin6_family = AF_INET6;
        at.sin6_port = htons(setup.port);
        at.sin6_addr = in6addr_loopback;
        bound = ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
    } else {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(setup.port);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
    }
    if (bound < 0 || ::listen(listener, 64) < 0) {
        auto const words = std::string(std::strerror(errno));
        ::close(listener);
        return tl::make_unexpected(Error::failed("listen on " + setup.address + ": " + words));
    }
    sockaddr_storage got{};
    socklen_t length = sizeof got;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&got), &length);
    std::uint16_t const port = six ? ntohs(reinterpret_cast<sockaddr_in6*>(&got)->sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in*>(&got)->sin_port);
    std::unique_ptr<Server> server(new Server());
    if (::pipe2(server->m_wake, O_CLOEXEC) < 0) {
        ::close(listener);
        return tl::make_unexpected(Error::failed(std::string("make a pipe: ") + std::strerror(errno)));
    }
    server->m_address = setup.address;
    server->m_setup = std::move(setup);
    server->m_port = port;
    server->m_listener = listener;
    server->m_connections = std::make_shared<Connections>();
    server->m_accept = std::thread([raw = server.get()] {
        pthread_setname_np(pthread_self(), "zorv-devcloud");
        raw->accept_loop();
    });
    return server;
}

Server::~Server() {
    m_stopped.store(true);
    if (m_wake[1] >= 0) {
        char const byte = 0;
        (void)!::write(m_wake[1], &byte, 1);
    }
    if (m_accept.joinable())
        m_accept.join();
    if (m_connections) {
        std::unique_lock lock(m_connections->mutex);
        for (int descriptor : m_connections->open)
            ::shutdown(descriptor, SHUT_RDWR);
        m_connections->ended.wait(lock, [&] { return m_connections->running == 0; });
    }
    for (int descriptor : {m_listener, m_wake[0], m_wake[1]})
        if (descriptor >= 0)
            ::close(descriptor);
}

void Server::accept_loop() {
    while (!m_stopped.load()) {
        pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0 || m_stopped.load())
            return;
        int const descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0)
            continue;
        // Answers and frames are small and come in bursts: send each at once.
        int one = 1;
        ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (!m_setup.tls) {
            start_thread("zorv-devcloud-c", {descriptor}, false, [this, descriptor] { serve(descriptor); });
            continue;
        }
        int pair[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) < 0) {
            ::close(descriptor);
            continue;
        }
        // The relay's descriptors are closed when it ends; the served end as serve() does.
        start_thread("zorv-devcloud-t", {descriptor, pair[0]}, true, [tls = m_setup.tls, descriptor, relayed = pair[0]] {
            tls->relay(descriptor, relayed);
        });
        start_thread("zorv-devcloud-c", {pair[1]}, false, [this, served = pair[1]] { serve(served); });
    }
}

void Server::start_thread(char const* name, std::vector<int> descriptors, bool owned, std::function<void()> work) {
    {
        std::scoped_lock lock(m_connections->mutex);
        m_connections->open.insert(descriptors.begin(), descriptors.end());
        ++m_connections->running;
    }
    std::thread([this, name, owned, descriptors = std::move(descriptors), work = std::move(work)] {
        pthread_setname_np(pthread_self(), name);
        work();
        std::scoped_lock lock(m_connections->mutex);
        for (int descriptor : descriptors) {
            if (!owned)
                break;
            m_connections->open.erase(descriptor);
            ::close(descriptor);
        }
        --m_connections->running;
        m_connections->ended.notify_all();
    }).detach();
}

void Server::serve(int descriptor) {
    std::string buffer;
    bool taken = false;
    auto answer = [&](Response const& response, bool keep_alive) {
        return zorv_core::send_all(descriptor, head_of(response, keep_alive) + response.body);
    };
    while (!m_stopped.load()) {
        // The head.
        std::size_t end = std::string::npos;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > max_head_bytes) {
                answer(Response::text(431, "The request's head is too long."), false);
                goto done;
            }
            if (!received(descriptor, buffer))
                goto done;
        }
        {
            auto head = zorv_core::http_head::parse_head(std::string_view(buffer).substr(0, end + 4), max_fields);
            buffer.erase(0, end + 4);
            if (!head) {
                answer(Response::text(400, "The request's head can't be read."), false);
                break;
            }
            Request request;
            request.method = head->method;
            request.target = head->target;
            request.headers = std::move(head->fields);
            auto const question = request.target.find('?');
            request.path = request.target.substr(0, question);
            bool query_ok = true;
            if (question != std::string::npos)
                request.query = query_pairs(std::string_view(request.target).substr(question + 1), query_ok);
            if (!query_ok) {
                answer(Response::text(400, "The request's query can't be read."), false);
                break;
            }
            auto const* host = request.header("host");
            if (!host || !names_this_server(*host, m_address, m_port)) {
                answer(Response::text(421, "This service answers only at its own loopback address."), false);
                break;
            }
            if (request.header("origin")) {
                answer(Response::text(403, "This service answers no web page."), false);
                break;
            }
            if (request.header("transfer-encoding")) {
                answer(Response::text(411, "Send a Content-Length."), false);
                break;
            }
            std::uint64_t length = 0;
            if (auto const* field = request.header("content-length")) {
                auto const value = zorv_core::http_head::decimal(*field);
                if (!value) {
                    answer(Response::text(400, "The Content-Length can't be read."), false);
                    break;
                }
                length = *value;
            }
            if (length > m_setup.max_body) {
                answer(Response::text(413, "The body is too large."), false);
                break;
            }
            auto const* upgrade = request.header("upgrade");
            if (request.method == "GET" && upgrade && zorv_core::ascii::equal_ignoring_case(*upgrade, "websocket")) {
                if (!buffer.empty()) {
                    answer(Response::text(400, "Nothing may follow an upgrade request before its answer."), false);
                    break;
                }
                auto refused = m_setup.upgrade(request, descriptor);
                if (refused) {
                    answer(*refused, false);
                    break;
                }
                taken = true;
                break;
            }
            while (buffer.size() < length)
                if (!received(descriptor, buffer))
                    goto done;
            request.body = buffer.substr(0, length);
            buffer.erase(0, length);
            bool keep_alive = true;
            if (auto const* connection = request.header("connection"))
                keep_alive = !zorv_core::ascii::equal_ignoring_case(*connection, "close");
            if (head->minor == 0)
                keep_alive = false;
            auto const response = m_setup.handler(request);
            if (response.cut) {
                zorv_core::send_all(descriptor, head_of(response, false) + response.body.substr(0, response.body.size() / 2));
                break;
            }
            if (!answer(response, keep_alive) || !keep_alive)
                break;
        }
    }
done:
    {
        std::scoped_lock lock(m_connections->mutex);
        m_connections->open.erase(descriptor);
    }
    if (!taken)
        ::close(descriptor);
}

}
