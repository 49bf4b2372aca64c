/*
 * Checks that https and wss connections are made only when the server's certificate comes from the
 * authority the caller trusts. The fixture makes two authorities and a server certificate signed
 * by the first, then starts an openssl server with it. The first test asks that server directly
 * through Carrier; the second uses the same certificate files for the local cloud service and
 * follows a sign-in and a space's link. In both, the second authority serves as the wrong one.
 */
#include "cloud_fixture.h"
#include "fixtures/command_output.h"
#include "fixtures/loopback_port.h"
#include "fixtures/temp_path.h"
#include "host/cloud/carrier.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace zorv_host::cloud {
namespace {

namespace fs = std::filesystem;

// Binds a socket to learn a port and closes it again so that the openssl server can listen there.
// The number is in host byte order, since accepts puts it through htons itself.
std::uint16_t free_port() {
    int const s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto const port = zorv_test::bind_to_loopback(s);
    ::close(s);
    return port;
}

// Probes by connecting and sends nothing; the socket is closed whether or not the connection was
// made.
bool accepts(std::uint16_t port) {
    int const s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool const ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

// OpenSSL's own test server with a certificate for "localhost" from a test authority.
class CarrierTls : public ::testing::Test {
protected:
    void SetUp() override {
        folder = zorv_test::temp_path("tls");
        // Leftovers of an earlier run would otherwise mix with the new keys and certificates.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Has to be written before the script runs, since signing the server certificate reads it.
        // The names in it are what a client compares with the host it asked for.
        std::ofstream(folder / "san.ext") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n";
        auto const f = folder.string();
        auto const key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
        // The steps are joined with && and their errors are thrown away, so the final "made" is
        // the one sign that all of them worked. ca.pem signs server.pem; other.pem signs nothing.
        std::string const script =
            "cd '" + f + "' && openssl req -x509" + key + "-keyout ca.key -out ca.pem -days 1 -subj /CN=test-ca 2>/dev/null && "
            "openssl req -x509" + key + "-keyout other.key -out other.pem -days 1 -subj /CN=other-ca 2>/dev/null && "
            "openssl req" + key + "-keyout server.key -out server.csr -subj /CN=localhost 2>/dev/null && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 1 "
            "-extfile san.ext 2>/dev/null && echo made";
        ASSERT_EQ(zorv_test::command_output(script), "made\n");
        port = free_port();
        // The server runs in the background with its output discarded, so the text read here is
        // just the process id from echo.
        auto const pid = zorv_test::command_output("cd '" + f + "' && (openssl s_server -quiet -www -accept 127.0.0.1:" +
                                                   std::to_string(port) +
                                                   " -cert server.pem -key server.key </dev/null >/dev/null 2>&1 & echo $!)");
        server = std::stoi(pid);
        // At most 400 waits of 25 ms, about 10 seconds, and fewer as soon as a connection is
        // taken.
        for (int i = 0; i < 400 && !accepts(port); ++i)
            ::usleep(25000);  // waits for the server to listen, not for a time
        ASSERT_TRUE(accepts(port));
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early and server is still 0; kill with 0 would
        // signal the whole process group of the test.
        if (server > 0)
            ::kill(server, SIGTERM);
        fs::remove_all(folder);
    }
    fs::path folder;
    std::uint16_t port = 0;
    pid_t server = 0;
};

TEST_F(CarrierTls, TheGivenAuthorityIsTrustedAndNoOther) {
    auto const address = "https://localhost:" + std::to_string(port);
    auto const trusted = Carrier::within(address, std::nullopt, std::chrono::seconds(15), Trust{folder / "ca.pem"});
    auto const answer = trusted.get("/");
    ASSERT_TRUE(answer) << debug(answer.error());
    EXPECT_EQ(answer->status, 200);
    auto const other = Carrier::within(address, std::nullopt, std::chrono::seconds(15), Trust{folder / "other.pem"});
    // A certificate that isn't trusted looks to the caller like a server that doesn't answer. The
    // 200 above shows that the server is up, so the authority makes the difference.
    EXPECT_EQ(other.get("/").error(), no_answer());
    // With no Trust given, the test authority is unknown and the request fails in the same way.
    auto const system = Carrier::within(address, std::nullopt, std::chrono::seconds(15));
    EXPECT_EQ(system.get("/").error(), no_answer());
}

// The local cloud service with the same test certificate: requests go over https and a
// cloud space's link over wss when the authority is trusted; with another authority
// nothing is sent and the link stays cut off.
TEST_F(CarrierTls, TheLocalCloudOverHttpsAndWss) {
    cloud_test::CloudFixture cloud(cloud_test::FixtureSetup{false, folder / "server.pem", folder / "server.key", folder / "ca.pem"});
    ASSERT_EQ(cloud.address().rfind("https://localhost:", 0), 0u) << cloud.address();
    auto& ann = cloud.root("ann");
    auto const signed_in = sign_in_to_cloud_by_name(ann, "Ann", "a");
    ASSERT_TRUE(signed_in) << debug(signed_in.error());
    auto shared = make_cloud_space(ann, "shared", {"Shared", "S", "blue"});
    ASSERT_TRUE(shared) << debug(shared.error());
    auto const& link = shared->link();
    ASSERT_TRUE(cloud_test::wait_for(*link, [&] { return link->reach() == home::HomeReach::Reached; }))
        << home::reach_name(link->reach());

    auto& ben = cloud.root("ben", folder / "other.pem");
    EXPECT_EQ(sign_in_to_cloud_by_name(ben, "Ben", "b").error(), no_answer());
    // Ann's session on a root that trusts another authority: the link never gets through.
    ASSERT_TRUE(ben.services().cloud->keep_session(*signed_in));
    // Opening succeeds even though the cloud can't be reached; the failure shows only in the
    // link's reach, which is waited for below.
    auto opened = open_cloud_space(ben, "shared", link->cloud_id());
    ASSERT_TRUE(opened) << opened.error().to_string();
    auto const& cut = opened->link();
    ASSERT_TRUE(cloud_test::wait_for(*cut, [&] { return cut->reach() == home::HomeReach::CutOff; }));
}

}
}
