/*
 * Covers app manifests as text and the rules for app ids. Manifests are written in an indented
 * file form and a compact form, read back, and compared, so that writing loses nothing the
 * manifest holds; refused texts are matched by their full message. The last test covers the id
 * rules, including the ids of a member's own layout, which are built from the shared layout's id
 * and the owner.
 */
#include "core/app_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::app;

namespace {

// For texts that must read.
AppManifest manifest_of(std::string_view text) { return json::read_text(text, read_manifest).value(); }

// Only for texts that are refused: it takes the error without asking whether there is one.
std::string manifest_error(std::string_view text) { return json::read_text(text, read_manifest).error().to_string(); }

}

TEST(AppManifest, WritesTheLayoutAppInTheFileForm) {
    // The fields are given by position, so a reordering of the struct's fields must be followed
    // here.
    AppManifest layout{"default-layout", "Default Layout", "layers", "graphite",
                       "The window: the sidebar, and where apps open.", true, AppRole::Layout, {}, {}, {}};
    auto const text = manifest_file_text(layout);
    EXPECT_EQ(text,
              "{\n"
              "  \"id\": \"default-layout\",\n"
              "  \"name\": \"Default Layout\",\n"
              "  \"icon\": \"layers\",\n"
              "  \"color\": \"graphite\",\n"
              "  \"description\": \"The window: the sidebar, and where apps open.\",\n"
              "  \"official\": true,\n"
              "  \"role\": \"layout\"\n"
              "}\n");
    // Reading the file text back must give an equal manifest, so the keys left out have to come
    // back as the defaults.
    EXPECT_EQ(manifest_of(text), layout);

    // The reverse mix of fields: official is false and there is no role, so both keys are left
    // out, while the empty description is still written and the lists go one item to a line.
    AppManifest const fork{"b", "B", "i", "c", "", false, {}, "a", {"c"}, {"approver", "sales-lead"}};
    EXPECT_EQ(manifest_file_text(fork),
              "{\n  \"id\": \"b\",\n  \"name\": \"B\",\n  \"icon\": \"i\",\n  \"color\": \"c\",\n"
              "  \"description\": \"\",\n  \"forkedFrom\": \"a\",\n  \"uses\": [\n    \"c\"\n  ],\n"
              "  \"roles\": [\n    \"approver\",\n    \"sales-lead\"\n  ]\n}\n");
}

TEST(AppManifest, WritesEveryFieldInOrderAndLeavesOutDefaults) {
    struct Case { std::string_view read; std::string_view written; };
    Case const cases[] = {
        // Only the required keys: "description" is still written.
        {R"({"id":"notes","name":"Notes","icon":"note","color":"blue"})",
         R"({"id":"notes","name":"Notes","icon":"note","color":"blue","description":""})"},
        // false, null and empty lists read as defaults and are not written back; unknown keys are lost.
        {R"({"uses":[],"official":false,"role":null,"forkedFrom":null,"version":{"x":[1]},"color":"c","icon":"i","name":"N","id":"a"})",
         R"({"id":"a","name":"N","icon":"i","color":"c","description":""})"},
        {R"({"id":"b","name":"B","icon":"i","color":"c","description":"One.","official":true,"forkedFrom":"a","uses":["c","d"],"roles":["approver"]})",
         R"({"id":"b","name":"B","icon":"i","color":"c","description":"One.","official":true,"forkedFrom":"a","uses":["c","d"],"roles":["approver"]})"},
    };
    // The compact texts are collected so that the Python comparison takes them together after the
    // loop.
    std::vector<std::string> written;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.read);
        auto const manifest = manifest_of(c.read);
        written.push_back(json::compact(to_json(manifest)));
        EXPECT_EQ(written.back(), c.written);
        // The written form must read as the same manifest, although it may have fewer keys than
        // the text it came from.
        EXPECT_EQ(manifest_of(c.written), manifest);
    }
    EXPECT_TRUE(zorv_test::python_rewrites_same(written, "manifests"));
    // Equality alone would not show what the defaults are, so the manifest with only the required
    // keys is looked at field by field.
    auto const bare = manifest_of(cases[0].read);
    EXPECT_EQ(bare.description, "");
    EXPECT_FALSE(bare.official);
    EXPECT_FALSE(bare.role);
    EXPECT_FALSE(bare.forked_from);
    EXPECT_TRUE(bare.uses.empty() && bare.roles.empty());
}

TEST(AppManifest, RefusalsAreTheReadersWithTheirPlace) {
    struct Case { std::string_view text; std::string_view error; };
    // When several required keys are missing, the first in field order is named: the first text
    // lacks both id and name and is told about `id`. Null is refused for a required string such as
    // id, though the test above reads it as absent for role and forkedFrom.
    Case const cases[] = {
        {R"({"icon":"i","color":"c"})", "missing field `id` at line 1 column 24"},
        {R"({"id":"a","icon":"i"})", "missing field `name` at line 1 column 21"},
        {R"({"id":"a","name":"N","icon":"i","id":"b","color":"c"})", "duplicate field `id` at line 1 column 36"},
        // A fault inside the object is told before a missing key, which is known only at its end.
        {R"({"id":"a","official":5})", "invalid type: integer `5`, expected a boolean at line 1 column 22"},
        {R"({"id":null,"name":"N","icon":"i","color":"c"})", "invalid type: null, expected a string at line 1 column 10"},
        {R"({"id":"a","name":"N","icon":"i","color":"c","role":"sidebar"})",
         "unknown variant `sidebar`, expected `layout` at line 1 column 60"},
        {R"(["a","N","i","c"])", "invalid type: sequence, expected struct AppManifest at line 1 column 1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(manifest_error(c.text), c.error);
    }
}

TEST(AppIds, ValidIdsAndOwnLayouts) {
    // An id is made of ASCII small letters, digits and hyphens and does not begin with a hyphen;
    // ending with one or being all digits is fine.
    for (auto id : {"team-clocks", "2048", "a-", "default-layout"})
        EXPECT_TRUE(is_app_id(id)) << id;
    // "default-layout@m1" is refused here although it is a valid own layout below: the "@" keeps
    // those ids apart from ordinary app ids.
    for (auto id : {"", "-notes", "Notes", "team_clocks", "default-layout@m1", "a.b", "a b", "é"})
        EXPECT_FALSE(is_app_id(id)) << id;

    EXPECT_EQ(own_layout_of("m1"), "default-layout@m1");
    EXPECT_TRUE(is_own_layout("default-layout@m1"));
    // With nothing after the "@" there is no owner, so this is not an own layout and the owner
    // lookup below gives nothing.
    EXPECT_FALSE(is_own_layout("default-layout@"));
    EXPECT_FALSE(is_own_layout("default-layout"));
    EXPECT_EQ(own_layout_owner("default-layout@m1"), "m1");
    EXPECT_EQ(own_layout_owner("default-layout@"), std::nullopt);

    AppManifest manifest;
    manifest.uses = {"calendar", "notes"};
    // Used apps are matched by exact id, case included.
    EXPECT_TRUE(uses(manifest, "notes"));
    EXPECT_FALSE(uses(manifest, "Notes"));
}
