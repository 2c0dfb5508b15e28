// The crash capture's reading of log lines: the exception patterns (PCRE2) that name a report
// and find its reason, and the cleaning of its stack trace. Bytes: the first picks the line's
// log type, the rest is the line's text, then, after a NUL, its stack trace.
#include <algorithm>
#include <cstring>

#include "fuzz_support.h"
#include "sdk/native_library.h"
#include "sdk/zo_crash.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No SDK library is there to take the reports: each report is made up to the call that
    // hands it over, which then fails as a missing entry point does.
    NativeLibrary::SetFolder(fuzz::Scratch::Folder());
    ZoCrash::init();
    if (!ZoCrash::isInitialized()) fuzz::Fail("crash capture did not start");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr engine::LogType kTypes[] = {engine::LogType::Debug,   engine::LogType::Log,
                                          engine::LogType::Warning, engine::LogType::Error,
                                          engine::LogType::Assert,  engine::LogType::Exception};
    const engine::LogType type = kTypes[data[0] % std::size(kTypes)];
    const std::string rest = fuzz::Text(data + 1, size - 1);
    const std::size_t nul = rest.find('\0');
    const std::string text = rest.substr(0, nul);
    const std::string stack = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
    ZoCrash::onHostLogCallbackHandler(text, stack, type);
    ZoCrash::cleanStackTrace(rest);
    ZoCrash::WithoutReporterFrames(rest);
    return 0;
}
