#pragma once

#include <jni.h>

// A frame of local references that every return leaves.
struct JniLocalFrame {
    JniLocalFrame(JNIEnv* e, jint capacity) : env(e), ok(e->PushLocalFrame(capacity) == 0) {}
    ~JniLocalFrame() {
        if (ok) env->PopLocalFrame(nullptr);
    }
    JniLocalFrame(const JniLocalFrame&) = delete;
    JniLocalFrame& operator=(const JniLocalFrame&) = delete;

    // Keeps `result` past the frame: a local reference in the caller's frame.
    jobject Pop(jobject result) {
        ok = false;
        return env->PopLocalFrame(result);
    }

    JNIEnv* env;
    bool ok;
};
