/*
 * Runs the compiler as a child process and exchanges packets with it over a socket pair.
 * Process::transform holds the state's mutex while exchange has ensure_running reuse or start a
 * child, sends the requests as one block and reads packets until each id has its answer. An error
 * on that path drops the child, so the next call begins with a new process and an empty buffer. A
 * new child's greeting must be read first, because its body is the bare version text and not
 * something read_packet could parse.
 */
#include "runtime/compile/esbuild_process.h"

#include "core/descriptor.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ZORV_ESBUILD
#define ZORV_ESBUILD ""
#endif

extern char** environ;

namespace zorv_runtime::compile::esbuild {

namespace json = zorv_core::json;
namespace fs = std::filesystem;
using zorv_core::Descriptor;
using Answers = zorv_core::Result<std::vector<json::Value>, std::string>;

// Follows the running program's own link, so the working directory plays no part: /opt/x/bin/app
// looks for /opt/x/lib/tallowin/esbuild/esbuild. When that is missing or not executable, the
// build's path is returned without a check.
fs::path Process::installed() {
    std::error_code ec;
    auto executable = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = executable.parent_path().parent_path() / "lib" / "tallowin" / "esbuild" / "esbuild";
        if (::access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return ZORV_ESBUILD;
}

namespace {

// A running compiler: its process and our end of its socket.
struct Running {
    pid_t pid = -1;
    Descriptor socket;
    std::string buffer;  // bytes read and not yet taken as packets

    ~Running() {
        socket.close();  // the service ends when its input does
        // The kill comes before the wait, so the wait does not depend on the child noticing the
        // closed socket, and the wait leaves no zombie. A pid of -1 skips both.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
};

// Reads errno, so it has to be called before anything else can change it.
std::string errno_text(std::string_view what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// The child it returns is spawned but not yet heard from; ensure_running still has to read its
// greeting.
zorv_core::Result<std::unique_ptr<Running>, std::string> start(fs::path const& program) {
    int ends[2];
    // Close-on-exec keeps both ends out of children that other threads may start; a stray copy of
    // our end would stop the compiler from seeing its input close. The copies dup2 makes for the
    // child's 0 and 1 do not carry the flag, so they survive the exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return tl::make_unexpected(errno_text("could not make the compiler's socket"));
    Descriptor ours(ends[0]);
    Descriptor theirs(ends[1]);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, theirs.get(), 0);
    posix_spawn_file_actions_adddup2(&files, theirs.get(), 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // Every signal at its default and none blocked: the program ignores SIGPIPE and some
    // of its threads block signals, which a child must not inherit.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // The two signal sets below take effect only through these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    std::string flag = fmt::format("--service={}", version);
    std::string name = program.string();
    char* argv[] = {name.data(), flag.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number instead of reporting through errno, so errno_text would
    // not fit here.
    int failed = ::posix_spawn(&pid, name.c_str(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return tl::make_unexpected(fmt::format("could not start {}: {}", name, std::strerror(failed)));
    auto running = std::make_unique<Running>();
    running->pid = pid;
    running->socket = std::move(ours);
    return running;
}

using Clock = std::chrono::steady_clock;
constexpr std::string_view late = "the compiler did not answer in time";

// The body of the next packet, waiting until `deadline`.
zorv_core::Result<std::string, std::string> next_packet(Running& running, Clock::time_point deadline) {
    // The buffer is tried before the socket, because one recv can bring several packets and the
    // surplus must be handed out by later calls without polling. A packet already complete is
    // therefore returned even after the deadline.
    for (;;) {
        if (running.buffer.size() >= 4) {
            std::uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(running.buffer[static_cast<std::size_t>(i)])) << (8 * i);
            // Written as a subtraction because length + 4 would wrap in 32 bits for a length near
            // 2^32. With a length of 9, nothing is taken until 13 bytes are held.
            if (running.buffer.size() - 4 >= length) {
                std::string body = running.buffer.substr(4, length);
                running.buffer.erase(0, 4 + static_cast<std::size_t>(length));
                return body;
            }
        }
        // Computed anew each round, so interrupted polls and partial reads all draw on the same
        // limit. The cast rounds down: less than a millisecond left counts as late.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return tl::make_unexpected(std::string(late));
        pollfd wait{running.socket.get(), POLLIN, 0};
        int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;  // the deadline is checked above
        char chunk[65536];
        auto got = ::recv(running.socket.get(), chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the stream, so a closed connection is reported without waiting out
        // the limit.
        if (got <= 0)
            return tl::make_unexpected(std::string("the compiler stopped"));
        running.buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

}

// `running` is null before the first transform and after a failed one, while `next_id` and
// `starts` carry on across restarts.
struct Process::State {
    fs::path program;
    std::chrono::milliseconds limit;
    std::mutex mutex;  // one exchange at a time
    std::unique_ptr<Running> running;
    std::uint32_t next_id = 0;
    std::size_t starts = 0;
};

Process::Process(fs::path program, std::chrono::milliseconds limit) : m_state(std::make_unique<State>()) {
    m_state->program = std::move(program);
    m_state->limit = limit;
}

// Defaulted here because the header only declares State, and unique_ptr needs the complete type to
// delete it.
Process::~Process() = default;

std::size_t Process::starts() const {
    // Waits for a transform in progress, which holds this mutex for its whole exchange.
    std::scoped_lock lock(m_state->mutex);
    return m_state->starts;
}

namespace {

// Starts the compiler and reads its greeting, the version it speaks.
zorv_core::Result<void, std::string> ensure_running(Process::State& state) {
    if (state.running) {
        // One that ended since the last call (killed, say) is reaped and replaced.
        int status = 0;
        // With WNOHANG a result of 0 means the child is still running; its own pid means it has
        // ended and is now reaped.
        if (::waitpid(state.running->pid, &status, WNOHANG) != state.running->pid)
            return {};
        // Once reaped, the number may belong to another process, so it is cleared before the
        // destructor could signal it.
        state.running->pid = -1;
        state.running.reset();
    }
    if (state.program.empty())
        return tl::make_unexpected(std::string("the compiler is not installed"));
    auto started = start(state.program);
    if (!started)
        return tl::make_unexpected(started.error());
    // Counted once the spawn succeeds, so a child refused for its greeting counts too.
    ++state.starts;
    auto greeting = next_packet(**started, Clock::now() + state.limit);
    if (!greeting)
        return tl::make_unexpected(fmt::format("{} did not start: {}", state.program.string(), greeting.error()));
    if (*greeting != version)
        return tl::make_unexpected(fmt::format("{} is version {}, not {}", state.program.string(), *greeting, version));
    // Stored only after the version matched; on the errors above, `started` still owns the child
    // and ends it on return.
    state.running = std::move(*started);
    return {};
}

Answers exchange(Process::State& state, std::vector<Transform> const& transforms) {
    if (auto ready = ensure_running(state); !ready)
        return tl::make_unexpected(ready.error());
    auto& running = *state.running;
    std::map<std::uint32_t, std::size_t> waiting;  // request id to its place
    std::string out;
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        // Kept to 31 bits because the packet shifts the id left by one; after 0x7FFFFFFF comes 0
        // again.
        auto id = state.next_id++ & 0x7FFFFFFF;
        waiting.emplace(id, i);
        out += transform_request(id, transforms[i]);
    }
    if (!zorv_core::send_all(running.socket.get(), out))
        return tl::make_unexpected(std::string("the compiler stopped"));
    std::vector<json::Value> answers(transforms.size());
    // One deadline covers all the answers together. It is separate from the greeting's, so a call
    // that starts the compiler can last longer than one limit.
    auto deadline = Clock::now() + state.limit;
    while (!waiting.empty()) {
        auto body = next_packet(running, deadline);
        if (!body)
            return tl::make_unexpected(body.error());
        auto packet = read_packet(*body);
        if (!packet)
            return tl::make_unexpected(std::string("the compiler's answer could not be read"));
        if (packet->request) {
            // The service's own questions (a ping) get an empty answer.
            if (!zorv_core::send_all(running.socket.get(), answer_packet(packet->id, json::Object{})))
                return tl::make_unexpected(std::string("the compiler stopped"));
            continue;
        }
        auto place = waiting.find(packet->id);
        // An id that is not awaited, such as one answered already, is passed over without failing
        // the call.
        if (place == waiting.end())
            continue;
        // Answers may arrive in any order: with ids 7 and 8 for transforms 0 and 1, an answer to 8
        // read first still lands in answers[1].
        answers[place->second] = std::move(packet->value);
        waiting.erase(place);
    }
    return answers;
}

}

Answers Process::transform(std::vector<Transform> const& transforms) {
    auto& state = *m_state;
    std::scoped_lock lock(state.mutex);
    auto answers = exchange(state, transforms);
    // Late answers and half-read packets go with the child's socket and buffer, so they cannot mix
    // into the next call. The failed transforms are not retried here.
    if (!answers)
        state.running.reset();  // a compiler that failed once is not trusted with the next call
    return answers;
}

}
