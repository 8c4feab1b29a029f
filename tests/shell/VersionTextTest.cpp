// Tests of the version texts.
#include "shell/VersionText.h"

#include "files/LocalizedText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
class VersionTextTest : public TempDirTest
{
};

// In the child: translates, prints both texts and ends.
void PrintTranslatedVersion(const std::string& LocalFile)
{
    g_LocalizedText.Load(LocalFile.c_str());
    CJString Short;
    CJString Full;
    GetVersionText(Short);
    GetFullVersionText(Full);
    std::fprintf(stderr, "[%s] [%s]\n", Short.GetpChars(), Full.GetpChars());
    std::exit(0);
}
} // namespace

TEST_F(VersionTextTest, NamesTheProductVersionAndBuild)
{
    CJString Text;
    GetVersionText(Text);
    EXPECT_STREQ(Text.GetpChars(), "1.2 Build 33");
    GetFullVersionText(Text);
    EXPECT_STREQ(Text.GetpChars(), "Tavolin Umbervale Version 1.2 Build 33");
    EXPECT_STREQ(GetProductNameChars(), "Tavolin Umbervale");
    GetBuildDateText(Text);
    EXPECT_STREQ(Text.GetpChars(), "Oct 24 2005 20:14:30");
}

TEST_F(VersionTextTest, TranslatedBuildWordStandsBetweenTheUnchangedNumbers)
{
    // The translation changes the process's texts for good, so it runs in a child of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteFile("Local.txt", "ENGLISH: Build[END] (As in \"Obelo Demo Version 1.0 BUILD 345\")\r\n"
                           "LOCALIZED: Kompilat[END]\r\n"
                           "ENGLISH: Version[END] (As in \"Obelo Demo VERSION 1.0 Build 345\")\r\n"
                           "LOCALIZED: Fassung[END]\r\n");
    EXPECT_EXIT(PrintTranslatedVersion(PathOf("Local.txt")), ::testing::ExitedWithCode(0),
                "\\[1\\.2 Kompilat 33\\] \\[Tavolin Umbervale Fassung 1\\.2 Kompilat 33\\]");
}
