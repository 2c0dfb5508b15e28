// The built game killed with SIGKILL at any moment while the bot plays and saves: the files
// it leaves are always whole. The kill count comes from TRIPLEHEAP_SAVE_KILLS (30 unless set),
// so the long run is this same test with a larger count.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

int Kills() {
    const char* text = std::getenv("TRIPLEHEAP_SAVE_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 30;
}

// The whole file, or nothing when it is not there.
std::optional<std::string> ReadIfThere(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts the bot on a fresh seed, output thrown away. True when it ended on its own before the
// kill, that is, it finished the day's run.
bool RunAndKill(const std::filesystem::path& data, int seed, std::chrono::milliseconds delay) {
    const std::string dataDir = data.string();
    const std::string seedText = std::to_string(seed);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(TRIPLEHEAP_GAME, "tripleheap", "--headless", "--autoplay", "--seed", seedText.c_str(),
                "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) return false;
    std::this_thread::sleep_for(delay);
    int status = 0;
    const bool ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return ended;
}

// What is wrong with a saved file, or "" when it is absent or a whole JSON object holding
// `key`. The file from before the run passes as it is.
std::string Check(const std::filesystem::path& file, const std::optional<std::string>& before,
                  const char* key) {
    const auto text = ReadIfThere(file);
    if (!text || text == before) return {};
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) return file.filename().string() + " is not valid JSON:\n" + *text;
    if (!j.is_object()) return file.filename().string() + " is not an object:\n" + *text;
    if (!j.contains(key)) return file.filename().string() + " lacks " + key + ":\n" + *text;
    return {};
}

TEST(SaveKill, SavedFilesAreWholeAfterAKillAtAnyMoment) {
    TempDir dir;
    const std::filesystem::path data = dir.path() / "data";
    const std::filesystem::path settings = data / "settings.json";
    const std::filesystem::path reward = data / "HB_Data_1.0.json";
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delay(20, 400);
    const int kills = Kills();
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i + 1) + " of " + std::to_string(kills));
        const auto settingsBefore = ReadIfThere(settings);
        const auto rewardBefore = ReadIfThere(reward);
        const bool finished = RunAndKill(data, i + 1, std::chrono::milliseconds(delay(random)));

        ASSERT_EQ(Check(settings, settingsBefore, "MyBest"), "");
        ASSERT_EQ(Check(reward, rewardBefore, "userID"), "");
        // A leftover temporary file is allowed; one the game found damaged and kept aside is not.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(data, ec))
            ASSERT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos)
                << entry.path().filename();
        // A finished day's run saves nothing more: start the next from a first run again.
        if (finished) {
            std::filesystem::remove(settings, ec);
            std::filesystem::remove(reward, ec);
        }
    }
}

} // namespace
