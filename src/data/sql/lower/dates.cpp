// The date and time functions, in their checked shape: literal modifiers, UTC only.
#include "data/sql/lower/lowering.h"

#include "core/white_space.h"
#include "data/sql/lower/time.h"

namespace zorv_data::sql::lower {
namespace {

ir::Expr text(std::string value) {
    auto e = make(ir::ExprKind::Text);
    e.name = std::move(value);
    return e;
}

// Spaces around the word do not count, so ' unixepoch ' reads as unixepoch.
bool reads(std::string_view value, std::string_view word) {
    auto t = zorv_core::white_space::trimmed(value);
    return t.size() == word.size() && catalog::same_name(t, word);
}

// strftime gives text even when its format yields digits: in strftime('%Y', d) = 2026,
// comparable() sees Text beside Integer and casts the 2026 to text.
ir::Ty type_of(std::string const& name) {
    return name == "julianday" ? ir::Ty::Real : name == "unixepoch" ? ir::Ty::Integer : ir::Ty::Text;
}

}

// Builds the same Time node as date_call() does with 'now' as its input, so current_date becomes
// date('now'). A name other than current_date and current_time gives the full datetime.
Typed Lowering::current_time(std::string const& name) {
    auto t = make(ir::ExprKind::Time);
    t.name = name == "current_date" ? "date" : name == "current_time" ? "time" : "datetime";
    t.args.push_back(text("now"));
    return Typed{std::nullopt, std::move(t), ir::Ty::Text};
}

// Fills args in the order a Time node holds them: strftime's format, the input, 'unixepoch' when
// given, then the modifiers. In strftime('%Y', at, 'unixepoch', '+1 day') the input is argument 1,
// 'unixepoch' is argument 2, and the loop keeps '+1 day' as the one modifier.
Typed Lowering::date_call(ast::Expr const& e, std::string const& name) {
    auto out = make(ir::ExprKind::Time);
    out.name = name;
    // Index of the input: 0, or 1 once strftime's format has been taken.
    std::size_t next = 0;
    // Set instead of returning at once, so that the remaining modifiers and the input are still
    // checked and one refusal tells all their problems.
    bool refused = false;
    if (name == "strftime") {
        if (e.args.empty()) {
            problem(e.at, "strftime() takes a format and a date, as in strftime('%Y-%m', spentOn).");
            return placeholder();
        }
        auto const& format = e.args[0];
        if (format.kind != ast::ExprKind::String) {
            problem(format.at, "Write strftime's format in the SQL text, like '%Y-%m'.");
            return placeholder();
        }
        if (auto bad = check_format(format.text)) {
            // A lone '%' at the end is no conversion at all; "%% is not available" would
            // refuse the very spelling it then offers.
            problem(format.at, *bad == "%" ? std::string("strftime's format ends in a lone %: write %% for a % sign, "
                                                         "and use %Y, %m, %d, %H, %M, %S, %f, %j, %w and %s.")
                                           : "strftime's %" + *bad +
                                                 " is not available: use %Y, %m, %d, %H, %M, %S, %f, %j, %w, %s and %%.");
            return placeholder();
        }
        out.args.push_back(text(format.text));
        next = 1;
    }
    // The modifiers first, so that 'unixepoch' decides how the value is read.
    std::vector<std::string> modifiers;
    bool epoch = false;
    for (std::size_t i = next + 1; i < e.args.size(); ++i) {
        auto const& m = e.args[i];
        if (m.kind != ast::ExprKind::String) {
            problem(m.at, std::string("Write date modifiers in the SQL text, like '+1 day'. To move a date by an amount "
                                      "from the app, compute the date in the app's code and pass it as a value. The "
                                      "modifiers an app's SQL takes: ") +
                              modifier_list + ".");
            refused = true;
            continue;
        }
        // SQLite honours 'unixepoch' only directly after the input, so it counts in that one
        // place; further on it goes to parse_modifier() like other text.
        if (i == next + 1 && reads(m.text, "unixepoch")) {
            epoch = true;
            continue;
        }
        auto parsed = parse_modifier(m.text);
        if (!parsed) {
            if (reads(m.text, "utc") || reads(m.text, "localtime"))
                problem(m.at, utc_sentence);
            else
                problem(m.at, "'" + m.text + "' is not a date modifier an app's SQL takes. The modifiers it takes: " +
                                  modifier_list + ".");
            refused = true;
            continue;
        }
        // The parsed form goes into the statement, not the spelling the app used.
        modifiers.push_back(*parsed);
    }
    // A call without an input means now, as in date() or strftime('%Y').
    if (next >= e.args.size() || (e.args[next].kind == ast::ExprKind::String && reads(e.args[next].text, "now"))) {
        out.args.push_back(text("now"));
    } else {
        auto const& value = e.args[next];
        auto v = expr(value);
        // With 'unixepoch' the input is seconds, a number; without it, text. A value slot has type
        // Unknown and a null has type Null, so both pass either way.
        bool const fits = epoch ? (v.ty == ir::Ty::Integer || v.ty == ir::Ty::Real || v.ty == ir::Ty::Null ||
                                   v.ty == ir::Ty::Unknown)
                                : (v.ty == ir::Ty::Text || v.ty == ir::Ty::Null || v.ty == ir::Ty::Unknown);
        if (!fits) {
            if (!epoch && (v.ty == ir::Ty::Integer || v.ty == ir::Ty::Real))
                problem(value.at, name + "() reads a date as text, like '2026-12-01' or a date column; for seconds "
                                         "since 1970 add 'unixepoch', as in " + name + "(seconds, 'unixepoch').");
            else
                problem(value.at, name + "() reads a date as text, like '2026-12-01', a date column or 'now'.");
            refused = true;
        }
        out.args.push_back(std::move(v.expr));
        if (epoch)
            out.args.push_back(text("unixepoch"));
    }
    // Tested only after expr() has lowered the input, so problems inside the input are recorded as
    // well.
    if (refused)
        return placeholder();
    for (auto& m : modifiers)
        out.args.push_back(text(std::move(m)));
    return Typed{std::nullopt, std::move(out), type_of(name)};
}

}
