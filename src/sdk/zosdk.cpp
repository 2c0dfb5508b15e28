/*
 * Shows a toast by handing the text to the library as a C string, kept in a local so the pointer
 * stays valid during the call.
 */
#include "sdk/zosdk.h"

void Zosdk::showToast(const std::string& text) {
    const sdk_binding::CString copy(text);
    Zosdk_c::Zosdk_showToast(copy.get());
}
