// The Claude Code reader on a large Write whose input arrives in 16-byte deltas, against
// plain parsing of the same lines (the baseline: what reading the lines costs at all). The
// input is scanned once as it grows, so doubling the file about doubles the time.
#include "agent/claude/stream.h"
#include "agent/json.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using zorv_agent::json::Json;

// One streamed piece of the tool input of block 1.
std::string delta_line(std::string const& piece) {
    return Json{{"type", "stream_event"},
                {"event", {{"type", "content_block_delta"}, {"index", 1}, {"delta", {{"type", "input_json_delta"}, {"partial_json", piece}}}}}}
        .dump();
}

// Each round reads every line through a fresh reader, as a session would.
void read_lines(benchmark::State& state, std::vector<std::string> const& lines) {
    for (auto _ : state) {
        zorv_agent::claude::Stream stream("/w");
        std::size_t events = 0;
        for (auto const& line : lines)
            events += stream.line(*zorv_agent::json::parse(line)).size();
        benchmark::DoNotOptimize(events);
    }
}

std::vector<std::string> write_deltas(std::size_t bytes) {
    std::string content;
    content.reserve(bytes);
    while (content.size() < bytes)
        content += "line of the file, with a comma, and \"quotes\" too\n";
    content.resize(bytes);
    auto input = Json{{"file_path", "/w/big.txt"}, {"content", content}}.dump();
    std::vector<std::string> lines;
    lines.push_back(R"({"type":"stream_event","event":{"type":"message_start"}})");
    lines.push_back(R"({"type":"stream_event","event":{"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"w1","name":"Write"}}})");
    for (std::size_t at = 0; at < input.size(); at += 16)
        lines.push_back(delta_line(input.substr(at, 16)));
    return lines;
}

void reader(benchmark::State& state) {
    read_lines(state, write_deltas(static_cast<std::size_t>(state.range(0))));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void parsing_only(benchmark::State& state) {
    auto lines = write_deltas(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t parsed = 0;
        for (auto const& line : lines)
            parsed += zorv_agent::json::parse(line).has_value();
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// A tool input of many small top-level fields, one delta each: every field completes the
// input before a comma once more, and each member is read once, so the time grows with the
// fields and their lookups, not with the fields times the input before each comma.
std::vector<std::string> many_fields(std::size_t fields) {
    std::vector<std::string> lines;
    lines.push_back(R"({"type":"stream_event","event":{"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"b1","name":"Bash"}}})");
    lines.push_back(delta_line(R"({"command":"ls")"));
    for (std::size_t i = 0; i < fields; ++i)
        lines.push_back(delta_line(R"(,"k)" + std::to_string(i) + R"(":"v")"));
    return lines;
}

void many_fields_reader(benchmark::State& state) {
    read_lines(state, many_fields(static_cast<std::size_t>(state.range(0))));
}

BENCHMARK(reader)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(parsing_only)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(many_fields_reader)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}
