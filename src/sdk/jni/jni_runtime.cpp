/*
 * Reads static Java fields by reflection and hands them out as callable objects. Creation builds
 * the bridge first and passes its error on; each read then translates the class name, finds the
 * class through the bridge and wraps the field's value.
 */
#include "sdk/jni/jni_runtime.h"

#include "sdk/jni/jni_object.h"
#include "sdk/jni/jni_text.h"

std::unique_ptr<JniRuntime> JniRuntime::Create(Config config, std::string* error) {
    if (!config.vm || !config.post) {
        if (error) *error = "the Java bridge needs a Java VM and a way to the main thread";
        return nullptr;
    }
    std::shared_ptr<JniBridge> bridge = JniBridge::Create(config.vm, std::move(config.post), error);
    if (!bridge) return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<JniRuntime>(new JniRuntime(std::move(bridge), std::move(config.classFor)));
}

JavaObjectPtr JniRuntime::GetStaticObject(const std::string& className, const std::string& field) {
    auto mapped = classFor_.find(className);
    const std::string name = mapped != classFor_.end() ? mapped->second : className;
    const std::string what = name + "." + field;
    JNIEnv* env = bridge_->Env(JniBridge::Use::Call, what);
    if (!env) return nullptr;
    if (env->PushLocalFrame(8) != 0) {
        bridge_->Failed(env, what);
        return nullptr;
    }
    JavaObjectPtr out;
    const JniBridge::Classes& c = bridge_->classes();
    if (jclass k = bridge_->ClassNamed(env, name)) {
        jstring jfield = jni_text::ToJava(env, field);
        // Class.getField sees public fields only. Each step runs only if the one before gave a
        // result, and the single check below logs whatever was thrown. The null receiver suits
        // static fields; an instance field makes Field.get throw.
        jobject f = jfield ? env->CallObjectMethod(k, c.classGetField, jfield) : nullptr;
        jobject value = !env->ExceptionCheck() && f ? env->CallObjectMethod(f, c.fieldGet, nullptr) : nullptr;
        if (!bridge_->Failed(env, what)) out = JniObject::Wrap(bridge_, env, value);
    }
    // The wrapper already holds its own global reference, so the value outlives the frame.
    env->PopLocalFrame(nullptr);
    return out;
}

JavaObjectPtr JniRuntime::Wrap(JNIEnv* env, jobject object) const {
    return JniObject::Wrap(bridge_, env, object);
}
