#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// The Java side of the device SDK, seen from C++: objects whose methods are called by name,
// and C++ proxies that implement a Java interface. On Android this is JNI (src/sdk/jni); on a
// desktop the SDK host's activity answers the same calls, or a Java one through JNI.
class JavaObject;
using JavaObjectPtr = std::shared_ptr<JavaObject>;
// void (or null), boolean, int, long, float, String, an object.
using JavaValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string, JavaObjectPtr>;

// A Java exception crossing into C++ (a missing method, a failing call).
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JavaObject {
public:
    virtual ~JavaObject() = default;
    // Calls the named method. The desktop activity throws JavaException when it has no such
    // method; a Java object behind JNI logs what Java threw (a missing method included) as an
    // exception and yields void, so the typed helpers give their defaults.
    virtual JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) = 0;

    // Typed helpers: the result converted, or the default when it has another type.
    void CallVoid(const std::string& method, const std::vector<JavaValue>& args = {}) { Call(method, args); }
    bool CallBool(const std::string& method, const std::vector<JavaValue>& args = {});
    std::int32_t CallInt(const std::string& method, const std::vector<JavaValue>& args = {});
    std::int64_t CallLong(const std::string& method, const std::vector<JavaValue>& args = {});
    float CallFloat(const std::string& method, const std::vector<JavaValue>& args = {});
    std::string CallString(const std::string& method, const std::vector<JavaValue>& args = {});
    JavaObjectPtr CallObject(const std::string& method, const std::vector<JavaValue>& args = {});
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
