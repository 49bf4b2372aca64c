// result: the project's return type for calls that can fail.
// Result<T, E> is tl::expected; E defaults to the general Error. Propagate with ZORV_TRY,
// which returns the error early or yields the value (also for Result<void, E>).
#pragma once

#include "core/error.h"

#include <tl/expected.hpp>

#include <utility>

namespace zorv_core {

template<class T, class E = Error>
using Result = tl::expected<T, E>;

using tl::make_unexpected;

namespace detail {
template<class T, class E>
T take_value(tl::expected<T, E>&& result) { return std::move(result).value(); }
template<class E>
void take_value(tl::expected<void, E>&&) {}
}

}

// Returns the error of `expr` from the enclosing function, or yields its value.
// A GNU statement expression, as g++ gives it; coroutines check by hand and co_return.
#define ZORV_TRY(expr)                                                          \
    ({                                                                          \
        auto zorv_try_result = (expr);                                          \
        if (!zorv_try_result)                                                   \
            return ::tl::make_unexpected(std::move(zorv_try_result).error());   \
        ::zorv_core::detail::take_value(std::move(zorv_try_result));            \
    })
