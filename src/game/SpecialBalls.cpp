// The special balls' plug-ins: fire, rail and acid balls, and the brick dissolving of the acid.
#include "game/SpecialBalls.h"

#include "bricks/BrickBase.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "properties/ChoiceProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"

IMPLEMENT_CLASS_INFO(CBallPlugInFireBall, CBallPlugInType1, 0.0f)
IMPLEMENT_CLASS_INFO(CBallPlugInRailBall, CBallPlugInType1, 0.0f)
IMPLEMENT_CLASS_INFO(CBallPlugInAcidBall, CBallPlugInType1, 0.0f)
// Only the acid ball makes a dissolving: a look-up by class name gives none.
IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickPlugAcid, CBrickPlugIn, 1.0f)

namespace
{
// Halves round away from zero.
int RoundOutward(float Value)
{
    return static_cast<int>(Value >= 0.0f ? Value + 0.5f : Value - 0.5f);
}
} // namespace

bool CBallPlugInRailBall::PassesThrough(SBallPlugInPassContext* pContext)
{
    CBrickBase* pBrick = pContext ? CBrickBase::GetBrick(pContext->m_pOther) : nullptr;
    return pBrick && !pBrick->IsIndestructible();
}

void CBallPlugInAcidBall::DeclareProperties()
{
    using C = CBallPlugInAcidBall;
    ADD_PROPERTY(C, JNEW CListProperty("Dissolve Effect Mask", JMEMBER_OFFSET(C, m_DissolveEffectMask), 4, 0,
                                       &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CListProperty("Dissolve Effect Overlay", JMEMBER_OFFSET(C, m_DissolveEffectOverlay), 4, 0,
                                       &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CListProperty("Dissolve Sound", JMEMBER_OFFSET(C, m_DissolveSound), 4, 0, &g_SoundList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBallPlugInAcidBall::CBallPlugInAcidBall()
{
    InitializeProperties();
}

CBallPlugInAcidBall::~CBallPlugInAcidBall()
{
    DestroyProperties();
}

void CBallPlugInAcidBall::StartDissolve(CBrickBase* pBrick)
{
    CLayeredSprite* pBall = m_pBall ? m_pBall->GetSprite() : nullptr;
    CSprite* pBrickSprite = pBrick ? pBrick->GetSprite() : nullptr;
    if (!pBall || !pBrickSprite) return;
    CLayeredSprite::PlaySound(m_DissolveSound);
    const int Dx = RoundOutward(pBall->m_Position.x - pBrickSprite->m_Position.x);
    const int Dy = RoundOutward(pBall->m_Position.y - pBrickSprite->m_Position.y);
    pBrick->m_PlugIns.AddPlugIn(JNEW CBrickPlugAcid(m_DissolveEffectMask, m_DissolveEffectOverlay, Dx, Dy));
}

CBrickPlugAcid::CBrickPlugAcid(int MaskSequence, int OverlaySequence, int Dx, int Dy)
    : m_Dissolve(MaskSequence, OverlaySequence, Dx, Dy)
{
}

void CBrickPlugAcid::SetBrick(CBrickBase* pBrick)
{
    CBrickPlugIn::SetBrick(pBrick);
    CSprite* pSprite = pBrick ? pBrick->GetSprite() : nullptr;
    if (!pSprite) return;
    // No longer met by the balls' sweep, left out of demos (its look is not a sequence frame) and drawn dissolving.
    pSprite->m_Flags &= ~static_cast<u32>(SPRITE_FLAG_SOLID);
    pSprite->m_Flags |= SPRITE_FLAG_NOT_RECORDED | SPRITE_FLAG_NO_SHADOW;
    pSprite->m_pBlitType = &m_Dissolve;
}

void CBrickPlugAcid::Update(CBrickPlugInUpdateContext* pContext)
{
    if (!m_pBrick || !pContext) return;
    m_Dissolve.AdvanceTime(pContext->m_TimeStep);
    if (m_Dissolve.m_Finished && !m_pBrick->IsDestroyed()) m_pBrick->Destroy(nullptr, 1);
}
