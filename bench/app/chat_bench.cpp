// The chat's stored conversations and streamed replies, each beside its baseline in the
// same program:
// - ChatLoadAll: loading 500 conversation records of about 200 KB each, against parsing
//   the same files with nlohmann alone (no reading into records, no sorting);
// - ChatFold: folding 20,000 streamed message chunks into a transcript, against appending
//   them to a vector;
// - ChatKeptIntoTheWindow/N: the window taking a space's N kept conversations (100, 1,000,
//   10,000, newest first, as the records give them) into its chat model, on the UI thread
//   when the space is first shown.
//   build/default/bench/app/app_bench --benchmark_filter=Chat
#include "app/chat_loop/record.h"
#include "app/shell/chat_controller.h"
#include "app/shell/shell.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace agent = zorv_core::agent;
namespace record = zorv_mac::chat_loop::record;
namespace fs = std::filesystem;

// A space folder with 500 records, made once for the whole run.
fs::path const& space() {
    static fs::path folder = [] {
        auto path = fs::temp_directory_path() / ("chat-bench-" + std::to_string(::getpid()));
        fs::remove_all(path);
        for (int i = 0; i < 500; ++i) {
            auto r = record::Record::make(agent::AgentKind::ClaudeCode, 1000 + static_cast<std::uint64_t>(i));
            r.title = "Conversation " + std::to_string(i);
            std::size_t bytes = 0;
            for (int turn = 0; bytes < 200'000; ++turn) {
                r.push(record::entry::You{"Please change the list of turn " + std::to_string(turn), {}});
                r.push(record::entry::Agent{agent::ToolCall{"t" + std::to_string(turn), "Edit", agent::ToolKind::Edit,
                                                            agent::ToolStatus::Done, {"tracker/app.tsx"}}});
                r.push(record::entry::Agent{agent::MessageChunk{std::string(600, 'x') + " done."}});
                bytes += 800;
            }
            (void)r.save(path);
        }
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("chat-bench-" + std::to_string(::getpid()))); });
        return path;
    }();
    return folder;
}

void ChatLoadAll(benchmark::State& state) {
    auto const& folder = space();
    for (auto _ : state) {
        auto records = record::Record::load_all(folder);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(ChatLoadAll)->Unit(benchmark::kMillisecond);

void ChatLoadAllBaselineNlohmann(benchmark::State& state) {
    auto const& folder = space();
    for (auto _ : state) {
        std::vector<nlohmann::ordered_json> parsed;
        for (auto const& entry : fs::directory_iterator(folder / "conversations")) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            parsed.push_back(nlohmann::ordered_json::parse(bytes.str()));
        }
        benchmark::DoNotOptimize(parsed.data());
    }
}
BENCHMARK(ChatLoadAllBaselineNlohmann)->Unit(benchmark::kMillisecond);

void ChatFold(benchmark::State& state) {
    for (auto _ : state) {
        zorv_mac::model::chat::transcript::Transcript t;
        for (int i = 0; i < 20'000; ++i)
            t.apply(agent::MessageChunk{"a few words "});
        benchmark::DoNotOptimize(t.rows.data());
    }
}
BENCHMARK(ChatFold)->Unit(benchmark::kMillisecond);

void ChatFoldBaselineVector(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> chunks;
        for (int i = 0; i < 20'000; ++i)
            chunks.push_back("a few words ");
        benchmark::DoNotOptimize(chunks.data());
    }
}
BENCHMARK(ChatFoldBaselineVector)->Unit(benchmark::kMillisecond);

struct Unheard final : zorv_mac::shell::Outside {
    void ask(zorv_mac::shell::Ask) override {}
};

void ChatKeptIntoTheWindow(benchmark::State& state) {
    namespace shell = zorv_mac::shell;
    std::vector<zorv_mac::model::chat::Conversation> kept(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].id = "18c4f2a9b3e-" + std::to_string(i);
        kept[i].title = "Conversation " + std::to_string(i);
        kept[i].updated_ms = 1'700'000'000'000ULL - i;
    }
    Unheard outside;
    shell::Shell window({}, outside);
    for (auto _ : state) {
        shell::chat::Around around;
        around.kept = [&](std::string const&, std::function<void(std::vector<zorv_mac::model::chat::Conversation>)> done) { done(kept); };
        shell::chat::Controller chat(window, std::move(around));
        chat.load_kept("home");
        benchmark::DoNotOptimize(chat.models["home"].conversations.size());
    }
}
BENCHMARK(ChatKeptIntoTheWindow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}
