#pragma once

#include <memory>

#include "sdk/boundary/java_object.h"

// The Java runtime of the desktop build: UnityPlayer.currentActivity is the desktop activity,
// and no other static field exists.
class DesktopRuntime : public JavaRuntime {
public:
    explicit DesktopRuntime(JavaObjectPtr activity) : activity_(std::move(activity)) {}
    JavaObjectPtr GetStaticObject(const std::string& className, const std::string& field) override {
        return className == kPlayerClass && field == "currentActivity" ? activity_ : nullptr;
    }

private:
    JavaObjectPtr activity_;
};
