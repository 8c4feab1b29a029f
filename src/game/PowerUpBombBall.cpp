// The bomb-ball power-up and the bomb it puts on the balls.
#include "game/PowerUpBombBall.h"

#include "frames/ColorProperty.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/GameClock.h"
#include "game/ListedItems.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/SpritesWith.h"
#include "properties/ChoiceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

// Bombs that ride on balls and the power-up that hands them out. Activation clones the bomb
// template onto each ball in play and gives the ship a charger; ChargeBall then recharges the bomb
// of a given ball. The state they share is the bomb's charged flag: Draw picks the overlay by it,
// and Detonate needs it set and clears it. A spent bomb stays on its ball, ready to be charged
// again.
IMPLEMENT_CLASS_INFO(CBallPlugInBombBall, CBallPlugIn, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpBombBall, CPowerUpBase, 0.0f)

void CBallPlugInBombBall::DeclareProperties()
{
    using C = CBallPlugInBombBall;
    auto List = [](const char* Name, int Offset, CObjectFileArray* pList) {
        ADD_PROPERTY(C, JNEW CListProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    };
    auto Float = [](const char* Name, const char* Units, int Offset, float Default) {
        ADD_PROPERTY(
            C, JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, 0.0f, 0.0f, 0.0f));
    };
    List("Idle Overlay Sequence", JMEMBER_OFFSET(C, m_IdleOverlaySequence), &g_SequenceList);
    List("Charged Overlay Sequence", JMEMBER_OFFSET(C, m_ChargedOverlaySequence), &g_SequenceList);
    List("Detonate Sequence", JMEMBER_OFFSET(C, m_DetonateSequence), &g_SequenceList);
    List("Detonate Sound", JMEMBER_OFFSET(C, m_DetonateSound), &g_SoundList);
    Float("Radius Of Explosion X", "pixels", JMEMBER_OFFSET(C, m_RadiusOfExplosionX), 100.0f);
    Float("Radius Of Explosion Y", "pixels", JMEMBER_OFFSET(C, m_RadiusOfExplosionY), 100.0f);
    Float("Explosion Delay", "Seconds", JMEMBER_OFFSET(C, m_ExplosionDelay), 0.1f);
}

CBallPlugInBombBall::CBallPlugInBombBall()
{
    // The field initialisers in the header match the defaults declared above (radii of 100, a
    // delay of 0.1, lists at 0), so change them together. m_bCharged is not a property; it starts
    // at 1 from its initialiser alone.
    InitializeProperties();
}

CBallPlugInBombBall::~CBallPlugInBombBall()
{
    DestroyProperties();
}

void CBallPlugInBombBall::Draw(SBallPlugInDrawContext* pContext)
{
    // Charged and idle bombs have separate overlays, and either may be unset, in which case that
    // state draws nothing.
    CSequence* pOverlay = GetListedSequence(m_bCharged ? m_ChargedOverlaySequence : m_IdleOverlaySequence);
    if (!pOverlay || !m_pBall || !m_pBall->GetSprite() || !pContext->m_pDest) return;
    // The ring turns by the clock of play (a run driven step by step turns it alike every time).
    CFrame* pFrame = pOverlay->GetFrameForTime(GetAnimationMilliseconds());
    if (!pFrame) return;
    const CLayeredSprite* pSprite = m_pBall->GetSprite();
    // The casts drop the fraction, so a ball at x 318.9 has its overlay drawn at 318.
    pContext->m_pDest->BlitClipped(pFrame, static_cast<int>(pSprite->m_Position.x),
                                   static_cast<int>(pSprite->m_Position.y), pOverlay->GetBlitType());
}

bool CBallPlugInBombBall::Detonate()
{
    // False tells the caller that nothing went off and no charge was used.
    if (!m_bCharged) return false;
    // A charged bomb whose ball has no sprite makes no sound and no blast, yet it still loses its
    // charge and returns true.
    CLayeredSprite* pSprite = m_pBall ? m_pBall->GetSprite() : nullptr;
    if (pSprite)
    {
        PlayListedSound(m_DetonateSound);
        // The playfield is needed for the visible effect only; a missing playfield or sequence
        // does not hold back the blast.
        CPlayfield* pPlayfield = GetPlayfield();
        if (pPlayfield)
            if (CSequence* pEffect = GetListedSequence(m_DetonateSequence))
                pPlayfield->SpawnEffectAtSprite(pSprite, pEffect);
        // Centred on the ball's sprite, with separate radii across and down: 100 and 100 make a
        // circle, 100 and 50 a flat ellipse.
        CBrickBase::DestroyBricksInRadius(pSprite, m_RadiusOfExplosionX, m_RadiusOfExplosionY, m_ExplosionDelay);
    }
    m_bCharged = 0;
    return true;
}

void CPowerUpBombBall::DeclareProperties()
{
    using C = CPowerUpBombBall;
    ADD_PROPERTY(C, JNEW CPObjectProperty("Ball Plug-In", JMEMBER_OFFSET(C, m_pBallPlugIn), sizeof(void*), 0,
                                          CBallPlugInBombBall::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    ADD_PROPERTY(C, JNEW CListProperty("Charger Overlay For Ship", JMEMBER_OFFSET(C, m_ChargerOverlayForShip), 4, 0,
                                       &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CPointProperty("Ship Overlay Position", JMEMBER_OFFSET(C, m_ShipOverlayPosition),
                                        sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 0, 0));
    ADD_PROPERTY(C, JNEW CColorProperty("Charging Effect Color", JMEMBER_OFFSET(C, m_ChargingEffectColor),
                                        sizeof(CColor), 0, EDIT_MODE_EDITABLE, 0, 0, 0, 255));
    ADD_PROPERTY(C, JNEW CUintProperty("Charging Effect Lines", "lines", JMEMBER_OFFSET(C, m_ChargingEffectLines), 4, 0,
                                       EDIT_MODE_EDITABLE, 4, nullptr, 0, 0));
    ADD_PROPERTY(C, JNEW CFloatProperty("Charging Effect Length", "pixels", JMEMBER_OFFSET(C, m_ChargingEffectLength),
                                        4, 0, EDIT_MODE_EDITABLE, 100.0f, nullptr, 0.0f, 0.0f, 0.0f));
}

CPowerUpBombBall::CPowerUpBombBall()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpBombBall::~CPowerUpBombBall()
{
    DestroyProperties();
}

void CPowerUpBombBall::Activate(const CPowerUpActivateInfo& Info)
{
    // Comes before the round check, so a power-up caught after the last brick still scores but
    // hands out no bombs.
    CPowerUpBase::Activate(Info);
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || pPlayfield->m_bRoundComplete) return;
    // An empty template skips the balls only; the ship below still gets its charger.
    if (m_pBallPlugIn)
        for (auto [pSprite, pBall] : SpritesWith<CBallAI>(pPlayfield->m_pBalls))
        {
            // A ball that already has a bomb keeps it, charged (the clone is deleted by the ball).
            if (auto* pClone = static_cast<CBallPlugIn*>(m_pBallPlugIn->Clone(__FILE__, __LINE__)))
                pBall->AddPlugIn(pClone);
        }
    // The charger is passed as an index into the type list, looked up by the name "Bomb Ball".
    // Renaming that type makes the search give -1, which is handed on as it is.
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(Info.m_pShipSprite))
        pPlayer->SetBombCharger(GetPowerUpTypeArray()->Find("Bomb Ball", -1));
}

void CPowerUpBombBall::ChargeBall(CBallAI* pBall)
{
    if (!pBall) return;
    // The search asks for exactly the class it then casts to. A ball without a bomb is left alone,
    // and charging a bomb that is already charged changes nothing.
    if (auto* pBomb = static_cast<CBallPlugInBombBall*>(pBall->FindPlugIn(CBallPlugInBombBall::SGetClassInfo())))
        pBomb->Charge();
}
