/*
 * Ends TLS in front of a plain socket: bytes from the client are decrypted and passed inside, and
 * answers are encrypted on their way out. `Context::load` prepares the certificate and key once,
 * and `relay` then serves one connection on the calling thread until either side ends. `relay`
 * closes neither descriptor; that stays with the caller.
 */
#include "devcloud/tls.h"

#include "core/descriptor.h"
#include "core/error.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace zorv_devcloud::tls {

using zorv_core::Error;
using zorv_core::Result;

namespace {

// Takes the oldest entry from this thread's OpenSSL error queue, so it has to be called right
// after the failing call.
std::string openssl_words() {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

// Bounds each single read and write, not their sum; 0 seconds lifts the limit.
void set_receive_limit(int descriptor, long seconds) {
    timeval limit{seconds, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

}

Result<std::shared_ptr<Context>> Context::load(Files const& files) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context)
        return tl::make_unexpected(Error::failed("make a TLS context: " + openssl_words()));
    // Owned from here on, so that each early return below frees the context.
    std::shared_ptr<Context> held(new Context(context));
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(context, files.certificate.c_str()) != 1)
        return tl::make_unexpected(Error::failed("read the certificate " + files.certificate.string() + ": " + openssl_words()));
    if (SSL_CTX_use_PrivateKey_file(context, files.key.c_str(), SSL_FILETYPE_PEM) != 1)
        return tl::make_unexpected(Error::failed("read the key " + files.key.string() + ": " + openssl_words()));
    if (SSL_CTX_check_private_key(context) != 1)
        return tl::make_unexpected(Error::failed("the key " + files.key.string() + " doesn't belong to the certificate"));
    return held;
}

Context::~Context() { SSL_CTX_free(static_cast<SSL_CTX*>(m_context)); }

void Context::relay(int outside, int inside) const {
    // OpenSSL writes to the socket with write(), which raises SIGPIPE once the client has
    // gone. Blocked on this thread (each relay has its own), the write fails with EPIPE and
    // the relay ends; a signal left pending goes with the thread.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_context));
    auto end = [&] {
        if (ssl)
            SSL_free(ssl);
        ::shutdown(inside, SHUT_RDWR);  // the served end hears the end at once
    };
    if (!ssl || SSL_set_fd(ssl, outside) != 1) {
        end();
        return;
    }
    // A client that connects and then says nothing would otherwise hold this thread for good in
    // `SSL_accept`.
    set_receive_limit(outside, 15);
    if (SSL_accept(ssl) != 1) {
        end();
        return;
    }
    set_receive_limit(outside, 0);  // the conversation itself waits as long as it lasts
    char buffer[65536];
    while (true) {
        // Bytes OpenSSL already decrypted don't wake a poll: take them first.
        bool from_outside = SSL_pending(ssl) > 0;
        bool from_inside = false;
        if (!from_outside) {
            pollfd waits[2] = {{outside, POLLIN, 0}, {inside, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Any event counts, not only `POLLIN`: a hang-up or error has to reach the read below,
            // which ends the loop, or `poll` would keep returning at once.
            from_outside = waits[0].revents != 0;
            from_inside = waits[1].revents != 0;
        }
        if (from_inside) {
            auto const got = ::recv(inside, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // Tells the client that the stream ended on purpose and wasn't cut.
                SSL_shutdown(ssl);
                break;
            }
            // On a blocking socket, OpenSSL by default returns only when all of it is written or
            // the write failed, so no loop over the rest is needed. The buffer is then free for
            // the other direction.
            if (SSL_write(ssl, buffer, static_cast<int>(got)) <= 0)
                break;
        }
        if (from_outside) {
            auto const got = SSL_read(ssl, buffer, sizeof buffer);
            if (got <= 0)
                break;
            if (!zorv_core::send_all(inside, std::string_view(buffer, static_cast<std::size_t>(got))))
                break;
        }
    }
    end();
}

}
