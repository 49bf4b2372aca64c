// error: the general failure value, a chain of lower-case context phrases.
// The chain is kept innermost first and printed outermost first, joined by ": ", so
// `Error::failed("no such file").context("read notes.json")` reads
// "read notes.json: no such file". Callers that branch on the kind of a failure use
// their own variant (such as DataError) instead.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace zorv_core {

class Error {
public:
    static Error failed(std::string what);
    static Error from(std::error_code ec);
    static Error from_errno(int code);

    // Adds an outer phrase, such as "read <path>".
    Error context(std::string phrase) &&;
    Error context(std::string phrase) const&;

    // The innermost phrase: what went wrong, without the context.
    std::string const& what() const { return m_chain.front(); }
    // The outermost phrase: the last context added, or what went wrong when none was.
    std::string const& outermost() const { return m_chain.back(); }
    std::string to_string() const;

    bool operator==(Error const&) const = default;

private:
    explicit Error(std::string what) : m_chain{std::move(what)} {}
    std::vector<std::string> m_chain;  // innermost first, never empty
};

// A callable that adds `phrase` to an Error: `result.map_error(with_context("read x"))`.
inline auto with_context(std::string phrase) {
    return [phrase = std::move(phrase)](Error error) { return std::move(error).context(phrase); };
}

}
