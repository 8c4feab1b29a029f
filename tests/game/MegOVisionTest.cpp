// The message panel: wrapping, the line and height caps, the timing, the fade and the blink.
#include "game/MegOVision.h"

#include "GameTestSupport.h"
#include "blit/BlitType.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
class MegOVision : public GameDataTest
{
protected:
    std::unique_ptr<CMegOVision> Panel(int Width, int Height)
    {
        return std::unique_ptr<CMegOVision>(JNEW CMegOVision(&m_Font, &m_Font, &m_Font, 0, 0, Width, Height));
    }
    CFont m_Font;
};
} // namespace

TEST_F(MegOVision, ShortWordsInANarrowPanelFillTenLinesAndTheRestIsLost)
{
    // Each word with its blank fits the width, no two words do.
    const char* Words[] = {"one", "two", "six", "ten", "red", "big", "cat", "dog", "fox", "owl", "bee", "ant"};
    int Width = 0;
    for (const char* Word : Words)
        Width = std::max(Width, m_Font.GetTextWidth((std::string(Word) + " ").c_str()) + 1);
    auto pPanel = Panel(Width, 1000);
    pPanel->SetMessage(CJString("one two six ten red big cat dog fox owl bee ant"), 0, 4.0f, false);
    ASSERT_EQ(pPanel->GetNumLines(), 10u);
    EXPECT_STREQ(pPanel->GetLine(0).GetpChars(), "one");
    EXPECT_STREQ(pPanel->GetLine(9).GetpChars(), "owl");
    // Each line is its point size high, or as deep as its letters reach ("dog").
    int Height = 0;
    for (u32 i = 0; i < 10; ++i)
        Height += std::max(m_Font.GetPointSize(), m_Font.GetMaxLetterBottom(pPanel->GetLine(i)));
    EXPECT_GT(Height, 10 * m_Font.GetPointSize());
    EXPECT_EQ(pPanel->GetHeightUsed(), Height);
    // A further line is dropped as well.
    pPanel->AddText(CJString("more"), 0);
    EXPECT_EQ(pPanel->GetNumLines(), 10u);
}

TEST_F(MegOVision, LinesBeyondThePanelHeightAreDroppedAndShorterOnesMayFollow)
{
    m_Font.SetPointSize(20.0f);
    CFont Small;
    Small.SetPointSize(8.0f);
    std::unique_ptr<CMegOVision> pPanel(JNEW CMegOVision(&Small, &m_Font, &Small, 0, 0, 400, 50));
    pPanel->SetMessage(CJString("Headline"), 1, 0.0f, false);
    pPanel->AddText(CJString("Second headline"), 1);
    pPanel->AddText(CJString("Third headline"), 1); // 60 > 50: dropped
    EXPECT_EQ(pPanel->GetNumLines(), 2u);
    pPanel->AddText(CJString("detail"), 0); // 40 + 8 fits
    ASSERT_EQ(pPanel->GetNumLines(), 3u);
    EXPECT_STREQ(pPanel->GetLine(2).GetpChars(), "detail");
}

TEST_F(MegOVision, BlankOnlyAndEmptyTextsAddNothingAndLinesAreTrimmed)
{
    auto pPanel = Panel(400, 400);
    pPanel->Clear();
    pPanel->AddText(CJString(" \t\r\n  "), 0);
    pPanel->AddText(CJString(""), 0);
    EXPECT_EQ(pPanel->GetNumLines(), 0u);
    pPanel->AddText(CJString("   spaced out  "), 0);
    ASSERT_EQ(pPanel->GetNumLines(), 1u);
    EXPECT_STREQ(pPanel->GetLine(0).GetpChars(), "spaced out");
}

TEST_F(MegOVision, APanelNarrowerThanALetterStillEndsWithOneLetterALine)
{
    auto pPanel = Panel(1, 1000);
    pPanel->SetMessage(CJString("ab cd"), 0, 0.0f, false);
    ASSERT_EQ(pPanel->GetNumLines(), 4u);
    const char* Expected[] = {"a", "b", "c", "d"};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_STREQ(pPanel->GetLine(i).GetpChars(), Expected[i]);
}

TEST_F(MegOVision, LinesBreakAtBlanksAndAfterSlashesNeverInsideAWord)
{
    const struct
    {
        const char* Text;
        const char* WidthOf; // the panel is exactly as wide as this
    } kCases[] = {
        // The word fits exactly, though not with the blank after it.
        {"SCREENSHOT SAVED", "SCREENSHOT"},
        {"/home/player/.local/share/Tavolin/Tavolin Screen Shot 00.TGA", "/home/player/"},
        {"/home/player/.local/share/Tavolin/Tavolin Screen Shot 00.TGA", "Tavolin Screen"},
        {"Screenshot could not be saved Tavolin Screen Shot %02d.jpg", "Screenshot could"},
    };
    for (const auto& Case : kCases)
    {
        const int Width = m_Font.GetTextWidth(Case.WidthOf);
        auto pPanel = Panel(Width, 1000);
        pPanel->SetMessage(CJString(Case.Text), 0, 0.0f, false);
        const std::string Text = Case.Text;
        std::size_t At = 0;
        for (u32 i = 0; i < pPanel->GetNumLines(); ++i)
        {
            const std::string Line = pPanel->GetLine(i).GetpChars();
            while (At < Text.size() && Text[At] == ' ')
                ++At;
            ASSERT_EQ(Text.compare(At, Line.size(), Line), 0) << Case.Text << ": line " << i << " '" << Line << "'";
            At += Line.size();
            EXPECT_TRUE(Line.back() == '/' || At == Text.size() || Text[At] == ' ')
                << Case.Text << ": line " << i << " '" << Line << "' ends inside a word";
            EXPECT_LE(m_Font.GetTextWidth(Line.c_str()), Width) << Case.Text << ": line " << i << " '" << Line << "'";
        }
        EXPECT_EQ(At, Text.size()) << Case.Text << ": every word is shown";
    }
}

TEST_F(MegOVision, AWordWiderThanThePanelIsLaidWholeInASmallerSizeOfTheSameFace)
{
    m_Font.SetPointSize(24.0f);
    const struct
    {
        const char* Text;
        const char* WidthOf; // the panel is as wide as this, narrower than a word of the text
        std::vector<std::string> Lines;
    } kCases[] = {{"SCREENSHOT SAVED", "SCREENSHO", {"SCREENSHOT", "SAVED"}},
                  {"Tavolin Screen Shot 00.TGA", "Scree", {"Tavolin", "Screen", "Shot", "00.TGA"}}};
    for (const auto& Case : kCases)
    {
        const int Width = m_Font.GetTextWidth(Case.WidthOf);
        auto pPanel = Panel(Width, 1000);
        pPanel->SetMessage(CJString(Case.Text), 0, 0.0f, false);
        ASSERT_EQ(pPanel->GetNumLines(), Case.Lines.size()) << Case.Text;
        for (u32 i = 0; i < pPanel->GetNumLines(); ++i)
        {
            EXPECT_EQ(pPanel->GetLine(i).GetpChars(), Case.Lines[i]) << Case.Text;
            CFont* pFont = pPanel->GetLineFont(i);
            EXPECT_LE(pFont->GetTextWidth(pPanel->GetLine(i)), Width) << Case.Lines[i];
            // Only a line that would not fit takes a smaller size, and of the same face.
            if (m_Font.GetTextWidth(pPanel->GetLine(i)) > Width)
            {
                EXPECT_LT(pFont->GetPointSize(), 24) << Case.Lines[i];
                EXPECT_EQ(pFont->m_FontFamily, m_Font.m_FontFamily);
            }
            else
                EXPECT_EQ(pFont, &m_Font) << Case.Lines[i];
        }
    }
}

// The smaller size is the largest that holds the word: a panel exactly as wide as the word at S points lays it at S
// points, for sizes well below the style's and just below it.
TEST_F(MegOVision, APanelExactlyAsWideAsAWordAtASmallerSizeLaysItAtThatSize)
{
    m_Font.SetPointSize(24.0f);
    const CJString Word("SCREENSHOT");
    auto WidthAt = [&](int Size) {
        // The same face in another size, made as the panel makes its smaller sizes.
        std::unique_ptr<CFont> pSized(static_cast<CFont*>(m_Font.Clone(__FILE__, __LINE__)));
        pSized->SetPointSize(static_cast<float>(Size));
        return pSized->GetTextWidth(Word);
    };
    for (int Size : {23, 20, 16, 12, 9})
    {
        const int Width = WidthAt(Size);
        // Only a size whose word is narrower than the next size's word is the largest to fit its width.
        ASSERT_LT(Width, WidthAt(Size + 1)) << Size;
        auto pPanel = Panel(Width, 1000);
        pPanel->SetMessage(Word, 0, 0.0f, false);
        ASSERT_EQ(pPanel->GetNumLines(), 1u) << Size;
        EXPECT_STREQ(pPanel->GetLine(0).GetpChars(), "SCREENSHOT") << Size;
        EXPECT_EQ(pPanel->GetLineFont(0)->GetPointSize(), Size) << "a panel " << Width << " wide";
    }
}

TEST_F(MegOVision, APositiveTimeRunsOutAndClearsWhileZeroStaysAndAddTextKeepsTheTime)
{
    auto pPanel = Panel(400, 400);
    pPanel->SetMessage(CJString("Round 1"), 1, 4.0f, false);
    pPanel->Update(3.0f);
    pPanel->AddText(CJString("Score"), 0); // does not restart the time
    EXPECT_FLOAT_EQ(pPanel->GetTimeLeft(), 1.0f);
    pPanel->ExtendTime(0.5f); // only lengthens
    EXPECT_FLOAT_EQ(pPanel->GetTimeLeft(), 1.0f);
    pPanel->Update(1.5f);
    EXPECT_EQ(pPanel->GetNumLines(), 0u);
    EXPECT_EQ(pPanel->GetTimeLeft(), 0.0f);

    pPanel->SetMessage(CJString("Game Over"), 1, 0.0f, true);
    for (int i = 0; i < 600; ++i)
        pPanel->Update(1.0f / 60.0f);
    EXPECT_EQ(pPanel->GetNumLines(), 1u);
}

TEST_F(MegOVision, ThePanelFadesLinearlyOverItsLastHalfSecond)
{
    const struct
    {
        float TimeLeft;
        float Fade;
    } kCases[] = {{3.0f, 1.0f}, {0.6f, 1.0f}, {0.5f, 1.0f}, {0.25f, 0.5f}, {0.1f, 0.2f}, {0.0f, 1.0f}};
    for (const auto& Case : kCases)
    {
        auto pPanel = Panel(400, 400);
        pPanel->SetMessage(CJString("Fading"), 1, Case.TimeLeft, false);
        float A = -1.0f, B = -1.0f;
        pPanel->StepOpacities(&A, &B);
        EXPECT_NEAR(A, Case.Fade, 1e-5f) << "time left " << Case.TimeLeft;
        EXPECT_NEAR(B, Case.Fade, 1e-5f) << "time left " << Case.TimeLeft;
    }
}

TEST_F(MegOVision, BlinkingShowsThreeQuartersOfASecondFadesAQuarterAndHidesHalfASecond)
{
    // The phase advances 1/60 s a draw; the opacity of the blinking part after so many draws.
    const struct
    {
        int Draws;
        float Blink;
    } kCases[] = {{1, 1.0f},  {30, 1.0f}, {44, 1.0f}, {51, 0.6f},  {57, 0.2f},
                  {62, 0.0f}, {80, 0.0f}, {89, 0.0f}, {100, 1.0f}, {141, 0.6f}};
    for (const auto& Case : kCases)
    {
        auto pPanel = Panel(400, 400);
        pPanel->SetMessage(CJString("Blink"), 1, 0.0f, true);
        float A = 0.0f, B = 0.0f;
        for (int i = 0; i < Case.Draws; ++i)
            pPanel->StepOpacities(&A, &B);
        EXPECT_NEAR(B, Case.Blink, 1e-3f) << Case.Draws << " draws";
        EXPECT_EQ(A, 1.0f);
    }
}

TEST_F(MegOVision, DrawingRestoresTheSharedBlendLevels)
{
    CFrame Frame;
    Frame.Create(200, 200, 16);
    auto pPanel = Panel(200, 200);
    pPanel->SetMessage(CJString("Blink"), 1, 0.25f, true);
    pPanel->Draw(&Frame);
    CBlitTypeList* pList = GetBlitTypeList();
    for (const char* Name : {"Transparent Mask", "Normal", "Blend Black Bias"})
    {
        const int Index = pList->Find(Name, -1);
        ASSERT_GE(Index, 0) << Name;
        EXPECT_EQ(pList->GetValue(Index)->GetBlendLevel(), 1.0f) << Name;
    }
}

// A round's start: its number and "Begin" in the headline font with the round's name between them in the small one.
// Each line lies below the one before, with at least a blank row between their letters.
TEST_F(MegOVision, TheRoundStartsThreeLinesLieOneBelowTheOther)
{
    CFont Headline, Detail;
    for (CFont* pFont : {&Headline, &Detail})
    {
        pFont->SetPropertiesToDefaults();
        pFont->m_Color = CColor(255, 255, 255, 255);
    }
    Headline.SetPointSize(22.0f);
    Headline.SetGenerateAllCaps(true);
    Detail.SetPointSize(10.0f);
    std::unique_ptr<CMegOVision> pPanel(JNEW CMegOVision(&Detail, &Headline, &Detail, 0, 0, 150, 160));
    pPanel->SetMessage(CJString("Round 1"), 1, 4.0f, false);
    pPanel->AddText(CJString("Gyps Quay"), 0);
    pPanel->AddText(CJString("Begin"), 1);
    ASSERT_EQ(pPanel->GetNumLines(), 3u);
    CFrame Frame;
    Frame.Create(150, 160, 16);
    Frame.FillWithByte(0);
    pPanel->Draw(&Frame);
    // The runs of rows holding a lit pixel: one for each line.
    int Runs = 0;
    bool bInRun = false;
    for (int y = 0; y < 160; ++y)
    {
        bool bLit = false;
        for (int x = 0; x < 150 && !bLit; ++x)
            bLit = Frame.GetPixel(x, y) != 0;
        Runs += bLit && !bInRun;
        bInRun = bLit;
    }
    EXPECT_EQ(Runs, 3);
}
