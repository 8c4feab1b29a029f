// Tests of the tool palette's grip area and the input-capture window's blocking of the game's keys.
#include "shell/windows/JToolPalette.h"

#include "WindowTreeFixture.h"

namespace
{
class Palettes : public WindowTree
{
};
} // namespace

TEST_F(Palettes, APaletteReservesEightUnitsForItsGripAndCaptureBlocksKeysWithoutFocus)
{
    if (!UseFont(16.0f)) GTEST_SKIP() << "no DejaVu Sans";
    const int Unit = m_pFont->GetHeight() / 5;
    CJToolPalette Left(nullptr, 0), Top(nullptr, 1);
    EXPECT_EQ(Left.GetClientLeft(), 8 * Unit);
    EXPECT_EQ(Left.GetClientTop(), 0);
    EXPECT_EQ(Top.GetClientTop(), 8 * Unit);

    KeyboardState::Instance().OnCharacterTyped('k');
    {
        CInputCaptureWindow Capture(nullptr);
        EXPECT_FALSE(Capture.IsShown());
        EXPECT_EQ(KeyboardState::Instance().PopTypedChar(), 0); // blocked
        Capture.SetFocus(true);
        EXPECT_EQ(KeyboardState::Instance().PopTypedChar(), 'k');
        Capture.SetFocus(false);
        KeyboardState::Instance().OnCharacterTyped('m');
        EXPECT_EQ(KeyboardState::Instance().PopTypedChar(), 0);
    }
    EXPECT_EQ(KeyboardState::Instance().PopTypedChar(), 'm');
}
