// The sprites' hooks into the game: the demo recorder and the editor overlay.
#include "sprites/SpriteHooks.h"

namespace
{
// Routes the sprites' recording and overlay calls through two file-wide pointers that the game can
// swap; the idle recorder stands in when none is installed, so its getter never returns null.
CSpriteDemoRecorder s_IdleRecorder;
CSpriteDemoRecorder* s_pRecorder = nullptr;
void (*s_pOverlayHook)(CFrameInterface*, CSprite*) = nullptr;
} // namespace

CSpriteDemoRecorder* GetSpriteDemoRecorder()
{
    return s_pRecorder ? s_pRecorder : &s_IdleRecorder;
}

// Only the pointer is stored, so a recorder must be taken out here before it is destroyed.
void SetSpriteDemoRecorder(CSpriteDemoRecorder* pRecorder)
{
    s_pRecorder = pRecorder;
}

CNetworkMessageStream* GetSpriteRecordingStream()
{
    CSpriteDemoRecorder* pRecorder = GetSpriteDemoRecorder();
    if (pRecorder->GetState() != CSpriteDemoRecorder::STATE_RECORDING) return nullptr;
    return pRecorder->GetStream();
}

void DrawSpriteEditorOverlay(CFrameInterface* pDest, CSprite* pSprite)
{
    if (s_pOverlayHook) s_pOverlayHook(pDest, pSprite);
}

void SetSpriteEditorOverlayHook(void (*pHook)(CFrameInterface*, CSprite*))
{
    s_pOverlayHook = pHook;
}
