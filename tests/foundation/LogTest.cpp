// Log and LogOnce: one line with the level's prefix, the text whole, and each distinct line of LogOnce written once.
#include "foundation/Log.h"

#include <gtest/gtest.h>

#include <string>

// Captures stderr around Log and LogOnce and compares it with the exact text expected. Each
// expected line starts with the level's prefix, empty for Info, and ends with a newline that the
// format string doesn't contain. The LogOnce test makes all its calls under one capture, so the
// order of the lines is checked along with their number.
TEST(Log, WritesOneLineWithItsLevelAndTheWholeText)
{
    // At 5000 characters the argument shows whether a long line gets cut anywhere on its way out.
    const std::string Long(5000, 'x');
    const struct
    {
        ELogLevel Level;
        const char* Text;
        std::string Expected;
    } Cases[] = {
        {ELogLevel::Info, "short", "Round 3 of \"short\".\n"},
        {ELogLevel::Warning, "short", "Warning: Round 3 of \"short\".\n"},
        {ELogLevel::Error, "short", "Error: Round 3 of \"short\".\n"},
        {ELogLevel::Warning, Long.c_str(), "Warning: Round 3 of \"" + Long + "\".\n"},
    };
    for (const auto& c : Cases)
    {
        testing::internal::CaptureStderr();
        Log(c.Level, "Round %d of \"%s\".", 3, c.Text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Expected);
    }
}

TEST(Log, LogOnceWritesEachDistinctLineTheFirstTimeOnly)
{
    // The level is part of what makes a line distinct: type 7 is written once as a warning and
    // once more as an error.
    const struct
    {
        ELogLevel Level;
        int Type;
        bool bWritten;
    } Calls[] = {
        {ELogLevel::Warning, 7, true}, {ELogLevel::Warning, 7, false}, {ELogLevel::Warning, 8, true},
        {ELogLevel::Error, 7, true},   {ELogLevel::Warning, 8, false}, {ELogLevel::Error, 7, false},
    };
    testing::internal::CaptureStderr();
    std::string Expected;
    for (const auto& c : Calls)
    {
        EXPECT_EQ(LogOnce(c.Level, "Power-up type %d is missing.", c.Type), c.bWritten) << c.Type;
        if (c.bWritten)
            Expected += std::string(c.Level == ELogLevel::Error ? "Error: " : "Warning: ") + "Power-up type " +
                        std::to_string(c.Type) + " is missing.\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), Expected);
}
