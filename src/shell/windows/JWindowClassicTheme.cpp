// The classic theme and its skins: bevelled buttons and frame windows over the shared window textures.
#include "shell/windows/JWindowClassicTheme.h"

#include "blit/BlitNormal.h"
#include "blit/BlitNormalWrap.h"
#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/ScreenWindow.h"
#include "foundation/Debug.h"

IMPLEMENT_CLASS_INFO(CJWindowClassicTheme, CSkinTheme, 1.0f)

namespace
{
int FontHeight(CFont* pFont)
{
    return pFont ? pFont->GetHeight() : 0;
}

// Tiles Texture over Dest, reading it from Source (same size): the texture wraps, so Source picks the anchor.
void Tile(CFrameInterface* pDest, CFrame* pTexture, CRect Source, CRect Dest)
{
    if (!pTexture || Dest.right <= Dest.left || Dest.bottom <= Dest.top) return;
    pDest->Blit(pTexture, &Source, &Dest, &GetBlitNormalWrapPow2());
}

// The image with its own frame offsets placed at (x, y).
void DrawImage(CFrameInterface* pDest, CFrame* pImage, int x, int y)
{
    if (!pImage) return;
    CRect Source;
    pImage->GetRect(&Source);
    CRect Dest = Source;
    Dest.Offset(x, y);
    pDest->Blit(pImage, &Source, &Dest, &GetBlitNormal());
}
} // namespace

// --- theme ---

CJWindowClassicTheme* CJWindowClassicTheme::GetDefaultTheme()
{
    static CJWindowClassicTheme s_Theme;
    return &s_Theme;
}

void CJWindowClassicTheme::ApplyToWindow(CJWindow* pWindow, CJWindow* pParent)
{
    // A parent without a font leaves the window the toolkit's default font.
    if (pParent && pParent->GetFont()) pWindow->SetFont(pParent->GetFont());
}

CButtonSkin* CJWindowClassicTheme::CreateButtonSkin(CJButton* pButton)
{
    return JNEW CJWindowClassicButtonSkin(this, pButton);
}

CStaticTextSkin* CJWindowClassicTheme::CreateStaticTextSkin(CJWindow* pWindow)
{
    return JNEW CJWindowClassicStaticSkin(this, pWindow);
}

CFrameWindowSkin* CJWindowClassicTheme::CreateFrameWindowSkin(CJFrameWindow* pWindow)
{
    return JNEW CJWindowClassicFrameWindowSkin(this, pWindow);
}

// --- button ---

CJWindowClassicButtonSkin::CJWindowClassicButtonSkin(CJWindowClassicTheme* pTheme, CJButton* pButton)
    : CButtonSkin(pButton), m_pTheme(pTheme)
{
}

void CJWindowClassicButtonSkin::AutoSize()
{
    CJButton* b = m_pButton;
    CFont* pFont = b->GetFont();
    const CJString& Caption = b->GetText();
    const int w = pFont ? pFont->GetTextWidth(Caption.IsEmpty() ? CJString("XXX") : Caption) : 0;
    const int h = pFont ? pFont->GetLineHeight() : 0;
    const int Inset = b->GetTextInset();
    b->SetSize(w + 2 * Inset + 2, h + 2 * Inset + 2);
}

void CJWindowClassicButtonSkin::Draw(CFrameInterface* pDest)
{
    CJButton* b = m_pButton;
    CScreenWindow* pScreen = b->GetScreenWindow();
    // At 8 bits the bevel remaps through tables a palette change builds again: the face is drawn each time.
    if (!pScreen || GetGameBitDepth() == 8) return DrawFace(pDest);
    // Everything DrawFace's calls follow from, read as it reads it.
    const SFace f = GetFace();
    SWindowPieceKey Key;
    Key.Add(u32{'F'});
    Key.Add(CRect(0, 0, f.w, f.h));
    Key.Add(f.bPushed);
    Key.Add(f.Inset);
    Key.Add(f.bTile);
    if (f.bTile)
    {
        Key.Add(CPoint(b->GetRect().left, b->GetRect().top));
        Key.AddImage(b->GetWindowTexture());
        Key.Add(GetBlitNormalWrapPow2().GetBlendLevel());
    }
    Key.Add(f.pNormal != nullptr || f.pPushed != nullptr);
    if (f.pNormal || f.pPushed)
    {
        const bool bEnabled = b->IsEnabledInParent();
        Key.Add(bEnabled);
        Key.Add(GetBlitNormal().GetBlendLevel());
        if (!bEnabled) Key.AddImage(b->GetDisabledImage());
        Key.Add(f.pPushed && f.bPushed ? 0 : b->m_CentreImage ? 1 : 2);
        Key.AddImage(f.pPushed && f.bPushed ? f.pPushed : f.pNormal);
    }
    Key.Add(f.bCaption);
    if (f.bCaption)
    {
        CFont* pFont = b->GetFont();
        Key.Add(pFont ? pFont->GetLineHeight() : 0);
        // Its place follows from the size, inset, push, line height and justification keyed here.
        b->AddTextKey(Key, 0, 0, b->GetJustification());
    }
    Key.Add(f.pPushed == nullptr);
    if (!f.pPushed)
    {
        Key.AddImage(b->GetHoverImage());
        if (!b->GetHoverImage()) AddBevelKey(Key, b->GetFont(), CRect(0, 0, f.w, f.h), f.bPushed ? 0 : 1, 15, 0);
    }
    pScreen->DrawWindowPiece(pDest, Key, [this](CFrameInterface* pTo) { DrawFace(pTo); });
}

CJWindowClassicButtonSkin::SFace CJWindowClassicButtonSkin::GetFace() const
{
    CJButton* b = m_pButton;
    SFace f;
    f.w = b->GetWidth();
    f.h = b->GetHeight();
    f.bPushed = (b->IsPressed() && b->IsMouseInside()) || b->IsFlashing() || b->GetState() != 0;
    f.Inset = b->GetTextInset();
    f.pNormal = b->GetNormalImage();
    f.pPushed = b->GetPushedImage();
    f.bTile = !b->GetTransparent() && !(f.pNormal && f.Inset == 0);
    f.bCaption = !f.pNormal || b->GetShowCaptionWithImage();
    return f;
}

void CJWindowClassicButtonSkin::DrawFace(CFrameInterface* pDest)
{
    CJButton* b = m_pButton;
    const SFace f = GetFace();
    const int w = f.w, h = f.h;
    const int p = f.bPushed ? 1 : 0;
    const int Inset = f.Inset;

    // The parent's texture continues under the button: it is read from where the button lies in its parent.
    if (f.bTile)
    {
        const CRect& r = b->GetRect();
        Tile(pDest, b->GetWindowTexture(), CRect(r.left, r.top, r.left + w - p, r.top + h - p), CRect(p, p, w, h));
    }

    if (f.pNormal || f.pPushed)
    {
        CBlitType& Normal = GetBlitNormal();
        const float SavedLevel = Normal.GetBlendLevel();
        if (!b->IsEnabledInParent())
        {
            DrawImage(pDest, b->GetDisabledImage(), Inset, Inset);
            Normal.SetBlendLevel(0.4f);
        }
        if (f.pPushed && f.bPushed)
            DrawImage(pDest, f.pPushed, Inset, Inset);
        else if (b->m_CentreImage)
            DrawImage(pDest, f.pNormal, w / 2 + p, h / 2 + p);
        else
            DrawImage(pDest, f.pNormal, Inset + p, Inset + p);
        Normal.SetBlendLevel(SavedLevel);
    }

    if (f.bCaption)
    {
        CFont* pFont = b->GetFont();
        const int y = (h - (pFont ? pFont->GetLineHeight() : 0)) / 2 + p;
        const int Justification = b->GetJustification();
        if (Justification == 0)
            b->DrawText(pDest, Inset + p + 1, y, 0);
        else if (Justification == 1)
            b->DrawText(pDest, w / 2 + p, y, 1);
        else if (Justification == 2)
            b->DrawText(pDest, w - Inset + p - 1, y, 2);
    }

    // A button with a picture for its pushed look shows that instead of a bevel.
    if (!f.pPushed)
    {
        if (CFrame* pHover = b->GetHoverImage())
            DrawImage(pDest, pHover, Inset, Inset);
        else
        {
            const CRect All(0, 0, w, h);
            DrawBevel(b->GetFont(), pDest, &All, f.bPushed ? 0 : 1, 15, 0);
        }
    }
}

// --- static text ---

CJWindowClassicStaticSkin::CJWindowClassicStaticSkin(CJWindowClassicTheme* pTheme, CJWindow* pWindow)
    : CStaticTextSkin(pWindow), m_pTheme(pTheme)
{
}

// --- frame window ---

CJWindowClassicFrameWindowSkin::CJWindowClassicFrameWindowSkin(CJWindowClassicTheme* pTheme, CJFrameWindow* pWindow)
    : CFrameWindowSkin(pWindow), m_pTheme(pTheme)
{
}

int CJWindowClassicFrameWindowSkin::GetTitleBarHeight()
{
    if (m_pWindow->GetText().IsEmpty()) return 0;
    const int f = FontHeight(m_pWindow->GetFont());
    return f + 4 * (f / 5) + 2;
}

void CJWindowClassicFrameWindowSkin::DrawBackground(CFrameInterface* pDest)
{
    CJWindow* pWindow = m_pWindow;
    CFont* pFont = pWindow->GetFont();
    const int w = pWindow->GetWidth(), h = pWindow->GetHeight();
    const int f = FontHeight(pFont);
    const int TitleHeight = f + 4 * (f / 5);
    const bool bTransparent = pWindow->GetTransparent() != 0;
    const CRect All(0, 0, w, h);

    if (!bTransparent) Tile(pDest, pWindow->GetWindowTexture(), All, All);
    DrawBevel(pFont, pDest, &All, 1, 15, 0);

    const CJString& Title = pWindow->GetText();
    if (Title.IsEmpty()) return;

    const CRect Band(3, 3, w - 3, TitleHeight);
    if (GetWindowTitleTile() && !bTransparent && Band.right > Band.left && Band.bottom > Band.top)
    {
        CFrame* pTile = pWindow->IsActive() ? GetWindowTitleTile() : GetInactiveWindowTitleTile();
        Tile(pDest, pTile, CRect(0, 0, Band.Width(), Band.Height()), Band);
    }
    if (pFont) pFont->DrawText(pDest, w / 2, 2 * (f / 5) + 1, Title, 1);

    // The etched line: a darkened row over a lightened one (the bevel's tones, so 8-bit frames remap alike).
    const CRect Dark(1, TitleHeight + 1, w, TitleHeight + 2);
    const CRect Light(1, TitleHeight + 2, w, TitleHeight + 3);
    DrawBevel(pFont, pDest, &Dark, 0, 2, 0);
    DrawBevel(pFont, pDest, &Light, 1, 2, 0);
}
