#include "app/data_root.h"

#include <gtest/gtest.h>

namespace zorv_mac::data_root {
namespace {

struct RootCase {
    char const* what;
    Environment env;
    char const* root;
};

const RootCase root_cases[] = {
    {"ZORV_ROOT wins", {"/srv/t", "/x/data", "/home/p"}, "/srv/t"},
    {"an empty ZORV_ROOT counts as unset", {"", "/x/data", "/home/p"}, "/x/data/tallowin"},
    {"XDG_DATA_HOME next", {nullptr, "/x/data", "/home/p"}, "/x/data/tallowin"},
    {"a relative XDG_DATA_HOME is ignored", {nullptr, "data", "/home/p"}, "/home/p/.local/share/tallowin"},
    {"HOME last", {nullptr, nullptr, "/home/p"}, "/home/p/.local/share/tallowin"},
};

TEST(DataRoot, FollowsZorvRootThenXdgDataHomeThenHome) {
    for (auto const& c : root_cases) {
        SCOPED_TRACE(c.what);
        auto root = choose(c.env);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->string(), c.root);
    }
}

TEST(DataRoot, FailsWithoutAnyOfThem) {
    auto root = choose({nullptr, "", ""});
    ASSERT_FALSE(root);
    EXPECT_EQ(root.error().to_string(), "HOME is not set, so the data root cannot be found");
}

}
}
