// app_pages: the pages of one running app: what it declared with definePages, its page
// history, the links that came before the declaration, and what the view was last told.
// The script declares on every render of its pages component and draws the page this
// answers; links from outside and the script's navigate move the history.
//
// States: undeclared (links wait in `pending`; a history to restore may wait) and
// declared (links open at once). The first declaration sets up the history from the
// restored one or the first page, then opens the waiting links.
//
// Lives on the app's thread only.
#pragma once

#include "core/json.h"
#include "core/pages/link.h"
#include "core/pages.h"
#include "core/result.h"
#include "core/tree.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime::app_pages {

class Pages {
public:
    static Pages starting_at(std::optional<zorv_core::pages::PageHistory> restore,
                             std::optional<zorv_core::pages::PageLink> page);

    // {"page", "params", "key"} of the page to draw, or a message.
    zorv_core::Result<zorv_core::json::Value, std::string> declare(zorv_core::json::Value const& declaration, bool framed);
    void open(zorv_core::pages::PageLink const& link);
    zorv_core::Result<void, std::string> navigate(std::string const& page, zorv_core::pages::Params const& params,
                                                  bool replace);
    // Steps back (negative) or forward through the history.
    void go(std::int64_t steps);
    // What the view should show after a committed render, when it changed.
    std::optional<zorv_core::tree::op::Pages> shown(std::optional<std::string> title);

    // Whether the history moved since the page was last drawn; clears the mark.
    bool take_moved() { return std::exchange(m_moved, false); }
    bool framed() const { return m_framed; }
    bool declared() const { return m_pages.has_value() && m_history.has_value(); }

private:
    std::vector<zorv_core::pages::PageLink> m_pending;
    std::optional<zorv_core::pages::AppPages> m_pages;
    std::optional<zorv_core::pages::PageHistory> m_history;
    std::optional<zorv_core::pages::PageHistory> m_restore;
    std::optional<zorv_core::json::Value> m_declared;
    std::optional<zorv_core::tree::op::Pages> m_shown;
    bool m_moved = false;
    bool m_framed = false;
};

}
