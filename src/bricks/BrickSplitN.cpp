// The split-N brick, its child records and its style sheet.
#include "bricks/BrickSplitN.h"

#include "foundation/Log.h"
#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "math/Polygon2D.h"
#include "properties/ArrayProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/Polygon2DProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"

#include <cstdio>

// Plays a brick's break-up in stages, then puts clones of its style sheet's template bricks into
// the playfield. The first destruction reaches OnDestroyed, which has StartSplit choose between
// playing an animation and finishing at once. While the animation plays, destruction is refused
// and PreMotionUpdate advances it; afterwards PreMotionUpdate asks for destruction itself, and
// this time SpawnChildren runs. m_SplitState carries that progress between the calls. Splitting
// reads the style sheet's list indexes and child records without changing them.
IMPLEMENT_CLASS_INFO(CBrickSplitNChild, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickStyleSheetSplitN, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickSplitN, CBrickBase, 1.0f)

// ---- The child record ---------------------------------------------------------------------------------------------

void CBrickSplitNChild::DeclareProperties()
{
    using C = CBrickSplitNChild;
    ADD_PROPERTY(C, JNEW CPObjectProperty("Child Brick", JMEMBER_OFFSET(C, m_pChildBrick), sizeof(CObject*), 0,
                                          CBrickBase::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    ADD_PROPERTY(C, JNEW CFPointProperty("Drift Velocity", JMEMBER_OFFSET(C, m_DriftVelocity), sizeof(CFPoint), 0,
                                         EDIT_MODE_EDITABLE, 0.0f, 0.0f));
}

CBrickSplitNChild::CBrickSplitNChild()
{
    InitializeProperties();
}

CBrickSplitNChild::~CBrickSplitNChild()
{
    DestroyProperties();
}

// ---- The style sheet ----------------------------------------------------------------------------------------------

void CBrickStyleSheetSplitN::DeclareProperties()
{
    using C = CBrickStyleSheetSplitN;
    // Static because the properties keep only a pointer to their default, so both polygons must
    // outlive this call.
    static const CPolygon2D s_Collision = MakeClosedRectangle(39.5f, 22.0f);
    static const CPolygon2D s_Grid = MakeClosedRectangle(40.0f, 40.0f);
    // The collision and grid polygons are inherited, so their existing properties are looked up by
    // offset and given a new default instead of being declared a second time.
    if (auto* p = dynamic_cast<CPolygon2DProperty*>(
            SGetClassInfo()->FindPropertyByOffset(JMEMBER_OFFSET(C, m_CollisionPoly))))
        p->m_pDefault = &s_Collision;
    if (auto* p =
            dynamic_cast<CPolygon2DProperty*>(SGetClassInfo()->FindPropertyByOffset(JMEMBER_OFFSET(C, m_GridPolygon))))
        p->m_pDefault = &s_Grid;
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList, const char* Default) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, Default, nullptr, 0));
    };
    AddChoice("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), &g_SequenceList, nullptr);
    AddChoice("Splitting Seq", JMEMBER_OFFSET(C, m_SplittingSequence), &g_SequenceList, nullptr);
    AddChoice("Split Sound", JMEMBER_OFFSET(C, m_SplitSound), &g_SoundList, "Pop Brick.wav");
    AddChoice("Particles/Break Particle Gen", JMEMBER_OFFSET(C, m_BreakParticleGenerator), &g_ParticleGeneratorInfoList,
              nullptr);
    // Describes one slot of the array, not a member of the style sheet, hence offset 0.
    CPObjectProperty* pElement = JNEW CPObjectProperty("Child to Spawn", 0, sizeof(CObject*), 0,
                                                       CBrickSplitNChild::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    ADD_PROPERTY(C, NewArrayPODProperty<CBrickSplitNChild*>("Children", JMEMBER_OFFSET(C, m_ChildSplitList),
                                                            JMEMBER_SIZE(C, m_ChildSplitList), "m_ChildSplitList",
                                                            pElement, EDIT_MODE_EDITABLE));
}

CBrickStyleSheetSplitN::CBrickStyleSheetSplitN()
{
    InitializeProperties();
    // The base set its own rectangles before this class's defaults were in place.
    SetPropertiesToDefaults();
}

CBrickStyleSheetSplitN::~CBrickStyleSheetSplitN()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetSplitN::GetBrickClassInfo()
{
    return CBrickSplitN::SGetClassInfo();
}

// Gives one answer, null, for an index past the end, an empty entry, an entry without a brick and
// an object that is not a brick, so PostLoad and SpawnChildren need a single test.
CBrickBase* CBrickStyleSheetSplitN::GetChildBrick(u32 Index) const
{
    if (Index >= m_ChildSplitList.GetNumItems() || !m_ChildSplitList[Index]) return nullptr;
    return dynamic_cast<CBrickBase*>(m_ChildSplitList[Index]->m_pChildBrick);
}

void CBrickStyleSheetSplitN::PostLoad(CGenericTypedCObjectPointer* pSlot)
{
    CBrickStyleSheet::PostLoad(pSlot);
    for (u32 i = 0; i < m_ChildSplitList.GetNumItems(); ++i)
        if (!GetChildBrick(i))
            Log(ELogLevel::Warning, "A splitter style sheet's child %u has no \"Child Brick\": it is skipped.", i + 1);
}

// ---- The brick ----------------------------------------------------------------------------------------------------

void CBrickSplitN::OnAttachedToSprite()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    CBrickStyleSheetSplitN* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetSplitN>();
    if (!pSprite || !pStyleSheet) return;
    // Without a primary sequence the sprite gets no layer here, so the later code checks the layer
    // count before using layer 0.
    if (CSequence* pSequence = pStyleSheet->GetPrimarySequence())
    {
        pSprite->AddLayer(pSequence);
        pSprite->GetLayer(0)->SetRandomFraction();
    }
}

void CBrickSplitN::PreMotionUpdate()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    if (!pSprite) return;
    const bool bLayer = pSprite->GetNumLayers() > 0;
    if (m_SplitState == SPLIT_PLAYING)
    {
        // A missing layer counts as a finished animation; otherwise the brick would stay in
        // SPLIT_PLAYING and go on refusing destruction. Finishing only changes the state: Destroy
        // follows at the next update.
        if (!bLayer || pSprite->GetLayer(0)->UpdateOnce()) m_SplitState = SPLIT_DONE;
    }
    else if (m_SplitState == SPLIT_DONE)
        Destroy(nullptr, 0);
    else if (bLayer)
        pSprite->GetLayer(0)->UpdateLooping();
}

// With a splitting sequence the first call ends in SPLIT_PLAYING and is refused; calls during play
// are refused too, without starting again; a call in SPLIT_DONE spawns the children. With no such
// sequence StartSplit leaves SPLIT_DONE, so the same call spawns them and goes on.
EBrickDestroyed CBrickSplitN::OnDestroyed(CHitterOfBricks*, u32)
{
    if (m_SplitState == SPLIT_WHOLE) StartSplit();
    if (m_SplitState == SPLIT_PLAYING) return EBrickDestroyed::Refuse;
    SpawnChildren();
    return EBrickDestroyed::GoOn;
}

void CBrickSplitN::StartSplit()
{
    // Set first so that the early return below, or a sheet with no splitting sequence, leaves a
    // state in which destruction can go on.
    m_SplitState = SPLIT_DONE;
    CBrickStyleSheetSplitN* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetSplitN>();
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    if (!pStyleSheet || !pSprite) return;
    PlayListedSound(pStyleSheet->m_SplitSound);
    if (CSequence* pSequence = GetListedSequence(pStyleSheet->m_SplittingSequence))
    {
        // A brick that had no primary sequence may have no layer yet. An existing layer is
        // switched over and rewound, since its idle loop may stand at any fraction.
        if (pSprite->GetNumLayers() == 0) pSprite->AddLayer(pSequence);
        pSprite->GetLayer(0)->SetSequence(pSequence);
        pSprite->GetLayer(0)->SetFraction(0.0f);
        m_SplitState = SPLIT_PLAYING;
    }
    CParticleGeneratorInfo* pBurst = GetListedParticleGenerator(pStyleSheet->m_BreakParticleGenerator);
    if (CPlayfield* pPlayfield = GetPlayfield(); pPlayfield && pBurst)
        pPlayfield->SpawnSparksAtSprite(pSprite, pBurst, pStyleSheet);
}

void CBrickSplitN::SpawnChildren()
{
    CBrickStyleSheetSplitN* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetSplitN>();
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pStyleSheet || !GetSprite() || !pPlayfield || !pPlayfield->m_pBricks) return;
    const CFPoint Centre = GetSprite()->m_Position;
    // Counted once and then raised by hand for each child added. With room for two more sprites, a
    // sheet of five valid children yields its first two; entries skipped by continue use up no
    // room.
    int NumBricks = pPlayfield->m_pBricks->GetNumSprites();
    for (u32 i = 0; i < pStyleSheet->m_ChildSplitList.GetNumItems(); ++i)
    {
        // Splitters whose children split again would grow without end: the brick limit holds for every child.
        if (NumBricks >= CPlayfield::kMaxBrickSprites) break;
        CBrickBase* pTemplate = pStyleSheet->GetChildBrick(i);
        if (!pTemplate) continue;
        // Cloned so that the template stays in the style sheet for other bricks to split from.
        CBrickBase* pChild = dynamic_cast<CBrickBase*>(pTemplate->Clone(__FILE__, __LINE__));
        if (!pChild) continue;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pChild->AttachToSprite(pSprite);
        // An offset of (-20, 0) from a splitter at (100, 50) puts the child at (80, 50).
        pSprite->SetPosition(pChild->m_BrickPosition + Centre);
        // Entry i is known to be non-null here, because GetChildBrick found a brick in it.
        pChild->AddNudgeVelocity(pStyleSheet->m_ChildSplitList[i]->m_DriftVelocity);
        pPlayfield->m_pBricks->AddSprite(pSprite);
        ++NumBricks;
    }
}
