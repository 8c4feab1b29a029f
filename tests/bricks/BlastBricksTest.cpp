// Exploders and concussion waves on hand-placed bricks: who is reached, when, and how far pushed bricks slide.
#include "ActiveBrickFixture.h"
#include "BrickTestKinds.h"
#include "bricks/BrickConcussion.h"
#include "bricks/BrickExploder.h"
#include "frames/Color.h"
#include "frames/Frame.h"

#include <cmath>

// Sets off exploders and concussion waves by destroying their bricks, then checks neighbours
// placed just inside and just outside the reach. An exploder's blast takes effect after a delay
// counted in updates, so the tests step to one update short of it, look, and step once more. A
// wave hands out nudge velocities within the Destroy call itself, and the updates that follow turn
// them into slides. The last test draws the editor previews of both reaches into a frame and reads
// single pixels back.
TEST_F(ActiveBrickTest, ExploderBlastFillsItsEllipseAfterSixUpdates)
{
    CBrickBase* pExploder = Add("Exploder", 300.0f, 300.0f);
    const struct
    {
        // Offsets from the exploder. The cases fit an ellipse of radii 60 and 36 whose edge counts
        // as inside: (30, 31) gives 0.25 + 0.74 = 0.99 and is reached, (50, 25) gives 0.69 + 0.48
        // = 1.18 and is not, though both lie within the two radii taken singly.
        float dx, dy;
        bool bReached;
    } Cases[] = {{60.0f, 0.0f, true},  {-60.0f, 0.0f, true},  {0.0f, 36.0f, true},  {0.0f, -60.0f, false},
                 {61.0f, 0.0f, false}, {0.0f, -37.0f, false}, {30.0f, 31.0f, true}, {50.0f, 25.0f, false}};
    std::vector<CBrickBase*> Bricks;
    for (const auto& c : Cases)
        Bricks.push_back(Add("Normal", 300.0f + c.dx, 300.0f + c.dy));

    EXPECT_EQ(pExploder->Destroy(nullptr, 0), 1);
    // Five of the six updates: the bricks in reach must still stand here, which pins the delay
    // from below before the next step pins it from above.
    Step(5);
    for (CBrickBase* pBrick : Bricks)
        EXPECT_FALSE(pBrick->IsDestroyed());
    Step();
    for (std::size_t i = 0; i < Bricks.size(); ++i)
        EXPECT_EQ(Bricks[i]->IsDestroyed(), Cases[i].bReached) << Cases[i].dx << ", " << Cases[i].dy;
}

TEST_F(ActiveBrickTest, ExplodersChainOneDelayApartAndSpareWhatCannotBeDestroyed)
{
    // An empty sheet body is enough, as the brick made from it gets its one special property by
    // hand below.
    AddSheet("Indestructible", "CTestStyleSheet\r\n{\r\n}\r\n");
    CBrickBase* pFirst = Add("Exploder", 200.0f, 300.0f);
    // Out of the first blast's reach, inside the second's; updated before the second in each pass.
    CBrickBase* pFar = Add("Normal", 300.0f, 300.0f);
    // 50 from pFirst and 50 from pFar, so each link is within the horizontal reach of 60, while
    // pFirst and pFar are 100 apart. Were pSecond added before pFar, pFar could count an update of
    // its wait in the same pass that sets pSecond off and go one update early.
    CBrickBase* pSecond = Add("Exploder", 250.0f, 300.0f);
    // 20 below the first exploder and so well inside the vertical reach of 36; it is spared for
    // its kind, not for its distance.
    CBrickBase* pDeflector = Add("Deflector", 200.0f, 320.0f);
    CTestPlainBrick* pIndestructible = Add<CTestPlainBrick>("Indestructible", 180.0f, 300.0f);
    pIndestructible->m_bIndestructible = 1;
    pFirst->Destroy(nullptr, 0);
    Step(5);
    EXPECT_FALSE(pSecond->IsDestroyed());
    Step();
    EXPECT_TRUE(pSecond->IsDestroyed());
    EXPECT_FALSE(pFar->IsDestroyed());
    // pSecond went off in update 6, so pFar has its own six updates to wait and goes in update 12.
    Step(5);
    EXPECT_FALSE(pFar->IsDestroyed());
    Step();
    EXPECT_TRUE(pFar->IsDestroyed());
    // Longer than the longest possible delay of 99 updates, so no countdown can still be running
    // when the survivors are checked.
    Step(100);
    EXPECT_FALSE(pDeflector->IsDestroyed());
    EXPECT_FALSE(pIndestructible->IsDestroyed());
    // The two exploders and pFar; the exploder destroyed by hand counts like those caught in a
    // blast.
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BricksDestroyed, 3);
}

// Seconds become updates at 60 to the second and are held between 1 and 99: 0.5 gives 30, and 10
// would give 600 but stops at 99. A negative delay in the sheet gives 1 here, unlike a negative
// argument to DestroyAfterDelay, which gives 99.
TEST_F(ActiveBrickTest, ExplosionDelayBecomesWholeUpdatesFromOneToNinetyNine)
{
    const struct
    {
        const char* Delay;
        int Updates;
    } Cases[] = {{"0", 1}, {"-3", 1}, {"0.5", 30}, {"10", 99}};
    // Each delay gets a sheet under its own name, because the bricks below pick their sheet by
    // that name.
    for (const auto& c : Cases)
        AddSheet((std::string("Exploder ") + c.Delay).c_str(),
                 (std::string("CBrickStyleSheetExploder\r\n{\r\nExplosion Delay=") + c.Delay + "\r\n}\r\n").c_str());
    float x = 100.0f;
    for (const auto& c : Cases)
    {
        CBrickBase* pExploder = Add((std::string("Exploder ") + c.Delay).c_str(), x, 100.0f);
        CBrickBase* pBrick = Add("Normal", x + 40.0f, 100.0f);
        // The next exploder stands 90 to the right of this brick, beyond the reach of 60, so no
        // case can destroy the brick of another.
        x += 130.0f;
        pExploder->Destroy(nullptr, 0);
        Step(c.Updates - 1);
        EXPECT_FALSE(pBrick->IsDestroyed()) << c.Delay;
        Step();
        EXPECT_TRUE(pBrick->IsDestroyed()) << c.Delay;
    }
}

// A soft push against the exploder leaves it whole and a hard one destroys it within the MoveBy
// call, with no update in between. The last argument may be null when the caller does not need to
// know whether the move went the whole way.
TEST_F(ActiveBrickTest, HardPushSetsAnExploderOff)
{
    CBrickBase* pExploder = Add("Exploder", 300.0f, 300.0f);
    CBrickBase* pMover = Add("Normal", 255.0f, 300.0f);
    pMover->MoveBy(CFPoint(10.0f, 0.0f), EBrickMove::Soft, 1, nullptr);
    EXPECT_FALSE(pExploder->IsDestroyed());
    pMover->MoveBy(CFPoint(10.0f, 0.0f), EBrickMove::Hard, 1, nullptr);
    EXPECT_TRUE(pExploder->IsDestroyed());
}

namespace
{
// The whole slide of a nudge of v pixels per update decaying by 0.7: 0.7 v / 0.3.
float SlideOf(float Push)
{
    // The moves are 0.7 v, 0.49 v, 0.343 v and so on, a geometric series; a push of 16.65 slides
    // 38.85 pixels in all.
    return Push * 0.7f / 0.3f;
}
} // namespace

// The push falls off linearly from 33.3 at the centre to 0 at a distance of 100. At distance 50 it
// is 16.65, and at the rim it has already faded to nothing, so the rim brick stays exactly where
// it was.
TEST_F(ActiveBrickTest, ConcussionPushesByDistanceAndReachesItsRimOnly)
{
    AddSheet("Concussion Doubled", "CBrickStyleSheetConcussion\r\n{\r\n}\r\n");
    CBrickBase* pWave = Add("Concussion", 300.0f, 300.0f);
    // Half a pixel off the centre, which gives the push a direction, straight along x, at nearly
    // full strength.
    CBrickBase* pNear = Add("Normal", 300.5f, 300.0f);
    CBrickBase* pRim = Add("Normal", 300.0f, 200.0f);
    CBrickBase* pOutside = Add("Normal", 199.0f, 300.0f);
    CBrickBase* pHalfway = Add("Normal", 300.0f, 350.0f);
    pWave->Destroy(nullptr, 0);
    EXPECT_FLOAT_EQ(pRim->GetNudgeVelocity().y, 0.0f);
    EXPECT_FLOAT_EQ(pOutside->GetNudgeVelocity().x, 0.0f);
    // After 60 updates the factor 0.7 to the power of 60 has left nothing measurable of the
    // velocity, so the whole slide can be compared.
    Step(60);
    EXPECT_NEAR(Position(pNear).x - 300.5f, SlideOf(33.3f * (1.0f - 0.005f)), 0.1f);
    EXPECT_FLOAT_EQ(Position(pNear).y, 300.0f);
    EXPECT_NEAR(Position(pHalfway).y - 350.0f, SlideOf(33.3f * 0.5f), 0.1f);
    EXPECT_EQ(Position(pRim).y, 200.0f);
    EXPECT_EQ(Position(pOutside).x, 199.0f);
    EXPECT_FALSE(pNear->IsDestroyed());
}

TEST_F(ActiveBrickTest, ConcussionForceMultiplierScalesTheWaveOfThatBrickOnly)
{
    const struct
    {
        float Multiplier;
        float Push;
    } Cases[] = {{0.0f, 0.0f}, {2.0f, 2.0f * 33.3f * 0.5f}};
    for (const auto& c : Cases)
    {
        // A new wave brick for each case: the multiplier is set on the brick itself and must not
        // carry over to the next one.
        CBrickConcussion* pWave = Add<CBrickConcussion>("Concussion", 300.0f, 300.0f);
        pWave->m_ForceMultiplier = c.Multiplier;
        CBrickBase* pBrick = Add("Normal", 350.0f, 300.0f);
        pWave->Destroy(nullptr, 0);
        EXPECT_NEAR(pBrick->GetNudgeVelocity().x, c.Push, 1e-3f) << c.Multiplier;
        // Clears the spot, so the next case's brick stands there alone.
        pBrick->Destroy(nullptr, 1);
    }
    // A radius of 0 disables the wave.
    CBrickConcussion* pWave = Add<CBrickConcussion>("Concussion", 300.0f, 300.0f);
    CBrickBase* pBrick = Add("Normal", 310.0f, 300.0f);
    // One radius of 0 is enough to switch the wave off, whichever it is. The brick lies on the
    // horizontal axis, 10 away, so with a horizontal radius of 100 its distance alone would not
    // spare it.
    pWave->ApplyConcussionWave(100.0f, 0.0f, 33.3f, 0.0f);
    pWave->ApplyConcussionWave(0.0f, 100.0f, 33.3f, 0.0f);
    EXPECT_FLOAT_EQ(pBrick->GetNudgeVelocity().x, 0.0f);
}

// At distance 10 the push is 29.97, a slide of 69.93 that would end near 379.9. The blocker is in
// the wave too: at distance 60 it gets 13.32, a slide of 31.08 to about 391.1. That would leave
// the two some 11 pixels apart, less than a brick's width, so they must meet and share the motion.
TEST_F(ActiveBrickTest, ConcussionPushIsSharedWithABlockingBrick)
{
    CBrickBase* pWave = Add("Concussion", 300.0f, 300.0f);
    CBrickBase* pPushed = Add("Normal", 310.0f, 300.0f);
    // Closer than the slide: the pushed brick runs into it.
    CBrickBase* pBlocker = Add("Normal", 360.0f, 300.0f);
    pWave->Destroy(nullptr, 0);
    // Read before the first update, since the velocity decays with each one.
    const float Alone = SlideOf(pPushed->GetNudgeVelocity().x);
    Step(80);
    EXPECT_LT(Position(pPushed).x - 310.0f, Alone - 5.0f);
    EXPECT_GT(Position(pBlocker).x, 360.0f);
    EXPECT_LT(Position(pPushed).x, Position(pBlocker).x);
}

namespace
{
// The colour drawn at (x, y) of an editor overlay drawn into a fresh 32-bit frame.
struct SOverlay
{
    SOverlay() { Frame.Create(640, 480, 32); }
    // Compares exactly, without tolerance, and is also false when the pixel cannot be read.
    bool IsColour(int x, int y, u8 r, u8 g, u8 b)
    {
        CColor c;
        return Frame.GetPixelColor(x, y, &c) && c.GetRed() == r && c.GetGreen() == g && c.GetBlue() == b;
    }
    CFrame Frame;
};
} // namespace

TEST_F(ActiveBrickTest, EditorPreviewsGrowOverTheirFramesForTheSelectedBrickOnly)
{
    CBrickBase* pExploder = Add("Exploder", 300.0f, 200.0f);
    CBrickBase* pWave = Add("Concussion", 300.0f, 200.0f);
    const struct
    {
        CBrickBase* pBrick;
        int Radius;
        int Frames; // 0.1 s, and 0.0025 s a pixel over 100 pixels: 6 and 15 frames
        u8 r, g, b;
    } Cases[] = {
        {.pBrick = pExploder, .Radius = 60, .Frames = 6, .r = 255, .g = 0, .b = 0},
        {.pBrick = pWave, .Radius = 100, .Frames = 15, .r = 0, .g = 0, .b = 255},
    };
    for (const auto& c : Cases)
    {
        const struct
        {
            // Adding 0u in the table below makes the sum unsigned; a plain int variable would be a
            // narrowing conversion inside braces and would not compile.
            u32 Counter;
            s32 bSelected, Alpha;
            // The preview grows for Frames updates, holds its full size for 60 more and starts
            // again. For the exploder the cycle is 66 long: counter 106 falls at 40, full size,
            // and counter 69 falls at 3, half way, so the corner is 30 out.
            int Reach; // where the right-hand corner lands; 0 for nothing drawn
        } Draws[] = {{0u + c.Frames, 1, 255, c.Radius},
                     {100u + c.Frames, 1, 255, c.Radius},
                     {static_cast<u32>(c.Frames / 2 + (c.Frames + 60)), 1, 255, c.Radius * (c.Frames / 2) / c.Frames},
                     {0u + c.Frames, 0, 255, 0},
                     {0u + c.Frames, 1, 0, 0}};
        for (const auto& d : Draws)
        {
            // A fresh frame for each draw, so that no pixel of an earlier preview can satisfy the
            // check.
            SOverlay Overlay;
            CBrickEditorDrawInfo Info;
            Info.m_pDest = &Overlay.Frame;
            Info.m_pSprite = c.pBrick->GetSprite();
            Info.m_FrameCounter = d.Counter;
            Info.m_bSelected = d.bSelected;
            Info.m_OutlineAlpha = d.Alpha;
            c.pBrick->DrawEditorOverlay(&Info);
            if (d.Reach)
                EXPECT_TRUE(Overlay.IsColour(300 + d.Reach, 200, c.r, c.g, c.b)) << c.Radius << ", " << d.Counter;
            else
                EXPECT_FALSE(Overlay.IsColour(300 + c.Radius, 200, c.r, c.g, c.b)) << c.Radius << ", " << d.Counter;
        }
    }
}
