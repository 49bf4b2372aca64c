// Checking a 10-file app: cold (every tree parsed), warm (trees from the cache, as when a
// turn checks an unchanged app again), and the baseline: tsc --noEmit under node on the
// same files, in the same run.
#include "check/check.h"
#include "runtime/compile/service.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using Folder = std::map<std::string, std::string>;

// The map holds eleven entries: app.json, schema.ts, functions.ts, seven parts and app.tsx. Ten of
// them are TypeScript, and those ten are what the tsc baseline gets too, so a file added here
// changes both sides of the comparison.
Folder app() {
    Folder f;
    f["app.json"] = R"({"id":"shop","name":"Shop","icon":"store","color":"teal","roles":["accounting"]})";
    f["schema.ts"] = R"(import { table, text, money, date, integer, role } from "zorv/schema";
export const items = table("items", { name: text().searchable(), price: money("JPY").default(0), on: date().default("today") })
  .access({ read: ["own", role("accounting")], write: "own" });
export const stock = table("stock", { item: integer(), count: integer().default(0), note: text().optional() });
)";
    f["functions.ts"] = R"(export interface Item { name: string; price: number }
/** The sum of the prices. */
export async function total(items: Item[]): Promise<number> { return items.reduce((s, i) => s + i.price, 0); }
export async function cheapest(items: Item[]): Promise<Item | undefined> { return items.slice().sort((a, b) => a.price - b.price)[0]; }
)";
    std::string imports, uses;
    // Each turn writes one component file and the two lines that tie it to app.tsx. For i = 2 that
    // is parts/part2.tsx exporting Part2, its import from "./parts/part2", and a use with title
    // "Part 2" and count 2. The checkers therefore have to follow imports and compare props across
    // files.
    for (int i = 0; i < 7; ++i) {
        auto name = "Part" + std::to_string(i);
        f["parts/part" + std::to_string(i) + ".tsx"] =
            "import { Box, Text, Button } from \"zorv\";\n\nexport function " + name +
            "({ title, count }: { title: string; count: number }) {\n"
            "  const label = count > 1 ? `${count} items` : count === 1 ? \"one item\" : \"nothing\";\n"
            "  return (\n    <Box direction=\"column\" gap={8}>\n      <Text>{title}</Text>\n"
            "      <Text>{label}</Text>\n      <Button onPress={() => console.log(title)}>Open</Button>\n"
            "    </Box>\n  );\n}\n";
        imports += "import { " + name + " } from \"./parts/part" + std::to_string(i) + "\";\n";
        uses += "      <" + name + " title=\"Part " + std::to_string(i) + "\" count={" + std::to_string(i) + "} />\n";
    }
    f["app.tsx"] = "import { Box } from \"zorv\";\n" + imports +
                   "\nexport default function App() {\n  return (\n    <Box direction=\"column\">\n" + uses + "    </Box>\n  );\n}\n";
    return f;
}

// Adapts the compile service to the Engine interface that a Frontend calls: function name and
// arguments are moved on to run(), and its result or error comes back unchanged.
class ServiceEngine : public zorv_check::syntax::Engine {
public:
    explicit ServiceEngine(std::shared_ptr<zorv_runtime::compile::CompileService> s) : m_service(std::move(s)) {}
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                std::vector<zorv_core::json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

// The first call starts the service and every later call returns the same one, so a new Frontend
// in each cold iteration doesn't start a service of its own.
std::shared_ptr<ServiceEngine> engine() {
    static auto made = std::make_shared<ServiceEngine>(zorv_runtime::compile::CompileService::start({}));
    return made;
}

// The result is a variant: anything but CheckedSources is read as a CheckReport, whose text
// becomes the benchmark's error. The sample app must therefore pass the check for the timings to
// count.
void check_once(zorv_check::syntax::Frontend& frontend, zorv_check::AppFiles const& files, benchmark::State& state) {
    auto checked = zorv_check::check_sources(frontend, files);
    if (!std::holds_alternative<zorv_check::CheckedSources>(checked))
        state.SkipWithError(std::get<zorv_check::CheckReport>(checked).for_agent().c_str());
    benchmark::DoNotOptimize(checked);
}

void BM_CheckCold(benchmark::State& state) {
    auto files = zorv_check::AppFiles::from_sources("shop", app());
    for (auto _ : state) {
        // The frontend is built inside the loop because the cached trees live in it; one built
        // before the loop would turn this into the warm case from the second iteration on.
        zorv_check::syntax::Frontend frontend(engine());  // nothing cached
        check_once(frontend, files, state);
    }
}
BENCHMARK(BM_CheckCold)->Unit(benchmark::kMillisecond);

void BM_CheckWarm(benchmark::State& state) {
    auto files = zorv_check::AppFiles::from_sources("shop", app());
    zorv_check::syntax::Frontend frontend(engine());
    // This untimed check fills the frontend's cache before the loop starts the clock.
    check_once(frontend, files, state);
    for (auto _ : state)
        check_once(frontend, files, state);
}
BENCHMARK(BM_CheckWarm)->Unit(benchmark::kMillisecond);

void BM_TscNoEmit(benchmark::State& state) {
    std::string node = ZORV_NODE;
    if (node.empty() || !std::filesystem::exists(ZORV_TSC)) {
        state.SkipWithError("node or tsc is missing");
        return;
    }
    // The process id keeps two runs at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("zorv-check-bench-" + std::to_string(::getpid()));
    auto files = app();
    // Ambient declarations let tsc resolve the "zorv" imports without the real package. console is
    // declared as well, since --lib es2020 alone doesn't bring it.
    files["zorv.d.ts"] = "declare module \"zorv\" { export const Box: (p: any) => any; export const Text: (p: any) => any;"
                         " export const Button: (p: any) => any; }\n"
                         "declare module \"zorv/schema\" { export const table: any, text: any, money: any, date: any,"
                         " integer: any, role: any; }\n"
                         "declare namespace JSX { interface IntrinsicElements {} type Element = any; }\n"
                         "declare const console: { log(...a: unknown[]): void };\n";
    files.erase("app.json");
    std::string list;
    for (auto const& [path, text] : files) {
        // The parent must exist before the stream opens: for "parts/part0.tsx" this makes the
        // parts folder, for "app.tsx" the root. The temporary stream closes at the end of its
        // statement, so the text is written out before tsc runs.
        std::filesystem::create_directories((folder / path).parent_path());
        std::ofstream(folder / path) << text;
        list += " " + path;
    }
    // The listed paths are relative, hence the cd first.
    std::string command = "cd '" + folder.string() + "' && '" + node + "' '" + ZORV_TSC +
                          "' --noEmit --strict --jsx preserve --lib es2020 --target es2020 --module esnext" + list +
                          " > /dev/null 2>&1";
    // system() waits for the command, so each iteration includes the start of the shell and of
    // node.
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TscNoEmit)->Unit(benchmark::kMillisecond)->Iterations(3);

}
