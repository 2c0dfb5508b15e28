#include "sdk_test_support.h"

#include <stdexcept>
#include <thread>

#include "engine/log.h"
#include "engine/statics.h"
#include "sdk/android_manager.h"
#include "sdk/native_library.h"

namespace sdk_test {

std::filesystem::path FakeSdk::Folder() {
    return FAKE_ZOGAME_DIR;
}

std::filesystem::path FakeSdk::PartialFolder() {
    return FAKE_ZOGAME_PARTIAL_DIR;
}

// The cast is unchecked: F must match the exported function's signature exactly. The template is
// defined here and not in the header, so only this file can instantiate it.
template <class F>
F FakeSdk::Hook(const char* name) {
    void* p = NativeLibrary::Symbol("zogame", name);
    // A missing symbol throws with its name, which fails the test readably where calling a null
    // pointer would end the process.
    if (!p) throw std::runtime_error(std::string("the stand-in library is not loaded: ") + name);
    return reinterpret_cast<F>(p);
}

void FakeSdk::Reset() {
    Hook<void (*)()>("FakeZogame_Reset")();
}

std::vector<FakeCall> FakeSdk::Calls() {
    const auto count = Hook<std::int32_t (*)()>("FakeZogame_CallCount")();
    const auto copy =
        Hook<std::int32_t (*)(std::int32_t, char*, std::int32_t, std::int32_t*)>("FakeZogame_CopyCall");
    std::vector<FakeCall> out;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t worker = 0;
        // The first call passes no buffer and only learns the size; the second fills a string of
        // exactly that size. A negative size ends the list early.
        const std::int32_t size = copy(i, nullptr, 0, &worker);
        if (size < 0) break;
        std::string packed(static_cast<std::size_t>(size), '\0');
        copy(i, packed.data(), size, &worker);
        FakeCall call;
        call.worker = worker != 0;
        std::size_t start = 0;
        // Fields end with a NUL, the name first. The bytes "f", NUL, "a", NUL, NUL give the name f
        // and the arguments "a" and "", so empty arguments are kept. Text after the last NUL would
        // be dropped.
        for (std::size_t end = packed.find('\0'); end != std::string::npos; end = packed.find('\0', start)) {
            std::string field = packed.substr(start, end - start);
            if (start == 0)
                call.name = std::move(field);
            else
                call.args.push_back(std::move(field));
            start = end + 1;
        }
        out.push_back(std::move(call));
    }
    return out;
}

std::vector<std::string> FakeSdk::Names() {
    std::vector<std::string> names;
    for (const auto& c : Calls())
        names.push_back(c.name);
    return names;
}

std::vector<FakeCall> FakeSdk::CallsTo(const std::string& name) {
    std::vector<FakeCall> out;
    // Calls returns a fresh list that lives until the loop ends, so its elements can be moved
    // from.
    for (auto& c : Calls())
        if (c.name == name) out.push_back(std::move(c));
    return out;
}

int FakeSdk::LiveMaps() {
    return Hook<std::int32_t (*)()>("FakeZogame_LiveMaps")();
}

void FakeSdk::SetProjectId(const std::string& id) {
    Hook<void (*)(const char*)>("FakeZogame_SetProjectId")(id.c_str());
}

void FakeSdk::RequestAppThread(int times, bool fromWorker) {
    Hook<void (*)(std::int32_t, std::int32_t)>("FakeZogame_RequestAppThread")(times, fromWorker ? 1 : 0);
}

void FakeSdk::AnswerExitDialog(bool yes, bool fromWorker) {
    Hook<void (*)(std::int32_t, std::int32_t)>("FakeZogame_AnswerExitDialog")(yes ? 1 : 0,
                                                                              fromWorker ? 1 : 0);
}

void FakeSdk::KeepReportsOnFlush(const std::filesystem::path& file) {
    Hook<void (*)(const char*)>("FakeZogame_KeepReportsOnFlush")(file.c_str());
}

void FakeSdk::HoldNetSync(bool hold, std::int32_t result) {
    Hook<void (*)(std::int32_t, std::int32_t)>("FakeZogame_HoldNetSync")(hold ? 1 : 0, result);
}

bool FakeSdk::WaitForNetSyncs(int count) {
    return Hook<std::int32_t (*)(std::int32_t, std::int32_t)>("FakeZogame_WaitForNetSyncs")(count, 30000) !=
           0;
}

namespace {
// Turns one argument into the text used in recorded call lines. A proxy shows the interface it
// implements, since a test cannot predict its address. On a null object the dynamic_cast yields
// null as well, and the next line says "null".
std::string Describe(const JavaValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const auto* o = std::get_if<JavaObjectPtr>(&v)) {
        if (const auto* p = dynamic_cast<const JavaProxy*>(o->get())) return p->interfaceName();
        return *o ? "object" : "null";
    }
    return "void";
}
} // namespace

// The order matters: the call is recorded first, then the failing method throws, so a test can see
// the attempt even when it failed. Arguments are joined by commas, as in
// obtainGameControlConf(key,fallback).
JavaValue FakeActivity::Call(const std::string& method, const std::vector<JavaValue>& args) {
    std::string line = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        line += (i ? "," : "") + Describe(args[i]);
    calls.push_back(line + ")");
    if (method == failing) throw JavaException("java.lang.IllegalStateException: " + method);
    // Keeps the listener so that a test can reach it after the call. An empty argument list or
    // another type of argument is recorded but adds no listener.
    if (method == "ShowRewardVideoAd" && !args.empty())
        if (const auto* o = std::get_if<JavaObjectPtr>(&args[0])) listeners.push_back(*o);
    if (method == "obtainGameControlConf" && args.size() == 2) {
        // Both arguments must be strings, or std::get throws. A key missing from conf answers with
        // the caller's own fallback, the second argument.
        const std::string key = std::get<std::string>(args[0]);
        auto it = conf.find(key);
        return it != conf.end() ? it->second : std::get<std::string>(args[1]);
    }
    if (method == "queryPlatform") return platform;
    if (method == "isReady") return ready;
    if (method == "obtainBangsHeight") return bangs;
    if (method == "openStoreReviewPage") return reviewOpened;
    return {};
}

JavaObjectPtr FakeRuntime::GetStaticObject(const std::string& className, const std::string& field) {
    // Only the player's current activity exists here; any other class or field gives null.
    if (className == kPlayerClass && field == "currentActivity") return activity;
    return nullptr;
}

void SdkTest::SetUp() {
    NativeLibrary::SetFolder(FakeSdk::Folder());
    RegisterSdkComponents();
    // Starts each test without a Java runtime; one that needs it installs its own. TearDown clears
    // it again, so it does not leak into the next test.
    JavaRuntime::SetCurrent(nullptr);
}

void SdkTest::TearDown() {
    JavaRuntime::SetCurrent(nullptr);
    NativeLibrary::SetFolder({});
}

BareGame::BareGame() : fixture_(std::make_unique<testing_support::EngineFixture>()) {}

BareGame::~BareGame() {
    // The statics go first, while the engine still exists, so that whatever they release can still
    // use it.
    engine::statics::ResetAll();
    fixture_.reset();
}

std::vector<std::string> LogLines(engine::LogType type) {
    std::vector<std::string> out;
    // The type must match exactly: asking for Error does not return Exception lines.
    for (const auto& e : engine::log().Since(0))
        if (e.type == type) out.push_back(e.text);
    return out;
}

int LogCount(const std::string& text) {
    int n = 0;
    // Counts lines of every type whose whole text is equal; a partial match does not count.
    for (const auto& e : engine::log().Since(0))
        n += e.text == text ? 1 : 0;
    return n;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The condition is tried before the clock, so work already finished succeeds even with a
        // limit of zero. The predicate runs on the calling thread and must read the other thread's
        // results in a thread-safe way.
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace sdk_test
