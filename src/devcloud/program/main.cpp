// tallowin-devcloud: the local cloud service on loopback, for trying sharing on one
// computer and for the tests. Never installed.
//
//   tallowin-devcloud --state FOLDER [--port N] [--address 127.0.0.1|::1] [--port-file FILE]
//                     [--certificate PEM --key PEM] [--hello-ms N] [--silence-ms N]
//                     [--connections-per-account N] [--room-idle-ms N]
//
// Three bound the spaces' WebSockets (tests give them small values): the time for a hello,
// the longest silence, and the live connections of one account; the last is how long a
// space nobody uses keeps its room open.
// With a certificate and its key (for tests) it speaks https and wss only.
// Prints "listening on http://127.0.0.1:<port>" once it answers (and writes the port to the
// port file, when given), then serves until SIGINT or SIGTERM. What it makes in the state
// folder is for its own user alone; it takes as many descriptors as the system lets it.
#include "core/atomic_file.h"
#include "devcloud/service.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::fprintf(stderr, "usage: tallowin-devcloud --state FOLDER [--port N] [--address 127.0.0.1|::1] [--port-file FILE] "
                         "[--certificate PEM --key PEM] [--hello-ms N] [--silence-ms N] [--connections-per-account N] "
                         "[--room-idle-ms N]\n");
    return 2;
}

// A decimal number of at most `most`; none for anything else.
std::optional<unsigned long> number(std::string const& text, unsigned long most) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return std::nullopt;
    auto const n = std::strtoul(text.c_str(), nullptr, 10);
    if (n > most)
        return std::nullopt;
    return n;
}

}

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    ::umask(077);
    if (rlimit limit{}; ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::max(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 65536));
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    zorv_devcloud::Options options;
    std::string port_file;
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        std::string const value = argv[++i];
        if (arg == "--state") {
            options.state = value;
        } else if (arg == "--port") {
            auto const n = number(value, 65535);
            if (!n)
                return usage();
            options.port = static_cast<std::uint16_t>(*n);
        } else if (arg == "--hello-ms" || arg == "--silence-ms" || arg == "--room-idle-ms") {
            auto const n = number(value, 3'600'000);
            if (!n || *n == 0)
                return usage();
            (arg == "--hello-ms"     ? options.hello_time
             : arg == "--silence-ms" ? options.silence_time
                                     : options.room_idle) = std::chrono::milliseconds(*n);
        } else if (arg == "--connections-per-account") {
            auto const n = number(value, 1'000'000);
            if (!n || *n == 0)
                return usage();
            options.connections_per_account = *n;
        } else if (arg == "--address") {
            options.address = value;
        } else if (arg == "--port-file") {
            port_file = value;
        } else if (arg == "--certificate") {
            options.certificate = value;
        } else if (arg == "--key") {
            options.key = value;
        } else {
            return usage();
        }
    }
    if (options.state.empty())
        return usage();

    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);  // every thread made from here on too

    auto service = zorv_devcloud::Service::start(options);
    if (!service) {
        std::fprintf(stderr, "tallowin-devcloud: %s\n", service.error().to_string().c_str());
        return 1;
    }
    if (!port_file.empty()) {
        if (auto written = zorv_core::atomic_file::write(port_file, std::to_string((*service)->port()) + "\n"); !written) {
            std::fprintf(stderr, "tallowin-devcloud: %s\n", written.error().to_string().c_str());
            return 1;
        }
    }
    std::printf("listening on %s\n", (*service)->address().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stops, &signal);
    return 0;
}
