// The MCP server's row read over loopback HTTP (a keep-alive connection, one tools/call of
// <space>__read per iteration) against the same read as an in-process store call, on one
// space of a to-do app with 10,000 tasks. Each reports the median and the 99th percentile
// of its iterations' latencies; the ratio of the two medians is the server's cost. Beside
// them, the read of an mcp.json of 160,000 keys (1.8 MB), as the server reads it at start.
#include "check/syntax.h"
#include "check/turn.h"
#include "core/mcp_settings.h"
#include "data/sql/plan.h"
#include "data/store/store.h"
#include "host/cloud/access.h"
#include "host/host.h"
#include "host/identity.h"
#include "host/mcp/chat.h"
#include "host/mcp/hosted.h"
#include "host/mcp/server.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/system.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace mcp = zorv_host::mcp;
namespace protocol = zorv_core::protocol;

// Sets both how many tasks are inserted and the range of ids the reads cycle through, so each id
// asked for is meant to have a row.
constexpr int row_count = 10000;
// Pasted unescaped into a JSON string by read_over_http, so it must hold no double quote or
// backslash.
std::string const read_sql = "select id, title from tasks where id = ?";

class Engine : public zorv_check::syntax::Engine {
public:
    Engine() : m_service(zorv_runtime::compile::CompileService::start({})) {}
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                std::vector<zorv_core::json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

// Stands in for both the token store and the approvals. It keeps nothing: a read succeeds with an
// empty optional, which means no token rather than a failure. Each question is answered yes within
// the call itself, so no read waits for a person.
class Nobody : public mcp::KeptTokens, public mcp::Approvals {
public:
    zorv_core::Result<void> keep(std::string const&, std::string const&) override { return {}; }
    zorv_core::Result<std::optional<std::string>> read(std::string const&) override { return std::optional<std::string>{}; }
    zorv_core::Result<void> forget(std::string const&) override { return {}; }
    void ask(mcp::AskedFirst, mcp::Reply reply) override { reply(true); }
};

class Allowing : public mcp::ChatSteps {
    void ask(mcp::AskedFirst, mcp::Reply reply) override { reply(true); }
    void changed(mcp::ChatChange) override {}
};

// Members are destroyed from the last to the first, so the chat access and the server go before
// the space and host they were built from. Keep a new member below whatever it depends on. The
// optionals let bench() fill them one step at a time.
struct Bench {
    fs::path root;
    std::shared_ptr<zorv_host::Host> host;
    std::optional<zorv_host::space::Space> space;
    std::optional<mcp::McpServer> server;
    std::string token;
    std::uint16_t port = 0;
    std::optional<mcp::ChatMcp> chat;
    std::optional<mcp::ChatAccess> chat_access;
};

// Ends the whole run, not just one benchmark. Since abort runs no destructors, the temporary
// directory stays behind.
[[noreturn]] void give_up(char const* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Built on the first call and shared by the benchmarks that read rows, each of which calls it
// before its timing loop. The steps depend on their order: the app lands, its files are placed,
// the tasks are written, and then the servers start.
Bench& bench() {
    static Bench made = [] {
        Bench b;
        b.root = fs::temp_directory_path() / ("zorv-bench-" + std::to_string(getpid()) + "-mcp");
        fs::remove_all(b.root);
        zorv_host::space::Services services;
        services.cloud = std::make_shared<zorv_host::cloud::CloudAccess>();
        services.identity = zorv_host::Identity::of(zorv_core::host::Member::make("m1", "Ada"));
        services.clock = zorv_host::system::SystemClock::shared();
        services.frontend = std::make_shared<zorv_check::syntax::Frontend>(std::make_shared<Engine>());
        b.host = zorv_host::Host::make(b.root, services);
        b.space = b.host->create_space("home").value();
        protocol::TurnApp app;
        app.id = "todo";
        app.sources.files = {
            {"app.json", R"({"id": "todo", "name": "To-do", "icon": "list", "color": "blue"})"},
            {"schema.ts", "import { table, text } from \"zorv/schema\";\n\nexport const tasks = table(\"tasks\", {\n  title: text(),\n});\n"},
            {"app.tsx", "import { Box, Text, sql, useQuery } from \"zorv\";\n\nexport default function Tasks() {\n"
                        "  const tasks = useQuery(sql`SELECT id, title FROM tasks ORDER BY id`);\n"
                        "  return <Box>{tasks.rows.map((t) => <Text key={String(t.id)}>{t.title}</Text>)}</Box>;\n}\n"},
        };
        // The app is copied into the turn, so its files are still there for place_app below.
        protocol::turn_ask::Apply turn{zorv_host::system::fresh_turn(), std::nullopt, "person:m1", "Make the app", {app}};
        auto store = b.space->store().value();
        zorv_check::turn::Gate gate{*services.frontend, *store, "m1", [] { return zorv_host::system::fresh_table_id(); }};
        auto answered = zorv_check::turn::apply_turn(gate, turn);
        // Either way of not landing prints its own diagnostic first: the answer's when the turn
        // was answered with something else, the error's when it wasn't answered at all.
        if (!answered || !std::holds_alternative<protocol::turn_answer::Landed>(*answered)) {
            std::fprintf(stderr, "%s\n", answered ? protocol::diagnostic(*answered).c_str() : answered.error().diagnostic().c_str());
            give_up("the app didn't land");
        }
        if (!zorv_host::space::place_app(*b.space, b.space->apps_dir(), "todo", app.sources.files))
            give_up("the app wasn't placed");
        std::vector<zorv_core::host::Edit> edits;
        for (int i = 0; i < row_count; ++i) {
            zorv_core::host::Insert insert{"tasks", {}};
            insert.values.add("title", "Task " + std::to_string(i));
            edits.push_back(std::move(insert));
        }
        // All 10,000 tasks go in as one commit. The reads later ask for ids 1 to 10,000 and so
        // rely on the new table numbering its rows from 1.
        if (!b.space->write_edits("todo", edits, zorv_data::store::Stamp::make("person:m1", "Add tasks")))
            give_up("the tasks weren't written");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the server starts. The port actually used is taken from the server's status
        // below, not from this setting.
        std::ofstream(b.root / "mcp.json") << R"({"port": 0})";
        auto nobody = std::make_shared<Nobody>();
        // The same object is passed twice, once as the token store and once as the approvals.
        b.server.emplace(mcp::McpServer::start(mcp::hosted(b.host, std::nullopt), nobody, nobody, "tallowin-mcp"));
        // Access is granted to "home", the space created above. The tool name home__read in
        // read_over_http starts with that name, so rename them together.
        auto allowed = b.server->allow("Bench", {"home"});
        if (!allowed)
            give_up("the client wasn't allowed");
        b.token = allowed->token;
        b.port = mcp::port_of(b.server->status());
        // A second way in to the same host, with its own port and token, used by the unlogged
        // benchmark.
        b.chat.emplace(mcp::hosted(b.host, std::nullopt));
        auto opened = b.chat->open("home", zorv_core::agent::AgentKind::ClaudeCode, std::make_shared<Allowing>());
        if (!opened)
            give_up("no chat session");
        b.chat_access.emplace(std::move(*opened));
        return b;
    }();
    return made;
}

// Sorts the caller's samples in place and picks by index: with 1,000 samples the median is element
// 500 and the 99th percentile element 990. An empty list returns before any indexing and sets no
// counters.
void report(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    if (micros.empty())
        return;
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// Returns a connected blocking socket that the caller must close.
int connect_to(std::uint16_t port) {
    int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        give_up("no connection");
    // Sends small requests at once. Otherwise the kernel could hold one back to join it with later
    // data, and that wait would count as latency.
    int const yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return fd;
}

// Reads one response whole: its head, then Content-Length bytes.
std::string response_on(int fd, std::string& pending) {
    for (;;) {
        // The buffer is searched before anything is received, so bytes left over from an earlier
        // call are used first.
        auto const end = pending.find("\r\n\r\n");
        if (end != std::string::npos) {
            // The header is matched in exactly this spelling. It is 16 characters long, and stoul
            // stops at the carriage return after the digits.
            auto const at = pending.find("Content-Length: ");
            auto const length = std::stoul(pending.substr(at + 16));
            // With the head's end found at 100 and a length of 50, the response is whole at 154
            // bytes: the body is bytes 104 to 153, and 154 bytes are erased. Anything beyond stays
            // in pending for the next call.
            if (pending.size() >= end + 4 + length) {
                auto out = pending.substr(end + 4, length);
                pending.erase(0, end + 4 + length);
                return out;
            }
        }
        char bytes[65536];
        auto const got = ::recv(fd, bytes, sizeof bytes, 0);
        // Zero means the peer closed the connection and a negative value means an error; neither
        // can complete the response.
        if (got <= 0)
            give_up("the connection ended");
        pending.append(bytes, static_cast<std::size_t>(got));
    }
}

void read_over_http(benchmark::State& state, std::uint16_t port, std::string const& token) {
    int const fd = connect_to(port);
    std::string pending;
    std::vector<double> micros;
    int id = 0;
    for (auto _ : state) {
        // The row id runs from 1 to 10,000 and starts over: a counter of 0 asks for 1, 9,999 for
        // 10,000, and 10,000 for 1 again. The JSON-RPC id can stay 1 because only one request is
        // in flight at a time.
        auto const body = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"home__read","arguments":{"app":"todo","sql":")" +
                          read_sql + R"(","values":[)" + std::to_string(id++ % row_count + 1) + "]}}}";
        auto const request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                             "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        // The clock starts once the request is built and stops once the response is whole, so the
        // percentiles leave out building and checking. The benchmark's own time per iteration
        // includes both.
        auto const started = std::chrono::steady_clock::now();
        // MSG_NOSIGNAL turns a closed connection into an error here instead of a signal that would
        // kill the process. A partial send counts as a failure too.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            give_up("the request wasn't sent");
        auto answer = response_on(fd, pending);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
        // A refusal can arrive as a well-formed response, so the body itself is checked. The match
        // needs this exact text, with no space after the colon.
        if (answer.find("\"isError\":false") == std::string::npos)
            give_up("the read was refused");
        benchmark::DoNotOptimize(answer);
    }
    ::close(fd);
    report(state, micros);
}

// An outside client's read, which the space's activity log records.
void BM_RowReadOverLoopbackHttp(benchmark::State& state) {
    auto& b = bench();
    read_over_http(state, b.port, b.token);
}
BENCHMARK(BM_RowReadOverLoopbackHttp)->Unit(benchmark::kMicrosecond);

// The chat agent's read of the same row, which no log records: the server's own cost.
void BM_RowReadOverLoopbackHttpUnlogged(benchmark::State& state) {
    auto& b = bench();
    read_over_http(state, b.chat_access->port(), b.chat_access->token());
}
BENCHMARK(BM_RowReadOverLoopbackHttpUnlogged)->Unit(benchmark::kMicrosecond);

void BM_RowReadAsAStoreCall(benchmark::State& state) {
    auto& b = bench();
    auto store = b.space->store().value();
    std::vector<double> micros;
    int id = 0;
    for (auto _ : state) {
        auto const started = std::chrono::steady_clock::now();
        // The template is made from its text inside the timed part, as the HTTP request also
        // carries the query as text. The ids cycle just as they do there.
        auto rows = store->read_once_at_most("todo", zorv_data::sql::Template::from_sql(read_sql),
                                             {zorv_core::json::Value(id++ % row_count + 1)}, "m1", 1001,
                                             std::chrono::seconds(5));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
        // The query selects by id, so anything but exactly one row means the id wasn't found or
        // the read failed.
        if (!rows || rows->rows.size() != 1)
            give_up("the store read failed");
        benchmark::DoNotOptimize(rows);
    }
    report(state, micros);
}
BENCHMARK(BM_RowReadAsAStoreCall)->Unit(benchmark::kMicrosecond);

// mcp.json with its two members and 160,000 others that no reader knows, every key once.
void BM_McpSettingsOf160000Keys(benchmark::State& state) {
    // Built once, before the loop, so only the reading is timed. Each added key takes 6 characters
    // plus its digits, which brings the text to 1,808,916 bytes, reported as the bytes counter.
    std::string text = "{\"port\":7311,\"clients\":[]";
    for (int i = 0; i < 160000; ++i)
        text += ",\"k" + std::to_string(i) + "\":0";
    text += "}";
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        auto settings = zorv_core::mcp_settings::read(text);
        if (!settings) {
            state.SkipWithError("the settings were not read");
            return;
        }
        benchmark::DoNotOptimize(settings);
    }
}
// Reported in milliseconds, unlike the row reads above, so compare the figures with care.
BENCHMARK(BM_McpSettingsOf160000Keys)->Unit(benchmark::kMillisecond);

}
