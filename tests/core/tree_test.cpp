/*
 * Checks the vocabulary of the UI tree: the names of kinds and parts, how props treat null, and
 * which prop handles an event. Names are tested in a loop over the whole table, going from the
 * enum value to JSON and back, with kebab as a second way to reach the same spelling. Some enum
 * numbers are pinned as well, so that an entry added in the middle is noticed.
 */
#include "core/tree.h"
#include "core/tree_json.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace zorv_core;
using namespace zorv_core::tree;

namespace {

// The text must be a JSON object, since the result of object() is dereferenced unchecked.
Props props(std::string_view object) { return *json::parse(object).value().object(); }

// The JSON name a component name gives: a dash before each inner capital, all lower case.
std::string kebab(std::string_view component) {
    std::string out;
    for (std::size_t i = 0; i < component.size(); ++i) {
        // The first capital gets no dash, so RichTextEditor gives rich-text-editor. The cast is
        // needed because isupper is undefined for negative char values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(component[i])))
            out += '-';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(component[i])));
    }
    return out;
}

}

TEST(TreeKind, EveryKindRoundTripsThroughItsJsonName) {
    // Relies on the enum values running from 0 without gaps, in the order of kind_names.
    for (std::size_t i = 0; i < kind_names.size(); ++i) {
        auto const kind = static_cast<Kind>(i);
        SCOPED_TRACE(name(kind));
        EXPECT_EQ(json_name(kind), kebab(name(kind)));
        EXPECT_EQ(json::compact(to_json(kind)), "\"" + std::string(json_name(kind)) + "\"");
        EXPECT_EQ(read_kind(to_json(kind)).value(), kind);
    }
    EXPECT_EQ(json_name(Kind::RichTextEditor), "rich-text-editor");
    EXPECT_EQ(static_cast<int>(Kind::Part), 48);
    for (auto bad : {"IconButton", "icon_button"}) {
        SCOPED_TRACE(bad);
        auto const error = json::read_text("\"" + std::string(bad) + "\"", read_kind).error().to_string();
        // Compares just the start of the message, so that a new kind further down the list doesn't
        // break the test.
        EXPECT_TRUE(error.starts_with("unknown variant `" + std::string(bad) + "`, expected one of `box`, `text`,")) << error;
    }
}

TEST(TreePart, RoundTripsAndIsFoundInProps) {
    for (std::size_t i = 0; i < part_names.size(); ++i) {
        auto const part = static_cast<Part>(i);
        SCOPED_TRACE(name(part));
        EXPECT_EQ(json_name(part), kebab(name(part)));
        EXPECT_EQ(read_part(to_json(part)).value(), part);
    }
    EXPECT_EQ(part_of(props(R"({"gap": 2, "name": "app-area"})")), Part::AppArea);
    // A wrong case, a value that isn't a string, a null and a missing name all mean no part, not
    // an error.
    for (auto bad : {R"({"name": "AppArea"})", R"({"name": 1})", R"({"name": null})", "{}"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(part_of(props(bad)), std::nullopt);
    }
}

TEST(TreeProps, NullPropsAreAbsent) {
    // Create drops null props; SetProps removes them, replaces in place and adds at the end.
    EXPECT_EQ(without_nulls(props(R"({"a": 1, "b": null, "c": false})")), props(R"({"a": 1, "c": false})"));
    auto node = props(R"({"a": 1, "b": 2, "c": 3})");
    // b is removed, a keeps its place with a value of another type, d goes to the end, and the
    // null e, which the node never had, changes nothing.
    set_props(node, props(R"({"b": null, "a": "x", "d": [], "e": null})"));
    EXPECT_EQ(node, props(R"({"a": "x", "c": 3, "d": []})"));
}

TEST(TreeEvents, HandlerPropsByEvent) {
    struct Case { EventName event; Kind kind; std::optional<std::string_view> prop; };
    // The prop can depend on the kind: a press on a Table goes to onRowPress, while its change
    // keeps the general onChange. nullopt means that the event has no handler prop.
    Case const cases[] = {
        {EventName::Press, Kind::Button, "onPress"},
        {EventName::Press, Kind::Table, "onRowPress"},
        {EventName::Change, Kind::Table, "onChange"},
        {EventName::Select, Kind::Box, "onSelect"},
        {EventName::ToastAction, Kind::Box, std::nullopt},
        {EventName::KeyDown, Kind::Box, "onKeyDown"},
        {EventName::DragEnd, Kind::Box, "onDragEnd"},
        {EventName::PageStep, Kind::Box, std::nullopt},
        {EventName::Play, Kind::Video, "onPlay"},
        {EventName::Suggestion, Kind::Input, "onSuggestion"},
        {EventName::UndoShared, Kind::Input, std::nullopt},
        {EventName::RedoShared, Kind::Input, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        EXPECT_EQ(handler_prop(c.event, c.kind), c.prop);
    }
    // Fixes the numbers themselves, so inserting or reordering events before these two fails here.
    EXPECT_EQ(static_cast<int>(EventName::PageStep), 22);
    EXPECT_EQ(static_cast<int>(EventName::RedoShared), 36);
}
