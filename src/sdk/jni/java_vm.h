#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// A Java VM in this process, on a desktop: libjvm is opened only when one is asked for, so the
// game needs no JDK to run otherwise. A process has at most one VM, for good; it is made on
// the calling thread, which stays attached to it. (On Android the VM is the app's own.)
struct JavaVmOptions {
    std::vector<std::filesystem::path> classPath;
    // Further options as `java` takes them ("-Xcheck:jni", "-Xmx64m").
    std::vector<std::string> options;
    // Receives what the VM prints (its warnings included) instead of stderr, if set.
    jint(JNICALL* vfprintf)(FILE*, const char*, va_list) = nullptr;
};

// The VM, made now; null with `error` set when libjvm cannot be opened or the VM not made, or
// when this process has one already (its options cannot be changed).
JavaVM* StartJavaVm(const JavaVmOptions& options, std::string* error);

// Ends the VM that StartJavaVm made, on the thread that made it, once the VM's own threads
// that are not daemons have ended; nothing when there is none. Call no Java after it.
void EndJavaVm();

// Where libjvm is looked for: $JAVA_HOME's, then the JDK's that the build found.
std::vector<std::filesystem::path> JvmLibraryCandidates();
