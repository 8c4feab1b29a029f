// Tests of the changed-value flash: the effect animation, the lit blocks and their restarts, over drawn frames.
#include "game/NumberFlash.h"

#include "FrontEndTestSupport.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
// Each drawn frame as one letter: 'E' the effect shows, 'L' the value in the lit font, 'N' in the numbers font.
class NumberFlashTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        m_Numbers.m_Color = CColor(255, 0, 0, 255);
        m_Lit.m_Color = CColor(0, 255, 0, 255);
        for (CFont* pFont : {&m_Numbers, &m_Lit})
            pFont->SetPointSize(14.0f);
        for (int i = 0; i < 3; ++i)
        {
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(4, 4, 16);
            pFrame->Fill(CColor(0, 0, 255, 255));
            m_Effect.AddFrame(pFrame, false, false);
        }
        m_Effect.SetFramesPerSecond(60.0f);
        m_Style.pNumbersFont = &m_Numbers;
        m_Style.pHighlightedFont = &m_Lit;
        m_Style.pEffect = &m_Effect;
        m_Style.EffectOffset = CPoint(-40, 2);
        ASSERT_TRUE(m_Frame.Create(64, 32, 16));
    }

    char DrawOne()
    {
        m_Frame.Fill(CColor(0, 0, 0, 255));
        const CPoint Position(60, 4);
        DrawFlashingNumber(&m_Flash, &m_Frame, &Position, CJString("88"), m_Style);
        if ((Pixel16(m_Frame, 21, 7) & 31) > 20) return 'E';
        int Red = 0, Green = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 30; x < 64; ++x)
            {
                Red += Red16(m_Frame, x, y);
                Green += Green16(m_Frame, x, y);
            }
        return Green > Red ? 'L' : 'N';
    }
    std::string Draw(int Count)
    {
        std::string Out;
        for (int i = 0; i < Count; ++i)
            Out += DrawOne();
        return Out;
    }

    CFont m_Numbers, m_Lit;
    CSequence m_Effect;
    SNumberFlashStyle m_Style;
    CFrame m_Frame;
    CNumberFlash m_Flash;
};

// The frames after one change: three effect frames, then lit in blocks of 16 up to count 150.
std::string OneChange(int EffectFrames, int LastCount)
{
    std::string Out;
    for (int Count = 0; Count <= LastCount + 20; ++Count)
        Out += Count < EffectFrames ? 'E' : (Count <= LastCount && (Count & 16)) ? 'L' : 'N';
    return Out;
}

TEST_F(NumberFlashTest, IdleAndOneChange)
{
    EXPECT_EQ(Draw(5), "NNNNN");
    m_Flash.Start();
    EXPECT_EQ(Draw(171), OneChange(3, 150));
    EXPECT_EQ(m_Flash.m_FlashCount, -1);
}

TEST_F(NumberFlashTest, ChangesDuringAndAfterTheEffect)
{
    // A change during the effect: the count restarts, the effect plays again after the running one.
    m_Flash.Start();
    EXPECT_EQ(Draw(2), "EE");
    m_Flash.Start();
    EXPECT_EQ(Draw(1), "E");
    // The running one ended this frame; the restart waits for the next.
    EXPECT_EQ(Draw(1), "N");
    EXPECT_EQ(Draw(3), "EEE");
    EXPECT_EQ(m_Flash.m_FlashCount, 5);

    // A change after the effect, while the count runs: the effect starts again at once.
    Draw(20);
    m_Flash.Start();
    EXPECT_EQ(Draw(4), "EEEN");
}

TEST_F(NumberFlashTest, ZeroDurationNeverLights)
{
    m_Style.FlashSeconds = 0.0f;
    m_Flash.Start();
    EXPECT_EQ(Draw(40), std::string("EEE") + std::string(37, 'N'));
    EXPECT_EQ(m_Flash.m_FlashCount, -1);
}

TEST(NumberFlash, DurationsFromDataAreBounded)
{
    struct
    {
        float Seconds;
        int Frames;
    } const Cases[] = {{2.5f, 150}, {0.0f, 0}, {-3.0f, 0}, {1e30f, 36000}, {600.0f, 36000}};
    for (const auto& Case : Cases)
        EXPECT_EQ(GetFlashFrameCount(Case.Seconds), Case.Frames) << Case.Seconds;
    EXPECT_EQ(GetFlashFrameCount(std::numeric_limits<float>::quiet_NaN()), 0);
}
} // namespace
