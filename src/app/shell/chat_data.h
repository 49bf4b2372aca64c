// chat_data: what the window remembers of the last change to whether Chat's agent reads
// the rows of a space's apps, until the Chat and data sheet opens again.
#pragma once

#include <string>
#include <variant>

namespace zorv_mac::shell::chat_data {

namespace asked {
struct Nothing { bool operator==(Nothing const&) const = default; };
// The person's choice, shown until the sheet opens again.
struct Chosen {
    std::string space;
    bool reads = true;
    bool operator==(Chosen const&) const = default;
};
struct Failed {
    std::string sentence;
    bool operator==(Failed const&) const = default;
};
}
using Asked = std::variant<asked::Nothing, asked::Chosen, asked::Failed>;

}
