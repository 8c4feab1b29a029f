// The teleporter brick and its style sheet.
#include "bricks/BrickTeleporter.h"

#include "foundation/ArrayPOD.h"
#include "foundation/VirtualArray.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickChoiceProperty.h"
#include "game/HitterOfBricks.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "math/Polygon2D.h"
#include "math/Random.h"
#include "properties/JStringProperty.h"
#include "properties/Polygon2DProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"

// Moves the sprite that hits an entrance to a randomly chosen exit of the same group and animates
// that exit. The style sheet holds the type, group name, sequences and sound as editable
// properties, and the brick looks them up whenever it needs them, keeping little more than its
// activation state itself. OnAttachedToSprite puts the primary sequence in layer 0, Activate swaps
// in the activated sequence and sets m_bActivated, and PreMotionUpdate plays that once before
// restoring the primary one. PickRandomExit and PlayFireAnimation let a caller animate an exit
// without a hit.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetTeleporter, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickTeleporter, CBrickBase, 1.0f)

namespace
{
// The first two codes must stay equal to TYPE_ENTRANCE and TYPE_EXIT, because the chosen code is
// what m_Type is compared with.
const SCodeTableRow kTypes[] = {{0, "Entrance", nullptr}, {1, "Exit", nullptr}, {2, nullptr, nullptr}};

CVirtualArray* GetTypeList()
{
    // Static because the "Type" property is given the list's address and needs it long after this
    // call.
    static CCodeTableList s_List(kTypes);
    return &s_List;
}

CPolygon2D MakeRectangle(float Left, float Top, float Right, float Bottom)
{
    // Closed: the last point repeats the first.
    const CFPoint Points[5] = {CFPoint(Left, Top), CFPoint(Right, Top), CFPoint(Right, Bottom), CFPoint(Left, Bottom),
                               CFPoint(Left, Top)};
    return CPolygon2D(5, Points);
}

CBrickTeleporter* GetTeleporter(CSprite* pSprite)
{
    // Sprites marked dead can still be on the brick list; skipping them keeps a leaving exit from
    // being chosen. Bricks of other classes also give null, through the cast.
    if (!pSprite || (pSprite->m_Flags & SPRITE_FLAG_DEAD)) return nullptr;
    return dynamic_cast<CBrickTeleporter*>(CBrickBase::GetBrick(pSprite));
}
} // namespace

// ---- The style sheet ----------------------------------------------------------------------------------------------

void CBrickStyleSheetTeleporter::DeclareProperties()
{
    using C = CBrickStyleSheetTeleporter;
    // Both polygons are static because the properties keep a pointer to them as their default. The
    // collision shape is 21.75 x 22 and the grid cell 22 x 40, each centred on the brick.
    static const CPolygon2D s_Collision = MakeRectangle(-10.875f, -11.0f, 10.875f, 11.0f);
    static const CPolygon2D s_Grid = MakeRectangle(-11.0f, -20.0f, 11.0f, 20.0f);
    // The polygon fields are inherited, so their properties are looked up by member offset and
    // given new defaults instead of being declared a second time.
    if (auto* p = dynamic_cast<CPolygon2DProperty*>(
            SGetClassInfo()->FindPropertyByOffset(JMEMBER_OFFSET(C, m_CollisionPoly))))
        p->m_pDefault = &s_Collision;
    if (auto* p =
            dynamic_cast<CPolygon2DProperty*>(SGetClassInfo()->FindPropertyByOffset(JMEMBER_OFFSET(C, m_GridPolygon))))
        p->m_pDefault = &s_Grid;
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    };
    AddChoice("Type", JMEMBER_OFFSET(C, m_Type), GetTypeList());
    ADD_PROPERTY(C, JNEW CJStringProperty("Teleporter Group Name", JMEMBER_OFFSET(C, m_GroupName),
                                          JMEMBER_SIZE(C, m_GroupName), 0, EDIT_MODE_EDITABLE, ""));
    AddChoice("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), &g_SequenceList);
    AddChoice("Activated Sequence", JMEMBER_OFFSET(C, m_ActivatedSequence), &g_SequenceList);
    AddChoice("Teleport Sound", JMEMBER_OFFSET(C, m_TeleportSound), &g_SoundList);
    AddChoice("Teleport Particle Gen", JMEMBER_OFFSET(C, m_TeleportParticleGenerator), &g_ParticleGeneratorInfoList);
}

CBrickStyleSheetTeleporter::CBrickStyleSheetTeleporter()
{
    // Paired with DestroyProperties in the destructor.
    InitializeProperties();
    // The base set its own rectangles before this class's defaults were in place.
    SetPropertiesToDefaults();
}

CBrickStyleSheetTeleporter::~CBrickStyleSheetTeleporter()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetTeleporter::GetBrickClassInfo()
{
    return CBrickTeleporter::SGetClassInfo();
}

// ---- The brick ----------------------------------------------------------------------------------------------------

bool CBrickTeleporter::IsExit() const
{
    // The style sheet decides whenever there is one; m_bExit is then ignored, even if it says
    // otherwise.
    if (const CBrickStyleSheetTeleporter* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetTeleporter>())
        return pStyleSheet->m_Type == CBrickStyleSheetTeleporter::TYPE_EXIT;
    return m_bExit != 0;
}

void CBrickTeleporter::OnAttachedToSprite()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    CBrickStyleSheetTeleporter* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetTeleporter>();
    if (!pSprite || !pStyleSheet) return;
    // Without a primary sequence the sprite gets no layer here, which is why the other methods
    // check the layer count before using layer 0.
    if (CSequence* pSequence = pStyleSheet->GetPrimarySequence())
    {
        pSprite->AddLayer(pSequence);
        // A random starting point keeps neighbouring teleporters from looping in step.
        pSprite->GetLayer(0)->SetRandomFraction();
    }
}

void CBrickTeleporter::PreMotionUpdate()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    if (!pSprite || pSprite->GetNumLayers() == 0) return;
    CSpriteLayer* pLayer = pSprite->GetLayer(0);
    if (!m_bActivated)
    {
        pLayer->UpdateLooping();
        return;
    }
    // While activated, the sequence runs through a single time; the lines below are reached only
    // in the update that finishes it.
    if (!pLayer->UpdateOnce()) return;
    if (CBrickStyleSheetTeleporter* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetTeleporter>())
        if (CSequence* pSequence = pStyleSheet->GetPrimarySequence()) pLayer->SetSequence(pSequence);
    // The restored sequence starts from its beginning, and clearing the flag sends the next update
    // back to the looping branch.
    pLayer->SetFraction(0.0f);
    m_bActivated = 0;
}

void CBrickTeleporter::Activate()
{
    // Calling this again during the animation restarts it, since the fraction goes back to 0 while
    // the flag simply stays set.
    m_bActivated = 1;
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    CBrickStyleSheetTeleporter* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetTeleporter>();
    if (!pSprite || !pStyleSheet || pSprite->GetNumLayers() == 0) return;
    // If no activated sequence is listed, the current one stays on the layer and is played once
    // from its start instead.
    if (CSequence* pSequence = GetListedSequence(pStyleSheet->m_ActivatedSequence))
        pSprite->GetLayer(0)->SetSequence(pSequence);
    pSprite->GetLayer(0)->SetFraction(0.0f);
}

void CBrickTeleporter::PlayFireAnimation(CBrickTeleporter* pBrick)
{
    if (!pBrick) return;
    // Only this path counts; a teleport calls Activate directly and leaves m_NumFirings alone.
    ++pBrick->m_NumFirings;
    pBrick->Activate();
}

CSprite* CBrickTeleporter::PickRandomExitInGroup() const
{
    CPlayfield* pPlayfield = GetPlayfield();
    const CBrickStyleSheetTeleporter* pOwn = GetStyleSheetAs<CBrickStyleSheetTeleporter>();
    // The group name lives in the style sheet, so a teleporter without one has no group to search.
    if (!pPlayfield || !pPlayfield->m_pBricks || !pOwn) return nullptr;
    // Collected afresh for each teleport: bricks come and go during a round.
    CArrayPOD<CSprite*> Exits;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
    {
        CBrickTeleporter* pTeleporter = GetTeleporter(pSprite);
        const CBrickStyleSheetTeleporter* pOther =
            pTeleporter ? pTeleporter->GetStyleSheetAs<CBrickStyleSheetTeleporter>() : nullptr;
        // Reads the type from the style sheet and not through IsExit, so a teleporter that is an
        // exit merely by m_bExit is not a candidate here.
        if (pOther && pOther->m_Type == CBrickStyleSheetTeleporter::TYPE_EXIT &&
            pOther->m_GroupName.CompareNoCase(pOwn->m_GroupName) == 0)
            Exits.Add(pSprite);
    }
    // Leaves before the draw, so a group without exits takes nothing from the shared generator.
    if (Exits.GetNumItems() == 0) return nullptr;
    return Exits[g_Random.GetRandom(Exits.GetNumItems())];
}

CBrickTeleporter* CBrickTeleporter::PickRandomExit()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || !pPlayfield->m_pBricks) return nullptr;
    CArrayPOD<CBrickTeleporter*> Exits;
    // Unlike the group search, this goes through IsExit, so teleporters without a style sheet take
    // part by their m_bExit.
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickTeleporter* pTeleporter = GetTeleporter(pSprite); pTeleporter && pTeleporter->IsExit())
            Exits.Add(pTeleporter);
    if (Exits.GetNumItems() == 0) return nullptr;
    return Exits[g_Random.GetRandom(Exits.GetNumItems())];
}

EBrickHit CBrickTeleporter::OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint&)
{
    // Exits do not teleport, so a ball arriving on one is not sent on again.
    if (IsExit() || !pHitter || !GetSprite()) return EBrickHit::None;
    CSprite* pExit = PickRandomExitInGroup();
    CSprite* pHitterSprite = pHitter->GetSprite();
    // With no exit in the group the hitter just passes over the entrance: nothing moves, and
    // neither sound nor animation starts.
    if (!pExit || !pHitterSprite) return EBrickHit::None;
    // With the entrance at (100, 60) and the hitter at (105, 52) the offset is (5, -8); an exit at
    // (300, 200) then puts the hitter at (305, 192).
    const CFPoint Offset = pHitterSprite->m_Position - GetSprite()->m_Position;
    const CFPoint Target = pExit->m_Position + Offset;
    pHitterSprite->SetPosition(Target);
    if (CBallAI* pBall = CBallAI::GetBallAI(pHitterSprite)) pBall->OnBounce(true);
    if (CBrickStyleSheetTeleporter* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetTeleporter>())
        PlayListedSound(pStyleSheet->m_TeleportSound);
    // Only the exit is animated; the entrance goes on looping its primary sequence.
    if (CBrickTeleporter* pExitBrick = GetTeleporter(pExit)) pExitBrick->Activate();
    // None is the answer even after a teleport, so the caller does not treat the touch as a brick
    // hit.
    return EBrickHit::None;
}
