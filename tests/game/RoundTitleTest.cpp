// The round's title on the play area when its ball is put in play: centred in the area for 4 s.
#include "GameTestSupport.h"

#include "frames/Font.h"
#include "game/OnScreenMessage.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"

#include <gtest/gtest.h>

namespace
{
// Puts a named round into play and checks the message's text, time and centre. The message object
// is shared and keeps a pointer to the test's local font, so TearDown clears both before the next
// test.
class RoundTitle : public GameObjectTest
{
protected:
    void TearDown() override
    {
        GetOnScreenMessage()->Clear();
        GetOnScreenMessage()->SetFont(nullptr);
        GameObjectTest::TearDown();
    }
};

TEST_F(RoundTitle, ShowsInTheAreasMiddleForFourSeconds)
{
    CFont Font;
    Font.SetPointSize(16.0f);
    COnScreenMessage* pMessage = GetOnScreenMessage();
    pMessage->SetFont(&Font);
    pMessage->SetArea(CRect(11, 10, 626, 600));
    UseTestBrickLayer();
    m_Rounds[0].m_DisplayName = CEnglishAndLocalizedString("Deep", "Deep");
    m_pGame->StartNewGame(1, 0);
    m_pLayer->Skip();
    EXPECT_STREQ(pMessage->GetText().GetpChars(), "Deep");
    EXPECT_FLOAT_EQ(pMessage->GetTimeLeft(), 4.0f);
    const CRect Box = pMessage->GetBox();
    // Down, the area runs from 10 to 600, so its middle is 305; across, from 11 to 626, it is
    // 318.5.
    EXPECT_NEAR((Box.top + Box.bottom) / 2.0, 10 + 295, 1.0);
    EXPECT_NEAR((Box.left + Box.right) / 2.0, 11 + 615 / 2.0, 1.0);
}
} // namespace
