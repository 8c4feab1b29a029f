// The alpha theme: applying the skin data to windows, painting skin borders, and the alpha button, static-text and
// frame-window skins.
#include "shell/windows/JWindowAlphaTheme.h"

#include "blit/BlitNormalWrap.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "foundation/Message.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/ProxyFrame.h"
#include "object/ClassInfo.h"
#include "properties/PObjectProperty.h"
#include "shell/windows/AlphaSkinData.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/SkinBorder.h"

#include <algorithm>

// Paints windows, buttons and frame windows from the skin data held in m_pOptions. The theme
// copies fonts, colours and spacing into a window and creates the skin objects, which keep a plain
// pointer back to it. Button and frame skins read the options again at draw time and pass a border
// to the static DrawBorder, which sends it by class to the classic or the alpha helpers.
// Background goes down before decoration, and titles, images and captions go on top of both. The
// helpers share two pieces of state that have to be put back after use: the proxy's clip, handled
// by CClipScope, and the blend level of the GetBlitTrans object.
IMPLEMENT_CLASS_INFO(CJWindowAlphaTheme, CSkinTheme, 1.0f)

namespace
{
// Offsets and amounts come from skin files; keeping them within a screen's reach keeps the band arithmetic exact.
int Sane(int Value)
{
    return std::clamp(Value, -4096, 4096);
}

// Windows keep their spacing in a byte (-128 marks it unset): a larger value from a skin file takes the nearest end,
// not a wrapped one.
int Byte(int Value)
{
    // For example 300 becomes 127, where a cast to a signed byte would give 44. -128 becomes -127,
    // so a skin file cannot mark the spacing as unset by accident.
    return std::clamp(Value, -127, 127);
}

bool IsEmpty(const CRect& r)
{
    // An inverted rect counts as empty too, so callers can subtract margins or intersect rects
    // first and test afterwards.
    return r.left >= r.right || r.top >= r.bottom;
}

// A frame with pixels to draw: a frame of zero size from a damaged file is treated as missing.
CFrame* Piece(int Index)
{
    CFrame* pFrame = GetSkinFrame(Index);
    if (!pFrame || pFrame->GetWidth() == 0 || pFrame->GetHeight() == 0) return nullptr;
    return pFrame;
}

// The piece's rect about its hot spot; empty for a missing piece.
CRect PieceRect(CFrame* pFrame)
{
    // Coordinates are relative to the hot spot, so a piece 16 pixels wide with its hot spot on the
    // right edge has left -16 and right 0. The layout code below relies on this: it adds
    // right-hand and bottom pieces to the far edge of the window. The zero rect of a missing piece
    // adds nothing to those sums.
    CRect r(0, 0, 0, 0);
    if (pFrame) pFrame->GetRect(&r);
    return r;
}

// Tiles Texture over Dest, the texture anchored at the window's origin.
void Tile(CFrameInterface* pDest, CFrame* pTexture, const CRect& Dest, CBlitType* pType)
{
    if (IsEmpty(Dest)) return;
    // Source and Target are the same rect, which is what anchors the texture: neighbouring areas
    // tiled by separate calls continue one pattern without a seam.
    CRect Source = Dest;
    CRect Target = Dest;
    pDest->Blit(pTexture, &Source, &Target, pType);
}

// Tiles a highlight strip along one edge: Dest in window coordinates, Source the same rect moved back to the strip
// frame's own coordinates across the edge, so the strip's rows (or columns) stay in place.
void Strip(CFrameInterface* pDest, CFrame* pStrip, const CRect& Dest, int AcrossX, int AcrossY)
{
    if (!pStrip || IsEmpty(Dest)) return;
    CRect Source = Dest;
    // Only the axis across the edge is moved back. Along the edge the source keeps window
    // coordinates and relies on the wrapping blit to repeat the strip. For a bottom strip of rows
    // -6 to 0 on a window 100 high, Dest covers rows 94 to 100 and Source is again -6 to 0.
    Source.Offset(-AcrossX, -AcrossY);
    CRect Target = Dest;
    pDest->Blit(pStrip, &Source, &Target, &GetBlitNormalWrapAny());
}

void PutPiece(CFrameInterface* pDest, CFrame* pFrame, int x, int y)
{
    if (pFrame) pDest->BlitClipped(pFrame, x, y, &GetBlitTrans());
}

// Saves the drawing clip of the window's proxy and restores it when done; can limit it to the part of the window
// inside its parent, or raise its top.
class CClipScope
{
public:
    // The pointer is null when the destination is not a COffsetClippedProxyFrame; then the whole
    // scope does nothing and drawing goes on with the clip as it is.
    explicit CClipScope(CFrameInterface* pDest) : m_pProxy(dynamic_cast<COffsetClippedProxyFrame*>(pDest))
    {
        if (m_pProxy) m_Saved = m_pProxy->GetOuterClippingRect();
    }
    ~CClipScope()
    {
        // Runs on early returns as well, so the narrowed or raised clip cannot leak into whatever
        // is drawn next on the same proxy.
        if (m_pProxy) m_pProxy->SetOuterClippingRect(m_Saved);
    }
    CClipScope(const CClipScope&) = delete;
    CClipScope& operator=(const CClipScope&) = delete;

    void LimitToParent(CJWindow* pWindow)
    {
        CJWindow* pParent = pWindow->GetParent();
        if (!m_pProxy || !pParent) return;
        // The parent's visible content in the parent's scrolled coordinates, then in the window's.
        CRect Area(pParent->GetScrollX(), pParent->GetScrollY(), pParent->GetScrollX() + pParent->GetWidth(),
                   pParent->GetScrollY() + pParent->GetHeight());
        // For an unscrolled parent of 200 x 100 and a window placed at 150, 80, Area becomes -150,
        // -80, 50, 20. The window may then draw only its first 50 columns and 20 rows, but border
        // pieces that stick out to the left or above still show inside the parent.
        Area.Offset(pWindow->GetScrollX() - pWindow->GetRect().left, pWindow->GetScrollY() - pWindow->GetRect().top);
        // Starts from the saved clip, as RaiseTop does, not from the clip last set. Calling both
        // on one scope would therefore keep only the effect of the second call.
        CRect Clip = Current();
        Clip.Set(std::max(Clip.left, Area.left), std::max(Clip.top, Area.top), std::min(Clip.right, Area.right),
                 std::min(Clip.bottom, Area.bottom));
        // Two rects that do not meet give an inverted intersection; it is collapsed to zero size
        // so that the proxy is handed a well-formed clip.
        if (IsEmpty(Clip)) Clip.Set(Clip.left, Clip.top, Clip.left, Clip.top);
        m_pProxy->SetClippingRect(Clip);
    }
    void RaiseTop(int Pixels)
    {
        if (!m_pProxy) return;
        CRect Clip = Current();
        // An empty clip stays empty: raising its top would give it height again and let a fully
        // hidden window draw.
        if (IsEmpty(Clip)) return;
        Clip.top -= Pixels;
        m_pProxy->SetClippingRect(Clip);
    }

private:
    // The clip in the proxy's own coordinates.
    CRect Current() const
    {
        // The saved rect is in outer coordinates, while SetClippingRect is given the proxy's own,
        // so the offset is added here. The destructor needs no such step because it writes the
        // outer rect back directly.
        CRect Clip = m_Saved;
        const CPoint Offset = m_pProxy->GetOffset();
        Clip.Offset(Offset.x, Offset.y);
        return Clip;
    }

    COffsetClippedProxyFrame* m_pProxy;
    CRect m_Saved;
};

void DrawClassicBackground(CFrameInterface* pDest, const CRect& Rect, CClassicSkinBorder* pBorder, CFrame* pTexture)
{
    CRect Inner = Rect;
    const int Margin = Sane(pBorder->m_TextureMargin);
    // A negative margin makes the filled area larger than Rect. A margin of half the size or more
    // leaves nothing: a 10 x 10 rect with margin 5 gives an empty Inner and no fill.
    Inner.Set(Rect.left + Margin, Rect.top + Margin, Rect.right - Margin, Rect.bottom - Margin);
    if (IsEmpty(Inner)) return;
    if (pTexture)
        Tile(pDest, pTexture, Inner, &GetBlitNormalWrapPow2());
    else
        pDest->FillRect(Inner, pBorder->m_BackgroundColor);
}

void DrawRing(CFrameInterface* pDest, const CRect& r, const CColor& TopLeft, const CColor& BottomRight)
{
    if (IsEmpty(r)) return;
    // Each pixel is covered once: the colours blend with their alpha.
    pDest->FillRect(CRect(r.left, r.top, r.right, r.top + 1), TopLeft);
    // The top row already holds both upper corners, so the left column starts one row down and the
    // right column also stops one row short of the bottom. A 4 x 3 ring is 4 + 2 + 1 + 3 = 10
    // pixels, its exact outline. The size checks keep one-pixel-wide or one-pixel-high rects from
    // being painted twice. The top right and bottom left corners take the TopLeft colour.
    if (r.Height() > 1) pDest->FillRect(CRect(r.left, r.top + 1, r.left + 1, r.bottom), TopLeft);
    if (r.Width() > 1 && r.Height() > 2)
        pDest->FillRect(CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1), BottomRight);
    if (r.Width() > 1 && r.Height() > 1)
        pDest->FillRect(CRect(r.left + 1, r.bottom - 1, r.right, r.bottom), BottomRight);
}

void DrawAlphaBackground(CFrameInterface* pDest, const CRect& Rect, CAlphaSkinBorder* pBorder, CFrame* pTexture)
{
    const int w = Rect.Width(), h = Rect.Height();
    CBlitType* pWrap = &GetBlitNormalWrapPow2();
    // The order is top left, top right, bottom left, bottom right; Corners and Bounds use the same
    // indexes, and the band sums below depend on them.
    CFrame* pMasks[4] = {Piece(pBorder->m_TopLeftAlpha), Piece(pBorder->m_TopRightAlpha),
                         Piece(pBorder->m_BottomLeftAlpha), Piece(pBorder->m_BottomRightAlpha)};
    // Without a texture the colour fills the plain rectangle, even if corner masks exist. With a
    // texture but no masks the texture does the same. Side offsets are not applied on this path.
    if (!pTexture || (!pMasks[0] && !pMasks[1] && !pMasks[2] && !pMasks[3]))
    {
        if (pTexture)
            Tile(pDest, pTexture, Rect, pWrap);
        else
            pDest->FillRect(Rect, pBorder->m_BackgroundColor);
        return;
    }
    const CPoint Corners[4] = {CPoint(Rect.left, Rect.top), CPoint(Rect.right, Rect.top),
                               CPoint(Rect.left, Rect.bottom), CPoint(Rect.right, Rect.bottom)};
    CRect Bounds[4];
    for (int i = 0; i < 4; ++i)
    {
        Bounds[i] = PieceRect(pMasks[i]);
        if (!pMasks[i]) continue;
        // The mask takes the texture as it lies under it, then only its shape is drawn.
        CRect Source = Bounds[i];
        Source.Offset(Corners[i].x, Corners[i].y);
        CRect Target = Bounds[i];
        // This writes into the skin's own mask frame, so its colours are replaced at each draw,
        // and PutPiece must follow before the same mask is filled for another corner or window.
        pMasks[i]->Blit(pTexture, &Source, &Target, pWrap);
        PutPiece(pDest, pMasks[i], Corners[i].x, Corners[i].y);
    }
    // The window is split into three bands: a middle one at full width and, above and below it,
    // bands that run between the corner masks. With h = 100, upper masks reaching down 16 and
    // lower masks starting at -12, the middle band covers rows 16 to 88. Missing masks count as 0,
    // so the middle band then reaches that edge.
    const int MiddleTop = std::max({0, Bounds[0].bottom, Bounds[1].bottom});
    const int MiddleBottom = h + std::min({0, Bounds[2].top, Bounds[3].top});
    // Positive side offsets push the band outside the window and negative ones pull it in: with w
    // = 200 and both offsets 3 it runs from -3 to 203. If the masks leave no room between them,
    // the rect is empty and Tile skips it.
    Tile(pDest, pTexture,
         CRect(-Sane(pBorder->m_LeftSideOffset), MiddleTop, w + Sane(pBorder->m_RightSideOffset), MiddleBottom), pWrap);
    Tile(pDest, pTexture,
         CRect(pMasks[0] ? Bounds[0].right : 0, -Sane(pBorder->m_TopSideOffset), w + (pMasks[1] ? Bounds[1].left : 0),
               MiddleTop),
         pWrap);
    Tile(pDest, pTexture,
         CRect(pMasks[2] ? Bounds[2].right : 0, MiddleBottom, w + (pMasks[3] ? Bounds[3].left : 0),
               h + Sane(pBorder->m_BottomSideOffset)),
         pWrap);
}

void DrawAlphaDecoration(CFrameInterface* pDest, const CRect& Rect, CAlphaSkinBorder* pBorder, bool bHasTitle)
{
    CFrame* pTopLeft = Piece(pBorder->m_TopLeftHighlight);
    // The top left highlight acts as the switch for the whole decoration: without it no strips,
    // other corners or decals are drawn.
    if (!pTopLeft) return;
    const int w = Rect.Width(), h = Rect.Height();
    CFrame* pTopRight = Piece(pBorder->m_TopRightHighlight);
    if (bHasTitle)
        if (CFrame* pSpecial = Piece(pBorder->m_SpecialTopRightHighlight)) pTopRight = pSpecial;
    CFrame* pTop = Piece(pBorder->m_TopCenterHighlight);
    CFrame* pLeft = Piece(pBorder->m_CenterLeftHighlight);
    CFrame* pRight = Piece(pBorder->m_CenterRightHighlight);
    CFrame* pBottomLeft = Piece(pBorder->m_BottomLeftHighlight);
    CFrame* pBottom = Piece(pBorder->m_BottomCenterHighlight);
    CFrame* pBottomRight = Piece(pBorder->m_BottomRightHighlight);
    const CRect TL = PieceRect(pTopLeft), TR = PieceRect(pTopRight), BL = PieceRect(pBottomLeft),
                BR = PieceRect(pBottomRight);
    const CRect T = PieceRect(pTop), B = PieceRect(pBottom), L = PieceRect(pLeft), R = PieceRect(pRight);
    const bool bOverlap = pBorder->m_bOverlapCorners != 0;
    const int Reach = Sane(pBorder->m_TopOverlapAmount);

    // Without overlap the strip starts one pixel under the left corner, and Reach lengthens it at
    // both ends. With w = 200, TL.right = 12, TR.left = -12 and Reach = 4 it runs from 7 to 192.
    // With overlap it ignores the corner sizes and runs from -4 to 204.
    const int TopFrom = bOverlap ? -Reach : TL.right - Reach - 1;
    const int TopTo = w + (bOverlap ? 0 : TR.left) + Reach;
    Strip(pDest, pTop, CRect(Rect.left + TopFrom, Rect.top + T.top, Rect.left + TopTo, Rect.top + T.bottom), 0,
          Rect.top);
    const int BottomFrom = bOverlap ? 0 : BL.right - 1;
    const int BottomTo = w + (bOverlap ? 0 : BR.left);
    Strip(pDest, pBottom,
          CRect(Rect.left + BottomFrom, Rect.bottom + B.top, Rect.left + BottomTo, Rect.bottom + B.bottom), 0,
          Rect.bottom);
    // The side strips follow the same rule without Reach: between the corner pieces, starting one
    // pixel under the upper one, or over the full height when corners overlap.
    const int LeftFrom = bOverlap ? 0 : TL.bottom - 1;
    const int LeftTo = bOverlap ? h : h + BL.top;
    Strip(pDest, pLeft, CRect(Rect.left + L.left, Rect.top + LeftFrom, Rect.left + L.right, Rect.top + LeftTo),
          Rect.left, 0);
    const int RightFrom = bOverlap ? 0 : TR.bottom - 1;
    const int RightTo = bOverlap ? h : h + BR.top;
    Strip(pDest, pRight, CRect(Rect.right + R.left - 1, Rect.top + RightFrom, Rect.right + R.right, Rect.top + RightTo),
          Rect.right, 0);

    // Corners come after the strips so that they cover the strip ends running beneath them; the
    // decals come last and lie over the strips.
    PutPiece(pDest, pTopLeft, Rect.left, Rect.top);
    PutPiece(pDest, pTopRight, Rect.right, Rect.top);
    PutPiece(pDest, pBottomLeft, Rect.left, Rect.bottom);
    PutPiece(pDest, pBottomRight, Rect.right, Rect.bottom);
    // The decals are placed by their hot spots at the middle of each edge, so the frame's hot spot
    // decides how far a decal sticks out.
    PutPiece(pDest, Piece(pBorder->m_TopCenterDecal), Rect.left + w / 2, Rect.top);
    PutPiece(pDest, Piece(pBorder->m_BottomCenterDecal), Rect.left + w / 2, Rect.bottom);
    PutPiece(pDest, Piece(pBorder->m_LeftCenterDecal), Rect.left, Rect.top + h / 2);
    PutPiece(pDest, Piece(pBorder->m_RightCenterDecal), Rect.right, Rect.top + h / 2);
}
} // namespace

// --- theme ---

void CJWindowAlphaTheme::DeclareProperties()
{
    using C = CJWindowAlphaTheme;
    ADD_PROPERTY(C, JNEW CPObjectProperty("Options", JMEMBER_OFFSET(C, m_pOptions), sizeof(CAlphaSkinData*), 0,
                                          CAlphaSkinData::SGetClassInfo(), EDIT_MODE_EDITABLE,
                                          CAlphaSkinData::SGetClassInfo()));
}

CJWindowAlphaTheme::CJWindowAlphaTheme()
{
    InitializeProperties();
}

CJWindowAlphaTheme::~CJWindowAlphaTheme()
{
    // m_pOptions is registered as an object property, so its release is left to the property
    // system and it is not deleted by hand.
    DestroyProperties();
}

void CJWindowAlphaTheme::ApplyToWindow(CJWindow* pWindow, CJWindow*)
{
    if (!m_pOptions) return;
    pWindow->SetFont(m_pOptions->GetGeneralFont());
    // Ordinary window text takes its colour from m_ShortcutKeyHighlightColor, so a change to that
    // skin field recolours all text of the window.
    pWindow->SetTextColor(m_pOptions->m_ShortcutKeyHighlightColor);
    pWindow->SetBaseColor(m_pOptions->m_BackgroundColor);
    const CColor& Select = m_pOptions->m_SelectColor;
    pWindow->SetSelectionColor(Select.GetRed(), Select.GetGreen(), Select.GetBlue());
    pWindow->SetGap(Byte(m_pOptions->m_SpaceBetweenControls));
    pWindow->SetBorderMargin(Byte(m_pOptions->m_Margin));
}

CFrame* CJWindowAlphaTheme::GetBackgroundFrame(CJWindow*)
{
    if (!m_pOptions || !m_pOptions->m_pWindowBorder) return nullptr;
    return GetSkinTexture(m_pOptions->m_pWindowBorder->m_BackgroundTexture);
}

CButtonSkin* CJWindowAlphaTheme::CreateButtonSkin(CJButton* pButton)
{
    // The skin stores a plain pointer to this theme and asks it for the options at each draw, so
    // the theme has to outlive the skin.
    return new (__FILE__, __LINE__) CJWindowAlphaButtonSkin(this, pButton);
}

CStaticTextSkin* CJWindowAlphaTheme::CreateStaticTextSkin(CJWindow* pWindow)
{
    return new (__FILE__, __LINE__) CJWindowAlphaStaticTextSkin(this, pWindow);
}

CFrameWindowSkin* CJWindowAlphaTheme::CreateFrameWindowSkin(CJFrameWindow* pWindow)
{
    return new (__FILE__, __LINE__) CJWindowAlphaFrameWindowSkin(this, pWindow);
}

void CJWindowAlphaTheme::DrawBorder(CJWindow* pWindow, CFrameInterface* pDest, const CRect& Rect, CSkinBorder* pBorder,
                                    bool bBackground, bool bHasTitle, bool bDecoration)
{
    // A skin file may leave a border out (or hold a plain CSkinBorder): that part is simply not drawn.
    CClassicSkinBorder* pClassic = nullptr;
    CAlphaSkinBorder* pAlpha = nullptr;
    // At most one of the two pointers gets set, and the casts are valid only because IsA was asked
    // first. With both null, the drawing steps below fall through.
    if (pBorder && pBorder->IsA(CClassicSkinBorder::SGetClassInfo()))
        pClassic = static_cast<CClassicSkinBorder*>(pBorder);
    else if (pBorder && pBorder->IsA(CAlphaSkinBorder::SGetClassInfo()))
        pAlpha = static_cast<CAlphaSkinBorder*>(pBorder);
    if (bBackground)
    {
        CFrame* pTexture = pBorder ? GetSkinTexture(pBorder->m_BackgroundTexture) : nullptr;
        if (pClassic) DrawClassicBackground(pDest, Rect, pClassic, pTexture);
        if (pAlpha)
        {
            CClipScope Clip(pDest);
            Clip.LimitToParent(pWindow);
            DrawAlphaBackground(pDest, Rect, pAlpha, pTexture);
        }
        // Called whenever the background part is asked for, even if there is no border to draw.
        // The clip scope above has already closed, so the hook runs with the clip the caller had.
        pWindow->ReservedHookA(pDest);
    }
    if (!bDecoration) return;
    if (pClassic)
    {
        DrawRing(pDest, Rect, pClassic->m_TopOuterColor, pClassic->m_BottomOuterColor);
        // The inner ring lies one pixel inside the outer one, so the two never blend over each
        // other. A 2 x 2 Rect gives an empty Inner, which DrawRing skips.
        const CRect Inner(Rect.left + 1, Rect.top + 1, Rect.right - 1, Rect.bottom - 1);
        DrawRing(pDest, Inner, pClassic->m_TopInnerColor, pClassic->m_BottomInnerColor);
    }
    if (pAlpha)
    {
        CClipScope Clip(pDest);
        Clip.LimitToParent(pWindow);
        DrawAlphaDecoration(pDest, Rect, pAlpha, bHasTitle);
    }
}

// --- button skin ---

CJWindowAlphaButtonSkin::CJWindowAlphaButtonSkin(CJWindowAlphaTheme* pTheme, CJButton* pButton)
    : CButtonSkin(pButton), m_pTheme(pTheme)
{
    pButton->SetOutline(false);
    // Also the inset every window made from now on starts with. The factor comes from a skin file and the inset
    // (factor x spacing unit) is a byte whose negative values mean "unset": the factor is kept to what it can hold.
    if (CAlphaSkinData* pOptions = pTheme->GetOptions())
    {
        // At least 1, so the division below cannot be by zero. With a unit of 4 the factor is
        // limited to 127 / 4 = 31, and 31 x 4 = 124 still fits the byte.
        const int Unit = std::max(1, pButton->GetSpacingUnit());
        pButton->SetDefaultTextInset(std::clamp(pOptions->m_SpaceAroundText, 0, 127 / Unit));
    }
}

int CJWindowAlphaButtonSkin::OnMessage(CMessage* pMessage)
{
    // The type is registered once, on the first message to reach a button skin, and the number is
    // reused after that. Returning 1 marks the message as handled; other messages and null give 0.
    static const unsigned s_RemoveButtonBorder = CMessage::RegisterMessageType("Remove Button Border");
    if (!pMessage || pMessage->GetType() != s_RemoveButtonBorder) return 0;
    m_BorderRemoved = 1;
    m_pButton->SetTransparent(1);
    return 1;
}

void CJWindowAlphaButtonSkin::AutoSize()
{
    CFont* pFont = m_pButton->GetFont();
    if (!pFont) return;
    const int Width = static_cast<int>(pFont->GetMaxLineWidth(m_pButton->GetText()));
    const int Height = pFont->GetTextHeight(m_pButton->GetText(), 2);
    const int Inset = m_pButton->GetTextInset();
    // The extra 2 is one pixel on each side, matching the one-pixel step Draw adds beside the
    // inset for left and right captions. Text of 60 x 14 with inset 4 gives 70 x 24. Images are
    // not measured, and without a font the size stays as it was.
    m_pButton->SetSize(Width + 2 * Inset + 2, Height + 2 * Inset + 2);
}

void CJWindowAlphaButtonSkin::Draw(CFrameInterface* pDest)
{
    CJButton* b = m_pButton;
    CAlphaSkinData* pOptions = m_pTheme->GetOptions();
    // A held button looks pushed only while the mouse is over it, so dragging off shows it
    // released. Flashing or a non-zero state shows it pushed regardless of the mouse.
    const bool bPushed = (b->IsPressed() && b->IsMouseInside()) || b->IsFlashing() || b->GetState() != 0;
    const int p = bPushed ? 1 : 0;
    const int Inset = b->GetTextInset();
    const int w = b->GetWidth(), h = b->GetHeight();
    if (pOptions && !m_BorderRemoved && !b->GetHoverImage())
    {
        // The ordinary border is the fallback: a pushed button whose skin has no pressed border
        // uses it, never the hover one. A button with a hover image gets no border at all.
        CSkinBorder* pBorder = pOptions->m_pButtonBorder;
        if (bPushed && pOptions->m_pPressedButtonBorder)
            pBorder = pOptions->m_pPressedButtonBorder;
        else if (!bPushed && b->IsMouseInside() && b->IsEnabled() && !b->IsGreyed() && pOptions->m_pHoverButtonBorder)
            pBorder = pOptions->m_pHoverButtonBorder;
        // Transparency drops only the background part; the decoration is still drawn. Removing the
        // border altogether takes m_BorderRemoved.
        CJWindowAlphaTheme::DrawBorder(b, pDest, CRect(0, 0, w, h), pBorder, b->GetTransparent() == 0, false, true);
    }
    CBlitType& Trans = GetBlitTrans();
    if (b->GetNormalImage() || b->GetPushedImage())
    {
        if (!b->IsEnabledInParent() || b->IsGreyed())
        {
            PutPiece(pDest, b->GetDisabledImage(), Inset, Inset);
            // The disabled image is drawn first at full strength, then the button's own image is
            // laid over it at 0.4.
            Trans.SetBlendLevel(0.4f);
        }
        if (b->GetPushedImage() && bPushed)
            PutPiece(pDest, b->GetPushedImage(), Inset, Inset);
        else if (CFrame* pImage = b->GetNormalImage())
        {
            if (b->m_CentreImage)
            {
                const CRect r = PieceRect(pImage);
                // Subtracting the middle of the piece's rect cancels its hot spot. On a button 100
                // wide, a 32-pixel image spanning 0 to 32 is put at 34 and one spanning -16 to 16
                // at 50; both cover 34 to 66.
                PutPiece(pDest, pImage, w / 2 + p - (r.left + r.right) / 2, h / 2 + p - (r.top + r.bottom) / 2);
            }
            else
            {
                PutPiece(pDest, pImage, Inset + p, Inset + p);
            }
        }
        // GetBlitTrans hands out a shared object, so the level must return to full here or the
        // hover image and later pieces elsewhere would be drawn faded too.
        Trans.SetBlendLevel(1.0f);
    }
    // The test is on the normal image alone: a button with just a pushed image still shows its
    // caption.
    if ((!b->GetNormalImage() || b->GetShowCaptionWithImage()) && b->GetFont())
    {
        // Unlike the normal image, which always shifts by a pixel when pushed, the caption moves
        // only if the skin asks for it.
        const int o = (pOptions && pOptions->m_bApplyButtonTextOffsetWhenPressed) ? p : 0;
        const int y = (h - b->GetFont()->GetTextHeight(b->GetText(), 2)) / 2 + o;
        const int Justification = b->GetJustification();
        if (Justification == 1)
            b->DrawText(pDest, w / 2 + o, y, 1);
        else if (Justification == 0)
            b->DrawText(pDest, Inset + o + 1, y, 0);
        else if (Justification == 2)
            b->DrawText(pDest, w - Inset + o - 1, y, 2);
    }
    // Drawn last so that it lies over the caption, and without regard to the button being enabled.
    if (b->GetHoverImage() && b->IsMouseInside()) PutPiece(pDest, b->GetHoverImage(), Inset, Inset);
}

// --- static text skin ---

CJWindowAlphaStaticTextSkin::CJWindowAlphaStaticTextSkin(CJWindowAlphaTheme* pTheme, CJWindow* pWindow)
    : CStaticTextSkin(pWindow), m_pTheme(pTheme)
{
    CAlphaSkinData* pOptions = pTheme->GetOptions();
    // Made while the static text is being built: its own class is already in place.
    CJStatic* pStatic = dynamic_cast<CJStatic*>(pWindow);
    // A window that is not a CJStatic, or a theme without options, keeps the font it had.
    if (pOptions && pStatic) pStatic->SetFontNoResize(pOptions->GetStaticTextFont());
}

// --- frame window skin ---

CJWindowAlphaFrameWindowSkin::CJWindowAlphaFrameWindowSkin(CJWindowAlphaTheme* pTheme, CJFrameWindow* pWindow)
    : CFrameWindowSkin(pWindow), m_pTheme(pTheme)
{
}

void CJWindowAlphaFrameWindowSkin::DrawBackground(CFrameInterface* pDest)
{
    CAlphaSkinData* pOptions = m_pTheme->GetOptions();
    // Returning for a transparent window also skips its ReservedHookA, which DrawBorder calls only
    // with the background part.
    if (!pOptions || m_pWindow->GetTransparent()) return;
    const CRect Rect(0, 0, m_pWindow->GetWidth(), m_pWindow->GetHeight());
    CJWindowAlphaTheme::DrawBorder(m_pWindow, pDest, Rect, pOptions->m_pWindowBorder, true,
                                   m_pFrameWindow->GetCloseButton() != nullptr, false);
}

void CJWindowAlphaFrameWindowSkin::DrawDecoration(CFrameInterface* pDest)
{
    CAlphaSkinData* pOptions = m_pTheme->GetOptions();
    if (!pOptions) return;
    const CRect Rect(0, 0, m_pWindow->GetWidth(), m_pWindow->GetHeight());
    // The bHasTitle argument is really whether the window has a close button, so the special top
    // right highlight goes with the button and not with the title text. Transparency is not
    // checked here: a transparent window still gets its decoration and title.
    CJWindowAlphaTheme::DrawBorder(m_pWindow, pDest, Rect, pOptions->m_pWindowBorder, false,
                                   m_pFrameWindow->GetCloseButton() != nullptr, true);
    const CJString& Title = m_pWindow->GetText();
    CFont* pFont = GetTitleFont();
    if (Title.IsEmpty() || !pFont) return;
    // A title may rise above the window.
    CClipScope Clip(pDest);
    // A heading offset of -20 puts the text at y = -15, which the normal clip would cut off.
    // DrawBorder has restored its own clip by now, so the title is not limited to the parent's
    // area.
    Clip.RaiseTop(100);
    pFont->DrawText(pDest, Rect.Width() / 2, Sane(pOptions->m_WindowHeadingOffset) + 5, Title, 1);
}

CFont* CJWindowAlphaFrameWindowSkin::GetTitleFont()
{
    CAlphaSkinData* pOptions = m_pTheme->GetOptions();
    // DrawDecoration has already returned when there are no options, so the window's own font
    // serves the height calculation and outside callers.
    return pOptions ? pOptions->GetWindowHeadingFont() : m_pWindow->GetFont();
}

int CJWindowAlphaFrameWindowSkin::GetTitleBarHeight()
{
    if (m_pWindow->GetText().IsEmpty()) return 0;
    // -1 asks for the height to be worked out from the font; other values, 0 included, are used as
    // given within Sane's range.
    CAlphaSkinData* pOptions = m_pTheme->GetOptions();
    if (pOptions && pOptions->m_WindowContentsOffsetWhenTitlePresent != -1)
        return Sane(pOptions->m_WindowContentsOffsetWhenTitlePresent);
    // Tall enough for the title drawn in the heading font.
    CFont* pFont = GetTitleFont();
    const int h = pFont ? pFont->GetHeight() : 0;
    // The division comes first and drops the remainder: a font height of 20 gives 20 + 16 + 2 =
    // 38, and 18 gives 18 + 12 + 2 = 32. Without a font the result is 2.
    return h + 4 * (h / 5) + 2;
}
