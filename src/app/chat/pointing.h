// pointing: the apps and pages the person points at with "@" and a name, as in a mention.
// The window offers the targets matching what follows the "@"; the chat loop finds the
// mentions of a sent message again and tells the agent what they mean.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_mac::model::chat::pointing {

struct Target {
    std::string app;   // the app id, also its folder's name
    std::string name;  // what the person types after "@"
    std::optional<std::string> page;

    static Target of_app(std::string app, std::string name);
    // Named "<app name> › <page in words>".
    static Target of_page(std::string app, std::string const& app_name, std::string page);
    bool operator==(Target const&) const = default;
};

// The page in words: "-" and "_" become spaces, the first character upper case.
std::string page_in_words(std::string_view page);

// The declared page names of an app, or none when it declares none or can't be read.
using PagesOf = std::function<std::optional<std::vector<std::string>>(std::string const& app)>;

// Each app's target and, with pages to look at and more than one page declared, one
// target per page. Apps are (id, name) pairs in the caller's order.
std::vector<Target> targets_of(std::vector<std::pair<std::string, std::string>> const& apps, PagesOf const& pages);

// The partial name typed after the last "@", when it is still being typed.
std::optional<std::string> typed_after_at(std::string_view text);
std::vector<Target> matching(std::vector<Target> const& targets, std::string_view typed);
// The targets the message mentions, in the order of their first mention.
std::vector<Target> pointed_at(std::string_view text, std::vector<Target> const& targets);
std::optional<std::string> told_to_agent(std::vector<Target> const& targets);

// Unicode case mappings of the root locale.
std::string upper_case(std::string_view text);
std::string lower_case(std::string_view text);

}
