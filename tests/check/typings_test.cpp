#include "check/schema.h"
#include "check/typings.h"
#include "engine.h"
#include "tsc.h"

#include <gtest/gtest.h>

namespace zorv_check::typings {
namespace {

namespace catalog = zorv_data::catalog;
using zorv_data::schema::Schema;

Schema read(std::string const& text) {
    auto schema = schema::parse_schema(*check_test::frontend(), text);
    EXPECT_TRUE(schema) << (schema ? "" : schema.error()[0].message);
    return schema ? *schema : Schema{};
}

TEST(Typings, AnAppWithoutTablesGetsAnEmptyInterface) {
    EXPECT_EQ(declaration_file({}, {}),
              "// Written by tallowin from schema.ts. Do not edit; change schema.ts instead.\n"
              "export {};\n"
              "\n"
              "declare module \"zorv\" {\n"
              "  interface Tables {}\n"
              "}\n");
}

TEST(Typings, OwnAndUsedTables) {
    auto own = read(R"(import { table, text, integer, money, date } from "zorv/schema";
export const expenses = table("expenses", { title: text(), note: text().optional(), count: integer().default(0),
  price: money("CHF"), spent: money("JPY"), on: date().default("today") });
)");
    catalog::CatalogTable used{};
    used.id = catalog::TableId{7};
    used.app = "clocks";
    used.name = "zones";
    used.columns = {catalog::CatalogColumn{1, "city", "c1", {catalog::KindType::Text, ""}, false, std::nullopt, false, false},
                    catalog::CatalogColumn{2, "gone", "c2", {catalog::KindType::Text, ""}, false, std::nullopt, true, false}};
    catalog::CatalogTable clash = used;
    clash.name = "Expenses";
    catalog::CatalogTable hidden = used;
    hidden.name = "retired";
    hidden.hidden = true;
    std::vector<std::string> apps = {"clocks"};
    std::vector<catalog::CatalogTable> tables = {used, clash, hidden};
    auto text = declaration_file(own, readable_tables(apps, tables));
    EXPECT_EQ(text, R"(// Written by tallowin from schema.ts. Do not edit; change schema.ts instead.
export {};

declare module "zorv" {
  interface Tables {
    expenses: {
      row: {
        id: number;
        /** The id of the member who added the row, set by tallowin: find them in useMembers(). */
        addedBy: string;
        title: string;
        note: string | null;
        count: number;
        /** CHF in minor units; format with format.money(price, "CHF") */
        price: number;
        /** JPY in minor units (yen); format with format.money(spent, "JPY") */
        spent: number;
        /** ISO date, YYYY-MM-DD */
        on: string;
      };
      insert: {
        title: string;
        note?: string | null;
        count?: number;
        price: number;
        spent: number;
        on?: string;
      };
    };
    /** A table of an app this app uses: it reads it, and changes it only by calling a function that app offers. */
    zones: {
      row: {
        id: number;
        /** The id of the member who added the row, set by tallowin: find them in useMembers(). */
        addedBy: string;
        city: string;
      };
      insert: { "only its own app writes this table: call a function that app offers": never };
    };
  }
}
)");

    // The real compiler takes the file with an app that reads and inserts rows.
    auto run = check_test::tsc(
        {{"zorv.d.ts", "declare module \"zorv\" {\n  export interface Tables {}\n  export type Json = unknown;\n"
                       "  export type FileRef = { hash: string };\n  export type HexColor = string;\n"
                       "  export function rows<K extends keyof Tables>(table: K): Tables[K][\"row\"][];\n"
                       "  export function insert<K extends keyof Tables>(table: K, row: Tables[K][\"insert\"]): void;\n}\n"},
         {".zorv/schema.d.ts", text},
         {"app.ts", "import { rows, insert } from \"zorv\";\n"
                    "const spent: number = rows(\"expenses\")[0].spent;\nconst city: string = rows(\"zones\")[0].city;\n"
                    "insert(\"expenses\", { title: \"tea\", price: 300, spent });\nexport { spent, city };\n"},
         {"wrong.ts", "import { insert } from \"zorv\";\ninsert(\"zones\", { city: \"Oslo\" });\n"}},
        "--noEmit --strict --lib es2020 --target es2020 --moduleResolution bundler --module esnext zorv.d.ts .zorv/schema.d.ts app.ts wrong.ts");
    if (!run.ran)
        GTEST_SKIP() << "node or tsc is missing";
    // Only the insert into a used app's table is refused.
    EXPECT_NE(run.output.find("wrong.ts(2,"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("app.ts("), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("schema.d.ts("), std::string::npos) << run.output;
}

}
}
