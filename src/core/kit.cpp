/*
 * Answers which names a script module exports. The lists are joined at compile time from the name
 * tables of core/tree.h and the function names below, so a lookup only picks a list and returns a
 * view of it.
 */
#include "core/kit.h"

#include "core/tree.h"

#include <algorithm>
#include <array>

namespace zorv_core::kit {

namespace {

constexpr std::array<std::string_view, 32> zorv_functions{
    "useState", "useMemo", "useCallback", "useRef", "useEffect", "useMotion", "useQuery", "useStored",
    "useEvent", "useMembers", "usePresence", "useChannel", "send", "emit", "member", "pickFile",
    "saveFile", "print", "copy", "openLink", "setBadge", "notify", "toast", "sql",
    "db", "format", "Fragment", "createElement", "definePages", "navigate", "goBack", "openApp"};

constexpr std::array<std::string_view, 7> layout_functions{
    "useSpace", "useApps", "useConversations", "openApp", "openConversation", "openSettings", "focusAsk"};

// Both lengths are template parameters, so the result's size is known at compile time. Only the
// views are copied; their characters stay where the source tables keep them.
template<std::size_t N, std::size_t M>
constexpr std::array<std::string_view, N + M> joined(std::span<std::string_view const, N> first,
                                                    std::array<std::string_view, M> const& second) {
    std::array<std::string_view, N + M> out{};
    std::copy(first.begin(), first.end(), out.begin());
    std::copy(second.begin(), second.end(), out.begin() + N);
    return out;
}

// Every kind's component but the last, Part.
constexpr auto zorv_names = joined(std::span(tree::kind_names).first<48>(), zorv_functions);
constexpr auto layout_names = joined(std::span<std::string_view const, 9>(tree::part_names), layout_functions);

// 48 kinds and 32 functions, then 9 parts and 7 functions; adding a name means changing these
// totals too.
static_assert(zorv_names.size() == 80 && layout_names.size() == 16);

}

// The module name must match exactly. An unknown module gives nullopt rather than an empty list,
// and the returned spans stay valid because the arrays are static.
std::optional<std::span<std::string_view const>> exported_by(std::string_view module) {
    if (module == "zorv")
        return std::span<std::string_view const>(zorv_names);
    if (module == "zorv/layout")
        return std::span<std::string_view const>(layout_names);
    return std::nullopt;
}

}
