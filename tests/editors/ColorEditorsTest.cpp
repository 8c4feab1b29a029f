// Tests of the point and colour editors and of the colour picker they open.
#include "EditorTestClasses.h"

#include "editors/ColorPicker.h"
#include "editors/PointPropertyEditors.h"
#include "frames/ColorProperty.h"
#include "frames/Frame.h"
#include "platform/Clipboard.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JSlider.h"

#include <string>

namespace
{
// Checks the conversion from hue, lightness and saturation, then the picker window built on it,
// then the sheet editors that open the picker. Colours are compared as "r,g,b" text, which leaves
// alpha out, so alpha has its own checks. A pick writes straight into the attached colour, while
// the sheet's spins catch up only when closing the picker has led to a rebuild through Step and
// RunPosted.
std::string Rgb(const CColor& Colour)
{
    return std::to_string(Colour.GetRed()) + "," + std::to_string(Colour.GetGreen()) + "," +
           std::to_string(Colour.GetBlue());
}

class ColorPickerTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // A 16-bit pixel keeps only five or six bits of a channel, so exact values such as 127
        // could not be read back from the gradient. TearDown puts the depth back to 16 for the
        // tests that follow.
        SetGameBitDepth(32);
    }
    void TearDown() override
    {
        SetGameBitDepth(16);
        SheetTest::TearDown();
    }
    // Reads any pixel of the gradient picture, not only a corner. Hue runs along x and saturation
    // down y.
    std::string Corner(CColorPickerWindow* pPicker, int x, int y)
    {
        CColor Colour(0, 0, 0, 255);
        pPicker->m_pGradient->GetPicture()->GetPixelColor(x, y, &Colour);
        return Rgb(Colour);
    }
};
} // namespace

TEST(HlsToColor, CornersOfTheGradientWorkedByHand)
{
    // Channels are cut down to whole numbers, not rounded: 0.5 * 255 = 127.5 gives 127. For hue
    // 60, lightness 0.75 and saturation 0.5 the spread is (1 - |2 * 0.75 - 1|) * 0.5 = 0.25, so
    // red and green are 0.875 * 255 = 223 and blue is 0.625 * 255 = 159.
    struct Case
    {
        float Hue, Lightness, Saturation;
        const char* Rgb;
    } Cases[] = {
        {0.0f, 0.5f, 0.0f, "127,127,127"},   {360.0f, 0.5f, 0.0f, "127,127,127"}, {0.0f, 0.5f, 1.0f, "255,0,0"},
        {360.0f, 0.5f, 1.0f, "255,0,0"},     {120.0f, 0.5f, 1.0f, "0,255,0"},     {240.0f, 0.25f, 1.0f, "0,0,127"},
        {60.0f, 0.75f, 0.5f, "223,223,159"}, {0.0f, 1.0f, 1.0f, "255,255,255"},   {200.0f, 0.0f, 1.0f, "0,0,0"},
    };
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(std::to_string(c.Hue) + " " + std::to_string(c.Lightness) + " " + std::to_string(c.Saturation));
        const CColor Colour = HlsToColor(c.Hue, c.Lightness, c.Saturation);
        EXPECT_EQ(Rgb(Colour), c.Rgb);
        EXPECT_EQ(Colour.GetAlpha(), 255);
    }
}

TEST_F(ColorPickerTest, TheSliderSetsTheLightnessOfTheWholeGradient)
{
    auto* pPicker = new (__FILE__, __LINE__) CColorPickerWindow(m_pScreen);
    m_pScreen->AddChildInFront(pPicker, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    EXPECT_EQ(Corner(pPicker, 0, 0), "127,127,127");
    EXPECT_EQ(Corner(pPicker, 0, 127), "255,0,0");
    // The left and right edges are hue 0 and hue 360, which are the same red.
    EXPECT_EQ(Corner(pPicker, 255, 127), "255,0,0");
    EXPECT_EQ(Rgb(pPicker->m_pSwatch->m_Color), "127,127,127");

    // Slider value 128 is full lightness, shown as 255. At either end of the lightness range hue
    // and saturation no longer matter, so sample points across the whole picture must agree.
    pPicker->m_pLightnessSlider->SetValue(128, 0);
    for (int y : {0, 64, 127})
        for (int x : {0, 100, 255})
            EXPECT_EQ(Corner(pPicker, x, y), "255,255,255");
    EXPECT_STREQ(pPicker->m_pLightnessText->GetTextChars(), "255");
    pPicker->m_pLightnessSlider->SetValue(0, 0);
    for (int y : {0, 64, 127})
        for (int x : {0, 100, 255})
            EXPECT_EQ(Corner(pPicker, x, y), "0,0,0");
    pPicker->Destroy();
    CloseSheet();
}

TEST_F(ColorPickerTest, PicksWriteTheAttachedColour)
{
    auto* pPicker = new (__FILE__, __LINE__) CColorPickerWindow(m_pScreen);
    m_pScreen->AddChildInFront(pPicker, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    // The picker keeps a pointer to this local, so it is destroyed before the test returns.
    CColor Target(1, 2, 3, 255);
    pPicker->Attach(&Target);
    EXPECT_EQ(Rgb(pPicker->m_pSwatch->m_Color), "1,2,3");
    // Attaching shows the target in the swatch without deriving a hue from it: 1,2,3 has hue 210,
    // yet the text stays at 0.
    EXPECT_STREQ(pPicker->m_pHueText->GetTextChars(), "0");

    // A pick at the bottom-left corner: hue 0, full saturation.
    const CRect& Area = pPicker->m_pGradient->GetAbsoluteRect();
    CPoint Delta(0, 0);
    // The bottom of the rectangle lies just outside it, so the last row is bottom - 1.
    EXPECT_TRUE(pPicker->m_pGradient->OnMouseDrag(CPoint(Area.left, Area.bottom - 1), &Delta, 1, nullptr));
    EXPECT_EQ(Rgb(Target), Rgb(pPicker->GetColor()));
    // Saturation is the row over the height: the last row is just below full.
    EXPECT_GE(Target.GetRed(), 250);
    // Hue 0 is pure red, which leaves green and blue equal at any saturation.
    EXPECT_EQ(Target.GetGreen(), Target.GetBlue());
    EXPECT_EQ(Rgb(pPicker->m_pSwatch->m_Color), Rgb(Target));
    // A pick at the top edge: grey of the current lightness.
    EXPECT_TRUE(pPicker->m_pGradient->OnMouseDrag(CPoint(Area.left + 100, Area.top), &Delta, 1, nullptr));
    EXPECT_EQ(Rgb(Target), "127,127,127");
    EXPECT_STREQ(pPicker->m_pSaturationText->GetTextChars(), "0");
    pPicker->Destroy();
    CloseSheet();
}

TEST_F(ColorPickerTest, TheColourEditorShowsSpinsOpensThePickerAndThePickerClosesWithTheSheet)
{
    CTintHolder Holder;
    OpenObjectEditorWindow(&Holder, nullptr);
    auto* pEditor = EditorOf<CColorPropertyEditor>(&Holder, "Tint");
    ASSERT_NE(pEditor, nullptr);
    EXPECT_STREQ(pEditor->m_pRedSpin->GetTextChars(), "10");
    EXPECT_STREQ(pEditor->m_pAlphaSpin->GetTextChars(), "40");
    // Emptied first, so that the typed digits replace the old number instead of joining it.
    pEditor->m_pGreenSpin->GetEdit()->SetText(CJString());
    pEditor->m_pGreenSpin->GetEdit()->TypeText(CJString("99"));
    EXPECT_EQ(Rgb(Holder.m_Tint), "10,99,30");
    EXPECT_EQ(Holder.m_Tint.GetAlpha(), 40);

    // Paste of a colour text sets the colour and refreshes the spins.
    CClipboard::Instance()->SetText(CJString("1,2,3,4"));
    EXPECT_TRUE(pEditor->Paste(false));
    EXPECT_EQ(Rgb(Holder.m_Tint), "1,2,3");
    EXPECT_STREQ(pEditor->m_pBlueSpin->GetTextChars(), "3");

    auto* pPoint = EditorOf<CPointPropertyEditor>(&Holder, "Where");
    ASSERT_NE(pPoint, nullptr);
    EXPECT_STREQ(pPoint->m_pYSpin->GetTextChars(), "4");
    pPoint->m_pXSpin->GetEdit()->SetText(CJString());
    pPoint->m_pXSpin->GetEdit()->TypeText(CJString("-7"));
    EXPECT_EQ(Holder.m_Where.x, -7);
    EXPECT_EQ(Holder.m_Where.y, 4);

    pEditor->m_pSpot->OnMouseDown(0, CPoint(0, 0));
    ASSERT_NE(g_pOpenColorPicker, nullptr);
    // The picker points into the holder itself, not at a copy, so it must not outlive the sheet
    // that edits the holder.
    EXPECT_EQ(g_pOpenColorPicker->m_pTarget, &Holder.m_Tint);
    CloseObjectEditorWindow();
    // The picker goes at once, while the sheet itself is only checked as gone after the posted
    // work has run.
    EXPECT_EQ(g_pOpenColorPicker, nullptr);
    RunPosted();
    EXPECT_EQ(g_pOpenObjectEditor, nullptr);

    // Closing the picker rebuilds the sheet so its spins show the picked colour.
    OpenObjectEditorWindow(&Holder, nullptr);
    // The serial tells a rebuilt sheet from the old one; comparing pointers could mislead if the
    // new window got the same address.
    const u32 Serial = g_pOpenObjectEditor->GetSerial();
    EditorOf<CColorPropertyEditor>(&Holder, "Tint")->OpenColorPicker();
    ASSERT_NE(g_pOpenColorPicker, nullptr);
    g_pOpenColorPicker->RequestClose();
    // Step carries out the requested close, and RunPosted then performs the rebuild that the close
    // posted.
    Step();
    EXPECT_EQ(g_pOpenColorPicker, nullptr);
    RunPosted();
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    EXPECT_NE(g_pOpenObjectEditor->GetSerial(), Serial);
    CloseSheet();
}
