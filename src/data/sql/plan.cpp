/*
 * Builds a Plan from a template and a catalog, then turns a plan and a call's values into SQL with
 * its parameters in order. plan() joins the parts, lowers, verifies and renders them, and returns
 * a Plan only if no step refuses. At run time statement_for picks the narrowed or the bare SQL,
 * check_values holds the values against the plan's kinds, and bound shapes each one for SQLite.
 * Both halves rely on one numbering of parameters: template slots first, the member last.
 */
#include "data/sql/plan.h"

#include "core/utf8.h"
#include "data/search/words.h"
#include "data/sql/render.h"
#include "data/sql/source.h"
#include "data/sql/verify.h"

#include <algorithm>
#include <cmath>

namespace zorv_data::sql {
namespace {

using zorv_core::json::Value;
using zorv_core::make_unexpected;

// The teens are tested before the last digit: 112 gives 112 % 100 = 12 and so 112th, while 21
// becomes 21st and 102 becomes 102nd.
std::string ordinal(std::size_t n) {
    auto const last_two = n % 100;
    auto const last = n % 10;
    char const* suffix = (last_two >= 11 && last_two <= 13) ? "th"
                         : last == 1                         ? "st"
                         : last == 2                         ? "nd"
                         : last == 3                         ? "rd"
                                                             : "th";
    return std::to_string(n) + suffix;
}


}

// Gives one more part than there are markers: "a = ? AND b = ?" becomes "a = ", " AND b = " and an
// empty last part, which is kept because plan() counts slots as parts minus one.
Template Template::from_sql(std::string_view sql) {
    auto source = Source::read(sql);
    // Text that Source cannot read stays whole as a single part, so plan() lowers it unchanged and
    // with no slots.
    if (!source)
        return Template{{std::string(sql)}};
    Template t;
    std::size_t from = 0;
    for (auto at : source->params) {
        t.parts.emplace_back(sql.substr(from, at - from));
        from = at + 1;
    }
    t.parts.emplace_back(sql.substr(from));
    return t;
}

bool fits(std::optional<catalog::ColumnKind> const& kind, Value const& value) {
    return catalog::fits(value, kind);
}

std::string shown(Value const& value) {
    auto text = zorv_core::json::compact(value);
    // Counted and cut in Unicode scalars, not bytes, so a multi-byte character is not split.
    if (zorv_core::utf8::scalar_count(text) <= 40)
        return text;
    return text.substr(0, zorv_core::utf8::byte_offset_of_scalar(text, 40)) + "…";
}

std::string kind_words(std::optional<catalog::ColumnKind> const& kind) {
    using catalog::KindType;
    constexpr char const* any =
        "null, true or false, a number or text; pass a list or an object as JSON.stringify(…)";
    if (!kind)
        return any;
    switch (kind->type) {
    case KindType::Text: return "text";
    case KindType::Integer:
    case KindType::Money: return "a whole number";
    case KindType::Real: return "a number";
    case KindType::Boolean: return "true or false";
    case KindType::Date: return "a day written as text like 2026-12-01";
    case KindType::Datetime: return "a date and time written as ISO text like 2026-12-01T09:30:00Z";
    case KindType::Color: return "a color written as #RRGGBB in capitals, like #2160E8, as a ColorPicker gives it";
    default: return any;
    }
}

Refused refused(std::string message) { return Refused{{Problem{std::nullopt, std::move(message)}}}; }

Value bindable(std::optional<catalog::ColumnKind> const& kind, Value const& value) {
    using catalog::KindType;
    if (kind && (kind->type == KindType::Json || kind->type == KindType::File)) {
        if (value.is_null() || value.is_string())
            return value;
        return Value(zorv_core::json::compact(value));
    }
    // A number given for a Boolean becomes true unless it is 0; a value that is neither number nor
    // bool becomes null.
    if (kind && kind->type == KindType::Boolean && !value.is_null() && !std::holds_alternative<bool>(value.data)) {
        return std::visit(
            [](auto const& n) -> Value {
                using T = std::decay_t<decltype(n)>;
                if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                    return Value(n != 0);
                else
                    return Value(nullptr);
            },
            value.data);
    }
    return value;
}

zorv_core::Result<void, Refused> Plan::check_values(std::vector<Value> const& given) const {
    // The counts must agree first, because the loop below indexes values by the position in given.
    if (given.size() != values.size())
        return make_unexpected(refused("The query takes " +
                                       (values.size() == 1 ? std::string("1 value") : std::to_string(values.size()) + " values") +
                                       " but " + std::to_string(given.size()) +
                                       " came: pass one value for each ${…} in its sql`…`."));
    for (std::size_t i = 0; i < given.size(); ++i)
        if (!fits(values[i], given[i]))
            return make_unexpected(refused("The " + ordinal(i + 1) + " value of the query is " + kind_words(values[i]) +
                                           ", and " + shown(given[i]) + " came."));
    return {};
}

// A slot past the end of given reads as null, and one past the end of values as having no kind, so
// neither index runs out of range.
Value Plan::bound(std::vector<Value> const& given, std::size_t slot) const {
    Value value = slot < given.size() ? given[slot] : Value(nullptr);
    auto bindable_value = bindable(slot < values.size() ? values[slot] : std::nullopt, value);
    auto const* text = bindable_value.string();
    // Only text in a slot listed in words is rewritten; null and other types are bound as they
    // are.
    if (!text || std::find(words.begin(), words.end(), slot) == words.end())
        return bindable_value;
    // Search words reach SQLite only as a query of the index's own folded tokens.
    auto const query = search::query(*text);
    return query ? Value(*query) : Value(nullptr);
}

// ?k takes the k-th entry of binds, so push order is binding order: with two slots and a rule that
// names the member, the values become given[0], given[1] and the member's id.
zorv_core::Result<Statement, Refused> Plan::statement(std::vector<Value> const& given, std::string const& member) const {
    ZORV_TRY(check_values(given));
    Statement out{sql, {}};
    for (auto const& b : binds)
        out.values.push_back(b.value ? bound(given, *b.value) : Value(member));
    return out;
}

zorv_core::Result<Statement, Refused> Plan::statement_for(std::optional<std::string> const& member,
                                                          std::vector<Value> const& given) const {
    if (member)
        return statement(given, *member);
    if (!by_functions)
        return make_unexpected(refused("A function in functions.ts changes rows with db and reads none; the app's "
                                       "screen reads them with useQuery."));
    ZORV_TRY(check_values(given));
    // The bare form carries no row rule and so no member parameter: only the slots are bound.
    Statement out{*by_functions, {}};
    for (std::size_t i = 0; i < values.size(); ++i)
        out.values.push_back(bound(given, i));
    return out;
}

// Lists each table once, in the order first met, with those a row rule consults. The sql:: prefix
// is needed because this method hides the free function of the same name.
std::vector<catalog::TableId> Plan::tables_read() const {
    std::vector<catalog::TableId> out;
    auto add = [&](catalog::TableId id) {
        if (std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    };
    for (auto const& r : reads) {
        add(r.table);
        for (auto id : sql::tables_read(r.rows))
            add(id);
    }
    return out;
}

zorv_core::Result<Plan, Refused> plan(Catalog const& catalog, Template const& t) {
    std::string text;
    for (std::size_t i = 0; i < t.parts.size(); ++i)
        text += (i ? "?" : "") + t.parts[i];
    auto lowered = ZORV_TRY(lower::lower(catalog, text));
    // Without the test for an empty template, 0 - 1 would wrap to a huge count.
    auto const slots = t.parts.empty() ? 0 : t.parts.size() - 1;
    // A marker typed into the text itself would shift the later slots: one value and one typed
    // marker give a value_count of 2 against 1 slot, and the template is refused.
    if (lowered.value_count != slots)
        return make_unexpected(refused("A ? in a query's text is not a place for a value: write each value as ${…} "
                                       "in sql`…`, which binds it."));
    std::vector<catalog::CatalogTable const*> accepted;
    for (auto const& name : catalog.table_names())
        if (auto const* table = catalog.table(name); table && !catalog.refused_read(*table))
            accepted.push_back(table);
    auto verified = verify(catalog, accepted, lowered.statement);
    if (!verified.problems.empty()) {
        std::string message;
        for (auto const& problem : verified.problems)
            message += (message.empty() ? "" : " ") + problem;
        return make_unexpected(refused(std::move(message)));
    }
    Plan p;
    // The member takes the number after the last slot, ?3 for two slots, so its bind has to be
    // appended after theirs. It is added only if the SQL names it, since otherwise the value would
    // have no parameter.
    auto rendered = sql::statement(lowered.statement, false, slots + 1);
    p.sql = std::move(rendered.sql);
    for (std::size_t i = 0; i < slots; ++i)
        p.binds.push_back(Bind{i});
    if (rendered.names_member)
        p.binds.push_back(Bind{std::nullopt});
    if (lowered.writes)
        p.by_functions = sql::statement(lowered.statement, true, slots + 1).sql;
    p.fingerprint = zorv_core::Fingerprint::of_template(std::span<std::string const>(t.parts));
    p.purpose = lowered.writes ? Purpose::Write : Purpose::Read;
    p.values = std::move(lowered.values);
    p.words = std::move(lowered.words);
    p.columns = std::move(lowered.columns);
    p.writes = std::move(lowered.written);
    p.reads = std::move(verified.reads);
    return p;
}

}
