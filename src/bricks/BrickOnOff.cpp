// The on/off detonator brick and its style sheet.
#include "bricks/BrickOnOff.h"

#include "foundation/ArrayPOD.h"
#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/BrickInfo.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <algorithm>

// Runs a group of detonators that go off together once none of the live ones is off. The group has
// no object of its own: its state is the m_bActivated flag of each brick, and CountInactive and
// DetonateAll walk the playfield's brick list to read it. A hit, a destruction and the start of
// play each lead to a fresh count, and a count of 0 starts DetonateAll. That destroys the bricks
// one by one, and OnDestroyed adds the blast around each. The style sheet supplies the images,
// sounds and blast size.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetOnOff, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickOnOff, CBrickBasicDestructible, 1.0f)

namespace
{
const s32 kOffOnRecord = 10;
const s32 kOnOffRecord = 11;
// Shared by all detonators, because the blast of one can destroy another, whose OnDestroyed then
// asks for DetonateAll again.
bool s_bDetonating = false;

// Gives null for a brick of another kind, which is how the list walks below pick out the
// detonators.
CBrickOnOff* GetOnOff(CSprite* pSprite)
{
    return dynamic_cast<CBrickOnOff*>(CBrickBase::GetBrick(pSprite));
}
} // namespace

// ---- The style sheet ----------------------------------------------------------------------------------------------

void CBrickStyleSheetOnOff::DeclareProperties()
{
    using C = CBrickStyleSheetOnOff;
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Activated Sequence", JMEMBER_OFFSET(C, m_ActivatedSequence), 4, 0,
                                              &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    // Played when a detonator is turned on, and off.
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Activated Sound", JMEMBER_OFFSET(C, m_ActivatedSound), 4, 0,
                                              &g_SoundList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Deactivated Sound", JMEMBER_OFFSET(C, m_DeactivatedSound), 4, 0,
                                              &g_SoundList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    // Both radii default to 0, and OnDestroyed wants both above 0, so a detonator has no blast
    // until they are set.
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion/X Radius", "pixels", JMEMBER_OFFSET(C, m_ExplosionXRadius), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion/Y Radius", "pixels", JMEMBER_OFFSET(C, m_ExplosionYRadius), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion/Delay", "seconds", JMEMBER_OFFSET(C, m_ExplosionDelay), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.1f, nullptr, 0.0f, 0.0f, 0.0f));
}

CBrickStyleSheetOnOff::CBrickStyleSheetOnOff()
{
    InitializeProperties();
}

CBrickStyleSheetOnOff::~CBrickStyleSheetOnOff()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetOnOff::GetBrickClassInfo()
{
    return CBrickOnOff::SGetClassInfo();
}

bool CBrickStyleSheetOnOff::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    // Both record types are read alike. Whether a brick starts on is decided by its own
    // "Activated" property, not by the style sheet.
    if ((pInfo->m_BrickType != kOffOnRecord && pInfo->m_BrickType != kOnOffRecord) || pInfo->GetProblem().IsNotEmpty())
        return false;
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    m_ActivatedSequence = pInfo->m_Sequence2;
    // A sound the list does not hold is none.
    m_ActivatedSound = std::max(0, g_SoundList.Find("Brick Turned On.wav", 0));
    m_DeactivatedSound = std::max(0, g_SoundList.Find("Brick Turned Off.wav", 0));
    return true;
}

// ---- The brick ----------------------------------------------------------------------------------------------------

void CBrickOnOff::DeclareProperties()
{
    using C = CBrickOnOff;
    ADD_PROPERTY(C, JNEW CBoolProperty("Activated", JMEMBER_OFFSET(C, m_bActivated), 4, 0, EDIT_MODE_EDITABLE, 0));
}

CBrickOnOff::CBrickOnOff()
{
    InitializeProperties();
}

CBrickOnOff::~CBrickOnOff()
{
    DestroyProperties();
}

// Changes only layer 0. Without a sprite, a layer or a listed sequence the picture stays as it is,
// while the on/off state kept by the callers still changes.
void CBrickOnOff::ShowSequence(s32 Index)
{
    CLayeredSprite* pSprite = GetLayeredSprite();
    CSequence* pSequence = GetListedSequence(Index);
    if (pSprite && pSprite->GetNumLayers() > 0 && pSequence) pSprite->GetLayer(0)->SetSequence(pSequence);
}

void CBrickOnOff::OnAttachedToSprite()
{
    // The base call comes before ShowSequence, which needs a sprite that already has a layer.
    m_Detonating = 0;
    CBrickBasicDestructible::OnAttachedToSprite();
    if (CBrickStyleSheetOnOff* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetOnOff>(); pStyleSheet && m_bActivated)
        ShowSequence(pStyleSheet->m_ActivatedSequence);
}

EBrickHit CBrickOnOff::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    CBrickStyleSheetOnOff* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetOnOff>();
    // Turning a detonator off raises the number of inactive ones, so this branch has no need to
    // count.
    if (m_bActivated)
    {
        m_bActivated = 0;
        if (pStyleSheet)
        {
            ShowSequence(pStyleSheet->m_PrimarySequence);
            PlayListedSound(pStyleSheet->m_DeactivatedSound);
        }
        return EBrickHit::Hit;
    }
    // Must be set before CountInactive runs, or this brick would count itself as off and the group
    // would never go off by a hit. With three detonators and two already on, hitting the third
    // gives a count of 0 and all three blow up.
    m_bActivated = 1;
    if (pStyleSheet)
    {
        ShowSequence(pStyleSheet->m_ActivatedSequence);
        PlayListedSound(pStyleSheet->m_ActivatedSound);
    }
    if (CountInactive() == 0) DetonateAll();
    return EBrickHit::Hit;
}

EBrickDestroyed CBrickOnOff::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    // The base may end the matter with another answer; the brick's state and the group are then
    // left untouched.
    const EBrickDestroyed Result = CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags);
    if (Result != EBrickDestroyed::GoOn) return Result;
    // A detonator destroyed by any means counts as on; the sprite is marked now so that neither the count below
    // nor this brick's own blast takes it again.
    m_bActivated = 1;
    if (CSprite* pSprite = GetSprite()) pSprite->m_Flags |= SPRITE_FLAG_DEAD;
    // Losing the last inactive detonator completes the group: with one on and one off, destroying
    // the one that is off sets off the other. Bricks that DetonateAll is destroying have
    // m_Detonating set and skip the recount.
    if (m_Detonating == 0 && CountInactive() == 0) DetonateAll();
    CBrickStyleSheetOnOff* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetOnOff>();
    if (!pStyleSheet || !(pStyleSheet->m_ExplosionXRadius > 0.0f) || !(pStyleSheet->m_ExplosionYRadius > 0.0f))
        return EBrickDestroyed::GoOn;
    DestroyBricksAroundMe(pStyleSheet->m_ExplosionXRadius, pStyleSheet->m_ExplosionYRadius,
                          pStyleSheet->m_ExplosionDelay);
    return EBrickDestroyed::Handled;
}

void CBrickOnOff::OnBallInPlay()
{
    CBrickBasicDestructible::OnBallInPlay();
    if (CountInactive() == 0) DetonateAll();
}

// Also answers 0 without a playfield or brick list. Callers take 0 as a signal to detonate, which
// does no harm because DetonateAll makes the same checks and returns.
u32 CBrickOnOff::CountInactive()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || !pPlayfield->m_pBricks) return 0;
    u32 Count = 0;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickOnOff* pBrick = GetOnOff(pSprite); pBrick && !pBrick->IsDestroyed() && !pBrick->m_bActivated) ++Count;
    return Count;
}

void CBrickOnOff::DetonateAll()
{
    CPlayfield* pPlayfield = GetPlayfield();
    // A blast of no delay may destroy another detonator inside this walk: it is already collected, or not on.
    if (s_bDetonating || !pPlayfield || !pPlayfield->m_pBricks) return;
    s_bDetonating = true;
    // The list is collected in full before anything is destroyed, so the set is fixed by the state
    // at the start and not by what the blasts change.
    CArrayPOD<CBrickOnOff*> Live;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickOnOff* pBrick = GetOnOff(pSprite); pBrick && !pBrick->IsDestroyed() && pBrick->m_bActivated)
            Live.Add(pBrick);
    for (u32 i = 0; i < Live.GetNumItems(); ++i)
    {
        CBrickOnOff* pBrick = Live[i];
        // Bricks only die during the walk; nothing is unlinked, so the pointers stay good.
        if (pBrick->IsDestroyed()) continue;
        // Has to be set before Destroy, since OnDestroyed reads it.
        pBrick->m_Detonating = 1;
        pBrick->Destroy(nullptr, 0);
    }
    // Every path that sets the flag reaches this line; an early return added above would block all
    // later detonations.
    s_bDetonating = false;
}
