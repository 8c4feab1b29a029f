// DrawPicture: the order of one picture and the pointer's and the playfield's kept drawing.
#include "shell/Picture.h"

#include "blit/BlitNormal.h"
#include "frames/DirtyRectFrame.h"
#include "frames/KeptLayer.h"
#include "frames/RetainedDrawingFrame.h"
#include "shell/GameBase.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/ScreenWindow.h"

namespace
{
// The pointer stays in the back buffer while it neither moves nor changes; the play layer is drawn again only where
// it changed.
struct SKeptLayers
{
    CKeptLayer Pointer;
    CRetainedDrawingFrame Play;
};
SKeptLayers& Kept()
{
    static SKeptLayers* s_pKept = JNEW SKeptLayers;
    return *s_pKept;
}

bool s_bFirstFullBrightPictureSeen = false;
} // namespace

int DrawPicture(CGameBase& Game, const SPictureLayers& Layers)
{
    CScreenFrame* pScreen = GetScreenFrame();
    CDirtyRectFrame* pBackBuffer = Layers.pBackBuffer;
    if (pScreen->GetFadeLevel() != 1.0f)
        pBackBuffer->MarkAllDirty();
    else if (!s_bFirstFullBrightPictureSeen)
    {
        s_bFirstFullBrightPictureSeen = true;
        pBackBuffer->MarkAllDirty();
    }
    // The windows and the pointer stay in the back buffer between pictures: where they changed it repaints now.
    pBackBuffer->SetRetainedZone(CRect());
    CScreenWindow* pWindows = Game.GetScreenWindow();
    if (pWindows) pWindows->PrepareRetainedDrawing(pBackBuffer);
    CKeptLayer& Pointer = Kept().Pointer;
    if (Layers.bPointer)
    {
        MouseState::Instance().DrawCursor(&Pointer.BeginRecording(pBackBuffer, pBackBuffer));
        Pointer.EndRecording();
    }
    pBackBuffer->Clear();
    if (Layers.bShowPresented)
    {
        pScreen->LockSurface();
        pScreen->Fill(CColor(0, 0, 255, 255));
        pScreen->UnlockSurface();
        AddDirtyRect(CRect(0, 0, static_cast<int>(pScreen->GetWidth()), static_cast<int>(pScreen->GetHeight())));
    }
    Game.RestartDrawTimer();
    // What stands still stays in the back buffer; it cannot while windows are drawn whole over it.
    CRetainedDrawingFrame& Play = Kept().Play;
    Play.Begin(pBackBuffer, Layers.bRetainPlay && (!pWindows || pWindows->DrawsOnlyWhereFresh()));
    if (Layers.pDrawPlay) Layers.pDrawPlay(Layers.pContext, &Play);
    Play.End();
    Game.DrawJWindows();
    // Over everything else, only where the back buffer is fresh.
    if (Layers.bPointer && !Pointer.DrawWhereFresh()) MouseState::Instance().DrawCursor(pBackBuffer);
    pScreen->LockSurface();
    pBackBuffer->CopyDirtyRectsTo(pScreen, &GetBlitNormal());
    pScreen->UnlockSurface();
    const int Presented = Game.CGameBase::Draw();
    if (Presented) pBackBuffer->NextBuffer();
    return Presented;
}
