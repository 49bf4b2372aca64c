// overloaded: a visitor made of lambdas, for std::visit over the project's variants.
#pragma once

namespace zorv_core {

template<class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}

using zorv_core::Overloaded;
