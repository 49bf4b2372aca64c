// A space opened on a scratch data root writes its briefs; its apps' support files, which
// need the apps' sources parsed, come with its first turn's working copy, so that opening a
// space (as the window does before its first frame) loads no TypeScript.
#include "../scratch.h"
#include "check/engine.h"
#include "check/syntax.h"
#include "host/space/generated.h"
#include "host/space/place.h"
#include "host/turns/work_copy.h"
#include "host/typing/brief.h"
#include "host/typing/brief_text.h"
#include "runtime/compile/service.h"

#include <gtest/gtest.h>

#include <map>

namespace {

namespace fs = std::filesystem;

std::vector<char const*> const support_files = {".zorv/zorv.d.ts",  ".zorv/tsconfig.json", ".zorv/schema.d.ts",
                                                ".zorv/pages.d.ts", ".zorv/events.d.ts"};

TEST(SpaceGeneratedFiles, OpeningASpaceWritesItsBriefAndTheFirstTurnItsLayoutsSupportFiles) {
    host_test::Scratch scratch;
    auto space = scratch.host().create_space("notes");
    ASSERT_TRUE(space) << space.error().to_string();
    auto const apps = scratch.space_folder("notes") / "apps";
    auto brief = host_test::read_file(apps / "AGENTS.md");
    EXPECT_TRUE(brief.starts_with("# A tallowin space\n"));
    EXPECT_NE(brief.find("## The apps here\n\nThere are no apps yet.\n"), std::string::npos);  // the layout isn't listed
    EXPECT_NE(brief.find("`notes__read` reads rows"), std::string::npos);
    EXPECT_EQ(host_test::read_file(apps / ".claude/CLAUDE.md"), brief);

    auto const layout = apps / "default-layout";
    EXPECT_FALSE(fs::exists(layout / ".zorv"));
    ASSERT_TRUE(zorv_host::turns::work_copy(*space, "first"));
    EXPECT_NE(host_test::read_file(layout / "AGENTS.md").find(std::string(zorv_host::typing::brief_text::layout_section)),
              std::string::npos);
    for (auto const* name : support_files)
        EXPECT_TRUE(fs::is_regular_file(layout / name)) << name;
}

// The window's start: a host of its own compile service opens a space with apps, and the
// service has loaded no TypeScript; the first turn writes the same support files as before.
TEST(SpaceGeneratedFiles, OpeningASpaceWithAppsLoadsNoTypeScript) {
    host_test::Scratch scratch;
    auto const apps = scratch.space_folder("alpha") / "apps";
    std::map<std::string, std::string> written;
    {
        auto space = *scratch.host().create_space("alpha");
        host_test::land(space, {{"todo", host_test::todo_app()}});
        ASSERT_TRUE(zorv_host::turns::work_copy(space, "before"));
        for (auto const* name : support_files)
            written[name] = host_test::read_file(apps / "todo" / name);
        scratch.host().close_space("alpha");
    }
    fs::remove_all(apps / "todo");  // placed again from its record at the opening

    auto services = host_test::services();
    services.compiler = zorv_runtime::compile::CompileService::start({});
    services.frontend = std::make_shared<zorv_check::syntax::Frontend>(check_test::service_engine(services.compiler));
    auto host = zorv_host::Host::make(scratch.root(), services);
    auto made = host->create_space("beta");  // a new space records the official layout
    ASSERT_TRUE(made) << made.error().to_string();
    auto space = host->space("alpha");
    ASSERT_TRUE(space) << space.error().to_string();
    EXPECT_TRUE(fs::is_regular_file(apps / "todo/schema.ts"));
    EXPECT_FALSE(fs::exists(apps / "todo/.zorv"));
    EXPECT_FALSE(services.compiler->typescript_loaded());

    ASSERT_TRUE(zorv_host::turns::work_copy(*space, "after"));
    EXPECT_TRUE(services.compiler->typescript_loaded());
    for (auto const* name : support_files)
        EXPECT_EQ(host_test::read_file(apps / "todo" / name), written[name]) << name;
    // From then on an app placed in the space gets its support files at once.
    fs::remove_all(apps / "todo");
    ASSERT_TRUE(zorv_host::space::place_app(*space, apps, "todo", host_test::todo_app()));
    EXPECT_EQ(host_test::read_file(apps / "todo/.zorv/schema.d.ts"), written[".zorv/schema.d.ts"]);
    host->close();
}

// Written ahead of the first turn, as the window does once its first frame is drawn, the
// support files are the ones the turn would write; an app placed in between (as a sync
// places one) reaches the apps that use it by the first turn, not only its own folder.
TEST(SpaceGeneratedFiles, FilesWrittenAheadOfTheFirstTurnFollowAnAppPlacedInBetween) {
    host_test::Scratch scratch;
    auto const apps = scratch.space_folder("alpha") / "apps";
    auto lib = [](std::string const& parameter) {
        return host_test::Files{{"app.json", R"({"id":"lib","name":"Lib","icon":"wallet","color":"green"})"},
                                {"app.tsx", "import { Box } from \"zorv\";\n\nexport default function App() {\n  return <Box />;\n}\n"},
                                {"functions.ts", "export async function greet(" + parameter + "): Promise<string> {\n  return \"hi\";\n}\n"}};
    };
    host_test::Files board{{"app.json", R"({"id":"board","name":"Board","icon":"wallet","color":"green","uses":["lib"]})"},
                           {"app.tsx", "import { Box } from \"zorv\";\n\nexport default function App() {\n  return <Box />;\n}\n"}};
    {
        auto space = *scratch.host().create_space("alpha");
        host_test::land(space, {{"lib", lib("name: string")}, {"board", board}});
        scratch.host().close_space("alpha");
    }
    for (auto const* id : {"lib", "board"})
        fs::remove_all(apps / id);  // placed again from their records at the opening, without .zorv
    auto space = scratch.host().space("alpha");
    ASSERT_TRUE(space) << space.error().to_string();
    auto const used = apps / "board/.zorv/apps/lib.d.ts";
    EXPECT_FALSE(fs::exists(used));

    ASSERT_TRUE(zorv_host::space::write_generated_ahead(*space));
    EXPECT_NE(host_test::read_file(used).find("name: string"), std::string::npos) << host_test::read_file(used);
    for (auto const* name : support_files)
        EXPECT_TRUE(fs::is_regular_file(apps / "board" / name)) << name;

    ASSERT_TRUE(zorv_host::space::place_app(*space, apps, "lib", lib("times: number")));
    ASSERT_TRUE(zorv_host::turns::work_copy(*space, "first"));
    EXPECT_NE(host_test::read_file(used).find("times: number"), std::string::npos) << host_test::read_file(used);
}

}
