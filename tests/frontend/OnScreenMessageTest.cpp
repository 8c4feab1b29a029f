// Tests of the timed on-screen message box: its place, its fade and its clearing.
#include "game/OnScreenMessage.h"

#include "FrontEndTestSupport.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"

#include <gtest/gtest.h>

namespace
{
class OnScreenMessageTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        m_Font.SetPointSize(16.0f);
        m_Message.SetFont(&m_Font);
        m_Message.SetArea(CRect(11, 10, 626, 600));
    }

    CFont m_Font;
    COnScreenMessage m_Message;
};

TEST_F(OnScreenMessageTest, TwoLinesAreCentredInTheArea)
{
    const CJString Text("Round 3\nThe Long Way Round");
    m_Message.Show(Text, -1.0f, -1);
    EXPECT_FLOAT_EQ(m_Message.GetTimeLeft(), 4.0f);
    // Worked out from the two lines' own widths and the line height.
    const int Wide = m_Font.GetTextWidth("The Long Way Round");
    ASSERT_GT(Wide, m_Font.GetTextWidth("Round 3"));
    const int High = 2 * (m_Font.GetLineHeight() + 2);
    const CRect Box = m_Message.GetBox();
    EXPECT_EQ(Box.left, 11 + (615 - Wide) / 2);
    EXPECT_EQ(Box.right, Box.left + Wide);
    EXPECT_EQ(Box.top, 10 + 295 - High / 2);
    EXPECT_EQ(Box.bottom, Box.top + High);

    // A given Y puts the text's middle that far below the area's top.
    m_Message.Show(Text, 2.0f, 100);
    EXPECT_FLOAT_EQ(m_Message.GetTimeLeft(), 2.0f);
    EXPECT_EQ(m_Message.GetBox().top, 10 + 100 - High / 2);
}

TEST_F(OnScreenMessageTest, BoxAndTextFadeInTheLastHalfSecond)
{
    CFrame Frame;
    ASSERT_TRUE(Frame.Create(640, 620, 16));
    const CJString Text("MMMM");
    auto DrawAt = [&](float TimeLeft, const CColor& Ground) {
        Frame.Fill(Ground);
        m_Message.Show(Text, 4.0f, -1);
        m_Message.Update(4.0f - TimeLeft);
        m_Message.Draw(&Frame);
    };
    // On white: the margin of the box shows its alpha, 128 at first and 64 at 0.25 s left.
    const CColor White(255, 255, 255, 255);
    DrawAt(2.0f, White);
    const int MarginX = m_Message.GetBox().left - 3, MarginY = m_Message.GetBox().top - 3;
    EXPECT_NEAR(Red16(Frame, MarginX, MarginY), 255 - 128, 10);
    DrawAt(0.25f, White);
    EXPECT_NEAR(Red16(Frame, MarginX, MarginY), 255 - 64, 10);
    EXPECT_FLOAT_EQ(m_Font.m_pBlitType->GetBlendLevel(), 1.0f);

    // On black: the brightest text pixel is halved at 0.25 s left.
    auto Brightest = [&] {
        int Max = 0;
        const CRect Box = m_Message.GetBox();
        for (int y = Box.top; y < Box.bottom; ++y)
            for (int x = Box.left; x < Box.right; ++x)
                if (Green16(Frame, x, y) > Max) Max = Green16(Frame, x, y);
        return Max;
    };
    const CColor Black(0, 0, 0, 255);
    DrawAt(2.0f, Black);
    const int Full = Brightest();
    ASSERT_GT(Full, 200);
    DrawAt(0.25f, Black);
    EXPECT_NEAR(Brightest(), Full / 2, 12);
}

TEST_F(OnScreenMessageTest, BlankTextsAndRunOutTimeClear)
{
    for (const char* Blank : {"", "  \t\r\n "})
    {
        m_Message.Show(CJString("Shown"), 4.0f, -1);
        m_Message.Show(CJString(Blank), 4.0f, -1);
        EXPECT_EQ(m_Message.GetTimeLeft(), 0.0f) << '"' << Blank << '"';
        EXPECT_EQ(m_Message.GetText().GetLen(), 0);
    }
    m_Message.Show(CJString("Shown"), 0.0f, -1);
    m_Message.Update(1.0f / 60.0f);
    EXPECT_EQ(m_Message.GetText().GetLen(), 0);
    EXPECT_EQ(m_Message.GetTimeLeft(), 0.0f);
}
} // namespace
