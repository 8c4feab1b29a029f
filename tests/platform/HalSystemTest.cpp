// Tests of the command-line switches, the document opener, the user's name and the 64-bit helpers.
#include "platform/HalSystem.h"

#include "platform/CommandLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Checks the command-line switches, the opener for documents and web addresses, the user name and
// the scaled integer helpers. The command line and the opener's two hooks are state of the whole
// process, so the fixtures reset them after each test. For the opener, a recording function takes
// the place of the real program start, and tests compare what it saw.
class HalCommandLineTest : public ::testing::Test
{
protected:
    void TearDown() override { SetCommandLineText(""); }
};

// Holds the last start only: the program first, then its argument list.
std::vector<std::string> s_Spawned;
int s_NumBeforeHooks = 0;

// The argument list ends with a null pointer and begins with the program's own name, which is why
// the expected lists show "xdg-open" twice.
int RecordSpawn(const char* Program, char* const* Argv)
{
    s_Spawned.clear();
    s_Spawned.push_back(Program);
    for (char* const* p = Argv; *p; ++p)
        s_Spawned.push_back(*p);
    return 4242;
}

class HalOpenDocumentTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        s_Spawned.clear();
        s_NumBeforeHooks = 0;
        HalSetSpawnFunction(RecordSpawn);
        HalSetBeforeOpenDocumentHook([] { ++s_NumBeforeHooks; });
    }
    void TearDown() override
    {
        HalSetSpawnFunction(nullptr);
        HalSetBeforeOpenDocumentHook(nullptr);
        TempDirTest::TearDown();
    }
};
} // namespace

TEST_F(HalCommandLineTest, SwitchesMatchWholeWordsInAnyCase)
{
    SetCommandLineText("/ScreenWidth 1024 /NoJPEG /Folder \"My Folder\" /Open \"unclosed word /Huge 99999999999");
    EXPECT_TRUE(HalHasCommandLineSwitch("/nojpeg"));
    // A mere beginning of a switch is no match, since the word has to end where the switch does.
    EXPECT_FALSE(HalHasCommandLineSwitch("/NoJ"));
    EXPECT_EQ(HalGetCommandLineInt("/ScreenWidth", 640), 1024);
    EXPECT_EQ(HalGetCommandLineInt("/ScreenHeight", 480), 480);
    EXPECT_EQ(HalGetCommandLineInt("/Huge", 0), INT_MAX);
    CJString Value;
    EXPECT_TRUE(HalGetCommandLineValue("/Folder", &Value));
    EXPECT_STREQ(Value.GetpChars(), "My Folder");
    EXPECT_TRUE(HalGetCommandLineValue("/Open", &Value));
    // Without a closing quote the word ends at the next white space.
    EXPECT_STREQ(Value.GetpChars(), "unclosed");
    // The switch at the very end has no value.
    SetCommandLineText("/exit /Last");
    EXPECT_TRUE(HalHasCommandLineSwitch("/Last"));
    EXPECT_FALSE(HalGetCommandLineValue("/Last", &Value));
    // The empty text of a normal run finds nothing.
    SetCommandLineText("");
    EXPECT_FALSE(HalHasCommandLineSwitch("/exit"));
    EXPECT_EQ(HalGetCommandLineInt("/ScreenBitDepth", 16), 16);
}

TEST_F(HalCommandLineTest, ASwitchIsAWholeArgumentAndItsValueTheNextOne)
{
    // Arguments given one by one keep their borders, so "/ScreenWidth 1024" as a single argument
    // is not the switch. The next argument is taken as the value even if it is a switch itself, as
    // the "/NoJPEG" row shows, so callers should ask for a value only where the switch takes one.
    const struct
    {
        std::vector<const char*> Arguments;
        const char* Switch;
        bool bFound;
        const char* Value; // null: no value
    } Cases[] = {
        // A switch's letters inside a path are not the switch.
        {{"/home/me/exit sets/x.TavolinUV"}, "/exit", false, nullptr},
        {{"/Windowed copies/a.TavolinUV"}, "/Windowed", false, nullptr},
        {{"x/exit"}, "/exit", false, nullptr},
        {{"/exit/"}, "/exit", false, nullptr},
        // A longer switch before the real one does not hide it.
        {{"/ScreenBitDepthX", "/ScreenBitDepth", "32"}, "/ScreenBitDepth", true, "32"},
        {{"/ScreenBitDepthX", "16"}, "/ScreenBitDepth", false, nullptr},
        {{"/WINDOWED"}, "/Windowed", true, nullptr},
        {{"/windowed", "/exit"}, "/EXIT", true, nullptr},
        // The value is the next argument whole, blanks and all.
        {{"/Folder", "My Folder", "/NoJPEG"}, "/Folder", true, "My Folder"},
        {{"/NoJPEG", "/ScreenWidth", "1024"}, "/NoJPEG", true, "/ScreenWidth"},
        {{"a.TavolinUV", "/Last"}, "/Last", true, nullptr},
        {{"/ScreenWidth 1024"}, "/ScreenWidth", false, nullptr},
        {{}, "/exit", false, nullptr},
    };
    for (const auto& Case : Cases)
    {
        std::string Trace = Case.Switch;
        for (const char* Argument : Case.Arguments)
            Trace += std::string(" [") + Argument + "]";
        SCOPED_TRACE(Trace);
        // For the row without arguments the vector's data may be null, so the count of 0 must keep
        // it from being read.
        SetCommandLineArguments(static_cast<int>(Case.Arguments.size()), Case.Arguments.data());
        EXPECT_EQ(HalHasCommandLineSwitch(Case.Switch), Case.bFound);
        CJString Value;
        ASSERT_EQ(HalGetCommandLineValue(Case.Switch, &Value), Case.Value != nullptr);
        if (Case.Value)
        {
            EXPECT_STREQ(Value.GetpChars(), Case.Value);
        }
    }
}

TEST_F(HalOpenDocumentTest, WebAddressesAndExistingFilesGoToTheOpenerAsOneArgument)
{
    EXPECT_EQ(HalOpenDocument("https://example.com/a?b='c'"), 0);
    EXPECT_EQ(s_Spawned, (std::vector<std::string>{"xdg-open", "xdg-open", "https://example.com/a?b='c'"}));
    WriteFile("-Manual it's.pdf", "x");
    // The name is found in spite of its letter case and passed on as a full path. The argument
    // therefore starts with a slash, and the leading hyphen cannot be taken for an option.
    EXPECT_EQ(HalOpenDocument("-MANUAL it's.pdf"), 0);
    EXPECT_EQ(s_Spawned, (std::vector<std::string>{"xdg-open", "xdg-open", PathOf("-Manual it's.pdf")}));
    EXPECT_EQ(s_NumBeforeHooks, 2);
}

TEST_F(HalOpenDocumentTest, AnythingElseIsRefusedWithoutStartingAProgram)
{
    // Refused are the empty text, a missing file, schemes other than the web ones, and web
    // addresses with a blank or a line end.
    const char* const Refused[] = {"",           "missing.pdf", "file:///etc/passwd", "javascript:alert(1)",
                                   "http://a b", "http://x\n",  "ftp://example.com",  "'; rm -rf ~; '"};
    for (const char* Path : Refused)
        EXPECT_EQ(HalOpenDocument(Path), -1) << Path;
    EXPECT_EQ(HalOpenDocument(nullptr), -1);
    EXPECT_TRUE(s_Spawned.empty());
    EXPECT_EQ(s_NumBeforeHooks, 0);
}

TEST(HalSystem, UserNameComesFromTheEnvironment)
{
    const char* Saved = getenv("USER");
    // Copied because the pointer from getenv may no longer be valid once the variable is changed.
    const std::string Old = Saved ? Saved : "";
    char Buffer[3];
    unsetenv("USER");
    HalGetUserName(Buffer, sizeof Buffer);
    // Without the variable the name is "User", cut here to two characters and the terminator.
    EXPECT_STREQ(Buffer, "Us");
    char Long[32];
    HalGetUserName(Long, sizeof Long);
    EXPECT_STREQ(Long, "User");
    setenv("USER", "ada", 1);
    HalGetUserName(Long, sizeof Long);
    EXPECT_STREQ(Long, "ada");
    if (Saved)
        setenv("USER", Old.c_str(), 1);
    else
        unsetenv("USER");
}

TEST(HalSystem, MultiplyDivideKeepsSixtyFourBitsBetweenSteps)
{
    // The first number is shifted up before dividing: 3 times 65536 is 196608, and half of that is
    // 98304.
    EXPECT_EQ(HalFixedDivide(3, 2, 16), 98304);
    EXPECT_EQ(HalFixedDivide(3, 0, 16), -1);
    // Division cuts toward zero, so -3.5 becomes -3.
    EXPECT_EQ(HalFixedDivide(-7, 2, 0), -3);
    // The quotient 2147483648 is one too large for int; its low 32 bits are kept and read as a
    // negative number.
    EXPECT_EQ(HalFixedDivide(1, 1, 31), static_cast<int>(0x80000000u));
    // 5 shifted by 32 has nothing left in its low 32 bits, so the result is 0.
    EXPECT_EQ(HalFixedDivide(5, 1, 32), 0);
    // The product 10000000000 does not fit in 32 bits, but the quotient does.
    EXPECT_EQ(HalMulDiv(100000, 100000, 1000), 10000000);
    EXPECT_EQ(HalMulDiv(-7, 3, 2), -10);
    // A zero divisor gives -1, which is also an ordinary quotient, so callers who need to know
    // must check the divisor first.
    EXPECT_EQ(HalMulDiv(1, 2, 0), -1);
    EXPECT_EQ(HalLaunchProgram("anything", ""), 0);
    EXPECT_FALSE(HalIsProgramRunning(1));
}
