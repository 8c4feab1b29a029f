// The content build is reproducible: the content tool and the demo tool run again and packed again give the very
// bytes of the data archive the build made.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace
{
// Runs the program with its arguments (no shell); its exit status, or -1 when it could not run.
int RunProgram(std::vector<std::string> Arguments)
{
    std::vector<char*> Argv;
    for (std::string& Argument : Arguments)
        Argv.push_back(Argument.data());
    Argv.push_back(nullptr);
    pid_t Child = 0;
    if (posix_spawnp(&Child, Argv[0], nullptr, nullptr, Argv.data(), environ) != 0) return -1;
    int Status = 0;
    if (waitpid(Child, &Status, 0) != Child) return -1;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string Bytes(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

class ContentRebuild : public TempDirTest
{
};
} // namespace

TEST_F(ContentRebuild, MakingAndPackingTheContentAgainGivesTheSameArchive)
{
    const std::string Source = std::string(TAVOLIN_TEST_DATA) + "/../..";
    std::filesystem::create_directories(PathOf("content"));
    ASSERT_EQ(RunProgram({TAVOLIN_CONTENT_TOOL, PathOf("content"), TAVOLIN_DEFAULT_FACE, TAVOLIN_BOLD_FACE}), 0);
    ASSERT_EQ(RunProgram({TAVOLIN_DEMO_TOOL, Source + "/data", PathOf("content")}), 0);
    ASSERT_EQ(RunProgram({"sh", Source + "/scripts/pack-data.sh", Source + "/data", PathOf("content"),
                          PathOf("Data.ZIP"), TAVOLIN_CONTENT_TOOL}),
              0);
    const std::string Built = Bytes(TAVOLIN_DATA_ZIP);
    const std::string Again = Bytes(PathOf("Data.ZIP"));
    ASSERT_FALSE(Built.empty());
    EXPECT_EQ(Built.size(), Again.size());
    EXPECT_TRUE(Built == Again) << "the archive differs from the build's " << TAVOLIN_DATA_ZIP;
}
