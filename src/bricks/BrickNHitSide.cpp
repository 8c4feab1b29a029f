// The N-hit side brick and its style sheet.
#include "bricks/BrickNHitSide.h"

#include "bricks/BrickChoiceProperty.h"
#include "bricks/BrickInfo.h"
#include "foundation/VirtualArray.h"
#include "frames/Sequence.h"
#include "game/HitterOfBricks.h"
#include "math/Random.h"
#include "properties/ArrayProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"

// Runs a brick that takes one hit for each damage image and one more to break, and whose top or
// bottom can be armoured. The style sheet holds the images, edges and sounds, set as properties or
// filled from an old record by InitFromBrickInfo. OnHitByBallOrShot finds the edge that was hit
// and then counts on one of two separate tracks: armoured hits, or ordinary hits, which weak
// hitters build up in parts. IsMissileTarget goes by the same edges.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetNHitSide, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickNHitSide, CBrickBasicDestructible, 1.0f)

namespace
{
const SCodeTableRow kEdges[] = {
    {0, "Normal Edge", nullptr}, {1, "Nearly Indestructible Edge", nullptr}, {2, nullptr, nullptr}};

// Built on the first call, so it is ready whenever the properties are declared, and static because
// the edge properties are handed its address.
CVirtualArray* GetEdgeList()
{
    static CCodeTableList s_List(kEdges);
    return &s_List;
}

// Old record types this kind takes, and the edge each one armours.
struct SRecordEdges
{
    s32 Type;
    s32 Top;
    s32 Bottom;
};
// Types 4 and 8 armour the top, 5 and 9 the bottom, and 7 neither; a type without a row makes
// InitFromBrickInfo return false.
const SRecordEdges kRecords[] = {{4, 1, 0}, {5, 0, 1}, {7, 0, 0}, {8, 1, 0}, {9, 0, 1}};

void AddHitImages(const char* Name, int Offset, const char* MemberName)
{
    using C = CBrickStyleSheetNHitSide;
    using A = CArrayPOD<s32>;
    // The array property reaches into the CArrayPOD by raw offsets to its count, slots and data
    // pointer, so it depends on that class's layout. The choice property describes a single
    // element and so has offset 0.
    ADD_PROPERTY(
        C, JNEW CPropertyArrayProperty(
               Name, Offset + JMEMBER_OFFSET(A, m_NumItems), 4, 0, Offset + JMEMBER_OFFSET(A, m_NumAllocatedSlots), 4,
               0, Offset + JMEMBER_OFFSET(A, m_pData), sizeof(void*), 0, Offset, sizeof(A), 0, MemberName, 1,
               JNEW CBrickChoiceProperty(Name, 0, 4, 0, &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0),
               EDIT_MODE_EDITABLE, nullptr));
}
} // namespace

void CBrickStyleSheetNHitSide::DeclareProperties()
{
    using C = CBrickStyleSheetNHitSide;
    AddHitImages("Hit Image", JMEMBER_OFFSET(C, m_HitSequenceIndexes), "m_HitSequenceIndexes");
    AddHitImages("Hit Image Variation A", JMEMBER_OFFSET(C, m_HitSequenceVariationAIndexes),
                 "m_HitSequenceVariationAIndexes");
    AddHitImages("Hit Image Variation B", JMEMBER_OFFSET(C, m_HitSequenceVariationBIndexes),
                 "m_HitSequenceVariationBIndexes");
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    };
    AddChoice("Top", JMEMBER_OFFSET(C, m_TopEdge), GetEdgeList());
    AddChoice("Bottom", JMEMBER_OFFSET(C, m_BottomEdge), GetEdgeList());
    AddChoice("Damaged Sound", JMEMBER_OFFSET(C, m_DamagedSoundIndex), &g_SoundList);
    AddChoice("Indestructible Sound", JMEMBER_OFFSET(C, m_IndestructibleSoundIndex), &g_SoundList);
    AddChoice("Small Ball Did Partial Damage Sound", JMEMBER_OFFSET(C, m_PartialDamageSoundIndex), &g_SoundList);
}

CBrickStyleSheetNHitSide::CBrickStyleSheetNHitSide()
{
    InitializeProperties();
}

CBrickStyleSheetNHitSide::~CBrickStyleSheetNHitSide()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetNHitSide::GetBrickClassInfo()
{
    return CBrickNHitSide::SGetClassInfo();
}

bool CBrickStyleSheetNHitSide::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    if (pInfo->GetProblem().IsNotEmpty()) return false;
    for (const SRecordEdges& Record : kRecords)
    {
        if (Record.Type != pInfo->m_BrickType) continue;
        if (Record.Top) m_TopEdge = kNearlyIndestructibleEdge;
        if (Record.Bottom) m_BottomEdge = kNearlyIndestructibleEdge;
        CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
        // Two images mean three hits to break. Add appends, so this expects a sheet whose list is
        // still empty.
        m_HitSequenceIndexes.Add(pInfo->m_Sequence2);
        m_HitSequenceIndexes.Add(pInfo->m_Sequence3);
        m_DamagedSoundIndex = pInfo->m_DamagedSound;
        m_IndestructibleSoundIndex = pInfo->m_IndestructibleSound;
        m_PartialDamageSoundIndex = pInfo->m_IndestructibleSound;
        return true;
    }
    return false;
}

void CBrickNHitSide::DeclareProperties()
{
    using C = CBrickNHitSide;
    auto Debug = [](CProperty* p) {
        p->SetAlwaysWrite(0);
        ADD_PROPERTY(C, p);
    };
    Debug(JNEW CUintProperty("Debug/Hit Count", JMEMBER_OFFSET(C, m_HitCount), 4, 0, EDIT_MODE_EDITABLE, 0u));
    Debug(JNEW CFloatProperty("Debug/Partial Hit Accumulation", JMEMBER_OFFSET(C, m_PartialHitAccumulation), 4, 0,
                              EDIT_MODE_EDITABLE, 0.0f));
    Debug(JNEW CUintProperty("Debug/Indestructible Hit Count", JMEMBER_OFFSET(C, m_IndestructibleHitCount), 4, 0,
                             EDIT_MODE_EDITABLE, 0u));
}

CBrickNHitSide::CBrickNHitSide()
{
    InitializeProperties();
}

CBrickNHitSide::~CBrickNHitSide()
{
    DestroyProperties();
}

CBrickStyleSheetNHitSide* CBrickNHitSide::GetNHitStyleSheet() const
{
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    if (!pStyleSheet || !pStyleSheet->IsA(CBrickStyleSheetNHitSide::SGetClassInfo())) return nullptr;
    return static_cast<CBrickStyleSheetNHitSide*>(pStyleSheet);
}

bool CBrickNHitSide::IsMissileTarget(const CFPoint* pMissile)
{
    const CBrickStyleSheetNHitSide* pStyleSheet = GetNHitStyleSheet();
    if (!pMissile || !pStyleSheet || !GetSprite()) return CountsForRoundCompletion();
    const float dy = GetSprite()->m_Position.y - pMissile->y;
    // y grows downwards, so dy is positive when the missile is above the brick. An armoured bottom
    // needs a missile at least 30 above: with the brick at 200, a missile at 400 gives -200 and is
    // refused, one at 150 gives 50 and passes. With both edges armoured every dy fails one of the
    // two tests.
    if (pStyleSheet->IsArmoured(pStyleSheet->m_BottomEdge) && dy < 30.0f) return false;
    if (pStyleSheet->IsArmoured(pStyleSheet->m_TopEdge) && dy > -30.0f) return false;
    return true;
}

// Returns 0 when the hit leaves m_HitCount as it is, 1 when it counts and the brick goes on, and 2
// when the brick has had enough hits or has no N-hit style sheet.
int CBrickNHitSide::OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector)
{
    const CBrickStyleSheetNHitSide* pStyleSheet = GetNHitStyleSheet();
    if (!pStyleSheet) return 2;
    // A hit with no vertical part goes by the bottom edge.
    const s32 Edge = HitVector.y < 0.0f ? pStyleSheet->m_TopEdge : pStyleSheet->m_BottomEdge;
    if (pStyleSheet->IsArmoured(Edge))
    {
        // Both edges share this count, and armoured hits don't touch m_HitCount.
        if (++m_IndestructibleHitCount >= kArmouredHitsToBreak) return 2;
        if (GetSprite()) PlayListedSound(pStyleSheet->m_IndestructibleSoundIndex);
        return 0;
    }
    const u32 NumImages = pStyleSheet->m_HitSequenceIndexes.GetNumItems();
    if (NumImages != 0 && pHitter)
    {
        // Strengths add up until they reach 1: at 0.4 each the sums are 0.4, 0.8 and 1.2, so the
        // third hit counts. Without images or a hitter the hit counts in full at once.
        m_PartialHitAccumulation += pHitter->GetHitStrength();
        if (m_PartialHitAccumulation < 1.0f)
        {
            PlayListedSound(pStyleSheet->m_PartialDamageSoundIndex);
            return 0;
        }
    }
    // A remainder above one hit is dropped.
    m_PartialHitAccumulation = 0.0f;
    ++m_HitCount;
    // With two images, hits 1 and 2 show images 0 and 1 and the third returns 2. This test also
    // keeps the index below inside the list.
    if (m_HitCount >= NumImages + 1) return 2;
    PlayListedSound(pStyleSheet->m_DamagedSoundIndex);
    const u32 i = m_HitCount - 1;
    s32 Image = pStyleSheet->m_HitSequenceIndexes[i];
    // A variation list takes part only when it is as long as the main one, which makes i a valid
    // index for it.
    const bool bA = pStyleSheet->m_HitSequenceVariationAIndexes.GetNumItems() == NumImages;
    const bool bB = pStyleSheet->m_HitSequenceVariationBIndexes.GetNumItems() == NumImages;
    // A draw of 1 takes A, 2 takes B, and otherwise the main image stays. B without a matching A
    // is never used.
    if (bA && bB)
    {
        const u32 r = g_Random.GetRandom(3);
        if (r == 1) Image = pStyleSheet->m_HitSequenceVariationAIndexes[i];
        if (r == 2) Image = pStyleSheet->m_HitSequenceVariationBIndexes[i];
    }
    else if (bA && g_Random.GetRandom(3) == 1)
        Image = pStyleSheet->m_HitSequenceVariationAIndexes[i];
    CLayeredSprite* pSprite = GetLayeredSprite();
    CSequence* pSequence = GetListedSequence(Image);
    // The hit has been counted by now, so a missing sprite or sequence only leaves the old picture
    // in place.
    if (pSprite && pSequence)
    {
        if (pSprite->GetNumLayers() == 0) pSprite->AddLayer(pSequence);
        pSprite->GetLayer(0)->SetSequence(pSequence);
    }
    return 1;
}
