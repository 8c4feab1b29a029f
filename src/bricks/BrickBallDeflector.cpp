// The ball-deflector brick and its style sheet.
#include "bricks/BrickBallDeflector.h"

#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/BrickInfo.h"
#include "sound/SoundList.h"

// Runs an obstacle that answers each hit with a sound and no effect on itself. Its settings live
// in the style sheet, whose constructor sets up the declared properties and which can be filled
// from a brick record. Sheet and brick name each other's class, so a sheet leads to the brick it
// describes. The brick reads the sheet back at the moment of a hit.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetBallDeflector, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickBallDeflector, CBrickBase, 1.0f)

namespace
{
const s32 kObstacleRecord = 2;
} // namespace

void CBrickStyleSheetBallDeflector::DeclareProperties()
{
    using C = CBrickStyleSheetBallDeflector;
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), 4, 0,
                                              &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Indestructible Sound", JMEMBER_OFFSET(C, m_IndestructibleSound), 4, 0,
                                              &g_SoundList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickStyleSheetBallDeflector::CBrickStyleSheetBallDeflector()
{
    InitializeProperties();
}

CBrickStyleSheetBallDeflector::~CBrickStyleSheetBallDeflector()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetBallDeflector::GetBrickClassInfo()
{
    return CBrickBallDeflector::SGetClassInfo();
}

bool CBrickStyleSheetBallDeflector::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    // Tested before anything is written, so a refused record leaves the sheet as it was.
    if (pInfo->m_BrickType != kObstacleRecord || pInfo->GetProblem().IsNotEmpty()) return false;
    CBrickStyleSheet::InitFromBrickInfo(pInfo);
    // The editor button shows the same sequence as the brick.
    m_EditorButtonSequence = pInfo->m_PrimarySequence;
    m_PrimarySequence = pInfo->m_PrimarySequence;
    m_IndestructibleSound = pInfo->m_IndestructibleSound;
    return true;
}

void CBrickBallDeflector::OnAttachedToSprite()
{
    AddPrimarySequenceLayer();
}

void CBrickBallDeflector::PreMotionUpdate()
{
    LoopFirstLayer();
}

EBrickHit CBrickBallDeflector::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    const auto* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetBallDeflector>();
    // A brick without a sprite or a matching sheet stays silent, but the hit still gives None.
    if (pStyleSheet && GetSprite()) PlayListedSound(pStyleSheet->m_IndestructibleSound);
    return EBrickHit::None;
}

void CBrickBallDeflector::OnPushedBy(CBrickBase* pMover, const CFPoint&, EBrickMove Mode)
{
    // The mover is destroyed without a destroyer to credit; a soft push leaves both bricks alone.
    if (Mode != EBrickMove::Soft && pMover) pMover->Destroy(nullptr, 0);
}
