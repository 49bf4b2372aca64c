// action: named commands ("namespace::Name") that keys, menus and code dispatch.
//
// An action type is a plain struct with `static constexpr char const* name` and ==.
// AnyAction holds one of any type (copies share the value, which never changes).
// The ActionRegistry knows every action by name; modules register theirs in one explicit
// call at start. Unit actions (no data) can be built from their name; data actions refuse
// to be built from JSON, since their data comes from the code that dispatches them.
#pragma once

#include "core/result.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace gui {

class AnyAction {
public:
    template<class A>
    AnyAction(A action)  // NOLINT: implicit, so any action passes where one is expected
        : m_model(std::make_shared<Model<A>>(std::move(action))) {}

    std::string_view name() const { return m_model->name(); }
    std::type_index type() const { return m_model->type(); }
    template<class A>
    A const* as() const {
        if (type() != typeid(A))
            return nullptr;
        return &static_cast<Model<A> const&>(*m_model).value;
    }
    bool operator==(AnyAction const& o) const { return type() == o.type() && m_model->equals(*o.m_model); }

private:
    struct Concept {
        virtual ~Concept() = default;
        virtual std::string_view name() const = 0;
        virtual std::type_index type() const = 0;
        virtual bool equals(Concept const& other) const = 0;
    };
    template<class A>
    struct Model final : Concept {
        explicit Model(A v) : value(std::move(v)) {}
        std::string_view name() const override { return A::name; }
        std::type_index type() const override { return typeid(A); }
        bool equals(Concept const& other) const override { return value == static_cast<Model const&>(other).value; }
        A value;
    };
    std::shared_ptr<Concept const> m_model;
};

class ActionRegistry {
public:
    template<class A>
    void register_unit() {
        m_builders[A::name] = [] { return AnyAction(A{}); };
    }
    template<class A>
    void register_data() {
        m_builders[A::name] = nullptr;
    }
    bool contains(std::string_view name) const { return m_builders.find(std::string(name)) != m_builders.end(); }
    // The action of that name; unit actions ignore the JSON, data actions refuse with
    // "<name> cannot be built from JSON".
    zorv_core::Result<AnyAction> build(std::string_view name, std::string_view json) const;

private:
    std::map<std::string, AnyAction (*)()> m_builders;
};

}
