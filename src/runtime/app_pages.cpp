/*
 * Keeps an app's page history in step with the pages it declares. Links that come before the first
 * declaration wait in m_pending; declare() builds the history, opens them and returns the page to
 * draw. After that open(), navigate() and go() change the history and set m_moved if it really
 * changed, and shown() reports the result when it differs from the last report.
 */
#include "runtime/app_pages.h"

#include "core/log.h"

namespace zorv_runtime::app_pages {

namespace json = zorv_core::json;
namespace pages = zorv_core::pages;

Pages Pages::starting_at(std::optional<pages::PageHistory> restore, std::optional<pages::PageLink> page) {
    Pages out;
    out.m_restore = std::move(restore);
    if (page)
        out.m_pending.push_back(std::move(*page));
    return out;
}

zorv_core::Result<json::Value, std::string> Pages::declare(json::Value const& declaration, bool framed) {
    m_framed = framed;
    // An unchanged declaration keeps the history as it is; a changed one refits it to the new
    // pages.
    if (!m_declared || *m_declared != declaration) {
        auto declared = pages::AppPages::declared(declaration.object() ? declaration : json::Value(json::Object{}));
        if (!declared)
            return tl::make_unexpected(declared.error());
        // The restored history is used up by the first declaration; later ones start from the
        // current history.
        auto base = m_history ? m_history : std::exchange(m_restore, std::nullopt);
        std::optional<pages::PageHistory> history;
        if (base)
            history = base->fitted(*declared);
        if (!history || history->pages.empty())
            history = pages::PageHistory::at_first(*declared);
        m_history = std::move(history);
        m_pages = std::move(*declared);
        m_declared = declaration;
        // Must follow the assignments above, since open() needs the declared pages and queues the
        // link again without them.
        for (auto const& link : std::exchange(m_pending, {}))
            open(link);
    }
    // The page returned below already reflects any move so far, including those of the waiting
    // links.
    m_moved = false;
    if (!m_history || m_history->at >= m_history->pages.size())
        return tl::make_unexpected(std::string("definePages names no page"));
    auto const& entry = m_history->pages[m_history->at];
    // The position is part of the key, so the same page with the same parameters has different
    // keys at two places in the history.
    auto key = std::to_string(m_history->at) + "/" + entry.page + "/" + json::compact(json::Value(entry.params));
    return json::Value(json::Object{}.add("page", entry.page).add("params", entry.params).add("key", std::move(key)));
}

void Pages::open(pages::PageLink const& link) {
    if (!link.page)
        return;
    if (!declared()) {
        m_pending.push_back(link);
        return;
    }
    auto fitted = m_pages->fit(*link.page, link.params);
    if (!fitted) {
        zorv_core::log::info("zorv-runtime: a link to " + link.app + " was left unopened: " + fitted.error());
        return;
    }
    if (m_history->push(pages::PageEntry{*link.page, std::move(*fitted), {}}))
        m_moved = true;
}

zorv_core::Result<void, std::string> Pages::navigate(std::string const& page, pages::Params const& params, bool replace) {
    if (!declared())
        return tl::make_unexpected("navigate(\"" + page + "\") moves between the app's pages, and it declares none: "
                                   "make the default export of app.tsx definePages({ " + page + ": … })");
    auto fitted = m_pages->fit(page, params);
    if (!fitted)
        return tl::make_unexpected("navigate(\"" + page + "\") can't move there: " + fitted.error());
    pages::PageEntry entry{page, std::move(*fitted), {}};
    if (replace ? m_history->replace(std::move(entry)) : m_history->push(std::move(entry)))
        m_moved = true;
    return {};
}

void Pages::go(std::int64_t steps) {
    if (m_history && m_history->go(steps))
        m_moved = true;
}

std::optional<zorv_core::tree::op::Pages> Pages::shown(std::optional<std::string> title) {
    if (!m_history)
        return std::nullopt;
    // Written before the comparison below, so a new title alone is enough for a report; without a
    // title the entry keeps its old one.
    if (m_history->at < m_history->pages.size() && title)
        m_history->pages[m_history->at].title = *title;
    if (!m_pages || m_pages->pages.empty())
        return std::nullopt;
    zorv_core::tree::op::Pages op{m_history->pages, m_pages->pages.front().name, m_history->at, m_framed};
    if (m_shown == op)
        return std::nullopt;
    m_shown = op;
    return op;
}

}
