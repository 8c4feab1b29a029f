// The stand-in slide show.
#include "editors/SlideShow.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "shell/ScreenFrame.h"

void CSlideShow::ShowFrame(CFrame* pFrame, CFrameOverlayOptions*, void*)
{
    if (!pFrame) return;
    ++m_NumSlidesShown;
    if (!IsScreenFrameCreated()) return;
    CScreenFrame* pScreen = GetScreenFrame();
    const int X = (static_cast<int>(pScreen->GetWidth()) - static_cast<int>(pFrame->GetWidth())) / 2;
    const int Y = (static_cast<int>(pScreen->GetHeight()) - static_cast<int>(pFrame->GetHeight())) / 2;
    pScreen->LockSurface();
    pScreen->Fill(CColor(0, 0, 0, 255));
    pScreen->BlitClipped(pFrame, X, Y, &GetBlitNormal());
    pScreen->UnlockSurface();
    AddDirtyRect(CRect(0, 0, static_cast<int>(pScreen->GetWidth()), static_cast<int>(pScreen->GetHeight())));
    pScreen->UpdateScreen();
}
