#include "devcloud/tls.h"
#include "fixtures/command_output.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace zorv_devcloud::tls {
namespace {

namespace fs = std::filesystem;

// A client that finishes the handshake and then goes away while the served side still has
// bytes for it: the relay's write meets a closed socket. That must end the relay quietly,
// not raise SIGPIPE, which ends a process that hasn't set the signal aside (as a test
// binary or another program embedding the service hasn't).
TEST(TlsRelay, AClientGoneAfterTheHandshakeEndsTheRelayWithoutASignal) {
    fs::path const folder = zorv_test::temp_path("tls-relay");
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string const made = zorv_test::command_output(
        "cd '" + folder.string() +
        "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout key.pem -out cert.pem "
        "-days 1 -subj /CN=localhost 2>/dev/null && echo made");
    ASSERT_EQ(made, "made\n");
    auto const context = Context::load({folder / "cert.pem", folder / "key.pem"});
    ASSERT_TRUE(context) << context.error().to_string();

    int outside[2], inside[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, outside), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inside), 0);
    std::thread relay([&] { (*context)->relay(outside[0], inside[0]); });

    SSL_CTX* client_context = SSL_CTX_new(TLS_client_method());
    SSL* client = SSL_new(client_context);
    SSL_set_fd(client, outside[1]);
    ASSERT_EQ(SSL_connect(client), 1);
    SSL_free(client);
    SSL_CTX_free(client_context);
    ::close(outside[1]);

    // Mostly the relay is still there and writes the answer to the gone client; when it saw
    // the client go first, it has already shut the served end and this send fails quietly.
    std::string const answer(4096, 'x');
    (void)::send(inside[1], answer.data(), answer.size(), MSG_NOSIGNAL);
    char byte;
    EXPECT_EQ(::recv(inside[1], &byte, 1, 0), 0);  // the relay shut the served end down
    relay.join();
    ::close(outside[0]);
    ::close(inside[0]);
    ::close(inside[1]);
    fs::remove_all(folder);
}

}
}
