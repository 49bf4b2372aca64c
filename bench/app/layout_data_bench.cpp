// The layout data a space's layout app is given on every frame of the sidebar layout, beside
// nlohmann building and dumping the same object, in one run:
// - LayoutDataFrame: building the layout data of a space with 30 apps, 50 conversations
//   and 5 members, then comparing each key with what the app was given last (the frame's
//   sync when nothing changed);
// - LayoutDataFrameOfConversations/N: the frame's conversations of a space whose chat loops
//   and kept records both hold N conversations (100, 1,000, 10,000), merged each id once
//   and cut to the 50 last updated, then built into the layout data;
// - LayoutDataBaselineNlohmann: nlohmann's ordered_json building the same object and
//   dumping it to text.
//   build/default/bench/app/app_bench --benchmark_filter=LayoutData
#include "app/shell/layout_app.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

namespace json = zorv_core::json;
namespace layout = zorv_mac::shell::layout;
namespace workspace = zorv_mac::live::workspace;

struct Fixture {
    workspace::Space space;
    std::vector<layout::Listed> conversations;
    json::Value members;
    zorv_mac::nav::Nav nav;

    Fixture() {
        space.id = "home";
        space.name = "Home";
        space.letter = "H";
        space.color = "blue";
        for (int i = 0; i < 30; ++i) {
            workspace::AppEntry entry;
            entry.manifest.id = "app-" + std::to_string(i);
            entry.manifest.name = "App number " + std::to_string(i);
            entry.manifest.icon = i % 3 ? "list" : "no-such-icon";
            entry.manifest.color = "green";
            entry.manifest.description = "Keeps the things of list " + std::to_string(i) + " in order";
            space.apps.push_back(entry);
        }
        for (int i = 0; i < 50; ++i)
            conversations.push_back({"c-" + std::to_string(i), "Conversation " + std::to_string(i), "chat", "orange", i == 3,
                                     1'700'000'000'000ULL + static_cast<std::uint64_t>(i)});
        json::Array list;
        for (int i = 0; i < 5; ++i)
            list.push_back(json::Object{}.add("id", "m" + std::to_string(i)).add("name", "Member " + std::to_string(i))
                               .add("color", "rose").add("here", i < 2).add("you", i == 0)
                               .add("joinedAt", 1'600'000'000'000LL).add("lastSeenAt", 1'700'000'000'000LL));
        members = std::move(list);
        nav.space = "home";
        nav.screen = zorv_mac::nav::App{"chat"};
    }
    json::Object build() const { return layout::layout_data(&space, nav, conversations, members, {}); }
};

void LayoutDataFrame(benchmark::State& state) {
    Fixture f;
    auto const given = f.build();
    for (auto _ : state) {
        auto data = f.build();
        std::size_t changed = 0;
        for (auto const& member : data.members) {
            auto const* kept = given.find(member.key);
            changed += !kept || !layout::same_json(*kept, member.value);
        }
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(LayoutDataFrame)->Unit(benchmark::kMicrosecond);

void LayoutDataFrameOfConversations(benchmark::State& state) {
    Fixture f;
    auto const count = static_cast<int>(state.range(0));
    std::vector<layout::Listed> shown, kept;
    for (int i = 0; i < count; ++i) {
        // Ids as Chat makes them: the start's milliseconds in hex, a hyphen and a counter.
        layout::Listed c{"18c4f2a9b3e-" + std::to_string(i), "Conversation " + std::to_string(i), "chat", "orange", false,
                         1'700'000'000'000ULL + static_cast<std::uint64_t>(i)};
        shown.push_back(c);
        kept.push_back({c.id, c.title, c.icon, c.color, false, 0});
    }
    for (auto _ : state) {
        auto data = layout::layout_data(&f.space, f.nav, layout::listed(shown, kept), f.members, {});
        benchmark::DoNotOptimize(data.members.size());
    }
}
BENCHMARK(LayoutDataFrameOfConversations)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void LayoutDataBaselineNlohmann(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        nlohmann::ordered_json data;
        data["space"] = {{"id", f.space.id}, {"name", f.space.name}, {"letter", f.space.letter}, {"color", f.space.color},
                         {"reach", f.space.reach_words()}};
        auto apps = nlohmann::ordered_json::array();
        for (auto const& entry : f.space.apps)
            apps.push_back({{"id", entry.manifest.id}, {"name", entry.manifest.name}, {"icon", entry.manifest.icon},
                            {"color", entry.manifest.color}, {"description", entry.manifest.description}, {"open", false}});
        data["apps"] = std::move(apps);
        auto listed = nlohmann::ordered_json::array();
        for (auto const& c : f.conversations)
            listed.push_back({{"id", c.id}, {"title", c.title}, {"icon", c.icon}, {"color", c.color}, {"open", false},
                              {"busy", c.busy}, {"updatedAt", c.updated_ms}});
        data["conversations"] = std::move(listed);
        auto members = nlohmann::ordered_json::array();
        for (int i = 0; i < 5; ++i)
            members.push_back({{"id", "m" + std::to_string(i)}, {"name", "Member " + std::to_string(i)}, {"color", "rose"},
                               {"here", i < 2}, {"you", i == 0}, {"joinedAt", 1'600'000'000'000LL},
                               {"lastSeenAt", 1'700'000'000'000LL}});
        data["members"] = std::move(members);
        auto text = data.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(LayoutDataBaselineNlohmann)->Unit(benchmark::kMicrosecond);

}
