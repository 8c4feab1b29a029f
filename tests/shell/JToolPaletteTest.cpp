// Tests of the tool palette's grip area and the input-capture window's blocking of the game's keys.
#include "shell/windows/JToolPalette.h"

#include "WindowTreeFixture.h"

namespace
{
// Checks distances as multiples of the unit, a fifth of the font's height, and reads the grip's
// colours back from the frame. The empty class only gives the tests a suite name of their own.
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
        // The block lasts while this object lives without the focus. Characters are held back, not
        // dropped: 'k', typed before, comes out once the window has the focus, and 'm', typed
        // under the block, comes out after the closing brace has destroyed it.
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

TEST_F(Palettes, ToolsAreSpacedTwoUnitsAcrossAndOneDownAndTheGripTakesTheTextAndFocusColours)
{
    if (!UseFont(16.0f)) GTEST_SKIP() << "no DejaVu Sans";
    const int Unit = m_pFont->GetHeight() / 5;
    CJToolPalette* pPalette = new (__FILE__, __LINE__) CJToolPalette(nullptr, 0);
    m_pScreen->AddChild(pPalette, 0, nullptr, 0, 0, 0);
    pPalette->SetPositionAndSize(10, 10, 100, 60);
    CJWindow* pFirst = Sized(Probe("1"), 0, 0, 10, 10);
    CJWindow* pBelow = Sized(Probe("2"), 0, 0, 10, 10);
    CJWindow* pRight = Sized(Probe("3"), 0, 0, 10, 10);
    // The default offsets leave the gaps to the palette; 8 puts a tool under the previous one and
    // 14 to its right.
    pPalette->AddChild(pFirst, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, CJWindow::kFlagNoGrow);
    pPalette->AddChild(pBelow, 8, nullptr, CJWindow::kDefault, CJWindow::kDefault, CJWindow::kFlagNoGrow);
    pPalette->AddChild(pRight, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, CJWindow::kFlagNoGrow);
    EXPECT_EQ(pBelow->GetRect().top - pFirst->GetRect().bottom, Unit);
    EXPECT_EQ(pRight->GetRect().left - pBelow->GetRect().right, 2 * Unit);

    pPalette->SetTextColor(CColor(255, 0, 0, 255));
    pPalette->SetFocusColor(0, 0, 255);
    m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
    m_pScreen->Draw(&m_Frame);
    // The palette lies at 10, 10, so the ridges are read at columns 13 to 18 and 20 to 25 of row
    // 40: each is six columns wide, with one column between them.
    const CRect& At = pPalette->GetAbsoluteRect();
    const int y = At.top + 30;
    EXPECT_EQ(Pixel(At.left + 3, y), 0xF800);  // the first ridge's lit left edge
    EXPECT_EQ(Pixel(At.left + 8, y), 0x001F);  // its shaded right edge
    EXPECT_EQ(Pixel(At.left + 10, y), 0xF800); // the second ridge
    EXPECT_EQ(Pixel(At.left + 15, y), 0x001F);
}
