// boxed: a value held out of line, so that a rarely used large alternative does not widen
// every item of a variant or a list. Made from the value (or, where the value has one,
// from its default) and read through * and ->; a copy copies the value and comparing
// compares the values. A moved-from box holds nothing and may only be assigned or destroyed.
#pragma once

#include <concepts>
#include <memory>
#include <utility>

namespace zorv_core {

template<class T>
class Boxed {
public:
    Boxed() requires std::default_initializable<T> : m_value(std::make_unique<T>()) {}
    Boxed(T value) : m_value(std::make_unique<T>(std::move(value))) {}
    Boxed(Boxed const& other) : m_value(std::make_unique<T>(*other.m_value)) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(Boxed const& other) {
        if (this != &other)
            m_value = std::make_unique<T>(*other.m_value);
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    ~Boxed() = default;

    T& operator*() { return *m_value; }
    T const& operator*() const { return *m_value; }
    T* operator->() { return m_value.get(); }
    T const* operator->() const { return m_value.get(); }
    bool operator==(Boxed const& other) const { return *m_value == *other.m_value; }

private:
    std::unique_ptr<T> m_value;
};

}
