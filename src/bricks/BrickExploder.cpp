// The exploder brick and its style sheet.
#include "bricks/BrickExploder.h"

#include "bricks/BrickInfo.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

IMPLEMENT_CLASS_INFO(CBrickStyleSheetExploder, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickExploder, CBrickBasicDestructible, 1.0f)

namespace
{
const s32 kExplodingRecord = 6;
// Shorter delays would destroy the neighbours in the same update as the exploder.
const float kShortestDelay = 0.01f;
} // namespace

void CBrickStyleSheetExploder::DeclareProperties()
{
    using C = CBrickStyleSheetExploder;
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion X Radius", "pixels", JMEMBER_OFFSET(C, m_ExplosionXRadius), 4, 0,
                                        EDIT_MODE_EDITABLE, 60.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion Y Radius", "pixels", JMEMBER_OFFSET(C, m_ExplosionYRadius), 4, 0,
                                        EDIT_MODE_EDITABLE, 36.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion Delay", "seconds", JMEMBER_OFFSET(C, m_ExplosionDelay), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.1f, nullptr, 0.0f, 500.0f, 0.1f));
}

CBrickStyleSheetExploder::CBrickStyleSheetExploder()
{
    InitializeProperties();
}

CBrickStyleSheetExploder::~CBrickStyleSheetExploder()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetExploder::GetBrickClassInfo()
{
    return CBrickExploder::SGetClassInfo();
}

bool CBrickStyleSheetExploder::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    if (pInfo->m_BrickType != kExplodingRecord || pInfo->GetProblem().IsNotEmpty()) return false;
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    return true;
}

void CBrickExploder::OnPushedBy(CBrickBase*, const CFPoint&, int Mode)
{
    if (Mode != BRICK_MOVE_SOFT) Destroy(nullptr, 0);
}

int CBrickExploder::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    float X = 60.0f, Y = 36.0f, Delay = kShortestDelay;
    if (CBrickStyleSheet* pStyleSheet = GetStyleSheet();
        pStyleSheet && pStyleSheet->IsA(CBrickStyleSheetExploder::SGetClassInfo()))
    {
        const CBrickStyleSheetExploder* pExploder = static_cast<CBrickStyleSheetExploder*>(pStyleSheet);
        X = pExploder->m_ExplosionXRadius;
        Y = pExploder->m_ExplosionYRadius;
        Delay = pExploder->m_ExplosionDelay;
    }
    // NaN fails the comparison and takes the shortest delay too.
    if (!(Delay >= kShortestDelay)) Delay = kShortestDelay;
    CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags);
    DestroyBricksAroundMe(X, Y, Delay);
    return 1;
}
