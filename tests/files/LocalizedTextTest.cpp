// Tests of reading "Local.txt", lookups, appended entries, the placeholder check and the time texts.
#include "files/LocalizedText.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{
// Gives each test a fresh table and helpers that write Local.txt, load it and look texts up. Tests
// that load several times reuse the one table, so every Load has to replace what the one before
// left behind. Where a lookup would return the same text on a hit and on a miss, the tests read
// the file back instead, since a miss appends to it.
class LocalizedTextTest : public TempDirTest
{
protected:
    // Loads Text as Local.txt into a table of the test's own.
    bool Load(const std::string& Text)
    {
        // The file must be written first, and both calls must resolve the bare name to the same
        // directory.
        WriteFile("Local.txt", Text);
        return m_Table.Load("Local.txt");
    }
    // LocalizeString replaces the text in place, so a miss returns the English unchanged. A miss
    // can also append to Local.txt, so a call here may change the file.
    CJString Translate(const char* English, const char* Note = nullptr)
    {
        CJString Text(English);
        m_Table.LocalizeString(&Text, Note);
        return Text;
    }

    CLocalizedText m_Table;
};
} // namespace

TEST_F(LocalizedTextTest, EntriesTranslateByExactEnglishText)
{
    // Mixes what the reader must accept: both kinds of line end, tags in either case, texts over
    // several lines, words after the end tag of a translation, and a separator line of blanks and
    // a tab.
    ASSERT_TRUE(Load("ENGLISH: Play[END]\r\n"
                     "LOCALIZED: Spielen[END]\r\n"
                     "\r\n"
                     "english: Line one\n"
                     "line two\n"
                     "line three[END]\n"
                     "localized: Zeile[END] dropped\n"
                     "  \t\n"
                     "ENGLISH: Round[END] (Means level or stage as in Round 5)\n"
                     "LOCALIZED: Runde[END]\n"
                     "ENGLISH: Trailing[END]  \n"
                     "LOCALIZED: Hinten[END]\n"));
    EXPECT_STREQ(Translate("Play").GetpChars(), "Spielen");
    // Lines of one text are joined by a single "\n", with none after the last.
    EXPECT_STREQ(Translate("Line one\nline two\nline three").GetpChars(), "Zeile");
    // A note is part of the key.
    EXPECT_STREQ(Translate("Round", "Means level or stage as in Round 5").GetpChars(), "Runde");
    EXPECT_STREQ(Translate("Round").GetpChars(), "Round");
    // Blanks after the end tag keep it in the key, so the program's text finds nothing.
    EXPECT_STREQ(Translate("Trailing").GetpChars(), "Trailing");
    // The two lookups that missed above do not count as errors.
    EXPECT_FALSE(m_Table.HasErrors());
}

TEST_F(LocalizedTextTest, MissingTextsAreAppendedOncePerRun)
{
    ASSERT_TRUE(Load("ENGLISH: Play[END]\r\nLOCALIZED: Spielen[END]\r\n"));
    const std::string Before = ReadFile("Local.txt");
    EXPECT_STREQ(Translate("New text").GetpChars(), "New text");
    // The second lookup must not append a second entry; the exact comparison below would show it.
    EXPECT_STREQ(Translate("New text").GetpChars(), "New text");
    EXPECT_STREQ(Translate("Noted", "a note").GetpChars(), "Noted");
    EXPECT_STREQ(Translate("").GetpChars(), "");
    const std::string After = ReadFile("Local.txt");
    // The old content must stay byte for byte. This is an ASSERT because substr below throws if
    // the file has become shorter than Before.
    ASSERT_EQ(After.compare(0, Before.size(), Before), 0);
    // A new entry carries the English as its own translation, and a note follows the end tag in
    // parentheses. The empty text looked up above leaves no entry.
    EXPECT_EQ(After.substr(Before.size()), "ENGLISH: New text[END]\r\nLOCALIZED: New text[END]\r\n\r\n"
                                           "ENGLISH: Noted[END] (a note)\r\nLOCALIZED: Noted[END]\r\n\r\n");
    // The appended entries read back as entries.
    CLocalizedText Again;
    ASSERT_TRUE(Again.Load("Local.txt"));
    CJString Text("Noted");
    Again.LocalizeString(&Text, "a note");
    // "Noted" reads the same whether found or not, so the unchanged file is the proof that text
    // and note matched the appended key.
    EXPECT_EQ(ReadFile("Local.txt"), After);
}

TEST_F(LocalizedTextTest, AppendedEntriesStartOnALineOfTheirOwn)
{
    // The last line of the file has no line end: the new entry must not be glued onto it.
    ASSERT_TRUE(Load("ENGLISH: Play[END]\r\nLOCALIZED: Spielen[END]"));
    EXPECT_STREQ(Translate("New text").GetpChars(), "New text");
    // rfind with position 0 can match only at the start, so this tests the prefix, including the
    // "\r\n" put in before the new entry.
    EXPECT_EQ(ReadFile("Local.txt").rfind("ENGLISH: Play[END]\r\nLOCALIZED: Spielen[END]\r\nENGLISH: ", 0), 0u);
    CLocalizedText Again;
    ASSERT_TRUE(Again.Load("Local.txt"));
    CJString Text("New text");
    Again.LocalizeString(&Text, nullptr);
    EXPECT_FALSE(Again.HasErrors());

    // The same in a 16-bit file, whose line end is a 16-bit one.
    std::string Wide = "\xFE\xFF";
    // After the FE FF mark each character is two bytes, high byte first, so plain letters get a
    // leading zero.
    for (const char Char : std::string("ENGLISH: Play[END]\r\nLOCALIZED: Spielen[END]"))
        Wide += std::string{'\0', Char};
    // The same table already appended "New text" to the previous file. Loading has to forget that,
    // or nothing would be appended here.
    ASSERT_TRUE(Load(Wide));
    EXPECT_STREQ(Translate("New text").GetpChars(), "New text");
    // The length 4 is needed because the literal starts with a zero byte and would otherwise give
    // an empty string.
    EXPECT_EQ(ReadFile("Local.txt").compare(Wide.size(), 4, std::string("\0\r\0\n", 4)), 0);
    CLocalizedText WideAgain;
    EXPECT_TRUE(WideAgain.Load("Local.txt"));
}

TEST_F(LocalizedTextTest, ALongTextIsReadInOnePass)
{
    // 40,000 lines of one English text, and the same without its "[END]": both are read once, line by line.
    std::string English;
    for (int i = 0; i < 40000; ++i)
        English += (i ? "\nline " : "line ") + std::to_string(i);
    ASSERT_TRUE(Load("ENGLISH: " + English + "[END]\nLOCALIZED: Lang[END]\n"));
    EXPECT_STREQ(Translate(English.c_str()).GetpChars(), "Lang");

    // With no end tag the text runs to the end of the file, which makes the load fail.
    EXPECT_FALSE(Load("ENGLISH: " + English + "\n"));
    EXPECT_TRUE(m_Table.HasErrors());
}

TEST_F(LocalizedTextTest, AMalformedFileIsReportedAndTheProgramGoesOnInEnglish)
{
    // In order: text outside an entry, no blank after the tag, a new entry before the end tag, a
    // translation without an end tag, a missing LOCALIZED tag, two placeholders against one, and
    // an unclosed bracket after a placeholder.
    const char* const Damaged[] = {
        "stray text\nENGLISH: Play[END]\nLOCALIZED: Spielen[END]\n",
        "ENGLISH:Play[END]\nLOCALIZED: Spielen[END]\n",
        "ENGLISH: Play\nENGLISH: Other[END]\nLOCALIZED: x[END]\n",
        "ENGLISH: Play[END]\nLOCALIZED: Spielen\n",
        "ENGLISH: Play[END]\nSpielen[END]\n",
        "ENGLISH: Score %d of %d[END]\nLOCALIZED: Punkte %d[END]\n",
        "ENGLISH: Bad %d[Rings[END]\nLOCALIZED: x[END]\n",
    };
    for (const char* Text : Damaged)
    {
        EXPECT_FALSE(Load(Text)) << Text;
        EXPECT_TRUE(m_Table.HasErrors()) << Text;
        EXPECT_FALSE(m_Table.IsLoaded()) << Text;
        // The first file also holds a well-formed entry for "Play", yet a failed load must leave
        // it unused.
        EXPECT_STREQ(Translate("Play").GetpChars(), "Play") << Text;
    }
    // Nothing was appended to a file that was not loaded.
    EXPECT_EQ(ReadFile("Local.txt"), Damaged[6]);
    // No file at all: English, nothing written.
    CLocalizedText Empty;
    EXPECT_FALSE(Empty.Load("Absent.txt"));
}

TEST_F(LocalizedTextTest, PlaceholdersMustSurviveTranslationInAnyOrder)
{
    // The percent signs in "100% sure" and "5%." are plain text: the translation drops them and no
    // error is reported.
    ASSERT_TRUE(Load("ENGLISH: %s[ProductName] has %d[Rings] rings, 100% sure, 5%. %d%%[END]\n"
                     "LOCALIZED: %d%% %d[Rings] Ringe: %s[ProductName][END]\n"));
    EXPECT_FALSE(m_Table.HasErrors());
    EXPECT_STREQ(Translate("%s[ProductName] has %d[Rings] rings, 100% sure, 5%. %d%%").GetpChars(),
                 "%d%% %d[Rings] Ringe: %s[ProductName]");
    // A lookup that finds a translation missing a placeholder reports it and keeps the translation.
    g_CheckLocalizationTokens = 0;
    // With the check off, a translation with one "%d" for two loads without complaint.
    ASSERT_TRUE(Load("ENGLISH: %d and %d[END]\nLOCALIZED: %d[END]\n"));
    EXPECT_STREQ(Translate("%d and %d").GetpChars(), "%d");
    EXPECT_FALSE(m_Table.HasErrors());
    g_CheckLocalizationTokens = 1;
    // The entry is still the one loaded with the check off, so the error arises in the lookup
    // itself.
    EXPECT_STREQ(Translate("%d and %d").GetpChars(), "%d");
    EXPECT_TRUE(m_Table.HasErrors());
}

TEST_F(LocalizedTextTest, SixteenBitFilesAreRead)
{
    std::string Text = "\xFE\xFF";
    const auto Add = [&Text](const std::string& Chars) {
        for (const char Char : Chars)
            Text += std::string{'\0', Char};
    };
    const std::string Smiley{'\x26', '\x3A'};
    Add("ENGLISH: Hi[END]\r\nLOCALIZED: ");
    Text += Smiley;
    Add("[END]\r\n");
    // A text of several lines, one of them 16-bit, in either half.
    Add("ENGLISH: Two\r\nlines[END]\r\nLOCALIZED: Zwei\r\n");
    Text += Smiley;
    Add("[END]\r\n");
    ASSERT_TRUE(Load(Text));
    const CJString Translated = Translate("Hi");
    ASSERT_TRUE(Translated.IsUnicode());
    EXPECT_EQ(Translated.GetAt(0), 0x263A);
    const CJString Lines = Translate("Two\nlines");
    ASSERT_TRUE(Lines.IsUnicode());
    // Four letters of "Zwei", one "\n" for the "\r\n" in the file, and one 16-bit character make
    // 6.
    EXPECT_EQ(Lines.GetLen(), 6);
    EXPECT_EQ(Lines.Mid(0, 5), "Zwei\n");
    EXPECT_EQ(Lines.GetAt(5), 0x263A);
}

TEST_F(LocalizedTextTest, RegisteredStringsAreTranslatedByLoad)
{
    // These exist before the load, which must update them without any lookup call from the test.
    CLocalizedString Play("Play");
    CLocalizedString Empty("");
    CLocalizedString Noted("Round", "a note");
    ASSERT_TRUE(Load("ENGLISH: Play[END]\nLOCALIZED: Spielen[END]\n"
                     "ENGLISH: Round[END] (a note)\nLOCALIZED: Runde[END]\n"));
    EXPECT_STREQ(Play.GetpChars(), "Spielen");
    EXPECT_STREQ(Play.GetEnglish(), "Play");
    EXPECT_STREQ(Noted.GetpChars(), "Runde");
    EXPECT_STREQ(Empty.GetpChars(), "");
    CEnglishAndLocalizedString Pair(CJString("Play"), CJString());
    Pair.Localize();
    EXPECT_STREQ(Pair.GetLocalized().GetpChars(), "Play"); // the global table has no file loaded
    EXPECT_FALSE(IsDigitsOnlyTextMode());
}

TEST(CJStringTime, ClockAndDurationTexts)
{
    CJString Text;
    Text.FormatTime(1065.0f);
    EXPECT_STREQ(Text.GetpChars(), "00:17:45");
    // 222 * 3600 = 799200 leaves 1065 seconds, or 17:45. Hours run on past 24 instead of turning
    // into days.
    Text.FormatTime(800265.0f);
    EXPECT_STREQ(Text.GetpChars(), "222:17:45");
    Text.FormatTime(3600.0f);
    EXPECT_STREQ(Text.GetpChars(), "01:00:00");
    Text.FormatTimeHundredths("%d:%02d:%02d", 75.5f);
    EXPECT_STREQ(Text.GetpChars(), "1:15:50");
    // 9 * 86400 = 777600 leaves 22665 seconds, which is 6:17:45; from a day up the seconds are
    // dropped.
    Text.FormatDuration(800265.0f);
    EXPECT_STREQ(Text.GetpChars(), "9d 6:17m");
    Text.FormatDuration(43622.0f);
    EXPECT_STREQ(Text.GetpChars(), "12:07:02s");
    Text.FormatDuration(1065.0f);
    EXPECT_STREQ(Text.GetpChars(), "17:45");
    // A whole hour or day shows in the larger unit.
    Text.FormatDuration(3600.0f);
    EXPECT_STREQ(Text.GetpChars(), "1:00:00s");
    Text.FormatDuration(86400.0f);
    EXPECT_STREQ(Text.GetpChars(), "1d 0:00m");
    Text.FormatDuration(3599.0f);
    EXPECT_STREQ(Text.GetpChars(), "59:59");
}

TEST(CJStringTime, ValuesFromDamagedFilesSaturate)
{
    const float Huge[] = {1.0e30f, std::numeric_limits<float>::infinity()};
    CJString Text;
    CJString Capped;
    for (const float Seconds : Huge)
    {
        // 1.0e11 is already past the limit, so its text serves as the expected one without
        // spelling the limit out.
        Capped.FormatTime(1.0e11f);
        Text.FormatTime(Seconds);
        EXPECT_STREQ(Text.GetpChars(), Capped.GetpChars());
        Capped.FormatDuration(1.0e11f);
        Text.FormatDuration(Seconds);
        EXPECT_STREQ(Text.GetpChars(), Capped.GetpChars());
        Capped.FormatTimeHundredths("%d:%02d:%02d", 1.0e11f);
        Text.FormatTimeHundredths("%d:%02d:%02d", Seconds);
        EXPECT_STREQ(Text.GetpChars(), Capped.GetpChars());
    }
    EXPECT_EQ(Text.GetpChars()[0], '1'); // positive, not a wrapped negative
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // NaN counts as zero, and its sign, flipped in the last case, must not show.
    Text.FormatTime(NaN);
    EXPECT_STREQ(Text.GetpChars(), "00:00:00");
    Text.FormatDuration(NaN);
    EXPECT_STREQ(Text.GetpChars(), "0:00");
    Text.FormatTimeHundredths("%d:%02d:%02d", -NaN);
    EXPECT_STREQ(Text.GetpChars(), "0:00:00");
}
