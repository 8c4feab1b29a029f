// Tests of the slider, the spin control and the progress bar: steps and clamping, drags, notifications, the spin's
// range and buttons, the bar's caption and fill, and the guarded empty ranges.
#include "shell/windows/JSlider.h"

#include "WindowTreeFixture.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "blit/Pixels.h"
#include "frames/Palette.h"

namespace
{
class Values : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        m_pParent = new (__FILE__, __LINE__) CChangeCounter("P", &m_Log);
        m_pScreen->AddChild(Sized(m_pParent, 0, 0, 200, 150), 0, nullptr, 0, 0, 0);
    }
    CChangeCounter* m_pParent = nullptr;
};
} // namespace

TEST_F(Values, SliderStepsClampAndNotifyOnlyChanges)
{
    const struct
    {
        unsigned Count, Step, Expected;
    } Steps[] = {{101, 0, 5}, {5, 0, 1}, {10, 3, 3}};
    for (const auto& s : Steps)
    {
        CJSlider Slider(nullptr, s.Count, s.Step);
        EXPECT_EQ(Slider.GetStep(), s.Expected) << s.Count;
    }
    CJSlider* pSlider = new (__FILE__, __LINE__) CJSlider(nullptr, 20, 5);
    m_pParent->AddChild(pSlider, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pSlider->SetValue(3, 0);
    EXPECT_EQ(m_pParent->m_Changes, 1);
    pSlider->OnKeyDown(11);
    EXPECT_EQ(pSlider->GetValue(), 0);
    pSlider->SetValue(17, 1);
    pSlider->OnKeyDown(12);
    EXPECT_EQ(pSlider->GetValue(), 19);
    pSlider->OnMouseWheel(1, CPoint());
    EXPECT_EQ(pSlider->GetValue(), 19);
    const int Changes = m_pParent->m_Changes;
    pSlider->SetValue(19, 0);
    EXPECT_EQ(m_pParent->m_Changes, Changes);

    // Dragging beyond either end clamps; a slider too narrow for its thumb does not divide by zero.
    pSlider->SetPositionAndSize(10, 10, 100, 20);
    CPoint Zero;
    pSlider->OnMouseDrag(CPoint(500, 15), &Zero, 1, nullptr);
    EXPECT_EQ(pSlider->GetValue(), 19);
    pSlider->OnMouseDrag(CPoint(-50, 15), &Zero, 1, nullptr);
    EXPECT_EQ(pSlider->GetValue(), 0);
    pSlider->SetSize(0, 20);
    pSlider->OnMouseDrag(CPoint(50, 15), &Zero, 1, nullptr);
    CJSlider Empty(nullptr, 0, 0);
    Empty.SetSize(100, 20);
    Empty.OnMouseDrag(CPoint(50, 15), &Zero, 1, nullptr);
    EXPECT_EQ(Empty.GetValue(), 0);

    // A hundred million positions: neither the drag nor the thumb's place wraps.
    CJSlider Fine(nullptr, 100000000, 0);
    Fine.SetSize(300, 20);
    Fine.OnMouseDrag(CPoint(150, 10), &Zero, 1, nullptr);
    EXPECT_GT(Fine.GetValue(), 40000000);
    EXPECT_LT(Fine.GetValue(), 60000000);
    Fine.SetValue(99999999, 1);
    EXPECT_EQ(Fine.GetThumbRect(CRect(0, 0, 300, 20)).right, 300);
}

TEST_F(Values, SpinStepsWithinItsRangeAndNotifies)
{
    CJSpin* pSpin = new (__FILE__, __LINE__) CJSpin(m_pParent);
    m_pParent->AddChild(pSpin, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pSpin->SetRange(0.0f, 10.0f);
    pSpin->SetText(CJString("9.5"));
    pSpin->GetUpButton()->Activate();
    EXPECT_FLOAT_EQ(pSpin->GetEdit()->GetTextAsFloat(), 10.0f);
    EXPECT_EQ(m_pParent->m_Changes, 1);
    pSpin->OnKeyDown(10); // Down
    EXPECT_FLOAT_EQ(pSpin->GetEdit()->GetTextAsFloat(), 9.0f);
    pSpin->SetRange(0.0f, 0.0f);
    pSpin->SetStep(100.0f);
    pSpin->OnMouseWheel(1, CPoint());
    EXPECT_FLOAT_EQ(pSpin->GetEdit()->GetTextAsFloat(), 109.0f);
    EXPECT_EQ(m_pParent->m_Changes, 3);
    // Each arrow is one triangle character, not the bytes of one.
    EXPECT_EQ(pSpin->GetUpButton()->GetText().GetLen(), 1);
    EXPECT_EQ(pSpin->GetUpButton()->GetText().GetAt(0), 0x25B2);
    EXPECT_EQ(pSpin->GetDownButton()->GetText().GetAt(0), 0x25BC);
}

namespace
{
// Destroys a window when it runs, as a command that closes its dialog does.
class CDestroyCommand : public CCommand
{
public:
    explicit CDestroyCommand(CJWindow* pWindow) : m_pWindow(pWindow) {}
    void Execute() override { m_pWindow->Destroy(); }
    CJWindow* m_pWindow;
};
} // namespace

TEST_F(Values, ASpinWhoseCommandDestroysItTouchesNothingAfterwards)
{
    CJSpin* pSpin = new (__FILE__, __LINE__) CJSpin(m_pParent);
    m_pParent->AddChild(pSpin, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pSpin->SetCommand(new (__FILE__, __LINE__) CDestroyCommand(pSpin));
    pSpin->StepValue(1.0f);
    EXPECT_EQ(m_pParent->m_Changes, 0);
    EXPECT_EQ(m_pParent->GetFrontChild(), nullptr);
}

TEST_F(Values, ProgressBarFillsInProportionAndFormatsItsCaption)
{
    CJProgressBar* pBar = new (__FILE__, __LINE__) CJProgressBar(m_pParent, 200.0f);
    m_pParent->AddChild(pBar, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    EXPECT_STREQ(pBar->GetTextChars(), "~CJProgressBar");
    pBar->m_Format = CJString("%d of %d");
    pBar->SetValue(49.5f);
    EXPECT_STREQ(pBar->GetTextChars(), "50 of 200");
    pBar->SetValue(50.0f);
    pBar->SetTextColor(CColor(0, 0, 0, 0));
    pBar->SetSelectionColor(0, 0, 255);
    pBar->SetPositionAndSize(0, 0, 102, 30);
    pBar->ClearText();
    m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
    m_pScreen->Draw(&m_Frame);
    EXPECT_EQ(Pixel(25, 15), 0x001F);
    EXPECT_EQ(Pixel(27, 15), 0);
    pBar->SetRange(5.0f, 5.0f); // an empty range shows an empty bar
    pBar->SetValue(5.0f);
    EXPECT_EQ(pBar->GetFraction(), 0.0f);
}

namespace
{
// The 16-bit pixel that Tone leaves over Background.
u16 Blended(const CColor& Background, const CColor& Tone)
{
    CFrame Reference;
    Reference.Create(1, 1, 16);
    Reference.FillRect(CRect(0, 0, 1, 1), Background);
    Reference.FillRect(CRect(0, 0, 1, 1), Tone);
    return static_cast<u16>(Reference.GetPixel(0, 0));
}
} // namespace

TEST_F(Values, AFadedSliderDrawsItsBevelsAndGrooveInHalvedTones)
{
    if (!UseFont(16.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CJSlider Slider(nullptr, 10, 0);
    Slider.SetSize(120, Slider.GetHeight());
    const int Unit = m_pFont->GetHeight() / 5, Mid = Slider.GetHeight() / 2, TrackTop = 2 * Unit + 1;
    const CColor Grey(128, 128, 128, 255);
    CFrame Frame;
    Frame.Create(Slider.GetWidth(), Slider.GetHeight(), 16);
    auto DrawnAt = [&](int x, int y) {
        Frame.FillRect(CRect(0, 0, Slider.GetWidth(), Slider.GetHeight()), Grey);
        Slider.Draw(&Frame);
        return static_cast<u16>(Frame.GetPixel(x, y));
    };
    // The thumb sits at the left end: the far right shows the track's top edge and the groove.
    const int x = Slider.GetWidth() - Unit - 4;
    EXPECT_EQ(DrawnAt(x, TrackTop), Blended(Grey, CColor(0, 0, 0, 160)));
    EXPECT_EQ(DrawnAt(x, Mid), Blended(Grey, CColor(0, 0, 0, 160)));
    EXPECT_EQ(DrawnAt(x, Mid + 1), Blended(Grey, CColor(255, 255, 255, 48)));
    Slider.m_Greyed = 1;
    EXPECT_EQ(DrawnAt(x, TrackTop), Blended(Grey, CColor(0, 0, 0, 80)));
    EXPECT_EQ(DrawnAt(x, Mid), Blended(Grey, CColor(0, 0, 0, 80)));
    EXPECT_EQ(DrawnAt(x, Mid + 1), Blended(Grey, CColor(255, 255, 255, 24)));
    // Every other window's bevel gets its tones back.
    const SBevelTones& Tones = GetBevelTones();
    EXPECT_EQ(Tones.m_Light.GetAlpha(), 24);
    EXPECT_EQ(Tones.m_LightStrong.GetAlpha(), 48);
    EXPECT_EQ(Tones.m_Dark.GetAlpha(), 128);
    EXPECT_EQ(Tones.m_DarkStrong.GetAlpha(), 160);
}

TEST_F(Values, At8BitsTheGrooveIsRemappedDarkerAndLighter)
{
    if (!UseFont(16.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CJSlider Slider(nullptr, 10, 0);
    Slider.SetSize(120, Slider.GetHeight());
    const int Unit = m_pFont->GetHeight() / 5, Mid = Slider.GetHeight() / 2;
    CFrame Frame;
    DrawAt8BitsOverGrey100(&Slider, &Frame);
    const int x = Slider.GetWidth() - Unit - 4;
    // Halfway toward grey 40 and toward grey 245.
    EXPECT_EQ(Frame.GetPixel(x, Mid), 70u);
    EXPECT_EQ(Frame.GetPixel(x, Mid + 1), 172u);
}

namespace
{
// A slider over a window texture of one colour.
class CTexturedSlider : public CJSlider
{
public:
    explicit CTexturedSlider(CFrame* pTexture) : CJSlider(nullptr, 10, 0), m_pTexture(pTexture) {}
    CFrame* GetWindowTexture() override { return m_pTexture; }
    CFrame* m_pTexture;
};
} // namespace

TEST_F(Values, TheThumbIsCopiedFromTheWindowTexture)
{
    if (!UseFont(16.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CFrame Texture;
    Texture.Create(64, 64, 16);
    Texture.FillRect(CRect(0, 0, 64, 64), CColor(0, 255, 0, 255));
    CTexturedSlider Slider(&Texture);
    Slider.SetSize(120, Slider.GetHeight());
    CFrame Frame;
    Frame.Create(Slider.GetWidth(), Slider.GetHeight(), 16);
    Frame.FillRect(CRect(0, 0, Slider.GetWidth(), Slider.GetHeight()), CColor(0, 0, 0, 255));
    Slider.Draw(&Frame);
    // The thumb sits at the left end; its middle shows the texture.
    EXPECT_EQ(static_cast<u16>(Frame.GetPixel(6, Slider.GetHeight() / 2)), 0x07E0);
}
