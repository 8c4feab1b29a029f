// Text layout: the word-wrap rule, lines split at newlines, wrapped and indented text, paragraphs with margins,
// the layout cache and the helpers built on the rule. Widths come from the font itself.
#include "frames/Font.h"

#include "FontTestSupport.h"
#include "frames/Frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class FontLayout : public FontTest
{
protected:
    int Width(const char* Text) { return m_Font.GetTextWidth(Text); }
    std::string Wrap(const char* Text, unsigned W, bool BreakWords, int* pTaken)
    {
        CJString Line("junk");
        *pTaken = m_Font.WrapLine(CJString(Text), W, &Line, BreakWords);
        return Line.GetpChars();
    }
    int LH() { return m_Font.GetLineHeight(); }
    CFont m_Font;
};
} // namespace

TEST_F(FontLayout, WrapLineTakesWholeWordsWhileTheyFitAndBreaksOnlyAFirstWordTooWide)
{
    int Taken = 0;
    EXPECT_EQ(Wrap("hello world", Width("hello ") + 1, false, &Taken), "hello");
    EXPECT_EQ(Taken, 6);
    // Exactly the width of "hello " does not fit: the comparison is "below".
    EXPECT_EQ(Wrap("hello world", Width("hello "), false, &Taken), "");
    EXPECT_EQ(Taken, 0);
    EXPECT_EQ(Wrap("hello world", Width("hello world") + 1, false, &Taken), "hello world");
    EXPECT_EQ(Taken, 11);
    // A first word too wide: a fragment of it with BreakWords, nothing without.
    EXPECT_EQ(Wrap("wonderful day", Width("won") + 1, true, &Taken), "won");
    EXPECT_EQ(Taken, 3);
    EXPECT_EQ(Wrap("wonderful day", Width("won") + 1, false, &Taken), "");
    EXPECT_EQ(Taken, 0);
    // A newline ends the line and is taken with it; a first word ending in one is never broken.
    EXPECT_EQ(Wrap("ab\ncd", 1000, false, &Taken), "ab");
    EXPECT_EQ(Taken, 3);
    EXPECT_EQ(Wrap("abcdef\ncd", Width("ab"), true, &Taken), "");
    EXPECT_EQ(Taken, 0);
    // A negative width never limits; a 16-bit text wraps the same way.
    EXPECT_EQ(Wrap("one two", static_cast<unsigned>(-1), false, &Taken), "one two");
    const u16 Wide[] = {'o', 'n', 'e', ' ', 0x416, 0};
    CJString Line;
    EXPECT_EQ(m_Font.WrapLine(CJString(Wide), static_cast<unsigned>(Width("one ") + 1), &Line, false), 4);
    EXPECT_STREQ(Line.GetpChars(), "one");
}

TEST_F(FontLayout, WrappedTextStopsAtAFirstWordEndingInANewlineThatDoesNotFit)
{
    CFrame Dest;
    Dest.Create(400, 200, 16);
    // Three lines at a width that holds one word each.
    const int W = Width("three ") + 1;
    EXPECT_EQ(m_Font.DrawWrappedText(&Dest, 0, 20, "one two three", W, 2, 0), 3 * (LH() + 2));
    CRect Drawn;
    Dest.GetOpaqueRect(&Drawn);
    EXPECT_GT(Drawn.Height(), 2 * LH());
    EXPECT_EQ(m_Font.DrawWrappedText(nullptr, 0, 0, "one  two", Width("one ") + 1, 0, 0), 2 * LH());
    EXPECT_EQ(m_Font.DrawWrappedText(nullptr, 0, 0, "toolongword\nx", Width("tool"), 0, 0), 0);
    // The indent narrows and moves the given number of lines: "one" alone, then the rest at the full width.
    const int Full = Width("two three") + 1;
    const int Indent = Full - Width("one ") - 1;
    CFrame Indented;
    Indented.Create(400, 200, 16);
    EXPECT_EQ(m_Font.DrawIndentedWrappedText(&Indented, 0, 20, "one two three", Full, Indent, 1, 0, 0), 2 * LH());
    CFrame Expected;
    Expected.Create(400, 200, 16);
    m_Font.DrawText(&Expected, Indent, 20, "one", 0, 0);
    m_Font.DrawText(&Expected, 0, 20 + LH(), "two three", 0, 0);
    EXPECT_EQ(0, std::memcmp(Indented.m_pBuffer, Expected.m_pBuffer, 400 * 200 * 2));
}

TEST_F(FontLayout, MultiLineTextCountsEmptyLinesAndATrailingNewlineEndsTheText)
{
    CFrame Dest;
    Dest.Create(100, 200, 16);
    int EndY = 0;
    EXPECT_EQ(m_Font.DrawMultiLineText(&Dest, 0, 10, "a\n\nb", 3, 0, &EndY), 3);
    EXPECT_EQ(EndY, 10 + 3 * (LH() + 3));
    EXPECT_EQ(m_Font.DrawMultiLineText(&Dest, 0, 10, "a\nb\n", 0, 0, &EndY), 2);
    EXPECT_EQ(m_Font.GetTextHeight("a\nb\n", 1), 3 * (LH() + 1));
    EXPECT_EQ(m_Font.GetTextHeight("", 1), LH() + 1);
    EXPECT_EQ(m_Font.GetMaxLineWidth("ab\nabcd\nabc"), static_cast<unsigned>(Width("abcd")));
    EXPECT_EQ(m_Font.GetMaxLineWidth(""), 0u);
}

TEST_F(FontLayout, ParagraphsUseFirstAndNextMarginsAndMoveAWordTooWideForTheFirstLineDown)
{
    const int Word = Width("word");
    // The first line's width is too small for "word", the next lines' holds it: an empty first line.
    int y = 0;
    EXPECT_EQ(m_Font.DrawParagraph(nullptr, 0, &y, "word", 100, 1, 0, 100 - Word, 0, 0, 0, 0), 2);
    EXPECT_EQ(y, 2 * (LH() + 1));
    // Equal widths break the word instead.
    y = 0;
    EXPECT_EQ(m_Font.DrawParagraph(nullptr, 0, &y, "word", Word, 0, 0, 0, 0, 0, 0, 0), 2);

    // Right edges: left aligned lines end at margin + width, right aligned ones at margin + available width.
    unsigned MaxRight = 0, LastRight = 0;
    const int W = Width("aa bb ") + 1;
    EXPECT_EQ(m_Font.MeasureParagraph("aa bb cc", W + 10, 0, 0, 10, 0, 2, 0, 0, &MaxRight, &LastRight), 2);
    EXPECT_EQ(MaxRight, static_cast<unsigned>(W + 10));
    EXPECT_EQ(LastRight, static_cast<unsigned>(W + 10));
    EXPECT_EQ(m_Font.MeasureParagraph("aa bb cc", W + 10, 0, 0, 10, 0, 0, 0, 0, &MaxRight, &LastRight), 2);
    EXPECT_EQ(LastRight, static_cast<unsigned>(Width("cc")));

    // Each newline starts a paragraph with the first-line margins again.
    CFrame Dest;
    Dest.Create(300, 200, 16);
    EXPECT_EQ(m_Font.DrawMultiLineTextInRect(&Dest, 0, 0, "aa bb cc\naa", W + 10, 0, 0, 10, 0, 0, 0, 0), 3);
}

TEST_F(FontLayout, TheLayoutIsKeptForTheSameTextObjectAndArguments)
{
    const CJString Text("one two three four");
    const int W = Width("one two ") + 1;
    const int Lines = m_Font.GetLayoutLineCount(Text, W, 2, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Lines, 3);
    EXPECT_EQ(m_Font.GetLayoutHeight(Text, W, 2, 0, 0, 0, 0, 0, 0), 3 * LH() + 2 * 2);
    EXPECT_EQ(m_Font.GetLayoutWidth(Text, W, 2, 0, 0, 0, 0, 0, 0), static_cast<unsigned>(Width("one two")));
    EXPECT_EQ(m_Font.GetLayoutLastLineRight(Text, W, 2, 0, 0, 0, 0, 0, 0), static_cast<unsigned>(Width("four")));
    // Bigger letters: the same question is answered from the cache, a changed argument measures again.
    m_Font.SetPointSize(40.0f);
    EXPECT_EQ(m_Font.GetLayoutLineCount(Text, W, 2, 0, 0, 0, 0, 0, 0), 3);
    EXPECT_GT(m_Font.GetLayoutLineCount(Text, W, 3, 0, 0, 0, 0, 0, 0), 3);
    // So does another text object with the same characters.
    m_Font.SetPointSize(12.0f);
    const CJString Copy("one two three four");
    EXPECT_EQ(m_Font.GetLayoutLineCount(Copy, W, 3, 0, 0, 0, 0, 0, 0), 3);
    // An empty text: no line, and the height is minus one gap.
    const CJString Empty;
    EXPECT_EQ(m_Font.GetLayoutLineCount(Empty, W, 5, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(m_Font.GetLayoutHeight(Empty, W, 5, 0, 0, 0, 0, 0, 0), -5);
}

TEST_F(FontLayout, WordWrapJoinsWrappedLinesAndCountWrappedLinesCountsThem)
{
    const int W = Width("one two ") + 1;
    EXPECT_STREQ(m_Font.WordWrap("one two three", W).GetpChars(), "one two\nthree");
    EXPECT_STREQ(m_Font.WordWrap("", W).GetpChars(), "");
    EXPECT_EQ(m_Font.CountWrappedLines("one two three", W), 2);
    EXPECT_EQ(m_Font.CountWrappedLines("one two three", 1), 0);
    EXPECT_EQ(m_Font.CountWrappedLines("a\nb\nc", 1000), 3);
}

// A text too wide for its room keeps its longest start that fits beside "...", blanks at the end of that start
// dropped; a text that fits stays whole, and a room too narrow for anything else holds "..." alone.
TEST_F(FontLayout, FitWithEllipsisKeepsTheLongestStartThatFitsBesideTheDots)
{
    const CJString Name("Bartholomew and Max");
    const auto Fit = [&](int Room) { return std::string(m_Font.FitWithEllipsis(Name, Room).GetpChars()); };
    const struct
    {
        int Room;
        const char* Shown;
    } Cases[] = {{Width("Bartholomew and Max"), "Bartholomew and Max"},
                 {Width("Bartholomew and Max") - 1, "Bartholomew and M..."},
                 {Width("Bartholomew and..."), "Bartholomew and..."},
                 {Width("Bartholomew and...") - 1, "Bartholomew an..."},
                 {Width("Bartholomew ..."), "Bartholomew..."},
                 {Width("..."), "..."},
                 {Width("...") - 1, "..."}};
    for (const auto& Case : Cases)
        EXPECT_EQ(Fit(Case.Room), Case.Shown) << Case.Room;
}
