// The safety bumper and the falling bomb.
#include "game/PowerUpHazards.h"

#include "bricks/BrickBase.h"
#include "bricks/BrickStyleSheet.h"
#include "frames/Sequence.h"
#include "game/MegOVision.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"

// Two power-ups that act on the playfield directly. The bumper builds a brick from a style and
// pushes it up into the bottom of the play area. The bomb is a falling hazard: it plays its own
// copy of a sound while it drops, can be shot down by a ball for points once it is old enough, and
// blows up the ship when caught. The sound copy is tied to the bomb's life, so each copy acquired
// on attaching has to be given back through ReleaseSoundCopy.
IMPLEMENT_CLASS_INFO(CPowerUpSaftyBumper, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpBomb, CPowerUpBase, 0.0f)

namespace
{
// Spread mode of a particle burst filling a disc.
const int kDiscSpread = 1;
// A bomb cannot be shot down during its first 0.2 s.
const u32 kShootableAge = 12;

// Gives null for 0 (none), for a negative index and for one past the end, so callers can simply
// skip the sparks. With 8 items, 1 to 7 are usable.
CParticleGeneratorInfo* GeneratorAt(s32 Index)
{
    if (Index <= 0 || static_cast<u32>(Index) >= g_ParticleGeneratorInfoList.GetNumItems()) return nullptr;
    return g_ParticleGeneratorInfoList.GetItem(Index);
}
} // namespace

void CPowerUpSaftyBumper::DeclareProperties()
{
    using C = CPowerUpSaftyBumper;
    ADD_PROPERTY(C, JNEW CListProperty("Brick to Spawn", JMEMBER_OFFSET(C, m_BrickToSpawn), 4, 0,
                                       CBrickStyleSheetArray::Instance(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CPowerUpSaftyBumper::CPowerUpSaftyBumper()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpSaftyBumper::~CPowerUpSaftyBumper()
{
    DestroyProperties();
}

void CPowerUpSaftyBumper::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    CPlayfield* pPlayfield = GetPlayfield();
    // The base part has already run, so a late catch still scores but adds no brick.
    if (!pPlayfield || pPlayfield->m_bRoundComplete) return;
    // Caught again and again, bumpers would pass the brick limit.
    if (pPlayfield->m_pBricks->GetNumSprites() >= CPlayfield::kMaxBrickSprites) return;
    CLayeredSprite* pSprite = CBrickStyleSheetArray::Instance()->CreateBrick(m_BrickToSpawn);
    CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
    // A style that yields no brick ends here. The sprite is in no list yet, so nothing else would
    // delete it.
    if (!pBrick)
    {
        delete pSprite;
        return;
    }
    // Just below the play area, then pushed up into it past whatever stands in the way.
    pSprite->SetPosition(CFPoint(318.0f, 605.0f));
    pPlayfield->m_pBricks->AddSprite(pSprite);
    // From y 605 a move of -10 aims for 595, just inside a play area that ends at 600. The brick
    // is placed and listed first, because the move starts from where it stands.
    pBrick->MoveBy(CFPoint(0.0f, -10.0f), BRICK_MOVE_HARD, 1, nullptr);
}

void CPowerUpBomb::DeclareProperties()
{
    using C = CPowerUpBomb;
    auto List = [](const char* Name, int Offset, CObjectFileArray* pList) {
        ADD_PROPERTY(C, JNEW CListProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    };
    List("Dropped Sound", JMEMBER_OFFSET(C, m_DroppedSound), &g_SoundList);
    List("Destroyed By Ball Particle Gen", JMEMBER_OFFSET(C, m_DestroyedByBallParticleGen),
         &g_ParticleGeneratorInfoList);
    List("Destroyed By Ball Sound", JMEMBER_OFFSET(C, m_DestroyedByBallSound), &g_SoundList);
    ADD_PROPERTY(C, JNEW CIntProperty("Destroyed By Ball score", JMEMBER_OFFSET(C, m_DestroyedByBallScore), 4, 0,
                                      EDIT_MODE_EDITABLE, 1000));
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Destroyed By Ball String",
                                                      JMEMBER_OFFSET(C, m_DestroyedByBallString), 0, 0,
                                                      EDIT_MODE_EDITABLE, ""));
    List("Ship Explode Particle Gen", JMEMBER_OFFSET(C, m_ShipExplodeParticleGen), &g_ParticleGeneratorInfoList);
    List("Ship Explode Sequence", JMEMBER_OFFSET(C, m_ShipExplodeSequence), &g_SequenceList);
}

CPowerUpBomb::CPowerUpBomb()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpBomb::~CPowerUpBomb()
{
    // The drop sound ends with the bomb, whether it was caught, shot down or fell out of play.
    ReleaseSoundCopy();
    DestroyProperties();
}

void CPowerUpBomb::ReleaseSoundCopy()
{
    // Makes repeated calls harmless: the destructor and AttachToSprite both call this without
    // knowing whether a copy is held.
    if (!m_pDroppedSoundCopy) return;
    m_pDroppedSoundCopy->Stop();
    // The index the copy came from, without a look-up by name: a missing name must not end the program, and the
    // count of another sound must not be lowered.
    const int Index = m_DroppedSoundCopyIndex;
    // The index is checked against the list again and the count must be above zero, so that it can
    // never be lowered below nothing.
    if (Index >= 0 && static_cast<u32>(Index) < g_SoundList.GetNumItems() &&
        g_SoundList.GetItemStats(Index)->m_Reserved > 0)
        g_SoundList.ReleaseCopy(Index);
    if (CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice()) pDevice->DeleteSound(m_pDroppedSoundCopy);
    // Both fields go back to "no copy", which the test at the top relies on the next time round.
    m_pDroppedSoundCopy = nullptr;
    m_DroppedSoundCopyIndex = -1;
}

void CPowerUpBomb::AttachToSprite(CLayeredSprite* pSprite)
{
    CPowerUpBase::AttachToSprite(pSprite);
    // A bomb attached a second time gives back its earlier copy first; otherwise the pointer would
    // be overwritten and that copy never released.
    ReleaseSoundCopy();
    if (m_DroppedSound > 0 && static_cast<u32>(m_DroppedSound) < g_SoundList.GetNumItems())
    {
        m_pDroppedSoundCopy = g_SoundList.AcquireCopy(m_DroppedSound);
        if (m_pDroppedSoundCopy)
        {
            // Noted only when a copy was really obtained, and kept apart from m_DroppedSound, so
            // the release counts against the right sound even if the property changes meanwhile.
            m_DroppedSoundCopyIndex = m_DroppedSound;
            m_pDroppedSoundCopy->Play(0);
        }
    }
    // The age counts steps since the bomb was attached, so the time in which it cannot be shot
    // starts with the fall.
    m_Age = 0;
}

void CPowerUpBomb::Update(CSprite* pWhich, int Context)
{
    CPowerUpBase::Update(pWhich, Context);
    ++m_Age;
}

void CPowerUpBomb::OnHitByBall(CBallAI*)
{
    // The age grows by one per update, so at age 12 a hit is still ignored and at 13 it counts.
    // The dead flag keeps a second ball from scoring the same bomb again, and a caught bomb from
    // being shot.
    if (m_Age <= kShootableAge || !m_pSprite || (m_pSprite->m_Flags & SPRITE_FLAG_DEAD)) return;
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
    if (CMegOVision* pPanel = GetMegOVision())
        pPanel->SetMessage(m_DestroyedByBallString.GetLocalized(), 1, 4.0f, false);
    CPlayfield* pPlayfield = GetPlayfield();
    // A score of zero or less adds nothing; the message, sound and sparks still come.
    if (pPlayfield && m_DestroyedByBallScore > 0) pPlayfield->AddScore(static_cast<unsigned>(m_DestroyedByBallScore));
    CLayeredSprite::PlaySound(m_DestroyedByBallSound);
    if (CParticleGeneratorInfo* pGenerator = GeneratorAt(m_DestroyedByBallParticleGen))
        if (pPlayfield)
            pPlayfield->SpawnSparks(&m_pSprite->m_Position, kDiscSpread, 10.0f, 40.0f, 0.0f, pGenerator, nullptr,
                                    nullptr);
}

void CPowerUpBomb::OnCollected(CSprite* pShip)
{
    // The base announces the bomb, scores it and flags its sprite dead; what follows concerns the
    // ship alone.
    CPowerUpBase::OnCollected(pShip);
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pShip || !pPlayfield) return;
    if (CParticleGeneratorInfo* pGenerator = GeneratorAt(m_ShipExplodeParticleGen))
        pPlayfield->SpawnSparks(&pShip->m_Position, kDiscSpread, 50.0f, 90.0f, 0.0f, pGenerator, nullptr, nullptr);
    // The same range rule as in GeneratorAt: 0 means no explosion sequence, and an index past the
    // list is ignored.
    if (m_ShipExplodeSequence > 0 && static_cast<u32>(m_ShipExplodeSequence) < g_SequenceList.GetNumItems())
        pPlayfield->SpawnEffectAtSprite(pShip, g_SequenceList.GetItem(m_ShipExplodeSequence));
    // The ship is hidden and not flagged dead here, and only after the sparks and the explosion
    // have been placed by its sprite.
    pShip->SetVisible(false);
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip)) pPlayer->ReleaseBall(pShip);
}
