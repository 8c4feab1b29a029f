// The ball-factory brick and its style sheet.
#include "bricks/BrickBallFactory.h"

#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickChoiceProperty.h"
#include "game/Playfield.h"
#include "properties/PropertyTypes.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

// Turns hits into new balls until a counter taken from the style sheet runs out. Attaching to a
// sprite loads the counter; an accepted hit lowers it, starts the generate animation and launches
// a ball away from the hit. While that animation plays, the generating flag blocks further hits,
// and the update before motion clears it and puts the primary sequence back. The counter and the
// flag are all that the hit and update paths share.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetBallFactory, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickBallFactory, CBrickBasicDestructible, 1.0f)

void CBrickStyleSheetBallFactory::DeclareProperties()
{
    using C = CBrickStyleSheetBallFactory;
    ADD_PROPERTY(C, JNEW CUintProperty("Number of Balls to Generate", JMEMBER_OFFSET(C, m_NumBallsToGenerate), 4, 0,
                                       EDIT_MODE_EDITABLE, 5u));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Generate Sound", JMEMBER_OFFSET(C, m_GenerateSound), 4, 0, &g_SoundList,
                                              EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Generate Seq", JMEMBER_OFFSET(C, m_GenerateSequence), 4, 0,
                                              &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickStyleSheetBallFactory::CBrickStyleSheetBallFactory()
{
    InitializeProperties();
}

CBrickStyleSheetBallFactory::~CBrickStyleSheetBallFactory()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetBallFactory::GetBrickClassInfo()
{
    return CBrickBallFactory::SGetClassInfo();
}

void CBrickBallFactory::OnAttachedToSprite()
{
    CBrickBasicDestructible::OnAttachedToSprite();
    const CBrickStyleSheetBallFactory* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetBallFactory>();
    // Attaching again refills the counter; without a matching sheet it starts at 0.
    m_BallsLeft = pStyleSheet ? pStyleSheet->m_NumBallsToGenerate : 0;
}

void CBrickBallFactory::PreMotionUpdate()
{
    CLayeredSprite* pSprite = GetLayeredSprite();
    // The base update runs only outside generation. Clearing the flag here also frees a factory
    // whose sprite or layers have gone, which would otherwise refuse hits for good.
    if (!m_bGenerating || !pSprite || pSprite->GetNumLayers() == 0)
    {
        m_bGenerating = 0;
        CBrickBasicDestructible::PreMotionUpdate();
        return;
    }
    CSpriteLayer* pLayer = pSprite->GetLayer(0);
    // A layer without frames has nothing to play: the animation is over at once.
    if (!pLayer->m_pSequence || pLayer->m_pSequence->GetTotalFrames() == 0 || pLayer->UpdateOnce())
    {
        const CBrickStyleSheetBallFactory* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetBallFactory>();
        CSequence* pPrimary = pStyleSheet ? GetListedSequence(pStyleSheet->m_PrimarySequence) : nullptr;
        if (pPrimary)
        {
            pLayer->SetSequence(pPrimary);
            pLayer->SetRandomFraction();
        }
        // Cleared even when there is no primary sequence to return to, so the factory takes hits
        // again.
        m_bGenerating = 0;
    }
}

EBrickHit CBrickBallFactory::OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector)
{
    if (m_bGenerating) return EBrickHit::None;
    CPlayfield* pPlayfield = GetPlayfield();
    // At the ball limit the hit registers, but the counter is untouched, so a full playfield uses
    // up no balls.
    if (!pPlayfield || pPlayfield->m_pBalls->GetNumSprites() >= CPlayfield::kMaxBalls) return EBrickHit::Hit;
    GenerateBall(pHitter, HitVector);
    // GenerateBall has already lowered the counter: starting from 5, the first four hits leave 4,
    // 3, 2 and 1 and give Hit, and the fifth leaves 0 and gives Destroy.
    return m_BallsLeft != 0 ? EBrickHit::Hit : EBrickHit::Destroy;
}

void CBrickBallFactory::GenerateBall(CHitterOfBricks* pHitter, const CFPoint& HitDirection)
{
    --m_BallsLeft;
    const CBrickStyleSheetBallFactory* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetBallFactory>();
    CLayeredSprite* pSprite = GetLayeredSprite();
    if (CSequence* pGenerate = pStyleSheet ? GetListedSequence(pStyleSheet->m_GenerateSequence) : nullptr)
    {
        // A sprite without layers gets one, so that the sequence has somewhere to play.
        if (pSprite && pSprite->GetNumLayers() == 0) pSprite->AddLayer(pGenerate);
        if (pSprite && pSprite->GetNumLayers() > 0)
        {
            pSprite->GetLayer(0)->SetSequence(pGenerate);
            pSprite->GetLayer(0)->SetFraction(0.0f);
            // Set only once a layer plays the sequence; without a generate sequence the next hit
            // is accepted at once.
            m_bGenerating = 1;
        }
    }
    if (pStyleSheet) PlayListedSound(pStyleSheet->m_GenerateSound);

    CFPoint V(-HitDirection.x, -HitDirection.y);
    CPlayfield* pPlayfield = GetPlayfield();
    const CBallAI* pReference = nullptr;
    if (pHitter && pHitter->IsA(CBallAI::SGetClassInfo()))
        pReference = static_cast<CBallAI*>(pHitter);
    else if (pPlayfield && pPlayfield->m_pBalls->pHead)
        pReference = CBallAI::GetBallAI(pPlayfield->m_pBalls->pHead);
    // Scaling relies on a hit direction of length 1: (0, 1) at speed 6 gives (0, -6). With no
    // reference ball the length stays 1.
    if (pReference) V = CFPoint(V.x * pReference->GetSpeed(), V.y * pReference->GetSpeed());

    CBallAI* pBall = pPlayfield ? pPlayfield->CreateBall() : nullptr;
    if (!pBall || !pSprite) return;
    CLayeredSprite* pBallSprite = pBall->GetSprite();
    pBallSprite->SetPosition(pSprite->m_Position);
    // Stored after the move, so the previous position is the factory's too.
    pBallSprite->StorePrevPosition();
    // A zero direction has no length to take a speed from, so the ball keeps its own; otherwise
    // its speed is set to the length of V, keeping the two in agreement.
    if (V.x == 0.0f && V.y == 0.0f)
        V = CFPoint(0.0f, -pBall->GetSpeed());
    else
        pBall->SetSpeed(V.GetLength());
    pBallSprite->m_Velocity = V;
}
