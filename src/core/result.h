// result: the project's return type for calls that can fail.
// Result<T, E> is a thin class over tl::expected, marked [[nodiscard]] so that a dropped
// result is a compile error (the tree builds with -Werror=unused-result); a drop that is
// meant says so with `(void)` and a reason. E defaults to the general Error. It converts
// from tl::make_unexpected(...) and from a value as tl::expected does, and map, map_error
// and and_then answer Results again. Propagate with ZORV_TRY, which returns the error early
// or yields the value (also for Result<void, E>).
#pragma once

#include "core/error.h"

#include <tl/expected.hpp>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace zorv_core {

template<class T, class E = Error>
class [[nodiscard]] Result : public tl::expected<T, E> {
    using Base = tl::expected<T, E>;

public:
    using Base::Base;
    Result() = default;
    Result(Base base) : Base(std::move(base)) {}

    template<class F> auto map(F&& f) & { return wrap(Base::map(std::forward<F>(f))); }
    template<class F> auto map(F&& f) const& { return wrap(Base::map(std::forward<F>(f))); }
    template<class F> auto map(F&& f) && { return wrap(std::move(*this).Base::map(std::forward<F>(f))); }

    template<class F> auto map_error(F&& f) & { return wrap(Base::map_error(std::forward<F>(f))); }
    template<class F> auto map_error(F&& f) const& { return wrap(Base::map_error(std::forward<F>(f))); }
    template<class F> auto map_error(F&& f) && {
        return wrap(std::move(*this).Base::map_error(std::forward<F>(f)));
    }

    // `f` takes the value (nothing for Result<void>) and answers a Result with the same error type.
    template<class F> auto and_then(F&& f) & { return and_then_of(*this, std::forward<F>(f)); }
    template<class F> auto and_then(F&& f) const& { return and_then_of(*this, std::forward<F>(f)); }
    template<class F> auto and_then(F&& f) && { return and_then_of(std::move(*this), std::forward<F>(f)); }

    // Two Results are equal when both hold equal values or equal errors.
    template<class L, class R>
        requires std::same_as<L, Result> && std::same_as<R, Result>
    friend bool operator==(L const& a, R const& b) {
        return static_cast<Base const&>(a) == static_cast<Base const&>(b);
    }

private:
    template<class U, class G>
    static Result<U, G> wrap(tl::expected<U, G>&& result) { return Result<U, G>(std::move(result)); }

    template<class Self, class F>
    static auto and_then_of(Self&& self, F&& f) {
        if constexpr (std::is_void_v<T>) {
            using Answer = std::remove_cvref_t<std::invoke_result_t<F>>;
            using Out = Result<typename Answer::value_type, typename Answer::error_type>;
            if (!self)
                return Out(tl::make_unexpected(std::forward<Self>(self).error()));
            return Out(std::invoke(std::forward<F>(f)));
        } else {
            using Answer = std::remove_cvref_t<std::invoke_result_t<F, decltype(*std::forward<Self>(self))>>;
            using Out = Result<typename Answer::value_type, typename Answer::error_type>;
            if (!self)
                return Out(tl::make_unexpected(std::forward<Self>(self).error()));
            return Out(std::invoke(std::forward<F>(f), *std::forward<Self>(self)));
        }
    }
};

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
