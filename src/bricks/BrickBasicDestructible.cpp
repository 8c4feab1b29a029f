// The destructible brick family, the normal brick and the nearly indestructible brick.
#include "bricks/BrickBasicDestructible.h"

#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/BrickInfo.h"
#include "game/Playfield.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/PropertyTypes.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"

// Bricks that show one looping image and break with a sound, an effect and sparks, in two kinds: a
// plain one and one that counts its hits. A style sheet holds indexes into the sequence, sound and
// particle lists, set through its declared properties or copied by InitFromBrickInfo, and the
// brick looks them up when it needs them. OnAttachedToSprite has to put the image on layer 0
// before PreMotionUpdate has anything to animate. OnDestroyed in the family class plays the break
// for both kinds and never refuses it. The two family classes are registered as abstract, the
// kinds as concrete.
IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickStyleSheetBasicDestructible, CBrickStyleSheet, 1.0f)
IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickBasicDestructible, CBrickBase, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickStyleSheetNormal, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickNormal, CBrickBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickStyleSheetNearlyIndestructible, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickNearlyIndestructible, CBrickBasicDestructible, 1.0f)

// ---- The family's style sheet -------------------------------------------------------------------------------------

void CBrickStyleSheetBasicDestructible::DeclareProperties()
{
    using C = CBrickStyleSheetBasicDestructible;
    // Items a style sheet names that the lists no longer hold read as none, so the style sheet still loads.
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList, const char* Default) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, Default, nullptr, 0));
    };
    // The field is inherited from CBrickStyleSheet, but the property is declared at this level, so
    // each style sheet derived from this one gets it without declaring it again.
    AddChoice("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), &g_SequenceList, nullptr);
    AddChoice("Destroyed Seq", JMEMBER_OFFSET(C, m_DestroyedSequence), &g_SequenceList, nullptr);
    // The only default given by name. If the sound list lacks it, the default lookup of
    // CBrickChoiceProperty turns the negative index into 0, which is none.
    AddChoice("Destroyed Sound", JMEMBER_OFFSET(C, m_DestroyedSound), &g_SoundList, "Pop Brick.wav");
    AddChoice("Particles/Break Particle Gen", JMEMBER_OFFSET(C, m_BreakParticleGenerator), &g_ParticleGeneratorInfoList,
              nullptr);
}

CBrickStyleSheetBasicDestructible::CBrickStyleSheetBasicDestructible()
{
    // The in-class initialisers have run by the time this body starts, so whatever this call
    // writes replaces them.
    InitializeProperties();
}

CBrickStyleSheetBasicDestructible::~CBrickStyleSheetBasicDestructible()
{
    DestroyProperties();
}

// Copies the indexes without testing them, so the caller must have rejected records with a problem
// first, as both kinds below do. They also ignore the false returned here and give their own
// answer.
bool CBrickStyleSheetBasicDestructible::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    CBrickStyleSheet::InitFromBrickInfo(pInfo);
    m_PrimarySequence = pInfo->m_PrimarySequence;
    m_DestroyedSequence = pInfo->m_DestroyedSequence;
    m_DestroyedSound = pInfo->m_DestroyedSound;
    m_BreakParticleGenerator = pInfo->m_BreakParticleGenerator;
    return false;
}

// ---- The family's brick -------------------------------------------------------------------------------------------

void CBrickBasicDestructible::DeclareProperties()
{
    using C = CBrickBasicDestructible;
    // The default of 1 agrees with the initialiser of m_bDestroyedByShip, which
    // ShouldBeDestroyedIfHitByPlayerShip reads.
    CBoolProperty* pShip = JNEW CBoolProperty("Should Be Destroyed If Hit By Player Ship",
                                              JMEMBER_OFFSET(C, m_bDestroyedByShip), 4, 0, EDIT_MODE_EDITABLE, 1);
    pShip->SetAlwaysWrite(0);
    ADD_PROPERTY(C, pShip);
}

CBrickBasicDestructible::CBrickBasicDestructible()
{
    InitializeProperties();
}

CBrickBasicDestructible::~CBrickBasicDestructible()
{
    DestroyProperties();
}

// The widest style sheet the family works with. Each kind narrows this to its own class, so that
// its casts through GetStyleSheetAs find the extra fields.
CClassInfo* CBrickBasicDestructible::GetStyleSheetClassInfo()
{
    return CBrickStyleSheetBasicDestructible::SGetClassInfo();
}

// Null both when no sprite is attached and when the sprite is not a layered one, so callers have
// to test the result.
CLayeredSprite* CBrickBasicDestructible::GetLayeredSprite() const
{
    return dynamic_cast<CLayeredSprite*>(GetSprite());
}

// Without a style sheet, a layered sprite or a sequence the brick stays attached but gets no image
// layer, and later code has to allow for zero layers.
void CBrickBasicDestructible::OnAttachedToSprite()
{
    CBrickStyleSheetBasicDestructible* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetBasicDestructible>();
    CLayeredSprite* pSprite = GetLayeredSprite();
    if (!pStyleSheet || !pSprite) return;
    CSequence* pSequence = pStyleSheet->GetPrimarySequence();
    if (!pSequence) return;
    pSprite->AddLayer(pSequence);
    // Counts on the layer just added being number 0, so the sprite must arrive without layers of
    // its own.
    pSprite->GetLayer(0)->SetRandomFraction();
}

// Advances layer 0 only. A kind that adds further layers has to animate them itself, as
// CBrickChangeArea does in its Update.
void CBrickBasicDestructible::PreMotionUpdate()
{
    // A brick without a style sheet or sequence has no image layer, and nothing to animate.
    CLayeredSprite* pSprite = GetLayeredSprite();
    if (pSprite && pSprite->GetNumLayers() > 0) pSprite->GetLayer(0)->UpdateLooping();
}

// Bit 0 of Flags asks for a quiet break: Flags of 3 skip all the effects, Flags of 2 do not. The
// answer is GoOn on every path, so missing data can cost the effects but cannot stop the
// destruction.
EBrickDestroyed CBrickBasicDestructible::OnDestroyed(CHitterOfBricks*, u32 Flags)
{
    CBrickStyleSheetBasicDestructible* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetBasicDestructible>();
    if (!pStyleSheet || !GetSprite() || (Flags & 1)) return EBrickDestroyed::GoOn;
    // Played before the playfield is looked up, because the sound does not need one, while the
    // effect and the sparks do.
    PlayListedSound(pStyleSheet->m_DestroyedSound);
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return EBrickDestroyed::GoOn;
    // An index of 0 means none, and the effect and the sparks are tested separately, so a style
    // sheet may name either one alone.
    if (CSequence* pEffect = GetListedSequence(pStyleSheet->m_DestroyedSequence))
        pPlayfield->SpawnEffectAtSprite(GetSprite(), pEffect);
    if (CParticleGeneratorInfo* pGenerator = GetListedParticleGenerator(pStyleSheet->m_BreakParticleGenerator))
        pPlayfield->SpawnSparksAtSprite(GetSprite(), pGenerator, pStyleSheet);
    return EBrickDestroyed::GoOn;
}

// ---- The two kinds ------------------------------------------------------------------------------------------------

CClassInfo* CBrickStyleSheetNormal::GetBrickClassInfo()
{
    return CBrickNormal::SGetClassInfo();
}

bool CBrickStyleSheetNormal::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    // A record that failed its checks at load is never taken, so none of its indexes is used.
    if (pInfo->m_BrickType != CBrickInfo::TYPE_NORMAL || pInfo->GetProblem().IsNotEmpty()) return false;
    // The result is dropped on purpose: the family answers false for every record, and it is this
    // kind that accepts it.
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    return true;
}

// Nothing is copied until both tests pass, so a refused record leaves the style sheet as it was.
bool CBrickStyleSheetNearlyIndestructible::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    if (pInfo->m_BrickType != CBrickInfo::TYPE_INDESTRUCTIBLE || pInfo->GetProblem().IsNotEmpty()) return false;
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    m_IndestructibleSound = pInfo->m_IndestructibleSound;
    return true;
}

void CBrickStyleSheetNearlyIndestructible::DeclareProperties()
{
    using C = CBrickStyleSheetNearlyIndestructible;
    // No default is named, so a style sheet that leaves this out has a brick that takes its hits
    // silently.
    CBrickChoiceProperty* pSound =
        JNEW CBrickChoiceProperty("Indestructible Sound", JMEMBER_OFFSET(C, m_IndestructibleSound), 4, 0, &g_SoundList,
                                  EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    // Older style sheets call it "Damaged Sound".
    pSound->SetAlternativeName("Damaged Sound");
    ADD_PROPERTY(C, pSound);
}

CBrickStyleSheetNearlyIndestructible::CBrickStyleSheetNearlyIndestructible()
{
    InitializeProperties();
}

CBrickStyleSheetNearlyIndestructible::~CBrickStyleSheetNearlyIndestructible()
{
    DestroyProperties();
}

// Pairs with GetStyleSheetClassInfo of the brick. The two must name each other, or the brick made
// for this style sheet would not accept it.
CClassInfo* CBrickStyleSheetNearlyIndestructible::GetBrickClassInfo()
{
    return CBrickNearlyIndestructible::SGetClassInfo();
}

void CBrickNearlyIndestructible::OnAttachedToSprite()
{
    // Cleared before the family's method, which may return early, so the count starts afresh on
    // each attachment even when there is no image.
    m_NumHits = 0;
    CBrickBasicDestructible::OnAttachedToSprite();
}

// Counts first and compares afterwards: hits 1 to 24 answer None, and the 25th brings m_NumHits to
// HITS_TO_BREAK and answers Destroy. Because the test is >=, a brick that is still there after
// that keeps answering Destroy.
EBrickHit CBrickNearlyIndestructible::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    ++m_NumHits;
    if (m_NumHits >= HITS_TO_BREAK) return EBrickHit::Destroy;
    const auto* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetNearlyIndestructible>();
    // Reached only by hits that do not break the brick. The breaking hit returned above, so its
    // sound is the one from OnDestroyed.
    if (pStyleSheet && GetSprite()) PlayListedSound(pStyleSheet->m_IndestructibleSound);
    return EBrickHit::None;
}
