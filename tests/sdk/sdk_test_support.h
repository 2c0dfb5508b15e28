#pragma once

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/boundary/java_object.h"
#include "support/temp_dir.h"

namespace sdk_test {

// One call the stand-in library saw.
struct FakeCall {
    std::string name;
    std::vector<std::string> args;
    bool worker = false; // not on the thread that initialised the library
};

// The stand-in "zogame" library of tests/sdk/fake_zogame, reached through the game's own loader.
class FakeSdk {
public:
    static std::filesystem::path Folder();        // the full library
    static std::filesystem::path PartialFolder(); // without getPrjectId, loadExpressAd, NetSync

    static void Reset();
    static std::vector<FakeCall> Calls();
    static std::vector<std::string> Names();
    static std::vector<FakeCall> CallsTo(const std::string& name);
    static int LiveMaps();
    static void SetProjectId(const std::string& id);
    static void RequestAppThread(int times, bool fromWorker);
    static void AnswerExitDialog(bool yes, bool fromWorker);
    static void HoldNetSync(bool hold, std::int32_t result);
    static bool WaitForNetSyncs(int count);
    // Each flush of the crash reports writes the types of those made so far to `file`, a line each.
    static void KeepReportsOnFlush(const std::filesystem::path& file);

private:
    template <class F>
    static F Hook(const char* name);
};

// An activity that records the Java calls made on it and answers from its fields.
class FakeActivity : public JavaObject {
public:
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override;

    std::vector<std::string> calls; // "ShowNativeAd(1,2,3,4)"
    std::vector<JavaObjectPtr> listeners;
    std::map<std::string, std::string> conf; // game control configuration by key
    std::string platform = "desktop";
    bool ready = true;
    std::int32_t bangs = 42;
    bool reviewOpened = true;
    std::string failing; // a method that throws a Java exception
};

class FakeRuntime : public JavaRuntime {
public:
    JavaObjectPtr GetStaticObject(const std::string& className, const std::string& field) override;
    std::shared_ptr<FakeActivity> activity = std::make_shared<FakeActivity>();
};

// Points the loader at the stand-in library and registers the SDK's components; undoes it after.
class SdkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A bare engine (no scene) whose game statics are dropped at the end, as a finished game's are.
class BareGame {
public:
    BareGame();
    ~BareGame();
    engine::Engine& engine() { return fixture_->engine(); }
    const std::filesystem::path& dataDir() const { return fixture_->dataDir(); }
    void Step(int frames = 1) { fixture_->Step(frames); }

private:
    std::unique_ptr<testing_support::EngineFixture> fixture_;
};

// Log lines of a type, oldest first.
std::vector<std::string> LogLines(engine::LogType type);
int LogCount(const std::string& text);

// Waits for another thread's work that no frame can drive; fails the test rather than hang.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));

// Test names from free text: letters and digits kept, everything else an underscore.
inline std::string TestName(const std::string& text) {
    std::string out;
    for (char c : text)
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out.empty() ? "empty" : out;
}

} // namespace sdk_test
