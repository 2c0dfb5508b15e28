/*
 * Turns the loosely typed argument list of a Java-style call into a typed tuple. JavaArgs spells
 * out the signature, checks the count and then unpacks each position; a wrong count or type throws
 * a JavaException that quotes the signature. The count check has to come first, because the
 * unpacking indexes the list without a bounds check.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sdk/boundary/java_object.h"

namespace sdk_host {

template <class T>
constexpr const char* JavaTypeName() {
    if constexpr (std::is_same_v<T, bool>) return "boolean";
    if constexpr (std::is_same_v<T, std::int32_t>) return "int";
    if constexpr (std::is_same_v<T, std::int64_t>) return "long";
    if constexpr (std::is_same_v<T, float>) return "float";
    if constexpr (std::is_same_v<T, std::string>) return "String";
    if constexpr (std::is_same_v<T, JavaObjectPtr>) return "Object";
    return "?";
}

namespace detail {

// The match is exact: an int where the signature has a long throws and is not widened. Positions
// in the message count from 1.
template <class T>
T JavaArg(const std::string& signature, const std::vector<JavaValue>& args, std::size_t i) {
    if (const T* v = std::get_if<T>(&args[i])) return *v;
    throw JavaException(signature + ": argument " + std::to_string(i + 1) + " has another type");
}

template <class... T, std::size_t... I>
std::tuple<T...> JavaArgsAt(const std::string& signature, const std::vector<JavaValue>& args,
                            std::index_sequence<I...>) {
    // The braces fix left-to-right evaluation, so with several wrong arguments the first one is
    // reported.
    return std::tuple<T...>{JavaArg<T>(signature, args, I)...};
}

} // namespace detail

// The arguments of a Java call as the method's signature has them, or the JavaException a
// Java method called with the wrong ones would throw.
template <class... T>
std::tuple<T...> JavaArgs(const std::string& method, const std::vector<JavaValue>& args) {
    std::string signature = method + "(";
    ((signature += JavaTypeName<T>(), signature += ", "), ...);
    // For "show" with String and boolean, "show(String, boolean, " loses its last two characters
    // before the ")" is added. With no types there is no separator, and the cut would eat into the
    // name.
    if constexpr (sizeof...(T) > 0) signature.resize(signature.size() - 2);
    signature += ")";
    if (args.size() != sizeof...(T))
        throw JavaException(signature + " called with " + std::to_string(args.size()) + " arguments");
    return detail::JavaArgsAt<T...>(signature, args, std::index_sequence_for<T...>{});
}

} // namespace sdk_host
