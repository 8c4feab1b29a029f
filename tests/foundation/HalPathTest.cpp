// Tests of the path texts and file-time conversions.
#include "foundation/HalPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

TEST(HalPath, AppendAndCombine)
{
    struct Case
    {
        const char* Path;
        const char* Name;
        const char* Expected;
        // Differs from Expected only where a separator has to be added: "a" and "x" give "a/x" or
        // "a\x", while a path already ending in either kind keeps the one it has.
        const char* ExpectedBackslash;
    };
    const Case Cases[] = {
        {"", "x", "x", "x"},
        {"a/", "x", "a/x", "a/x"},
        {"a\\", "x", "a\\x", "a\\x"},
        {"a", "x", "a/x", "a\\x"},
        {"/a/b", "c.txt", "/a/b/c.txt", "/a/b\\c.txt"},
    };
    for (const Case& C : Cases)
    {
        char Buffer[64];
        std::strcpy(Buffer, C.Path);
        char* Name = HalAppendPath(Buffer, C.Name);
        EXPECT_STREQ(Buffer, C.Expected);
        EXPECT_STREQ(Name, C.Name);
        // The first append changed Buffer, so the second one needs the starting path again.
        std::strcpy(Buffer, C.Path);
        Name = HalAppendPathBackslash(Buffer, C.Name);
        EXPECT_STREQ(Buffer, C.ExpectedBackslash);
        EXPECT_STREQ(Name, C.Name);
    }

    char Buffer[64] = "a";
    char* End = HalAppendSeparatorBackslash(Buffer);
    EXPECT_STREQ(Buffer, "a\\");
    // The returned pointer is the new end of the text, where more can be written. The second call
    // finds a separator already there, adds nothing and returns the same end.
    EXPECT_EQ(End, Buffer + 2);
    EXPECT_EQ(HalAppendSeparatorBackslash(Buffer), Buffer + 2);
    EXPECT_STREQ(Buffer, "a\\");

    char* Name = HalCombinePath(Buffer, "Data/Rounds", "Set.rnd");
    EXPECT_STREQ(Buffer, "Data/Rounds/Set.rnd");
    // "Data/Rounds/" has 12 characters, so the result points at the name inside Buffer. The two
    // calls with extensions below return the start of Buffer instead.
    EXPECT_EQ(Name, Buffer + 12);
    EXPECT_EQ(HalCombinePathAndExtension(Buffer, "Data/", "Set", ".rnd"), Buffer);
    EXPECT_STREQ(Buffer, "Data/Set.rnd");
    EXPECT_EQ(HalCombinePathAndExtensions(Buffer, "Data", "Set", ".rnd", ".bak"), Buffer);
    EXPECT_STREQ(Buffer, "Data/Set.rnd.bak");
    // The folder may already be the destination.
    std::strcpy(Buffer, "Data");
    HalCombinePath(Buffer, Buffer, "x");
    EXPECT_STREQ(Buffer, "Data/x");

    struct Trim
    {
        const char* Path;
        const char* Expected;
    };
    // At most one separator goes per call: "a//" becomes "a/", not "a". The result is 0 whether or
    // not anything was removed.
    for (const Trim& T : {Trim{"a/", "a"}, Trim{"a\\", "a"}, Trim{"a//", "a/"}, Trim{"a", "a"}, Trim{"", ""}})
    {
        std::strcpy(Buffer, T.Path);
        EXPECT_EQ(HalRemoveTrailingSeparator(Buffer), 0);
        EXPECT_STREQ(Buffer, T.Expected) << T.Path;
    }
}

TEST(HalPath, TakingPathsApart)
{
    struct Case
    {
        const char* Path;
        const char* FileName;
        const char* Extension;
        const char* Folder;
        const char* Replaced;
    };
    // Whichever separator comes last, slash or backslash, ends the folder, and the folder keeps
    // it. Only a dot after it starts an extension, so "dir.old/file" has none and gets ".frm"
    // appended. With several dots the last one counts: "file.tar.gz" loses just ".gz" and becomes
    // "file.tar.frm".
    const Case Cases[] = {
        {.Path = "a\\b/c", .FileName = "c", .Extension = "", .Folder = "a\\b/", .Replaced = "a\\b/c.frm"},
        {.Path = "a/b\\c", .FileName = "c", .Extension = "", .Folder = "a/b\\", .Replaced = "a/b\\c.frm"},
        {.Path = "name", .FileName = "name", .Extension = "", .Folder = "", .Replaced = "name.frm"},
        {.Path = "dir.old/file",
         .FileName = "file",
         .Extension = "",
         .Folder = "dir.old/",
         .Replaced = "dir.old/file.frm"},
        {.Path = "dir/file.tga",
         .FileName = "file.tga",
         .Extension = ".tga",
         .Folder = "dir/",
         .Replaced = "dir/file.frm"},
        {.Path = "dir/file.tar.gz",
         .FileName = "file.tar.gz",
         .Extension = ".gz",
         .Folder = "dir/",
         .Replaced = "dir/file.tar.frm"},
        {.Path = "dir/", .FileName = "", .Extension = "", .Folder = "dir/", .Replaced = "dir/.frm"},
        {.Path = "", .FileName = "", .Extension = "", .Folder = "", .Replaced = ".frm"},
    };
    for (const Case& C : Cases)
    {
        char Buffer[64];
        std::strcpy(Buffer, C.Path);
        EXPECT_STREQ(HalGetFileNameFromPath(Buffer), C.FileName) << C.Path;
        EXPECT_STREQ(HalGetFileExtension(Buffer), C.Extension) << C.Path;
        char* Position = HalReplaceFileExtension(Buffer, ".frm");
        EXPECT_STREQ(Buffer, C.Replaced) << C.Path;
        EXPECT_STREQ(Position, ".frm");
        // Replacing the extension edited Buffer in place, so the path is copied in again before
        // the name is cut off.
        std::strcpy(Buffer, C.Path);
        char* Cut = HalRemoveFileName(Buffer);
        EXPECT_STREQ(Buffer, C.Folder) << C.Path;
        // The result is the place of the cut, which is the new end of the text: for "dir/file.tga"
        // it is Buffer + 4.
        EXPECT_EQ(Cut, Buffer + std::strlen(C.Folder));
    }
    // Null is passed once as char* and once as const char*; both give a readable message instead
    // of a null pointer.
    char* Null = nullptr;
    EXPECT_STREQ(HalGetFileNameFromPath(Null), "In Path Name Null!");
    EXPECT_STREQ(HalGetFileNameFromPath(static_cast<const char*>(nullptr)), "In Path Name Null!");
}

// Runs each of its tests with the time zone set to UTC and puts the old zone back afterwards, so
// the expected times hold on a machine in any zone and other tests in the process are not
// affected.
class HalFileTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* Old = std::getenv("TZ");
        m_HadTz = Old != nullptr;
        // The text is copied because the pointer from getenv may no longer be valid once setenv
        // has changed the variable.
        if (m_HadTz) m_OldTz = Old;
        setenv("TZ", "UTC", 1);
        // The C library takes up the changed TZ here; the same call is needed again after
        // restoring it.
        tzset();
    }
    void TearDown() override
    {
        // Unset and empty are kept apart: an empty TZ would select UTC rather than the machine's
        // own zone.
        if (m_HadTz)
            setenv("TZ", m_OldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    bool m_HadTz = false;
    std::string m_OldTz;
};

TEST_F(HalFileTime, UnixAndFileTimesConvertBothWays)
{
    // File times count steps of 100 nanoseconds from 1601, Unix times seconds from 1970. The
    // 11644473600 seconds between them, times 10000000, give this number.
    EXPECT_EQ(HalUnixTimeToFileTime(0), 116444736000000000ULL);
    EXPECT_EQ(HalFileTimeToUnixTime(116444736000000000ULL), 0);
    // Past 2038 the arithmetic stays in 64 bits.
    const s64 Late = 4102444800LL; // 2100-01-01
    EXPECT_EQ(HalFileTimeToUnixTime(HalUnixTimeToFileTime(Late)), Late);
    EXPECT_EQ(HalFileTimeToUnixTime(HalUnixTimeToFileTime(-1)), -1);
    // This is the first instant a file time can hold. Anything earlier also gives 0 instead of
    // wrapping round to a huge unsigned value.
    EXPECT_EQ(HalUnixTimeToFileTime(-11644473600LL), 0u);
    EXPECT_EQ(HalUnixTimeToFileTime(-20000000000LL), 0u);

    const s64 Now = HalFileTimeToUnixTime(HalGetCurrentFileTime());
    // Only a lower bound, in November 2023, so the test relies on the machine's clock being set
    // roughly right.
    EXPECT_GE(Now, 1700000000LL);
}

TEST_F(HalFileTime, DosDateTimeFieldsSurviveTheConversion)
{
    struct Case
    {
        int Year, Month, Day, Hour, Minute, Second;
    };
    // The seconds are all even because the packed form stores them halved. 2107 is the last year
    // that fits, 1980 + 127, and 2038-01-19 03:14:08 is the first second beyond a signed 32-bit
    // time.
    const Case Cases[] = {
        {.Year = 1980, .Month = 1, .Day = 1, .Hour = 0, .Minute = 0, .Second = 0},
        {.Year = 2000, .Month = 2, .Day = 29, .Hour = 12, .Minute = 34, .Second = 56},
        {.Year = 2024, .Month = 12, .Day = 31, .Hour = 23, .Minute = 59, .Second = 58},
        {.Year = 2107, .Month = 12, .Day = 31, .Hour = 23, .Minute = 59, .Second = 58},
        {.Year = 2038, .Month = 1, .Day = 19, .Hour = 3, .Minute = 14, .Second = 8},
    };
    for (const Case& C : Cases)
    {
        // The year since 1980 sits above bit 9, the month above bit 5 and the day in the low five
        // bits. For 2000-02-29 that is 20 << 9 | 2 << 5 | 29 = 10333.
        const u16 Date = static_cast<u16>((C.Year - 1980) << 9 | C.Month << 5 | C.Day);
        const u16 Time = static_cast<u16>(C.Hour << 11 | C.Minute << 5 | C.Second / 2);
        const std::time_t Unix = static_cast<std::time_t>(HalFileTimeToUnixTime(HalDosDateTimeToFileTime(Date, Time)));
        std::tm Fields{};
        // The fields are read back as UTC, which agrees with local time because of the fixture's
        // zone.
        ASSERT_NE(gmtime_r(&Unix, &Fields), nullptr);
        EXPECT_EQ(Fields.tm_year + 1900, C.Year);
        EXPECT_EQ(Fields.tm_mon + 1, C.Month);
        EXPECT_EQ(Fields.tm_mday, C.Day);
        EXPECT_EQ(Fields.tm_hour, C.Hour);
        EXPECT_EQ(Fields.tm_min, C.Minute);
        EXPECT_EQ(Fields.tm_sec, C.Second);
    }
    // A known instant: 1980-01-01 00:00 UTC.
    EXPECT_EQ(HalFileTimeToUnixTime(HalDosDateTimeToFileTime(0x21, 0)), 315532800);
}

TEST_F(HalFileTime, CurrentDosDateTimeLeavesTheValuesAlone)
{
    u16 Date = 0x1234;
    u16 Time = 0x5678;
    HalGetCurrentDosDateTime(&Date, &Time);
    EXPECT_EQ(Date, 0x1234);
    EXPECT_EQ(Time, 0x5678);
}
TEST(HalPath, NamesFromDataStayBelowTheirFolder)
{
    // Backslashes separate folders just as slashes do, and ".." is refused only as a whole part:
    // "a/..\b" fails while "..x" passes. A leading separator, a colon, a control character (0x7F
    // included) or an empty name fails both checks, but the bytes of "Ü" pass. A file name must
    // also have no folder part and not be ".".
    const struct
    {
        const char* Name;
        bool bRelativePath;
        bool bFileName;
    } Cases[] = {{"Resources/a.Thing", true, false},
                 {"./Rounds/x.Thing", true, false},
                 {"Resources/..x.Thing", true, false},
                 {"..x", true, true},
                 {"a.BAK", true, true},
                 {"Ü.txt", true, true},
                 {".", true, false},
                 {"Resources/../x.Thing", false, false},
                 {"..", false, false},
                 {"a/..\\b", false, false},
                 {"a/..", false, false},
                 {"/etc/x.Thing", false, false},
                 {"\\x.Thing", false, false},
                 {"C:x.Thing", false, false},
                 {"tab\there", false, false},
                 {"line\nend", false, false},
                 {"del\x7F", false, false},
                 {"", false, false}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(HalIsSafeRelativePath(Case.Name), Case.bRelativePath) << Case.Name;
        EXPECT_EQ(HalIsSafeFileName(Case.Name), Case.bFileName) << Case.Name;
    }
    // Null is answered with false, like an unusable name.
    EXPECT_FALSE(HalIsSafeRelativePath(nullptr));
    EXPECT_FALSE(HalIsSafeFileName(nullptr));
}
