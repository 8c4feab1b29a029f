// Tests of the alpha theme and its skin data: defaults, fonts and the text form of the skin data, and frame windows
// and buttons drawn through the theme onto an off-screen frame.
#include "shell/windows/JWindowAlphaTheme.h"

#include "WindowTreeFixture.h"
#include "frames/FontList.h"
#include "frames/FrameList.h"
#include "shell/windows/AlphaSkinData.h"
#include "shell/windows/JButton.h"
#include "properties/PObjectProperty.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/SkinBorder.h"
#include "support/RunLengthFrames.h"

#include <cstdlib>
#include <memory>

namespace
{
// Expected colours go through the same 16-bit conversion as the colours drawn, so a comparison is
// not upset by the bits lost in it.
u16 C16(int Red, int Green, int Blue)
{
    return CColor(static_cast<u32>(Red), static_cast<u32>(Green), static_cast<u32>(Blue), 255).m_Color16;
}

// A theme reset to its defaults, the global frame and font lists holding what the tests make (entry 0 of each is
// a placeholder: skin members take 0 for none), and a font for text and spacing.
class AlphaTheme : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        // A skip here leaves the theme null and the test body unrun, but TearDown still follows;
        // it copes because deleting null does nothing.
        if (!UseFont(12.0f)) GTEST_SKIP() << "DejaVu Sans is missing";
        AddFrame("!none", Solid(1, 1, 1, 1, 1));
        AddFont("!none", 12.0f);
        m_pTheme = JNEW CJWindowAlphaTheme;
        m_pTheme->SetPropertiesToDefaults();
        m_pOptions = m_pTheme->GetOptions();
        m_pScreen->SetSkinTheme(m_pTheme);
    }
    void TearDown() override
    {
        {
            // Themed buttons change the inset later windows start with; the other tests start from none.
            CJWindow Fontless(nullptr);
            // The inner block ends this window's life before the window tree is torn down.
            Fontless.SetFont(nullptr);
            Fontless.SetDefaultTextInset(0);
        }
        WindowTree::TearDown();
        // Windows refer to the theme and the skin data refers to frames and fonts by index, so
        // they go in that order: windows, theme, lists.
        delete m_pTheme;
        g_FrameList.RemoveAll();
        g_FontList.RemoveAll();
    }
    static CFrame* Solid(int Width, int Height, int Red, int Green, int Blue, int XOffset = 0, int YOffset = 0)
    {
        // A negative offset shifts the frame left or up from where it is drawn, which is how
        // pieces for the right and bottom edges are made here. A frame that is put in the global
        // list is not deleted by the test.
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(Width, Height, 16);
        pFrame->Fill(CColor(static_cast<u32>(Red), static_cast<u32>(Green), static_cast<u32>(Blue), 255));
        pFrame->SetOffset(XOffset, YOffset);
        return pFrame;
    }
    static int AddFrame(const char* Name, CFrame* pFrame) { return g_FrameList.AddItem(pFrame, Name); }
    static int AddFont(const char* Name, float PointSize)
    {
        CFont* pFont = JNEW CFont;
        pFont->SetPointSize(PointSize);
        return g_FontList.AddItem(pFont, Name);
    }
    // The cast holds as long as the window border is the one the defaults made, or another of that
    // class; the same goes for the button border below.
    CAlphaSkinBorder* WindowBorder() { return static_cast<CAlphaSkinBorder*>(m_pOptions->m_pWindowBorder); }
    CClassicSkinBorder* ButtonBorder() { return static_cast<CClassicSkinBorder*>(m_pOptions->m_pButtonBorder); }
    // A classic border of one opaque colour and no bevel.
    static CClassicSkinBorder* Flat(int Red, int Green, int Blue)
    {
        CClassicSkinBorder* pBorder = JNEW CClassicSkinBorder;
        pBorder->SetPropertiesToDefaults();
        pBorder->m_BackgroundColor.Set(static_cast<u32>(Red), static_cast<u32>(Green), static_cast<u32>(Blue), 255);
        // Zero alpha is what removes the bevel, leaving the background colour alone to be seen.
        for (CColor* p : {&pBorder->m_TopOuterColor, &pBorder->m_TopInnerColor, &pBorder->m_BottomInnerColor,
                          &pBorder->m_BottomOuterColor})
            p->Set(0, 0, 0, 0);
        return pBorder;
    }
    // A frame window made under the themed screen window, at (20, 20) on the screen.
    CJFrameWindow* AddFrameWindow(const char* Title, int Width, int Height)
    {
        auto* pWindow = new (__FILE__, __LINE__) CJFrameWindow(m_pScreen, CJString(Title));
        // With the pixel and no-grow flags the position and size set next are taken as plain
        // pixels.
        m_pScreen->AddChild(pWindow, 0, nullptr, 0, 0, kNoGrowPixels);
        pWindow->SetPositionAndSize(20, 20, Width, Height);
        return pWindow;
    }
    CJButton* AddButton(CJWindow* pParent, const char* Caption, int x, int y, int Width, int Height)
    {
        auto* pButton = new (__FILE__, __LINE__) CJButton(pParent, Caption, nullptr);
        pParent->AddChild(pButton, 0, nullptr, 0, 0, kNoGrowPixels);
        // The position is relative to the parent. In a frame window at (20, 20) a button at (10,
        // 40) therefore starts at (30, 60) on the screen.
        pButton->SetPositionAndSize(x, y, Width, Height);
        return pButton;
    }
    void Draw()
    {
        // The ground colour differs from the skin colours the tests use, so a pixel that still has
        // it was not drawn on.
        m_Frame.Fill(CColor(9, 9, 9, 255));
        m_pScreen->Draw(&m_Frame);
    }
    // Pixels inside Rect (screen coordinates) that differ from Value.
    int CountOther(const CRect& Rect, u16 Value)
    {
        // Right and bottom are exclusive, and each differing pixel adds one. Tests use it for
        // text, whose exact pixels depend on the font.
        int Count = 0;
        for (int y = Rect.top; y < Rect.bottom; ++y)
            for (int x = Rect.left; x < Rect.right; ++x)
                Count += Pixel(x, y) != Value;
        return Count;
    }

    static constexpr int kNoGrowPixels = CJWindow::kFlagNoGrow | CJWindow::kFlagPixels;
    CJWindowAlphaTheme* m_pTheme = nullptr;
    CAlphaSkinData* m_pOptions = nullptr;
};

std::string TextOf(CObject* pObject)
{
    int Length = 0;
    u8* pBlock = pObject->WriteToTextBuffer(&Length);
    // Built from the length as well as the pointer, so the block need not end in a zero; the
    // caller then frees it.
    std::string Result(reinterpret_cast<char*>(pBlock), static_cast<std::size_t>(Length));
    delete[] pBlock;
    return Result;
}
} // namespace

TEST_F(AlphaTheme, ResetSkinDataOwnsItsBordersAndGivesWindowsItsSpacingAndColours)
{
    ASSERT_TRUE(m_pOptions);
    ASSERT_TRUE(m_pOptions->m_pWindowBorder && m_pOptions->m_pListBoxBorder && m_pOptions->m_pButtonBorder);
    EXPECT_TRUE(m_pOptions->m_pWindowBorder->IsA(CAlphaSkinBorder::SGetClassInfo()));
    EXPECT_TRUE(m_pOptions->m_pListBoxBorder->IsA(CClassicSkinBorder::SGetClassInfo()));
    EXPECT_TRUE(m_pOptions->m_pButtonBorder->IsA(CClassicSkinBorder::SGetClassInfo()));
    // Null here means there is no separate border for that state, and the button draws its normal
    // one.
    EXPECT_EQ(m_pOptions->m_pPressedButtonBorder, nullptr);
    EXPECT_EQ(m_pOptions->m_pHoverButtonBorder, nullptr);
    EXPECT_EQ(m_pOptions->m_SpaceAroundText, 2);
    EXPECT_EQ(m_pOptions->m_bApplyButtonTextOffsetWhenPressed, 1);
    // The font indexes are still 0 after the reset, so all three getters fall back to the
    // fixture's font.
    EXPECT_EQ(m_pOptions->GetGeneralFont(), m_pFont);
    EXPECT_EQ(m_pOptions->GetStaticTextFont(), m_pFont);
    EXPECT_EQ(m_pOptions->GetWindowHeadingFont(), m_pFont);

    // Set to a colour that none of the expectations below repeat, so a window colour taken from it
    // by mistake would show.
    m_pOptions->m_SelectColor.Set(1, 2, 3, 255);
    auto* pWindow = new (__FILE__, __LINE__) CJWindow(m_pScreen);
    m_pScreen->AddChild(pWindow, 0, nullptr, 0, 0, kNoGrowPixels);
    EXPECT_EQ(pWindow->GetBorderMargin(), 8);
    EXPECT_EQ(pWindow->GetGap(), 8);
    const CColor& Text = pWindow->GetTextColor();
    EXPECT_EQ(std::vector<int>({Text.GetRed(), Text.GetGreen(), Text.GetBlue()}), std::vector<int>({63, 154, 255}));
    const CColor& Base = pWindow->GetBaseColor();
    EXPECT_EQ(std::vector<int>({Base.GetRed(), Base.GetGreen(), Base.GetBlue()}), std::vector<int>({0, 0, 0}));
}

TEST_F(AlphaTheme, FontsFallBackToTheGeneralFontAndBadIndexesToTheDefault)
{
    const int General = AddFont("General", 20.0f);
    const int Static = AddFont("Static", 9.0f);
    // Only the general font is set, so static text and headings must both find their way to it.
    m_pOptions->m_GeneralFont = General;
    EXPECT_EQ(m_pOptions->GetGeneralFont(), g_FontList.GetItem(General));
    EXPECT_EQ(m_pOptions->GetStaticTextFont(), g_FontList.GetItem(General));
    EXPECT_EQ(m_pOptions->GetWindowHeadingFont(), g_FontList.GetItem(General));

    // With the general index back at 0, the heading falls through two steps, from its own index to
    // the general one and on to the default font, while static text keeps its own.
    m_pOptions->m_GeneralFont = 0;
    m_pOptions->m_StaticTextFont = Static;
    EXPECT_EQ(m_pOptions->GetStaticTextFont(), g_FontList.GetItem(Static));
    EXPECT_EQ(m_pOptions->GetGeneralFont(), m_pFont);
    EXPECT_EQ(m_pOptions->GetWindowHeadingFont(), m_pFont);

    // Indexes from a damaged file: the font list would answer its first font or assert.
    for (int Bad : {-1, Static + 1, 1 << 30})
    {
        // All three are set together, so the fallback to the general font meets a bad index as
        // well. Static + 1 is the first index past the end of the list, since Static was added
        // last.
        m_pOptions->m_GeneralFont = m_pOptions->m_StaticTextFont = m_pOptions->m_WindowHeadingFont = Bad;
        EXPECT_EQ(m_pOptions->GetGeneralFont(), m_pFont) << Bad;
        EXPECT_EQ(m_pOptions->GetStaticTextFont(), m_pFont) << Bad;
        EXPECT_EQ(m_pOptions->GetWindowHeadingFont(), m_pFont) << Bad;
    }
}

TEST_F(AlphaTheme, StaticTextsTakeTheStaticTextFont)
{
    const int Static = AddFont("Static", 9.0f);
    auto* pPlain = new (__FILE__, __LINE__) CJStatic(m_pScreen, "A");
    m_pScreen->AddChild(pPlain, 0, nullptr, 0, 0, kNoGrowPixels);
    EXPECT_EQ(pPlain->GetFont(), m_pFont);
    // Set between the two texts: the first already has its font, and only the one made afterwards
    // can show the new index.
    m_pOptions->m_StaticTextFont = Static;
    auto* pStatic = new (__FILE__, __LINE__) CJStatic(m_pScreen, "A");
    m_pScreen->AddChild(pStatic, 0, nullptr, 0, 0, kNoGrowPixels);
    EXPECT_EQ(pStatic->GetFont(), g_FontList.GetItem(Static));
}

TEST_F(AlphaTheme, ThemeTextKeepsItsSkinDataAndBorders)
{
    const int Tile = AddFrame("Tile", Solid(8, 8, 0, 0, 255));
    const int Heading = AddFont("Heading", 16.0f);
    m_pOptions->m_WindowHeadingFont = Heading;
    m_pOptions->m_Margin = 5;
    m_pOptions->m_ShortcutKeyHighlightColor.Set(10, 20, 30, 255);
    WindowBorder()->m_BackgroundTexture = Tile;
    // The pressed border is set and the hover border left null, so the round trip covers both an
    // object and a missing one.
    m_pOptions->m_pPressedButtonBorder = Flat(200, 0, 0);
    const std::string Text = TextOf(m_pTheme);
    // Skin-data colours have three components, border colours four.
    const std::size_t Shortcut = Text.find("Shortcut Key Highlight Color=10,20,30");
    ASSERT_NE(Shortcut, std::string::npos) << Text;
    // The key with its equals sign has 29 characters and "10,20,30" has 8, so index 37 is the
    // character right after the last component; a comma there would mean a fourth one was written.
    EXPECT_NE(Text[Shortcut + 37], ',') << Text;
    EXPECT_NE(Text.find("=200,0,0,255"), std::string::npos) << Text;

    std::unique_ptr<CObject> pRead(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pRead && pRead->IsA(CJWindowAlphaTheme::SGetClassInfo()));
    CAlphaSkinData* pData = static_cast<CJWindowAlphaTheme*>(pRead.get())->GetOptions();
    ASSERT_TRUE(pData);
    EXPECT_EQ(pData->m_WindowHeadingFont, Heading);
    EXPECT_EQ(pData->m_Margin, 5);
    ASSERT_TRUE(pData->m_pWindowBorder && pData->m_pPressedButtonBorder);
    EXPECT_EQ(pData->m_pWindowBorder->m_BackgroundTexture, Tile);
    EXPECT_TRUE(pData->m_pPressedButtonBorder->IsA(CClassicSkinBorder::SGetClassInfo()));
    EXPECT_EQ(pData->m_pHoverButtonBorder, nullptr);
    // Compares everything the theme writes, including the members not checked one by one above.
    EXPECT_TRUE(pRead->IsTextEqual(m_pTheme));
}

TEST_F(AlphaTheme, FrameWindowDrawsTexturedPanelHighlightsAndTitleBar)
{
    // Each piece below has a colour of its own, so a single pixel tells which piece was drawn
    // there. Those for the right and bottom edges carry negative offsets equal to their size and
    // so end flush with the edge.
    WindowBorder()->m_BackgroundTexture = AddFrame("Tile", Solid(8, 8, 0, 0, 255));
    CAlphaSkinBorder* b = WindowBorder();
    b->m_TopLeftHighlight = AddFrame("TL", Solid(3, 3, 255, 0, 0));
    b->m_TopRightHighlight = AddFrame("TR", Solid(3, 3, 0, 255, 0, -3, 0));
    b->m_SpecialTopRightHighlight = AddFrame("Special", Solid(3, 3, 255, 0, 255, -3, 0));
    b->m_BottomLeftHighlight = AddFrame("BL", Solid(3, 3, 255, 255, 0, 0, -3));
    b->m_BottomRightHighlight = AddFrame("BR", Solid(3, 3, 0, 255, 255, -3, -3));
    b->m_TopCenterHighlight = AddFrame("T", Solid(1, 2, 128, 0, 0));
    b->m_BottomCenterHighlight = AddFrame("B", Solid(1, 2, 0, 128, 0, 0, -2));
    b->m_CenterLeftHighlight = AddFrame("L", Solid(2, 1, 0, 0, 128));
    b->m_CenterRightHighlight = AddFrame("R", Solid(2, 1, 128, 128, 0, -2, 0));

    // The window covers columns 20 to 139 and rows 20 to 109 on the screen, which gives the corner
    // pixels checked below.
    CJFrameWindow* pWindow = AddFrameWindow("Title", 120, 90);
    Draw();
    EXPECT_EQ(Pixel(30, 60), C16(0, 0, 255)); // the tiled texture
    EXPECT_EQ(Pixel(20, 20), C16(255, 0, 0)); // corner pieces at the four corners
    EXPECT_EQ(Pixel(139, 20), C16(0, 255, 0));
    EXPECT_EQ(Pixel(20, 109), C16(255, 255, 0));
    EXPECT_EQ(Pixel(139, 109), C16(0, 255, 255));
    // The strips are two pixels thick, so the top one fills rows 20 and 21 and its inner row is
    // checked here.
    EXPECT_EQ(Pixel(80, 21), C16(128, 0, 0)); // strips between them
    EXPECT_EQ(Pixel(80, 109), C16(0, 128, 0));
    EXPECT_EQ(Pixel(21, 65), C16(0, 0, 128));
    EXPECT_EQ(Pixel(139, 65), C16(128, 128, 0));
    EXPECT_EQ(Pixel(19, 65), C16(9, 9, 9)); // nothing outside
    EXPECT_GT(CountOther(CRect(60, 25, 100, 40), C16(0, 0, 255)), 0) << "the title";

    const int h = m_pFont->GetHeight();
    // The height of the title bar is the font's height plus spacing in units of a fifth of it,
    // rounded down. A font 15 high has units of 3 and gives 15 + 12 + 2 = 29.
    EXPECT_EQ(pWindow->GetClientTop(), h + 4 * (h / 5) + 2);
    // A set offset replaces the computed height instead of being added to it.
    m_pOptions->m_WindowContentsOffsetWhenTitlePresent = 17;
    EXPECT_EQ(pWindow->GetClientTop(), 17);
    pWindow->ClearText();
    // Without a title the contents start at the top, even though the offset of 17 is still set.
    EXPECT_EQ(pWindow->GetClientTop(), 0);
    Draw();
    EXPECT_EQ(CountOther(CRect(60, 25, 100, 40), C16(0, 0, 255)), 0) << "no title";

    // A close button brings the special top right piece.
    pWindow->AddCloseButton();
    Draw();
    EXPECT_EQ(Pixel(139, 20), C16(255, 0, 255));
}

// A message box whose text and button are narrower than its title in the heading font is made as wide as the title,
// with the border margin on both sides, and stands centred with its button centred in it.
TEST_F(AlphaTheme, AMessageBoxIsAtLeastAsWideAsItsTitleInTheHeadingFont)
{
    // Twice the point size of the fixture's font, so the title needs more room in the heading font
    // than in the general one.
    m_pOptions->m_WindowHeadingFont = AddFont("Heading", 24.0f);
    CFont* pHeading = m_pOptions->GetWindowHeadingFont();
    ASSERT_NE(pHeading, m_pFont);
    const CJString Title("Round Set Not Ready");
    auto* pBox =
        new (__FILE__, __LINE__) CJMessageBox(m_pScreen, Title, CJString("x"), m_pScreen, nullptr, nullptr, false);
    const int Margin = pBox->GetBorderMargin();
    // A condition for the test rather than a result: if the title were hardly wider in the heading
    // font, a box measured with the general font could pass as well.
    ASSERT_GT(pHeading->GetTextWidth(Title), m_pFont->GetTextWidth(Title) + 3 + 2 * Margin) << "no larger font";
    EXPECT_EQ(pBox->GetWidth(), pHeading->GetTextWidth(Title) + 2 * Margin);
    const CRect& Button = pBox->GetDefaultButton()->GetRect();
    // For a centred button the left and right edges add up to the box's width. One pixel is
    // allowed for odd remainders: 30 wide in a box of 101 gives 35 + 65 = 100.
    EXPECT_LE(std::abs(Button.left + Button.right - pBox->GetWidth()), 1) << "the button off centre";
    const CRect& Shown = pBox->GetRect();
    EXPECT_LE(std::abs(Shown.left + Shown.right - m_pScreen->GetWidth()), 1) << "the box off centre";
}

TEST_F(AlphaTheme, CornerMasksShowTheTextureOnlyWhereSolid)
{
    CAlphaSkinBorder* b = WindowBorder();
    b->m_BackgroundTexture = AddFrame("Tile", Solid(8, 8, 0, 0, 255));
    // A 4 x 4 top left mask whose first row is a hole.
    CFrame* pMask = JNEW CFrame;
    std::vector<u8> Alphas(16, 255);
    // The first four of the 16 alphas are the top row of the 4 x 4 mask.
    std::fill(Alphas.begin(), Alphas.begin() + 4, 0);
    // The mask's own colour is not the texture's, so a mask drawn as a picture instead of being
    // filled would fail the test.
    MakeRunLength16(*pMask, 4, 4, std::vector<u16>(16, 0x0001), &Alphas);
    b->m_TopLeftAlpha = AddFrame("Mask", pMask);
    AddFrameWindow("", 60, 40);
    Draw();
    EXPECT_EQ(Pixel(21, 20), C16(9, 9, 9)) << "the mask's hole";
    EXPECT_EQ(Pixel(21, 21), C16(0, 0, 255)) << "the mask filled with the texture";
    // Column 30 lies beyond the four columns of the mask, so the texture reaches the window's top
    // row here although the mask has a hole in that row.
    EXPECT_EQ(Pixel(30, 20), C16(0, 0, 255)) << "the top band";
    EXPECT_EQ(Pixel(21, 40), C16(0, 0, 255)) << "the middle band";
}

TEST_F(AlphaTheme, ButtonsDrawTheirBorderForEachState)
{
    WindowBorder()->m_BackgroundTexture = AddFrame("Tile", Solid(8, 8, 0, 0, 255));
    CClassicSkinBorder* pBorder = ButtonBorder();
    // Panel and bevel lines each get a different colour, so the corner pixels show which line
    // covers which.
    pBorder->m_BackgroundColor.Set(0, 0, 200, 255);
    pBorder->m_TopOuterColor.Set(255, 0, 0, 255);
    pBorder->m_BottomOuterColor.Set(0, 255, 0, 255);
    pBorder->m_TopInnerColor.Set(255, 255, 0, 255);
    pBorder->m_BottomInnerColor.Set(0, 255, 255, 255);
    CJFrameWindow* pWindow = AddFrameWindow("", 120, 90);
    CJButton* pButton = AddButton(pWindow, "", 10, 40, 30, 16); // (30, 60) to (60, 76) on the screen
    Draw();
    EXPECT_EQ(Pixel(30, 60), C16(255, 0, 0));
    // One pixel further in on both axes lies the inner line; the bottom right corner mirrors this
    // at (59, 75) and (58, 74).
    EXPECT_EQ(Pixel(31, 61), C16(255, 255, 0));
    EXPECT_EQ(Pixel(59, 75), C16(0, 255, 0));
    EXPECT_EQ(Pixel(58, 74), C16(0, 255, 255));
    EXPECT_EQ(Pixel(59, 60), C16(255, 0, 0)) << "the top row owns its right end";
    EXPECT_EQ(Pixel(30, 75), C16(255, 0, 0)) << "the left column owns its bottom end";
    EXPECT_EQ(Pixel(45, 68), C16(0, 0, 200));

    // Hover and pressed borders replace the normal one when set.
    m_pOptions->m_pHoverButtonBorder = Flat(0, 100, 0);
    m_pOptions->m_pPressedButtonBorder = Flat(100, 0, 0);
    // The pointer now rests on the button, which brings the hover border without any change of
    // state.
    MoveTo(45, 68);
    Draw();
    EXPECT_EQ(Pixel(45, 68), C16(0, 100, 0));
    pButton->SetState(1);
    Draw();
    // The pointer is still over the button, so pressed takes precedence over hover.
    EXPECT_EQ(Pixel(45, 68), C16(100, 0, 0));
    // The pointer leaves and the state is reset, so the draw below involves neither the hover nor
    // the pressed border.
    MoveTo(5, 5);
    pButton->SetState(0);

    // Without its border the button shows what lies under it.
    CMessage Remove("Remove Button Border");
    // Answers 1 for a message it acts on and 0 for one it does not know.
    EXPECT_EQ(pButton->HandleSkinMessage(&Remove), 1);
    CMessage Other("Something Else");
    EXPECT_EQ(pButton->HandleSkinMessage(&Other), 0);
    Draw();
    // What shows is the window's tiled texture, so the panel is gone together with the bevel.
    EXPECT_EQ(Pixel(45, 68), C16(0, 0, 255));
    EXPECT_EQ(Pixel(30, 60), C16(0, 0, 255));
}

TEST_F(AlphaTheme, ButtonCaptionNeedsAKnownJustification)
{
    ButtonBorder()->m_BackgroundColor.Set(0, 0, 200, 255);
    CJFrameWindow* pWindow = AddFrameWindow("", 120, 90);
    CJButton* pButton = AddButton(pWindow, "W", 10, 30, 60, 30); // (30, 50) to (90, 80) on the screen
    // The button's rectangle drawn in by 3 pixels on each side, so the bevel lines are not counted
    // as caption.
    const CRect Inside(33, 53, 87, 77);
    Draw();
    EXPECT_GT(CountOther(Inside, C16(0, 0, 200)), 0);
    // A value that is no known justification suppresses the caption altogether; it does not fall
    // back to another alignment.
    pButton->SetJustification(3);
    Draw();
    EXPECT_EQ(CountOther(Inside, C16(0, 0, 200)), 0);
}

TEST_F(AlphaTheme, ThemedButtonsSetTheInsetOfLaterWindows)
{
    m_pOptions->m_SpaceAroundText = 3;
    CJFrameWindow* pWindow = AddFrameWindow("", 120, 90);
    CJButton* pButton = AddButton(pWindow, "Wide", 0, 0, 10, 10);
    // Space around text is counted in units of a fifth of the font's height, in whole pixels.
    const int Unit = m_pFont->GetHeight() / 5;
    EXPECT_EQ(pButton->GetTextInset(), 3 * Unit);
    auto* pLater = new (__FILE__, __LINE__) CJWindow(m_pScreen);
    m_pScreen->AddChild(pLater, 0, nullptr, 0, 0, kNoGrowPixels);
    // A plain window, not a button, yet it starts with the same inset: adding the themed button
    // changed the default that later windows take.
    EXPECT_EQ(pLater->GetTextInset(), 3 * Unit);

    pButton->AutoSize();
    // The inset of 3 units counts on both sides, hence 6, and 2 pixels are added. With a unit of 3
    // the button is 20 pixels wider than its text.
    EXPECT_EQ(pButton->GetWidth(), static_cast<int>(m_pFont->GetMaxLineWidth(CJString("Wide"))) + 6 * Unit + 2);
    EXPECT_EQ(pButton->GetHeight(), m_pFont->GetTextHeight(CJString("Wide"), 2) + 6 * Unit + 2);
}

TEST_F(AlphaTheme, MissingBordersAndOptionsDrawNothingAndDoNotCrash)
{
    // What a damaged theme file can leave: no window or button border, or no options at all.
    auto* pProperty = static_cast<CPObjectProperty*>(CAlphaSkinData::SGetClassInfo()->FindProperty("Window Border"));
    ASSERT_TRUE(pProperty);
    pProperty->SetObject(m_pOptions, nullptr);
    static_cast<CPObjectProperty*>(CAlphaSkinData::SGetClassInfo()->FindProperty("Button Border"))
        ->SetObject(m_pOptions, nullptr);
    CJFrameWindow* pWindow = AddFrameWindow("Title", 60, 40);
    AddButton(pWindow, "B", 5, 5, 20, 12);
    Draw();
    // This pixel is inside the window but outside its button, and it keeps the ground colour.
    EXPECT_EQ(Pixel(50, 50), C16(9, 9, 9));

    // Frame indexes the frame list does not hold (a binary file names a frame that is gone) draw nothing.
    auto* pBorder = JNEW CAlphaSkinBorder;
    pBorder->SetPropertiesToDefaults();
    pProperty->SetObject(m_pOptions, pBorder);
    const int Tile = AddFrame("Tile", Solid(8, 8, 0, 0, 255));
    pBorder->m_BackgroundTexture = Tile;
    // Walks the border's frame indexes as if they were an array, so the members from the first to
    // the last named here must all be s32 and lie next to each other. Alternate ones get -1 and an
    // index far past the list's end.
    for (s32* p = &pBorder->m_TopLeftAlpha; p <= &pBorder->m_SpecialTopRightHighlight; ++p)
        *p = (p - &pBorder->m_TopLeftAlpha) % 2 ? -1 : Tile + 1000;
    // The loop gave the first member the index that is too large; the top left corner is now tried
    // with a negative mask and highlight.
    pBorder->m_TopLeftAlpha = pBorder->m_TopLeftHighlight = -1;
    Draw();
    EXPECT_EQ(Pixel(50, 50), C16(0, 0, 255));
    // The corner pixel shows the texture, so a mask that cannot be found counts as no mask and
    // leaves no gap.
    EXPECT_EQ(Pixel(20, 20), C16(0, 0, 255));
    pBorder->m_BackgroundTexture = -1;
    Draw();
    // The fill colour (translucent white), not the list's first frame.
    EXPECT_NE(Pixel(50, 50), C16(1, 1, 1));
    EXPECT_GT(Pixel(50, 50), C16(9, 9, 9));

    // An empty value for Options leaves the theme without skin data, but the theme itself still
    // loads.
    const std::string Text = "CJWindowAlphaTheme\n{\n\tOptions=\n}\n";
    std::unique_ptr<CObject> pRead(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pRead);
    auto* pBare = static_cast<CJWindowAlphaTheme*>(pRead.get());
    EXPECT_EQ(pBare->GetOptions(), nullptr);
    m_pScreen->SetSkinTheme(pBare);
    CJFrameWindow* pBareWindow = AddFrameWindow("Title", 60, 40);
    AddButton(pBareWindow, "B", 5, 5, 20, 12);
    Draw();
    // The same height as with default skin data, so the title bar has spacing to fall back on when
    // there are no options.
    EXPECT_EQ(pBareWindow->GetClientTop(), m_pFont->GetHeight() + 4 * (m_pFont->GetHeight() / 5) + 2);
    pBareWindow->Destroy();
    // pRead deletes the bare theme at the end of this test, before TearDown runs, so the screen
    // must have its old theme back by then.
    m_pScreen->SetSkinTheme(m_pTheme);
}

TEST_F(AlphaTheme, OutlandishSpacingFromASkinFileStaysWithinReach)
{
    // These values sit at the ends of the 32-bit range, where adding even a small coordinate would
    // overflow.
    m_pOptions->m_WindowContentsOffsetWhenTitlePresent = 0x7FFFFFFF;
    m_pOptions->m_WindowHeadingOffset = 0x7FFFFFFF;
    m_pOptions->m_SpaceAroundText = 0x7FFFFFFF;
    WindowBorder()->m_TopSideOffset = WindowBorder()->m_BottomSideOffset = 0x7FFFFFFF;
    WindowBorder()->m_LeftSideOffset = WindowBorder()->m_RightSideOffset = -0x7FFFFFFF;
    WindowBorder()->m_BackgroundTexture = AddFrame("Tile", Solid(8, 8, 0, 0, 255));
    WindowBorder()->m_BottomRightAlpha = AddFrame("Corner", Solid(4, 4, 1, 1, 1, -4, -4));
    ButtonBorder()->m_TextureMargin = -0x7FFFFFFF;
    m_pOptions->m_Margin = 300;
    m_pOptions->m_SpaceBetweenControls = -300;
    CJFrameWindow* pWindow = AddFrameWindow("Title", 60, 40);
    CJButton* pButton = AddButton(pWindow, "B", 5, 5, 20, 12);
    // The offset is held to 4096, however large the value in the skin data.
    EXPECT_EQ(pWindow->GetClientTop(), 4096);
    // No pixel is checked here; the drawing only has to get through offsets and margins of this
    // size.
    Draw();

    // Spacing is kept in a byte: a value beyond it takes the nearest end rather than wrapping around.
    EXPECT_GT(pButton->GetTextInset(), 100);
    pButton->AutoSize();
    // The inset counts on both sides, so more than 100 each makes the button wider than 200 with a
    // caption of one letter.
    EXPECT_GT(pButton->GetWidth(), 200);
    m_pOptions->m_SpaceAroundText = -0x7FFFFFFF;
    CJButton* pTight = AddButton(pWindow, "B", 5, 5, 20, 12);
    // Negative space is raised to zero, so text cannot be pushed outwards past its window.
    EXPECT_EQ(pTight->GetTextInset(), 0);
    auto* pPlain = new (__FILE__, __LINE__) CJWindow(m_pScreen);
    m_pScreen->AddChild(pPlain, 0, nullptr, 0, 0, kNoGrowPixels);
    EXPECT_EQ(pPlain->GetTextInset(), 0);
    // 300 is cut to 127, and the gap of -300 below to -127, so both signs are covered.
    EXPECT_EQ(pPlain->GetBorderMargin(), 127);
    EXPECT_EQ(pPlain->GetGap(), -127);
}

TEST_F(AlphaTheme, ThemesLoadFromTheSkinThemeFolder)
{
    m_pOptions->m_Margin = 3;
    WriteFile("Data/Resources/Blue.JWindowSkin", TextOf(m_pTheme));
    // A border of a class that is not a border, and a file that is not a theme.
    WriteFile("Data/Resources/Odd.JWindowSkin",
              "CJWindowAlphaTheme\n{\n\tOptions=CAlphaSkinData\n\t{\n\t\tWindow Border=CAlphaSkinData\n\t\t{\n\t\t}\n"
              "\t\tMargin=4\n\t}\n}\n");
    WriteFile("Data/Resources/Stray.JWindowSkin", "CAlphaSkinBorder\n{\n}\n");
    CSkinThemeList List;
    List.Init("Skin Themes", "Resources", 0);
    // All three files are counted, though two of them cannot be used as themes; that shows only
    // when the item is asked for.
    ASSERT_EQ(List.GetNumItems(), 3u);
    CSkinTheme* pBlue = List.GetItemByName("Blue");
    ASSERT_TRUE(pBlue && pBlue->IsA(CJWindowAlphaTheme::SGetClassInfo()));
    CAlphaSkinData* pData = static_cast<CJWindowAlphaTheme*>(pBlue)->GetOptions();
    ASSERT_TRUE(pData);
    EXPECT_EQ(pData->m_Margin, 3);

    // Refused with a message naming the file; the list goes on without it.
    EXPECT_EQ(List.GetItemByName("Odd"), nullptr);
    EXPECT_EQ(List.GetItemByName("Stray"), nullptr);
}

TEST_F(AlphaTheme, CornerMasksTakeTheTextureAsItLiesUnderThem)
{
    // Columns alternate red and green from the window's left edge; the bottom right mask must keep the pattern.
    CFrame* pStripes = Solid(2, 1, 255, 0, 0);
    pStripes->SetPixel(1, 0, CColor(0, 255, 0, 255));
    WindowBorder()->m_BackgroundTexture = AddFrame("Stripes", pStripes);
    CFrame* pMask = JNEW CFrame;
    // Distinct values make copy runs, which take the texture pixel by pixel (a fill run takes one colour).
    MakeRunLength16(*pMask, 3, 3, std::vector<u16>{1, 2, 3, 4, 5, 6, 7, 8, 9});
    pMask->SetOffset(-3, -3);
    WindowBorder()->m_BottomRightAlpha = AddFrame("Mask", pMask);
    AddFrameWindow("", 61, 40); // (20, 20) to (81, 60) on the screen: the corner at an odd column
    Draw();
    // The mask covers columns 78 to 80 and rows 57 to 59. Row 50 passes above it and row 58
    // through it, and both must show red in even columns and green in odd ones.
    for (int x = 74; x < 81; ++x)
        for (int y : {50, 58})
            EXPECT_EQ(Pixel(x, y), x % 2 ? C16(0, 255, 0) : C16(255, 0, 0)) << x << "," << y;
}

TEST_F(AlphaTheme, OverlappingStripsRunUnderTheCornerPieces)
{
    CAlphaSkinBorder* b = WindowBorder();
    b->m_BackgroundTexture = AddFrame("Tile", Solid(8, 8, 0, 0, 255));
    CFrame* pCorner = Solid(3, 3, 255, 0, 0);
    pCorner->SetPixel(0, 0, CColor(CColor::kBlackIndexZero)); // a hole in the corner piece
    b->m_TopLeftHighlight = AddFrame("TL", pCorner);
    // Darker than the corner piece, so strip and corner can be told apart where they overlap.
    b->m_TopCenterHighlight = AddFrame("T", Solid(1, 2, 128, 0, 0));
    AddFrameWindow("", 60, 40);
    Draw();
    EXPECT_EQ(Pixel(20, 20), C16(0, 0, 255)) << "the strip starts beside the corner";
    EXPECT_EQ(Pixel(21, 20), C16(255, 0, 0));
    // The strip now starts at the window's edge, not behind the corner piece, and passes beneath
    // it.
    b->m_bOverlapCorners = 1;
    Draw();
    EXPECT_EQ(Pixel(20, 20), C16(128, 0, 0)) << "the strip shows through the corner's hole";
    EXPECT_EQ(Pixel(21, 20), C16(255, 0, 0)) << "the corner is drawn over the strip";
}

TEST_F(AlphaTheme, ButtonImagesFollowTheButtonState)
{
    WindowBorder()->m_BackgroundTexture = AddFrame("Tile", Solid(8, 8, 0, 0, 255));
    ButtonBorder()->m_BackgroundColor.Set(0, 0, 200, 255);
    CJFrameWindow* pWindow = AddFrameWindow("", 120, 90);
    CJButton* pButton = AddButton(pWindow, "", 10, 40, 20, 20); // (30, 60) to (50, 80) on the screen
    // These frames do not go into the global list, so the test has to delete them itself.
    CFrame* pNormal = Solid(6, 6, 255, 0, 0);
    CFrame* pPushed = Solid(6, 6, 0, 255, 0);
    CFrame* pHover = Solid(6, 6, 255, 255, 0);
    CFrame* pDisabled = Solid(8, 8, 255, 255, 255);
    pButton->SetImage(pNormal, 0, 0);
    pButton->SetImage(pPushed, 1, 0); // a pushed image takes the inset away
    // Size and position are set again after the images, so that the screen coordinates below hold.
    pButton->SetPositionAndSize(10, 40, 20, 20);
    Draw();
    EXPECT_EQ(Pixel(32, 62), C16(255, 0, 0));
    // Well outside the 6 x 6 image, where a button without a hover image still shows its border's
    // panel.
    EXPECT_EQ(Pixel(45, 75), C16(0, 0, 200)) << "the border's panel";
    pButton->SetState(1);
    Draw();
    EXPECT_EQ(Pixel(32, 62), C16(0, 255, 0));
    pButton->SetState(0);

    pButton->SetDisabledImage(pDisabled);
    pButton->SetEnabled(false);
    Draw();
    // This point is past the 6 x 6 normal image but within the 8 x 8 disabled one, which therefore
    // shows around it.
    EXPECT_EQ(Pixel(37, 67), C16(255, 255, 255)) << "the disabled image under the normal one";
    pButton->SetEnabled(true);

    // A button with a hover image draws no border, and the hover image while the pointer is over it.
    pButton->SetImages(pNormal, pPushed, pHover, 0, 0, 0);
    pButton->SetPositionAndSize(10, 40, 20, 20);
    Draw();
    // The same point showed the border's panel before; now it is the window's texture.
    EXPECT_EQ(Pixel(45, 75), C16(0, 0, 255));
    EXPECT_EQ(Pixel(32, 62), C16(255, 0, 0));
    MoveTo(33, 63); // over the image: such buttons are hit by their picture
    Draw();
    EXPECT_EQ(Pixel(32, 62), C16(255, 255, 0));
    // The button lives on until TearDown, so it has to let go of these images before they are
    // deleted.
    pButton->SetImages(nullptr, nullptr, nullptr, 0, 0, 0);
    delete pNormal;
    delete pPushed;
    delete pHover;
    delete pDisabled;
}

TEST_F(AlphaTheme, ATextureTheWrappingBlitCannotTileCountsAsNone)
{
    // A skin file may name any frame as a background texture; one whose sides are not powers of two cannot be tiled.
    const int Odd = AddFrame("Odd", Solid(6, 6, 0, 0, 255));
    WindowBorder()->m_BackgroundTexture = Odd;
    // Window and button get different fill colours, so each check below shows that its own border
    // fell back.
    WindowBorder()->m_BackgroundColor.Set(0, 200, 0, 255);
    ButtonBorder()->m_BackgroundTexture = Odd;
    ButtonBorder()->m_BackgroundColor.Set(200, 0, 0, 255);
    CJFrameWindow* pWindow = AddFrameWindow("", 120, 90);
    AddButton(pWindow, "", 10, 40, 30, 16); // (30, 60) to (60, 76) on the screen
    Draw();
    EXPECT_EQ(Pixel(100, 30), C16(0, 200, 0)) << "the window border's fill colour";
    EXPECT_EQ(Pixel(45, 68), C16(200, 0, 0)) << "the button border's fill colour";
    EXPECT_NE(pWindow->GetWindowTexture(), g_FrameList.GetItem(Odd)) << "windows keep the shared textures";
}
