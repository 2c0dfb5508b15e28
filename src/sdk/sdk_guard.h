#pragma once

#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

// The short name of an exception's type ("NotSupportedException", "exception"), as crash reports
// and log lines name it.
std::string ExceptionTypeName(const std::type_info& type);

// Writes the exception in flight to the engine log as an exception, "<Type>: <message>", so that
// crash capture reports it under that type. Call only inside a catch block.
void LogCurrentException();

// Start-up must never fail on the SDK: a missing library or entry point is logged as an exception
// and the call yields its default.
template <class T, class F>
T TryCall(T fallback, F&& fn) {
    try {
        return std::forward<F>(fn)();
    } catch (...) {
        LogCurrentException();
        return fallback;
    }
}

template <class F>
bool SdkGuard(F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        LogCurrentException();
        return false;
    }
}
