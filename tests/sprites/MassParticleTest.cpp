// Tests of the mass-particle system: stick relaxation, movers, the relaxation stop and the fixed-step account.
#include "sprites/MassParticle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Setting the previous position to the same point leaves no displacement from an earlier
// placement, so a particle can be placed again between two relaxations. A weight of 0 makes it
// immovable by constraints.
void Place(CMassParticleSystem& System, u32 Index, float X, float Y, float Weight)
{
    CMassParticle& P = System.m_Particles[Index];
    P.Position = CFPoint(X, Y);
    P.PrevPosition = P.Position;
    P.Weight = Weight;
}

// One relaxation pass of the given constraints.
void Relax(CMassParticleSystem& System, std::initializer_list<CMassParticleConstraint*> Constraints)
{
    System.BeginConstraints();
    for (CMassParticleConstraint* p : Constraints)
        System.ApplyConstraint(p);
    // Corrections are applied only after each constraint has added its own, so sticks sharing a
    // particle all measure the same starting positions and their order doesn't matter.
    System.ApplyCorrections();
    System.EndConstraints();
}

// Pushes particle 0 by a fixed amount every pass and counts the passes.
class CPushConstraint : public CMassParticleConstraint
{
public:
    explicit CPushConstraint(float Amount) : m_Amount(Amount) {}
    void Apply(CMassParticleSystem* pSystem) override
    {
        pSystem->m_Particles[0].Correction += CFPoint(m_Amount, 0.0f);
        // The count goes up with the sum because a particle moves by the average of its
        // corrections. With a count of 1 it moves by the full amount.
        pSystem->m_Particles[0].CorrectionCount += 1;
        ++*m_pPasses;
    }
    void DebugDraw(CFrameInterface*, CMassParticleSystem*) override {}
    float m_Amount;
    // Must point to a counter before the first pass, since Apply increments through it without a
    // check.
    int* m_pPasses = nullptr;
};
} // namespace

TEST(CMassParticleStickConstraint, MovesEndsByTheirWeightsAndSkipsUndefinedSticks)
{
    // Each stick has rest length 10. At a distance of 12 the excess of 2 is shared by weight:
    // equal weights move 1 each, to 1 and 11, while an end of weight 0 leaves the whole 2 to the
    // other, which lands at 10.
    struct Case
    {
        float AX, WeightA, BX, WeightB, ExpectA, ExpectB;
    } Cases[] = {
        // both ends meet halfway to the rest length
        {.AX = 0, .WeightA = 1, .BX = 12, .WeightB = 1, .ExpectA = 1, .ExpectB = 11},
        {.AX = 0, .WeightA = 0, .BX = 12, .WeightB = 1, .ExpectA = 0, .ExpectB = 10}, // an end of weight 0 stays
        {.AX = 0, .WeightA = 1, .BX = 8, .WeightB = 1, .ExpectA = -1, .ExpectB = 9},  // a short stick pushes apart
        // two immovable ends: no division by zero
        {.AX = 0, .WeightA = 0, .BX = 12, .WeightB = 0, .ExpectA = 0, .ExpectB = 12},
        // coincident ends: no direction, skipped
        {.AX = 5, .WeightA = 1, .BX = 5, .WeightB = 1, .ExpectA = 5, .ExpectB = 5},
    };
    for (const Case& c : Cases)
    {
        CMassParticleSystem System(2);
        Place(System, 0, c.AX, 0, c.WeightA);
        Place(System, 1, c.BX, 0, c.WeightB);
        CMassParticleStickConstraint Stick(0, 1, 10.0f);
        Relax(System, {&Stick});
        EXPECT_FLOAT_EQ(System.m_Particles[0].Position.x, c.ExpectA) << c.AX << " " << c.BX;
        EXPECT_FLOAT_EQ(System.m_Particles[1].Position.x, c.ExpectB) << c.AX << " " << c.BX;
        EXPECT_FALSE(std::isnan(System.m_Particles[0].Position.y));
        // The count must be back at 0 after a pass, or the next average would be divided by stale
        // corrections.
        EXPECT_EQ(System.m_Particles[0].CorrectionCount, 0u);
    }
}

TEST(CMassParticleStickConstraint, ParticleOfTwoSticksMovesByTheAverage)
{
    CMassParticleSystem System(3);
    Place(System, 0, -12, 0, 0);
    Place(System, 1, 0, 0, 1);
    Place(System, 2, 8, 0, 0);
    // The anchor at -12 has weight 0, so particle 1 takes the whole correction: -12 + 10 = -2.
    // Both sticks ask for -2, and the average is -2 where a plain sum would give -4.
    CMassParticleStickConstraint Left(0, 1, 10.0f);  // wants particle 1 at -2
    CMassParticleStickConstraint Right(1, 2, 10.0f); // wants particle 1 at -2 as well
    Relax(System, {&Left, &Right});
    EXPECT_FLOAT_EQ(System.m_Particles[1].Position.x, -2.0f);

    Place(System, 2, 12, 0, 0); // now wants particle 1 at +2: the average stays put
    Place(System, 1, 0, 0, 1);
    Relax(System, {&Left, &Right});
    EXPECT_FLOAT_EQ(System.m_Particles[1].Position.x, 0.0f);
    EXPECT_FLOAT_EQ(System.m_Particles[1].Velocity.x, 0.0f);
}

TEST(CFixedStepMassParticleSystem, RelaxationStopsOnceTheLargestCorrectionIsBelowTolerance)
{
    // With tolerance 0.1 and at most 10 passes, a push of 0.09 ends after the first pass, while
    // 0.11 never shrinks and runs into the limit. The update of 0.02 s covers a single step of
    // 1/60 s, so passes of several steps don't add up.
    for (auto [Amount, ExpectedPasses] : {std::pair{0.09f, 1}, std::pair{0.11f, 10}})
    {
        int Passes = 0;
        CFixedStepMassParticleSystem System(1, 0.1f, 10);
        auto* pPush = new CPushConstraint(Amount);
        pPush->m_pPasses = &Passes;
        System.AddConstraint(pPush);
        System.Update(0.02f);
        EXPECT_EQ(Passes, ExpectedPasses) << Amount;
    }
}

TEST(CFixedStepMassParticleSystem, MoversRunInOrderAndSetTheVelocity)
{
    CFixedStepMassParticleSystem System(2, 0.1f, 10);
    System.m_Particles[0].Velocity = CFPoint(2, 0);
    System.m_Particles[1].Velocity = CFPoint(2, 0);
    // Inertia moves particle 0 by its velocity of 2 per step, then friction takes back half,
    // leaving 1. Gravity and the push come after friction, so particle 1 keeps their full 3 + 0.5
    // = 3.5; friction placed last would halve that too.
    System.AddMover(new CMassParticleInertia);
    System.AddMover(new CMassParticleFriction(0.5f));
    System.AddMover(new CMassParticleGravity(3.0f, 1));
    System.AddMover(new CMassParticleAcceleration(0.0f, 0.5f, 1));
    System.Update(0.02f);
    EXPECT_FLOAT_EQ(System.m_Particles[0].Position.x, 1.0f);
    EXPECT_FLOAT_EQ(System.m_Particles[0].Position.y, 0.0f); // gravity and push start at particle 1
    EXPECT_FLOAT_EQ(System.m_Particles[1].Position.y, 3.5f);
    EXPECT_FLOAT_EQ(System.m_Particles[0].Velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(System.m_Particles[1].Velocity.y, 3.5f);
    EXPECT_FLOAT_EQ(System.m_Particles[1].PrevPosition.y, 3.5f);

    System.ResetMotion();
    EXPECT_FLOAT_EQ(System.m_Particles[1].Velocity.y, 0.0f);
}

TEST(CFixedStepMassParticleSystem, RunsWholeStepsOfASixtiethAndKeepsTheRemainder)
{
    CFixedStepMassParticleSystem System(1, 0.1f, 10);
    System.AddMover(new CMassParticleGravity(1.0f, 0));
    System.Update(0.05f);
    // Without an inertia mover each step adds just 1 to y, so the position counts the steps. Of
    // 0.05 s two steps are used up, and the remainder, a hair under 1/60, waits for the next
    // update.
    EXPECT_FLOAT_EQ(System.m_Particles[0].Position.y, 2.0f);
    EXPECT_NEAR(System.m_TimeAccount, 0.05f - 2.0f / 60.0f, 1e-6f);
    EXPECT_LT(System.m_TimeAccount, 1.0f / 60.0f);

    CFixedStepMassParticleSystem Exact(1, 0.1f, 10);
    Exact.AddMover(new CMassParticleGravity(1.0f, 0));
    Exact.Update(1.0f / 60.0f);
    // A step runs only when the account exceeds 1/60, so exactly one sixtieth does nothing yet.
    // The second update brings it to two sixtieths, runs one step and leaves one sixtieth over.
    EXPECT_FLOAT_EQ(Exact.m_Particles[0].Position.y, 0.0f);
    Exact.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Exact.m_Particles[0].Position.y, 1.0f);

    // Rebuilding keeps nothing of the old particles or the account.
    Exact.DeleteMovers();
    Exact.Init(3, 0.2f, 4);
    EXPECT_EQ(Exact.m_Particles.GetNumItems(), 3u);
    EXPECT_FLOAT_EQ(Exact.m_Particles[0].Position.y, 0.0f);
    // One sixtieth was still in the account before Init, so the zero shows that it was cleared.
    EXPECT_EQ(Exact.m_TimeAccount, 0.0f);
}
