#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/boundary/java_object.h"

// What every piece of the JNI bridge shares: the VM, which threads may call into Java, the
// classes and method ids looked up once, the C++ proxies that Java holds, and the way to the
// main thread.
//
// Threads: the bridge owns the main thread (the one it is made on, attached to the VM: the
// thread that created the VM, or on Android the Java thread that runs the game) and every
// worker it attaches itself, which it detaches when the worker ends. A thread that Java
// started or that someone else attached makes no calls into Java through the bridge: that is
// how a listener's call, which arrives on the SDK's own thread, reaches the game only through
// the main thread's queue.
class JniBridge : public std::enable_shared_from_this<JniBridge> {
public:
    using Task = std::function<void()>;
    using Post = std::function<void(Task)>;

    // The Java class of our InvocationHandler (android/java).
    static constexpr const char* kHandlerClass = "org/tripleheap/NativeInvocationHandler";

    // Looks the classes up and registers the handler's native methods; on the main thread.
    // Null with `error` set when a class or method is missing.
    static std::shared_ptr<JniBridge> Create(JavaVM* vm, Post post, std::string* error);
    ~JniBridge();
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    enum class Use { Call, Release };
    // The calling thread's env. Use::Call refuses (logged, null) a thread the bridge does not
    // own; Use::Release (deleting a global reference) takes any attached thread. A thread not
    // attached at all is attached now, as a daemon, and detached when it ends.
    JNIEnv* Env(Use use, const std::string& what);
    bool OwnsThisThread() const;

    // If Java threw: logs the exception with `what` as the engine log's exception type, so
    // crash capture sees it, clears it and returns true.
    bool Failed(JNIEnv* env, const std::string& what);

    // A class by its Java name ("com.vexor.hostplayer.listen.RewardListener"), through the
    // class loader of the game's own Java classes, kept for good; null after logging.
    jclass ClassNamed(JNIEnv* env, const std::string& name);

    // A Java object that implements `proxy`'s interface and hands its calls to it: a local
    // reference, or null after logging.
    jobject MakeProxy(JNIEnv* env, const std::shared_ptr<JavaProxy>& proxy);
    // The C++ proxies Java still holds.
    std::size_t LiveProxies() const;

    void PostToMain(Task task) const { post_(std::move(task)); }

    // A method found by name and argument types on a class, kept for good: its id and the
    // code of its result ('V' void, 'Z' boolean, 'I' int, 'J' long, 'F' float, 'S' String,
    // 'L' any other object).
    struct Method {
        jmethodID id = nullptr;
        char result = 'V';
    };
    bool FindMethod(const std::string& key, Method& out) const;
    void KeepMethod(const std::string& key, Method m);

    // The classes (global references) and ids the bridge uses, found once at its start.
    struct Classes {
        jclass object, string, klass, method, field, throwable, loader;
        jclass integer, longBox, floatBox, boolean, proxy, handler;
        jclass booleanType, intType, longType, floatType, voidType, doubleType, shortType, byteType, charType;
        jmethodID classGetMethods, classGetName, classForName, classGetField, classGetClassLoader,
            classIsPrimitive;
        jmethodID methodGetName, methodGetParameterTypes, methodGetReturnType, methodGetModifiers, fieldGet,
            throwableToString;
        jmethodID integerValueOf, intValue, longValue, floatValue, booleanValueOf, booleanValue;
        jmethodID newProxyInstance, handlerInit;
        jobject classLoader;
    };
    const Classes& classes() const { return c_; }

    // The handler's native methods.
    static jobject JNICALL Invoke(JNIEnv* env, jclass, jlong id, jobject proxy, jstring method,
                                  jobjectArray args);
    static void JNICALL Release(JNIEnv* env, jclass, jlong id);

private:
    JniBridge(JavaVM* vm, Post post);
    bool LookUp(JNIEnv* env, std::string* error);

    JavaVM* vm_;
    Post post_;
    std::thread::id mainThread_;
    Classes c_{};

    mutable std::mutex mutex_;
    std::map<std::string, jclass> named_;                        // global references
    std::map<std::int64_t, std::shared_ptr<JavaProxy>> proxies_; // by the handler's id
    std::map<std::string, Method> methods_;                      // "Class.name(argument codes)"
};
