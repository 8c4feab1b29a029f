// Tests of the registry emulation.
#include "platform/HalRegistry.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace
{
// Checks a registry kept as a folder tree: the parts of a key become folders and a value becomes a
// text file in the last one. Tests write through the Registry functions, then read back through
// them or look at the files under the temporary home. The returned 0 or empty text can also be a
// stored value, so the Found result is what tells a missing value from a stored one.
class HalRegistryTest : public TempDirTest
{
protected:
    // Rest is appended as it stands, so a test must pass the name as it is on disk, with its
    // escapes.
    std::string RegistryPath(const std::string& Rest) const
    {
        return PathOf("home/.local/share/Tavolin/Registry/" + Rest);
    }
};
} // namespace

TEST_F(HalRegistryTest, BackslashAndSlashKeysAddressTheSameValue)
{
    EXPECT_FALSE(RegistryKeyExists("SOFTWARE\\Maker\\Product"));
    EXPECT_TRUE(RegistryWriteString("SOFTWARE\\Maker\\Product", "InstallPath", "/opt/game"));
    EXPECT_TRUE(RegistryKeyExists("SOFTWARE/Maker/Product"));
    // A folder made on the way to a deeper key counts as a key itself, and letter case does not
    // matter.
    EXPECT_TRUE(RegistryKeyExists("software/maker"));
    int Found = 0;
    EXPECT_STREQ(RegistryReadString("SOFTWARE/Maker/Product", "InstallPath", &Found).GetpChars(), "/opt/game");
    EXPECT_EQ(Found, 1);
    EXPECT_EQ(ReadFile("home/.local/share/Tavolin/Registry/SOFTWARE/Maker/Product/InstallPath"), "/opt/game");
    EXPECT_TRUE(RegistryWriteString("SOFTWARE/Maker/Product", "InstallPath", "/new"));
    EXPECT_STREQ(RegistryReadString("SOFTWARE\\Maker\\Product", "InstallPath", nullptr).GetpChars(), "/new");
}

TEST_F(HalRegistryTest, TheEmptyTextIsStoredAndReportedAsStored)
{
    EXPECT_TRUE(RegistryWriteString("K", "Empty", ""));
    EXPECT_TRUE(std::filesystem::exists(RegistryPath("K/Empty")));
    int Found = 0;
    EXPECT_STREQ(RegistryReadString("K", "Empty", &Found).GetpChars(), "");
    EXPECT_EQ(Found, 1);
    EXPECT_STREQ(RegistryReadString("K", "Missing", &Found).GetpChars(), "");
    EXPECT_EQ(Found, 0);
}

TEST_F(HalRegistryTest, IntegersAndTextsReadEachOther)
{
    // Starting from -1 shows that the call itself sets Found to 0.
    int Found = -1;
    EXPECT_EQ(RegistryReadInt("K", "Missing", &Found), 0);
    EXPECT_EQ(Found, 0);
    EXPECT_TRUE(RegistryWriteInt("K", "N", -12));
    EXPECT_STREQ(RegistryReadString("K", "N", nullptr).GetpChars(), "-12");
    EXPECT_TRUE(RegistryWriteString("K", "S", "42"));
    EXPECT_EQ(RegistryReadInt("K", "S", &Found), 42);
    EXPECT_EQ(Found, 1);
    EXPECT_TRUE(RegistryWriteString("K", "T", "words"));
    // The value exists but holds no number, and that is reported just like a missing one.
    EXPECT_EQ(RegistryReadInt("K", "T", &Found), 0);
    EXPECT_EQ(Found, 0);
    // Numbers beyond int saturate; they never wrap to another value.
    EXPECT_TRUE(RegistryWriteString("K", "Big", "99999999999"));
    EXPECT_EQ(RegistryReadInt("K", "Big", &Found), INT_MAX);
    EXPECT_EQ(Found, 1);
    // The leading blank is skipped before the number is read, and a clamped number still counts as
    // found.
    EXPECT_TRUE(RegistryWriteString("K", "Small", " -99999999999999999999"));
    EXPECT_EQ(RegistryReadInt("K", "Small", &Found), INT_MIN);
    EXPECT_EQ(Found, 1);
}

TEST_F(HalRegistryTest, KeysAndValueNamesStayBelowRegistry)
{
    EXPECT_TRUE(RegistryWriteString("..\\..\\..", "..", "x"));
    // Slashes split a key into folders but not a value name, so "a/b" becomes the single file
    // a%2Fb.
    EXPECT_TRUE(RegistryWriteString("SOFTWARE\\..\\..\\x", "a/b", "y"));
    EXPECT_STREQ(RegistryReadString("..\\..\\..", "..", nullptr).GetpChars(), "x");
    EXPECT_TRUE(std::filesystem::exists(RegistryPath("%2E%2E/%2E%2E/%2E%2E/%2E%2E")));
    EXPECT_TRUE(std::filesystem::exists(RegistryPath("SOFTWARE/%2E%2E/%2E%2E/x/a%2Fb")));
    // The walk starts at the top of the temporary folder, so a value file written beside the
    // registry there is noticed as well.
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(PathOf("")))
    {
        if (Entry.is_regular_file())
        {
            EXPECT_NE(Entry.path().string().find("/Registry/"), std::string::npos);
        }
    }
    EXPECT_FALSE(RegistryWriteString("", "v", "x"));
    EXPECT_FALSE(RegistryWriteString("K", "", "x"));
    EXPECT_TRUE(RegistryCreateKey("A\\B\\C"));
    EXPECT_TRUE(std::filesystem::is_directory(RegistryPath("A/B/C")));
}
