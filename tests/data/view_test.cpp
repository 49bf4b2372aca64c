/*
 * Checks which tables an app sees and which one a name leads to when its own tables and those of
 * the apps it uses overlap.
 */
#include "data/view.h"

#include "fixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;
using zorv_data::view::AppView;

TEST(AppView, OwnTablesFirstThenUsedAppsInCatalogOrder) {
    std::vector<CatalogTable> const tables{table(1, "tasks", {}, "B"), table(2, "notes", {}, "A"),
                                           table(3, "x", {}, "C"), table(4, "items", {}, "B")};
    std::vector<std::string> const uses{"B"};
    // Table x belongs to C, which isn't used here, so it is missing.
    AppView const view("A", tables, uses);
    EXPECT_EQ(view.table_names(), (std::vector<std::string>{"notes", "tasks", "items"}));
    // The order of the used apps plays no part: tasks of B still comes before x of C, as in the
    // catalog.
    std::vector<std::string> const reversed{"C", "B"};
    EXPECT_EQ(AppView("A", tables, reversed).table_names(), (std::vector<std::string>{"notes", "tasks", "x", "items"}));
    EXPECT_EQ(view.app(), "A");
}

TEST(AppView, OwnTableShadowsAUsedOne) {
    std::vector<CatalogTable> const tables{table(1, "Tasks", {}, "B"), table(2, "tasks", {}, "A")};
    std::vector<std::string> const uses{"B"};
    AppView const view("A", tables, uses);
    // Table names match whatever their case, so both tables fit "TASKS" and the app's own wins.
    // Naming the app still reaches the shadowed one.
    EXPECT_EQ(view.table("TASKS")->id, TableId{2});
    EXPECT_EQ(view.table_of("B", "tasks")->id, TableId{1});
    EXPECT_EQ(view.table_of("b", "tasks"), nullptr);  // app ids compare exactly
    EXPECT_FALSE(view.refused_read(*view.table("tasks")));
}

TEST(AppView, HiddenAndForeignTablesAreLeftOut) {
    auto hidden = table(1, "old", {}, "A");
    hidden.hidden = true;
    Catalog const catalog{{hidden, table(2, "notes", {}, "A"), table(3, "tasks", {}, "B")}};
    auto const alone = AppView::alone("A", catalog);
    EXPECT_EQ(alone.table_names(), std::vector<std::string>{"notes"});
    EXPECT_EQ(alone.table("old"), nullptr);
    EXPECT_EQ(AppView("A", catalog.tables, {}).table_names(), alone.table_names());
}
