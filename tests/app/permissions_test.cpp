#include "app/permissions.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zorv_mac::permissions {
namespace {

using zorv_test::file_bytes;
using zorv_test::put_file;
using zorv_test::TempRoot;
using zorv_test::writes;

TEST(Permissions, ChangesSaveOnlyWhenTheListChanges) {
    TempRoot root("permissions-changes");
    auto const file = root.path / "permissions.json";
    auto permissions = Permissions::load(root.path);
    auto copy = permissions;  // copies share one list

    EXPECT_TRUE(writes(file, [&] { ASSERT_TRUE(permissions.allow("home", "notes", Use::Camera)); }));
    EXPECT_FALSE(writes(file, [&] { ASSERT_TRUE(copy.allow("home", "notes", Use::Camera)); }));
    EXPECT_TRUE(writes(file, [&] { ASSERT_TRUE(copy.allow("home", "notes", Use::Microphone)); }));
    ASSERT_TRUE(permissions.allow("home-2", "notes", Use::Camera));
    ASSERT_TRUE(permissions.allow("home", "chat", Use::Notifications));
    EXPECT_EQ(permissions.grants().size(), 4u);
    EXPECT_TRUE(permissions.allows("home", "notes", Use::Microphone));
    EXPECT_FALSE(permissions.allows("home", "notes", Use::Notifications));

    EXPECT_FALSE(writes(file, [&] { ASSERT_TRUE(permissions.take_back({"home", "chat", Use::Camera})); }));
    EXPECT_TRUE(writes(file, [&] { ASSERT_TRUE(permissions.forget_app("home", "notes")); }));
    EXPECT_EQ(copy.grants(), (std::vector<Grant>{{"home-2", "notes", Use::Camera}, {"home", "chat", Use::Notifications}}));
    ASSERT_TRUE(permissions.forget_space("home"));
    EXPECT_EQ(copy.grants(), (std::vector<Grant>{{"home-2", "notes", Use::Camera}}));
    EXPECT_EQ(Permissions::load(root.path).grants(), copy.grants());
    EXPECT_EQ(file_bytes(file), zorv_test::python_pretty(file));
}

TEST(Permissions, FileFormAndRefusals) {
    TempRoot root("permissions-file");
    auto const file = root.path / "permissions.json";
    auto permissions = Permissions::load(root.path);
    ASSERT_TRUE(permissions.save());
    EXPECT_EQ(file_bytes(file), "{\n  \"grants\": []\n}");

    ASSERT_TRUE(permissions.allow("s", "a", Use::Notifications));
    EXPECT_EQ(file_bytes(file), zorv_test::python_pretty(file));
    EXPECT_EQ(file_bytes(file), R"({
  "grants": [
    {
      "space": "s",
      "app": "a",
      "use": "notifications"
    }
  ]
})");

    // Any key order, unknown keys ignored, duplicates in the list kept as they are.
    put_file(file, R"({"x": 1, "grants": [{"use": "camera", "app": "a", "space": "s", "why": 2},
                                          {"use": "camera", "app": "a", "space": "s"}]})");
    EXPECT_EQ(Permissions::load(root.path).grants().size(), 2u);

    for (char const* broken : {
             R"({})",
             R"({"grants": [{"space": "s", "app": "a", "use": "location"}]})",
             R"({"grants": [{"space": "s", "app": "a"}]})",
             R"({"grants": [{"space": "s", "space": "t", "app": "a", "use": "camera"}]})",
             R"({"grants": [], "grants": []})",
             R"({"grants": [{"space": 1, "app": "a", "use": "camera"}]})",
             R"({"grants": []} [])",
             R"({"grants": [)",
         }) {
        put_file(file, broken);
        EXPECT_TRUE(Permissions::load(root.path).grants().empty()) << broken;
        EXPECT_EQ(file_bytes(file), broken);
    }
}

TEST(Permissions, AFailedSaveKeepsTheChangeInMemoryAndTheOldFile) {
    TempRoot root("permissions-fail");
    auto permissions = Permissions::load(root.path);
    ASSERT_TRUE(permissions.allow("s", "a", Use::Camera));
    auto const kept = file_bytes(root.path / "permissions.json");
    // A save that breaks off (a file-size limit, as on a full disk) leaves the old file whole.
    EXPECT_TRUE(zorv_test::save_fails_with_limit(kept.size() + 8, [&] { return permissions.allow("s", "b", Use::Microphone); }));
    EXPECT_EQ(file_bytes(root.path / "permissions.json"), kept);

    auto const missing = Permissions::load(root.path / "gone");
    auto copy = missing;
    auto const failed = copy.allow("s", "a", Use::Camera);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string().rfind("write " + (root.path / "gone" / "permissions.json").string() + ": ", 0), 0u);
    EXPECT_TRUE(missing.allows("s", "a", Use::Camera)) << "the grant stays for the rest of the run";
}

TEST(Permissions, AFileThatCannotBeReadIsNeverReplaced) {
    TempRoot root("permissions-unreadable");
    auto const file = root.path / "permissions.json";
    zorv_test::put_unreadable(file);
    auto permissions = Permissions::load(root.path);
    EXPECT_TRUE(permissions.grants().empty());
    auto const failed = permissions.allow("s", "a", Use::Camera);
    ASSERT_FALSE(failed) << "the grants it holds would be lost";
    EXPECT_NE(failed.error().to_string().find(file.string()), std::string::npos) << failed.error().to_string();
    EXPECT_TRUE(permissions.allows("s", "a", Use::Camera)) << "the grant stays for the rest of the run";
    EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the file is left as it is";
}

}
}
