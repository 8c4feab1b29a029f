// The picture window: sizing to its picture and drawing it.
#include "shell/windows/JPictureWindow.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "frames/Frame.h"

CJPictureWindow::CJPictureWindow(CJWindow* pParent, CFrame* pPicture, int x, int y)
    : CMenuWindow(pParent, "CJPictureWindow"), m_pPicture(pPicture), m_X(x), m_Y(y)
{
    if (m_pPicture) SetSize(static_cast<int>(m_pPicture->GetWidth()), static_cast<int>(m_pPicture->GetHeight()));
    SetBorderMargin(2 * GetSpacingUnit());
}

void CJPictureWindow::Draw(CFrameInterface* pFrame)
{
    if (m_pPicture)
    {
        // The picture's own rect (with its offsets), moved by the window's offset.
        CRect Source;
        m_pPicture->GetRect(&Source);
        CRect Dest = Source;
        Dest.Offset(m_X, m_Y);
        pFrame->Blit(m_pPicture, &Source, &Dest, &GetBlitNormal());
    }
    CJWindow::Draw(pFrame);
}
