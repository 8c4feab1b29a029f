// The two-barrel guns and the laser shot.
#include "game/GunBasicDual.h"

#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "properties/ChoiceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"

#include <cmath>

// Runs the timing, recoil and firing of the two-barrel guns, and the hits of the laser shot.
// AttachToShip shows the barrels and resets the firing state; after that Update has to run
// regularly, because it alone counts down the cooldown that Fire waits for and brings kicked
// barrels back. Fire picks the barrels and calls the virtual FireShot for each, which clones the
// prototype shot and launches it on a new sprite. Derived guns change what leaves the muzzle by
// overriding FireShot.
IMPLEMENT_ABSTRACT_CLASS_INFO(CAccessoryGunBasicDual, CShipAccessory, 1.0f)
IMPLEMENT_CLASS_INFO(CAccessoryGunLaser, CAccessoryGunBasicDual, 1.0f)
IMPLEMENT_CLASS_INFO(CAccessoryBigGun, CAccessoryGunBasicDual, 1.0f)
IMPLEMENT_CLASS_INFO(CAccessoryStingerMissileGun, CAccessoryGunBasicDual, 1.0f)
IMPLEMENT_CLASS_INFO(CShotGunLaser, CShotBasic, 0.0f)

namespace
{
// Halves go away from zero, 2.5 to 3 and -2.5 to -3, where a plain cast would cut towards zero.
int RoundHalfAway(float Value)
{
    return static_cast<int>(std::lround(Value));
}

void ShowBarrel(CSpriteLayer* pLayer, s32 Sequence)
{
    if (!pLayer) return;
    pLayer->m_Flags |= SPRITE_LAYER_VISIBLE;
    // None (or a name the list no longer holds) shows nothing there, not the barrel of the gun before.
    pLayer->SetSequence(GetListedSequence(Sequence));
}

// A barrel kicked down recovers at Speed pixels per second; one recoiled upwards stays.
void RecoverBarrel(CSpriteLayer* pLayer, float SpeedPerSecond)
{
    if (!pLayer || pLayer->m_FloatOffset.y <= 0.0f) return;
    // The float offset keeps the fraction that the whole-pixel m_Offset drops. At 10 pixels a
    // second a step is only a sixth of a pixel, so a kick of 3.5 takes about 21 updates to
    // recover.
    pLayer->m_FloatOffset.y -= SpeedPerSecond / 60.0f;
    // The last step may overshoot; without the clamp the barrel would end slightly above its rest
    // position and stay there.
    if (pLayer->m_FloatOffset.y < 0.0f) pLayer->m_FloatOffset.y = 0.0f;
    pLayer->m_Offset.y = static_cast<int>(pLayer->m_FloatOffset.y);
}
} // namespace

void CAccessoryGunBasicDual::DeclareProperties()
{
    using C = CAccessoryGunBasicDual;
    // std::pair deduces const char* for each name, so literals of different lengths still give one
    // element type, as the braced list requires.
    for (const auto& Entry : {std::pair{"Left Gun Sequence", JMEMBER_OFFSET(C, m_LeftGunSequence)},
                              std::pair{"Right Gun Sequence", JMEMBER_OFFSET(C, m_RightGunSequence)},
                              std::pair{"Top Gun Sequence", JMEMBER_OFFSET(C, m_TopGunSequence)}})
        ADD_PROPERTY(C, JNEW CListProperty(Entry.first, Entry.second, 4, 0, &g_SequenceList, EDIT_MODE_EDITABLE,
                                           nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CFloatProperty("Min Time Between Shots", "Seconds", JMEMBER_OFFSET(C, m_MinTimeBetweenShots),
                                        4, 0, EDIT_MODE_EDITABLE, 0.15f, nullptr, 0.0f, 600.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Shot Type", JMEMBER_OFFSET(C, m_pShotType), sizeof(void*), 0,
                                          CShotAI::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    ADD_PROPERTY(C, JNEW CFloatProperty("Recoil Recover Speed", "Pixels/Sec", JMEMBER_OFFSET(C, m_RecoilRecoverSpeed),
                                        4, 0, EDIT_MODE_EDITABLE, 10.0f, nullptr, 0.0f, 6000.0f, 0.0f));
    // A negative distance kicks the barrel upwards, and RecoverBarrel then leaves it there.
    ADD_PROPERTY(C, JNEW CFloatProperty("Recoil Distance", "Pixels", JMEMBER_OFFSET(C, m_RecoilDistance), 4, 0,
                                        EDIT_MODE_EDITABLE, 3.5f, nullptr, -100.0f, 100.0f, 0.0f));
    // Measured from the ship's position to the right barrel; Fire negates it for the left one, so
    // the muzzles are always symmetric.
    ADD_PROPERTY(C, JNEW CIntProperty("Shot Origin X", "Pixel Offset", JMEMBER_OFFSET(C, m_ShotOriginX), 4, 0,
                                      EDIT_MODE_EDITABLE, 33, nullptr, 0, 200));
    ADD_PROPERTY(C, JNEW CIntProperty("Shot Origin y", "Pixel Offset", JMEMBER_OFFSET(C, m_ShotOriginY), 4, 0,
                                      EDIT_MODE_EDITABLE, -8, nullptr, -100, 100));
    ADD_PROPERTY(C, JNEW CListProperty("Shot Sound", JMEMBER_OFFSET(C, m_ShotSound), 4, 0, &g_SoundList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CAccessoryGunBasicDual::CAccessoryGunBasicDual()
{
    InitializeProperties();
}

CAccessoryGunBasicDual::~CAccessoryGunBasicDual()
{
    DestroyProperties();
}

void CAccessoryGunBasicDual::AttachToShip(CLayeredSprite* pShipSprite)
{
    CShipAccessory::AttachToShip(pShipSprite);
    ShowBarrel(m_pLeftGunLayer, m_LeftGunSequence);
    ShowBarrel(m_pRightGunLayer, m_RightGunSequence);
    ShowBarrel(m_pTopGunLayer, m_TopGunSequence);
    m_ShotsPerBarrel = 1;
    // Also ends a FIRE_BOTH set earlier: double fire does not outlast a new attachment.
    m_FireMode = FIRE_RIGHT;
    // A press of fire in the update of the attachment fires nothing: the count-down follows the fire test.
    m_Cooldown = 1;
}

void CAccessoryGunBasicDual::Update(float BankFraction)
{
    for (CSpriteLayer* pLayer : {m_pLeftGunLayer, m_pRightGunLayer, m_pTopGunLayer})
        if (pLayer) pLayer->SetFraction(BankFraction);
    // Only the side barrels are kicked by Fire, so the top part needs no recovery.
    RecoverBarrel(m_pLeftGunLayer, m_RecoilRecoverSpeed);
    RecoverBarrel(m_pRightGunLayer, m_RecoilRecoverSpeed);
    if (m_Cooldown > 0) --m_Cooldown;
}

void CAccessoryGunBasicDual::Recoil(CSpriteLayer* pBarrel)
{
    if (!pBarrel) return;
    // Set, not added, so rapid fire does not push the barrel further down with every shot. Both
    // offsets are written because the whole-pixel one is otherwise refreshed only by
    // RecoverBarrel.
    pBarrel->m_FloatOffset.y = m_RecoilDistance;
    pBarrel->m_Offset.y = static_cast<int>(m_RecoilDistance);
}

void CAccessoryGunBasicDual::Fire(CSprite*)
{
    if (m_Cooldown != 0) return;
    if (m_FireMode == FIRE_LEFT || m_FireMode == FIRE_BOTH)
    {
        Recoil(m_pLeftGunLayer);
        FireShot(-m_ShotOriginX, m_ShotOriginY);
    }
    if (m_FireMode == FIRE_RIGHT || m_FireMode == FIRE_BOTH)
    {
        Recoil(m_pRightGunLayer);
        FireShot(m_ShotOriginX, m_ShotOriginY);
    }
    // Alternates the barrels; FIRE_BOTH is left as it is and so lasts for the following shots.
    if (m_FireMode != FIRE_BOTH) m_FireMode = m_FireMode == FIRE_LEFT ? FIRE_RIGHT : FIRE_LEFT;
    // Counted in updates: 0.15 s at 60 a second gives 9. A time of 0 leaves no cooldown, and every
    // call fires.
    m_Cooldown = RoundHalfAway(m_MinTimeBetweenShots * 60.0f);
    // One sound per firing, even when both barrels fire.
    PlayListedSound(m_ShotSound);
}

void CAccessoryGunBasicDual::FireShot(int dx, int dy)
{
    // Shots live in the playfield's shot list: without a playfield none is made.
    if (!m_pShotType || !m_pShipSprite || !GetPlayfield()) return;
    for (int i = 0; i < m_ShotsPerBarrel; ++i)
    {
        auto* pShot = static_cast<CShotAI*>(m_pShotType->Clone(__FILE__, __LINE__));
        // Tested before the sprite is made, so a failed clone leaves no sprite without an owner.
        if (!pShot) return;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        const CFPoint& Ship = m_pShipSprite->m_Position;
        // Whole pixels again: a ship at y 550.6 with dy -8 gives 542.6, so the shot starts at 543.
        // Every clone of one barrel starts at this same point.
        pSprite->SetPosition(CFPoint(static_cast<float>(RoundHalfAway(Ship.x + static_cast<float>(dx))),
                                     static_cast<float>(RoundHalfAway(Ship.y + static_cast<float>(dy)))));
        pShot->Launch(pSprite);
    }
}

void CShotGunLaser::DeclareProperties()
{
    using C = CShotGunLaser;
    ADD_PROPERTY(C,
                 JNEW CBoolProperty("Shots Hit Ball", JMEMBER_OFFSET(C, m_bShotsHitBall), 4, 0, EDIT_MODE_EDITABLE, 0));
}

CShotGunLaser::CShotGunLaser()
{
    InitializeProperties();
}

CShotGunLaser::~CShotGunLaser()
{
    DestroyProperties();
}

void CShotGunLaser::OnHitBrick(CBrickBase* pBrick)
{
    // Returning here leaves the dead flag unset, so the shot goes on through the brick.
    if (!pBrick || !m_pSprite || pBrick->LetsBallPassThrough()) return;
    // The shot passes itself as the hitter, and the vector is fixed whatever the sprite's velocity
    // is.
    pBrick->HitByBallOrShot(this, CFPoint(0.0f, 1.0f));
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}

void CShotGunLaser::OnHitBall(CBallAI* pBall)
{
    // With the property at its default of 0 the ball is not touched and the shot flies on.
    if (!m_bShotsHitBall || !pBall || !m_pSprite) return;
    pBall->PushByShot(m_pSprite);
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}
