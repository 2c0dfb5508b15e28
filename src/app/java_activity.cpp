/*
 * With TRIPLEHEAP_JNI, starts a Java VM in the process and builds the runtime that answers the
 * SDK's Java calls; without it, stubs keep the same signatures, so main needs no conditional code.
 * The jar is checked before the VM is started, and the activity last, since finding it takes a
 * working runtime.
 */
#include "app/java_activity.h"

#ifdef TRIPLEHEAP_JNI
#include "app/game_session.h"
#include "sdk/fatal_signal_record.h"
#include "sdk/jni/java_vm.h"
#include "sdk/jni/jni_runtime.h"
#include "sdk/zo_thread.h"

std::unique_ptr<JavaRuntime> StartJavaActivity(const std::string& activityClass,
                                               const std::vector<std::filesystem::path>& classPath,
                                               std::string* error) {
    // Our InvocationHandler's classes lie with the SDK's libraries.
    const std::filesystem::path bridgeJar = SdkLibraryFolder() / "tripleheap-bridge.jar";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(bridgeJar, ec)) {
        if (error) *error = "the Java bridge's classes " + bridgeJar.string() + " are missing";
        return nullptr;
    }
    JavaVmOptions options;
    options.classPath = classPath;
    // Added last, so the caller's own entries are searched first.
    options.classPath.push_back(bridgeJar);
    // The game keeps SIGINT, SIGTERM and SIGHUP; more options come through JAVA_TOOL_OPTIONS.
    options.options = {"-Xrs"};
    // Comes before the VM is made, because a Java VM installs signal handlers of its own as it
    // starts.
    FatalSignalRecord::LeaveSignalsToJava();
    JavaVM* vm = StartJavaVm(options, error);
    if (!vm) return nullptr;

    JniRuntime::Config config;
    config.vm = vm;
    config.post = [](JniBridge::Task task) { ZoThread::post(std::move(task)); };
    config.classFor[kPlayerClass] = activityClass;
    std::unique_ptr<JniRuntime> runtime = JniRuntime::Create(std::move(config), error);
    // The VM is already running here; main's guard ends it through EndJavaActivity.
    if (!runtime) return nullptr;
    // The lookup uses the player class's name, which the mapping above turns into activityClass.
    if (!runtime->GetStaticObject(kPlayerClass, "currentActivity")) {
        if (error)
            *error =
                "the Java class " + activityClass +
                " is not on the class path or holds no activity in a public static field currentActivity";
        return nullptr;
    }
    return runtime;
}

void EndJavaActivity() {
    EndJavaVm();
}

#else

std::unique_ptr<JavaRuntime> StartJavaActivity(const std::string&, const std::vector<std::filesystem::path>&,
                                               std::string* error) {
    if (error) *error = "this build has no Java bridge: no JDK was found when it was built";
    return nullptr;
}

// main's guard calls this in either build; here no VM was started.
void EndJavaActivity() {}

#endif
