#pragma once

#include <algorithm>
#include <typeinfo>

namespace engine {

/// The first element of [first, last) whose type (`typeOf(element)`, a `const std::type_info*`)
/// is `type`, or `last`. A type's type_info is one object in a program, so one pointer
/// comparison per element finds it; comparing type_infos (or ordering type_indexes) compares
/// their names as text, a string comparison per other element on every lookup. The names are
/// compared only when no element holds this very object (the same type seen from another shared
/// library).
template <class Iterator, class TypeOf>
Iterator FindByType(Iterator first, Iterator last, const std::type_info& type, TypeOf typeOf)
{
    const Iterator same = std::find_if(first, last, [&](const auto& element) { return typeOf(element) == &type; });
    if (same != last) {
        return same;
    }
    return std::find_if(first, last, [&](const auto& element) { return *typeOf(element) == type; });
}

} // namespace engine
