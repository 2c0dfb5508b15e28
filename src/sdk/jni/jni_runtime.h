#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <string>

#include "sdk/boundary/java_object.h"
#include "sdk/jni/jni_bridge.h"

// The Java runtime behind JNI: the static fields the game asks for are read from the VM by
// reflection, from the class that stands for each class name the game knows (on Android our
// activity stands for the engine's player class). Made on the main thread, attached to the VM.
class JniRuntime : public JavaRuntime {
public:
    struct Config {
        JavaVM* vm = nullptr;
        // How a listener's call reaches the main thread (the game's ZoThread::post).
        JniBridge::Post post;
        // The class that answers for a class name the game asks ("com.unity3d.player.UnityPlayer"
        // to "org.tripleheap.TripleHeapActivity"); names not listed stand for themselves.
        std::map<std::string, std::string> classFor;
    };
    // Null with `error` set when the bridge's classes are not in the VM.
    static std::unique_ptr<JniRuntime> Create(Config config, std::string* error);

    JavaObjectPtr GetStaticObject(const std::string& className, const std::string& field) override;
    JniBridge& bridge() const { return *bridge_; }
    // A Java object the game was handed some other way (SDL's activity), to call by name.
    JavaObjectPtr Wrap(JNIEnv* env, jobject object) const;

private:
    JniRuntime(std::shared_ptr<JniBridge> bridge, std::map<std::string, std::string> classFor)
        : bridge_(std::move(bridge)), classFor_(std::move(classFor)) {}

    std::shared_ptr<JniBridge> bridge_;
    std::map<std::string, std::string> classFor_;
};
