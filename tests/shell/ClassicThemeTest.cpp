// Tests of the classic theme: frame windows and buttons drawn on an off-screen frame and read back at the bevel,
// the title and the texture, button sizing, client tops, the default theme and the tip of a closed window.
#include "shell/windows/JWindowClassicTheme.h"

#include "WindowTreeFixture.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JFrameWindow.h"
#include "object/ClassInfoList.h"

namespace
{
const CColor kLight(255, 255, 255, 24);
const CColor kDark(0, 0, 0, 128);

// The classic look over a texture of its own, so that tests see where the texture is read from.
class CTexturedClassicTheme : public CJWindowClassicTheme
{
public:
    explicit CTexturedClassicTheme(CFrame* pTexture) : m_pTexture(pTexture) {}
    CFrame* GetBackgroundFrame(CJWindow*) override { return m_pTexture; }
    CFrame* m_pTexture;
};

class ClassicTheme : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        // Every column and row of the 16 x 16 texture differs, so a shifted read shows.
        m_Texture.Create(16, 16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                m_Texture.FillRect(CRect(x, y, x + 1, y + 1),
                                   CColor(static_cast<u32>(x * 16), 128, static_cast<u32>(y * 16), 255));
        m_Carrier.SetSkinTheme(&m_Theme);
    }
    u16 Texel(int x, int y) { return static_cast<u16>(m_Texture.GetPixel(x & 15, y & 15)); }
    // The pixel Under becomes with Tone laid over it.
    static u16 Toned(u16 Under, const CColor& Tone)
    {
        CFrame One;
        One.Create(1, 1, 16);
        *reinterpret_cast<u16*>(One.GetBuffer(CRect(0, 0, 1, 1))) = Under;
        One.FillRect(CRect(0, 0, 1, 1), Tone);
        return static_cast<u16>(One.GetPixel(0, 0));
    }
    void DrawAll()
    {
        m_Frame.Fill(CColor(0, 0, 0, 255));
        m_pScreen->Draw(&m_Frame);
    }
    CJFrameWindow* AddFrame(const char* Title, int x, int y, int w, int h)
    {
        CJFrameWindow* pFrame = new (__FILE__, __LINE__) CJFrameWindow(&m_Carrier, CJString(Title));
        m_pScreen->AddChild(pFrame, 0, nullptr, x, y, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
        pFrame->SetPositionAndSize(x, y, w, h);
        Step();
        return pFrame;
    }

    CFrame m_Texture;
    CTexturedClassicTheme m_Theme{&m_Texture};
    CJWindow m_Carrier{nullptr};
};
} // namespace

TEST_F(ClassicTheme, WindowsWithoutAThemeTakeTheSharedClassicThemeAndItsSkins)
{
    CJWindow Plain(nullptr);
    EXPECT_EQ(Plain.GetSkinTheme(), CJWindowClassicTheme::GetDefaultTheme());
    CJButton Button(&Plain, "B", nullptr);
    EXPECT_NE(dynamic_cast<CJWindowClassicButtonSkin*>(Button.GetSkin()), nullptr);
    ASSERT_NE(CClassInfoList::Instance()->FindClass("CJWindowClassicTheme"), nullptr);
}

TEST_F(ClassicTheme, AButtonSizesItselfToItsCaptionOrToThreeLettersWhenEmpty)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    CJButton Hello(nullptr, "Hello there", nullptr);
    const int Inset = Hello.GetTextInset();
    const int Lines = m_pFont->GetLineHeight() + 2 * Inset + 2;
    EXPECT_EQ(Hello.GetWidth(), m_pFont->GetTextWidth("Hello there") + 2 * Inset + 2);
    EXPECT_EQ(Hello.GetHeight(), Lines);
    CJButton Empty(nullptr, "", nullptr);
    EXPECT_EQ(Empty.GetWidth(), m_pFont->GetTextWidth("XXX") + 2 * Inset + 2);
    EXPECT_EQ(Empty.GetHeight(), Lines);
}

TEST_F(ClassicTheme, TheClientTopIsTheTitleBarHeight)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    const int f = m_pFont->GetHeight();
    CJFrameWindow Titled(nullptr, CJString("Title"));
    EXPECT_EQ(Titled.GetClientTop(), f + 4 * (f / 5) + 2);
    CJFrameWindow Untitled(nullptr);
    EXPECT_EQ(Untitled.GetClientTop(), 0);
}

TEST_F(ClassicTheme, AFrameWindowDrawsItsTextureBevelTitleAndEtchedLine)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    const int f = m_pFont->GetHeight();
    const int th = f + 4 * (f / 5);
    const int x0 = 20, y0 = 10, w = 150, h = 100;
    CJFrameWindow* pWindow = AddFrame("Classic", x0, y0, w, h);
    DrawAll();
    auto At = [&](int x, int y) { return Pixel(x0 + x, y0 + y); };
    EXPECT_EQ(At(w / 2, h - 10), Texel(w / 2, h - 10));             // anchored at the window's origin
    EXPECT_EQ(At(0, h / 2), Toned(Texel(0, h / 2), kLight));        // raised: light left edge
    EXPECT_EQ(At(w / 2, 0), Toned(Texel(w / 2, 0), kLight));        // and top edge
    EXPECT_EQ(At(w - 1, h / 2), Toned(Texel(w - 1, h / 2), kDark)); // dark right edge
    EXPECT_EQ(At(w / 2, h - 1), Toned(Texel(w / 2, h - 1), kDark)); // and bottom edge
    EXPECT_EQ(At(5, th + 1), Toned(Texel(5, th + 1), kDark));       // the etched line
    EXPECT_EQ(At(5, th + 2), Toned(Texel(5, th + 2), kLight));
    EXPECT_EQ(At(5, th + 3), Texel(5, th + 3));
    // The title, centred in its band, covers texture there and nowhere below the line.
    const int TextWidth = m_pFont->GetTextWidth("Classic");
    int Covered = 0;
    for (int y = 2 * (f / 5) + 1; y < th; ++y)
        for (int x = w / 2 - TextWidth / 2; x < w / 2 + TextWidth / 2; ++x)
            Covered += At(x, y) != Texel(x, y);
    EXPECT_GT(Covered, TextWidth);
    for (int x = w / 2 - TextWidth / 2; x < w / 2 + TextWidth / 2; ++x)
        EXPECT_EQ(At(x, th + 4), Texel(x, th + 4));

    // Transparent: the bevel, the title and the line over what lies beneath, without the texture.
    pWindow->SetTransparent(1);
    DrawAll();
    EXPECT_EQ(At(w / 2, h - 10), 0);
    EXPECT_EQ(At(0, h / 2), Toned(0, kLight));
    EXPECT_EQ(At(5, th + 2), Toned(0, kLight));
    Covered = 0;
    for (int y = 2 * (f / 5) + 1; y < th; ++y)
        for (int x = w / 2 - TextWidth / 2; x < w / 2 + TextWidth / 2; ++x)
            Covered += At(x, y) != 0;
    EXPECT_GT(Covered, TextWidth);
}

TEST_F(ClassicTheme, APushedButtonTurnsSunkenAndItsTextureMovesOnePixel)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    const int u = m_pFont->GetHeight() / 5;
    // A plain parent draws nothing, so the frame's black shows where the button leaves a gap.
    CJWindow* pParent = Sized(new (__FILE__, __LINE__) CJWindow(&m_Carrier, "P"), 0, 0, 200, 150);
    m_pScreen->AddChild(pParent, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    // No caption: the texture shows everywhere inside the bevel.
    CJButton* pButton = new (__FILE__, __LINE__) CJButton(pParent, "", nullptr);
    const int w = pButton->GetWidth(), h = pButton->GetHeight();
    pParent->AddChild(pButton, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    pButton->SetPositionAndSize(33, 21, w, h);
    Step();
    const int l = 33, t = 21;
    auto At = [&](int x, int y) { return Pixel(l + x, t + y); };

    DrawAll();
    EXPECT_EQ(At(u + 1, u + 1), Texel(l + u + 1, t + u + 1)); // the parent's texture, continued
    EXPECT_EQ(At(0, h / 2), Toned(Texel(l, t + h / 2), kLight));
    EXPECT_EQ(At(w - 1, h / 2), Toned(Texel(l + w - 1, t + h / 2), kDark));

    Press(l + w / 2, t + h / 2);
    ASSERT_TRUE(pButton->IsPressed());
    DrawAll();
    EXPECT_EQ(At(u + 1, u + 1), Texel(l + u, t + u));
    EXPECT_EQ(At(0, h / 2), Toned(0, kDark)); // the shifted texture leaves the first column to the bevel
    EXPECT_EQ(At(w - 1, h / 2), Toned(Texel(l + w - 2, t + h / 2 - 1), kLight));
    Release(l + w / 2, t + h / 2);

    // A button on: drawn pushed without the pointer.
    pButton->SetState(1);
    DrawAll();
    EXPECT_EQ(At(u + 1, u + 1), Texel(l + u, t + u));
}

TEST_F(ClassicTheme, AButtonWithAPushedImageDrawsNoBevel)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    CFrame Normal, Pushed;
    Normal.Create(8, 8, 16);
    Normal.Fill(CColor(200, 40, 40, 255));
    Pushed.Create(8, 8, 16);
    Pushed.Fill(CColor(40, 200, 40, 255));
    CJWindow* pParent = Sized(new (__FILE__, __LINE__) CJWindow(&m_Carrier, "P"), 0, 0, 200, 150);
    m_pScreen->AddChild(pParent, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    CJButton* pButton = new (__FILE__, __LINE__) CJButton(pParent, "", nullptr);
    pParent->AddChild(pButton, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    pButton->SetImages(&Normal, &Pushed, nullptr, 0, 0, 0);
    pButton->SetPosition(40, 40);
    Step();
    DrawAll();
    const u16 Red = static_cast<u16>(Normal.GetPixel(0, 0)), Green = static_cast<u16>(Pushed.GetPixel(0, 0));
    EXPECT_EQ(Pixel(40, 44), Red);
    EXPECT_EQ(Pixel(47, 44), Red);
    pButton->SetState(1);
    DrawAll();
    EXPECT_EQ(Pixel(40, 44), Green);
    EXPECT_EQ(Pixel(47, 44), Green);
}

TEST_F(ClassicTheme, ClosingAFrameWindowTakesAwayTheTipOfItsControls)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << kDejaVuSans << " is missing";
    CJFrameWindow* pWindow = AddFrame("Tips", 10, 10, 120, 80);
    pWindow->AddCloseButton();
    CJFrameWindow* pOther = AddFrame("Other", 10, 100, 120, 40);
    m_pScreen->ShowToolTip(1, pWindow->GetCloseButton(), "Close", 20, 20);
    EXPECT_EQ(m_pScreen->GetToolTipOwner(), pWindow->GetCloseButton());
    pWindow->Destroy();
    EXPECT_TRUE(m_pScreen->GetToolTipText().IsEmpty());
    EXPECT_EQ(m_pScreen->GetToolTipOwner(), nullptr);

    // Another window's tip stays.
    CJFrameWindow* pThird = AddFrame("Third", 130, 10, 60, 40);
    m_pScreen->ShowToolTip(1, pOther, "Other tip", 20, 20);
    pThird->Destroy();
    EXPECT_STREQ(m_pScreen->GetToolTipText().GetpChars(), "Other tip");
}
