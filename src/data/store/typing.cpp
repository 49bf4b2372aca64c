// The store's side of shared typing: one typing::Session per shared text cell, fed by
// members' asks, by the splices of writes and by commits underneath, and every step it
// gives told to the typists over the store's own loopback.
//
// Before a session is made, found or told anything for a member, the member is checked
// as the app's own reads check them: the typist named is the member asking, the member
// uses the app, the table is the app's own, and the row reads through the member's
// narrowed read. A session is keyed by the catalog's spelling of its cell, so two
// spellings of one cell share it.
//
// Lock order: the sessions lock before the connection lock; steps are told with no lock.
#include "data/store/sqlite_store.h"

#include "core/merge.h"
#include "core/overloaded.h"
#include "core/typing/wire_json.h"
#include "data/sqlite/tables.h"
#include "data/store/cell_key.h"
#include "data/store/users.h"

#include <algorithm>

namespace zorv_data::store {

using driver::SqlValue;
using zorv_core::Result;
namespace host = zorv_core::host;
namespace json = zorv_core::json;
namespace core_typing = zorv_core::typing;

namespace {

constexpr char const* cell_refusal = "A shared text is named as table/id/column of a row the member may see.";

DataError typist_refusal() {
    return DataError::refused("Shared text is typed only as the member asking; this typing names another member.");
}

std::string const& typist_of(core_typing::TypingAsk const& ask) {
    return std::visit([](auto const& a) -> std::string const& { return a.by; }, ask);
}

host::Edit update_of(host::Splice const& splice, std::string text) {
    return host::Update{splice.table, splice.row, json::Object{}.add(splice.column, std::move(text))};
}

// The first table of the list named like `table`, and its visible column named like `column`.
std::optional<std::pair<catalog::CatalogTable const*, catalog::CatalogColumn const*>>
cell_in(std::vector<catalog::CatalogTable> const& tables, std::string const& table, std::string const& column,
        std::string const* app) {
    for (auto const& t : tables) {
        if (!catalog::same_name(t.name, table) || (app && t.app != *app))
            continue;
        auto const* c = t.visible_column(column);
        if (!c)
            return std::nullopt;
        return std::pair{&t, c};
    }
    return std::nullopt;
}

}

std::optional<std::pair<catalog::CatalogTable const*, catalog::CatalogColumn const*>>
SqliteStore::own_cell(view::AppView const& view, std::string const& table, std::string const& column) {
    return cell_in(view.tables(), table, column, &view.app());
}

Result<std::optional<std::string>, DataError> SqliteStore::cell_kept(view::AppView const& view,
                                                                      std::string const& table, std::int64_t row,
                                                                      std::string const& column) {
    auto const found = cell_in(view.tables(), table, column, nullptr);
    if (!found)
        return std::optional<std::string>{};
    namespace tables = sqlite::tables;
    auto const statement = "SELECT " + tables::identifier(found->second->physical) + " FROM " +
                           tables::identifier(found->first->physical) + " WHERE " + tables::identifier("id") +
                           " = ?1";
    std::array<SqlValue, 1> values{SqlValue(std::in_place_type<std::int64_t>, row)};
    driver::SqlRows answer;
    {
        std::scoped_lock lock(m_connection_mutex);
        answer = ZORV_TRY(m_file.query(statement, values));
    }
    if (answer.rows.empty())
        return std::optional<std::string>{};
    auto const* text = std::get_if<std::string>(&answer.rows.front().front());
    return std::optional<std::string>(text ? *text : std::string());
}

core_typing::Session& SqliteStore::session_held(std::string const& app, std::string const& cell,
                                                std::string const& stored) {
    auto key = std::pair(app, cell);
    auto found = m_sessions.by_cell.find(key);
    if (found == m_sessions.by_cell.end())
        found = m_sessions.by_cell.emplace(std::move(key), core_typing::Session(stored, m_sessions.next++)).first;
    return found->second;
}

Result<void, DataError> SqliteStore::type_into(std::string const& member, std::string const& app,
                                               std::string const& cell, core_typing::TypingAsk const& ask) {
    return as_operation("type into a shared cell", app, [&]() -> Result<void, DataError> {
        // NOTE: the typist an ask names must be the member asking, or one device could type,
        // join or be answered as another member.
        if (typist_of(ask) != member)
            return zorv_core::make_unexpected(typist_refusal());
        {
            std::scoped_lock lock(m_connection_mutex);
            ZORV_TRY(refused_unless_used(*ZORV_TRY(roles_held()), app, member));
        }
        auto const named = cell_of(cell);
        if (!named)
            return zorv_core::make_unexpected(DataError::refused(cell_refusal));
        auto const read = ZORV_TRY(read_once_with(
            app, sql::Template{{"select " + named->column + " from " + named->table + " where id = ", ""}},
            {json::Value(named->row)}, member, std::nullopt, std::nullopt));
        if (read.rows.empty())
            return zorv_core::make_unexpected(DataError::refused(cell_refusal));
        auto const& row = read.rows.front().members;
        auto const* value = row.empty() ? nullptr : row.front().value.string();
        std::string const current = value ? *value : std::string();
        // The read found the row through the app's own names, so the cell is the app's own.
        auto const view = view::AppView::alone(app, catalog().value);
        auto const own = own_cell(view, named->table, named->column);
        if (!own)
            return zorv_core::make_unexpected(DataError::refused(cell_refusal));
        auto const key = text_key(own->first->name, named->row, own->second->name);
        std::vector<core_typing::TypingStep> noted;
        {
            std::scoped_lock lock(m_sessions.mutex);
            auto& session = session_held(app, key, current);
            if (auto step = session.row_changed(current))
                noted.push_back(std::move(*step));
            auto step = session.answer(member, ask);
            if (!step)
                return zorv_core::make_unexpected(DataError::refused(step.error().to_string()));
            noted.push_back(std::move(*step));
        }
        for (auto const& step : noted)
            tell_typing(member, app, key, step);
        return {};
    });
}

Result<std::optional<host::Edit>, DataError> SqliteStore::resolve_splice(view::AppView const& view,
                                                                          std::optional<std::string> const& member,
                                                                          std::string const& app,
                                                                          host::Edit const& edit, Typed& pending) {
    auto const* splice = std::get_if<host::Splice>(&edit);
    if (!splice)
        return std::optional<host::Edit>(edit);
    if (!splice->by) {
        auto const stored = ZORV_TRY(cell_kept(view, splice->table, splice->row, splice->column));
        auto merged = zorv_core::merge::merge_text(splice->base, stored.value_or(splice->base), splice->text);
        return std::optional<host::Edit>(update_of(*splice, std::move(merged)));
    }
    // NOTE: a splice that stores someone's live typing is checked as a member's ask is,
    // before any session is made or told, so a refused write broadcasts nothing.
    if (!member || *splice->by != *member)
        return zorv_core::make_unexpected(typist_refusal());
    {
        std::scoped_lock lock(m_connection_mutex);
        ZORV_TRY(refused_unless_used(*ZORV_TRY(roles_held()), app, *member));
    }
    auto const own = own_cell(view, splice->table, splice->column);
    if (!own)
        return std::optional<host::Edit>(update_of(*splice, splice->text));  // the edit compiler refuses it
    auto const readable = read_once_with(
        app, sql::Template{{"select " + own->second->name + " from " + own->first->name + " where id = ", ""}},
        {json::Value(splice->row)}, *member, std::nullopt, std::nullopt);
    if (!readable && !readable.error().refusal())
        return zorv_core::make_unexpected(readable.error());
    auto const stored = ZORV_TRY(cell_kept(view, splice->table, splice->row, splice->column));
    if (!readable || readable->rows.empty() || !stored)
        return std::optional<host::Edit>(update_of(*splice, splice->text));  // narrowed away: changes no row
    auto const key = text_key(own->first->name, splice->row, own->second->name);
    std::scoped_lock lock(m_sessions.mutex);
    auto& session = session_held(app, key, *stored);
    if (auto step = session.row_changed(*stored))
        pending.steps.push_back({app, key, std::move(*step)});
    if (!session.knows(*splice->by)) {
        pending.steps.push_back({app, key, session.join(*splice->by)});
        return std::optional<host::Edit>{};
    }
    auto texts = session.kept_texts(*splice->by);
    if (!texts)
        return std::optional<host::Edit>{};
    pending.settlements.push_back({app, key, *splice->by});
    return std::optional<host::Edit>(update_of(*splice, std::move(texts->text)));
}

void SqliteStore::settle_typing(std::string const& member, Typed const& pending, bool written) {
    std::vector<Typed::Step> told;
    {
        std::scoped_lock lock(m_sessions.mutex);
        for (auto const& settlement : pending.settlements) {
            auto found = m_sessions.by_cell.find(std::pair(settlement.app, settlement.cell));
            if (found == m_sessions.by_cell.end())
                continue;
            auto step = written ? found->second.kept(settlement.member) : found->second.reverted(settlement.member);
            if (step)
                told.push_back({settlement.app, settlement.cell, std::move(*step)});
        }
    }
    for (auto const& step : told)
        tell_typing(member, step.app, step.cell, step.step);
}

void SqliteStore::fold_typing() {
    auto const tables = catalog().value.tables;
    std::vector<std::string> apps;
    for (auto const& table : tables)
        apps.push_back(table.app);
    std::vector<Typed::Step> told;
    {
        std::scoped_lock lock(m_sessions.mutex);
        for (auto& [key, session] : m_sessions.by_cell) {
            auto const cell = cell_of(key.second);
            if (!cell)
                continue;
            view::AppView const view(key.first, tables, apps);
            auto stored = cell_kept(view, cell->table, cell->row, cell->column);
            if (!stored || !*stored)
                continue;  // a cell that can't be read now is left as it is
            if (auto step = session.row_changed(**stored))
                told.push_back({key.first, key.second, std::move(*step)});
        }
    }
    for (auto const& step : told)
        tell_typing("", step.app, step.cell, step.step);
}

void SqliteStore::tell_typing(std::string const& member, std::string const& app, std::string const& cell,
                              core_typing::TypingStep const& step) const {
    Envelope envelope;
    envelope.from = host::Member::make(member, "");
    envelope.app = app;
    envelope.kind = LiveKind::TypingStep;
    envelope.topic = cell;
    envelope.value = core_typing::to_json(step);
    m_loopback->deliver(envelope);
}

}
