// access: the access rules of one table, who may read which rows and who may write.
//
// A member reads a row when any `read` rule lets them in; writers are either members let
// in by a rule list, or only the functions the table's own app offers. Rules compare by
// form and by every text exactly (case matters). The default access lets everyone read
// and write; the catalog leaves it out of its JSON.
#pragma once

#include "core/json.h"
#include "core/json/read.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_data::access {

struct Everyone {
    bool operator==(Everyone const&) const = default;
};
// The row's addedBy holds the member's id.
struct Own {
    bool operator==(Own const&) const = default;
};
// The member holds the app role `name`, or "*", which stands for every role.
struct Role {
    std::string name;
    bool operator==(Role const&) const = default;
};
// The table `table` of the same app has a row whose `member` column holds the member's id
// and whose column `column` holds this row's value of `column`.
struct Through {
    std::string table;
    std::string column;
    bool operator==(Through const&) const = default;
};
using Rule = std::variant<Everyone, Own, Role, Through>;

struct Members {
    std::vector<Rule> rules;
    bool operator==(Members const&) const = default;
};
struct Functions {
    bool operator==(Functions const&) const = default;
};
using Writers = std::variant<Members, Functions>;

struct Access {
    std::vector<Rule> read{Everyone{}};
    Writers write{Members{{Everyone{}}}};

    static Access everyone() { return {}; }
    bool is_default() const { return *this == Access{}; }
    bool only_functions_write() const { return std::holds_alternative<Functions>(write); }
    // The read rules, then the writers' rules when members write.
    std::vector<std::reference_wrapper<Rule const>> rules() const;
    // The writers' rules; empty when only functions write.
    std::vector<Rule> const& writer_rules() const;

    bool operator==(Access const&) const = default;
};

zorv_core::json::Value access_json(Access const& access);
zorv_core::json::Read<Access> read_access(zorv_core::json::Value const& value);

}
