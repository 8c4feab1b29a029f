// Tests of the settings store, the classic ".ini" reader and the options file.
#include "platform/HalSettings.h"

#include "files/HalFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class HalSettingsTest : public TempDirTest
{
protected:
    std::string StoreFile(const std::string& Rest) const { return ReadFile("home/.local/share/Tavolin/INI/" + Rest); }
    // This is true for a folder as well as for a file, so it proves a stored value only when Rest
    // goes down to the value name.
    bool StoreHas(const std::string& Rest) const
    {
        return std::filesystem::exists(PathOf("home/.local/share/Tavolin/INI/" + Rest));
    }
};
} // namespace

TEST_F(HalSettingsTest, NumbersAreStoredAsTextOneFilePerValue)
{
    EXPECT_EQ(HalReadIniInt("./Game.CFG", "Options", "Volume", 7), 7);
    EXPECT_TRUE(HalWriteIniInt("./Game.CFG", "Options", "Volume", 5));
    // The leading "./" of the file name leaves no level of its own in the store.
    EXPECT_EQ(StoreFile("Game.CFG/Options/Volume"), "5");
    EXPECT_EQ(HalReadIniInt("./Game.CFG", "Options", "Volume", 7), 5);
    // The same value through another letter case and a backslash.
    EXPECT_EQ(HalReadIniInt(".\\game.cfg", "OPTIONS", "volume", 7), 5);

    // A flag is reduced to 0 or 1 before it is stored, so 7 is written as "1".
    EXPECT_TRUE(HalWriteIniBool("f", "s", "b", 7));
    EXPECT_EQ(StoreFile("f/s/b"), "1");
    EXPECT_TRUE(HalReadIniBool("f", "s", "b", 0));
    EXPECT_TRUE(HalWriteIniFloat("f", "s", "x", 1.0f));
    EXPECT_EQ(StoreFile("f/s/x"), "1.000000");
    EXPECT_FLOAT_EQ(HalReadIniFloat("f", "s", "x", 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(HalReadIniFloat("f", "s", "missing", 3.0f), 3.0f);

    // Leading white space of the section is not part of its name.
    EXPECT_EQ(HalReadIniInt("f", " \t s", "b", 0), 1);
    // An empty value file reads as the default for numbers.
    WriteFile("home/.local/share/Tavolin/INI/f/s/empty", "");
    EXPECT_EQ(HalReadIniInt("f", "s", "empty", 9), 9);
}

TEST_F(HalSettingsTest, TextsKeepTheDefaultOnlyWhenTheValueIsMissing)
{
    // The buffer works both ways: it goes in holding the default and is overwritten only if a
    // value is stored.
    char Buffer[8] = "dflt";
    HalReadIniString("f", "s", "t", Buffer, sizeof Buffer);
    EXPECT_STREQ(Buffer, "dflt");
    EXPECT_TRUE(HalWriteIniString("f", "s", "t", "a much longer text"));
    HalReadIniString("f", "s", "t", Buffer, sizeof Buffer);
    // The text is cut to the buffer: seven characters and the terminator fill its eight bytes.
    EXPECT_STREQ(Buffer, "a much ");
    EXPECT_TRUE(HalWriteIniString("f", "s", "t", ""));
    EXPECT_TRUE(StoreHas("f/s/t"));
    // A stored empty text is a value, so it replaces what the buffer held instead of leaving the
    // default.
    HalReadIniString("f", "s", "t", Buffer, sizeof Buffer);
    EXPECT_STREQ(Buffer, "");
}

TEST_F(HalSettingsTest, MarkerBytesAreStrippedAndPutBackWhenTheDefaultHasThem)
{
    // The literals are split after \x01 because a hex escape takes in all hex digits that follow:
    // "\x01b" would be the single character 0x1B.
    EXPECT_TRUE(HalWriteIniString("f", "s\x01", "n\x01",
                                  "a\x01"
                                  "b"));
    EXPECT_EQ(StoreFile("f/s/n"), "ab");
    char Plain[16] = "zz";
    HalReadIniString("f", "s", "n", Plain, sizeof Plain);
    EXPECT_STREQ(Plain, "ab");
    char Marked[16] = "\x01z";
    // The default began with a marker byte, so the reader puts one before each character: the
    // stored "ab" comes back as four bytes.
    HalReadIniString("f", "s", "n", Marked, sizeof Marked);
    EXPECT_STREQ(Marked, "\x01"
                         "a\x01"
                         "b");

    CJString Text("\x01x\x01");
    EXPECT_TRUE(HalStripMarkerBytes(Text));
    EXPECT_STREQ(Text.GetpChars(), "x");
    CJString Empty;
    EXPECT_FALSE(HalStripMarkerBytes(Empty));
}

TEST_F(HalSettingsTest, NamesFromDataNeverLeadOutOfTheStore)
{
    // Each hostile section or name is one escaped level below INI/<file>/.
    const char* const Hostile[] = {"../../..", "..", ".", "a/../../b", "x\\..\\y", "%2F", "ctl\n"};
    for (const char* Name : Hostile)
    {
        EXPECT_TRUE(HalWriteIniInt("f", Name, Name, 3)) << Name;
        // The read gets the raw name again and must escape it in the same way as the write to
        // reach the same file.
        EXPECT_EQ(HalReadIniInt("f", Name, Name, 0), 3) << Name;
    }
    const std::string Root = PathOf("home/.local/share/Tavolin/INI");
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(PathOf("")))
    {
        const std::string Path = Entry.path().string();
        if (Entry.is_regular_file() && Path.find("/INI/") == std::string::npos)
        {
            EXPECT_EQ(Path.find(".local"), std::string::npos) << Path;
        }
    }
    // Seven sections give exactly seven folders directly below the file's folder: no name was
    // split into levels and no two fell together.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root + "/f"), {}), 7);
    EXPECT_TRUE(StoreHas("f/%2E%2E/%2E%2E"));
    // With its slashes escaped, this name is one long part, so the dots inside it can stay. A part
    // that is nothing but dots has them escaped.
    EXPECT_TRUE(StoreHas("f/a%2F..%2F..%2Fb/a%2F..%2F..%2Fb"));
    // A file name of several levels is kept inside the store too.
    EXPECT_TRUE(HalWriteIniInt("../../escape", "s", "n", 1));
    EXPECT_FALSE(std::filesystem::exists(PathOf("home/.local/escape")));
    // A file name, unlike a section, is split at its slashes, and the parts are escaped one by
    // one.
    EXPECT_TRUE(StoreHas("%2E%2E/%2E%2E/escape/s/n"));
    // Empty names store nothing.
    EXPECT_FALSE(HalWriteIniInt("f", "", "n", 1));
    EXPECT_FALSE(HalWriteIniInt("f", "s", "", 1));
}

TEST_F(HalSettingsTest, AFailedWriteKeepsTheOldValue)
{
    ASSERT_TRUE(HalWriteIniInt("f", "s", "n", 1));
    const std::string Folder = PathOf("home/.local/share/Tavolin/INI/f/s");
    // Mode 0500 allows reading and entering the folder, but no file can be created or renamed in
    // it.
    ASSERT_EQ(chmod(Folder.c_str(), 0500), 0);
    // A process that may write anyway (a privileged one) stores the new value.
    const bool bWritable = access(Folder.c_str(), W_OK) == 0;
    EXPECT_EQ(HalWriteIniInt("f", "s", "n", 2), bWritable);
    // Write permission has to come back, or the files in this folder could not be removed later.
    chmod(Folder.c_str(), 0700);
    EXPECT_EQ(HalReadIniInt("f", "s", "n", 0), bWritable ? 2 : 1);
}

TEST_F(HalSettingsTest, AValueIsWrittenOnlyWhenItsTextChanges)
{
    const std::string Path = PathOf("home/.local/share/Tavolin/INI/f/s/n");
    // Returns the inode number of the value file. Status starts zeroed, so a failed stat gives 0
    // and not a random number.
    auto Identity = [&] {
        struct stat Status = {};
        EXPECT_EQ(stat(Path.c_str(), &Status), 0);
        return Status.st_ino;
    };
    ASSERT_TRUE(HalWriteIniString("f", "s", "n", "one"));
    const ino_t First = Identity();
    // A replaced value is a new file renamed over the old one: the same file means nothing was written.
    ASSERT_TRUE(HalWriteIniString("f", "s", "n", "one"));
    EXPECT_EQ(Identity(), First);
    // Each text replaces the one before it, starting from "one". Comparing only as far as the new
    // text goes would take "on" for unchanged, and the empty text as well.
    for (const char* Text : {"on", "one!", "ONE", ""})
    {
        SCOPED_TRACE(Text);
        const ino_t Before = Identity();
        ASSERT_TRUE(HalWriteIniString("f", "s", "n", Text));
        EXPECT_NE(Identity(), Before);
        EXPECT_EQ(StoreFile("f/s/n"), Text);
    }
}

TEST_F(HalSettingsTest, ClassicIniFilesAreCopiedIntoTheStore)
{
    CJString AppFolder;
    ASSERT_TRUE(HalGetApplicationFolder(&AppFolder));
    // The reader looks in the application folder: give it a name of its own there.
    CJString Name;
    Name.Format("HalSettingsTest-%d.ini", static_cast<int>(getpid()));
    CJString Path = AppFolder;
    Path.AppendPath(Name);
    // The lines cover the parser's cases. Text before a section, an empty key, a line without "="
    // and a comment are dropped, even when the comment contains "=". "[broken" lacks its bracket,
    // so it does not end Channel and Url still belongs there. A value is split off at the first
    // "=", which keeps the "a=b" in the address. The last line has no line end and must still
    // count.
    const std::string Text = "junk before any section\r\n"
                             "[Channel]\n"
                             "  key  =  value  \n"
                             "=x\n"
                             "justtext\n"
                             "; a comment = not a key\n"
                             "[broken\n"
                             "Url=http://example.com/a=b\r\n"
                             "[Other]  \n"
                             "k=v";
    FILE* pFile = fopen(Path.GetpChars(), "wb");
    ASSERT_NE(pFile, nullptr);
    fwrite(Text.data(), 1, Text.size(), pFile);
    fclose(pFile);
    COptionsFile Options;
    // Setting the file also copies it into the store. The source is deleted right after, so the
    // reads below can be served only from the copy.
    Options.SetFile(Name.GetpChars(), "Channel");
    unlink(Path.GetpChars());

    CJString Value("default");
    Options.ReadString("key", &Value);
    EXPECT_STREQ(Value.GetpChars(), "value");
    Options.ReadString("Url", &Value);
    EXPECT_STREQ(Value.GetpChars(), "http://example.com/a=b");
    EXPECT_FALSE(StoreHas(std::string(Name.GetpChars()) + "/Channel/justtext"));
    EXPECT_FALSE(StoreHas(std::string(Name.GetpChars()) + "/Channel/; a comment"));
    Options.SetSection("Other");
    Value = "d";
    Options.ReadString("k", &Value);
    EXPECT_STREQ(Value.GetpChars(), "v");
    // Only these three keys were stored.
    int NumValues = 0;
    // The walk also meets folders, which add 0; the files are key and Url of Channel and k of
    // Other.
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(PathOf("home/.local/share/Tavolin/INI")))
        NumValues += Entry.is_regular_file();
    EXPECT_EQ(NumValues, 3);
    // A source that does not exist has to be passed over quietly.
    HalParseIniFile("no such file.ini");
}

TEST_F(HalSettingsTest, OverlongIniLinesAreSkippedInOnePass)
{
    CJString AppFolder;
    ASSERT_TRUE(HalGetApplicationFolder(&AppFolder));
    CJString Name;
    Name.Format("HalSettingsTest-long-%d.ini", static_cast<int>(getpid()));
    CJString Path = AppFolder;
    Path.AppendPath(Name);
    // A 1.6 MB line between two keys, and a line just within the limit.
    const std::string Fits = "fits=" + std::string(4096 - 5, 'f');
    const std::string Text = "[S]\nbefore=1\nlong=" + std::string(1600000, 'x') + "\nafter=2\n" + Fits + "\n";
    FILE* pFile = fopen(Path.GetpChars(), "wb");
    ASSERT_NE(pFile, nullptr);
    fwrite(Text.data(), 1, Text.size(), pFile);
    fclose(pFile);
    HalParseIniFile(Name.GetpChars());
    unlink(Path.GetpChars());

    const std::string Section = std::string(Name.GetpChars()) + "/S/";
    EXPECT_EQ(StoreFile(Section + "before"), "1");
    EXPECT_EQ(StoreFile(Section + "after"), "2");
    // An overlong line is dropped whole: no shortened value is stored, and reading goes on
    // properly with the line after it.
    EXPECT_FALSE(StoreHas(Section + "long"));
    EXPECT_EQ(StoreFile(Section + "fits").size(), 4096u - 5);
}

TEST_F(HalSettingsTest, OnlyAFileHoldsAValueAndNumbersSaturate)
{
    // "a/b" + "c" + "n" and "a" + "b" + "c" name the same place: a folder, which is no value.
    ASSERT_TRUE(HalWriteIniInt("a/b", "c", "n", 1));
    // Reading must look for a regular file, since a test for mere existence would accept the
    // folder a/b/c.
    EXPECT_EQ(HalReadIniInt("a", "b", "c", 7), 7);
    char Buffer[8] = "dflt";
    HalReadIniString("a", "b", "c", Buffer, sizeof Buffer);
    EXPECT_STREQ(Buffer, "dflt");

    // Planted by hand, because HalWriteIniInt takes an int and could not produce such a number.
    WriteFile("home/.local/share/Tavolin/INI/f/s/big", "99999999999");
    EXPECT_EQ(HalReadIniInt("f", "s", "big", 0), INT_MAX);
    WriteFile("home/.local/share/Tavolin/INI/f/s/small", "-99999999999");
    EXPECT_EQ(HalReadIniInt("f", "s", "small", 0), INT_MIN);
}

TEST_F(HalSettingsTest, OptionsFileCarries16BitTextsAndMasksIntegers)
{
    COptionsFile Options;
    EXPECT_STREQ(Options.GetFile(), "./Config.INI");
    EXPECT_STREQ(Options.GetSection(), "Options");
    // 0x263A does not fit in a byte, so the stored form has to carry the full width for the text
    // to come back wide.
    const u16 Wide[] = {'A', 0x263A, 0};
    EXPECT_TRUE(Options.WriteString("Name", CJString(Wide)));
    CJString Value("x");
    Options.ReadString("Name", &Value);
    EXPECT_TRUE(Value.IsUnicode());
    EXPECT_EQ(Value.GetAt(1), 0x263A);

    // With nothing stored, the default comes back as given; the masking applies to stored numbers
    // only.
    EXPECT_EQ(Options.ReadInt("Count", 42), 42);
    EXPECT_TRUE(Options.WriteInt("Count", 17));
    EXPECT_EQ(Options.ReadInt("Count", 42), 17);
    // The file does not hold the plain digits, so a number written by WriteInt has to be read back
    // through ReadInt.
    EXPECT_NE(StoreFile("Config.INI/Options/Count"), "17");

    EXPECT_STREQ(HalGetOptionsFileName("Tavolin", true).GetpChars(), "./Tavolin.CFG");
    EXPECT_STREQ(HalGetOptionsFileName("Tavolin", false).GetpChars(), "TavolinCD.INI");
    EXPECT_STREQ(GetOptionsFile().GetSection(), "Options");
}
