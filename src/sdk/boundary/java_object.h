#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// The Java side of the device SDK, seen from C++: objects whose methods are called by name,
// and C++ proxies that implement a Java interface. On Android this is JNI; on a desktop the
// SDK host answers the same calls.
class JavaObject;
using JavaObjectPtr = std::shared_ptr<JavaObject>;
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::string, JavaObjectPtr>;

// A Java exception crossing into C++ (a missing method, a failing call).
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JavaObject {
public:
    virtual ~JavaObject() = default;
    // Calls the named method; throws JavaException when the object has no such method.
    virtual JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) = 0;

    // Typed helpers: the result converted, or the default when it has another type.
    void CallVoid(const std::string& method, const std::vector<JavaValue>& args = {}) { Call(method, args); }
    bool CallBool(const std::string& method, const std::vector<JavaValue>& args = {});
    std::int32_t CallInt(const std::string& method, const std::vector<JavaValue>& args = {});
    std::string CallString(const std::string& method, const std::vector<JavaValue>& args = {});
};

// A C++ object that implements a Java interface; the SDK calls its methods by name.
class JavaProxy : public JavaObject {
public:
    explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    const std::string& interfaceName() const { return interfaceName_; }

private:
    std::string interfaceName_;
};

// Where the engine's Java player class keeps its static fields ("currentActivity").
class JavaRuntime {
public:
    virtual ~JavaRuntime() = default;
    virtual JavaObjectPtr GetStaticObject(const std::string& className, const std::string& field) = 0;

    // The runtime of this build: the desktop SDK host, or JNI on Android. May be null.
    static JavaRuntime* Current();
    static void SetCurrent(JavaRuntime* runtime);
};

inline constexpr const char* kPlayerClass = "com.unity3d.player.UnityPlayer";
inline constexpr const char* kRewardListener = "com.vexor.hostplayer.listen.RewardListener";
