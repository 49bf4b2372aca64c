// A space opened on a scratch data root writes its briefs and its apps' support files.
#include "../scratch.h"
#include "host/typing/brief.h"
#include "host/typing/brief_text.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(SpaceGeneratedFiles, OpeningASpaceWritesItsBriefAndItsLayoutsSupportFiles) {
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
    EXPECT_NE(host_test::read_file(layout / "AGENTS.md").find(std::string(zorv_host::typing::brief_text::layout_section)),
              std::string::npos);
    for (auto const* name : {".zorv/zorv.d.ts", ".zorv/tsconfig.json", ".zorv/pages.d.ts", ".zorv/events.d.ts"})
        EXPECT_TRUE(fs::is_regular_file(layout / name)) << name;
}

}
