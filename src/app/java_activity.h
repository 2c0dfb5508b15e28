#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sdk/boundary/java_object.h"

// The Java activity of a desktop run (--java-activity CLASS): a Java VM in the process, whose
// CLASS stands for the engine's player class, so the game's bridge object finds the activity
// in CLASS's public static field "currentActivity" and calls it through JNI, as on a phone.
// Null with `error` set when this build has no Java bridge, no VM can be made, or the class or
// its activity is not there. On the main thread, before the game starts; once per process.
std::unique_ptr<JavaRuntime> StartJavaActivity(const std::string& activityClass,
                                               const std::vector<std::filesystem::path>& classPath,
                                               std::string* error);

// Ends the Java VM that StartJavaActivity made, after the game and the runtime are gone. A VM
// left running while the process exits keeps its threads going through the teardown.
void EndJavaActivity();
