// Fuzz target: a demo file played back by the game's demo recorder, frame by frame, into a 16-bit back buffer with
// a playfield behind it: the recorder's framing and reader count, every playfield block and the sprites' blocks.
#include "FuzzSupport.h"

#include "files/File.h"
#include "frames/Frame.h"
#include "game/DemoRecorder.h"
#include "foundation/Debug.h"
#include "game/Playfield.h"
#include "sprites/SpriteList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    FuzzAddDemoWorld();
    static CFrame* s_pTarget = nullptr;
    if (!s_pTarget)
    {
        s_pTarget = JNEW CFrame;
        s_pTarget->Create(320, 240, 16);
    }
    if (!FuzzWriteFile("Input.Demo", pData, Size)) return 0;
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    if (!Recorder.PlayFile(s_pTarget, (FuzzRoot() + "/Input.Demo").c_str(), CFile::modeAbsolutePath)) return 0;
    // Every frame takes at least one byte: the count bounds the loop even if a frame took none.
    for (size_t Frame = 0; Frame <= Size && Recorder.GetState() == CSpriteDemoRecorder::STATE_PLAYING_BACK; ++Frame)
    {
        Recorder.BeginFrame();
        GetPlayfield()->m_pForegroundSprites->Update();
        GetPlayfield()->m_pEffectsBehind->Update();
        GetPlayfield()->m_pBackgroundSprites->Update();
    }
    Recorder.StopPlayback();
    GetPlayfield()->DeleteAllSprites();
    return 0;
}
