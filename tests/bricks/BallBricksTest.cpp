// Ball factories and deflectors: balls made per hit and their counts, the obstacle nothing destroys, the kinds' look.
#include "ActiveBrickFixture.h"
#include "bricks/BrickBallDeflector.h"
#include "bricks/BrickBallFactory.h"
#include "bricks/BrickCoin.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"

#include <initializer_list>

namespace
{
// Hits ball factories, deflectors and floating-ball bricks directly, with a ball or with null for
// a shot, and checks the balls that appear, their velocity and what is left of the brick. The
// direction passed to a hit is the normal, and a new ball leaves against it; y grows downwards, so
// a negative y velocity is upwards. New balls join the end of the playfield's list, which is how
// the tests find the one just made. The two tests with animations list their sequences before the
// sheets that name them, and clear both lists at the end.
const CFPoint kUp(0.0f, -1.0f);

class BallBrickTest : public ActiveBrickTest
{
protected:
    int NumBalls() const { return m_pPlayfield->m_pBalls->GetNumSprites(); }
    // Relies on CreateBall and the bricks adding new balls at the tail, so it has to be read right
    // after the hit in question.
    CBallAI* LastBall() const { return CBallAI::GetBallAI(m_pPlayfield->m_pBalls->pTail); }
    // Listed sequences of four frames at 60 a second: an animation lasts four updates.
    static void AddSequences(std::initializer_list<const char*> Names)
    {
        // Starts the global list afresh, then fills it in the order of Names. Call it before
        // AddSheet for a sheet that names one of the sequences.
        g_SequenceList.Init("Sequences", "Resources", 0);
        for (const char* Name : Names)
        {
            CSequence* pSequence = JNEW CSequence;
            for (int i = 0; i < 4; ++i)
            {
                CFrame* pFrame = JNEW CFrame;
                pFrame->Create(4, 4, 16);
                pSequence->AddFrame(pFrame, false, false);
            }
            // At 60 frames a second and 60 updates a second the animation moves by one frame per
            // update, which makes the step counts in the tests exact.
            pSequence->SetFramesPerSecond(60.0f);
            g_SequenceList.AddItem(pSequence, Name);
        }
    }
};
} // namespace

TEST_F(BallBrickTest, BallFactoryCountsItsBallsAndStopsAtTheBallCap)
{
    // The zero count comes from a sheet of its own, so the "Ball Factory" sheet used for the other
    // two bricks keeps its count of five.
    AddSheet("Ball Factory 0", "CBrickStyleSheetBallFactory\r\n{\r\nNumber of Balls to Generate=0\r\n}\r\n");
    CBrickBallFactory* pFactory = Add<CBrickBallFactory>("Ball Factory", 300.0f, 300.0f);
    // Hits one to four leave the brick standing and the fifth destroys it, with one more ball
    // after each. The result of the hit tells the two cases apart.
    for (int Hit = 1; Hit <= 5; ++Hit)
    {
        EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), Hit < 5 ? EBrickHit::Hit : EBrickHit::Destroy) << Hit;
        EXPECT_EQ(NumBalls(), Hit);
    }
    EXPECT_TRUE(pFactory->IsDestroyed());

    // A count of 0 wraps at the first ball: the factory never runs out.
    CBrickBallFactory* pEndless = Add<CBrickBallFactory>("Ball Factory 0", 200.0f, 300.0f);
    for (int Hit = 0; Hit < 20; ++Hit)
        EXPECT_EQ(pEndless->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    // The five balls of the first factory are still in the list: 5 + 20 = 25.
    EXPECT_EQ(NumBalls(), 25);

    // With the playfield full no hit makes a ball or uses one up.
    CBrickBallFactory* pFull = Add<CBrickBallFactory>("Ball Factory", 400.0f, 300.0f);
    while (NumBalls() < CPlayfield::kMaxBalls)
        m_pPlayfield->CreateBall();
    // The hit still counts as a hit, so the caller cannot tell from the result that no ball was
    // made; the number of balls and m_BallsLeft show it.
    EXPECT_EQ(pFull->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    EXPECT_EQ(NumBalls(), CPlayfield::kMaxBalls);
    EXPECT_EQ(pFull->m_BallsLeft, 5u);
}

TEST_F(BallBrickTest, BallFactoryBallLeavesAgainstTheNormalAtTheHittersSpeed)
{
    CBrickBallFactory* pFactory = Add<CBrickBallFactory>("Ball Factory", 300.0f, 300.0f);
    CBallAI* pHitter = m_pPlayfield->CreateBall();
    pHitter->SetSpeed(6.0f);
    // With normal (1, 0) and a hitter at speed 6 the new ball's velocity is (-6, 0), and it starts
    // from the brick's own position.
    pFactory->HitByBallOrShot(pHitter, CFPoint(1.0f, 0.0f));
    CBallAI* pMade = LastBall();
    // If no ball had been made, LastBall would return the hitter and the checks below would be
    // looking at the wrong ball.
    ASSERT_NE(pMade, pHitter);
    EXPECT_EQ(pMade->GetSprite()->m_Position.x, 300.0f);
    EXPECT_EQ(pMade->GetSprite()->m_Position.y, 300.0f);
    EXPECT_FLOAT_EQ(pMade->GetSprite()->m_Velocity.x, -6.0f);
    EXPECT_FLOAT_EQ(pMade->GetSprite()->m_Velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(pMade->GetSpeed(), 6.0f);
    EXPECT_EQ(pMade->GetNumPlugIns(), 0u);

    // A shot takes the first ball's speed; a direction of (0, 0) goes straight up at the new ball's own speed.
    pFactory->HitByBallOrShot(nullptr, CFPoint(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(LastBall()->GetSprite()->m_Velocity.y, -6.0f);
    pFactory->HitByBallOrShot(nullptr, CFPoint(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(LastBall()->GetSprite()->m_Velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(LastBall()->GetSprite()->m_Velocity.y, -LastBall()->GetSpeed());
    EXPECT_GT(LastBall()->GetSpeed(), 0.0f);
}

TEST_F(BallBrickTest, DeflectorRefusesEveryDestructionAndDestroysWhatIsPushedHardIntoIt)
{
    CBrickBase* pDeflector = Add("Deflector", 300.0f, 300.0f);
    // Four ways to destroy a brick are tried in turn. The three that return a value report the
    // refusal at once; the delayed one returns nothing, so a few updates have to pass before the
    // brick is looked at.
    EXPECT_EQ(pDeflector->HitByBallOrShot(nullptr, kUp), EBrickHit::None);
    EXPECT_EQ(pDeflector->Destroy(nullptr, 0), 0);
    EXPECT_EQ(pDeflector->DestroyWithExplosion(1.0f, 0.0f), 0);
    pDeflector->DestroyAfterDelay(0.0f);
    Step(3);
    EXPECT_FALSE(pDeflector->IsDestroyed());
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_PointsScored, 0);

    CBrickBase* pSoft = Add("Normal", 255.0f, 300.0f);
    // The move takes the distance between the two bricks from 45 to 35, which brings them into
    // contact. A soft push passes on motion as a nudge velocity and leaves the pusher whole.
    pSoft->MoveBy(CFPoint(10.0f, 0.0f), EBrickMove::Soft, 1, nullptr);
    EXPECT_FALSE(pSoft->IsDestroyed());
    EXPECT_GT(pDeflector->GetNudgeVelocity().x, 0.0f);
    CBrickBase* pHard = Add("Normal", 300.0f, 325.0f);
    // From 25 below to 15 below, again into contact, but a hard push destroys the brick that
    // moves. The deflector keeps its height.
    pHard->MoveBy(CFPoint(0.0f, -10.0f), EBrickMove::Hard, 1, nullptr);
    EXPECT_TRUE(pHard->IsDestroyed());
    EXPECT_EQ(Position(pDeflector).y, 300.0f);
    // Five points are the score of the one normal brick destroyed; the deflector and the softly
    // pushed brick added nothing.
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_PointsScored, 5);
}

TEST_F(BallBrickTest, FloatingBallReleasesItsBallAlongTheReversedNormalOrStraightUp)
{
    CBallAI* pHitter = m_pPlayfield->CreateBall();
    pHitter->SetSpeed(5.0f);
    CBrickBase* pByBall = Add("Floating Ball", 300.0f, 300.0f);
    // (0.6, 0.8) has length 1, so speed 5 gives a velocity of (-3, -4), whose length is 5 again.
    EXPECT_EQ(pByBall->HitByBallOrShot(pHitter, CFPoint(0.6f, 0.8f)), EBrickHit::Destroy);
    CBallAI* pReleased = LastBall();
    ASSERT_NE(pReleased, pHitter);
    EXPECT_EQ(pReleased->GetSprite()->m_Position.x, 300.0f);
    EXPECT_FLOAT_EQ(pReleased->GetSprite()->m_Velocity.x, -3.0f);
    EXPECT_FLOAT_EQ(pReleased->GetSprite()->m_Velocity.y, -4.0f);
    EXPECT_FLOAT_EQ(pReleased->GetSpeed(), 5.0f);

    CBrickBase* pByShot = Add("Floating Ball", 200.0f, 300.0f);
    // The same normal with no ball behind it: the direction is ignored and the ball rises at its
    // own speed.
    EXPECT_EQ(pByShot->HitByBallOrShot(nullptr, CFPoint(0.6f, 0.8f)), EBrickHit::Destroy);
    pReleased = LastBall();
    EXPECT_FLOAT_EQ(pReleased->GetSprite()->m_Velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(pReleased->GetSprite()->m_Velocity.y, -pReleased->GetSpeed());
    EXPECT_GT(pReleased->GetSpeed(), 0.0f);
    // The hitter and the two released balls. No update has run since the hits, so the destroyed
    // brick still exists and can be asked about round completion.
    EXPECT_EQ(NumBalls(), 3);
    EXPECT_FALSE(pByShot->CountsForRoundCompletion());
}

TEST_F(BallBrickTest, BallFactoryIgnoresHitsWhileItsGenerateSequencePlays)
{
    AddSequences({"!None", "Making"});
    AddSheet("Ball Factory Making",
             "CBrickStyleSheetBallFactory\r\n{\r\nPrimary Sequence=!None\r\nGenerate Seq=Making\r\n}\r\n");
    CBrickBallFactory* pFactory = Add<CBrickBallFactory>("Ball Factory Making", 300.0f, 300.0f);
    EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    EXPECT_EQ(pFactory->m_bGenerating, 1);
    // Three of the animation's four updates have passed, so the second hit falls inside it. It
    // makes no ball and takes none from the count, which stays at 5 - 1 = 4.
    Step(3);
    EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::None);
    EXPECT_EQ(NumBalls(), 1);
    EXPECT_EQ(pFactory->m_BallsLeft, 4u);
    // The fourth update ends the animation, and the factory takes hits again.
    Step();
    EXPECT_EQ(pFactory->m_bGenerating, 0);
    EXPECT_EQ(pFactory->HitByBallOrShot(nullptr, kUp), EBrickHit::Hit);
    EXPECT_EQ(NumBalls(), 2);
    // The lists are global and would carry over into the next test. The sheets go first because
    // they refer to the sequences.
    CBrickStyleSheetArray::Instance()->RemoveAll();
    g_SequenceList.RemoveAll();
}

TEST_F(BallBrickTest, DeflectorAndCoinWearTheirSheetsPrimarySequenceAndLoopIt)
{
    AddSequences({"!None", "Spin"});
    CSequence* pSpin = g_SequenceList.GetItem(g_SequenceList.Find("Spin", -1));
    AddSheet("Spinning Deflector", "CBrickStyleSheetBallDeflector\r\n{\r\nPrimary Sequence=Spin\r\n}\r\n");
    AddSheet("Spinning Coin", "CBrickStyleSheetCoin\r\n{\r\nPrimary Sequence=Spin\r\n}\r\n");
    for (const char* Sheet : {"Spinning Deflector", "Spinning Coin"})
    {
        auto* pSprite = dynamic_cast<CLayeredSprite*>(Add(Sheet, 300.0f, 300.0f)->GetSprite());
        ASSERT_TRUE(pSprite && pSprite->GetNumLayers() == 1) << Sheet;
        EXPECT_EQ(pSprite->GetLayer(0)->m_pSequence, pSpin) << Sheet;
        // The starting frame is read, not assumed. Five updates over four frames pass the end
        // once: from frame 0 the indices are 1, 2, 3, 0, 1.
        const u32 First = pSprite->GetLayer(0)->m_FrameIndex;
        for (u32 Update = 1; Update <= 5; ++Update)
        {
            Step();
            EXPECT_EQ(pSprite->GetLayer(0)->m_FrameIndex, (First + Update) % 4) << Sheet << " update " << Update;
        }
    }
    CBrickStyleSheetArray::Instance()->RemoveAll();
    g_SequenceList.RemoveAll();
}
