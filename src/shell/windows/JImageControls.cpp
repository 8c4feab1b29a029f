// The image scroll bar's layout and picture drawing, the image button's states and pictures, and the image check
// box's pictures and sizing.
#include "shell/windows/JImageControls.h"

#include "blit/BlitNormal.h"
#include "blit/BlitNormalWrap.h"
#include "blit/BlitTrans.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "shell/windows/SkinTheme.h"

#include <algorithm>

namespace
{
// A missing picture counts as 0 wide here and 0 high in Height, so sizing code can take the
// largest of several pictures without testing each for null.
int Width(CFrame* pImage)
{
    return pImage ? static_cast<int>(pImage->GetWidth()) : 0;
}

int Height(CFrame* pImage)
{
    return pImage ? static_cast<int>(pImage->GetHeight()) : 0;
}

// Draws the whole picture with its top-left at (x, y), whatever its offsets (source rects are taken about them).
void DrawPicture(CFrameInterface* pFrame, CFrame* pImage, int x, int y, CBlitType* pBlitType)
{
    CRect Source;
    pImage->GetRect(&Source);
    CRect Dest(x, y, x + Width(pImage), y + Height(pImage));
    pFrame->Blit(pImage, &Source, &Dest, pBlitType);
}
} // namespace

// --- image scroll bar ---

CJImageScrollBar::CJImageScrollBar(CJWindow* pParent, int Orientation) : CJScrollBar(pParent, Orientation) {}

// DrawTrough uses this colour instead of the two that it is passed. Nothing in the class turns the
// outline off again.
void CJImageScrollBar::SetTroughOutline(const CColor& Colour)
{
    m_TroughOutline = 1;
    m_TroughOutlineColour = Colour;
}

// pNormal decides whether the arrow has a picture at all. pPressed may be null, and the normal
// picture then serves for both states.
void CJImageScrollBar::SetFirstArrowImages(CFrame* pNormal, CFrame* pPressed)
{
    m_pFirstNormal = pNormal;
    m_pFirstPressed = pPressed;
}

void CJImageScrollBar::SetSecondArrowImages(CFrame* pNormal, CFrame* pPressed)
{
    m_pSecondNormal = pNormal;
    m_pSecondPressed = pPressed;
}

// The bar's parts follow the sizes of the normal arrow pictures, so both must be set; with one
// missing, the base lays out the whole bar. For example, a vertical bar of 16 by 200 with arrows
// 18 high gets a trough from 18 to 182.
void CJImageScrollBar::Layout()
{
    if (!m_pFirstNormal || !m_pSecondNormal)
    {
        CJScrollBar::Layout();
        return;
    }
    const int w = GetWidth(), h = GetHeight();
    m_TroughRect = CRect(0, 0, w, h);
    if (IsVertical())
    {
        m_TroughRect.top += Height(m_pFirstNormal);
        m_TroughRect.bottom -= Height(m_pSecondNormal);
    }
    else
    {
        m_TroughRect.left += Width(m_pFirstNormal);
        m_TroughRect.right -= Width(m_pSecondNormal);
    }
    // The first arrow sits in the top-left corner and the second in the bottom-right one, which
    // suits both orientations. Pressed pictures have no say here: they are drawn from the same
    // corner at their own size.
    m_FirstArrowRect = CRect(0, 0, Width(m_pFirstNormal), Height(m_pFirstNormal));
    m_SecondArrowRect = CRect(w - Width(m_pSecondNormal), h - Height(m_pSecondNormal), w, h);
    LayoutThumb();
}

// Without an outline nothing is painted, so whatever lies behind the bar shows through the trough.
void CJImageScrollBar::DrawTrough(CFrameInterface* pFrame, const CRect& Rect, const CColor&, const CColor&, int)
{
    if (m_TroughOutline) pFrame->DrawRect(Rect, m_TroughOutlineColour);
}

bool CJImageScrollBar::DrawArrowImage(CFrameInterface* pFrame, const CRect& Rect, CFrame* pNormal, CFrame* pPressed,
                                      int Raised)
{
    if (!pNormal) return false;
    // Raised is 0 while the arrow is held down.
    CFrame* pImage = !Raised && pPressed ? pPressed : pNormal;
    DrawPicture(pFrame, pImage, Rect.left, Rect.top, &GetBlitTrans());
    return true;
}

// The test is made for each arrow alone, so one arrow can have a picture while the other keeps the
// plain look. The picture is not scaled to Rect.
void CJImageScrollBar::DrawFirstArrow(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised)
{
    if (!DrawArrowImage(pFrame, Rect, m_pFirstNormal, m_pFirstPressed, Raised))
        CJScrollBar::DrawFirstArrow(pFrame, Rect, Text, Raised);
}

void CJImageScrollBar::DrawSecondArrow(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised)
{
    if (!DrawArrowImage(pFrame, Rect, m_pSecondNormal, m_pSecondPressed, Raised))
        CJScrollBar::DrawSecondArrow(pFrame, Rect, Text, Raised);
}

void CJImageScrollBar::DrawThumb(CFrameInterface* pFrame, const CRect& Rect)
{
    if (!m_pThumb)
    {
        CJScrollBar::DrawThumb(pFrame, Rect);
        return;
    }
    if (Rect.right <= Rect.left || Rect.bottom <= Rect.top) return;
    // The picture's first pixel at the thumb's corner.
    CRect Source;
    m_pThumb->GetRect(&Source);
    // The source takes the thumb's size, not the picture's, and the wrapping blit repeats the
    // picture over it instead of stretching it. A picture 16 high on a thumb 40 high appears two
    // and a half times.
    Source.SetSize(Rect.Width(), Rect.Height());
    CRect Dest = Rect;
    pFrame->Blit(m_pThumb, &Source, &Dest, &GetBlitNormalWrapAny());
}

// --- image button ---

CJImageButton::CJImageButton(CJWindow* pParent) : CJButton(pParent)
{
    // FitToImages only ever grows the button, so it must start from nothing to end at the size of
    // the largest picture.
    SetSize(0, 0);
}

CJImageButton::CJImageButton(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate)
    : CJButton(pParent, Caption, pGroupMate)
{
    SetSize(0, 0);
}

CJImageButton::CJImageButton(CJWindow* pParent, const char* Caption, CJButton* pGroupMate)
    : CJButton(pParent, Caption, pGroupMate)
{
    SetSize(0, 0);
}

// State indexes m_pImages unchecked, so it must be below kNumImageStates. A null picture clears
// that state but does not shrink the button.
void CJImageButton::SetImageOfState(int State, CFrame* pImage)
{
    m_pImages[State] = pImage;
    FitToImages();
}

// It starts from the current size: a button of 40 by 20 given a picture of 32 by 32 becomes 40 by
// 32.
void CJImageButton::FitToImages()
{
    int w = GetWidth(), h = GetHeight();
    for (CFrame* pImage : m_pImages)
    {
        w = std::max(w, Width(pImage));
        h = std::max(h, Height(pImage));
    }
    SetSize(w, h);
    SetImageState(kNormal);
}

// The order of the tests is the priority: disabled, then flash, then mouse, then m_State. The call
// also uses up m_Flash, so a flash shows in one draw only, and a disabled button drops it unseen.
int CJImageButton::WorkOutImageState()
{
    if (!IsEnabledInParent())
    {
        m_Flash = false;
        return kDisabled;
    }
    if (m_Flash)
    {
        m_Flash = false;
        return kPushed;
    }
    // A held button looks pushed only while the mouse is inside; with the mouse outside, only
    // m_State keeps it pushed.
    if (m_MouseInside) return m_Pressed || m_State ? kPushed : kHover;
    return m_State ? kPushed : kNormal;
}

void CJImageButton::DrawImage(CFrameInterface* pFrame, CFrame* pImage, int x, int y)
{
    DrawPicture(pFrame, pImage, x, y, &GetBlitNormal());
}

void CJImageButton::Draw(CFrameInterface* pFrame)
{
    const int State = WorkOutImageState();
    // SetImageState is virtual, and Draw calls it only on a change, so an override is not run for
    // every draw.
    if (State != m_ImageState) SetImageState(State);
    CFrame* pImage = m_pImages[m_ImageState] ? m_pImages[m_ImageState] : m_pImages[kNormal];
    if (pImage)
    {
        // Half of the spare space goes on each side: a picture 32 wide in a button 41 wide starts
        // at x = 4.
        DrawImage(pFrame, pImage, (GetWidth() - Width(pImage)) / 2, (GetHeight() - Height(pImage)) / 2);
    }
    else
    {
        if (m_pSkin) m_pSkin->Draw(pFrame);
        m_Flash = false;
    }
    // This goes straight to the window's drawing, past CJButton, so the plain button is not drawn
    // over the picture.
    CJWindow::Draw(pFrame);
}

// --- image check box ---

CJImageCheckBox::CJImageCheckBox(CJWindow* pParent) : CJCheckBox(pParent) {}

CJImageCheckBox::CJImageCheckBox(CJWindow* pParent, const CJString& Caption, CJButton* pGroupMate)
    : CJCheckBox(pParent, Caption, pGroupMate)
{
}

CJImageCheckBox::CJImageCheckBox(CJWindow* pParent, const char* Caption, CJButton* pGroupMate)
    : CJCheckBox(pParent, Caption, pGroupMate)
{
}

CJImageCheckBox::CJImageCheckBox(CJWindow* pParent, const CJString& Caption, int* pBoundValue, CJButton* pGroupMate)
    : CJCheckBox(pParent, Caption, pBoundValue, pGroupMate)
{
}

// Null brings back the plain down box, and the control is fitted again without the old picture.
void CJImageCheckBox::SetDownBoxImage(CFrame* pImage)
{
    m_pDownBox = pImage;
    FitToImages();
}

void CJImageCheckBox::SetHoverBoxImage(CFrame* pImage)
{
    m_pHoverBox = pImage;
    FitToImages();
}

void CJImageCheckBox::SetSpareBoxImage(CFrame* pImage)
{
    m_pSpareBox = pImage;
    FitToImages();
}

void CJImageCheckBox::SetUpBoxImage(CFrame* pImage)
{
    m_pUpBox = pImage;
    FitToImages();
}

void CJImageCheckBox::SetCheckMarkImage(CFrame* pImage)
{
    m_pCheckMark = pImage;
    FitToImages();
}

// Unlike the button's version this starts from 0, so the control can also shrink when a picture is
// replaced or removed. The height comes from the pictures alone, not from the caption.
void CJImageCheckBox::FitToImages()
{
    int w = 0, h = 0;
    for (CFrame* pImage : {m_pDownBox, m_pHoverBox, m_pSpareBox, m_pUpBox, m_pCheckMark})
    {
        w = std::max(w, Width(pImage));
        h = std::max(h, Height(pImage));
    }
    SetBoxSize(static_cast<unsigned>(w));
    // An empty caption is measured as "XXX", so the control keeps some width beside the box. A box
    // 16 wide with a caption of 40 gives a width of 57.
    const int Caption = m_pFont ? m_pFont->GetTextWidth(m_Text.IsEmpty() ? CJString("XXX") : m_Text) : 0;
    SetSize(w + Caption + 1, h);
}

void CJImageCheckBox::DrawDownBox(CFrameInterface* pFrame, int x, int y)
{
    if (m_pDownBox)
        DrawPicture(pFrame, m_pDownBox, x, y, &GetBlitTrans());
    else
        CJCheckBox::DrawDownBox(pFrame, x, y);
}

void CJImageCheckBox::DrawUpBox(CFrameInterface* pFrame, int x, int y)
{
    // Without its picture the up box is the plain sunken square, never the down box's picture.
    if (m_pUpBox)
        DrawPicture(pFrame, m_pUpBox, x, y, &GetBlitTrans());
    else
        CJCheckBox::DrawDownBox(pFrame, x, y);
}

// The fallback goes through DrawUpBox, so a missing hover picture shows the up picture first and
// the plain square only when that is missing too.
void CJImageCheckBox::DrawHoverBox(CFrameInterface* pFrame, int x, int y)
{
    if (m_pHoverBox)
        DrawPicture(pFrame, m_pHoverBox, x, y, &GetBlitTrans());
    else
        DrawUpBox(pFrame, x, y);
}

void CJImageCheckBox::DrawCheckMark(CFrameInterface* pFrame, int x, int y)
{
    if (m_pCheckMark)
        DrawPicture(pFrame, m_pCheckMark, x, y, &GetBlitTrans());
    else
        CJCheckBox::DrawCheckMark(pFrame, x, y);
}

void CJImageCheckBox::DrawLabel(CFrameInterface* pFrame)
{
    // The off picture switches label pictures on: without it the on picture is ignored. When the
    // box is on but has no on picture, no label picture is drawn.
    if (m_pLabelOff)
    {
        CFrame* pLabel = m_State ? m_pLabelOn : m_pLabelOff;
        if (pLabel) DrawPicture(pFrame, pLabel, 0, 0, &GetBlitTrans());
    }
    // The base label is drawn in either case, over the picture if there is one.
    CJCheckBox::DrawLabel(pFrame);
}
