// The ball laser plug-in and its shot.
#include "game/BallLaser.h"

#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/ListedItems.h"
#include "math/Random.h"
#include "properties/ChoiceProperty.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"

// Lets a moving ball fire shots at random moments in random directions within a cone. Start turns
// the edited settings into values per update, Update draws against them and launches a shot on a
// sprite of its own, and the shot then flies until it leaves the play area or hits a brick that
// stops it. Changed settings take effect only when Start runs again.
IMPLEMENT_CLASS_INFO(CBallPlugInBallLaser, CBallPlugInType1, 0.0f)
IMPLEMENT_CLASS_INFO(CShotBallLaser, CShotAI, 0.0f)

namespace
{
int RoundHalfAway(float Value)
{
    // The cast cuts towards zero, so half is added away from zero first: 2.5 gives 3 and -2.5
    // gives -3.
    return static_cast<int>(Value >= 0.0f ? Value + 0.5f : Value - 0.5f);
}
} // namespace

void CBallPlugInBallLaser::DeclareProperties()
{
    using C = CBallPlugInBallLaser;
    auto Float = [](const char* Name, const char* Units, int Offset, float Default, float Min, float Max) {
        ADD_PROPERTY(
            C, JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, Min, Max, 0.0f));
    };
    ADD_PROPERTY(C, JNEW CListProperty("Laser Shot Sequence", JMEMBER_OFFSET(C, m_LaserShotSequence), 4, 0,
                                       &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    Float("Average Shot Delay", "Seconds", JMEMBER_OFFSET(C, m_AverageShotDelay), 1.0f, 0.1f, 60.0f);
    ADD_PROPERTY(C, JNEW CListProperty("Shot Sound", JMEMBER_OFFSET(C, m_ShotSound), 4, 0, &g_SoundList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    Float("Shot Speed", "Pixels/Sec", JMEMBER_OFFSET(C, m_ShotSpeed), 500.0f, 1.0f, 6000.0f);
    Float("Cone Center Off Ball Dir", "Degrees", JMEMBER_OFFSET(C, m_ConeCenterOffBallDir), 180.0f, -360.0f, 360.0f);
    Float("Shot Cone Range (+|-)", "Degrees", JMEMBER_OFFSET(C, m_ShotConeRange), 135.0f, 0.0f, 180.0f);
}

CBallPlugInBallLaser::CBallPlugInBallLaser()
{
    InitializeProperties();
}

CBallPlugInBallLaser::~CBallPlugInBallLaser()
{
    DestroyProperties();
}

void CBallPlugInBallLaser::Start(SBallPlugInContext* pContext)
{
    CBallPlugInType1::Start(pContext);
    // A delay from a file below the property's range must not make the chance infinite or negative.
    const float Delay = m_AverageShotDelay < 0.1f ? 0.1f : m_AverageShotDelay;
    // A chance per update at 60 updates a second: a delay of 1 second gives 1/60, which is one
    // shot a second on average, not at fixed intervals.
    m_ShotChance = 1.0f / (Delay * 60.0f);
    m_ShotStep = m_ShotSpeed * (1.0f / 60.0f);
    // In degrees relative to the ball's direction. The defaults 180 and 135 give 45 to 315, which
    // leaves out the 45 degrees on either side of straight ahead.
    m_ConeMin = m_ConeCenterOffBallDir - m_ShotConeRange;
    m_ConeMax = m_ConeCenterOffBallDir + m_ShotConeRange;
}

void CBallPlugInBallLaser::Update(SBallPlugInContext* pContext)
{
    CBallPlugInType1::Update(pContext);
    CLayeredSprite* pBall = m_pBall ? m_pBall->GetSprite() : nullptr;
    // A resting ball has no direction to aim from, so it neither fires nor draws a random number.
    if (!pBall || pBall->m_Velocity.GetLength() * 60.0f <= 1.0f) return;
    if (!(g_Random.GetRandomFloat(0.0f, 1.0f) < m_ShotChance)) return;
    PlayListedSound(m_ShotSound);
    CFPoint Direction = pBall->m_Velocity;
    Direction.Normalize();
    Direction.Rotate(g_Random.GetRandomFloat(m_ConeMin, m_ConeMax) * 0.01745329f);
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pSprite->m_Position = pBall->m_Position;
    pSprite->m_DrawX = RoundHalfAway(pBall->m_Position.x);
    pSprite->m_DrawY = RoundHalfAway(pBall->m_Position.y);
    CShotBallLaser* pShot = JNEW CShotBallLaser;
    // The shot's speed comes from the setting alone; the ball's own speed is not added.
    pShot->Start(pSprite, m_LaserShotSequence, CFPoint(Direction.x * m_ShotStep, Direction.y * m_ShotStep));
}

void CShotBallLaser::Start(CLayeredSprite* pSprite, int SequenceIndex, const CFPoint& Velocity)
{
    Launch(pSprite);
    const float Heading = Velocity.GetAngle();
    pSprite->AddLayer(GetListedSequence(SequenceIndex));
    // Picks the picture for the heading, with a full turn covering the whole sequence backwards:
    // heading 0 gives 1, a quarter turn 0.75 and a half turn 0.5.
    if (pSprite->GetNumLayers() > 0) pSprite->GetLayer(0)->SetFraction(1.0f - Heading * 0.15918498f);
    pSprite->m_Velocity = Velocity;
    pSprite->m_Friction = 1.0f;
}

void CShotBallLaser::Update(CSprite* pWhich, int)
{
    const CFPoint& P = pWhich->m_Position;
    const CRect& Area = kScoreBoardPlayArea;
    // Shots do not bounce off the walls; one exactly on the edge still counts as inside.
    if (P.y < static_cast<float>(Area.top) || P.y > static_cast<float>(Area.bottom) ||
        P.x < static_cast<float>(Area.left) || P.x > static_cast<float>(Area.right))
        pWhich->m_Flags |= SPRITE_FLAG_DEAD;
}

void CShotBallLaser::OnHitBrick(CBrickBase* pBrick)
{
    // A brick that lets balls through is not hit, and the shot flies on.
    if (!pBrick || !m_pSprite || pBrick->LetsBallPassThrough()) return;
    // The reversed flight direction stands in for the surface normal that a ball contact would
    // supply.
    CFPoint Back(-m_pSprite->m_Velocity.x, -m_pSprite->m_Velocity.y);
    Back.Normalize();
    pBrick->HitByBallOrShot(this, Back);
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}
