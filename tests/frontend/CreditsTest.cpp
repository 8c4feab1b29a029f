// Tests of the rolling credits at a driven clock: the kinds of lines read, the speed, the fades and an empty file.
#include "frontend/Credits.h"

#include "FrontEndTestSupport.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/Frame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

namespace
{
class CreditsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        m_Font.SetPropertiesToDefaults();
        m_Font.m_Color = CColor(255, 255, 255, 255);
        m_Font.SetPointSize(20.0f);
        s_Now = 1000000000ull;
        CScrollingCredits::SetClock([] { return s_Now; });
        m_Frame.Create(kWidth, kHeight, 16);
    }
    void TearDown() override
    {
        CScrollingCredits::SetClock(nullptr);
        FrontEndTest::TearDown();
    }
    std::string Write(const std::string& Text)
    {
        const std::string Path = PathOf("Credits.txt");
        std::ofstream(Path, std::ios::binary) << Text;
        return Path;
    }
    void Draw(CScrollingCredits& Credits)
    {
        m_Frame.Fill(CColor(0, 0, 0, 255));
        Credits.Draw(&m_Frame, kWidth, kHeight);
    }
    // The first row with a lit pixel, and the brightest red of the frame; -1 and 0 when nothing is drawn.
    int FirstLitRow()
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Red16(m_Frame, x, y) > 0) return y;
        return -1;
    }
    // The columns with a lit pixel: the first and the one after the last; (-1, -1) when nothing is drawn.
    std::pair<int, int> LitColumns()
    {
        int First = -1, End = -1;
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (Red16(m_Frame, x, y) > 0)
                {
                    if (First < 0) First = x;
                    End = x + 1;
                    break;
                }
        return {First, End};
    }
    int BrightestRed()
    {
        int Best = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                Best = std::max(Best, Red16(m_Frame, x, y));
        return Best;
    }

    static constexpr int kWidth = 200, kHeight = 320;
    static u64 s_Now;
    CFont m_Font;
    CFrame m_Frame;
};
u64 CreditsTest::s_Now = 0;
} // namespace

TEST_F(CreditsTest, CommentsAreDroppedAndMissingPicturesShowTheirNames)
{
    const std::string Long(1500, 'w');
    CScrollingCredits Credits(
        Write("// left out\n //shown\n_Heading\na~b\nFRAME:No Such Logo\n\n" + Long + "\n").c_str(), &m_Font);
    const char* const Expected[] = {" //shown", "_Heading", "a~b", "No Such Logo", ""};
    ASSERT_EQ(Credits.GetNumLines(), 6u);
    for (u32 i = 0; i < 5; ++i)
    {
        EXPECT_STREQ(Credits.GetLine(i).Text.GetpChars(), Expected[i]) << i;
        EXPECT_EQ(Credits.GetLine(i).pFrame, nullptr);
        EXPECT_EQ(Credits.GetLine(i).Height, 20) << i;
    }
    EXPECT_EQ(Credits.GetLine(5).Text.GetLen(), CScrollingCredits::kMaxLineLength);
}

TEST_F(CreditsTest, RollsTwentyPixelsASecondAndFadesThroughTheEdges)
{
    CScrollingCredits Credits(Write("MMMM\n").c_str(), &m_Font);
    // Well inside the area: 6 s after the rewind the line's top is at 320 - 20 - 120 = 180.
    s_Now += 6000000;
    Draw(Credits);
    const int At6 = FirstLitRow();
    const int Full = BrightestRed();
    ASSERT_GT(At6, 150);
    s_Now += 5000000;
    Draw(Credits);
    EXPECT_EQ(FirstLitRow(), At6 - 100);
    EXPECT_EQ(BrightestRed(), Full);
    // Halfway through the fade-in its bottom is at 15/16 of the height: 300, that is 1 s after the rewind.
    CScrollingCredits Fresh(Write("MMMM\n").c_str(), &m_Font);
    s_Now += 1000000;
    Draw(Fresh);
    EXPECT_NEAR(BrightestRed(), Full / 2, Full / 10);
}

TEST_F(CreditsTest, TheRollBeginsAgainOnceTheLastLineHasLeft)
{
    CScrollingCredits Credits(Write("MMMM\n").c_str(), &m_Font);
    s_Now += 6000000;
    Draw(Credits);
    const int Seen = FirstLitRow();
    // Past the top: 20 + 320 pixels are 17 s; the next draw rewinds, the one after shows the line at the bottom.
    s_Now += 17000000;
    Draw(Credits);
    Draw(Credits);
    EXPECT_EQ(FirstLitRow(), -1) << "the first line enters below the fade";
    s_Now += 6000000;
    Draw(Credits);
    EXPECT_EQ(FirstLitRow(), Seen);
}

TEST_F(CreditsTest, ATwoColumnLineMeetsAtTheCentreWithoutItsMarker)
{
    CScrollingCredits Credits(Write("AB~CD\n").c_str(), &m_Font);
    s_Now += 6000000;
    Draw(Credits);
    const auto [First, End] = LitColumns();
    const int Centre = kWidth / 2;
    EXPECT_GE(First, Centre - m_Font.GetTextWidth("AB") - 1);
    EXPECT_LT(First, Centre - m_Font.GetTextWidth("A"));
    // The right column is "CD" alone: a drawn "~" would carry it further right.
    EXPECT_GT(End, Centre + m_Font.GetTextWidth("C"));
    EXPECT_LE(End, Centre + m_Font.GetTextWidth("CD") + 1);
}

TEST_F(CreditsTest, AnEmptyOrMissingFileDrawsNothing)
{
    for (const std::string& Path : {Write(""), PathOf("Nowhere.txt")})
    {
        CScrollingCredits Credits(Path.c_str(), &m_Font);
        EXPECT_EQ(Credits.GetNumLines(), 0u);
        for (int i = 0; i < 500; ++i)
        {
            s_Now += 16667;
            Draw(Credits);
        }
        EXPECT_EQ(FirstLitRow(), -1);
    }
}
