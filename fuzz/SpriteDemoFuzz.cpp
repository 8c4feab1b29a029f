// Fuzz target: a recorded demo played back through the sprites' registered block readers (flag 3): the draw block
// "!CSprite::DrawFromStream" into a 16-bit target and the sound block "!PlaySoundFromStream".
#include "FuzzSupport.h"

#include "foundation/VirtualArray.h"
#include "frames/Frame.h"
#include "object/NetworkMessageStream.h"
#include "sprites/SpriteHooks.h"

namespace
{
// Plays back into a small frame, so that draws land both inside and outside it.
class CFuzzRecorder : public CSpriteDemoRecorder
{
public:
    CFuzzRecorder() { m_Target.Create(64, 48, 16); }
    int GetState() override { return STATE_PLAYING_BACK; }
    CFrameInterface* GetPlaybackTarget() override { return &m_Target; }
    CFrame m_Target;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    FuzzAddSequences();
    static CFuzzRecorder* s_pRecorder = nullptr;
    if (!s_pRecorder)
    {
        s_pRecorder = new CFuzzRecorder;
        SetSpriteDemoRecorder(s_pRecorder);
    }
    CNetworkMessageStream Stream;
    Stream.AddRegisteredBlockReaders(3);
    Stream.ResetRemapManagers();
    Stream.WriteBytes(pData, static_cast<u32>(Size));
    CDataReadScope Scope("Demo");
    // Each block takes at least one bit: the count bounds the loop even if a reader took none.
    for (size_t i = 0; i <= Size * 8 && Stream.CanRead(1) && !Scope.HasFailed(); ++i)
        if (!Stream.ProcessNextBlock()) break;
    return 0;
}
