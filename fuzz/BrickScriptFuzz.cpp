// Fuzz target: a brick's plug-in list from object text, on a test brick among named bricks and path bricks of every
// shape: started, updated a few hundred times through the brick list (plug-ins may replace or remove their brick),
// hit, sent advance messages, drawn in the editor and destroyed. A path brick read instead becomes the path a mover
// on the host follows. The named bricks and paths are set up once and kept while no input changes them: an input
// costs what its own plug-ins cost, and one that touched them has the whole world built again.
#include "FuzzSupport.h"

#include "bricks/BrickPathPolygon.h"
#include "files/MemFileBuf.h"
#include "frames/Frame.h"
#include "game/Playfield.h"
#include "math/Random.h"
#include "object/Object.h"
#include "scripting/BrickPlugInContainers.h"
#include "scripting/MoveAlongPathPlugIn.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/ScriptTestKinds.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
bool IsHost(CBrickBase* pBrick)
{
    static const CJString s_Host("Host");
    return pBrick && pBrick->m_Name.CompareNoCase(s_Host) == 0;
}

// The brick named "Host", or null once it is gone. *ppLast is the sprite found last time: while it is still in the
// list and still the host, the search asks no other brick.
CBrickBase* FindHost(CPlayfield* pPlayfield, CSprite** ppLast)
{
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (pSprite == *ppLast)
        {
            if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite); IsHost(pBrick)) return pBrick;
            break;
        }
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite); IsHost(pBrick))
        {
            *ppLast = pSprite;
            return pBrick;
        }
    *ppLast = nullptr;
    return nullptr;
}

void AddPathBrick(CPlayfield* pPlayfield, CBrickPathPolygon* pPath, const CFPoint& Position)
{
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pPath->AttachToSprite(pSprite);
    pSprite->SetPosition(Position);
    pPlayfield->m_pBricks->AddSprite(pSprite);
}

CBrickPathPolygon* NewPath(const char* Name, const CPolygon2D& Polygon, bool bCurved)
{
    auto* pPath = JNEW CBrickPathPolygon;
    pPath->m_Name = Name;
    pPath->m_Polygon.CopyFrom(Polygon);
    pPath->m_bCurvedPath = bCurved;
    return pPath;
}

// The shapes of the paths, made once: "Path0", "Path1", "Path2", "Path300" (curved, about 1,700 pixels long: the
// editor plots a dot per pixel of a curve, each found from the path's start), "Zero" (edges of no length), "Open"
// (curved, not closed).
struct SPathShapes
{
    SPathShapes()
    {
        const int Counts[] = {0, 1, 2, 300};
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < Counts[c]; ++i)
                Counted[c].InsertPoint(static_cast<float>(i % 17) * 3.0f, static_cast<float>(i) * 0.15f, -1);
        for (int i = 0; i < 5; ++i)
            Zero.InsertPoint(static_cast<float>(i) * 40.0f, 0.0f, -1);
        Zero.SetPoint(1, 0.0f, 0.0f);
        Zero.SetPoint(3, 80.0f, 0.0f);
        const CFPoint Points[] = {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100), CFPoint(0, 100)};
        for (const CFPoint& p : Points)
            Open.InsertPoint(p.x, p.y, -1);
    }
    CPolygon2D Counted[4];
    CPolygon2D Zero;
    CPolygon2D Open;
};

void AddPaths(CPlayfield* pPlayfield)
{
    static const SPathShapes s_Shapes;
    const char* const Names[] = {"Path0", "Path1", "Path2", "Path300"};
    for (int c = 0; c < 4; ++c)
        AddPathBrick(pPlayfield, NewPath(Names[c], s_Shapes.Counted[c], c == 3), CFPoint(50.0f, 60.0f));
    AddPathBrick(pPlayfield, NewPath("Zero", s_Shapes.Zero, true), CFPoint(300.0f, 300.0f));
    AddPathBrick(pPlayfield, NewPath("Open", s_Shapes.Open, true), CFPoint(400.0f, 100.0f));
}

// What an input could change of a brick it did not bring.
struct SBrickState
{
    explicit SBrickState(CSprite* pSprite)
        : pSprite(pSprite), pBrick(CBrickBase::GetBrick(pSprite)), Position(pSprite->m_Position),
          Flags(pSprite->m_Flags), Name(pBrick ? pBrick->m_Name.GetpChars() : ""),
          StyleSheet(pBrick ? pBrick->GetStyleSheetIndex() : -1),
          NumPlugIns(pBrick ? pBrick->m_PlugIns.GetNumPlugIns() : 0)
    {
        if (auto* pTest = DynamicCast<CTestBrickKind>(pBrick))
            Answers = {pTest->m_HitAnswer, pTest->m_DestroyAnswer, pTest->m_bIndestructible};
        if (auto* pPath = DynamicCast<CBrickPathPolygon>(pBrick))
            Answers = {static_cast<int>(pPath->m_Polygon.GetNumPoints()), static_cast<int>(pPath->m_bCurvedPath)};
    }
    bool operator==(const SBrickState& Other) const
    {
        return pSprite == Other.pSprite && pBrick == Other.pBrick && Position == Other.Position &&
               Flags == Other.Flags && Name == Other.Name && StyleSheet == Other.StyleSheet &&
               NumPlugIns == Other.NumPlugIns && Answers == Other.Answers;
    }

    CSprite* pSprite;
    CBrickBase* pBrick;
    CFPoint Position;
    u32 Flags;
    std::string Name;
    int StyleSheet;
    u32 NumPlugIns;
    std::vector<int> Answers;
};

// The playfield with the named bricks and the paths, and their state as made.
class CWorld
{
public:
    CWorld() : m_pPlayfield(JNEW CPlayfield)
    {
        SetPlayfield(m_pPlayfield.get());
        AddTestBrick(m_pPlayfield.get(), "Gate", CFPoint(10.0f, 10.0f));
        AddTestBrick(m_pPlayfield.get(), "gate", CFPoint(300.0f, 20.0f));
        AddPaths(m_pPlayfield.get());
        for (CSprite* pSprite = m_pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
            m_Made.emplace_back(pSprite);
    }
    ~CWorld() { SetPlayfield(nullptr); }
    CPlayfield* Get() { return m_pPlayfield.get(); }
    // The editor's drawing target; what an input draws there leaves nothing another input reads.
    CFrame* GetFrame()
    {
        if (!m_Frame.GetWidth()) m_Frame.Create(160, 120, 16);
        return &m_Frame;
    }

    bool IsOwn(const CSprite* pSprite) const { return FindMade(pSprite) != nullptr; }
    // One of the world's own paths, as it was made.
    bool IsUnchangedPath(CSprite* pSprite) const
    {
        const SBrickState* pMade = FindMade(pSprite);
        return pMade && DynamicCast<CBrickPathPolygon>(pMade->pBrick) && SBrickState(pSprite) == *pMade;
    }
    // Takes away what the input brought (every other brick and sprite) and answers whether the world's own bricks
    // are still as made.
    bool Reset()
    {
        CSpriteList* pBricks = m_pPlayfield->m_pBricks;
        for (CSprite* pSprite = pBricks->pHead; pSprite;)
        {
            CSprite* pNext = pSprite->pNext;
            if (!IsOwn(pSprite)) pBricks->DeleteSprite(pSprite);
            pSprite = pNext;
        }
        for (CSpriteList* pList : {m_pPlayfield->m_pBalls, m_pPlayfield->m_pBonusBalls, m_pPlayfield->m_pShots,
                                   m_pPlayfield->m_pShip, m_pPlayfield->m_pPowerUps, m_pPlayfield->m_pBackgroundSprites,
                                   m_pPlayfield->m_pEffectsBehind, m_pPlayfield->m_pForegroundSprites})
            pList->DeleteAllSprites();
        size_t i = 0;
        for (CSprite* pSprite = pBricks->pHead; pSprite; pSprite = pSprite->pNext, ++i)
            if (i >= m_Made.size() || !(SBrickState(pSprite) == m_Made[i])) return false;
        return i == m_Made.size();
    }

private:
    const SBrickState* FindMade(const CSprite* pSprite) const
    {
        for (const SBrickState& State : m_Made)
            if (State.pSprite == pSprite) return &State;
        return nullptr;
    }

    std::unique_ptr<CPlayfield> m_pPlayfield;
    std::vector<SBrickState> m_Made;
    CFrame m_Frame;
};

// Kept for the whole run (never destroyed at exit, when the lists it uses may be gone).
CWorld* g_pWorld = nullptr;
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
    if (!g_pWorld) g_pWorld = JNEW CWorld;
    CPlayfield& Playfield = *g_pWorld->Get();
    CTestBrickKind* pHost = AddTestBrick(&Playfield, "Host", CFPoint(100.0f, 200.0f));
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
    CSprite* pHostSprite = pHost->GetSprite();
    for (int i = 0; i < 300; ++i)
    {
        Playfield.m_pBricks->Update();
        // A plug-in may have replaced or deleted the host.
        CBrickBase* pBrick = FindHost(&Playfield, &pHostSprite);
        if (!pBrick || pBrick->IsDestroyed()) break;
        if (i % 37 == 5) pBrick->HitByBallOrShot(nullptr, CFPoint(0.0f, -1.0f));
        if (i % 53 == 7)
        {
            Advance.m_Word = 0;
            pBrick->SendMessage(&Advance);
        }
    }
    // The editor's look of what the input brought or changed: the world's own paths look the same every time.
    CBrickEditorDrawInfo Info;
    Info.m_pDest = g_pWorld->GetFrame();
    Info.m_bSelected = 1;
    Info.m_Brightness = 255;
    for (CSprite* pSprite = Playfield.m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite))
            if (!g_pWorld->IsUnchangedPath(pSprite)) pBrick->DrawEditorOverlay(&Info);
    if (CBrickBase* pBrick = FindHost(&Playfield, &pHostSprite))
    {
        pBrick->Destroy(nullptr, 0);
        Playfield.m_pBricks->Update();
    }
    if (!g_pWorld->Reset())
    {
        // The input changed the world's own bricks: the next input gets a new world.
        delete g_pWorld;
        g_pWorld = nullptr;
    }
    // The test plug-in's log would otherwise grow from input to input.
    ScriptTestLog().clear();
    return 0;
}
