// The special balls' plug-ins: fire, rail and acid balls, and the brick dissolving of the acid.
#include "game/SpecialBalls.h"

#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/GameClock.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "math/Random.h"
#include "properties/ChoiceProperty.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_INFO(CBallPlugInFireBall, CBallPlugInType1, 0.0f)
IMPLEMENT_CLASS_INFO(CBallPlugInRailBall, CBallPlugInType1, 0.0f)
IMPLEMENT_CLASS_INFO(CBallPlugInAcidBall, CBallPlugInType1, 0.0f)
IMPLEMENT_CLASS_INFO(CBallConverterBall, CBallPlugIn, 0.0f)
// Only the acid ball makes a dissolving: a look-up by class name gives none.
IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickPlugAcid, CBrickPlugIn, 1.0f)

namespace
{
// Halves round away from zero.
int RoundOutward(float Value)
{
    return static_cast<int>(Value >= 0.0f ? Value + 0.5f : Value - 0.5f);
}

// A round file may hold any numbers. The released ball's speed keeps to the range of the trapped ball's (pixels per
// second; not a number reads as the default) and the spread to half a turn either way (not a number reads as 0).
float GetReleaseSpeed(float Speed)
{
    if (std::isnan(Speed)) return 200.0f;
    return std::clamp(Speed, 50.0f, 520.0f);
}

float GetReleaseSpread(float Degrees)
{
    if (std::isnan(Degrees)) return 0.0f;
    return std::clamp(Degrees, -180.0f, 180.0f);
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
    PlayListedSound(m_DissolveSound);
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
    // Decided by the time, not by a drawing: play without drawing (and a depth the dissolve cannot draw at) must
    // still see the brick go, or its round could never be finished.
    if (m_Dissolve.HasPlayed() && !m_pBrick->IsDestroyed()) m_pBrick->Destroy(nullptr, 1);
}

void CBallConverterBall::DeclareProperties()
{
    using C = CBallConverterBall;
    ADD_PROPERTY(C, JNEW CListProperty("Overlay Sequence", JMEMBER_OFFSET(C, m_OverlaySequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CFloatProperty("Starting Speed", "pixels per second", JMEMBER_OFFSET(C, m_StartingSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 200.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Starting Angle", "degrees", JMEMBER_OFFSET(C, m_StartingAngle), 4, 0,
                                        EDIT_MODE_EDITABLE, 45.0f, nullptr, 0.0f, 0.0f, 0.0f));
}

CBallConverterBall::CBallConverterBall()
{
    InitializeProperties();
}

CBallConverterBall::~CBallConverterBall()
{
    DestroyProperties();
}

void CBallConverterBall::Draw(SBallPlugInDrawContext* pContext)
{
    if (!m_pBall || !m_pBall->GetSprite() || !pContext->m_pDest) return;
    CSequence* pOverlay = GetListedSequence(m_OverlaySequence);
    CFrame* pFrame = pOverlay ? pOverlay->GetFrameForTime(GetAnimationMilliseconds()) : nullptr;
    if (!pFrame) return;
    const CLayeredSprite* pSprite = m_pBall->GetSprite();
    pContext->m_pDest->BlitClipped(pFrame, static_cast<int>(pSprite->m_Position.x),
                                   static_cast<int>(pSprite->m_Position.y), pOverlay->GetBlitType());
}

void CBallConverterBall::OnBrickDestroyed(SBallPlugInBrickContext* pContext)
{
    CPlayfield* pPlayfield = GetPlayfield();
    CSprite* pBrickSprite = pContext && pContext->m_pBrick ? pContext->m_pBrick->GetSprite() : nullptr;
    if (!pPlayfield || !pBrickSprite) return;
    // The released balls share the live balls' limit: a ball that clears a wall of bricks releases no more than it.
    if (pPlayfield->m_pBonusBalls->GetNumSprites() + pPlayfield->m_pBalls->GetNumSprites() >= CPlayfield::kMaxBalls)
        return;
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pSprite->SetPosition(pBrickSprite->m_Position);
    pSprite->StorePrevPosition();
    CFPoint Velocity(0.0f, GetReleaseSpeed(m_StartingSpeed) * 0.016666668f);
    const float Spread = GetReleaseSpread(m_StartingAngle) * 0.017453294f;
    Velocity.Rotate(g_Random.GetRandomFloat(-Spread, Spread));
    pSprite->m_Velocity = Velocity;
    CBallAI* pBall = JNEW CBallAI;
    pBall->AttachToSprite(pSprite, nullptr, true);
    pBall->SetInert(true);
    pBall->MakeSmall();
    pPlayfield->m_pBonusBalls->AddSprite(pSprite);
}
