// Image-browser items: drawing and measuring the frame and text kinds.
#include "editors/ImageBrowserItem.h"

#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "foundation/Debug.h"
#include "frames/Font.h"
#include "frames/Frame.h"

// Draws and measures the frame and text kinds of browser item. A missing frame or font draws
// nothing and measures as an empty rectangle, so a half-filled item can still be laid out.
void CFrameImageBrowserItemBridge::Draw(CFrameInterface* pDest, const CPoint& At)
{
    if (!m_pFrame) return;
    CRect Rect;
    m_pFrame->GetRect(&Rect);
    if (Rect.Width() <= 0 || Rect.Height() <= 0) return; // an empty frame has nothing to blit
    pDest->BlitClipped(m_pFrame, At.x, At.y, &GetBlitTrans());
}

void CFrameImageBrowserItemBridge::GetRect(CRect* pOut)
{
    if (m_pFrame)
        m_pFrame->GetRect(pOut);
    else
        *pOut = CRect();
}

void CTextImageBrowserItemBridge::Draw(CFrameInterface* pDest, const CPoint& At)
{
    if (m_pFont) m_pFont->DrawText(pDest, At.x, At.y, m_Text);
}

// The size comes from the font alone: the width is measured from the text, the height is the point
// size even for an empty text.
void CTextImageBrowserItemBridge::GetRect(CRect* pOut)
{
    if (!m_pFont)
    {
        *pOut = CRect();
        return;
    }
    *pOut = CRect(0, 0, m_pFont->GetTextWidth(m_Text), m_pFont->GetPointSize());
}

CImageBrowserItemBridge* CreateNoImageBrowserItem(CDirectoryTree* pTree, int Node)
{
    // Nothing here keeps the new item, so it belongs to the caller.
    return JNEW CNoImageBrowserItemBridge(pTree, Node);
}
