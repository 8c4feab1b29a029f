// Tests of the 2D collision primitives: records, circle and segment tests, and the sweeps.
#include "math/Collide.h"

#include "foundation/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{

// The segment (0, 0)-(10, 0) with its outward side up (negative y): the top face of a brick.
struct TopFace
{
    // Normal, Dir and Length repeat what S and E already determine, because the functions under
    // test take them ready made. They must be changed together.
    CFPoint S{0, 0};
    CFPoint E{10, 0};
    CFPoint Normal{0, -1};
    CFPoint Dir{1, 0};
    float Length = 10.0f;
};

struct SweepResult
{
    // Gathers what one sweep returns and writes, so that a test can also check which outputs were
    // left alone.
    bool Hit;
    float Fraction;
    CFPoint Offset, Normal;
};

// Sweeps a circle from P along Vector against the fixed face. Fraction goes in as the earliest
// contact held so far and comes back lowered on a hit. Offset and Normal start at (-7, -7), a
// value no case expects, so an output that was not written shows up.
SweepResult SweepAgainstTopFace(CFPoint P, CFPoint Vector, float Radius, float Fraction = 1.0f)
{
    const TopFace f;
    CMoveVector Move;
    Move.Set(Vector);
    SweepResult r{false, Fraction, CFPoint(-7, -7), CFPoint(-7, -7)};
    r.Hit = SweepCircleAgainstSegment(P, Move.direction, Move.length, Move, f.S, f.E, Radius, f.Normal, f.Dir, f.Length,
                                      &r.Fraction, &r.Offset, &r.Normal);
    return r;
}

// Set derives the unit direction and the length from the vector, so the three agree.
CMoveVector MoveOf(float x, float y)
{
    CMoveVector Move;
    Move.Set(CFPoint(x, y));
    return Move;
}

} // namespace

TEST(CMoveVector, NormalizeGivesUnitDirectionOrKeepsAZeroMove)
{
    CMoveVector Move;
    EXPECT_TRUE(Move.Set(CFPoint(3, 4)));
    EXPECT_EQ(Move.length, 5.0f);
    EXPECT_NEAR(Move.direction.x, 0.6f, 1e-7f);
    EXPECT_NEAR(Move.direction.y, 0.8f, 1e-7f);

    // A zero move is reported by the return value and keeps a zero direction, so no division by a
    // zero length spoils it.
    EXPECT_FALSE(Move.Set(CFPoint(0, 0)));
    EXPECT_EQ(Move.length, 0.0f);
    EXPECT_EQ(Move.direction, CFPoint(0, 0));

    // The vector is the second point minus the first: (1, -2) - (1, 1) = (0, -3).
    EXPECT_TRUE(Move.SetFromPoints(CFPoint(1, 1), CFPoint(1, -2)));
    EXPECT_EQ(Move.vector, CFPoint(0, -3));
    EXPECT_EQ(Move.direction, CFPoint(0, -1));

    // A type local to the test, which shows that the function takes any point type with
    // whole-number x and y. The difference (-6, 8) has length 10.
    struct IntPoint
    {
        int x, y;
    };
    EXPECT_TRUE(Move.SetFromIntPoints(IntPoint{2, 3}, IntPoint{-4, 11}));
    EXPECT_EQ(Move.vector, CFPoint(-6, 8));
    EXPECT_EQ(Move.length, 10.0f);
}

TEST(CMoveVector, ReversedMoveNegatesOnlyVectorAndDirection)
{
    CMoveVector Move = MoveOf(3, 4);
    Move.SetPointAndFactors(CFPoint(7, 8), 1.0f, 0.1f, 0.5f, 0.2f);
    // The length has no sign, and the contact point and the four factors do not depend on which
    // way the move goes, so they are carried over.
    const CMoveVector Back = Move.GetReversed();
    EXPECT_EQ(Back.vector, CFPoint(-3, -4));
    EXPECT_EQ(Back.direction, -Move.direction);
    EXPECT_EQ(Back.length, 5.0f);
    EXPECT_EQ(Back.point, CFPoint(7, 8));
    EXPECT_EQ(Back.bounce, 1.0f);
    EXPECT_EQ(Back.minBounce, 0.1f);
    EXPECT_EQ(Back.friction, 0.5f);
    EXPECT_EQ(Back.minFriction, 0.2f);
}

TEST(CMoveVector, GrowRectCoversTheMoveWithAPixelToSpare)
{
    CRect r(10, 10, 20, 20);
    // On each axis the side the move heads for grows by ceil(1 + distance), and the opposite side
    // by 1. The spare pixel is added before rounding up, so 5.5 gives 7.
    MoveOf(5.5f, 0).GrowRect(&r);
    EXPECT_EQ(r, CRect(9, 9, 27, 21)); // right += ceil(6.5); a zero y move grows by one each way

    CRect s(10, 10, 20, 20);
    MoveOf(-3, -4).GrowRect(&s);
    EXPECT_EQ(s, CRect(6, 5, 21, 21)); // left -= ceil(1 + 3), top -= ceil(1 + 4)

    CRect t(0, 0, 1, 1);
    MoveOf(0, 0).GrowRect(&t);
    EXPECT_EQ(t, CRect(-1, -1, 2, 2));
}

TEST(CCollideOutputs, FreshRecordValidationAndFraction)
{
    CCollideOutputs Out;
    // A fraction of 1 means that the whole move is free. Contacts lower it, so a new record must
    // start here.
    EXPECT_EQ(Out.fraction, 1.0f);
    EXPECT_EQ(Out.offset, CFPoint(0, 0));
    EXPECT_EQ(Out.normal, CFPoint(0, 0));
    EXPECT_EQ(Out.point, CFPoint(0, 0));
    EXPECT_EQ(Out.velocity, CFPoint(0, 0));

    // Both ends of the range are valid. NaN passes as well, because it is neither below 0 nor
    // above 1, so Validate does not catch a fraction that is not a number.
    const struct
    {
        float Fraction;
        bool Valid;
    } Cases[] = {{0.0f, true},      {1.0f, true},     {0.5f, true},
                 {-0.0001f, false}, {1.0001f, false}, {std::numeric_limits<float>::quiet_NaN(), true}};
    for (const auto& c : Cases)
    {
        Out.SetFraction(c.Fraction);
        EXPECT_EQ(Out.Validate(), c.Valid) << c.Fraction;
    }

    Out.SetFraction(0.25f);
    // Taking the fraction also sets it back to 1, so a second call would return 1 and not 0.25.
    EXPECT_EQ(Out.TakeFraction(), 0.25f);
    EXPECT_EQ(Out.fraction, 1.0f);
    Out.SetFraction(0.5f);
    Out.ResetFraction();
    EXPECT_EQ(Out.fraction, 1.0f);
}

TEST(CCollideOutputs, ReverseTurnsTheResultToTheMoversView)
{
    CCollideOutputs Out;
    Out.offset = CFPoint(1, 2);
    Out.normal = CFPoint(0, -1);
    Out.point = CFPoint(10, 10);
    // The offset and the normal change sign, because what pushes one body one way pushes the other
    // the opposite way.
    Out.Reverse();
    EXPECT_EQ(Out.offset, CFPoint(-1, -2));
    EXPECT_EQ(Out.normal, CFPoint(0, 1));
    EXPECT_EQ(Out.point, CFPoint(9, 9));
}

TEST(Collide, SquareCapsPassTheQuickTestButNotTheRoundOne)
{
    // C is 0.8 past the end and 0.8 to the side. Both are below the radius of 1, so the quick test
    // lets it through, but the true distance to the end point is about 1.13.
    const CFPoint A(0, 0), Dir(1, 0), C(10.8f, 0.8f);
    EXPECT_TRUE(CircleMayTouchSegment(A, 10, Dir, C, 1));
    EXPECT_FALSE(CollideCircleWithSegment(A, 10, Dir, C, 1, nullptr, nullptr, nullptr));
    CFPoint Normal(-7, -7);
    EXPECT_FALSE(CollideCircleWithSegment(A, 10, Dir, C, 1, &Normal, nullptr, nullptr));
    // A miss leaves the outputs as the caller set them.
    EXPECT_EQ(Normal, CFPoint(-7, -7));
    // The comparison is strict: a distance equal to the radius does not count.
    EXPECT_FALSE(CircleMayTouchSegment(A, 10, Dir, CFPoint(5, 1), 1)) << "exactly R away is no touch";
}

TEST(Collide, CircleAgainstSegmentReportsNearestPoint)
{
    const CFPoint A(0, 0), Dir(1, 0);
    // Inside the segment the normal is perpendicular to it, on the circle's side. When the centre
    // is practically on the line that side means nothing, so the edge normal is used and the
    // distance is 0. Beyond an end, the nearest point is the end itself: (-0.6, -0.8) is 1.0 from
    // the start, with Along at 0.
    const struct
    {
        CFPoint C;
        CFPoint Normal;
        float Distance, Along;
    } Cases[] = {
        {CFPoint(5, -0.5f), CFPoint(0, -1), 0.5f, 5.0f},            // above the inside
        {CFPoint(5, 0.25f), CFPoint(0, 1), 0.25f, 5.0f},            // below the inside
        {CFPoint(5, 0.001f), CFPoint(0, -1), 0.0f, 5.0f},           // practically on the line: the edge normal
        {CFPoint(-0.6f, -0.8f), CFPoint(-0.6f, -0.8f), 1.0f, 0.0f}, // start cap (inside R = 1.5)
        {CFPoint(10, 0.5f), CFPoint(0, 1), 0.5f, 10.0f},            // the end point is outside the inside part
    };
    for (const auto& c : Cases)
    {
        CFPoint Normal(-7, -7);
        float Distance = -7, Along = -7;
        ASSERT_TRUE(CollideCircleWithSegment(A, 10, Dir, c.C, 1.5f, &Normal, &Distance, &Along)) << c.C.x;
        EXPECT_NEAR(Normal.x, c.Normal.x, 1e-6f) << c.C.x << ", " << c.C.y;
        EXPECT_NEAR(Normal.y, c.Normal.y, 1e-6f) << c.C.x << ", " << c.C.y;
        EXPECT_NEAR(Distance, c.Distance, 1e-6f) << c.C.x << ", " << c.C.y;
        // Along is compared exactly, as it is either the centre's own x or one of the ends, 0 and
        // 10.
        EXPECT_EQ(Along, c.Along) << c.C.x << ", " << c.C.y;
    }

    // Without a normal output an inside hit answers at once and writes nothing.
    float Along = -7;
    EXPECT_TRUE(CollideCircleWithSegment(A, 10, Dir, CFPoint(5, 0.5f), 1, nullptr, nullptr, &Along));
    EXPECT_EQ(Along, -7.0f);
}

TEST(Collide, SweptCircleHitsTheFaceShiftedByTheRadius)
{
    // The centre meets the face when it is one radius above it, at y = -1. That is 4 of the 8
    // units from y = -5, so the fraction is 0.5 and the offset (0, 4).
    const SweepResult r = SweepAgainstTopFace(CFPoint(5, -5), CFPoint(0, 8), 1.0f);
    ASSERT_TRUE(r.Hit);
    EXPECT_FLOAT_EQ(r.Fraction, 0.5f);
    EXPECT_EQ(r.Offset, CFPoint(0, 4));
    EXPECT_EQ(r.Normal, CFPoint(0, -1));

    // An earlier contact already held is kept.
    const SweepResult Later = SweepAgainstTopFace(CFPoint(5, -5), CFPoint(0, 8), 1.0f, 0.3f);
    // The contact at 0.5 comes after the held one at 0.3, so the sweep reports a miss and writes
    // nothing. This lets a caller run one record past many segments and end up with the earliest
    // contact.
    EXPECT_FALSE(Later.Hit);
    EXPECT_EQ(Later.Fraction, 0.3f);
    EXPECT_EQ(Later.Offset, CFPoint(-7, -7));
}

TEST(Collide, SweptCircleAlreadyTouchingGivesItsOverlap)
{
    // A start inside the radius gives a negative fraction, the distance minus the radius: 0.95 - 1
    // = -0.05. A start up to a small skin outside the radius gives 0. Callers must therefore not
    // expect the fraction to lie between 0 and 1.
    const struct
    {
        float StartY;
        float Fraction;
    } Cases[] = {
        {-1.0f, 0.0f},    // exactly the radius away
        {-1.05f, 0.0f},   // inside the skin
        {-0.95f, -0.05f}, // 0.05 closer than the radius: the overlap, a contact, not a miss
        {-0.5f, -0.5f},
    };
    for (const auto& c : Cases)
    {
        const SweepResult r = SweepAgainstTopFace(CFPoint(5, c.StartY), CFPoint(0, 3), 1.0f);
        ASSERT_TRUE(r.Hit) << c.StartY;
        EXPECT_NEAR(r.Fraction, c.Fraction, 1e-6f) << c.StartY;
        // The sweep reports the overlap in the fraction alone. It does not push the circle out, so
        // the offset is zero.
        EXPECT_EQ(r.Offset, CFPoint(0, 0)) << c.StartY;
        EXPECT_EQ(r.Normal, CFPoint(0, -1)) << c.StartY;
    }
}

TEST(Collide, SweptCircleHeadingAwayFromATouchedFaceFindsNothing)
{
    // The circle starts within the skin, as in the cases above, but the move leads away from the
    // face, and that decides it.
    EXPECT_FALSE(SweepAgainstTopFace(CFPoint(5, -1.05f), CFPoint(0, -3), 1.0f).Hit);
    // Passing beside the segment, and a move that stops short of it.
    EXPECT_FALSE(SweepAgainstTopFace(CFPoint(20, -5), CFPoint(0, 10), 1.0f).Hit);
    // The circle would need 4 units to touch, and the move has 3.
    EXPECT_FALSE(SweepAgainstTopFace(CFPoint(5, -5), CFPoint(0, 3), 1.0f).Hit);
}

TEST(Collide, SweptCircleLeavingTheBandBehindTheShiftedFaceIsNoContact)
{
    // The centre starts 0.05 inside the radius, in the band between the face and its shifted copy, and moves out
    // through the copy from behind. A move that does not head into the face never meets it: a contact here would
    // stop a ball that is leaving the face, and its reflected rest would be met again at once.
    for (const CFPoint Move : {CFPoint(1, -3), CFPoint(0, -3), CFPoint(-4, -0.5f)})
        EXPECT_FALSE(SweepAgainstTopFace(CFPoint(5, -0.95f), Move, 1.0f).Hit) << Move.x << ", " << Move.y;
    // Nor does a move along the face from inside the band.
    EXPECT_FALSE(SweepAgainstTopFace(CFPoint(2, -1.5f), CFPoint(5, 0), 1.0f).Hit);
}

TEST(Collide, SweptCircleHitsAnEndCap)
{
    // From the right, level with the segment, towards its end E = (10, 0).
    const CFPoint P(15, 0.5f);
    // The line of travel misses the face and meets the round cap about E, so the normal points
    // from E to the centre and not along the face normal.
    const SweepResult r = SweepAgainstTopFace(P, CFPoint(-10, 0), 1.0f);
    ASSERT_TRUE(r.Hit);
    // Independent: the centre reaches distance 1 from E where (5 - s)^2 + 0.25 = 1.
    const double s = 5.0 - std::sqrt(0.75);
    EXPECT_NEAR(r.Fraction, s / 10.0, 1e-6);
    EXPECT_NEAR(r.Offset.x, -s, 1e-5);
    EXPECT_EQ(r.Offset.y, 0.0f);
    EXPECT_NEAR(r.Normal.x, std::sqrt(0.75), 1e-5);
    EXPECT_NEAR(r.Normal.y, 0.5, 1e-5);
}

TEST(Collide, SweptCircleLeavingAnOverlappedCornerIsNoContact)
{
    // Overlapping E and moving away from it: the smallest root of the corner equation is negative.
    EXPECT_FALSE(SweepAgainstTopFace(CFPoint(10.3f, 0.9f), CFPoint(5, 0), 1.0f).Hit);
}

TEST(Collide, SweptCircleFaceHitsAgreeWithDoublePrecision)
{
    // A fixed seed gives the same engine sequence in each run, so a failure can be repeated.
    std::mt19937 Random(3);
    std::uniform_real_distribution<float> StartX(-20, 30), StartY(-40, -2), MoveX(-30, 30), MoveY(2, 60);
    int Tested = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const CFPoint P(StartX(Random), StartY(Random));
        const CFPoint V(MoveX(Random), MoveY(Random));
        const float Radius = 1.5f;
        // Where the centre crosses y = -Radius, in double precision.
        const double t = (-Radius - static_cast<double>(P.y)) / V.y;
        const double x = P.x + t * V.x;
        // Drops the cases where rounding or an end cap could decide: contacts after the move's end
        // or almost at its start, and those within 0.5 of the segment's ends.
        if (t > 1.0 || t < 0.01 || x < 0.5 || x > 9.5) continue;
        ++Tested;
        const SweepResult r = SweepAgainstTopFace(P, V, Radius);
        ASSERT_TRUE(r.Hit) << P.x << ", " << P.y << " by " << V.x << ", " << V.y;
        ASSERT_NEAR(r.Fraction, t, 2e-5) << P.x << ", " << P.y << " by " << V.x << ", " << V.y;
        ASSERT_EQ(r.Normal, CFPoint(0, -1));
    }
    // If the filter above dropped nearly everything, the loop would pass without testing anything.
    // This count rules that out.
    EXPECT_GT(Tested, 1000);
}

TEST(Collide, EdgeFaceSweep)
{
    const TopFace f;
    // The radius is 1 and the tolerance 0.1. A circle at distance 0.95 counts as touching and is
    // moved to 1.1, hence the offset of -0.15 with a fraction of 0. At distance 0.5 it is too deep
    // and the result is a miss, where SweepCircleAgainstSegment would report the overlap.
    const struct
    {
        CFPoint C;
        CFPoint Vector;
        bool Hit;
        float Fraction;
        CFPoint Offset;
    } Cases[] = {
        {.C = CFPoint(5, -5), .Vector = CFPoint(0, 8), .Hit = true, .Fraction = 0.5f, .Offset = CFPoint(0, 4)},
        {.C = CFPoint(5, -5), .Vector = CFPoint(4, 8), .Hit = true, .Fraction = 0.5f, .Offset = CFPoint(2, 4)},
        // touching: pushed out to R + tolerance
        {.C = CFPoint(5, -0.95f), .Vector = CFPoint(0, 8), .Hit = true, .Fraction = 0.0f, .Offset = CFPoint(0, -0.15f)},
        // Touching while moving slanted, or almost along the face either way: pushed straight out from where
        // the circle is, never back along the face.
        {.C = CFPoint(5, -0.95f), .Vector = CFPoint(4, 8), .Hit = true, .Fraction = 0.0f, .Offset = CFPoint(0, -0.15f)},
        {.C = CFPoint(5, -0.95f),
         .Vector = CFPoint(50, 0.1f),
         .Hit = true,
         .Fraction = 0.0f,
         .Offset = CFPoint(0, -0.15f)},
        {.C = CFPoint(9.5f, -0.95f),
         .Vector = CFPoint(-50, 0.1f),
         .Hit = true,
         .Fraction = 0.0f,
         .Offset = CFPoint(0, -0.15f)},
        // beyond the end: the vertex query
        {.C = CFPoint(10.5f, -0.95f),
         .Vector = CFPoint(-50, 0.1f),
         .Hit = false,
         .Fraction = 1.0f,
         .Offset = CFPoint()},
        // deeper than the tolerance
        {.C = CFPoint(5, -0.5f), .Vector = CFPoint(0, 8), .Hit = false, .Fraction = 1.0f, .Offset = CFPoint()},
        // moving away
        {.C = CFPoint(5, -5), .Vector = CFPoint(0, -8), .Hit = false, .Fraction = 1.0f, .Offset = CFPoint()},
        // behind the face
        {.C = CFPoint(5, 5), .Vector = CFPoint(0, -8), .Hit = false, .Fraction = 1.0f, .Offset = CFPoint()},
        // contact beyond the edge's end
        {.C = CFPoint(12, -5), .Vector = CFPoint(0, 8), .Hit = false, .Fraction = 1.0f, .Offset = CFPoint()},
        // stops short
        {.C = CFPoint(5, -5), .Vector = CFPoint(0, 3), .Hit = false, .Fraction = 1.0f, .Offset = CFPoint()},
    };
    for (const auto& c : Cases)
    {
        CCollideOutputs Out;
        const bool Hit = SweepCircleAgainstEdgeFace(c.C, 1.0f, 0.1f, f.S, f.Normal, f.Dir, f.Length,
                                                    MoveOf(c.Vector.x, c.Vector.y), &Out);
        ASSERT_EQ(Hit, c.Hit) << c.C.x << ", " << c.C.y;
        // After a miss the fraction is still 1, the value of a new record.
        EXPECT_FLOAT_EQ(Out.fraction, c.Fraction) << c.C.x << ", " << c.C.y;
        EXPECT_NEAR(Out.offset.x, c.Offset.x, 1e-6f);
        EXPECT_NEAR(Out.offset.y, c.Offset.y, 1e-6f);
        if (Hit)
        {
            EXPECT_EQ(Out.normal, f.Normal);
            // The point is the circle's centre at the contact, not the place where it touches the
            // edge.
            EXPECT_EQ(Out.point, c.C + Out.offset);
        }
    }

    CCollideOutputs Earlier;
    Earlier.SetFraction(0.4f);
    EXPECT_FALSE(
        SweepCircleAgainstEdgeFace(CFPoint(5, -5), 1.0f, 0.1f, f.S, f.Normal, f.Dir, f.Length, MoveOf(0, 8), &Earlier));
    // The contact would be at 0.5, later than the 0.4 already held, so the record is not touched.
    EXPECT_EQ(Earlier.fraction, 0.4f);
}

TEST(Collide, VertexSweep)
{
    const CFPoint V(0, 0);
    {
        CCollideOutputs Out;
        // The centre has to get from 5 to 1 away from the vertex, which is 4 of 10 units. The
        // point is again the centre at contact, (-1, 0).
        ASSERT_TRUE(SweepCircleAgainstVertex(CFPoint(-5, 0), 1.0f, 0.1f, V, MoveOf(10, 0), &Out));
        EXPECT_FLOAT_EQ(Out.fraction, 0.4f);
        EXPECT_FLOAT_EQ(Out.offset.x, 4.0f);
        EXPECT_FLOAT_EQ(Out.point.x, -1.0f);
        EXPECT_EQ(Out.normal, CFPoint(-1, 0));
    }
    {
        // Touching now: pushed out to R + tolerance along the line from the vertex.
        CCollideOutputs Out;
        // A distance of 1.05 is within radius plus tolerance, so this counts as touching. The
        // circle is moved back to 1.1, an offset of -0.05 against the move.
        ASSERT_TRUE(SweepCircleAgainstVertex(CFPoint(-1.05f, 0), 1.0f, 0.1f, V, MoveOf(10, 0), &Out));
        EXPECT_EQ(Out.fraction, 0.0f);
        EXPECT_EQ(Out.normal, CFPoint(-1, 0));
        EXPECT_FLOAT_EQ(Out.point.x, -1.1f);
        EXPECT_NEAR(Out.offset.x, -0.05f, 1e-6f);
    }
    // The second case would need 19 units and has 10. The third passes 2 away from the vertex with
    // a radius of 1. The last would touch at 0.4, after the contact held at 0.3.
    const struct
    {
        CFPoint C, Vector;
        float Fraction;
    } Misses[] = {
        {CFPoint(-5, 0), CFPoint(-10, 0), 1.0f}, // moving away
        {CFPoint(-20, 0), CFPoint(10, 0), 1.0f}, // out of reach
        {CFPoint(-5, 2), CFPoint(10, 0), 1.0f},  // passes beside
        {CFPoint(-5, 0), CFPoint(10, 0), 0.3f},  // an earlier contact is already held
    };
    for (const auto& c : Misses)
    {
        CCollideOutputs Out;
        Out.SetFraction(c.Fraction);
        EXPECT_FALSE(SweepCircleAgainstVertex(c.C, 1.0f, 0.1f, V, MoveOf(c.Vector.x, c.Vector.y), &Out)) << c.C.y;
        EXPECT_EQ(Out.fraction, c.Fraction);
    }
}

TEST(Collide, VertexSweepAgreesWithDoublePrecision)
{
    std::mt19937 Random(5);
    std::uniform_real_distribution<float> Coordinate(-30, 30);
    int Tested = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const CFPoint C(Coordinate(Random), Coordinate(Random)), Vector(Coordinate(Random), Coordinate(Random));
        const double R = 2.0;
        // The first time |C + t Vector| = R.
        const double a = double(Vector.x) * Vector.x + double(Vector.y) * Vector.y;
        const double b = 2 * (double(Vector.x) * C.x + double(Vector.y) * C.y);
        const double c = double(C.x) * C.x + double(C.y) * C.y - R * R;
        const double Disc = b * b - 4 * a * c;
        // Requiring c >= 1 keeps the start at least sqrt(5), about 2.24, away. That is beyond
        // radius plus tolerance, 2.1, so the touching case cannot mix in. A negative discriminant
        // means the line of travel misses.
        if (c < 1.0 || Disc < 0) continue;
        // The smaller root is the entry, and the larger would be the exit on the far side.
        const double t = (-b - std::sqrt(Disc)) / (2 * a);
        // Contacts very near either end of the move are left out, since single precision could
        // place them on the other side of the limit.
        if (t < 0.001 || t > 0.999) continue;
        ++Tested;
        CCollideOutputs Out;
        ASSERT_TRUE(SweepCircleAgainstVertex(C, 2.0f, 0.1f, CFPoint(0, 0), MoveOf(Vector.x, Vector.y), &Out));
        ASSERT_NEAR(Out.fraction, t, 1e-5);
        ASSERT_NEAR(Out.normal.GetLength(), 1.0, 1e-6);
        // The vertex is the origin here, so the length of the centre's position is its distance
        // from the vertex.
        ASSERT_NEAR(Out.point.GetLength(), R, 1e-4);
    }
    EXPECT_GT(Tested, 1000);
}

TEST(Collide, ParametricSegmentIntersection)
{
    float t = -7;
    // Each group of four numbers is one segment, as x and y of its two ends, and t runs along the
    // first. The diagonals cross at (2, 2), so t is 0.5.
    EXPECT_EQ(IntersectSegmentsParametric(0, 0, 4, 4, 0, 4, 4, 0, &t), 1);
    EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(IntersectSegmentsParametric(0, 0, 4, 0, 1, -1, 1, 1, &t), 1);
    EXPECT_EQ(t, 0.25f);
    // The ends belong to the segments, so a crossing exactly at t = 1 counts.
    EXPECT_EQ(IntersectSegmentsParametric(0, 0, 4, 0, 4, -1, 4, 1, &t), 1) << "touching at the far end";
    EXPECT_EQ(t, 1.0f);

    t = -7;
    // The result has three values: 0 for no crossing, 1 for a single point with t written, and 2
    // for segments that lie on each other. With 2 there is no single crossing, so t stays at -7,
    // as it does with 0.
    EXPECT_EQ(IntersectSegmentsParametric(0, 0, 2, 0, 1, 0, 3, 0, &t), 2) << "collinear and overlapping";
    EXPECT_EQ(IntersectSegmentsParametric(0, 0, 1, 0, 2, 0, 3, 0, &t), 0) << "collinear, apart";
    EXPECT_EQ(IntersectSegmentsParametric(0, 0, 1, 1, 5, 5, 6, 7, &t), 0) << "boxes apart";
    EXPECT_EQ(IntersectSegmentsParametric(0, 0, 2, 2, 1, 0, 3, 2, &t), 0) << "parallel, apart";
    EXPECT_EQ(IntersectSegmentsParametric(0, 0, 4, 4, 3, 0, 4, 1, &t), 0) << "boxes overlap, lines miss";
    EXPECT_EQ(t, -7.0f);
}

TEST(Collide, MonicQuadratic)
{
    // The coefficients are given with the constant first: c, then b, for t^2 + b t + c. With two
    // roots the larger comes first. For c = 1.000001 and b = 2 the discriminant is about
    // -0.000004, close enough to zero to give the one root -b / 2 = -1.
    const struct
    {
        float c, b;
        int Count;
        float Root0, Root1;
    } Cases[] = {
        {.c = 6, .b = -5, .Count = 2, .Root0 = 3, .Root1 = 2},  // (t - 2)(t - 3)
        {.c = -4, .b = 0, .Count = 2, .Root0 = 2, .Root1 = -2}, // t^2 - 4
        {.c = 1, .b = 2, .Count = 1, .Root0 = -1, .Root1 = 0},  // (t + 1)^2
        {.c = 1, .b = 0, .Count = 0, .Root0 = 0, .Root1 = 0},   // t^2 + 1
        // a discriminant within 0.00001 of zero counts as one root
        {.c = 1.000001f, .b = 2, .Count = 1, .Root0 = -1, .Root1 = 0},
    };
    for (const auto& c : Cases)
    {
        const float Coefficients[2] = {c.c, c.b};
        float Roots[2] = {-7, -7};
        ASSERT_EQ(SolveMonicQuadratic(Coefficients, Roots), c.Count) << c.c << ", " << c.b;
        // Only as many roots as the count promises are compared. The other slots have no agreed
        // value.
        if (c.Count >= 1)
        {
            EXPECT_EQ(Roots[0], c.Root0);
        }
        if (c.Count == 2)
        {
            EXPECT_EQ(Roots[1], c.Root1);
        }
    }
}

TEST(Collide, EdgeNormalsAndTurns)
{
    // The normal of an edge (x, y) is (y, -x) divided by its length, so (3, 4) gives (0.8, -0.6).
    // An edge of zero length has no direction and gets the fixed normal (0, 1), so the caller
    // still receives a unit vector.
    const struct
    {
        CFPoint Edge, Normal;
    } Normals[] = {
        {CFPoint(1, 0), CFPoint(0, -1)}, {CFPoint(0, 0), CFPoint(0, 1)},        {CFPoint(0, 5), CFPoint(1, 0)},
        {CFPoint(-2, 0), CFPoint(0, 1)}, {CFPoint(3, 4), CFPoint(0.8f, -0.6f)},
    };
    for (const auto& c : Normals)
    {
        CFPoint n;
        GetEdgeNormal(&n, c.Edge);
        EXPECT_NEAR(n.x, c.Normal.x, 1e-7f) << c.Edge.x << ", " << c.Edge.y;
        EXPECT_NEAR(n.y, c.Normal.y, 1e-7f) << c.Edge.x << ", " << c.Edge.y;
    }

    // The sign gives the way of the turn: positive from +x towards +y, negative from +x towards
    // -y.
    EXPECT_FLOAT_EQ(GetTurnAngle(CFPoint(1, 0), CFPoint(0, 1)), HALF_PI);
    EXPECT_FLOAT_EQ(GetTurnAngle(CFPoint(1, 0), CFPoint(0, -1)), -HALF_PI);
    // The plain difference of the two angles could be off by a full turn here, so the result has
    // to be brought back to the short way round.
    EXPECT_FLOAT_EQ(GetTurnAngle(CFPoint(0, -1), CFPoint(1, 0)), HALF_PI) << "across the zero angle";
    EXPECT_FLOAT_EQ(GetTurnAngle(CFPoint(1, 1), CFPoint(1, 1)), 0.0f);
}

TEST(Collide, DirectedAngleDistance)
{
    // Way 1 goes by rising angle, way 2 by falling angle, and way 0 takes the shorter of the two:
    // from 0.1 to 6.0 it goes back across zero, 2 pi - 5.9, about 0.38. For equal angles ways 1
    // and 2 give a full turn and not 0.
    const struct
    {
        float From, To;
        int Direction;
        float Distance;
    } Cases[] = {
        {0.5f, 1.0f, 1, 0.5f},          {0.5f, 1.0f, 2, TWO_PI - 0.5f}, {0.5f, 1.0f, 0, 0.5f},
        {1.0f, 0.5f, 1, TWO_PI - 0.5f}, {1.0f, 0.5f, 2, 0.5f},          {1.0f, 0.5f, 0, 0.5f},
        {0.1f, 6.0f, 0, TWO_PI - 5.9f}, {1.0f, 1.0f, 1, TWO_PI},        {1.0f, 1.0f, 2, TWO_PI},
    };
    for (const auto& c : Cases)
        EXPECT_NEAR(GetDirectedAngleDistance(c.From, c.To, c.Direction), c.Distance, 2e-6f)
            << c.From << " -> " << c.To << " way " << c.Direction;

    // Angles far outside a turn, or infinite, end quickly instead of stepping a turn at a time forever.
    const float Far = GetDirectedAngleDistance(1e10f, 0.0f, 1);
    EXPECT_TRUE(Far >= 0.0f && Far <= TWO_PI);
    // An infinite angle has no place on the circle, so the answer is NaN, which callers with such
    // input have to expect.
    EXPECT_TRUE(std::isnan(GetDirectedAngleDistance(std::numeric_limits<float>::infinity(), 0.0f, 2)));
}

TEST(Collide, FloatRectsOverlapNeedsPositiveArea)
{
    // The numbers are left, top, right and bottom. Edge shares just the line x = 10 with A, and
    // Flat lies inside A but has no width, so neither has an area in common with it.
    const float A[4] = {0, 0, 10, 10};
    const float Inside[4] = {2, 2, 3, 3}, Corner[4] = {9.5f, 9.5f, 20, 20}, Edge[4] = {10, 0, 20, 10},
                Flat[4] = {5, 5, 5, 8};
    EXPECT_TRUE(FloatRectsOverlap(A, Inside));
    EXPECT_TRUE(FloatRectsOverlap(A, Corner));
    EXPECT_FALSE(FloatRectsOverlap(A, Edge));
    EXPECT_FALSE(FloatRectsOverlap(A, Flat));
}
