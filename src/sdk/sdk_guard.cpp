/*
 * Turns a caught exception into a log line headed by its short type name.
 */
#include "sdk/sdk_guard.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "engine/log.h"

std::string ExceptionTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Keeps what follows the last "::", so std::runtime_error becomes runtime_error.
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void LogCurrentException() {
    try {
        // Rethrowing recovers the exception's type; with none in flight, this would end the
        // program.
        throw;
    } catch (const std::exception& e) {
        engine::log().Write(engine::LogType::Exception, ExceptionTypeName(typeid(e)) + ": " + e.what());
    } catch (...) {
        engine::log().Write(engine::LogType::Exception, "UnknownException: an exception of unknown type");
    }
}
