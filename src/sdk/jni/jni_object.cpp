#include "sdk/jni/jni_object.h"

#include "engine/log.h"
#include "sdk/jni/jni_local_frame.h"
#include "sdk/jni/jni_text.h"

namespace {

// The argument's code in a method's key: its Java type as far as the choice of method needs it.
std::string ArgumentCode(const JavaValue& v) {
    if (std::holds_alternative<bool>(v)) return "Z";
    if (std::holds_alternative<std::int32_t>(v)) return "I";
    if (std::holds_alternative<std::int64_t>(v)) return "J";
    if (std::holds_alternative<float>(v)) return "F";
    if (std::holds_alternative<std::string>(v)) return "S";
    if (const auto* o = std::get_if<JavaObjectPtr>(&v)) {
        // Objects of different classes can select different overloads, so the class name is part
        // of the code. The semicolon keeps it from running into the next argument's code.
        if (const auto* j = dynamic_cast<const JniObject*>(o->get())) return "O" + j->className() + ";";
        if (const auto* p = dynamic_cast<const JavaProxy*>(o->get())) return "P" + p->interfaceName() + ";";
        // A null pointer falls through to N, as void does. Any other kind of JavaObject has no
        // Java counterpart, and Call refuses a key that contains the question mark.
        if (*o) return "?";
    }
    return "N";
}

} // namespace

// Takes a reference of its own, because a local one dies with its frame and is valid on one thread
// only. The caller's reference stays the caller's.
JniObject::JniObject(std::shared_ptr<JniBridge> bridge, JNIEnv* env, jobject object)
    : bridge_(std::move(bridge)), object_(env->NewGlobalRef(object)) {}

JniObject::~JniObject() {
    // The last owner may let go on a thread the bridge does not own, which Use::Call would refuse;
    // deleting a global reference is allowed from any attached thread. Without an env both
    // references stay.
    if (JNIEnv* env = bridge_->Env(JniBridge::Use::Release, "releasing a Java object")) {
        env->DeleteGlobalRef(object_);
        if (class_) env->DeleteGlobalRef(class_);
    }
}

std::string JniObject::className() const {
    std::lock_guard lock(mutex_);
    return className_;
}

JavaObjectPtr JniObject::Wrap(const std::shared_ptr<JniBridge>& bridge, JNIEnv* env, jobject object) {
    if (!object) return nullptr;
    return std::make_shared<JniObject>(bridge, env, object);
}

JavaValue JniObject::FromJava(const std::shared_ptr<JniBridge>& bridge, JNIEnv* env, jobject value) {
    if (!value) return {};
    const JniBridge::Classes& c = bridge->classes();
    JavaValue out;
    // Only these five classes are unboxed. A Double or a Short, for instance, reaches the last
    // branch and comes back as a wrapped object.
    if (env->IsInstanceOf(value, c.string))
        out = jni_text::FromJava(env, static_cast<jstring>(value));
    else if (env->IsInstanceOf(value, c.integer))
        out = static_cast<std::int32_t>(env->CallIntMethod(value, c.intValue));
    else if (env->IsInstanceOf(value, c.longBox))
        out = static_cast<std::int64_t>(env->CallLongMethod(value, c.longValue));
    else if (env->IsInstanceOf(value, c.floatBox))
        out = static_cast<float>(env->CallFloatMethod(value, c.floatValue));
    else if (env->IsInstanceOf(value, c.boolean))
        out = env->CallBooleanMethod(value, c.booleanValue) == JNI_TRUE;
    else
        out = Wrap(bridge, env, value);
    if (bridge->Failed(env, "reading a value from Java")) return {};
    return out;
}

// The lock is not held during the reflection calls, so two threads may both look the class up; the
// second check under the lock keeps the first result and avoids a second global reference. Name
// and class are set under the same lock, so whoever sees class_ set also sees the name.
bool JniObject::FindClass(JNIEnv* env, const std::string& what) const {
    {
        std::lock_guard lock(mutex_);
        if (class_) return true;
    }
    const JniBridge::Classes& c = bridge_->classes();
    jclass local = env->GetObjectClass(object_);
    auto name = static_cast<jstring>(env->CallObjectMethod(local, c.classGetName));
    if (bridge_->Failed(env, what)) return false;
    std::lock_guard lock(mutex_);
    if (!class_) {
        className_ = jni_text::FromJava(env, name);
        class_ = static_cast<jclass>(env->NewGlobalRef(local));
    }
    return true;
}

bool JniObject::LookUp(JNIEnv* env, const std::string& method, const std::vector<JavaValue>& args,
                       const std::string& key, JniBridge::Method& out) {
    const JniBridge::Classes& c = bridge_->classes();
    // The classes each argument needs its parameter to accept; null for a primitive or null.
    std::vector<jclass> wanted(args.size(), nullptr);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const JavaValue& v = args[i];
        if (std::holds_alternative<bool>(v))
            wanted[i] = c.booleanType;
        else if (std::holds_alternative<std::int32_t>(v))
            wanted[i] = c.intType;
        else if (std::holds_alternative<std::int64_t>(v))
            wanted[i] = c.longType;
        else if (std::holds_alternative<float>(v))
            wanted[i] = c.floatType;
        else if (std::holds_alternative<std::string>(v))
            wanted[i] = c.string;
        else if (const auto* o = std::get_if<JavaObjectPtr>(&v)) {
            // Call has already run FindClass on each object argument. Were class_ still null here,
            // the argument would be matched like a null and fit any object parameter. No lock of
            // this object is held, so an object may be passed to its own method.
            if (const auto* j = dynamic_cast<const JniObject*>(o->get())) {
                std::lock_guard lock(j->mutex_);
                wanted[i] = j->class_;
            } else if (const auto* p = dynamic_cast<const JavaProxy*>(o->get())) {
                // Matched by its interface alone; the Java proxy itself is made in Call once a
                // method is chosen.
                wanted[i] = bridge_->ClassNamed(env, p->interfaceName());
                if (!wanted[i]) return false;
            }
        }
    }
    // Class.getMethods lists public methods only, including inherited ones.
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(class_, c.classGetMethods));
    if (bridge_->Failed(env, "the methods of " + className_) || !methods) return false;
    const jsize count = env->GetArrayLength(methods);
    // The parameter types of the method chosen so far: of several that fit, the most specific
    // one, as Java's compiler would choose (showToast(String) before a showToast(Object)).
    jobjectArray best = nullptr;
    jobject bestMethod = nullptr;
    bool threw = false;
    // -Xcheck:jni holds that every call that may throw is checked before the next one.
    auto check = [&] { return !(threw = threw || env->ExceptionCheck()); };
    for (jsize m = 0; m < count && !threw; ++m) {
        // A frame for each candidate keeps a class with many methods from piling up local
        // references in Call's frame.
        if (env->PushLocalFrame(8 + static_cast<jint>(args.size())) != 0) {
            threw = true;
            break;
        }
        jobject candidate = env->GetObjectArrayElement(methods, m);
        bool fits = check();
        jobjectArray params = nullptr;
        if (fits) {
            // Called on an object, so its class's static methods are not candidates.
            constexpr jint kStatic = 0x0008; // java.lang.reflect.Modifier.STATIC
            fits = !(env->CallIntMethod(candidate, c.methodGetModifiers) & kStatic) && check();
        }
        if (fits) {
            auto name = static_cast<jstring>(env->CallObjectMethod(candidate, c.methodGetName));
            fits = check() && jni_text::FromJava(env, name) == method && check();
        }
        if (fits) {
            params = static_cast<jobjectArray>(env->CallObjectMethod(candidate, c.methodGetParameterTypes));
            fits = check() && params && env->GetArrayLength(params) == static_cast<jsize>(args.size());
        }
        bool moreSpecific = fits && best;
        for (std::size_t i = 0; i < args.size() && fits; ++i) {
            auto param = static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(i)));
            // Leaves fits true, but threw is now set, and that alone discards the candidate below
            // and ends the outer loop.
            if (!check()) break;
            const bool primitive = env->CallBooleanMethod(param, c.classIsPrimitive) == JNI_TRUE;
            if (!check()) break;
            const JavaValue& v = args[i];
            // Primitives need the identical type, with no widening or boxing: a 32-bit 5 fits int,
            // but neither long nor Integer.
            if (std::holds_alternative<bool>(v) || std::holds_alternative<std::int32_t>(v) ||
                std::holds_alternative<std::int64_t>(v) || std::holds_alternative<float>(v))
                fits = env->IsSameObject(param, wanted[i]);
            else if (wanted[i])
                fits = !primitive && env->IsAssignableFrom(wanted[i], param);
            else
                fits = !primitive; // null goes to any object
            // Each parameter must be assignable to the best method's parameter at the same place.
            // With showToast(Object) chosen and showToast(String) tried, String goes to Object, so
            // the new one wins; in the opposite order Object does not go to String and the first
            // stays. If neither of two methods is more specific, the earlier one stays.
            if (fits && best) {
                auto other = static_cast<jclass>(env->GetObjectArrayElement(best, static_cast<jsize>(i)));
                if (!check()) break;
                moreSpecific = moreSpecific && env->IsAssignableFrom(param, other);
            }
        }
        if (threw || !fits || (best && !moreSpecific)) {
            env->PopLocalFrame(nullptr);
            continue;
        }
        // The chosen method and its parameters outlive this frame, in the lookup's.
        if (best) {
            env->DeleteLocalRef(best);
            env->DeleteLocalRef(bestMethod);
        }
        // PopLocalFrame can carry just one reference out, so the method and its parameter array
        // travel in a two-element array and are unpacked in the outer frame.
        jobject pair = env->NewObjectArray(2, c.object, nullptr);
        if (!check()) {
            env->PopLocalFrame(nullptr);
            break;
        }
        env->SetObjectArrayElement(static_cast<jobjectArray>(pair), 0, candidate);
        env->SetObjectArrayElement(static_cast<jobjectArray>(pair), 1, params);
        auto kept = static_cast<jobjectArray>(env->PopLocalFrame(pair));
        if (!check()) break;
        bestMethod = env->GetObjectArrayElement(kept, 0);
        if (!check()) break;
        best = static_cast<jobjectArray>(env->GetObjectArrayElement(kept, 1));
        if (!check()) break;
        env->DeleteLocalRef(kept);
    }
    bool found = false;
    if (best && !threw) {
        auto result = static_cast<jclass>(env->CallObjectMethod(bestMethod, c.methodGetReturnType));
        out.id = check() ? env->FromReflectedMethod(bestMethod) : nullptr;
        // Short, byte, char and double get codes of their own because each needs its own JNI call,
        // though Call hands them on as int or float. Lower case s is short, upper case S is
        // String.
        out.result = env->IsSameObject(result, c.voidType)      ? 'V'
                     : env->IsSameObject(result, c.booleanType) ? 'Z'
                     : env->IsSameObject(result, c.intType)     ? 'I'
                     : env->IsSameObject(result, c.shortType)   ? 's'
                     : env->IsSameObject(result, c.byteType)    ? 'b'
                     : env->IsSameObject(result, c.charType)    ? 'c'
                     : env->IsSameObject(result, c.longType)    ? 'J'
                     : env->IsSameObject(result, c.floatType)   ? 'F'
                     : env->IsSameObject(result, c.doubleType)  ? 'D'
                     : env->IsSameObject(result, c.string)      ? 'S'
                                                                : 'L';
        env->DeleteLocalRef(result);
        found = check() && out.id != nullptr;
    }
    if (best) {
        env->DeleteLocalRef(best);
        env->DeleteLocalRef(bestMethod);
    }
    env->DeleteLocalRef(methods);
    if (bridge_->Failed(env, "looking up " + className_ + "." + method)) return false;
    // Only a hit is kept, so a call that finds no method searches again next time.
    if (found) bridge_->KeepMethod(key, out);
    return found;
}

JavaValue JniObject::Call(const std::string& method, const std::vector<JavaValue>& args) {
    JNIEnv* env = bridge_->Env(JniBridge::Use::Call, method);
    if (!env) return {};
    // Each argument may take a string or a proxy; the lookup's own frames are nested.
    JniLocalFrame frame(env, 16 + 2 * static_cast<jint>(args.size()));
    if (!frame.ok) {
        bridge_->Failed(env, method);
        return {};
    }
    if (!FindClass(env, method)) return {};
    const std::string what = className() + "." + method;
    // An object argument's class takes part in the choice of method.
    for (const JavaValue& a : args)
        if (const auto* o = std::get_if<JavaObjectPtr>(&a))
            if (const auto* j = dynamic_cast<const JniObject*>(o->get()); j && !j->FindClass(env, what))
                return {};

    std::string key = what + "(";
    for (const JavaValue& a : args)
        key += ArgumentCode(a);
    key += ")";
    if (key.find('?') != std::string::npos) {
        engine::log().Write(engine::LogType::Exception,
                            "JavaException: " + what + " was given an object that is not a Java one");
        return {};
    }
    JniBridge::Method m;
    if (!bridge_->FindMethod(key, m) && !LookUp(env, method, args, key, m)) {
        if (!env->ExceptionCheck())
            engine::log().Write(engine::LogType::Exception,
                                "JavaException: java.lang.NoSuchMethodError: no public method " + key);
        bridge_->Failed(env, what);
        return {};
    }

    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const JavaValue& a = args[i];
        jvalue& v = values[i];
        v.l = nullptr;
        if (const auto* b = std::get_if<bool>(&a))
            v.z = *b ? JNI_TRUE : JNI_FALSE;
        else if (const auto* n = std::get_if<std::int32_t>(&a))
            v.i = *n;
        else if (const auto* l = std::get_if<std::int64_t>(&a))
            v.j = *l;
        else if (const auto* f = std::get_if<float>(&a))
            v.f = *f;
        else if (const auto* s = std::get_if<std::string>(&a)) {
            v.l = jni_text::ToJava(env, *s);
            if (!v.l) {
                bridge_->Failed(env, what);
                return {};
            }
        } else if (const auto* o = std::get_if<JavaObjectPtr>(&a)) {
            if (const auto* j = dynamic_cast<const JniObject*>(o->get()))
                v.l = j->get();
            else if (auto p = std::dynamic_pointer_cast<JavaProxy>(*o)) {
                v.l = bridge_->MakeProxy(env, p);
                if (!v.l) return {};
            }
        }
    }

    const jvalue* a = values.data();
    JavaValue out;
    switch (m.result) {
    case 'V':
        env->CallVoidMethodA(object_, m.id, a);
        break;
    case 'Z':
        out = env->CallBooleanMethodA(object_, m.id, a) == JNI_TRUE;
        break;
    case 'I':
        out = static_cast<std::int32_t>(env->CallIntMethodA(object_, m.id, a));
        break;
    case 's':
        out = static_cast<std::int32_t>(env->CallShortMethodA(object_, m.id, a));
        break;
    case 'b':
        out = static_cast<std::int32_t>(env->CallByteMethodA(object_, m.id, a));
        break;
    case 'c':
        out = static_cast<std::int32_t>(env->CallCharMethodA(object_, m.id, a));
        break;
    case 'J':
        out = static_cast<std::int64_t>(env->CallLongMethodA(object_, m.id, a));
        break;
    case 'F':
        out = static_cast<float>(env->CallFloatMethodA(object_, m.id, a));
        break;
    case 'D':
        out = static_cast<float>(env->CallDoubleMethodA(object_, m.id, a));
        break;
    default: {
        jobject r = env->CallObjectMethodA(object_, m.id, a);
        if (env->ExceptionCheck()) break;
        if (m.result == 'S')
            out = jni_text::FromJava(env, static_cast<jstring>(r));
        else
            out = Wrap(bridge_, env, r);
        break;
    }
    }
    if (bridge_->Failed(env, what)) return {};
    return out;
}
