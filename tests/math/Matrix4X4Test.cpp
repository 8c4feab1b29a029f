// Tests of CVector3D and CMatrix4X4: builders, products, transforms, the inverse and the self test.
#include "math/Matrix4X4.h"

#include "math/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{

// The self test's draws from a seeded standard generator.
class CTestRandom : public CMatrixSelfTestRandom
{
public:
    explicit CTestRandom(unsigned Seed) : m_Engine(Seed) {}
    int GetRandom(int Range) override { return std::uniform_int_distribution<int>(0, Range - 1)(m_Engine); }
    float GetRandomFloat(float Min, float Max) override
    {
        return std::uniform_real_distribution<float>(Min, Max)(m_Engine);
    }

private:
    std::mt19937 m_Engine;
};

CMatrix4X4 FromElements(const double (&e)[16])
{
    CMatrix4X4 M;
    for (int i = 0; i < 16; ++i)
        M.m[i] = static_cast<float>(e[i]);
    return M;
}

// Gauss-Jordan in double precision, with partial pivoting.
void InverseInDouble(const CMatrix4X4& M, double Out[16])
{
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? M.m[4 * r + c] : (c - 4 == r ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c)
    {
        int Pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[Pivot][c])) Pivot = r;
        std::swap(a[c], a[Pivot]);
        const double p = a[c][c];
        for (double& v : a[c])
            v /= p;
        for (int r = 0; r < 4; ++r)
            if (r != c)
            {
                const double f = a[r][c];
                for (int k = 0; k < 8; ++k)
                    a[r][k] -= f * a[c][k];
            }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            Out[4 * r + c] = a[r][c + 4];
}

} // namespace

TEST(CVector3D, LengthNormalizeAndStrictEquality)
{
    CVector3D v(2, 3, 6);
    EXPECT_EQ(v.GetLength(), 7.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(v.z, 6.0f / 7.0f);
    EXPECT_EQ(Dot(CVector3D(1, 2, 3), CVector3D(4, -5, 6)), 12.0f);

    EXPECT_TRUE(CVector3D(1.0f, 2, 3).Equals(CVector3D(1.25f, 2, 3), 0.5f));
    EXPECT_FALSE(CVector3D(1.0f, 2, 3).Equals(CVector3D(1.5f, 2, 3), 0.5f)); // exactly the tolerance
    EXPECT_FALSE(CVector3D(1, 2, 3.0f).Equals(CVector3D(1, 2, 2.5f), 0.5f));
    EXPECT_STREQ(CVector3D(1, -2.5f, 1000).GetDescription(), "3DVector: x = 1.00 : y = -2.50 : z = 1000.00");
    CVector3D Zero(0, 0, 0);
    EXPECT_DEATH(Zero.Normalize(), "failed assertion `dist != 0.f'");
}

TEST(CMatrix4X4, RotationsByZeroAreTheIdentityAndFollowTheRowVectorConvention)
{
    CMatrix4X4 Identity;
    Identity.SetIdentity();
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        CMatrix4X4 R;
        R.SetRotation(Axis, 0.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(R.m[i], Identity.m[i]) << Axis << " element " << i;
    }
    // (1, 0, 0) about Z by a gives (cos a, sin a, 0); (0, 1, 0) about X gives (0, cos a, sin a).
    const float a = 0.3f;
    CMatrix4X4 Rz, Rx, Ry;
    Rz.SetRotation(2, a);
    Rx.SetRotation(0, a);
    Ry.SetRotation(1, a);
    CVector3D v(1, 0, 0);
    Rz.TransformVector(v);
    EXPECT_TRUE(v.Equals(CVector3D(std::cos(a), std::sin(a), 0), 1e-6f));
    v = CVector3D(0, 1, 0);
    Rx.TransformVector(v);
    EXPECT_TRUE(v.Equals(CVector3D(0, std::cos(a), std::sin(a)), 1e-6f));
    v = CVector3D(0, 0, 1);
    Ry.TransformVector(v);
    EXPECT_TRUE(v.Equals(CVector3D(std::sin(a), 0, std::cos(a)), 1e-6f));
}

TEST(CMatrix4X4, KnownProductPinsElementOrderAndProductOrder)
{
    CMatrix4X4 R, T, P;
    R.SetRotation(1, 0.2345f);
    T.SetTranslation(0.2342f, 234234.734375f, 223.324f);
    P.Multiply(R, T);
    const double Known[16] = {0.972631, 0,      -0.232357,     0,       0, 1, 0, 0, 0.232357, 0, 0.972631,
                              0,        0.2342, 234234.734375, 223.324, 1};
    EXPECT_TRUE(P.Equals(FromElements(Known), 0.01f));
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(P.m[i], Known[i], 1e-6) << i;
    // The other order moves the translation through the rotation.
    CMatrix4X4 Q;
    Q.Multiply(T, R);
    EXPECT_FALSE(Q.Equals(FromElements(Known), 0.01f));
}

TEST(CMatrix4X4, RotationAboutAnAxisIsTheTransposedConvention)
{
    for (float a : {0.1f, 1.0f, -2.5f})
    {
        CMatrix4X4 About, Rz;
        About.SetRotationAboutAxis(CVector3D(0, 0, 2), a);
        Rz.SetRotation(2, -a);
        EXPECT_TRUE(About.Equals(Rz, 1e-6f)) << a;
    }
    // A third of a turn about the diagonal sends X to Z.
    CMatrix4X4 M;
    M.SetRotationAboutAxis(CVector3D(1, 1, 1), static_cast<float>(2.0 * M_PI / 3.0));
    CVector3D x;
    M.GetXAxis(&x);
    EXPECT_TRUE(x.Equals(CVector3D(0, 0, 1), 1e-6f));
    // A zero axis is used as it is: only c on the diagonal.
    M.SetRotationAboutAxis(CVector3D(0, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(M.m[0], static_cast<float>(std::cos(0.5)));
    EXPECT_EQ(M.m[1], 0.0f);
}

TEST(CMatrix4X4, TransformsPointsWithAndDirectionsWithoutTheTranslation)
{
    CMatrix4X4 T;
    T.SetTranslation(CVector3D(5, -6, 7));
    CVector3D p(1, 2, 3), d(1, 2, 3), Out;
    T.TransformPoint(p);
    T.TransformVector(d);
    EXPECT_TRUE(p.Equals(CVector3D(6, -4, 10), 1e-6f));
    EXPECT_TRUE(d.Equals(CVector3D(1, 2, 3), 1e-6f));
    T.TransformPoint(&Out, CVector3D(0, 0, 0));
    EXPECT_TRUE(Out.Equals(CVector3D(5, -6, 7), 1e-6f));

    // Rotate about X, Y, then Z, then move: (1, 0, 0) turned a quarter about Z, then moved.
    CMatrix4X4 M;
    M.SetTransform(1, 2, 3, 0, 0, static_cast<float>(M_PI / 2));
    M.TransformPoint(&Out, CVector3D(1, 0, 0));
    EXPECT_TRUE(Out.Equals(CVector3D(1, 3, 3), 1e-6f));
    // The reverse form moves first: (1, 0, 0) + (1, 2, 3) = (2, 2, 3), turned a quarter about Z.
    M.SetReverseTransform(1, 2, 3, 0, 0, static_cast<float>(M_PI / 2));
    M.TransformPoint(&Out, CVector3D(1, 0, 0));
    EXPECT_TRUE(Out.Equals(CVector3D(-2, 2, 3), 1e-5f));

    CMatrix4X4 S;
    S.SetScale(2, 3, 4);
    S.TransformPoint(&Out, CVector3D(1, 1, 1));
    EXPECT_TRUE(Out.Equals(CVector3D(2, 3, 4), 1e-6f));
}

TEST(CMatrix4X4, MultiplyRefusesItselfAsAnOperandAndMultiplyByWorksInPlace)
{
    CMatrix4X4 A, B, Expected;
    A.SetRotation(0, 0.7f);
    B.SetTranslation(1, 2, 3);
    Expected.Multiply(A, B);
    EXPECT_DEATH(A.Multiply(A, B), "failed assertion `this != &One && this != &Two'");
    EXPECT_DEATH(B.Multiply(A, B), "failed assertion `this != &One && this != &Two'");
    A.MultiplyBy(B);
    EXPECT_EQ(std::memcmp(A.m, Expected.m, sizeof(A.m)), 0);
    EXPECT_DEATH(A.GetYAxis(nullptr), "failed assertion `result'");
}

TEST(CMatrix4X4, EqualsAcceptsADifferenceOfExactlyTheTolerance)
{
    CMatrix4X4 A, B;
    A.SetIdentity();
    B.SetIdentity();
    B.m[7] = 0.5f;
    EXPECT_TRUE(A.Equals(B, 0.5f));
    EXPECT_TRUE(B.Equals(A, 0.5f));
    B.m[7] = 0.5000001f;
    EXPECT_FALSE(A.Equals(B, 0.5f));
}

TEST(CMatrix4X4, InverseAgreesWithDoublePrecisionForAnyNonSingularMatrix)
{
    std::mt19937 Engine(11);
    std::uniform_real_distribution<float> Element(-4.0f, 4.0f);
    for (int n = 0; n < 200; ++n)
    {
        CMatrix4X4 M;
        for (float& e : M.m)
            e = Element(Engine);
        double Expected[16];
        InverseInDouble(M, Expected);
        double Largest = 0.0;
        for (double e : Expected)
            Largest = std::fmax(Largest, std::fabs(e));
        if (Largest > 100.0) continue; // nearly singular: rounding dominates
        CMatrix4X4 Inverse;
        ASSERT_TRUE(Inverse.SetToInverse(M));
        for (int i = 0; i < 16; ++i)
            ASSERT_NEAR(Inverse.m[i], Expected[i], 1e-4 * (1.0 + Largest)) << n << " element " << i;
        // In place, the same.
        CMatrix4X4 InPlace = M;
        InPlace.Invert();
        EXPECT_EQ(std::memcmp(InPlace.m, Inverse.m, sizeof(M.m)), 0);
    }
    // Source and destination may be the same matrix.
    CMatrix4X4 T;
    T.SetTransform(10, 20, 30, 0.1f, 0.2f, 0.3f);
    CMatrix4X4::InvertGeneral(T, &T);
    CVector3D p(0, 0, 0);
    T.TransformPoint(p);
    CMatrix4X4 Forward;
    Forward.SetTransform(10, 20, 30, 0.1f, 0.2f, 0.3f);
    Forward.TransformPoint(p);
    EXPECT_TRUE(p.Equals(CVector3D(0, 0, 0), 1e-4f));

    CMatrix4X4 Singular;
    Singular.SetScale(1, 0, 1);
    Singular.Invert();
    EXPECT_FALSE(std::isfinite(Singular.m[5]));
}

TEST(CMatrix4X4, OutAndBackTransformsComeBackForTheFixedCases)
{
    const float h = static_cast<float>(M_PI / 2);
    const float Cases[][6] = {{0, 0, 0, h, 0, 0},
                              {5, 50, 10, 0, 0, 0},
                              {5, 50, 10, 3, 2, 33333},
                              {0, 0, 10, h, 0, 0},
                              {-900, 750, 999, 6, -6, 1}};
    for (const auto& c : Cases)
        EXPECT_TRUE(CMatrix4X4::TestTransform(true, c[0], c[1], c[2], c[3], c[4], c[5]));
}

TEST(CMatrix4X4, SelfTestPassesForManySeeds)
{
    for (unsigned Seed = 1; Seed <= 40; ++Seed)
    {
        CTestRandom Random(Seed);
        CMatrix4X4::SelfTest(Random);
    }
}

namespace
{

// Thirteen matrices, two rotations in three, translations of 9000 to 10000 per component: the compared vectors
// reach beyond 100000, where an absolute 0.01 is about one unit in the last place.
class CFarRandom : public CTestRandom
{
public:
    using CTestRandom::CTestRandom;
    int GetRandom(int Range) override
    {
        if (Range == 10) return 9;
        if (Range == 2) return (m_Count++ % 3) != 0;
        return CTestRandom::GetRandom(Range);
    }
    float GetRandomFloat(float Min, float Max) override
    {
        return CTestRandom::GetRandomFloat(Max == 10000.0f ? 9000.0f : Min, Max);
    }

private:
    int m_Count = 0;
};

} // namespace

TEST(CMatrix4X4, SelfTestToleratesRoundingFarFromTheOrigin)
{
    // With an absolute tolerance of 0.01 each of these sequences stopped the self test.
    for (unsigned Seed : {112u, 267u, 322u, 385u, 443u})
    {
        CFarRandom Random(Seed);
        CMatrix4X4::SelfTest(Random);
    }
}

TEST(CMatrix4X4, ReverseTransformHoldsFarFromTheOrigin)
{
    // The reverse transform checks itself against the inverse of the forward one; around 1e5 single precision
    // rounds the translation by more than an absolute 0.01, which stopped the program.
    const float Cases[][6] = {{100000, -100000, 100000, 1, 2, 3},
                              {-123456, 98765, 250000, 0.3f, -2.5f, 5.9f},
                              {1e6f, 1e6f, -1e6f, 3, 0.5f, -1}};
    for (const auto& c : Cases)
    {
        CMatrix4X4 Reverse, Forward, Inverse;
        EXPECT_TRUE(Reverse.SetReverseTransform(c[0], c[1], c[2], c[3], c[4], c[5]));
        // Still the inverse of the forward transform with negated arguments, to a few units in the last place.
        Forward.SetTransform(-c[0], -c[1], -c[2], -c[3], -c[4], -c[5]);
        Inverse.SetToInverse(Forward);
        EXPECT_TRUE(Reverse.Equals(Inverse, std::fabs(c[0]) * 1e-5f)) << c[0];
    }
}
