// What careless local peers make the tallowin-devcloud program hold: its resident memory
// (MiB) and threads before each load (kept small enough for a shared machine), at their peak during it, and after it ended. Each
// measurement starts a program of its own; run it against another build of the program by
// naming it in ZORV_DEVCLOUD_UNDER_TEST (and extra arguments, split at spaces, in
// ZORV_DEVCLOUD_ARGS), so that two builds compare on one machine.
// - BigFrames: 4 connections of one account in one space send 9 MiB live events as fast
//   as their sockets take them (5 each) and read nothing.
// - DeafReader: a connection with a 4 KiB receive buffer reads nothing while another
//   connection of the space sends 200 events of 1 MiB.
// - SpacesMade: 500 spaces made and then left alone for 3 s; then the program starts
//   again and the account lists its spaces once.
// - SlowFileReaders: 15 readers of a 20 MiB file with 4 KiB receive buffers take only the
//   answer's head.
#include "core/sha256.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each benchmark spawns the program, reads the port it wrote to a file, signs in and makes a space
// over plain HTTP, then puts its load on through raw blocking sockets. Memory and thread counts
// come from the program's entry in /proc, so what this process allocates for frames and files
// isn't counted. The order matters: read the figures before the load, start the sampler, run the
// load, wait, then report, which ends the sampling before it reads the last figures. The program's
// state folder outlives a stop and start, and goes only when its owner is destroyed.
constexpr std::size_t mib = 1024 * 1024;

// The environment variable wins over the path compiled in. With neither, the path is empty, the
// spawn fails, the port stays 0 and each benchmark is skipped.
std::string program_path() {
    if (char const* named = std::getenv("ZORV_DEVCLOUD_UNDER_TEST"))
        return named;
#ifdef ZORV_DEVCLOUD_PROGRAM
    return ZORV_DEVCLOUD_PROGRAM;
#else
    return {};
#endif
}

// Words are split at whitespace with no quoting, so one argument can't hold a space. They go after
// the fixed arguments of the command line.
std::vector<std::string> extra_args() {
    std::vector<std::string> args;
    if (char const* given = std::getenv("ZORV_DEVCLOUD_ARGS")) {
        std::istringstream words(given);
        for (std::string word; words >> word;)
            args.push_back(word);
    }
    return args;
}

// The program on a state folder of its own, ended by its id.
struct Program {
    // The name differs between benchmark processes but not within one: two of these alive at once
    // would share the folder, and the second would wipe the first's state.
    fs::path folder = fs::temp_directory_path() / ("devcloud-memory-bench-" + std::to_string(::getpid()));
    pid_t pid = 0;
    std::uint16_t port = 0;

    Program() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        start();
    }
    ~Program() {
        stop();
        fs::remove_all(folder);
    }
    // Spawns the program and waits up to 30 s (3000 waits of 10 ms) for its port file. Failure is
    // reported only as `port` 0, which callers must check. It may be called again after stop():
    // the state folder is kept, so accounts and spaces from the earlier run are still there.
    void start() {
        auto const port_file = folder / "port";
        // A file left by an earlier run would end the wait below at once and give the old port.
        fs::remove(port_file);
        std::vector<std::string> args{program_path(), "--state", (folder / "state").string(), "--port-file",
                                      port_file.string()};
        for (auto& arg : extra_args())
            args.push_back(arg);
        // These pointers lead into the strings of `args`, so `args` must be complete before this
        // loop and stay alive until the spawn.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // posix_spawn takes argv[0] as a path and doesn't search PATH. `pid` is set back to 0 on
        // failure because its value is then unspecified.
        if (::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&quiet);
        for (int i = 0; pid && i < 3000 && !fs::exists(port_file); ++i)
            std::this_thread::sleep_for(10ms);
        std::ifstream in(port_file);
        // When the file never appeared the extraction leaves `port` untouched, so without this a
        // restart that failed would keep the old port and look started.
        port = 0;
        in >> port;
    }
    void stop() {
        // The check matters: kill with pid 0 would signal this process's own group. Clearing `pid`
        // afterwards makes a second call, such as the destructor's, do nothing.
        if (pid) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
            pid = 0;
        }
    }
    // Finds the line that begins with the name and a colon, then lets strtol skip the blanks and
    // stop at the unit: "VmRSS:   51200 kB" gives 51200. The answer is 0 when the process or the
    // line isn't there.
    long status(std::string const& field) const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(field + ":", 0) == 0)
                return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        return 0;
    }
    // The kernel gives VmRSS in kB, so 51200 becomes 50 MiB.
    double rss_mib() const { return static_cast<double>(status("VmRSS")) / 1024; }
    double threads() const { return static_cast<double>(status("Threads")); }
};

// Samples the program's memory and threads until it is stopped, for their peaks.
class Sampler {
public:
    // Holds a reference, so the program must outlive the sampler. The first values are taken
    // before the thread starts, so a peak is never below them; from then on only the thread writes
    // the peaks, which is why a separate load and store are enough.
    explicit Sampler(Program const& program) : m_program(program) {
        m_rss = program.rss_mib();
        m_threads = program.threads();
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                m_rss = std::max(m_rss.load(), m_program.rss_mib());
                m_threads = std::max(m_threads.load(), m_program.threads());
                // A peak shorter than the time between two samples can be missed.
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    ~Sampler() { stop(); }
    // May be called more than once: report() calls it and the destructor calls it again, when
    // there is no thread left to join.
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    double rss() const { return m_rss; }
    double threads() const { return m_threads; }

private:
    Program const& m_program;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_rss{0}, m_threads{0};
    std::thread m_thread;
};

// A blocking loopback connection that the caller must close, or -1. The receive buffer is set
// before connect because TCP settles its window scaling in the handshake; 0 leaves the system's
// default. SOCK_CLOEXEC keeps the socket out of any program spawned later.
int connected(std::uint16_t port, int receive_buffer = 0) {
    int const s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receive_buffer)
        ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Loops because send may take only part of the bytes, and blocks while the peer's buffers are
// full. MSG_NOSIGNAL turns a closed peer into a false answer instead of a SIGPIPE that would end
// the benchmark. True means the kernel took the bytes, not that the program read them.
bool send_all(int s, std::string_view bytes) {
    while (!bytes.empty()) {
        auto const sent = ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads up to the end of a head; the head.
std::string head_of(int s) {
    // One byte at a time, so nothing after the blank line is consumed: what follows the head stays
    // in the socket. A connection that ends early gives the part that came.
    std::string got;
    char c = 0;
    while (got.find("\r\n\r\n") == std::string::npos && ::recv(s, &c, 1, 0) == 1)
        got += c;
    return got;
}

// Asks for `Connection: close` and reads until the stream ends, so no length has to be parsed. The
// status isn't looked at: an error's body comes back like any other, and a failed connection gives
// an empty string.
std::string request(std::uint16_t port, std::string const& method, std::string const& target, std::string const& body,
                    std::string const& token = {}) {
    int const s = connected(port);
    if (s < 0)
        return {};
    std::string head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                       "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (!token.empty())
        head += "Authorization: Bearer " + token + "\r\n";
    send_all(s, head + "\r\n" + body);
    std::string got;
    char buffer[65536];
    for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    ::close(s);
    auto const at = got.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : got.substr(at + 4);
}

std::string field(std::string const& json, std::string const& key) {
    auto const at = json.find("\"" + key + "\":\"");
    if (at == std::string::npos)
        return {};
    // The 4 counts the key's two quotes, the colon and the value's opening quote. In
    // {"token":"abc"} the match is at 1, the value starts at 1 + 5 + 4 = 10 and ends before the
    // quote at 13. Only compact JSON with a string value matches.
    auto const start = at + key.size() + 4;
    return json.substr(start, json.find('"', start) - start);
}

std::string signed_in(std::uint16_t port, std::string const& name) {
    return field(request(port, "POST", "/sign-in/dev", R"({"name":")" + name + R"(","device":"d"})"), "token");
}

std::string new_space(std::uint16_t port, std::string const& token) {
    return field(request(port, "POST", "/spaces", R"({"name":"S","letter":"S","color":"blue"})", token), "id");
}

// A text frame with a mask of zeros, which leaves the payload as it is.
std::string ws_frame(std::string const& text) {
    // 0x81 is a final frame of type text. The 0x80 added to each length below is the mask bit,
    // which the protocol requires of every client frame.
    std::string frame("\x81", 1);
    auto const n = text.size();
    // The length takes 7 bits, or the marker 126 and two bytes, or the marker 127 and eight, high
    // byte first. A text of 300 bytes gives 126, 0x01, 0x2c; a 9 MiB event takes the eight-byte
    // form.
    if (n < 126) {
        frame += static_cast<char>(0x80 | n);
    } else if (n < 65536) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(n >> 8);
        frame += static_cast<char>(n & 0xff);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += static_cast<char>((n >> shift) & 0xff);
    }
    frame += std::string(4, '\0');
    return frame + text;
}

// An upgraded and greeted connection; -1 when it was refused.
int greeted(std::uint16_t port, std::string const& space, std::string const& token, int receive_buffer = 0) {
    int const s = connected(port, receive_buffer);
    if (s < 0)
        return -1;
    send_all(s, "GET /spaces/" + space + "/connect HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                    "Sec-WebSocket-Version: 13\r\nAuthorization: Bearer " + token + "\r\n\r\n");
    if (head_of(s).rfind("HTTP/1.1 101", 0) != 0) {
        ::close(s);
        return -1;
    }
    // Returns without waiting for the answer to the hello, so callers sleep before they take their
    // first figures. Whatever the program sends on this connection stays unread.
    send_all(s, ws_frame(R"({"seq":1,"stream":"space","body":{"hello":{"protocol":1,"zorv":"0.1.0","member":{"id":"x","name":"x"}}}})"));
    return s;
}

// `size` is the length of the value alone; the JSON around it comes on top. The hello used seq 1,
// so callers number events from 2.
std::string big_event(std::size_t seq, std::size_t size) {
    return ws_frame(R"({"seq":)" + std::to_string(seq) + R"(,"stream":"live","body":{"event":{"app":"notes","name":"big","value":")" +
                    std::string(size, 'x') + R"("}}})");
}

// Whether the program started; a benchmark whose program didn't start is skipped with that reason.
bool started(benchmark::State& state, Program const& program) {
    if (!program.port)
        state.SkipWithError("tallowin-devcloud didn't start");
    return program.port != 0;
}

// Ends the sampling and gives the program's memory and threads before, at their peak and after.
void report(benchmark::State& state, Program const& program, double rss_before, double threads_before,
            Sampler& sampler, std::string const& prefix = {}) {
    sampler.stop();
    state.counters[prefix + "rss_before_MiB"] = rss_before;
    state.counters[prefix + "rss_peak_MiB"] = sampler.rss();
    state.counters[prefix + "rss_after_MiB"] = program.rss_mib();
    state.counters[prefix + "threads_before"] = threads_before;
    state.counters[prefix + "threads_peak"] = sampler.threads();
    state.counters[prefix + "threads_after"] = program.threads();
}

void Memory_BigFrames(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        // Leaving the loop early is allowed by the library only because started() has called
        // SkipWithError.
        if (!started(state, program))
            return;
        auto const ann = signed_in(program.port, "Ann");
        auto const space = new_space(program.port, ann);
        std::vector<int> senders;
        for (int i = 0; i < 4; ++i)
            senders.push_back(greeted(program.port, space, ann));
        std::this_thread::sleep_for(500ms);  // every greeting answered
        auto const rss = program.rss_mib(), threads = program.threads();
        Sampler sampler(program);
        std::atomic<std::size_t> sent{0};
        std::vector<std::thread> sending;
        // Built once and only read by the threads, which share it by reference. Four senders of
        // five frames offer about 180 MiB in all.
        auto const frame = big_event(2, 9 * mib);
        for (int s : senders)
            sending.emplace_back([&, s] {
                // A refused connection (-1) sends nothing, and a sender stops at its first failed
                // frame, so `frames_taken` is at most 20.
                for (int n = 0; n < 5 && s >= 0 && send_all(s, frame); ++n)
                    ++sent;
            });
        for (auto& thread : sending)
            thread.join();
        std::this_thread::sleep_for(2s);  // what the program does with what it took
        for (int s : senders)
            if (s >= 0)
                ::close(s);
        std::this_thread::sleep_for(2s);
        report(state, program, rss, threads, sampler);
        state.counters["frames_taken"] = static_cast<double>(sent.load());
    }
}
// The time reported includes the program's start and the fixed sleeps; the counters are the
// result.
BENCHMARK(Memory_BigFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void Memory_DeafReader(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        if (!started(state, program))
            return;
        auto const ann = signed_in(program.port, "Ann");
        auto const space = new_space(program.port, ann);
        int const deaf = greeted(program.port, space, ann, 4096);
        int const sender = greeted(program.port, space, ann);
        std::this_thread::sleep_for(500ms);
        auto const rss = program.rss_mib(), threads = program.threads();
        Sampler sampler(program);
        // Each event is built anew with its own seq, 2 to 201, for about 200 MiB in all. If the
        // program stops reading from the sender, this loop blocks rather than dropping events.
        for (std::size_t n = 0; n < 200; ++n)
            if (!send_all(sender, big_event(n + 2, mib)))
                break;
        std::this_thread::sleep_for(3s);
        ::close(deaf);
        ::close(sender);
        std::this_thread::sleep_for(3s);
        report(state, program, rss, threads, sampler);
    }
}
BENCHMARK(Memory_DeafReader)->Iterations(1)->Unit(benchmark::kMillisecond);

void Memory_SpacesMade(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        if (!started(state, program))
            return;
        auto const ann = signed_in(program.port, "Ann");
        auto const rss = program.rss_mib(), threads = program.threads();
        {
            Sampler sampler(program);
            for (int n = 0; n < 500; ++n)
                new_space(program.port, ann);
            std::this_thread::sleep_for(3s);
            report(state, program, rss, threads, sampler);
        }
        // The first sampler must have ended by here: its thread reads `pid`, which stop() and
        // start() change.
        program.stop();
        program.start();
        auto const rss_start = program.rss_mib(), threads_start = program.threads();
        Sampler sampler(program);
        auto const started = std::chrono::steady_clock::now();
        // The token from before the restart is used again, but the port is read afresh, as the new
        // process may have another.
        auto const listed = request(program.port, "GET", "/spaces", {}, ann);
        state.counters["list_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        std::this_thread::sleep_for(500ms);
        report(state, program, rss_start, threads_start, sampler, "restart_");
        // Counts opening braces instead of parsing, so every object in the answer counts; an empty
        // answer gives 0.
        state.counters["listed"] = static_cast<double>(std::count(listed.begin(), listed.end(), '{'));
    }
}
BENCHMARK(Memory_SpacesMade)->Iterations(1)->Unit(benchmark::kMillisecond);

void Memory_SlowFileReaders(benchmark::State& state) {
    for (auto _ : state) {
        Program program;
        if (!started(state, program))
            return;
        auto const ann = signed_in(program.port, "Ann");
        auto const space = new_space(program.port, ann);
        std::string bytes(20 * mib, '\0');
        // The seed is fixed, so each run stores the same bytes under the same hash, which is also
        // the file's name in the target.
        std::mt19937_64 random(7);
        for (auto& byte : bytes)
            byte = static_cast<char>(random());
        auto const hash = zorv_core::sha256::hex(zorv_core::sha256::of(bytes));
        auto const target = "/spaces/" + space + "/files/" + hash;
        request(program.port, "PUT", target, bytes, ann);
        std::this_thread::sleep_for(500ms);
        auto const rss = program.rss_mib(), threads = program.threads();
        Sampler sampler(program);
        std::vector<int> readers;
        for (int i = 0; i < 15; ++i) {
            int const s = connected(program.port, 4096);
            send_all(s, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(program.port) +
                            "\r\nConnection: close\r\nAuthorization: Bearer " + ann + "\r\n\r\n");
            // After the head nothing more is read, so the small receive buffer fills and the rest
            // of the 20 MiB has to wait on the program's side until the sockets close.
            head_of(s);
            readers.push_back(s);
        }
        std::this_thread::sleep_for(2s);
        for (int s : readers)
            ::close(s);
        std::this_thread::sleep_for(2s);
        report(state, program, rss, threads, sampler);
    }
}
BENCHMARK(Memory_SlowFileReaders)->Iterations(1)->Unit(benchmark::kMillisecond);

}
