// CJWindow drawing: children in two layers through the parent's proxy, text with its underline and glyphs, the
// bevel, the shared window textures and the row layout helpers.
#include "shell/windows/JWindow.h"

#include "blit/BlitBlackBias.h"
#include "blit/BlitNormalWrap.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "foundation/Debug.h"
#include "foundation/VirtualArray.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/Palette.h"
#include "frames/ProxyFrame.h"
#include "object/ObjectFileArray.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JScrollBar.h"
#include "shell/windows/SkinTheme.h"

#include <algorithm>
#include <cstring>

// Draws a window's children, text, focus frames and bevels, and lays out rows of siblings. Draw
// walks the children once per layer, and DrawChildren moves one shared proxy to each child's
// offset and clip, then puts it back. The window textures, the 8-bit remap tables and the bevel
// tones are state shared by all windows; the texture source must be set before LoadSharedTextures,
// which does its work once. AddTextKey and AddBevelKey record what DrawText and DrawBevel read, so
// a new input to the drawing needs an entry in the matching key.
CObjectFileArray* CJWindow::s_pTextureSource = nullptr;
CObjectFileArray* CJWindow::s_pIconSource = nullptr;
bool CJWindow::s_SharedTexturesLoaded = false;

namespace
{
// These four stay null until LoadSharedTextures runs, and after it when the source lacks the name,
// so users test them before drawing.
CFrame* g_pActiveTexture = nullptr;
CFrame* g_pTitleTile = nullptr;
CFrame* g_pInactiveTexture = nullptr;
CFrame* g_pInactiveTitleTile = nullptr;
// Remap tables of the 8-bit bevel: toward grey 40, 80, 200 and 245.
u8 g_BevelRemap[4][256];
bool g_BevelRemapsBuilt = false;
// White and black at partial opacity, blended over the picture at depths other than 8 bits.
// GetBevelTones lets callers change them while running.
SBevelTones g_BevelTones{CColor(255, 255, 255, 24), CColor(255, 255, 255, 48), CColor(0, 0, 0, 128),
                         CColor(0, 0, 0, 160)};

const SCodeTableRow g_JustificationRows[] = {
    {0, "Justify Left", nullptr}, {1, "Justify Center", nullptr}, {2, "Justify Right", nullptr}, {3, nullptr, nullptr}};

CFrame* FindTexture(CObjectFileArray* pList, const char* Name)
{
    // A missing name gives -1 here and a null frame to the caller, which LoadSharedTextures allows
    // for.
    const int Index = pList->Find(Name, -1);
    if (Index < 0) return nullptr;
    // Every window draws with the frame it keeps from here: the sweeps of unused items must leave it loaded.
    pList->SetItemLocked(Index, 1);
    // The cast is unchecked: the items stored under these names have to be frames.
    return static_cast<CFrame*>(pList->GetItemObject(Index));
}

} // namespace

// Fills the four tables with palette indexes, so they fit only the palette they were built from
// and must be built again when it changes.
void RebuildBevelRemaps()
{
    const CPalette& Palette = GetGamePalette();
    // The palette keeps its entries as blue, green, red: GetColor reads them in order.
    const bool bHasColours = Palette.GetType() == CPalette::kTypeRGB && Palette.HasTable();
    // The order is fixed by the users of GetBevelRemap: 0 is the strong dark, 1 the dark, 2 the
    // light and 3 the strong light.
    const int Greys[4] = {40, 80, 200, 245};
    for (int t = 0; t < 4; ++t)
    {
        for (int i = 0; i < 256; ++i)
        {
            u8 Red = 0, Green = 0, Blue = 0;
            if (bHasColours) Palette.GetColor(i, Red, Green, Blue);
            // Halfway from the entry to the grey, matched back into the palette.
            const int r = bHasColours ? (Red + Greys[t]) / 2 : Greys[t];
            const int g = bHasColours ? (Green + Greys[t]) / 2 : Greys[t];
            const int b = bHasColours ? (Blue + Greys[t]) / 2 : Greys[t];
            CColor c(0, 0, 0, 255);
            c.SetForGamePalette(static_cast<u32>(r), static_cast<u32>(g), static_cast<u32>(b), 255);
            g_BevelRemap[t][i] = c.GetColor8();
        }
    }
    g_BevelRemapsBuilt = true;
}

namespace
{

// One ring per step from the outside in: top and left in the top-left tone, right and bottom in the other.
template <class TTone> void WalkBevel(int Thickness, const CRect& Rect, int Raised, int Edges, TTone Tone)
{
    // Raised lights the top and left and darkens the right and bottom; sunken swaps the two.
    const bool bTopLeftLight = Raised != 0;
    CRect r = Rect;
    // The end test is at the bottom, so one ring is drawn whatever the thickness; the callers turn
    // away empty rectangles and a thickness of 0 first.
    for (int Step = 0;; ++Step)
    {
        // Edges is a bit set: 1 left, 2 top, 4 right, 8 bottom, so 15 is the whole ring. The right
        // strip leaves its end pixels to the top and bottom strips, and the bottom strip leaves
        // the lower left one to the left strip, as translucent tones would add up there.
        if (Edges & 2) Tone(CRect(r.left, r.top, r.right, r.top + 1), bTopLeftLight);
        if (Edges & 1) Tone(CRect(r.left, r.top, r.left + 1, r.bottom), bTopLeftLight);
        if (Edges & 4) Tone(CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1), !bTopLeftLight);
        if (Edges & 8) Tone(CRect(r.left + 1, r.bottom - 1, r.right, r.bottom), !bTopLeftLight);
        // A ring two pixels wide or high has no inside left. A 10 x 6 rectangle with thickness 5
        // gets rings of 10 x 6, 8 x 4 and 6 x 2, then stops.
        if (r.right - r.left <= 2 || r.bottom - r.top <= 2 || Step + 1 >= Thickness) break;
        r = CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
}
} // namespace

// The justification codes of the toolkit and of the fonts' multi-line drawing, as a named choice list.
CCodeTableList g_JustificationCodeTable(g_JustificationRows);

CFrame* GetActiveWindowTexture()
{
    return g_pActiveTexture;
}
CFrame* GetInactiveWindowTexture()
{
    return g_pInactiveTexture;
}
CFrame* GetWindowTitleTile()
{
    return g_pTitleTile;
}
CFrame* GetInactiveWindowTitleTile()
{
    return g_pInactiveTitleTile;
}

// Just stores the pointers; the texture list must still exist when LoadSharedTextures reads it,
// and a list set after that call is not looked at.
void CJWindow::SetWindowTextureSource(CObjectFileArray* pIconList, CObjectFileArray* pTextureList)
{
    s_pIconSource = pIconList;
    s_pTextureSource = pTextureList;
}

void CJWindow::LoadSharedTextures()
{
    if (s_SharedTexturesLoaded) return;
    // Set even when there is no source, so a later call does not try again.
    s_SharedTexturesLoaded = true;
    if (s_pTextureSource)
    {
        g_pActiveTexture = FindTexture(s_pTextureSource, "Window Texture");
        g_pTitleTile = FindTexture(s_pTextureSource, "Window Title Tile");
        g_pInactiveTexture = FindTexture(s_pTextureSource, "Inactive Window Texture");
        g_pInactiveTitleTile = FindTexture(s_pTextureSource, "Inactive Window Title Tile");
    }
    // A source without inactive art shows the active art in both states.
    if (!g_pInactiveTexture) g_pInactiveTexture = g_pActiveTexture;
    if (!g_pInactiveTitleTile) g_pInactiveTitleTile = g_pTitleTile;
    if (GetGameBitDepth() == 8) RebuildBevelRemaps();
}

CFrame* CJWindow::GetWindowTexture()
{
    if (m_pSkinTheme)
    {
        // The theme's own background wins; a theme that returns null falls through to the shared
        // texture.
        if (CFrame* pFrame = m_pSkinTheme->GetBackgroundFrame(this)) return pFrame;
    }
    return IsActive() ? g_pActiveTexture : g_pInactiveTexture;
}

void CJWindow::Draw(CFrameInterface* pFrame)
{
    // Layer 1 is drawn second and so lies over all of layer 0, whatever the sibling order.
    DrawChildren(pFrame, 0);
    DrawChildren(pFrame, 1);
    // With both scroll bars shown, neither covers the square where they meet, so it is filled with
    // the window texture.
    if (GetVerticalScrollBar() && GetHorizontalScrollBar())
    {
        if (CFrame* pTexture = GetWindowTexture())
        {
            CRect Corner(GetClientLeft() + GetClientWidth(), GetClientTop() + GetClientHeight(), GetWidth(),
                         GetHeight());
            // The proxy offset includes the scroll, so adding it pins the square to the window: at
            // absolute left 100 and scroll 30 the offset is -70, and x = 30 lands on 100.
            Corner.Offset(GetScrollX(), GetScrollY());
            CRect Source = Corner;
            pFrame->Blit(pTexture, &Source, &Corner, &GetBlitNormalWrapPow2());
        }
    }
}

void CJWindow::DrawChildren(CFrameInterface* pFrame, int Layer)
{
    if (!m_pBackChild) return;
    // Children are drawn through the proxy the parent draws through; anything else draws them unmoved.
    COffsetClippedProxyFrame* pProxy = dynamic_cast<COffsetClippedProxyFrame*>(pFrame);
    // From the back child forward, so that later siblings cover earlier ones.
    for (CJWindow* pChild = m_pBackChild; pChild; pChild = pChild->m_pPrevSibling)
    {
        if (pChild->m_DrawLayer != Layer) continue;
        // Sent once, ahead of the visibility test, so a hidden child gets its notice too.
        if (!pChild->m_FirstDrawn)
        {
            pChild->m_FirstDrawn = true;
            pChild->OnChildNotify(nullptr, 2);
        }
        // A skipped child takes its whole subtree with it, since its children are drawn from its
        // own Draw.
        if (!(pChild->m_VisibleRect.right > 0 && pChild->m_VisibleRect.bottom > 0 && pChild->m_Shown)) continue;
        if (!pProxy)
        {
            pChild->Draw(pFrame);
            continue;
        }
        // The child's Draw may come back into DrawChildren with this same proxy, so its state is
        // kept per child on the stack.
        const CPoint SavedOffset = pProxy->GetOffset();
        const CRect SavedClip = pProxy->GetOuterClippingRect();
        pProxy->SetOffset(pChild->GetScrollX() - pChild->m_AbsoluteRect.left,
                          pChild->GetScrollY() - pChild->m_AbsoluteRect.top);
        pProxy->SetClippingRect(pChild->m_ClipRect);
        if (pChild->m_Opacity != 1.0f)
        {
            CFrameInterface* pUnder = pProxy->GetFrame();
            const CRect Clip = pProxy->GetOuterClippingRect();
            // The opacity proxy wraps whatever frame is in use, so a faded child inside a faded
            // parent is faded by both.
            COpacityProxyFrame Opacity(pUnder, pChild->m_Opacity);
            pProxy->SetFrame(&Opacity);
            // The clip read before the frame was swapped is set again, so the child stays inside
            // it.
            pProxy->SetOuterClippingRect(Clip);
            pChild->Draw(pProxy);
            // Must happen before Opacity goes out of scope, or the shared proxy would keep a
            // pointer to a destroyed frame.
            pProxy->SetFrame(pUnder);
        }
        else
            pChild->Draw(pProxy);
        if (pChild->m_TabStop || pChild->m_Outline)
        {
            // The focus frame lies one pixel outside the child, where the child's own clip would
            // cut it off, so it is drawn in the parent's coordinates and clip.
            pProxy->SetOffset(GetScrollX() - m_AbsoluteRect.left, GetScrollY() - m_AbsoluteRect.top);
            pProxy->SetClippingRect(m_ClipRect);
            if (pChild->m_HasFocus && s_FocusFramesVisible)
                pChild->DrawFocusFrame(pProxy, m_FocusColor);
            else if (pChild->m_Outline)
                pChild->DrawFocusFrame(pProxy, m_FrameColor);
        }
        pProxy->SetOffset(SavedOffset.x, SavedOffset.y);
        pProxy->SetOuterClippingRect(SavedClip);
    }
}

void CJWindow::DrawFocusFrame(CFrameInterface* pFrame, const CColor& Colour)
{
    // m_Rect is relative to the parent, so the caller must have set the parent's offset. A child
    // at (10, 10, 50, 30) gets the frame (9, 9, 51, 31).
    const CRect Frame(m_Rect.left - 1, m_Rect.top - 1, m_Rect.right + 1, m_Rect.bottom + 1);
    if (CScreenWindow* pScreen = GetScreenWindow())
        pScreen->DrawWindowRect(pFrame, Frame, Colour);
    else
        pFrame->DrawRect(Frame, Colour);
}

void CJWindow::DrawText(CFrameInterface* pFrame, int x, int y, int Justification)
{
    const bool bDimmed = !IsEnabledInParent() || IsGreyed();
    CBlitType& Trans = GetBlitTrans();
    CBlitType& BlackBias = GetBlitBlackBias();
    // The blit types are shared objects: without putting these levels back at the end, everything
    // drawn later would be dimmed as well.
    const float SavedTrans = Trans.GetBlendLevel(), SavedBlackBias = BlackBias.GetBlendLevel();
    if (bDimmed)
    {
        Trans.SetBlendLevel(0.4f);
        BlackBias.SetBlendLevel(0.6f);
    }
    if (m_Text.IsNotEmpty() && m_pFont)
    {
        // Three captions stand for small drawn signs: an up arrow, a down arrow and a cross. They
        // are placed by x and y alone, without regard to the justification.
        if (m_Text.Compare("/\\") == 0)
        {
            const int Points[6][2] = {{0, -2}, {0, -1}, {0, 0}, {0, 1}, {-1, -1}, {1, -1}};
            for (const auto& p : Points)
                pFrame->SetPixel(x + p[0], y + p[1], m_TextColor);
        }
        else if (m_Text.Compare("\\/") == 0)
        {
            const int Points[6][2] = {{0, -2}, {0, -1}, {0, 0}, {0, 1}, {-1, 0}, {1, 0}};
            for (const auto& p : Points)
                pFrame->SetPixel(x + p[0], y + p[1], m_TextColor);
        }
        else if (m_Text.Compare("><") == 0)
        {
            pFrame->DrawLine(x - 3, y - 2, x + 1, y + 2, m_TextColor);
            pFrame->DrawLine(x + 1, y - 2, x - 3, y + 2, m_TextColor);
        }
        else
        {
            // x is the centre or right edge on entry and becomes the left edge here: a centred
            // text 41 wide at x = 100 starts at 80.
            if (Justification == 1)
                x -= static_cast<int>(m_pFont->GetMaxLineWidth(m_Text)) / 2;
            else if (Justification == 2)
                x -= m_pFont->GetTextWidth(m_Text);
            // A start of 255 means no underline, and dimmed text shows none.
            if (m_UnderlineStart != 255 && !bDimmed)
            {
                const int x0 = x + m_pFont->GetTextWidth(m_Text, m_UnderlineStart) + 1;
                int y0 = y + m_pFont->GetLineHeight() + m_TextInset / 2;
                // In a low window the line would fall below the bottom edge, so it is held on the
                // last row.
                if (y0 >= GetHeight()) y0 = GetHeight() - 1;
                int w = 0;
                // The length may reach past the end of the text; the sum stops at its last letter.
                for (int i = m_UnderlineStart;
                     i < m_UnderlineStart + m_UnderlineLength && i < static_cast<int>(m_Text.GetLen()); ++i)
                    w += m_pFont->GetLetterWidth(static_cast<unsigned>(m_Text[i]));
                CColor Colour = m_TextColor;
                Colour.Set(Colour.GetRed(), Colour.GetGreen(), Colour.GetBlue(),
                           static_cast<u32>(Trans.GetBlendLevel() * 255.0f));
                // With the + 1 in x0 this leaves a pixel free on each side: a letter at 20 that is
                // 8 wide is underlined from 21 to 26.
                pFrame->FillRect(CRect(x0, y0, x0 + w - 2, y0 + 1), Colour);
            }
            if (CScreenWindow* pScreen = GetScreenWindow())
                pScreen->DrawWindowText(m_pFont, pFrame, x, y, m_Text);
            else
                m_pFont->DrawMultiLineText(pFrame, x, y, m_Text, 0, 0);
        }
    }
    if (bDimmed)
    {
        Trans.SetBlendLevel(SavedTrans);
        BlackBias.SetBlendLevel(SavedBlackBias);
    }
}

// Records the state DrawText depends on, so that a drawn piece is used again just while it would
// look the same. The letter tag keeps these values apart from those of a bevel or a button face.
void CJWindow::AddTextKey(SWindowPieceKey& Key, int x, int y, int Justification)
{
    Key.Add(u32{'W'});
    Key.Add(!IsEnabledInParent() || IsGreyed() != 0);
    // The levels are read undimmed; the dimmed flag above stands for the fixed levels DrawText
    // sets itself.
    Key.Add(GetBlitTrans().GetBlendLevel());
    Key.Add(GetBlitBlackBias().GetBlendLevel());
    Key.Add(m_TextColor);
    // Start in the low byte, length above it: start 3 and length 2 give 3 + 512 = 515.
    Key.Add(static_cast<u32>(m_UnderlineStart) | static_cast<u32>(m_UnderlineLength) << 8);
    Key.Add(m_TextInset);
    // The height counts because DrawText holds the underline inside the window.
    Key.Add(GetHeight());
    Key.Add(Justification);
    Key.Add(m_pFont != nullptr);
    if (m_pFont)
        CScreenWindow::AddTextKey(Key, m_pFont, x, y, m_Text, nullptr);
    else
        Key.Text = m_Text;
}

void AddBevelKey(SWindowPieceKey& Key, CFont* pFont, const CRect& Rect, int Raised, int Edges, int Style)
{
    // The thickness, the rectangle and edges, and the tones; at 8 bits the remaps count too, which no key holds.
    Key.Add(u32{'B'});
    // The whole height is keyed although the thickness is a fifth of it, so fonts of 10 and 14 get
    // separate keys for the same two rings.
    Key.Add(pFont ? pFont->GetHeight() : 0);
    Key.Add(Rect);
    Key.Add(Raised);
    Key.Add(Edges);
    // The tones go in by value, so a change made through GetBevelTones leads to a new key.
    Key.Add(Style == 1 ? g_BevelTones.m_LightStrong : g_BevelTones.m_Light);
    Key.Add(Style == 1 ? g_BevelTones.m_DarkStrong : g_BevelTones.m_Dark);
}

void DrawBevel(CFont* pFont, CFrameInterface* pFrame, const CRect* pRect, int Raised, int Edges, int Style)
{
    // A font 14 high gives 2 rings; no font, or one under 5 high, gives no bevel at all.
    const int Thickness = pFont ? pFont->GetHeight() / 5 : 0;
    if (Thickness <= 0 || pRect->right <= pRect->left || pRect->bottom <= pRect->top) return;
    if (GetGameBitDepth() == 8)
    {
        // Palette pixels cannot be blended, so the tones become table lookups: 3 and 0 for the
        // strong style, 2 and 1 otherwise.
        const u8* pLightRemap = GetBevelRemap(Style == 1 ? 3 : 2);
        const u8* pDarkRemap = GetBevelRemap(Style == 1 ? 0 : 1);
        WalkBevel(Thickness, *pRect, Raised, Edges,
                  [&](const CRect& r, bool bLight) { pFrame->RemapRect(r, bLight ? pLightRemap : pDarkRemap); });
        return;
    }
    const CColor& Light = Style == 1 ? g_BevelTones.m_LightStrong : g_BevelTones.m_Light;
    const CColor& Dark = Style == 1 ? g_BevelTones.m_DarkStrong : g_BevelTones.m_Dark;
    WalkBevel(Thickness, *pRect, Raised, Edges,
              [&](const CRect& r, bool bLight) { pFrame->FillRect(r, bLight ? Light : Dark); });
}

// Takes the caller's tones and fills at every depth, without the remap tables. AddBevelKey does
// not record these tones.
void DrawBevel(CFont* pFont, CFrameInterface* pFrame, const CRect* pRect, int Raised, int Edges, const CColor& Light,
               const CColor& Dark)
{
    const int Thickness = pFont ? pFont->GetHeight() / 5 : 0;
    if (Thickness <= 0 || pRect->right <= pRect->left || pRect->bottom <= pRect->top) return;
    WalkBevel(Thickness, *pRect, Raised, Edges,
              [&](const CRect& r, bool bLight) { pFrame->FillRect(r, bLight ? Light : Dark); });
}

SBevelTones& GetBevelTones()
{
    return g_BevelTones;
}

const u8* GetBevelRemap(int Index)
{
    // Built on first use too, so a depth switched to 8 bits after the first window still finds them.
    if (!g_BevelRemapsBuilt) RebuildBevelRemaps();
    // An index out of range is held to the nearest table. A rebuild writes into the same arrays,
    // so a pointer kept from here then shows the new contents.
    return g_BevelRemap[std::clamp(Index, 0, 3)];
}

void DrawDarkShade(CFrameInterface* pFrame, const CRect& Rect)
{
    if (Rect.right <= Rect.left || Rect.bottom <= Rect.top) return;
    // Table 1, halfway to grey 80, takes the place of half-transparent black on palette frames.
    if (GetGameBitDepth() == 8)
        pFrame->RemapRect(Rect, GetBevelRemap(1));
    else
        pFrame->FillRect(Rect, CColor(0, 0, 0, 128));
}

// --- layout ---

void CJWindow::LayOutRow(CJWindow* pFirst, CJWindow* pLast, int LeftOffset, bool bAlignToBottom, bool bEqualizeWidths,
                         int Gap)
{
    // -999 asks for the window's own gap, which leaves other negative values free to mean an
    // overlap.
    if (Gap == -999) Gap = m_Gap;
    // Has to come before the widths are added up, as it changes them.
    if (bEqualizeWidths) EqualizeWidths(pFirst, pLast, 0);
    int Total = 0, Count = 0;
    for (CJWindow* p = pFirst; p; p = p->m_pNextSibling)
    {
        Total += p->GetWidth();
        ++Count;
        // The row ends with pLast; if the chain does not reach it, the row runs to the last
        // sibling.
        if (p == pLast) break;
    }
    Total += Gap * (Count - 1);
    // Centred in the space right of LeftOffset: width 300, offset 20 and three windows of 60 with
    // gap 10 take 200, so x = 20 + (280 - 200) / 2 = 60. A row too wide starts left of the offset.
    int x = LeftOffset + (GetWidth() - LeftOffset - Total) / 2;
    // Taken from the first window's height, so pFirst must not be null and taller neighbours reach
    // further down.
    const int y = GetHeight() - pFirst->GetHeight() - m_BorderMargin;
    for (CJWindow* p = pFirst; p; p = p->m_pNextSibling)
    {
        p->SetPosition(x, bAlignToBottom ? y : p->m_Rect.top);
        x += p->GetWidth() + Gap;
        if (p == pLast) break;
    }
}

void CJWindow::EqualizeWidths(CJWindow* pFirst, CJWindow* pLast, int Alignment)
{
    int Widest = 0;
    for (CJWindow* p = pFirst; p; p = p->m_pNextSibling)
    {
        Widest = std::max(Widest, p->GetWidth());
        if (p == pLast) break;
    }
    for (CJWindow* p = pFirst; p; p = p->m_pNextSibling)
    {
        // Must be worked out before SetWidth. A window at 100 growing from 40 to 60 moves to 90 to
        // keep its centre (1) or to 80 to keep its right edge (2).
        const int Gained = Widest - p->GetWidth();
        p->SetWidth(Widest);
        if (Alignment == 1)
            p->SetX(p->m_Rect.left - Gained / 2);
        else if (Alignment == 2)
            p->SetX(p->m_Rect.left - Gained);
        if (p == pLast) break;
    }
}

void CJWindow::StretchRowToWidth(CJWindow* pLast, int Width)
{
    // Called on the first window of the row. A row already as wide as Width is left alone, never
    // shrunk.
    const int Extra = Width - (pLast->m_Rect.right - m_Rect.left);
    if (Extra < 1) return;
    int n = 0;
    for (CJWindow* p = this; p; p = p->m_pNextSibling)
    {
        ++n;
        if (p == pLast) break;
    }
    const int Each = Extra / n;
    int Moved = 0;
    for (CJWindow* p = this; p; p = p->m_pNextSibling)
    {
        // The last window also takes the remainder, so the row ends exactly at Width: 10 extra
        // pixels over three windows go 3, 3 and 4, moving their left edges by 0, 3 and 6.
        const int Gain = p == pLast ? Extra - Each * (n - 1) : Each;
        p->SetPositionAndSize(p->m_Rect.left + Moved, p->m_Rect.top, p->GetWidth() + Gain, p->GetHeight());
        Moved += Gain;
        if (p == pLast) break;
    }
}

void CJWindow::FitWidthToText(const char* Text)
{
    if (!m_pFont) return;
    const int Width = m_pFont->GetTextWidth(Text);
    // Narrows only; a window already narrower than the text keeps its width.
    if (GetWidth() > Width) SetWidth(Width);
}

void CJWindow::SetDefaultTextInset(int Factor)
{
    // The product has to fit a signed byte. It becomes this window's inset and the shared default
    // as well.
    m_TextInset = static_cast<s8>(Factor * GetSpacingUnit());
    s_DefaultTextInset = m_TextInset;
}

int CJWindow::GetClientWidth()
{
    return GetWidth() - (GetClientLeft() + (GetVerticalScrollBar() ? kScrollBarSize : 0));
}

int CJWindow::GetClientHeight()
{
    return GetHeight() - (GetClientTop() + (GetHorizontalScrollBar() ? kScrollBarSize : 0));
}

bool CJWindow::ClipToVisible(int dx, int dy, CRect* pOut)
{
    // dx and dy are taken off both sides of the client area, which is then moved to absolute
    // coordinates to compare with m_VisibleRect.
    CRect Client(GetClientLeft() + dx, GetClientTop() + dy, GetClientLeft() + GetClientWidth() - dx,
                 GetClientTop() + GetClientHeight() - dy);
    Client.Offset(m_AbsoluteRect.left, m_AbsoluteRect.top);
    CRect r(std::max(Client.left, m_VisibleRect.left), std::max(Client.top, m_VisibleRect.top),
            std::min(Client.right, m_VisibleRect.right), std::min(Client.bottom, m_VisibleRect.bottom));
    // Nothing visible: pOut is left as it was, so callers must check the result.
    if (r.left >= r.right || r.top >= r.bottom) return false;
    // Back to the window's scrolled coordinates: absolute x 150 in a window at 100 scrolled by 30
    // becomes 80.
    r.Offset(GetScrollX() - m_AbsoluteRect.left, GetScrollY() - m_AbsoluteRect.top);
    *pOut = r;
    return true;
}
