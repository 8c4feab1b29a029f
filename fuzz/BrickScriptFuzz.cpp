// Fuzz target: a brick's plug-in list from object text, on a test brick among named bricks: started, updated a few
// hundred times, hit, sent advance messages, drawn in the editor and destroyed.
#include "FuzzSupport.h"

#include "files/MemFileBuf.h"
#include "game/Playfield.h"
#include "math/Random.h"
#include "object/Object.h"
#include "scripting/BrickPlugInContainers.h"
#include "sprites/SpriteList.h"
#include "support/ScriptTestKinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    CMemFileBuf* pBuffer = JNEW CMemFileBuf(const_cast<uint8_t*>(pData), static_cast<u32>(Size), 0);
    CObject* pObject = CObject::CreateFromBuffer(pBuffer, 0, nullptr, false);
    CBrickPlugIn* pPlugIn = DynamicCast<CBrickPlugIn>(pObject);
    if (!pPlugIn)
    {
        delete pObject;
        return 0;
    }
    g_Random.Seed(99);
    CPlayfield Playfield;
    SetPlayfield(&Playfield);
    AddTestBrick(&Playfield, "Gate", CFPoint(10.0f, 10.0f));
    CTestBrickKind* pHost = AddTestBrick(&Playfield, "Host", CFPoint(100.0f, 200.0f));
    AddTestBrick(&Playfield, "gate", CFPoint(300.0f, 20.0f));
    pHost->m_HitAnswer = 1;
    pHost->AddPlugIn(pPlugIn);
    pHost->m_PlugIns.SetBrick(pHost);

    CMessage Advance(GetAdvanceToNextItemInSequenceMessageType());
    for (int i = 0; i < 300 && !pHost->IsDestroyed(); ++i)
    {
        pHost->Update(pHost->GetSprite(), 0);
        if (i % 37 == 5) pHost->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f));
        if (i % 53 == 7)
        {
            Advance.m_Word = 0;
            pHost->SendMessage(&Advance);
        }
    }
    CBrickEditorDrawInfo Info;
    pHost->DrawEditorOverlay(&Info);
    pHost->Destroy(nullptr, 0);
    pHost->Update(pHost->GetSprite(), 0);
    SetPlayfield(nullptr);
    // The test plug-in's log would otherwise grow from input to input.
    ScriptTestLog().clear();
    return 0;
}
