#pragma once

#include <jni.h>
#include <string>

// Strings across JNI as UTF-16 (NewString, GetStringRegion), not JNI's "modified UTF-8", so
// characters outside the BMP and NUL come through whole. Bytes that are not UTF-8 become U+FFFD.
namespace jni_text {

std::u16string ToUtf16(const std::string& utf8);
std::string ToUtf8(const std::u16string& utf16);

// A new local reference, or null with a Java exception pending.
jstring ToJava(JNIEnv* env, const std::string& utf8);
// "" for a null string, and "" with a Java exception pending when it cannot be read.
std::string FromJava(JNIEnv* env, jstring s);

} // namespace jni_text
