/*
 * Writes page entries and histories as JSON and reads them back, passing the first error up from
 * the field where it arose. Reading a history has a set order: the pages, then the position
 * checked against their number, then the cut to the newest entries.
 */
#include "core/pages_json.h"

#include <algorithm>

namespace zorv_core::pages {

using json::Fields;
using json::Read;
using json::Value;

namespace {

// `at` must name an entry; 0 is the only position of an empty history.
Read<std::size_t> checked_position(Value const& at_value, std::size_t entries) {
    // Compared at 64 bits and cast only afterwards, so a huge position can't wrap to a small one
    // where size_t is narrower.
    auto const at = ZORV_TRY(json::read_u64(at_value));
    if (entries == 0 && at != 0)
        return make_unexpected(json::invalid_value(at_value, "0 when there are no pages"));
    if (entries > 0 && at >= entries)
        return make_unexpected(json::invalid_value(at_value, "a position within the " + std::to_string(entries) + " pages"));
    return static_cast<std::size_t>(at);
}

}

Read<Params> read_params(Value const& value) {
    // Any names and values pass here; whether they suit a page is for AppPages::fit to say.
    if (auto const* object = value.object())
        return *object;
    return make_unexpected(json::invalid_type(value, "a map"));
}

Value to_json(PageEntry const& entry) {
    json::Object object;
    object.add("page", entry.page);
    if (!entry.params.empty())
        object.add("params", entry.params);
    if (!entry.title.empty())
        object.add("title", entry.title);
    return object;
}

Value to_json(PageHistory const& history) {
    json::Array pages;
    pages.reserve(history.pages.size());
    for (auto const& entry : history.pages)
        pages.push_back(to_json(entry));
    return json::Object{}.add("pages", std::move(pages)).add("at", history.at);
}

Read<PageEntry> read_page_entry(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct PageEntry"));
    PageEntry entry;
    entry.page = ZORV_TRY(fields.required("page", json::read_string));
    entry.params = ZORV_TRY(fields.or_default("params", read_params, Params{}));
    entry.title = ZORV_TRY(fields.or_default("title", json::read_string, std::string{}));
    return entry;
}

Read<PageHistory> read_page_history(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct PageHistory"));
    PageHistory history;
    history.pages = ZORV_TRY(fields.required("pages", [](Value const& v) { return json::read_array(v, read_page_entry); }));
    // The count before the cut, since the stored "at" refers to the full list.
    auto const entries = history.pages.size();
    history.at = ZORV_TRY(fields.required("at", [&](Value const& v) { return checked_position(v, entries); }));
    if (entries > PageHistory::max_entries) {
        auto const dropped = entries - PageHistory::max_entries;
        history.pages.erase(history.pages.begin(), history.pages.begin() + static_cast<std::ptrdiff_t>(dropped));
        // With 53 entries three are dropped: `at` 10 becomes 7, and `at` 2 becomes 0, where a
        // plain subtraction would wrap around.
        history.at = history.at > dropped ? history.at - dropped : 0;
    }
    return history;
}

}
