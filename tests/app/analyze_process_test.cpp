// The built game's analyser as a shell runs it: Ctrl-C or SIGTERM in the middle of a long run
// leaves the CSV file from before as it was, nothing beside it, and says so.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(AnalyzeProcess, AnInterruptedRunLeavesTheOldTableAsItWas) {
    for (int signal : {SIGINT, SIGTERM}) {
        testing_support::TempDir dir;
        const std::filesystem::path tables = dir.path() / "tables";
        std::filesystem::create_directories(tables);
        const std::filesystem::path csv = tables / "deals.csv";
        const std::string old = "deal,seed,bot\n0,1,won\n";
        std::ofstream(csv) << old;
        const std::filesystem::path errFile = dir.path() / "stderr.txt";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            // Far more deals than any machine finishes before the signal.
            ::execl(TRIPLEHEAP_GAME, "tripleheap", "analyze", "--level", "1", "--deals", "10000000", "--jobs",
                    "2", "--csv", csv.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        // The run is under way once its table has begun beside the old one (or, wrongly, in
        // its place).
        for (int i = 0; i < 600 && Names(tables).size() < 2 && Read(csv) == old; ++i)
            ::usleep(50'000);
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string why = Read(errFile);
        ASSERT_TRUE(WIFEXITED(status)) << strsignal(signal) << ": ended by a signal\n" << why;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << why;
        EXPECT_EQ(Read(csv), old) << strsignal(signal);
        EXPECT_EQ(Names(tables), std::vector<std::string>{"deals.csv"}) << strsignal(signal);
        EXPECT_NE(why.find("interrupted"), std::string::npos) << why;
        EXPECT_NE(why.find(csv.string() + " is left as it was"), std::string::npos) << why;
    }
}
