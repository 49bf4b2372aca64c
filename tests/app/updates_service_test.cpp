/*
 * Checks the update service of a fixed copy and the fetching of its list of release notes over
 * real HTTP. Server forks a python3 child that serves a temporary folder and reports its port
 * through a pipe. The test writes good and broken lists into that folder, fetches them by address,
 * and expects nullopt for whatever can't be fetched or read.
 */
#include "app/updates/service.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace zorv_mac::updates {
namespace {

// python3's HTTP server on a free loopback port, serving a folder.
struct Server {
    pid_t pid = -1;
    int port = 0;

    explicit Server(std::filesystem::path const& folder) {
        int out[2];
        // The port stays 0 on this path, which the test's ASSERT_GT on the port turns into a
        // failure.
        if (::pipe(out) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            // The child leaves through _exit, so the test program's exit handlers and copied
            // output buffers don't run a second time in it.
            if (::chdir(folder.c_str()) != 0)
                ::_exit(1);
            // Port 0 lets the system choose a free one. The line is printed once the socket is
            // bound and listening, so whoever has read the port can connect. The flush is needed
            // because python buffers output that goes to a pipe.
            char const* script =
                "import http.server\n"
                "s = http.server.HTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
                "print(s.server_address[1], flush=True)\n"
                "s.serve_forever()\n";
            ::execl(ZORV_PYTHON3, ZORV_PYTHON3, "-c", script, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The port's line; the pipe stays open while the server runs, so it may write more.
        m_output = out[0];
        std::string line;
        char c = 0;
        // Blocks until the newline or the end of the pipe. The parent has closed its own write
        // end, so a child that dies early ends the loop, and atoi makes 0 of the empty line.
        while (::read(m_output, &c, 1) == 1 && c != '\n')
            line += c;
        port = std::atoi(line.c_str());
    }
    ~Server() {
        ::close(m_output);
        // A failed pipe or fork leaves -1 here, and kill with -1 would signal every process the
        // user may signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::string at(std::string const& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    int m_output = -1;
};

TEST(Updates, AFixedCopySendsIdleThenUnavailableAndCloses) {
    auto const updates = fixed_copy_updates();
    auto states = updates->start(true);
    updates->check_now();
    updates->restart_to_update();
    // The two requests above add no state of their own: the stream holds exactly Idle and
    // Unavailable. An empty take alone could mean "nothing yet", so is_done also checks that the
    // stream has closed.
    EXPECT_EQ(states.try_take(), updating::Updating{updating::Idle{}});
    EXPECT_EQ(states.try_take(), updating::Updating{updating::Unavailable{}});
    EXPECT_EQ(states.try_take(), std::nullopt);
    EXPECT_TRUE(states.is_done());
}

TEST(Updates, TheReleaseNotesListIsFetchedFromBesideTheFeed) {
    zorv_test::TempRoot root("updates-server");
    std::filesystem::create_directories(root.path / "feed");
    zorv_test::put_file(root.path / "feed" / "updates.json",
                        R"({"newest": "1.2.0", "download": "https://example.com/get",
                            "updates": [{"version": "1.2.0", "released": "2026-03-05", "notes": "Faster."}]})");
    // Well-formed JSON that is still refused as a list, which is a different failure from the 404
    // below.
    zorv_test::put_file(root.path / "feed" / "broken.json", R"({"newest": "1.2"})");
    // Declared after root, so the child is stopped before root is destroyed.
    Server server(root.path);
    ASSERT_GT(server.port, 0);

    auto const list = read_published(server.at("/feed/updates.json"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->newest, (feed::Version{1, 2, 0}));
    ASSERT_EQ(list->updates.size(), 1u);
    EXPECT_EQ(list->updates[0].notes, "Faster.");

    EXPECT_EQ(read_published(server.at("/feed/missing.json")), std::nullopt) << "404 is a failure";
    EXPECT_EQ(read_published(server.at("/feed/broken.json")), std::nullopt);
    EXPECT_EQ(read_published("http://127.0.0.1:1/updates.json"), std::nullopt) << "nobody listens";

    ::setenv("ZORV_UPDATE_FEED", server.at("/feed/appcast.xml").c_str(), 1);
    // No appcast.xml exists in the served folder; only the updates.json next to that address does.
    // An equal list therefore shows that the feed's last path part was swapped and the feed itself
    // wasn't needed.
    auto const published = fixed_copy_updates()->published();
    ::unsetenv("ZORV_UPDATE_FEED");
    EXPECT_EQ(published, list);
}

}
}
