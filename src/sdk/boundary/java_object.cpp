/*
 * Turns the variant that a Java call returns into one plain C++ type, and holds the process-wide
 * pointer to the current runtime. Each typed helper runs the virtual Call, then asks for exactly
 * one alternative; exceptions from Call pass straight through.
 */
#include "sdk/boundary/java_object.h"

#include <atomic>

namespace {
// A borrowed pointer: storing it takes no ownership, so the runtime must outlive its use.
std::atomic<JavaRuntime*> g_runtime{nullptr};
}

bool JavaObject::CallBool(const std::string& method, const std::vector<JavaValue>& args) {
    JavaValue v = Call(method, args);
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

// No numeric conversion takes place: a Java long of 5 arrives as int64 and gives 0 here, while
// CallLong gives 5.
std::int32_t JavaObject::CallInt(const std::string& method, const std::vector<JavaValue>& args) {
    JavaValue v = Call(method, args);
    const std::int32_t* i = std::get_if<std::int32_t>(&v);
    return i ? *i : 0;
}

std::int64_t JavaObject::CallLong(const std::string& method, const std::vector<JavaValue>& args) {
    JavaValue v = Call(method, args);
    const std::int64_t* i = std::get_if<std::int64_t>(&v);
    return i ? *i : 0;
}

float JavaObject::CallFloat(const std::string& method, const std::vector<JavaValue>& args) {
    JavaValue v = Call(method, args);
    const float* f = std::get_if<float>(&v);
    return f ? *f : 0.0f;
}

JavaObjectPtr JavaObject::CallObject(const std::string& method, const std::vector<JavaValue>& args) {
    JavaValue v = Call(method, args);
    const JavaObjectPtr* o = std::get_if<JavaObjectPtr>(&v);
    // The copy shares ownership, so the object outlives the local variant.
    return o ? *o : nullptr;
}

std::string JavaObject::CallString(const std::string& method, const std::vector<JavaValue>& args) {
    JavaValue v = Call(method, args);
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

JavaRuntime* JavaRuntime::Current() {
    return g_runtime.load();
}
void JavaRuntime::SetCurrent(JavaRuntime* runtime) {
    g_runtime.store(runtime);
}
