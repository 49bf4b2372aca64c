// A table's .access({ read, write }) modifier: read as written, resolved once the whole
// file is read, so that a through rule may name a table declared further down.
#include "check/schema/access_messages.h"
#include "check/schema/reader.h"
#include "check/schema/table_messages.h"
#include "check/wording.h"
#include "core/roles.h"

#include <algorithm>

namespace zorv_check::schema {

namespace access = zorv_data::access;
using wording::filled;

// Reads one .access(...) call into a DeclaredAccess, which resolve_accesses later turns into the
// table's access. `inner` is the table the chain has built so far, or empty when that part failed;
// the rules are read even then, so that their mistakes are reported. One bad entry drops the whole
// modifier, but the loop still goes on to the entries after it.
void Reader::access_modifier(NodeId call, NodeId member, std::optional<SchemaTable> const& inner) {
    auto args = arguments(call);
    if (args.size() != 1 || !t.is(args[0], "ObjectLiteralExpression")) {
        error(call, std::string(access_form));
        return;
    }
    bool failed = false;
    std::optional<std::vector<Written>> read;
    std::optional<Writes> write;
    bool read_seen = false, write_seen = false;
    for (auto entry : t.in(args[0], "properties")) {
        auto const found = property(entry);
        if (!found) {
            error(entry, std::string(access_form));
            failed = true;
            continue;
        }
        auto const [key, value] = *found;
        auto name = key_name(key);
        if (!name || (*name != "read" && *name != "write")) {
            error(key, std::string(access_form));
            failed = true;
            continue;
        }
        bool is_read = *name == "read";
        bool& seen = is_read ? read_seen : write_seen;
        if (seen) {
            error(key, filled(key_once, {{"key", *name}}));
            failed = true;
            continue;
        }
        // Set before the value is read, so a key that comes again is reported as a repeat even
        // when its first value was refused.
        seen = true;
        auto got = writes(value, !is_read);
        if (!got) {
            failed = true;
            continue;
        }
        if (is_read)
            read = std::move(got->rules);
        else
            write = std::move(*got);
    }
    // This has to come before the defaults below, or a read that was refused would be taken for
    // one left out and become everyone.
    if (failed)
        return;
    // A key left out counts as everyone: .access({ read: "own" }) gives write the rule everyone,
    // and .access({}) gives it to both.
    if (!read)
        read = std::vector<Written>{access::Everyone{}};
    if (!write)
        write = Writes{{access::Everyone{}}, false};
    if (!inner)
        return;
    // Table names are unique among the tables read, so the name is enough to recognise a second
    // .access(...) on the same chain. A first one that failed was not recorded and does not count
    // here.
    auto same = [&](DeclaredAccess const& d) { return d.table == inner->name; };
    if (std::any_of(accesses.begin(), accesses.end(), same)) {
        error(member, std::string(access_once));
        return;
    }
    accesses.push_back(DeclaredAccess{inner->name, std::move(*read), std::move(*write)});
}

// Reads the value of either key: "functions" alone, an array of rules, or a single rule, which
// becomes a list of one. The read key comes through here too, with as_write false, and its caller
// takes just the rules from the result.
std::optional<Writes> Reader::writes(NodeId value, bool as_write) {
    value = unwrap(value);
    if (is_string(value) && t.value(value) == "functions") {
        if (as_write)
            return Writes{{}, true};
        error(value, std::string(functions_is_for_write));
        return std::nullopt;
    }
    if (t.is(value, "ArrayLiteralExpression")) {
        auto elements = t.in(value, "elements");
        if (elements.empty()) {
            error(value, std::string(at_least_one));
            return std::nullopt;
        }
        Writes out;
        bool failed = false;
        for (auto element : elements) {
            // A hole, as in ["own", , "everyone"], arrives as an element of its own and is refused
            // like a spread.
            if (t.is(element, "SpreadElement") || t.is(element, "OmittedExpression")) {
                error(element, std::string(rule_form));
                failed = true;
            } else if (is_string(unwrap(element)) && t.value(unwrap(element)) == "functions") {
                // "functions" stands in place of a list of rules, since resolve_accesses builds
                // either Functions or Members. So ["functions", "own"] is refused, under read as
                // well as write.
                error(unwrap(element), std::string(functions_alone));
                failed = true;
            } else if (auto r = rule(element)) {
                out.rules.push_back(std::move(*r));
            } else {
                failed = true;
            }
        }
        // Tested after the loop, so that each bad element has had its own message by now.
        if (failed)
            return std::nullopt;
        return out;
    }
    auto r = rule(value);
    if (!r)
        return std::nullopt;
    return Writes{{std::move(*r)}, false};
}

// Reads one rule. An empty result means the problem has been reported already, so callers just
// pass the failure on.
std::optional<Written> Reader::rule(NodeId value) {
    value = unwrap(value);
    if (is_string(value)) {
        if (t.value(value) == "everyone")
            return access::Everyone{};
        if (t.value(value) == "own")
            return access::Own{};
        error(value, std::string(rule_form));
        return std::nullopt;
    }
    if (t.is(value, "CallExpression")) {
        // Type arguments and a lacking import are reported without giving up on the rule, so its
        // other mistakes show up in the same run.
        if (auto types = t.in(value, "typeArguments"); !types.empty())
            error(types[0], std::string(no_type_arguments));
        auto callee = t.one(value, "expression");
        auto args = arguments(value);
        auto name = t.is(callee, "Identifier") ? t.value(callee) : std::string_view();
        if (name == "role") {
            require_import("role", callee);
            if (args.size() != 1 || !t.is(args[0], "StringLiteral")) {
                error(value, std::string(role_form));
                return std::nullopt;
            }
            auto role = string_or_empty(args[0]);
            if (auto problem = zorv_core::roles::app_role_problem(role)) {
                error(value, *problem);
                return std::nullopt;
            }
            return access::Role{role};
        }
        if (name == "through") {
            require_import("through", callee);
            if (args.size() != 2 || !t.is(args[0], "Identifier") || !is_string(args[1])) {
                error(value, std::string(through_form));
                return std::nullopt;
            }
            // The offset of the call is kept because the rule is judged later, in
            // resolve_accesses, which works from the recorded rules and has no node to point at.
            return WrittenThrough{std::string(t.value(args[0])), std::string(t.value(args[1])), t.node(value).start};
        }
        error(callee, std::string(rule_form));
        return std::nullopt;
    }
    error(value, std::string(rule_form));
    return std::nullopt;
}

// Works in two steps: first the recorded rules become the access of their tables, then the through
// rules are checked. The check asks whether the other table is written by functions alone, and
// that is known only once the other table's own .access(...) has been resolved.
void Reader::resolve_accesses() {
    struct Check {
        std::string own, other, column;
        std::uint32_t offset;
    };
    std::vector<Check> checks;
    for (auto const& declared : accesses) {
        auto table = std::find_if(tables.begin(), tables.end(), [&](auto const& t) { return t.name == declared.table; });
        // Access can be recorded for a table that was dropped afterwards, as in table("shop",
        // {...}).access({...}).was(5), where .was(...) fails.
        if (table == tables.end())
            continue;
        auto resolve = [&](std::vector<Written> const& written) {
            std::vector<access::Rule> out;
            for (auto const& w : written) {
                if (auto const* through = std::get_if<WrittenThrough>(&w)) {
                    // Maps the constant to the name of its table: after const shops =
                    // table("shop", {...}), through(shops, "code") becomes a rule on "shop".
                    auto bound = std::find_if(bindings.begin(), bindings.end(),
                                              [&](auto const& b) { return b.first == through->constant; });
                    if (bound == bindings.end()) {
                        error_at(through->offset, std::string(through_form));
                        // The shorter list that results is not handed out, because the problem
                        // just recorded makes parse_schema return no tables.
                        continue;
                    }
                    out.push_back(access::Through{bound->second, through->column});
                    checks.push_back(Check{declared.table, bound->second, through->column, through->offset});
                } else if (std::holds_alternative<access::Everyone>(w)) {
                    out.emplace_back(access::Everyone{});
                } else if (std::holds_alternative<access::Own>(w)) {
                    out.emplace_back(access::Own{});
                } else if (auto const* role = std::get_if<access::Role>(&w)) {
                    out.emplace_back(access::Role{role->name});
                }
            }
            return out;
        };
        table->access.read = resolve(declared.read);
        if (declared.write.functions)
            table->access.write = access::Functions{};
        else
            table->access.write = access::Members{resolve(declared.write.rules)};
    }
    for (auto const& check : checks)
        if (auto problem = through_problem(tables, check.own, check.other, check.column))
            error_at(check.offset, *problem);
}

// Gives the first thing wrong with a through rule, or nothing. For a table spend with a rule on
// the table shop and the column code, shop needs a text column named member, both tables need a
// column code of equal kind, and shop must be written by functions only.
std::optional<std::string> through_problem(std::vector<SchemaTable> const& tables, std::string_view own,
                                           std::string_view other, std::string_view column) {
    auto find = [&](std::string_view name) -> SchemaTable const* {
        // The pointer handed back points into `tables`, so the vector must not change while it is
        // in use.
        for (auto const& t : tables)
            if (t.name == name)
                return &t;
        return nullptr;
    };
    auto const* own_table = find(own);
    auto const* other_table = find(other);
    if (!own_table || !other_table)
        return std::string(through_form);
    auto column_of = [](SchemaTable const& t, std::string_view name) -> SchemaColumn const* {
        for (auto const& c : t.columns)
            if (c.name == name)
                return &c;
        return nullptr;
    };
    auto const* member = column_of(*other_table, "member");
    if (!member || member->kind.type != zorv_data::catalog::KindType::Text)
        return filled(through_member, {{"other", other}, {"c", column}});
    auto const* mine = column_of(*own_table, column);
    auto const* theirs = column_of(*other_table, column);
    // The whole kind is compared here, not just its type as for the member column above.
    if (!mine || !theirs || !(mine->kind == theirs->kind))
        return filled(through_column, {{"other", other}, {"c", column}, {"own", own}});
    if (!other_table->access.only_functions_write())
        return filled(through_writers, {{"other", other}, {"own", own}});
    return std::nullopt;
}

}
