// Tests of installing round-set files named on the command line.
#include "program/RoundSetInstall.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

TEST(RoundSetArguments, TheExtensionIsMatchedWithoutRegardToCase)
{
    EXPECT_TRUE(IsRoundSetArgument("/x/Levels.TavolinUV"));
    EXPECT_TRUE(IsRoundSetArgument("Levels.tavolinuv"));
    EXPECT_FALSE(IsRoundSetArgument("Levels.TavolinUV.txt"));
    EXPECT_FALSE(IsRoundSetArgument("LevelsTavolinUV"));
    EXPECT_FALSE(IsRoundSetArgument("/tmp/x.y/Levels"));
}

TEST(RoundSetArguments, OnlyUsableFileNamesAreInstalled)
{
    struct SCase
    {
        std::string Path;
        const char* Expected; // null: refused
    };
    const std::vector<SCase> Cases = {
        {"/home/a/Levels%20One.TavolinUV", "Levels One.TavolinUV"},
        {"../../../etc/evil.TavolinUV", "evil.TavolinUV"},
        {"plain.TavolinUV", "plain.TavolinUV"},
        {"%%2020.TavolinUV", "% 20.TavolinUV"},
        {"/some/folder/", nullptr},
        {"x/..", nullptr},
        {"x/.", nullptr},
        {"a\nb.TavolinUV", nullptr},
        {"tab\there.TavolinUV", nullptr},
        {std::string(300, 'n') + ".TavolinUV", nullptr},
    };
    for (const SCase& Case : Cases)
    {
        CJString Name;
        const bool bUsable = GetRoundSetInstallName(Case.Path.c_str(), &Name);
        EXPECT_EQ(bUsable, Case.Expected != nullptr) << Case.Path;
        if (bUsable && Case.Expected)
        {
            EXPECT_STREQ(Name.GetpChars(), Case.Expected) << Case.Path;
        }
    }
}

namespace
{
class RoundSetInstall : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        unsetenv("TAVOLIN_ALERT_ANSWER");
    }
    void TearDown() override
    {
        unsetenv("TAVOLIN_ALERT_ANSWER");
        TempDirTest::TearDown();
    }
    std::string Rounds() const { return PathOf("home/.local/share/Tavolin/Rounds"); }
    std::vector<std::string> RoundsFiles() const
    {
        std::vector<std::string> Names;
        if (DIR* pDir = opendir(Rounds().c_str()))
        {
            while (const dirent* pEntry = readdir(pDir))
                if (std::string(pEntry->d_name) != "." && std::string(pEntry->d_name) != "..")
                    Names.push_back(pEntry->d_name);
            closedir(pDir);
        }
        return Names;
    }
};
} // namespace

TEST_F(RoundSetInstall, AYesInstallsTheDecodedNameOnceAndAskesNoMore)
{
    std::string Content(10000, '\0');
    for (std::size_t i = 0; i < Content.size(); ++i)
        Content[i] = static_cast<char>(i * 7);
    WriteFile("src/Levels%20One.TavolinUV", Content);
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    EXPECT_TRUE(InstallRoundSetFile(PathOf("src/Levels%20One.TavolinUV").c_str()));
    EXPECT_EQ(RoundsFiles(), (std::vector<std::string>{"Levels One.TavolinUV"}));
    EXPECT_EQ(ReadFile("home/.local/share/Tavolin/Rounds/Levels One.TavolinUV"), Content);
    // A second start only says it is installed, and keeps the file.
    WriteFile("src/Levels%20One.TavolinUV", "changed");
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Levels%20One.TavolinUV").c_str()));
    EXPECT_EQ(ReadFile("home/.local/share/Tavolin/Rounds/Levels One.TavolinUV"), Content);
}

TEST_F(RoundSetInstall, NoAndFailuresLeaveNothingBehind)
{
    WriteFile("src/Set.TavolinUV", "rounds");
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Set.TavolinUV").c_str())); // no terminal, no answer: No
    EXPECT_TRUE(RoundsFiles().empty());
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Missing.TavolinUV").c_str()));
    // A folder opens but cannot be read: the copy fails and neither the file nor its temporary is left.
    ASSERT_EQ(mkdir(PathOf("src/Folder.TavolinUV").c_str(), 0700), 0);
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Folder.TavolinUV").c_str()));
    EXPECT_TRUE(RoundsFiles().empty());
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/..").c_str()));
    EXPECT_TRUE(RoundsFiles().empty());
}

TEST_F(RoundSetInstall, ADestinationThatIsALinkIsNeverWrittenThrough)
{
    WriteFile("src/Set.TavolinUV", "rounds");
    WriteFile("victim", "keep");
    std::filesystem::create_directories(Rounds());
    ASSERT_EQ(symlink(PathOf("victim").c_str(), (Rounds() + "/Set.TavolinUV").c_str()), 0);
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    EXPECT_FALSE(InstallRoundSetFile(PathOf("src/Set.TavolinUV").c_str()));
    EXPECT_EQ(ReadFile("victim"), "keep");
}

// The new-set dialog's name rules hold for an installed set too, and a path that is no readable file is told before
// any question: nothing is asked, nothing is written.
TEST_F(RoundSetInstall, NamesTheDialogRefusesAndMissingFilesAreRefusedBeforeAsking)
{
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    ASSERT_EQ(mkdir(PathOf("src").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(PathOf("src/Folder.TavolinUV").c_str(), 0700), 0);
    const struct
    {
        std::string File;
        bool bWritten;
        const char* Said;
    } Cases[] = {{"..TavolinUV", true, "dot"},
                 {".Hidden.TavolinUV", true, "dot"},
                 {".TavolinUV", true, "no name"},
                 {"a:b.TavolinUV", true, "character"},
                 {std::string(101, 'n') + ".TavolinUV", true, "100 bytes"},
                 {"Missing.TavolinUV", false, "Could not open"},
                 {"Folder.TavolinUV", false, "Could not open"}};
    for (const auto& Case : Cases)
    {
        if (Case.bWritten) WriteFile("src/" + Case.File, "rounds");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(InstallRoundSetFile(PathOf("src/" + Case.File).c_str())) << Case.File;
        const std::string Said = testing::internal::GetCapturedStderr();
        EXPECT_NE(Said.find(Case.Said), std::string::npos) << Said;
        EXPECT_EQ(Said.find("Would you like"), std::string::npos) << Said;
        EXPECT_TRUE(RoundsFiles().empty()) << Case.File;
    }
}

// The copy an install killed half-way leaves in Rounds/ is named as the sweep of unfinished saves expects, and the
// next install clears it away.
TEST_F(RoundSetInstall, AKilledInstallsCopyIsSweptAway)
{
    std::filesystem::create_directories(Rounds());
    std::string Leftover = GetRoundSetInstallTemporaryTemplate(Rounds() + "/Set.TavolinUV");
    ASSERT_EQ(Leftover.substr(Leftover.size() - 6), "XXXXXX");
    Leftover.replace(Leftover.size() - 6, 6, "aB3dE9");
    std::ofstream(Leftover) << "half";
    const std::filesystem::file_time_type Old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(Leftover, Old);
    ASSERT_EQ(RoundsFiles().size(), 1u);
    WriteFile("src/Other.TavolinUV", "rounds");
    setenv("TAVOLIN_ALERT_ANSWER", "yes", 1);
    EXPECT_TRUE(InstallRoundSetFile(PathOf("src/Other.TavolinUV").c_str()));
    EXPECT_EQ(RoundsFiles(), (std::vector<std::string>{"Other.TavolinUV"}));
}
