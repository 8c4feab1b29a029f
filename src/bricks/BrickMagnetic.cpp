// The magnetic brick and its style sheet.
#include "bricks/BrickMagnetic.h"

#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/Playfield.h"
#include "game/SpritesWith.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <cmath>

// Runs magnets that hits turn on and off and that fly once two are on. OnHitByBallOrShot flips
// m_MagnetState and, when another magnet is already on, calls StartMoving on both with the same
// mode, which gives each a velocity. PreMotionUpdate then makes one flight step per update, while
// ResolveBlock and OnPushedBy decide what becomes of the bricks that meet. The two flying states
// also shut out further hits and DestroySelf.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetMagnetic, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickMagnetic, CBrickBasicDestructible, 1.0f)

namespace
{
const float kAttractStart = 0.15f;
const float kAttractGrowth = 1.1f;
} // namespace

void CBrickStyleSheetMagnetic::DeclareProperties()
{
    using C = CBrickStyleSheetMagnetic;
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList, const char* Default) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, Default, nullptr, 0));
    };
    AddChoice("Activated Sequence", JMEMBER_OFFSET(C, m_ActivatedSequenceIndex), &g_SequenceList, nullptr);
    AddChoice("Activated Sound", JMEMBER_OFFSET(C, m_ActivatedSoundIndex), &g_SoundList, nullptr);
    AddChoice("Start Attracting Sound", JMEMBER_OFFSET(C, m_StartAttractingSoundIndex), &g_SoundList, nullptr);
    AddChoice("Attracting Sequence", JMEMBER_OFFSET(C, m_AttractingSequenceIndex), &g_SequenceList, nullptr);
    AddChoice("Start Repelling Sound", JMEMBER_OFFSET(C, m_StartRepellingSoundIndex), &g_SoundList, nullptr);
    AddChoice("Repelling Sequence", JMEMBER_OFFSET(C, m_RepellingSequenceIndex), &g_SequenceList, nullptr);
    AddChoice("Particles/Moving Particle Gen", JMEMBER_OFFSET(C, m_MovingParticleGenIndex),
              &g_ParticleGeneratorInfoList, "!None");
    AddChoice("Deactivated Sound", JMEMBER_OFFSET(C, m_DeactivatedSoundIndex), &g_SoundList, nullptr);
    ADD_PROPERTY(C, JNEW CJStringProperty("Magnetic Group Name", JMEMBER_OFFSET(C, m_MagneticGroupName),
                                          JMEMBER_SIZE(C, m_MagneticGroupName), 0, EDIT_MODE_EDITABLE, ""));
}

CBrickStyleSheetMagnetic::CBrickStyleSheetMagnetic()
{
    InitializeProperties();
}

CBrickStyleSheetMagnetic::~CBrickStyleSheetMagnetic()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetMagnetic::GetBrickClassInfo()
{
    return CBrickMagnetic::SGetClassInfo();
}

void CBrickMagnetic::DeclareProperties()
{
    using C = CBrickMagnetic;
    // StartMoving turns this into pixels per update and reads it only then, so a change during a
    // flight has no effect on that flight.
    ADD_PROPERTY(C, JNEW CFloatProperty("Move Speed", "pixels per second", JMEMBER_OFFSET(C, m_MoveSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 840.0f, nullptr, 0.0f, 0.0f, 0.0f));
    CBoolProperty* pActivated =
        JNEW CBoolProperty("Activated", JMEMBER_OFFSET(C, m_bActivated), 4, 0, EDIT_MODE_EDITABLE, 0);
    pActivated->SetAlwaysWrite(0);
    ADD_PROPERTY(C, pActivated);
}

CBrickMagnetic::CBrickMagnetic()
{
    InitializeProperties();
}

CBrickMagnetic::~CBrickMagnetic()
{
    DestroyProperties();
}

// Without a sprite or a sequence the old look stays. A layer is added first when there is none,
// because GetLayer(0) is used without a check.
void CBrickMagnetic::ShowSequence(s32 Index, bool bRandomFraction)
{
    CLayeredSprite* pSprite = GetLayeredSprite();
    CSequence* pSequence = GetListedSequence(Index);
    if (!pSprite || !pSequence) return;
    if (pSprite->GetNumLayers() == 0) pSprite->AddLayer(pSequence);
    pSprite->GetLayer(0)->SetSequence(pSequence);
    if (bRandomFraction) pSprite->GetLayer(0)->SetRandomFraction();
}

void CBrickMagnetic::OnAttachedToSprite()
{
    CBrickBasicDestructible::OnAttachedToSprite();
    m_Velocity = CFPoint(0.0f, 0.0f);
    // m_bActivated gives only the state to begin with; hits change m_MagnetState and leave it
    // alone, so attaching again returns to the set state and ends any flight.
    m_MagnetState = m_bActivated ? kOn : kOff;
    const CBrickStyleSheetMagnetic* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetMagnetic>();
    if (m_bActivated && pStyleSheet) ShowSequence(pStyleSheet->m_ActivatedSequenceIndex, false);
}

int CBrickMagnetic::CountMagneticBricks() const
{
    int Count = 0;
    if (CPlayfield* pPlayfield = GetPlayfield())
        for ([[maybe_unused]] auto Each : SpritesWith<CBrickMagnetic>(pPlayfield->m_pBricks))
            ++Count;
    return Count;
}

CBrickMagnetic* CBrickMagnetic::FindActivatedPartner() const
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return nullptr;
    // Leaving out this magnet matters: OnHitByBallOrShot turns it on before searching, so it could
    // find itself. Magnets in flight don't match, as their state is no longer kOn.
    for (auto [pSprite, pMagnet] : SpritesWith<CBrickMagnetic>(pPlayfield->m_pBricks))
        if (pMagnet != this && !pMagnet->IsDestroyed() && pMagnet->m_MagnetState == kOn) return pMagnet;
    return nullptr;
}

void CBrickMagnetic::StartMoving(int Mode, const CFPoint& Target)
{
    if (!GetSprite()) return;
    CFPoint D = Target - GetSprite()->m_Position;
    const float Length = D.GetLength();
    // Two magnets at the same position have no direction between them; the zero vector avoids a
    // division by zero.
    D = Length > 0.0f ? CFPoint(D.x / Length, D.y / Length) : CFPoint(0.0f, 0.0f);
    m_MagnetState = Mode;
    const CBrickStyleSheetMagnetic* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetMagnetic>();
    if (Mode == kAttracting)
    {
        if (pStyleSheet)
        {
            ShowSequence(pStyleSheet->m_AttractingSequenceIndex, true);
            PlayListedSound(pStyleSheet->m_StartAttractingSoundIndex);
        }
        // An attracted magnet starts slowly and PreMotionUpdate speeds it up by a tenth each
        // update. At 840 pixels per second a full step is 14 pixels; the first step here is 2.1,
        // and after about 20 updates it passes 14.
        D = CFPoint(D.x * kAttractStart, D.y * kAttractStart);
    }
    else
    {
        if (pStyleSheet)
        {
            ShowSequence(pStyleSheet->m_RepellingSequenceIndex, true);
            PlayListedSound(pStyleSheet->m_StartRepellingSoundIndex);
        }
        // Directly away from the other magnet, at the full step from the start and without growth.
        D = CFPoint(-D.x, -D.y);
    }
    const float Step = m_MoveSpeed * (1.0f / 60.0f);
    m_Velocity = CFPoint(D.x * Step, D.y * Step);
}

EBrickHit CBrickMagnetic::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    // A hit can neither stop a flight nor start it again.
    if (IsFlying()) return EBrickHit::None;
    const CBrickStyleSheetMagnetic* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetMagnetic>();
    if (m_MagnetState == kOn)
    {
        m_MagnetState = kOff;
        if (pStyleSheet)
        {
            ShowSequence(pStyleSheet->m_PrimarySequence, false);
            PlayListedSound(pStyleSheet->m_DeactivatedSoundIndex);
        }
        return EBrickHit::Hit;
    }
    m_MagnetState = kOn;
    if (CBrickMagnetic* pPartner = FindActivatedPartner())
    {
        const CBrickStyleSheetMagnetic* pOther = pPartner->GetStyleSheetAs<CBrickStyleSheetMagnetic>();
        // A missing style sheet on either side counts as different groups, so the two repel.
        const bool bSameGroup =
            pStyleSheet && pOther && pStyleSheet->m_MagneticGroupName.CompareNoCase(pOther->m_MagneticGroupName) == 0;
        const int Mode = bSameGroup ? kAttracting : kRepelling;
        // Each magnet gets the other's position as it is now; the direction isn't worked out again
        // during the flight.
        StartMoving(Mode, pPartner->GetSprite()->m_Position);
        pPartner->StartMoving(Mode, GetSprite()->m_Position);
        return EBrickHit::Hit;
    }
    if (pStyleSheet)
    {
        ShowSequence(pStyleSheet->m_ActivatedSequenceIndex, false);
        PlayListedSound(pStyleSheet->m_ActivatedSoundIndex);
    }
    return EBrickHit::Hit;
}

void CBrickMagnetic::PreMotionUpdate()
{
    if (IsFlying())
    {
        MoveBy(m_Velocity, EBrickMove::Hard, 1, nullptr);
        // The move can end in this brick's own destruction, as when OnPushedBy destroys the mover,
        // so the rest of the update must not run.
        if (IsDestroyed()) return;
        if (m_MagnetState == kAttracting)
            m_Velocity = CFPoint(m_Velocity.x * kAttractGrowth, m_Velocity.y * kAttractGrowth);
        const CBrickStyleSheetMagnetic* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetMagnetic>();
        CPlayfield* pPlayfield = GetPlayfield();
        if (pStyleSheet && pPlayfield)
            if (CParticleGeneratorInfo* pGenerator = GetListedParticleGenerator(pStyleSheet->m_MovingParticleGenIndex))
                pPlayfield->SpawnSparksAtSprite(GetSprite(), pGenerator, nullptr);
    }
    CBrickBasicDestructible::PreMotionUpdate();
    // The count includes this brick, so 1 means that no partner is left to switch on. A magnet
    // that is off stays.
    if (m_MagnetState == kOn && CountMagneticBricks() <= 1) Destroy(nullptr, 0);
}

void CBrickMagnetic::OnPushedBy(CBrickBase* pMover, const CFPoint&, EBrickMove)
{
    // Both magnets go, even if the one being pushed is at rest; a push from another kind of brick
    // does nothing.
    if (!pMover || !pMover->IsA(CBrickMagnetic::SGetClassInfo())) return;
    pMover->Destroy(nullptr, 0);
    Destroy(nullptr, 0);
}

void CBrickMagnetic::ResolveBlock(CBrickBase* pOther, CFPoint* pRemaining, EBrickMove Mode)
{
    // In flight the blocking brick is destroyed and *pRemaining stays as it was, so nothing is
    // taken off the move here.
    if (IsFlying())
        pOther->Destroy(nullptr, 0);
    else
        CBrickBasicDestructible::ResolveBlock(pOther, pRemaining, Mode);
}

void CBrickMagnetic::DestroySelf()
{
    if (!IsFlying()) CBrickBasicDestructible::DestroySelf();
}
