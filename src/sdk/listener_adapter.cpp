/*
 * Passes the listener's one Java method on to a C++ callback.
 */
#include "sdk/listener_adapter.h"

ListenerAdapter::ListenerAdapter(StringCallback cb) : JavaProxy(kRewardListener), callback(std::move(cb)) {}

JavaValue ListenerAdapter::Call(const std::string& method, const std::vector<JavaValue>& args) {
    if (method != "CallBack") throw JavaException(interfaceName() + " has no method " + method);
    std::string parameter;
    // A missing or non-string first argument leaves the text empty, and the callback still runs.
    if (!args.empty())
        if (const auto* s = std::get_if<std::string>(&args.front())) parameter = *s;
    if (callback) callback(parameter);
    return {};
}
