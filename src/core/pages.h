// pages: the pages an app declares (named screens, the first being where the app opens,
// each taking typed parameters), the fitting of a page name and parameters against the
// declaration, and the app's page history.
//
// The runtime hands the declaration over as JSON (AppPages::declared); the checker reads
// the same declaration from sources, the chat loop checks agents' page links against it,
// and the space host describes it to agents. Messages are whole sentences for the app's
// author or the agent, with fixed wording.
//
// PageHistory invariants: at most `max_entries` entries, oldest first; `at` indexes an
// entry whenever there are entries (and is 0 when there are none). push, replace and go
// keep them; the JSON reader (pages_json.h) checks them on stored histories.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_core::pages {

enum class ParamKind { Number, String, Boolean };

// The JSON value a text stands for as a parameter of that kind, or none. Numbers are
// read as signed 64-bit integers when they are, else as finite decimals.
std::optional<json::Value> read_param(ParamKind kind, std::string_view text);

struct Param {
    std::string name;
    bool optional = false;
    ParamKind kind = ParamKind::String;
    bool operator==(Param const&) const = default;
};

// Parameter names to values, in the order given.
using Params = json::Object;

struct PageSpec {
    std::string name;
    std::vector<Param> params;  // in declaration order

    Param const* param(std::string_view name) const;
    // "it takes none", or "it takes " and the listed parameter descriptions.
    std::string takes() const;
    bool operator==(PageSpec const&) const = default;
};

struct AppPages {
    std::vector<PageSpec> pages;  // in declaration order; the first is where the app opens

    // From the declaration the runtime passes: an object from page name to null or to an
    // object from parameter name to kind ("number", "string", "boolean", with "?" when
    // optional). The first problem found gives its message.
    static Result<AppPages, std::string> declared(json::Value const& declaration);

    PageSpec const* page(std::string_view name) const;
    // The parameters as the page takes them, or why they don't fit.
    Result<Params, std::string> fit(std::string_view page, Params const& params) const;
    // The page names in double quotes, listed.
    std::string names() const;
    std::string no_page(std::string_view name) const;
    // One line describing all pages, for agents.
    std::string described() const;
    bool operator==(AppPages const&) const = default;
};

// "", "a", "a and b", "a, b and c".
std::string listed(std::span<std::string const> items);
bool is_page_name(std::string_view text);

struct PageEntry {
    std::string page;
    Params params;
    std::string title;  // as last shown; may be empty
    bool operator==(PageEntry const&) const = default;
};

struct PageHistory {
    static constexpr std::size_t max_entries = 50;

    std::vector<PageEntry> pages;  // oldest first
    std::size_t at = 0;            // the current entry

    // One entry for the first declared page, or none when no page is declared.
    static std::optional<PageHistory> at_first(AppPages const& declared);

    // Each answers whether the history changed; an entry equal to the current one (same
    // page and parameters, whatever the title) changes nothing.
    bool push(PageEntry entry);
    bool replace(PageEntry entry);
    bool go(std::int64_t step);

    // The entries that still fit changed declarations, or none when nothing fits and no
    // page is declared.
    std::optional<PageHistory> fitted(AppPages const& declared) const;

    bool operator==(PageHistory const&) const = default;
};

}
