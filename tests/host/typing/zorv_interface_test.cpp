// The declarations file the coding agent learns the app programming interface from, against
// the interface's tables as tests/host/typing/zorv_interface.md keeps them: every name is
// declared in its module with its kind and carries a doc comment, and what a row says the
// name holds (members, values, files) is in its declaration or its doc.
#include "host/typing/sdk.h"

#include "../scratch.h"
#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

using zorv_host::typing::sdk::zorv_d_ts_template;
using zorv_host::typing::sdk::zorv_typings;

// One top-level declaration of the file: a line at its module's own indent that declares a
// name, with the doc comment right above it and everything up to the next top-level line.
struct Declaration {
    std::string module;  // empty outside every module
    std::string kind;    // function, const, type, interface or namespace
    std::string name;
    std::string doc;
    std::string text;
};

std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::vector<Declaration> declarations(std::string const& text) {
    std::regex const opens(R"re(^declare module "([^"]+)" \{$)re");
    std::regex const declares(R"(^(?:export )?(?:declare )?(function|const|type|interface|namespace) (\w+))");
    auto const lines = lines_of(text);
    std::vector<Declaration> out;
    std::string module;
    Declaration* open = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto const& line = lines[i];
        std::smatch m;
        if (std::regex_match(line, m, opens)) {
            module = m[1];
            open = nullptr;
            continue;
        }
        if (!module.empty() && line == "}") {
            module.clear();
            open = nullptr;
            continue;
        }
        std::string const indent = module.empty() ? "" : "  ";
        bool const top = line.starts_with(indent) && line.size() > indent.size() && line[indent.size()] != ' ';
        if (top && line[indent.size()] != '}')
            open = nullptr;
        auto const rest = line.substr(std::min(indent.size(), line.size()));
        if (top && std::regex_search(rest, m, declares)) {
            Declaration d{module, m[1], m[2], "", ""};
            if (i > 0 && lines[i - 1].ends_with("*/")) {
                auto start = i - 1;
                while (start > 0 && lines[start].find("/**") == std::string::npos)
                    --start;
                for (auto k = start; k < i; ++k)
                    d.doc += lines[k] + "\n";
            }
            out.push_back(std::move(d));
            open = &out.back();
        }
        if (open)
            open->text += line + "\n";
    }
    return out;
}

// The code spans of a table cell (`x`, or ``x`` around one holding a backtick) and its
// double-quoted texts.
std::vector<std::string> named_in(std::string cell) {
    std::vector<std::string> out;
    std::regex const spans("``\\s?(.+?)\\s?``|`([^`]+)`|\"([^\"]+)\"");
    for (std::sregex_iterator it(cell.begin(), cell.end(), spans), end; it != end; ++it)
        for (int group = 1; group <= 3; ++group)
            if ((*it)[group].matched)
                out.push_back((*it)[group]);
    return out;
}

std::vector<std::string> split(std::string const& text, std::string const& by) {
    std::vector<std::string> out;
    for (std::size_t from = 0;;) {
        auto const at = text.find(by, from);
        out.push_back(text.substr(from, at - from));
        if (at == std::string::npos)
            return out;
        from = at + by.size();
    }
}

// One row of the tables: its names, the kinds they are declared as, and what it says.
struct TableRow {
    std::string module;
    std::vector<std::string> names;
    std::vector<std::string> kinds;
    std::string what;
};

std::vector<TableRow> table_rows() {
    auto const text = host_test::read_file(zorv_fixtures::folder() + "/../host/typing/zorv_interface.md");
    std::regex const section(R"re(^## (?:global|module "([^"]+)"))re");
    std::vector<TableRow> out;
    std::string module;
    for (auto const& line : lines_of(text)) {
        std::smatch m;
        if (std::regex_search(line, m, section)) {
            module = m[1];
            continue;
        }
        if (!line.starts_with("| `"))
            continue;
        auto cells = split(line.substr(2, line.size() - 4), " | ");
        if (cells.size() < 3) {
            ADD_FAILURE() << "a row without three cells: " << line;
            continue;
        }
        TableRow row{module, named_in(cells[0]), {}, ""};
        for (auto const& kind : split(cells[1], ", "))
            row.kinds.push_back(kind == "constant" ? "const" : kind);
        for (std::size_t i = 2; i < cells.size(); ++i)
            row.what += cells[i];
        out.push_back(std::move(row));
    }
    return out;
}

TEST(ZorvInterface, DeclaresEveryNameOfItsTablesWithWhatTheRowSaysItHolds) {
    auto const found = declarations(zorv_typings());
    auto const rows = table_rows();
    ASSERT_GT(rows.size(), 150u);
    for (auto const& row : rows) {
        std::string row_text;
        for (std::size_t i = 0; i < row.names.size(); ++i) {
            auto const& name = row.names[i];
            // A row's kinds pair with its names in order when there are as many of each.
            std::vector<std::string> kinds = row.kinds;
            if (kinds.size() == row.names.size())
                kinds = {row.kinds[i]};
            bool declared = false;
            for (auto const& d : found) {
                if (d.module != row.module || d.name != name)
                    continue;
                EXPECT_NE(std::find(kinds.begin(), kinds.end(), d.kind), kinds.end())
                    << name << " in \"" << row.module << "\" is a " << d.kind;
                EXPECT_FALSE(d.doc.empty()) << name << " in \"" << row.module << "\" has no doc comment";
                row_text += d.doc + d.text;
                declared = true;
            }
            EXPECT_TRUE(declared) << name << " is not declared in \"" << row.module << "\"";
        }
        for (auto const& named : named_in(row.what))
            EXPECT_NE(row_text.find(named), std::string::npos)
                << "the declaration of " << row.names.front() << " says nothing of " << named;
    }
}

TEST(ZorvInterface, EveryTopLevelDeclarationCarriesADocComment) {
    auto const found = declarations(zorv_typings());
    ASSERT_GT(found.size(), 250u);
    for (auto const& d : found)
        EXPECT_FALSE(d.doc.empty()) << d.kind << " " << d.name << " in \"" << d.module << "\" has no doc comment";
}

// The file's frame: the header, the globals, the four modules in their order, each opening
// with `export {};` and the last two behind a comment of their own, the placeholders where
// the icon names and colors go, and the global JSX namespace at the end.
TEST(ZorvInterface, KeepsItsModulesAndPlaceholdersInTheirPlaces) {
    std::string const text(zorv_d_ts_template);
    auto const lines = lines_of(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("// "));
    std::string header;
    for (std::size_t i = 0; i < lines.size() && lines[i].starts_with("//"); ++i)
        header += lines[i] + "\n";
    for (auto word : {"\"zorv\"", "HTML", "CSS", "theme tokens", "tallowin"})
        EXPECT_NE(header.find(word), std::string::npos) << word;

    std::vector<std::string> modules;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with("declare module \""))
            continue;
        modules.push_back(lines[i]);
        EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1] == "  export {};") << lines[i];
        if (modules.size() > 2) {
            EXPECT_TRUE(i > 0 && lines[i - 1].starts_with("// ")) << lines[i];
        }
    }
    EXPECT_EQ(modules, (std::vector<std::string>{"declare module \"zorv\" {", "declare module \"zorv/jsx-runtime\" {",
                                                  "declare module \"zorv/layout\" {", "declare module \"zorv/schema\" {"}));
    EXPECT_LT(text.find("declare function setTimeout("), text.find("declare module \"zorv\""));
    EXPECT_TRUE(text.ends_with("\ndeclare namespace JSX { type Element = import(\"zorv\").Element; }\n"));
    EXPECT_LT(text.find("declare module \"zorv/schema\""), text.rfind("declare namespace JSX"));

    for (std::string placeholder : {"@ICON_NAMES@", "@APP_COLORS@"}) {
        auto const at = text.find(placeholder);
        ASSERT_NE(at, std::string::npos) << placeholder;
        EXPECT_EQ(text.find(placeholder, at + 1), std::string::npos) << placeholder;
    }
    EXPECT_NE(text.find("\n  export type IconName =@ICON_NAMES@;\n"), std::string::npos);
    EXPECT_NE(text.find("\n  export type AppColor =@APP_COLORS@;\n"), std::string::npos);
    // Used by ButtonProps and BadgeProps, but no name an app imports.
    EXPECT_NE(text.find("\n  type Labeled = "), std::string::npos);
    EXPECT_EQ(text.find("export type Labeled"), std::string::npos);
}

}
