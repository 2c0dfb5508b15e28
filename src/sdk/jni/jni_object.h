#pragma once

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/boundary/java_object.h"
#include "sdk/jni/jni_bridge.h"

// A Java object behind JNI whose public methods the game calls by name. The method is chosen by
// its name and the arguments' types (boolean, int, long, float, String, null, an object, a C++
// proxy of an interface), once per class, and its id kept. Each call runs in a local frame of
// its own, so it leaves no local reference behind; what Java throws is logged and cleared, and
// the call yields void. Calls are made on the main thread or a worker, never on a thread Java
// started (see JniBridge).
class JniObject : public JavaObject {
public:
    // Holds a global reference to `object`.
    JniObject(std::shared_ptr<JniBridge> bridge, JNIEnv* env, jobject object);
    ~JniObject() override;
    JniObject(const JniObject&) = delete;
    JniObject& operator=(const JniObject&) = delete;

    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override;
    jobject get() const { return object_; }
    // The class's name, once a call has looked it up ("" before).
    std::string className() const;

    // Null for a null reference.
    static JavaObjectPtr Wrap(const std::shared_ptr<JniBridge>& bridge, JNIEnv* env, jobject object);
    // A value that Java hands over as an object: String, Integer, Long, Float and Boolean as
    // the game's own, null as void, anything else wrapped.
    static JavaValue FromJava(const std::shared_ptr<JniBridge>& bridge, JNIEnv* env, jobject value);

private:
    bool FindClass(JNIEnv* env, const std::string& what) const;
    bool LookUp(JNIEnv* env, const std::string& method, const std::vector<JavaValue>& args,
                const std::string& key, JniBridge::Method& out);

    std::shared_ptr<JniBridge> bridge_;
    jobject object_ = nullptr;
    mutable std::mutex mutex_;
    mutable jclass class_ = nullptr; // global, found on the first call
    mutable std::string className_;
};
