// The entry of the lowering: reading, the first-word check, parsing, one statement.
#include "data/sql/lower/lowering.h"

#include "data/sql/parse.h"

#include "core/ascii.h"

#include <algorithm>
#include <charconv>

namespace zorv_data::sql::lower {
namespace {

// Skips whatever is not a letter before the word and stops at the first one after it, so "(select
// 1" gives "select". Lower case, because refused_first_word() compares with lower-case words;
// empty when the text has no letter.
std::string first_word(std::string_view text) {
    std::string word;
    for (char c : text) {
        bool const letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter)
            word += zorv_core::ascii::lower(c);
        else if (!word.empty())
            break;
    }
    return word;
}

// The system names an app wrote, each reported once.
void kept_names(Source const& source, std::vector<Problem>& problems) {
    // Held in upper case, so spellings that differ only in case count as one name, reported at its
    // first place.
    std::vector<std::string> seen;
    for (auto const& t : source.items) {
        if (t.kind != TokenKind::Word && t.kind != TokenKind::Name)
            continue;
        std::string const& name = t.kind == TokenKind::Name ? t.value : t.text;
        if (!kept_by_zorv(name))
            continue;
        auto const upper = zorv_core::ascii::uppered(name);
        if (std::find(seen.begin(), seen.end(), upper) != seen.end())
            continue;
        seen.push_back(upper);
        problems.push_back({t.start, name + " belongs to tallowin itself: an app keeps records in its own tables "
                                            "from schema.ts, and small values with useStored."});
    }
}

// No problem means the text goes on to the parser, not that it is accepted. An empty word passes
// too, so that the parser or the empty-query check can report it.
std::optional<Problem> refused_first_word(std::string const& word) {
    static constexpr std::string_view taken[] = {"with", "replace", "select", "insert", "update", "delete", "values"};
    if (word.empty() || std::find(std::begin(taken), std::end(taken), word) != std::end(taken))
        return std::nullopt;
    if (word == "drop" || word == "create" || word == "alter" || word == "truncate")
        return Problem{0, "Tables come from schema.ts: change schema.ts and tallowin migrates the rows. SQL in an app "
                          "only reads and changes rows."};
    if (word == "begin" || word == "commit" || word == "end" || word == "rollback" || word == "savepoint" ||
        word == "release")
        return Problem{0, "Each write runs on its own and is saved at once; leave transactions out."};
    return Problem{0, "An app's SQL is one select, insert, update or delete; " + zorv_core::ascii::uppered(word) +
                          " is not available."};
}

// Reads a whole number out of a parser message. std::from_chars takes neither leading blanks nor a
// plus sign, so both are removed first: " +12 " gives 12. Empty text, a minus sign, trailing
// characters as in "12a" and numbers above 4294967295 give nothing.
std::optional<std::uint32_t> read_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return n;
}

Problem parse_problem(parse::Failure const& failure, Source const& source) {
    if (failure.too_deep)
        return {std::nullopt, "The query nests too deeply to read; write it more simply."};
    std::string description = failure.text;
    // Stays empty when the line or column cannot be read; the problem is then told without a
    // place.
    std::optional<std::size_t> at;
    // The last match is the place; the same words could also stand earlier, in query text the
    // message repeats. Both markers, " at Line: " and ", Column: ", are 10 characters long, which
    // is the 10 added below.
    if (auto const cut = failure.text.rfind(" at Line: "); cut != std::string::npos) {
        description = failure.text.substr(0, cut);
        auto const place = std::string_view(failure.text).substr(cut + 10);
        auto const comma = place.find(", Column: ");
        if (comma != std::string_view::npos) {
            auto line = read_number(place.substr(0, comma));
            auto column = read_number(place.substr(comma + 10));
            if (line && column)
                at = source.offset(*line, *column);
        }
    }
    // The message adds its own full stop after the description.
    while (!description.empty() && description.back() == '.')
        description.pop_back();
    return {at, "The SQL could not be read: " + description +
                    ". Check the query's syntax; values go in as ${…}, never spliced into the text."};
}

// Gives a kind to an output that has none of its own, such as a computed value. Null and Unknown
// have no kind to tell, so the result column stays without one. kind_or_type() in expr.cpp holds
// the same mapping; change both together.
std::optional<catalog::ColumnKind> kind_of_type(ir::Ty ty) {
    switch (ty) {
    case ir::Ty::Integer: return catalog::ColumnKind{catalog::KindType::Integer, {}};
    case ir::Ty::Real: return catalog::ColumnKind{catalog::KindType::Real, {}};
    case ir::Ty::Text: return catalog::ColumnKind{catalog::KindType::Text, {}};
    case ir::Ty::Boolean: return catalog::ColumnKind{catalog::KindType::Boolean, {}};
    case ir::Ty::Json: return catalog::ColumnKind{catalog::KindType::Json, {}};
    default: return std::nullopt;
    }
}

}

// The type an expression works with, which is coarser than the column's kind: money computes as an
// integer, a file counts as JSON, and dates fall under the default as text. Where the difference
// matters, as for a value slot, Typed carries the kind beside the type.
ir::Ty type_of_kind(catalog::ColumnKind const& kind) {
    using catalog::KindType;
    switch (kind.type) {
    case KindType::Integer:
    case KindType::Money: return ir::Ty::Integer;
    case KindType::Real: return ir::Ty::Real;
    case KindType::Boolean: return ir::Ty::Boolean;
    case KindType::Json:
    case KindType::File: return ir::Ty::Json;
    default: return ir::Ty::Text;
    }
}

// The columns a query can name on a table: id first, then the visible ones, then addedBy. A column
// outside visible_columns() is not in the list, so naming it ends as an unknown column.
std::vector<BoundColumn> table_columns(catalog::CatalogTable const& table) {
    std::vector<BoundColumn> out;
    catalog::ColumnKind const integer{catalog::KindType::Integer, {}};
    catalog::ColumnKind const text{catalog::KindType::Text, {}};
    out.push_back({"id", "id", integer, ir::Ty::Integer});
    for (auto const* c : table.visible_columns())
        out.push_back({c->name, c->physical, c->kind, type_of_kind(c->kind)});
    out.push_back({"addedBy", "addedBy", text, ir::Ty::Text});
    return out;
}

ir::Expr make(ir::ExprKind kind) {
    ir::Expr e;
    e.kind = kind;
    return e;
}

ir::Expr cast_to_text(ir::Expr e) {
    auto c = make(ir::ExprKind::Cast);
    c.name = "TEXT";
    c.args.push_back(std::move(e));
    return c;
}

// Starts with the problems found while reading the text, so they refuse the statement even if the
// lowering adds none. There is one empty kind for each value slot, and note_value() relies on that
// size.
Lowering::Lowering(Catalog const& c, Source const& s) : catalog(c), source(s) {
    problems = s.problems;
    values.resize(s.params.size());
}

void Lowering::problem(std::optional<std::size_t> at, std::string message) {
    problems.push_back({at, std::move(message)});
}

void Lowering::not_available(std::size_t at, std::string const& hint) {
    auto item = source.item_text(at);
    std::string text = item ? shorten(*item) : "This part of the query";
    problem(at, text + " is not available in an app's SQL: " + hint);
}

// Stands in for a part that was refused. Its type Unknown passes truth(), numeric() and
// comparable() without a further problem, so one mistake is not reported again by each enclosing
// expression. It must go with a recorded problem, since otherwise a plain null would reach the
// statement.
Typed Lowering::placeholder() const { return Typed{std::nullopt, make(ir::ExprKind::Null), ir::Ty::Unknown}; }

// Remembers which kind the app's value must fit. Expressions other than a slot are ignored, so
// callers need not test first. Slots count from 1, so slot 3 is values[2]. The first kind noted
// stays; later uses of the same slot do not replace it.
void Lowering::note_value(ir::Expr const& e, std::optional<catalog::ColumnKind> const& kind) {
    if (e.kind != ir::ExprKind::Param || !kind || e.number == 0 || e.number > values.size())
        return;
    auto& slot = values[e.number - 1];
    if (!slot)
        slot = kind;
}

// Lowers the one parsed statement into `out`. Problems with returning, order by and limit do not
// stop it, so the rest of the statement is checked too.
void Lowering::statement(ast::Statement const& s, Lowered& out) {
    if (s.returning)
        problem(s.at, "returning is not available: a write gives the number of changed rows; read rows with useQuery.");
    if (s.other_after_with) {
        not_available(*s.other_after_with, "write one insert, update or delete.");
        return;
    }
    // One chain, so a write with a with clause gets this message alone and not also the one for
    // its kind.
    if (s.order_or_limit && s.with)
        not_available(s.at, "a write takes no order by or limit; choose the rows with where.");
    else if (s.order_or_limit && s.kind == ast::Statement::Kind::Delete)
        problem(s.at, "A delete takes no order by or limit: choose its rows with where, as in where id = ${id}.");
    else if (s.order_or_limit && s.kind == ast::Statement::Kind::Update)
        problem(s.at, "An update takes no order by or limit: choose its rows with where, as in where id = ${id}.");
    switch (s.kind) {
    case ast::Statement::Kind::Query: {
        auto [query, outputs] = this->query(s.query);
        // A column's own kind goes before the one derived from its type: a date column stays a
        // date instead of becoming text.
        for (auto const& o : outputs)
            out.columns.push_back({o.name, o.kind ? o.kind : kind_of_type(o.ty)});
        out.statement.kind = ir::Statement::Kind::Query;
        out.statement.query = std::move(query);
        // Returns before the end of the function, so `writes` stays false for a read.
        return;
    }
    case ast::Statement::Kind::Insert:
        out.statement.kind = ir::Statement::Kind::Insert;
        out.statement.insert = insert(s);
        break;
    case ast::Statement::Kind::Update:
        out.statement.kind = ir::Statement::Kind::Update;
        out.statement.update = update(s);
        break;
    case ast::Statement::Kind::Delete:
        out.statement.kind = ir::Statement::Kind::Delete;
        out.statement.del = remove(s);
        break;
    }
    out.writes = true;
}

// Runs the steps in order and gathers their problems in state.problems. A refusal from a later
// step therefore also tells the earlier ones: "drop table _zorv_x" is refused both for the kept
// name and for drop.
zorv_core::Result<Lowered, Refused> lower(Catalog const& catalog, std::string_view text) {
    auto source = Source::read(text);
    if (!source)
        return zorv_core::make_unexpected(Refused{{source.error()}});
    Lowering state(catalog, *source);
    kept_names(*source, state.problems);
    // The statement's kind is its first word, after any comments before it.
    auto const start = source->items.empty() ? 0 : std::min(source->items.front().start, text.size());
    if (auto refused = refused_first_word(first_word(text.substr(start)))) {
        state.problems.push_back(*refused);
        return zorv_core::make_unexpected(Refused{state.problems});
    }
    auto parsed = parse::statements(source->items);
    if (!parsed) {
        state.problems.push_back(parse_problem(parsed.error(), *source));
        return zorv_core::make_unexpected(Refused{state.problems});
    }
    if (parsed->empty()) {
        state.problems.push_back({std::nullopt, "The query is empty: write one select, insert, update or delete."});
        return zorv_core::make_unexpected(Refused{state.problems});
    }
    if (parsed->size() > 1) {
        // Placed at the second statement: in "select 1; select 2" the problem points to the second
        // select.
        state.problems.push_back({(*parsed)[1].at, "A query holds one statement: run each statement on its own."});
        return zorv_core::make_unexpected(Refused{state.problems});
    }
    Lowered out;
    state.statement(parsed->front(), out);
    if (!state.problems.empty())
        return zorv_core::make_unexpected(Refused{state.problems});
    // Copied only now, because the lowering of the statement fills these lists as it meets slots,
    // search words and written tables.
    out.values = state.values;
    out.words = state.words;
    out.written = state.written;
    out.value_count = source->params.size();
    return out;
}

}
