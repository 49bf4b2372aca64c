// adapters: the small readers that reshape a node's JSON props into the kit's records
// (options, table columns and cells, chart series, tab options, suggestions, pictures)
// and the kit's reports back into the JSON values of the node's events. None fails: an
// entry of the wrong shape is skipped or gives empty fields.
#pragma once

#include "ui/app_view/props.h"
#include "ui/app_view/tree.h"
#include "ui/field/suggest.h"
#include "ui/kit/table.h"

#include "core/files.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::app_view::adapters {

using zorv_core::json::Value;

struct Option {
    std::string value;
    std::string label;
    std::optional<icons::IconName> icon;
    bool operator==(Option const&) const = default;
};
// One option of a Select or Segmented: a scalar is its own value; an object's "value"
// (scalar) with its "label", else the value. Entries without a value are skipped.
std::vector<Option> options(std::span<Value const> entries);

std::vector<kit::Column> columns(std::span<Value const> entries);
kit::Row row_cells(Value const& row, std::vector<kit::Column> const& columns);

struct TabOption {
    tree::NodeId node = 0;
    std::string value;
    std::string label;
    std::optional<icons::IconName> icon;
};
// The Tab children of a Tabs node, in order; other children are skipped.
std::vector<TabOption> tab_options(tree::Tree const& tree, tree::NodeId tabs);
// The value of the tab shown: the one whose value is `chosen` (the first of equals),
// else the first tab; none without tabs.
std::optional<std::size_t> shown_tab(std::vector<TabOption> const& tabs, std::optional<std::string> const& chosen);

// A slider's scale, read at single precision: "min" 0, "max" 100 and "step" 1 by default;
// max is never below min (and is min when too large), a step that is not a positive normal
// number is 1.
struct SliderScale {
    double min = 0, max = 100, step = 1;
};
SliderScale slider_scale(zorv_core::tree::Props const& props);
// One value, or a low and high pair for "value" given as [a, b] (put in order); each
// snapped into the scale as the slider snaps it, a missing or non-number value giving min.
struct SliderValue {
    double low = 0;
    std::optional<double> high;
};
SliderValue slider_value(zorv_core::tree::Props const& props, SliderScale const& scale);
// A number for one value, [low, high] for a pair; a value that is not finite as null.
Value slider_json(SliderValue const& value);

std::optional<field::Suggestion> suggestion(Value const& item);
std::optional<field::SuggestionList> suggestion_list(Value const& list);
std::vector<field::SuggestionList> suggestion_lists(std::span<Value const> lists);
Value picked_value(field::Picked const& picked);

// A relative path made only of plain names and "." steps: no root, no "..".
bool is_plain_relative(std::string_view path);
// The file an app names: a kept file (an object with "hash") through the file-path
// callback, or a plain relative path inside the app's folder; none otherwise.
using PathOf = std::function<std::optional<std::filesystem::path>(zorv_core::files::FileRef const&)>;
std::optional<std::filesystem::path> picture_of(Value const& src, std::optional<std::filesystem::path> const& folder,
                                                PathOf const* paths);

// Paths as JSON strings, bytes that are not UTF-8 replaced.
Value paths_value(std::vector<std::string> const& paths);

}
