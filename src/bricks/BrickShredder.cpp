// The shredder brick and its style sheet.
#include "bricks/BrickShredder.h"

#include "game/BrickChoiceProperty.h"
#include "game/BrickInfo.h"
#include "sound/SoundList.h"

// Implements a brick that counts hits, answering each with a sound until the last one asks for its
// destruction, and that destroys a brick pushed into it. The count lives in the brick and starts
// over on attachment, while the sound comes from the style sheet, set by a property or a record.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetShredder, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickShredder, CBrickBasicDestructible, 1.0f)

namespace
{
const s32 kShredderRecord = 18;
} // namespace

void CBrickStyleSheetShredder::DeclareProperties()
{
    using C = CBrickStyleSheetShredder;
    CBrickChoiceProperty* pSound =
        JNEW CBrickChoiceProperty("Indestructible Sound", JMEMBER_OFFSET(C, m_IndestructibleSound), 4, 0, &g_SoundList,
                                  EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    // Older style sheets call it "Damaged Sound".
    pSound->SetAlternativeName("Damaged Sound");
    ADD_PROPERTY(C, pSound);
}

CBrickStyleSheetShredder::CBrickStyleSheetShredder()
{
    InitializeProperties();
}

CBrickStyleSheetShredder::~CBrickStyleSheetShredder()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetShredder::GetBrickClassInfo()
{
    return CBrickShredder::SGetClassInfo();
}

bool CBrickStyleSheetShredder::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    // Checked before anything is copied, so a refused record changes nothing.
    if (pInfo->m_BrickType != kShredderRecord || pInfo->GetProblem().IsNotEmpty()) return false;
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    m_IndestructibleSound = pInfo->m_IndestructibleSound;
    return true;
}

void CBrickShredder::OnAttachedToSprite()
{
    m_HitCount = 0;
    CBrickBasicDestructible::OnAttachedToSprite();
}

EBrickHit CBrickShredder::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    ++m_HitCount;
    // The count is raised first, so hit 24 still plays the sound and hit 25 returns Destroy
    // without it. Comparing with >= keeps later hits asking too, should the brick survive.
    if (m_HitCount >= HITS_TO_BREAK) return EBrickHit::Destroy;
    const auto* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetShredder>();
    if (pStyleSheet && GetSprite()) PlayListedSound(pStyleSheet->m_IndestructibleSound);
    return EBrickHit::None;
}

void CBrickShredder::OnPushedBy(CBrickBase* pMover, const CFPoint&, EBrickMove Mode)
{
    // A soft move leaves the mover alone.
    if (Mode != EBrickMove::Soft && pMover) pMover->Destroy(nullptr, 0);
}
