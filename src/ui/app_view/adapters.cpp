/*
 * Converts between JSON values and the kit's records with functions that keep no state. The
 * readers fetch fields through two lookups that answer null or none for a wrong shape, then fall
 * back from one field to another, so a bad entry needs no error path. For a slider the scale is
 * worked out first, because the value is snapped into it, and the resulting value is what goes
 * back out as JSON. Picture paths are checked as text before they are joined to the app's folder.
 */
#include "ui/app_view/adapters.h"

#include "core/files_json.h"
#include "core/utf8.h"

#include "ui/controls/scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zorv_ui::app_view::adapters {

namespace {

// A value that is not an object answers like an absent key, so callers can look up a field without
// first checking the shape.
Value const* member(Value const& v, std::string_view key) {
    auto const* o = v.object();
    return o ? o->find(key) : nullptr;
}

std::optional<icons::IconName> icon_of(Value const* v) {
    auto const* s = v ? v->string() : nullptr;
    return s ? icons::from_name(*s) : std::nullopt;
}

}

std::vector<Option> options(std::span<Value const> entries) {
    std::vector<Option> out;
    for (auto const& entry : entries) {
        auto value = entry.is_object() ? props::scalar_text(member(entry, "value")) : props::scalar_text(entry);
        if (!value)
            continue;
        // For a scalar entry the lookup finds nothing and the label becomes a copy of the value.
        // This has to happen before the next line moves the value away: {"value": "a"} gives "a"
        // for both.
        auto label = props::scalar_text(member(entry, "label")).value_or(*value);
        out.push_back({std::move(*value), std::move(label), icon_of(member(entry, "icon"))});
    }
    return out;
}

std::vector<kit::Column> columns(std::span<Value const> entries) {
    std::vector<kit::Column> out;
    for (auto const& entry : entries) {
        auto key = props::scalar_text(member(entry, "key"));
        if (!key)
            continue;
        kit::Column column;
        // The label may fall back to the key, so it is read before the key is moved into the
        // column.
        column.label = props::scalar_text(member(entry, "label")).value_or(*key);
        column.key = std::move(*key);
        // An unknown word, or an "align" that is not a string, leaves the column's default
        // alignment.
        if (auto const* align = member(entry, "align"); align && align->string()) {
            auto const& a = *align->string();
            if (a == "start" || a == "left")
                column.align = kit::ColumnAlign::Start;
            else if (a == "center")
                column.align = kit::ColumnAlign::Center;
            else if (a == "end" || a == "right")
                column.align = kit::ColumnAlign::End;
        }
        // The width is held between 8 and 1e6, so a width of 3 becomes 8; without a finite number
        // the column keeps its default width.
        if (auto width = props::finite(member(entry, "width")))
            column.width = static_cast<float>(props::clamp(*width, 8, 1e6));
        out.push_back(std::move(column));
    }
    return out;
}

kit::Row row_cells(Value const& row, std::vector<kit::Column> const& columns) {
    kit::Row cells;
    cells.reserve(columns.size());
    // Exactly one cell is added per column, an empty text where the row has no usable value, so
    // cell and column indexes stay matched. Numbers stay numbers instead of becoming text.
    for (auto const& column : columns) {
        auto const* v = member(row, column.key);
        if (auto n = props::finite(v))
            cells.emplace_back(*n);
        else
            cells.emplace_back(props::scalar_text(v).value_or(""));
    }
    return cells;
}

std::vector<TabOption> tab_options(tree::Tree const& tree, tree::NodeId tabs) {
    std::vector<TabOption> out;
    auto const* node = tree.node(tabs);
    if (!node)
        return out;
    for (auto child_id : node->children) {
        auto const* child = tree.node(child_id);
        if (!child || child->kind != tree::Kind::Tab)
            continue;
        auto text = [&](std::string_view key) -> std::optional<std::string> {
            auto const* v = child->props.find(key);
            // A boolean counts as absent here, so a tab with "label" true gets no label instead of
            // a text made from the boolean.
            if (!v || std::holds_alternative<bool>(v->data))
                return std::nullopt;
            return props::scalar_text(*v);
        };
        auto label = text("label").value_or("");
        // The value falls back to the label, and a tab with neither is still listed, with both
        // empty.
        auto value = text("value").value_or(label);
        out.push_back({child_id, std::move(value), std::move(label), icon_of(child->props.find("icon"))});
    }
    return out;
}

std::optional<std::size_t> shown_tab(std::vector<TabOption> const& tabs, std::optional<std::string> const& chosen) {
    if (tabs.empty())
        return std::nullopt;
    if (chosen) {
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].value == *chosen)
                return i;
    }
    // A choice that matches no tab, for instance because its tab was removed, falls back to the
    // first one.
    return 0;
}

namespace {

// A number as the slider holds it: at single precision, read back through its shortest
// text so that 0.1 stays 0.1; too large a number becomes infinite.
double single(double value) {
    auto const f = static_cast<float>(value);
    // Infinity, NaN and zero need no trip through text; a tiny value that rounds to zero in single
    // precision ends here too.
    if (!std::isfinite(f) || f == 0)
        return f;
    // The shortest text of a float is well under 32 characters, so to_chars cannot run out of
    // room. Widening the float directly would turn 0.1 into 0.10000000149011612.
    char text[32];
    auto const end = std::to_chars(text, text + sizeof text, f).ptr;
    double back = 0;
    std::from_chars(text, end, back);
    return back;
}

std::optional<double> single_finite(Value const* v) {
    auto n = props::finite(v);
    // Finite as a double is not enough: 1e39 exceeds the largest float, about 3.4e38, and gives
    // none.
    if (!n || !std::isfinite(single(*n)))
        return std::nullopt;
    return single(*n);
}

}

SliderScale slider_scale(zorv_core::tree::Props const& props) {
    SliderScale scale;
    scale.min = single_finite(props.find("min")).value_or(0);
    auto const* max = props.find("max");
    // This tells a max that is present but too large from one that is missing: the first collapses
    // the scale onto min, the second takes the default of 100.
    if (props::finite(max) && !single_finite(max))
        scale.max = scale.min;  // too large for the slider
    else
        scale.max = std::max(single_finite(max).value_or(100), scale.min);
    // The isnormal test turns down steps such as 1e-40, which a float holds only as a subnormal;
    // the default step then stays.
    if (auto step = single_finite(props.find("step")); step && *step > 0 && std::isnormal(static_cast<float>(*step)))
        scale.step = *step;
    return scale;
}

SliderValue slider_value(zorv_core::tree::Props const& props, SliderScale const& scale) {
    controls::slider::Scale const kit{scale.min, scale.max, scale.step};
    auto const snap = [&](std::optional<double> v) { return controls::slider::Scale::snap(kit, v.value_or(scale.min)); };
    auto const* v = props.find("value");
    // Only an array of exactly two entries is a pair; any other length goes on to the single-value
    // path below.
    if (auto const* pair = v ? v->array() : nullptr; pair && pair->size() == 2) {
        auto a = snap(props::finite(&(*pair)[0]));
        auto b = snap(props::finite(&(*pair)[1]));
        // Ordering comes after snapping, so low never exceeds high: [80, 20] on the default scale
        // gives 20 and 80.
        return {std::min(a, b), std::max(a, b)};
    }
    // A number too large for single precision snaps to min as a non-number does; any other
    // is snapped at full precision, as the slider reports its steps, so that a value the app
    // takes back is the one the next step starts from.
    auto const one = props::finite(v);
    return {snap(one && std::isfinite(single(*one)) ? one : std::nullopt), std::nullopt};
}

Value slider_json(SliderValue const& value) {
    // JSON has no way to write infinity or NaN, hence null.
    auto const number = [](double v) { return std::isfinite(v) ? Value(v) : Value(nullptr); };
    if (!value.high)
        return number(value.low);
    return zorv_core::json::Array{number(value.low), number(*value.high)};
}

std::optional<field::Suggestion> suggestion(Value const& item) {
    auto label = props::scalar_text(member(item, "label"));
    if (!label)
        label = props::scalar_text(item);
    if (!label)
        return std::nullopt;
    field::Suggestion s;
    // The value may fall back to the label, so it is read before the label is moved.
    s.value = props::scalar_text(member(item, "value")).value_or(*label);
    s.label = std::move(*label);
    // The icon is looked up and then written back by its name, so a name the icon set does not
    // know leaves the field empty.
    if (auto icon = icon_of(member(item, "icon")))
        s.icon = std::string(icons::name(*icon));
    s.detail = props::scalar_text(member(item, "detail"));
    s.text = props::scalar_text(member(item, "text"));
    return s;
}

std::optional<field::SuggestionList> suggestion_list(Value const& list) {
    auto const* trigger = member(list, "trigger");
    if (!trigger || !trigger->string())
        return std::nullopt;
    field::SuggestionList out;
    out.trigger = *trigger->string();
    if (auto const* items = member(list, "items"); items && items->array())
        for (auto const& item : *items->array())
            if (auto s = suggestion(item))
                out.entries.push_back(std::move(*s));
    // Missing or unusable items only leave the entries empty; whether such a list is kept is
    // decided by this test.
    if (!field::SuggestionList::opens(out))
        return std::nullopt;
    return out;
}

std::vector<field::SuggestionList> suggestion_lists(std::span<Value const> lists) {
    std::vector<field::SuggestionList> out;
    for (auto const& list : lists)
        if (auto l = suggestion_list(list))
            out.push_back(std::move(*l));
    return out;
}

Value picked_value(field::Picked const& picked) {
    zorv_core::json::Object o;
    o.add("trigger", picked.trigger).add("value", picked.value).add("label", picked.label);
    return o;
}

bool is_plain_relative(std::string_view path) {
    // A leading slash must be refused because joining an absolute path to a folder with the path
    // operator discards the folder. A null character would end the path early in system calls that
    // take C strings.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    std::size_t from = 0;
    // The bound includes the size itself: after a trailing slash, as in "a/", from equals the
    // size, the last part is empty and the loop breaks.
    while (from <= path.size()) {
        auto to = path.find('/', from);
        auto part = path.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
        // Only a whole part equal to ".." is refused: "a/../b" fails while "a..b/c" passes, as do
        // empty parts and ".".
        if (part == "..")
            return false;
        if (to == std::string_view::npos)
            break;
        from = to + 1;
    }
    return true;
}

std::optional<std::filesystem::path> picture_of(Value const& src, std::optional<std::filesystem::path> const& folder,
                                                PathOf const* paths) {
    // An object with "hash" is settled in this branch alone and never falls through to the folder
    // path.
    if (src.is_object() && member(src, "hash")) {
        auto ref = zorv_core::files::read_file_ref(src);
        // Both the pointer and the function it points to are checked, since calling an empty
        // std::function throws.
        if (!ref || !paths || !*paths)
            return std::nullopt;
        return (*paths)(*ref);
    }
    auto const* text = src.string();
    if (!text || !folder || !is_plain_relative(*text))
        return std::nullopt;
    return *folder / *text;
}

Value paths_value(std::vector<std::string> const& paths) {
    zorv_core::json::Array out;
    for (auto const& p : paths)
        out.emplace_back(zorv_core::utf8::repaired(p));
    return out;
}

}
