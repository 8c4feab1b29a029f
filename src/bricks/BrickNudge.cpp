// The nudge brick and its style sheet.
#include "bricks/BrickNudge.h"

#include "game/BrickChoiceProperty.h"
#include "game/BrickInfo.h"
#include "properties/PointProperty.h"
#include "sound/SoundList.h"
#include "sprites/Sprite.h"

#include <cmath>

// Makes a brick slide a set distance when hit, spread over several updates. The style sheet takes
// the distance and the sound from a brick record; OnHitByBallOrShot plays the sound and hands the
// distance to StartNudge, which stores it in m_NudgeMovementLeftOver. Update then works that
// left-over down to zero, and zero is what marks the brick as at rest and ready for another slide.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetNudge, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickNudge, CBrickBasicDestructible, 1.0f)

namespace
{
struct SNudgeRecord
{
    s32 Type;
    int x, y;
};
// Each row ties a record type to a slide along one axis: type 14 moves y by -18, type 17 moves x
// by 32.
const SNudgeRecord kRecords[] = {{14, 0, -18}, {15, 0, 18}, {16, -32, 0}, {17, 32, 0}};
const float kMaxStep = 5.0f;
// A remainder below this counts as arrived: a left-over of 5.05 takes one step of 5 and the last
// 0.05 is dropped.
const float kDone = 0.1f;

float ClampStep(float v)
{
    return v < -kMaxStep ? -kMaxStep : (v > kMaxStep ? kMaxStep : v);
}
} // namespace

void CBrickStyleSheetNudge::DeclareProperties()
{
    using C = CBrickStyleSheetNudge;
    CBrickChoiceProperty* pSound = JNEW CBrickChoiceProperty("Nudge Sound", JMEMBER_OFFSET(C, m_NudgeSoundIndex), 4, 0,
                                                             &g_SoundList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    pSound->SetAlternativeName("Damaged Sound");
    ADD_PROPERTY(C, pSound);
    ADD_PROPERTY(C, JNEW CPointProperty("Movement", JMEMBER_OFFSET(C, m_NudgeMovement),
                                        JMEMBER_SIZE(C, m_NudgeMovement), 0, EDIT_MODE_EDITABLE, 0, 0));
}

CBrickStyleSheetNudge::CBrickStyleSheetNudge()
{
    InitializeProperties();
}

CBrickStyleSheetNudge::~CBrickStyleSheetNudge()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetNudge::GetBrickClassInfo()
{
    return CBrickNudge::SGetClassInfo();
}

bool CBrickStyleSheetNudge::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    if (pInfo->GetProblem().IsNotEmpty()) return false;
    for (const SNudgeRecord& Record : kRecords)
    {
        // Nothing is written before a type matches, so a refused record leaves the style sheet as
        // it was.
        if (Record.Type != pInfo->m_BrickType) continue;
        m_NudgeMovement = CPoint(Record.x, Record.y);
        CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
        m_NudgeSoundIndex = pInfo->m_IndestructibleSound;
        return true;
    }
    return false;
}

void CBrickNudge::DeclareProperties()
{
    using C = CBrickNudge;
    CFPointProperty* p =
        JNEW CFPointProperty("Debug/Nudge Movement Left Over", JMEMBER_OFFSET(C, m_NudgeMovementLeftOver),
                             JMEMBER_SIZE(C, m_NudgeMovementLeftOver), 0, EDIT_MODE_EDITABLE, 0.0f, 0.0f);
    p->SetAlwaysWrite(0);
    ADD_PROPERTY(C, p);
}

CBrickNudge::CBrickNudge()
{
    InitializeProperties();
}

CBrickNudge::~CBrickNudge()
{
    DestroyProperties();
}

bool CBrickNudge::StartNudge(float X, float Y)
{
    // The exact comparison with zero works because Update sets small remainders to exactly 0. A
    // hit during a slide neither lengthens nor restarts it.
    if (m_NudgeMovementLeftOver.x == 0.0f && m_NudgeMovementLeftOver.y == 0.0f) m_NudgeMovementLeftOver = CFPoint(X, Y);
    return true;
}

EBrickHit CBrickNudge::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    const auto* pNudge = GetStyleSheetAs<CBrickStyleSheetNudge>();
    if (!pNudge) return EBrickHit::Hit;
    PlayListedSound(pNudge->m_NudgeSoundIndex);
    StartNudge(static_cast<float>(pNudge->m_NudgeMovement.x), static_cast<float>(pNudge->m_NudgeMovement.y));
    return EBrickHit::Hit;
}

void CBrickNudge::Update(CSprite* pWhich, int Context)
{
    CFPoint& Left = m_NudgeMovementLeftOver;
    if (pWhich == GetSprite() && (Left.x != 0.0f || Left.y != 0.0f))
    {
        // Each axis is clamped by itself: a left-over of 18 goes in steps of 5, 5, 5 and 3, and
        // one of 32 takes seven updates.
        const CFPoint Step(ClampStep(Left.x), ClampStep(Left.y));
        MoveBy(Step, EBrickMove::Hard, 1, nullptr);
        Left.x -= Step.x;
        Left.y -= Step.y;
        if (std::fabs(Left.x) < kDone) Left.x = 0.0f;
        if (std::fabs(Left.y) < kDone) Left.y = 0.0f;
    }
    CBrickBase::Update(pWhich, Context);
}
