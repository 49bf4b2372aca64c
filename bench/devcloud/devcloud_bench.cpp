// The local cloud's two hot paths, each beside its baseline in the same run:
// - Relay: one live event from one connection heard on another connection of the space,
//   against one message through a bare Beast echo server on loopback (the least a
//   WebSocket hop costs). Items per second of both; their ratio is the service's cost.
// - Write: one write frame to its `landed` answer over the connection, against the same
//   write made on the store in process.
// - Answer: one request on a new connection to its answer, with no other connection open
//   and with 2,000 connections open that have sent nothing (the descriptor limit raised
//   for them); their ratio is what idle peers cost everyone else. Once with the service in
//   this process, once with the tallowin-devcloud program itself on its own descriptors.
#include "check/syntax.h"
#include "check/turn.h"
#include "core/json.h"
#include "data/store/sqlite_store.h"
#include "devcloud/service.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;

std::string field(std::string const& json, std::string const& key) {
    auto const at = json.find("\"" + key + "\":\"");
    if (at == std::string::npos)
        return {};
    auto const start = at + key.size() + 4;
    return json.substr(start, json.find('"', start) - start);
}

std::string post(std::uint16_t port, std::string const& target, std::string const& body, std::string const& token = {}) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    http::request<http::string_body> request{http::verb::post, target, 11};
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    if (!token.empty())
        request.set(http::field::authorization, "Bearer " + token);
    request.body() = body;
    request.prepare_payload();
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response.body();
}

std::map<std::string, std::string> notes_app() {
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::directory_iterator(ZORV_NOTES_APP)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files[entry.path().filename().string()] = text.str();
    }
    return files;
}

std::string quoted(std::string const& text) { return zorv_core::json::compact(zorv_core::json::Value(text)); }

std::string folder_json() {
    std::string out = "{";
    for (auto const& [path, bytes] : notes_app())
        out += (out.size() > 1 ? "," : "") + quoted(path) + ":" + quoted(bytes);
    return out + "}";
}

// Opens a space connection of `token`'s account over loopback: the handshake, no hello.
void handshake(websocket::stream<tcp::socket>& ws, std::uint16_t port, std::string const& space, std::string const& token) {
    beast::get_lowest_layer(ws).connect({asio::ip::make_address("127.0.0.1"), port});
    beast::get_lowest_layer(ws).set_option(tcp::no_delay(true));
    ws.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
        request.set(http::field::authorization, "Bearer " + token);
    }));
    ws.handshake("127.0.0.1:" + std::to_string(port), "/spaces/" + space + "/connect");
    ws.text(true);
}

std::string const hello_text =
    R"({"seq":1,"stream":"space","body":{"hello":{"protocol":1,"zorv":"0.1.0","member":{"id":"x","name":"x"}}}})";

// A synchronous client of one space connection.
struct Client {
    asio::io_context io;
    websocket::stream<tcp::socket> ws{io};
    beast::flat_buffer buffer;

    Client(std::uint16_t port, std::string const& space, std::string const& token) {
        handshake(ws, port, space, token);
        send(hello_text);
        until("\"snapshot\"");
    }
    void send(std::string const& text) { ws.write(asio::buffer(text)); }
    std::string read() {
        buffer.consume(buffer.size());
        ws.read(buffer);
        return beast::buffers_to_string(buffer.data());
    }
    std::string until(std::string const& mark) {
        while (true) {
            auto text = read();
            if (text.find(mark) != std::string::npos)
                return text;
        }
    }
};

struct Cloud {
    fs::path folder;
    std::unique_ptr<zorv_devcloud::Service> service;
    std::string space, ann, ben;

    // The state in `root` (the system's temporary folder when empty); connections that
    // answer no ping for `silence` are let go.
    // A space no one holds for `idle` is let go.
    explicit Cloud(fs::path root = {}, std::chrono::milliseconds silence = std::chrono::seconds(20),
                   std::chrono::milliseconds idle = std::chrono::seconds(60)) {
        folder = (root.empty() ? fs::temp_directory_path() : root) / ("devcloud-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        zorv_devcloud::Options options;
        options.state = folder;
        options.silence_time = silence;
        options.room_idle = idle;
        service = zorv_devcloud::Service::start(options).value();
        auto const port = service->port();
        ann = field(post(port, "/sign-in/dev", R"({"name":"Ann","device":"d"})"), "token");
        ben = field(post(port, "/sign-in/dev", R"({"name":"Ben","device":"d"})"), "token");
        space = field(post(port, "/spaces", R"({"name":"B","letter":"B","color":"blue"})", ann), "id");
        auto const code = field(post(port, "/spaces/" + space + "/invitations",
                                     R"({"whom":"anyone","days":1,"role":"member","domain":null})", ann),
                                "code");
        post(port, "/invitations/accept", R"({"code":")" + code + R"("})", ben);
    }
    // Another member of the space: their token.
    std::string joined(std::string const& name) {
        auto const port = service->port();
        auto const token = field(post(port, "/sign-in/dev", R"({"name":")" + name + R"(","device":"d"})"), "token");
        auto const code = field(post(port, "/spaces/" + space + "/invitations",
                                     R"({"whom":"anyone","days":1,"role":"member","domain":null})", ann),
                                "code");
        post(port, "/invitations/accept", R"({"code":")" + code + R"("})", token);
        return token;
    }
    // The notes app, made by a turn over Ann's connection.
    bool make_notes() {
        Client client(service->port(), space, ann);
        client.send(R"({"seq":1,"stream":"turn","body":{"apply":{"id":"t1","author":"person:x","intent":"Make",)"
                    R"("apps":[{"id":"notes","made_from":null,"sources":)" + folder_json() + "}]}}}");
        return client.until("\"stream\":\"turn\"").find("\"landed\"") != std::string::npos;
    }
    ~Cloud() {
        service.reset();
        fs::remove_all(folder);
    }
};

std::string note_write(std::uint64_t n) {
    return R"({"seq":)" + std::to_string(n) + R"(,"stream":"write","body":{"id":"w)" + std::to_string(n) +
           R"(","sent_at_ms":1,"write":{"app":"notes","intent":"Add","edits":[{"kind":"insert","table":"notes","values":{"title":"milk"}}]}}})";
}

void Relay_ThroughTheSpace(benchmark::State& state) {
    Cloud cloud;
    Client sender(cloud.service->port(), cloud.space, cloud.ann);
    Client hearer(cloud.service->port(), cloud.space, cloud.ben);
    sender.until("\"people\"");
    std::uint64_t seq = 0;
    for (auto _ : state) {
        sender.send(R"({"seq":)" + std::to_string(++seq) +
                    R"(,"stream":"live","body":{"event":{"app":"notes","name":"tick","value":1}}})");
        hearer.until("\"tick\"");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Relay_ThroughTheSpace)->UseRealTime();

// Baseline: a bare Beast echo on loopback, one thread, the same message.
void Relay_BareBeastEcho(benchmark::State& state) {
    asio::io_context server_io;
    tcp::acceptor acceptor(server_io, {asio::ip::make_address("127.0.0.1"), 0});
    auto const port = acceptor.local_endpoint().port();
    std::thread server([&] {
        websocket::stream<tcp::socket> ws(acceptor.accept());
        beast::get_lowest_layer(ws).set_option(tcp::no_delay(true));
        ws.accept();
        beast::flat_buffer buffer;
        beast::error_code error;
        while (!error) {
            buffer.consume(buffer.size());
            ws.read(buffer, error);
            if (error)
                break;
            ws.text(true);
            ws.write(buffer.data(), error);
        }
    });
    {
        asio::io_context io;
        websocket::stream<tcp::socket> ws(io);
        beast::get_lowest_layer(ws).connect({asio::ip::make_address("127.0.0.1"), port});
        beast::get_lowest_layer(ws).set_option(tcp::no_delay(true));
        ws.handshake("127.0.0.1", "/");
        ws.text(true);
        beast::flat_buffer buffer;
        std::string const text = R"({"seq":1,"stream":"live","body":{"event":{"app":"notes","name":"tick","value":1}}})";
        for (auto _ : state) {
            ws.write(asio::buffer(text));
            buffer.consume(buffer.size());
            ws.read(buffer);
        }
        ws.close(websocket::close_code::normal);
    }
    server.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Relay_BareBeastEcho)->UseRealTime();

void Write_ToLandedOverTheConnection(benchmark::State& state) {
    Cloud cloud;
    Client client(cloud.service->port(), cloud.space, cloud.ann);
    client.send(R"({"seq":1,"stream":"turn","body":{"apply":{"id":"t1","author":"person:x","intent":"Make",)"
                R"("apps":[{"id":"notes","made_from":null,"sources":)" + folder_json() + "}]}}}");
    auto const turned = client.until("\"stream\":\"turn\"");
    if (turned.find("\"landed\"") == std::string::npos) {
        state.SkipWithError(turned.c_str());
        return;
    }
    std::uint64_t n = 0;
    for (auto _ : state) {
        ++n;
        client.send(note_write(n));
        client.until("\"stream\":\"write\"");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Write_ToLandedOverTheConnection)->UseRealTime();

// Baseline: the same write on a store in process, with the app made by the same gate.
void Write_OnTheStoreInProcess(benchmark::State& state) {
    auto const path = fs::temp_directory_path() / ("devcloud-bench-store-" + std::to_string(::getpid()) + ".sqlite");
    fs::remove(path);
    {
        auto store = zorv_data::store::SqliteStore::open_path(path.string()).value();
        (void)store->record_member(zorv_core::host::Member::make("ann", "Ann"), 1);
        (void)store->change_roles(zorv_data::roles::change::SpaceRole{"ann", zorv_data::roles::SpaceRole::Owner});
        class Engine : public zorv_check::syntax::Engine {
        public:
            std::shared_ptr<zorv_runtime::compile::CompileService> service = zorv_runtime::compile::CompileService::start({});
            zorv_core::Result<zorv_core::json::Value, std::string> call(std::string f, std::vector<zorv_core::json::Value> a) override {
                return service->run(std::move(f), std::move(a));
            }
        };
        zorv_check::syntax::Frontend frontend(std::make_shared<Engine>());
        std::uint64_t next = 100;
        zorv_check::turn::Gate gate{frontend, *store, "ann", [&] { return zorv_data::catalog::TableId{next++}; }};
        zorv_core::protocol::TurnApp app;
        app.id = "notes";
        app.sources.files = notes_app();
        auto answered = zorv_check::turn::apply_turn(gate, {"t1", std::nullopt, "person:ann", "Make", {app}});
        if (!answered || !std::holds_alternative<zorv_core::protocol::turn_answer::Landed>(*answered)) {
            state.SkipWithError("the notes app did not land");
            return;
        }
        std::uint64_t n = 0;
        for (auto _ : state) {
            auto stamp = zorv_data::store::Stamp::make("person:ann", "Add").asked_by_member("ann").for_write("w" + std::to_string(++n));
            zorv_core::json::Object values;
            values.add("title", "milk");
            auto written = store->write_edits(stamp, "notes", {zorv_core::host::Insert{"notes", values}});
            benchmark::DoNotOptimize(written);
        }
    }
    fs::remove(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Write_OnTheStoreInProcess)->UseRealTime();

void raise_descriptor_limit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// `count` connections to the port that send nothing; fewer when they can't all be made.
std::vector<tcp::socket> idle_connections(asio::io_context& quiet, std::uint16_t port, std::int64_t count) {
    std::vector<tcp::socket> idle;
    for (std::int64_t i = 0; i < count; ++i) {
        beast::error_code error;
        tcp::socket socket(quiet);
        socket.connect({asio::ip::make_address("127.0.0.1"), port}, error);
        if (error)
            break;
        idle.push_back(std::move(socket));
    }
    return idle;
}

// How many of the idle connections the other end has not closed.
std::size_t still_open(std::vector<tcp::socket>& idle) {
    std::size_t open = 0;
    for (auto& socket : idle) {
        pollfd polled{socket.native_handle(), POLLIN | POLLRDHUP, 0};
        if (::poll(&polled, 1, 0) == 0)
            ++open;
    }
    return open;
}

// GET /session on a new connection; whether it was answered 200.
bool session_answered(std::uint16_t port, std::string const& token) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    http::request<http::empty_body> request{http::verb::get, "/session", 11};
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    request.set(http::field::authorization, "Bearer " + token);
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response.result_int() == 200;
}

void Answer_WhileConnectionsIdle(benchmark::State& state) {
    // Both ends of every idle connection live in this process.
    raise_descriptor_limit();
    Cloud cloud;
    auto const port = cloud.service->port();
    asio::io_context quiet;
    auto idle = idle_connections(quiet, port, state.range(0));
    if (static_cast<std::int64_t>(idle.size()) != state.range(0)) {
        state.SkipWithError("not every idle connection could be made");
        return;
    }
    for (auto _ : state)
        if (!session_answered(port, cloud.ann))
            state.SkipWithError("the request was not answered");
    state.counters["idle"] = static_cast<double>(still_open(idle));
}
// The idle connections are let go after a few seconds: each measurement stays within them.
BENCHMARK(Answer_WhileConnectionsIdle)->Arg(0)->Arg(2000)->UseRealTime()->MinTime(1.0)->Unit(benchmark::kMicrosecond);

// ---- greetings ----------------------------------------------------------------------------
// The state of these lives in /dev/shm when there is one, so that the long histories they
// make take seconds, not minutes; what they measure writes nothing synced.
fs::path quick_root() { return fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::path(); }

// A connection's handshake made, its hello not yet sent.
struct Handshaken {
    websocket::stream<tcp::socket> ws;
    Handshaken(asio::io_context& io, std::uint16_t port, std::string const& space, std::string const& token) : ws(io) {
        handshake(ws, port, space, token);
    }
};

// One hello to its snapshot, on a space whose history holds `range(0)` commits (writes of
// one note each, made in process before the measurement).
void Hello_WithHistoryOf(benchmark::State& state) {
    Cloud cloud(quick_root());
    if (!cloud.make_notes()) {
        state.SkipWithError("the notes app did not land");
        return;
    }
    auto store = cloud.service->control().store_of(cloud.space);
    auto const ann = *cloud.service->control().account_named("Ann");
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        auto stamp = zorv_data::store::Stamp::make("person:" + ann, "Add").asked_by_member(ann);
        zorv_core::json::Object values;
        values.add("title", "note " + std::to_string(i));
        if (!store->write_edits(stamp, "notes", {zorv_core::host::Insert{"notes", values}})) {
            state.SkipWithError("a write of the history failed");
            return;
        }
    }
    asio::io_context io;
    for (auto _ : state) {
        Handshaken device(io, cloud.service->port(), cloud.space, cloud.ben);
        auto const start = std::chrono::steady_clock::now();
        device.ws.write(asio::buffer(hello_text));
        beast::flat_buffer buffer;
        while (true) {
            buffer.consume(buffer.size());
            device.ws.read(buffer);
            if (beast::buffers_to_string(buffer.data()).find("\"snapshot\"") != std::string::npos)
                break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        device.ws.close(websocket::close_code::normal);
    }
}
BENCHMARK(Hello_WithHistoryOf)->Arg(100)->Arg(100000)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

// Ann's write, sent just after `range(0)` devices of 20 other members sent their hellos at
// once, to its `landed` answer; the counter other_space_ms is a live event relayed between
// two connections of another space meanwhile. Baseline: the same with no device greeting.
void Write_WhileDevicesGreet(benchmark::State& state) {
    raise_descriptor_limit();
    // The connections of the measurement read nothing between iterations.
    Cloud cloud(quick_root(), std::chrono::minutes(10));
    if (!cloud.make_notes()) {
        state.SkipWithError("the notes app did not land");
        return;
    }
    std::vector<std::string> members;
    for (int i = 0; i < 20; ++i)
        members.push_back(cloud.joined("Member " + std::to_string(i)));
    auto const port = cloud.service->port();
    auto const other = field(post(port, "/spaces", R"({"name":"O","letter":"O","color":"blue"})", cloud.ben), "id");
    Client writer(port, cloud.space, cloud.ann);
    Client speaker(port, other, cloud.ben);
    Client hearer(port, other, cloud.ben);
    asio::io_context io;
    std::uint64_t n = 0;
    double other_space = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Handshaken>> devices;
        for (std::int64_t i = 0; i < state.range(0); ++i)
            devices.push_back(std::make_unique<Handshaken>(io, port, cloud.space, members[static_cast<std::size_t>(i) % members.size()]));
        for (auto& device : devices)
            device->ws.write(asio::buffer(hello_text));
        auto const start = std::chrono::steady_clock::now();
        writer.send(note_write(++n));
        auto const relayed = std::chrono::steady_clock::now();
        speaker.send(R"({"seq":)" + std::to_string(n) + R"(,"stream":"live","body":{"event":{"app":"notes","name":"tick","value":1}}})");
        hearer.until("\"tick\"");
        other_space += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - relayed).count();
        writer.until("\"stream\":\"write\"");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (auto& device : devices) {
            beast::error_code ignored;
            beast::get_lowest_layer(device->ws).close(ignored);
        }
    }
    state.counters["other_space_ms"] = other_space / static_cast<double>(state.iterations());
}
BENCHMARK(Write_WhileDevicesGreet)->Arg(0)->Arg(2000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// How many descriptors of this process hold the file.
int holders_of(fs::path const& file) {
    int held = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        held += fs::read_symlink(it->path(), ec) == file ? 1 : 0;
    return held;
}

// A device of Ben's space connecting and greeted, with Ann's space, whose store holds
// `range(0)` MB of notes, let go before each; with `range(1)` a device of Ann's space
// connects at the same moment, so that her space opens again (its store checked whole)
// while Ben's device waits. The counter open_ms is the time Ann's device took.
// Baseline: range(1) 0, nothing opening meanwhile.
void Greeting_WhileAnotherSpaceOpens(benchmark::State& state) {
    Cloud cloud(quick_root(), std::chrono::seconds(20), std::chrono::milliseconds(50));
    if (!cloud.make_notes()) {
        state.SkipWithError("the notes app did not land");
        return;
    }
    {
        auto store = cloud.service->control().store_of(cloud.space);
        auto const ann = *cloud.service->control().account_named("Ann");
        std::string const title(10 * 1024, 'x');
        for (std::int64_t commit = 0; commit < state.range(0) * 10; ++commit) {
            std::vector<zorv_core::host::Edit> edits;
            for (int i = 0; i < 10; ++i) {
                zorv_core::json::Object values;
                values.add("title", title);
                edits.push_back(zorv_core::host::Insert{"notes", values});
            }
            auto stamp = zorv_data::store::Stamp::make("person:" + ann, "Add").asked_by_member(ann);
            if (!store->write_edits(stamp, "notes", edits)) {
                state.SkipWithError("the notes were not written");
                return;
            }
        }
    }
    auto const port = cloud.service->port();
    auto const other = field(post(port, "/spaces", R"({"name":"O","letter":"O","color":"blue"})", cloud.ben), "id");
    Client keeping(port, other, cloud.ben);  // Ben's space stays open
    auto const file = fs::canonical(cloud.folder / "spaces" / cloud.space / "space.sqlite");
    bool const opening = state.range(1) != 0;
    double open_ms = 0;
    for (auto _ : state) {
        while (holders_of(file) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::thread ann([&] {
            if (!opening)
                return;
            auto const began = std::chrono::steady_clock::now();
            Client device(port, cloud.space, cloud.ann);
            open_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        });
        // Ann's device first reaches the service, whose work for it ends with the open.
        while (opening && holders_of(file) == 0)
            std::this_thread::yield();
        auto const start = std::chrono::steady_clock::now();
        { Client device(port, other, cloud.ben); }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ann.join();
    }
    state.counters["open_ms"] = open_ms / static_cast<double>(state.iterations());
}
BENCHMARK(Greeting_WhileAnotherSpaceOpens)
    ->Args({106, 0})
    ->Args({106, 1})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

#ifdef ZORV_DEVCLOUD_PROGRAM
// The tallowin-devcloud program on a state folder of its own, started for one measurement
// and ended by its id.
struct Program {
    fs::path folder = fs::temp_directory_path() / ("devcloud-bench-program-" + std::to_string(::getpid()));
    pid_t pid = 0;
    std::uint16_t port = 0;

    Program() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto const port_file = folder / "port";
        std::vector<std::string> args{ZORV_DEVCLOUD_PROGRAM, "--state", (folder / "state").string(), "--port-file",
                                      port_file.string()};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&quiet);
        // The program writes the file whole once it answers.
        for (int i = 0; pid && i < 3000 && !fs::exists(port_file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(port_file);
        in >> port;
    }
    ~Program() {
        if (pid) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        fs::remove_all(folder);
    }
    // The descriptors the program holds now.
    std::size_t descriptors() const {
        std::error_code ec;
        std::size_t count = 0;
        for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end; it.increment(ec))
            ++count;
        return count;
    }
};

void Answer_FromTheProgramWhileConnectionsIdle(benchmark::State& state) {
    raise_descriptor_limit();
    Program program;
    if (!program.port) {
        state.SkipWithError("tallowin-devcloud didn't start");
        return;
    }
    auto const token = field(post(program.port, "/sign-in/dev", R"({"name":"Ann","device":"d"})"), "token");
    auto const before = program.descriptors();
    asio::io_context quiet;
    auto idle = idle_connections(quiet, program.port, state.range(0));
    if (static_cast<std::int64_t>(idle.size()) != state.range(0)) {
        state.SkipWithError("not every idle connection could be made");
        return;
    }
    // Measured only once the program has taken every idle connection in.
    for (int i = 0; i < 500 && program.descriptors() < before + idle.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (auto _ : state)
        if (!session_answered(program.port, token))
            state.SkipWithError("the request was not answered");
    auto const lasted = still_open(idle);
    state.counters["idle"] = static_cast<double>(lasted);
    if (lasted != idle.size())
        state.SkipWithError("the program let idle connections go before the measurement ended");
}
// The program lets a connection that sends nothing go after 5 s: each measurement, a new
// program with new idle connections, is short enough to end before that on a loaded machine.
BENCHMARK(Answer_FromTheProgramWhileConnectionsIdle)
    ->Arg(0)
    ->Arg(2000)
    ->UseRealTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
#endif

}
