// Fuzz target: a brick's plug-in list from object text, on a test brick among named bricks and path bricks of every
// shape: started, updated a few hundred times through the brick list (plug-ins may replace or remove their brick),
// hit, sent advance messages, drawn in the editor and destroyed. A path brick read instead becomes the path a mover
// on the host follows.
#include "FuzzSupport.h"

#include "bricks/BrickPathPolygon.h"
#include "files/MemFileBuf.h"
#include "frames/Frame.h"
#include "game/BrickPlugInContainers.h"
#include "game/Playfield.h"
#include "math/Random.h"
#include "object/Object.h"
#include "scripting/MoveAlongPathPlugIn.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/ScriptTestKinds.h"

namespace
{
// The brick named Name, or null once it is gone.
CBrickBase* FindHost(CPlayfield* pPlayfield)
{
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
    {
        CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
        if (pBrick && pBrick->m_Name.CompareNoCase(CJString("Host")) == 0) return pBrick;
    }
    return nullptr;
}

void AddPathBrick(CPlayfield* pPlayfield, CBrickPathPolygon* pPath, const CFPoint& Position)
{
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pPath->AttachToSprite(pSprite);
    pSprite->SetPosition(Position);
    pPlayfield->m_pBricks->AddSprite(pSprite);
}

// "Path0", "Path1", "Path2", "Path300" (curved), "Zero" (edges of no length), "Open" (curved, not closed).
void AddPaths(CPlayfield* pPlayfield)
{
    const int Counts[] = {0, 1, 2, 300};
    for (const int Count : Counts)
    {
        auto* pPath = JNEW CBrickPathPolygon;
        pPath->m_Name = "Path";
        pPath->m_Name.AppendInt(Count, 0, 0);
        for (int i = 0; i < Count; ++i)
            pPath->m_Polygon.InsertPoint(static_cast<float>(i % 17) * 30.0f, static_cast<float>(i) * 1.5f, -1);
        pPath->m_bCurvedPath = Count == 300;
        AddPathBrick(pPlayfield, pPath, CFPoint(50.0f, 60.0f));
    }
    auto* pZero = JNEW CBrickPathPolygon;
    pZero->m_Name = "Zero";
    for (int i = 0; i < 5; ++i)
        pZero->m_Polygon.InsertPoint(static_cast<float>(i) * 40.0f, 0.0f, -1);
    pZero->m_Polygon.SetPoint(1, 0.0f, 0.0f);
    pZero->m_Polygon.SetPoint(3, 80.0f, 0.0f);
    pZero->m_bCurvedPath = 1;
    AddPathBrick(pPlayfield, pZero, CFPoint(300.0f, 300.0f));
    auto* pOpen = JNEW CBrickPathPolygon;
    pOpen->m_Name = "Open";
    const CFPoint Points[] = {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100)};
    for (const CFPoint& p : Points)
        pOpen->m_Polygon.InsertPoint(p.x, p.y, -1);
    pOpen->m_bCurvedPath = 1;
    AddPathBrick(pPlayfield, pOpen, CFPoint(400.0f, 100.0f));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    CMemFileBuf* pBuffer = JNEW CMemFileBuf(const_cast<uint8_t*>(pData), static_cast<u32>(Size), 0);
    CObject* pObject = CObject::CreateFromBuffer(pBuffer, 0, nullptr, false);
    CBrickPlugIn* pPlugIn = DynamicCast<CBrickPlugIn>(pObject);
    CBrickPathPolygon* pReadPath = DynamicCast<CBrickPathPolygon>(pObject);
    if (!pPlugIn && !pReadPath)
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
    AddPaths(&Playfield);
    pHost->m_HitAnswer = 1;
    if (pReadPath)
    {
        AddPathBrick(&Playfield, pReadPath, CFPoint(200.0f, 150.0f));
        auto* pMover = JNEW CBrickPlugInMoveAlongPath;
        pMover->SetPropertiesToDefaults();
        pMover->m_Path.m_Name = pReadPath->m_Name;
        pMover->m_LoopType = static_cast<s32>(Size % 4);
        pMover->m_StopAfterLoops = -1.0f;
        pPlugIn = pMover;
    }
    pHost->AddPlugIn(pPlugIn);
    pHost->m_PlugIns.SetBrick(pHost);

    CMessage Advance(GetAdvanceToNextItemInSequenceMessageType());
    for (int i = 0; i < 300; ++i)
    {
        Playfield.m_pBricks->Update();
        // A plug-in may have replaced or deleted the host.
        CBrickBase* pBrick = FindHost(&Playfield);
        if (!pBrick || pBrick->IsDestroyed()) break;
        if (i % 37 == 5) pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f));
        if (i % 53 == 7)
        {
            Advance.m_Word = 0;
            pBrick->SendMessage(&Advance);
        }
    }
    CFrame Frame;
    Frame.Create(160, 120, 16);
    CBrickEditorDrawInfo Info;
    Info.m_pDest = &Frame;
    Info.m_bSelected = 1;
    Info.m_Brightness = 255;
    for (CSprite* pSprite = Playfield.m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite)) pBrick->DrawEditorOverlay(&Info);
    if (CBrickBase* pBrick = FindHost(&Playfield))
    {
        pBrick->Destroy(nullptr, 0);
        Playfield.m_pBricks->Update();
    }
    SetPlayfield(nullptr);
    // The test plug-in's log would otherwise grow from input to input.
    ScriptTestLog().clear();
    return 0;
}
