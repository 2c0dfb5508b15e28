/*
 * Opens libjvm at run time, makes the process's Java VM with it and ends that VM again.
 * StartJavaVm takes the first candidate that opens, refuses if a VM exists, turns the options into
 * the array JNI wants and leaves the result in g_vm for EndJavaVm. g_vm has no lock, so both calls
 * belong on one thread.
 */
#include "sdk/jni/java_vm.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {
JavaVM* g_vm = nullptr;
using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);
using CreatedJavaVms = jint(JNICALL*)(JavaVM**, jsize, jsize*);
} // namespace

std::vector<std::filesystem::path> JvmLibraryCandidates() {
    std::vector<std::filesystem::path> out;
    // Unset and empty are treated alike. A JAVA_HOME of /opt/jdk gives
    // /opt/jdk/lib/server/libjvm.so.
    if (const char* home = std::getenv("JAVA_HOME"); home && *home)
        out.push_back(std::filesystem::path(home) / "lib" / "server" / "libjvm.so");
#ifdef TRIPLEHEAP_JVM_LIBRARY
    out.emplace_back(TRIPLEHEAP_JVM_LIBRARY);
#endif
    return out;
}

JavaVM* StartJavaVm(const JavaVmOptions& options, std::string* error) {
    void* jvm = nullptr;
    std::string tried;
    for (const auto& candidate : JvmLibraryCandidates()) {
        // Kept open for good: the VM never leaves the process.
        jvm = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (jvm) break;
        tried += (tried.empty() ? "" : ", ") + candidate.string();
    }
    if (!jvm) {
        if (error)
            *error = tried.empty() ? "no Java VM library is known (set JAVA_HOME to a JDK or JRE)"
                                   : "the Java VM library could not be opened (tried " + tried + ")";
        return nullptr;
    }
    auto created = reinterpret_cast<CreatedJavaVms>(::dlsym(jvm, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<CreateJavaVm>(::dlsym(jvm, "JNI_CreateJavaVM"));
    if (!created || !create) {
        if (error) *error = "the Java VM library has no JNI_CreateJavaVM";
        return nullptr;
    }
    JavaVM* vm = nullptr;
    jsize count = 0;
    // Asks the library itself, which also knows of a VM that other code made and g_vm does not.
    if (created(&vm, 1, &count) == JNI_OK && count > 0) {
        if (error) *error = "this process has a Java VM already";
        return nullptr;
    }

    std::vector<std::string> strings;
    std::string classPath;
    for (const auto& p : options.classPath)
        classPath += (classPath.empty() ? "" : ":") + p.string();
    if (!classPath.empty()) strings.push_back("-Djava.class.path=" + classPath);
    strings.insert(strings.end(), options.options.begin(), options.options.end());
    std::vector<JavaVMOption> vmOptions;
    // vmOptions holds bare pointers into strings, so strings must be complete by now: growing it
    // later could move the text.
    for (std::string& s : strings)
        vmOptions.push_back({s.data(), nullptr});
    if (options.vfprintf)
        vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(options.vfprintf)});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // With JNI_FALSE an option the VM does not know makes the creation fail instead of being
    // skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        if (error)
            *error = "the Java VM could not be made (JNI_CreateJavaVM returned " + std::to_string(rc) + ")";
        return nullptr;
    }
    g_vm = vm;
    return vm;
}

void EndJavaVm() {
    if (!g_vm) return;
    g_vm->DestroyJavaVM();
    // Makes a second call do nothing.
    g_vm = nullptr;
}
