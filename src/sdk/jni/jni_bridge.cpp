/*
 * Connects the game to Java through JNI: it caches the reflection classes and methods, attaches
 * worker threads, turns Java exceptions into log lines, and makes Java proxies whose calls come
 * back to C++. Create must succeed first, on an attached thread that then counts as the main one.
 * MakeProxy files a C++ target under a number that the Java handler carries; Invoke and Release,
 * called from Java, find the current bridge and look that number up. Game code reached this way is
 * posted to the main thread. One mutex guards the bridge's maps, another the pointer to the
 * current bridge.
 */
#include "sdk/jni/jni_bridge.h"

#include <atomic>
#include <vector>

#include "engine/log.h"
#include "sdk/jni/jni_local_frame.h"
#include "sdk/jni/jni_object.h"
#include "sdk/jni/jni_text.h"

namespace {

// The handler's native methods find the bridge here: there is one VM per process, so one
// bridge at a time.
std::mutex g_bridgeMutex;
// Weak, so the natives do not keep the bridge alive: once its owners have let go, CurrentBridge
// gives null and a late call from Java does nothing.
std::weak_ptr<JniBridge> g_bridge;

// Handler ids count over the process, so a proxy of an earlier bridge never reaches a later one's.
std::atomic<std::int64_t> g_nextProxy{1};

// A worker the bridge attached: detached when its thread ends.
struct Attachment {
    // Stays null on a thread the bridge did not attach, so the destructor leaves Java's own
    // threads attached.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// The caller gets a shared pointer and should hold it for the whole call, so the bridge and its
// global references cannot go away midway.
std::shared_ptr<JniBridge> CurrentBridge() {
    std::lock_guard lock(g_bridgeMutex);
    return g_bridge.lock();
}

} // namespace

// The constructing thread becomes the main thread for OwnsThisThread, so Create belongs on the
// thread that will go on using the bridge.
JniBridge::JniBridge(JavaVM* vm, Post post)
    : vm_(vm), post_(std::move(post)), mainThread_(std::this_thread::get_id()) {}

std::shared_ptr<JniBridge> JniBridge::Create(JavaVM* vm, Post post, std::string* error) {
    std::shared_ptr<JniBridge> bridge(new JniBridge(vm, std::move(post)));
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        if (error) *error = "the thread that starts the Java bridge is not attached to the Java VM";
        return nullptr;
    }
    // The bridge is published after the lookup has succeeded, so the natives cannot find one with
    // half its classes. On failure the destructor frees the global references already made.
    if (!bridge->LookUp(env, error)) return nullptr;
    std::lock_guard lock(g_bridgeMutex);
    g_bridge = bridge;
    return bridge;
}

JniBridge::~JniBridge() {
    // The last shared pointer may be dropped on a Java thread, for instance at the end of Invoke
    // or Release, so this asks with Use::Release, which accepts any attached thread.
    JNIEnv* env = Env(Use::Release, "the Java bridge's end");
    if (!env) return;
    for (jclass* c :
         {&c_.object,     &c_.string,      &c_.klass,    &c_.method,   &c_.field,     &c_.throwable,
          &c_.loader,     &c_.integer,     &c_.longBox,  &c_.floatBox, &c_.boolean,   &c_.proxy,
          &c_.handler,    &c_.booleanType, &c_.intType,  &c_.longType, &c_.floatType, &c_.voidType,
          &c_.doubleType, &c_.shortType,   &c_.byteType, &c_.charType})
        if (*c) env->DeleteGlobalRef(*c);
    if (c_.classLoader) env->DeleteGlobalRef(c_.classLoader);
    for (auto& [name, c] : named_)
        env->DeleteGlobalRef(c);
}

// Fills the cache of classes and method ids and registers the natives. The lambdas note the first
// thing missing and clear the Java exception, so the lookups after it may still run. The ids stay
// valid because the global references keep their classes from being unloaded.
bool JniBridge::LookUp(JNIEnv* env, std::string* error) {
    // Room for each local reference made below: 13 classes, two for each of the 9 primitive types
    // (the box and its TYPE) and the loader, 13 + 18 + 1 = 32.
    if (env->PushLocalFrame(32) != 0) {
        env->ExceptionClear();
        if (error) *error = "no room for local references";
        return false;
    }
    std::string missing;
    auto global = [&](const char* name) -> jclass {
        jclass local = env->FindClass(name);
        if (env->ExceptionCheck() || !local) {
            env->ExceptionClear();
            if (missing.empty()) missing = std::string("the class ") + name;
            return nullptr;
        }
        // The local reference dies with the frame; the global one outlives it and may be used on
        // any thread.
        return static_cast<jclass>(env->NewGlobalRef(local));
    };
    c_.object = global("java/lang/Object");
    c_.string = global("java/lang/String");
    c_.klass = global("java/lang/Class");
    c_.method = global("java/lang/reflect/Method");
    c_.field = global("java/lang/reflect/Field");
    c_.throwable = global("java/lang/Throwable");
    c_.loader = global("java/lang/ClassLoader");
    c_.integer = global("java/lang/Integer");
    c_.longBox = global("java/lang/Long");
    c_.floatBox = global("java/lang/Float");
    c_.boolean = global("java/lang/Boolean");
    c_.proxy = global("java/lang/reflect/Proxy");
    c_.handler = global(kHandlerClass);
    // Stops here because asking for a method id on a null class is not allowed and may crash the
    // VM.
    if (!missing.empty()) {
        env->PopLocalFrame(nullptr);
        if (error) *error = missing + " is not on the Java class path";
        return false;
    }
    auto method = [&](jclass c, const char* name, const char* sig, bool isStatic = false) -> jmethodID {
        jmethodID id = isStatic ? env->GetStaticMethodID(c, name, sig) : env->GetMethodID(c, name, sig);
        if (env->ExceptionCheck() || !id) {
            env->ExceptionClear();
            if (missing.empty()) missing = std::string("the method ") + name + sig;
        }
        return id;
    };
    c_.classGetMethods = method(c_.klass, "getMethods", "()[Ljava/lang/reflect/Method;");
    c_.classGetName = method(c_.klass, "getName", "()Ljava/lang/String;");
    c_.classForName =
        method(c_.klass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", true);
    c_.classGetField = method(c_.klass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    c_.classGetClassLoader = method(c_.klass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    c_.classIsPrimitive = method(c_.klass, "isPrimitive", "()Z");
    c_.methodGetName = method(c_.method, "getName", "()Ljava/lang/String;");
    c_.methodGetParameterTypes = method(c_.method, "getParameterTypes", "()[Ljava/lang/Class;");
    c_.methodGetReturnType = method(c_.method, "getReturnType", "()Ljava/lang/Class;");
    c_.methodGetModifiers = method(c_.method, "getModifiers", "()I");
    c_.fieldGet = method(c_.field, "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
    c_.throwableToString = method(c_.throwable, "toString", "()Ljava/lang/String;");
    c_.integerValueOf = method(c_.integer, "valueOf", "(I)Ljava/lang/Integer;", true);
    c_.intValue = method(c_.integer, "intValue", "()I");
    c_.longValue = method(c_.longBox, "longValue", "()J");
    c_.floatValue = method(c_.floatBox, "floatValue", "()F");
    c_.booleanValueOf = method(c_.boolean, "valueOf", "(Z)Ljava/lang/Boolean;", true);
    c_.booleanValue = method(c_.boolean, "booleanValue", "()Z");
    c_.newProxyInstance = method(
        c_.proxy, "newProxyInstance",
        "(Ljava/lang/ClassLoader;[Ljava/lang/Class;Ljava/lang/reflect/InvocationHandler;)Ljava/lang/Object;",
        true);
    c_.handlerInit = method(c_.handler, "<init>", "(J)V");
    // The primitive types, as Method.getParameterTypes names them.
    auto primitive = [&](const char* box) -> jclass {
        // FindClass has no name for a primitive type, so its class object is read from the static
        // TYPE field of the box: Integer.TYPE is the class that reflection reports for an int
        // parameter.
        jclass b = env->FindClass(box);
        jfieldID f =
            !env->ExceptionCheck() && b ? env->GetStaticFieldID(b, "TYPE", "Ljava/lang/Class;") : nullptr;
        jobject type = !env->ExceptionCheck() && f ? env->GetStaticObjectField(b, f) : nullptr;
        if (env->ExceptionCheck() || !type) {
            env->ExceptionClear();
            if (missing.empty()) missing = std::string(box) + ".TYPE";
            return nullptr;
        }
        return static_cast<jclass>(env->NewGlobalRef(type));
    };
    c_.booleanType = primitive("java/lang/Boolean");
    c_.intType = primitive("java/lang/Integer");
    c_.longType = primitive("java/lang/Long");
    c_.floatType = primitive("java/lang/Float");
    c_.voidType = primitive("java/lang/Void");
    c_.doubleType = primitive("java/lang/Double");
    c_.shortType = primitive("java/lang/Short");
    c_.byteType = primitive("java/lang/Byte");
    c_.charType = primitive("java/lang/Character");
    // Skipped when something is missing, since calling through a null method id is undefined.
    if (missing.empty()) {
        // Classes named by the game are found through the loader of our own, which on Android
        // is the application's, not the system's that a worker's FindClass would use.
        jobject loader = env->CallObjectMethod(c_.handler, c_.classGetClassLoader);
        if (env->ExceptionCheck() || !loader) {
            env->ExceptionClear();
            missing = "the class loader of " + std::string(kHandlerClass);
        } else {
            c_.classLoader = env->NewGlobalRef(loader);
        }
    }
    if (missing.empty()) {
        const JNINativeMethod natives[] = {
            {const_cast<char*>("invoke"),
             const_cast<char*>(
                 "(JLjava/lang/Object;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
             reinterpret_cast<void*>(&JniBridge::Invoke)},
            {const_cast<char*>("release"), const_cast<char*>("(J)V"),
             reinterpret_cast<void*>(&JniBridge::Release)},
        };
        // Binds the handler's two static native methods to Invoke and Release by name and
        // signature, so a change to either signature in the Java class must be made here as well.
        if (env->RegisterNatives(c_.handler, natives, 2) != 0 || env->ExceptionCheck()) {
            env->ExceptionClear();
            missing = "the native methods of " + std::string(kHandlerClass);
        }
    }
    env->PopLocalFrame(nullptr);
    if (!missing.empty()) {
        if (error) *error = missing + " could not be found";
        return false;
    }
    return true;
}

// True on the thread that made the bridge and on workers that Env attached. A Java thread is
// attached too, but has no t_attachment mark, which is how the two are told apart.
bool JniBridge::OwnsThisThread() const {
    return std::this_thread::get_id() == mainThread_ || t_attachment.vm == vm_;
}

// Gives the calling thread's environment, attaching the thread if the VM does not know it yet.
// Null means refused or failed, with the reason logged, so callers must check it. An environment
// belongs to its thread and must not be passed to another.
JNIEnv* JniBridge::Env(Use use, const std::string& what) {
    JNIEnv* env = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) {
        // Release is let through on a Java thread because references have to be freed wherever the
        // last owner goes; other uses are refused there.
        if (use == Use::Release || OwnsThisThread()) return env;
        engine::log().Error(
            "JNI: " + what +
            " was asked on a thread that the Java bridge does not own (a Java thread); refused");
        return nullptr;
    }
    if (state != JNI_EDETACHED) {
        engine::log().Error("JNI: " + what + ": the Java VM gives this thread no environment");
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("tripleheap-worker"), nullptr};
    // Attached as a daemon, so a worker still running does not hold up the VM's end.
    if (vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        engine::log().Error("JNI: " + what + ": this thread could not be attached to the Java VM");
        return nullptr;
    }
    // Marks the thread as the bridge's own, so the next call passes OwnsThisThread, and has it
    // detached when the thread ends.
    t_attachment.vm = vm_;
    return env;
}

// Call this straight after a JNI call that may throw: while an exception is pending, few other JNI
// functions may be used. True means that there was one; it is now cleared and logged, and the
// call's result must not be used.
bool JniBridge::Failed(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "a Java exception";
    // The frame holds what toString makes. The exception itself was referenced outside it and is
    // deleted separately below. If toString throws in turn, that exception is cleared and the
    // general text stays.
    if (thrown && env->PushLocalFrame(4) == 0) {
        auto s = static_cast<jstring>(env->CallObjectMethod(thrown, c_.throwableToString));
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (s)
            text = jni_text::FromJava(env, s);
        env->PopLocalFrame(nullptr);
    } else {
        // A frame that could not be pushed leaves an OutOfMemoryError pending, which must not
        // reach the caller's next JNI call.
        env->ExceptionClear();
    }
    if (thrown) env->DeleteLocalRef(thrown);
    engine::log().Write(engine::LogType::Exception, "JavaException: " + text + " (" + what + ")");
    return true;
}

// Finds a class by its dotted name, as Class.forName takes it (java.lang.String, not
// java/lang/String). The result is a global reference owned by the cache, so callers must not
// delete it. A failure is not cached, and the next call tries again.
jclass JniBridge::ClassNamed(JNIEnv* env, const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = named_.find(name); it != named_.end()) return it->second;
    }
    jstring jname = jni_text::ToJava(env, name);
    if (!jname) {
        Failed(env, "the class " + name);
        return nullptr;
    }
    // JNI_FALSE finds the class without running its static initialisers. The mutex is not held
    // here, since loading a class can run Java code.
    auto local = static_cast<jclass>(
        env->CallStaticObjectMethod(c_.klass, c_.classForName, jname, JNI_FALSE, c_.classLoader));
    env->DeleteLocalRef(jname);
    if (Failed(env, "the class " + name) || !local) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::lock_guard lock(mutex_);
    // Two threads may have looked up the same name at once. The first to store its reference wins,
    // and the other deletes its own and returns the stored one.
    auto [it, added] = named_.emplace(name, global);
    if (!added) env->DeleteGlobalRef(global);
    return it->second;
}

// Copies the entry out under the lock, so the caller holds no reference into a map that another
// thread may be changing.
bool JniBridge::FindMethod(const std::string& key, Method& out) const {
    std::lock_guard lock(mutex_);
    auto it = methods_.find(key);
    if (it == methods_.end()) return false;
    out = it->second;
    return true;
}

void JniBridge::KeepMethod(const std::string& key, Method m) {
    std::lock_guard lock(mutex_);
    // A key already present keeps its first entry.
    methods_.emplace(key, m);
}

// Makes a Java object that implements the target's interface and forwards its calls to Invoke. The
// result is a local reference for the caller; null means failure, with any Java exception logged.
jobject JniBridge::MakeProxy(JNIEnv* env, const std::shared_ptr<JavaProxy>& proxy) {
    const std::string what = "a proxy of " + proxy->interfaceName();
    jclass iface = ClassNamed(env, proxy->interfaceName());
    if (!iface) return nullptr;
    const std::int64_t id = g_nextProxy++;
    {
        std::lock_guard lock(mutex_);
        // Filed before any Java object exists, so a call that arrives as soon as the proxy is made
        // finds its target.
        proxies_[id] = proxy;
    }
    JniLocalFrame frame(env, 4);
    jobject made = nullptr;
    if (frame.ok) {
        jobject handler = env->NewObject(c_.handler, c_.handlerInit, static_cast<jlong>(id));
        jobjectArray ifaces = !env->ExceptionCheck() ? env->NewObjectArray(1, c_.klass, iface) : nullptr;
        if (!env->ExceptionCheck() && handler && ifaces)
            made =
                env->CallStaticObjectMethod(c_.proxy, c_.newProxyInstance, c_.classLoader, ifaces, handler);
    }
    if (Failed(env, what) || !made) {
        // No Java object holds the id, so nothing will release it.
        std::lock_guard lock(mutex_);
        proxies_.erase(id);
        return nullptr;
    }
    // The object was made inside the local frame, so its reference is handed out through Pop
    // rather than returned directly.
    return frame.Pop(made);
}

// Counts the targets still filed: MakeProxy adds one, and Release takes it away when the Java
// handler reports its end, which may be well after the game stopped using the proxy.
std::size_t JniBridge::LiveProxies() const {
    std::lock_guard lock(mutex_);
    return proxies_.size();
}

// Receives each call on a proxy, on whichever thread Java made it. The methods of Object are
// answered at once; any other call is posted to the main thread and returns null without waiting,
// so what the target answers does not reach Java.
jobject JNICALL JniBridge::Invoke(JNIEnv* env, jclass, jlong id, jobject proxy, jstring jmethod,
                                  jobjectArray args) {
    // Nothing of C++ may unwind into the VM.
    try {
        std::shared_ptr<JniBridge> bridge = CurrentBridge();
        if (!bridge) return nullptr;
        std::shared_ptr<JavaProxy> target;
        {
            // Held just for the lookup. The shared pointer keeps the target alive even if Release
            // removes its entry meanwhile.
            std::lock_guard lock(bridge->mutex_);
            if (auto it = bridge->proxies_.find(id); it != bridge->proxies_.end()) target = it->second;
        }
        const std::string method = jni_text::FromJava(env, jmethod);
        // The exception is left pending on purpose, here and in the checks below: it is thrown in
        // the Java caller once this returns.
        if (env->ExceptionCheck()) return nullptr;
        const jsize count = args ? env->GetArrayLength(args) : 0;
        const Classes& c = bridge->c_;
        // Object's own methods are answered here, on the caller's thread, as Java expects
        // them answered at once.
        if (method == "toString" && count == 0)
            return jni_text::ToJava(env, (target ? target->interfaceName() : std::string("Proxy")) +
                                             "@native" + std::to_string(id));
        // Folds the 64-bit id into the 32 bits of a Java hash. Small ids come out unchanged: id 5
        // gives 5 ^ 0 = 5.
        if (method == "hashCode" && count == 0)
            return env->CallStaticObjectMethod(c.integer, c.integerValueOf,
                                               static_cast<jint>(id ^ (id >> 32)));
        if (method == "equals" && count == 1) {
            jobject other = env->GetObjectArrayElement(args, 0);
            if (env->ExceptionCheck()) return nullptr;
            // Compares the proxy with the argument by identity, so a proxy equals itself alone,
            // even when two share one target.
            const bool same = env->IsSameObject(proxy, other);
            env->DeleteLocalRef(other);
            return env->CallStaticObjectMethod(c.boolean, c.booleanValueOf, same ? JNI_TRUE : JNI_FALSE);
        }
        if (!target) {
            engine::log().Warning("JNI: " + method + " reached a proxy that the game has let go");
            return nullptr;
        }
        std::vector<JavaValue> values;
        for (jsize i = 0; i < count; ++i) {
            jobject a = env->GetObjectArrayElement(args, i);
            if (env->ExceptionCheck()) return nullptr;
            // Converted now, on this thread, because the local reference ends with this call,
            // before the posted work may run.
            values.push_back(JniObject::FromJava(bridge, env, a));
            // Freed in each round, so a long argument list does not fill the table of local
            // references.
            env->DeleteLocalRef(a);
        }
        // The game hears its listeners on the main thread only.
        bridge->PostToMain([target, method, values = std::move(values)] {
            // Caught here because the posted work runs later, outside the try block of Invoke.
            try {
                target->Call(method, values);
            } catch (const std::exception& e) {
                engine::log().Write(engine::LogType::Exception, "JavaException: " + target->interfaceName() +
                                                                    "." + method + ": " + e.what());
            }
        });
    } catch (const std::exception& e) {
        engine::log().Error(std::string("JNI: a proxy's call failed: ") + e.what());
    }
    return nullptr;
}

// Called by the Java handler when it is done with its id. Drops the bridge's hold on the target;
// work already posted by Invoke has its own.
void JNICALL JniBridge::Release(JNIEnv*, jclass, jlong id) {
    try {
        std::shared_ptr<JniBridge> bridge = CurrentBridge();
        if (!bridge) return;
        std::shared_ptr<JavaProxy> target;
        {
            std::lock_guard lock(bridge->mutex_);
            auto it = bridge->proxies_.find(id);
            // An id may be gone already, taken out by MakeProxy after a failure or filed by an
            // earlier bridge.
            if (it == bridge->proxies_.end()) return;
            // Moved out before the erase, so the target is not destroyed on this thread with the
            // mutex held.
            target = std::move(it->second);
            bridge->proxies_.erase(it);
        }
        // What the proxy holds belongs to the game, so it goes on the main thread too.
        bridge->PostToMain([target = std::move(target)]() mutable { target.reset(); });
    } catch (...) {
        // The finaliser thread has nobody to tell.
    }
}
