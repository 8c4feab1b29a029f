// CMatrix4X4: the 4x4 transformation matrix of the engine's 3D arithmetic, with its self test.
#include "math/Matrix4X4.h"

#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/MemoryPool.h"
#include "math/FastMath.h"
#include "math/Random.h"

#include <cmath>

namespace
{

// Even at a float quarter turn the result is not a clean 0: 1.5707964 lies slightly above pi / 2,
// so the cosine comes out near -4.4e-8. Matrices built from such angles are therefore compared
// with a tolerance, not exactly.
void SinCos(float Angle, float* pSin, float* pCos)
{
    *pSin = static_cast<float>(std::sin(static_cast<double>(Angle)));
    *pCos = static_cast<float>(std::cos(static_cast<double>(Angle)));
}

// Gives the size to which rounding errors are proportional; callers multiply it by 1/4096 to get a
// tolerance. A matrix of zeros gives 0, which is why they also add a fixed .01.
float MaxAbsElement(const CMatrix4X4& M)
{
    float Max = 0.0f;
    for (float e : M.m)
        Max = std::fmax(Max, std::fabs(e));
    return Max;
}

float MaxAbsComponent(const CVector3D& V)
{
    return std::fmax(std::fabs(V.x), std::fmax(std::fabs(V.y), std::fabs(V.z)));
}

// The start-up self test draws its matrices from a generator seeded by the clock.
class CClockSeededSelfTestRandom : public CMatrixSelfTestRandom
{
public:
    int GetRandom(int Range) override { return static_cast<int>(m_Random.GetRandom(static_cast<u32>(Range))); }
    float GetRandomFloat(float Min, float Max) override { return m_Random.GetRandomFloat(Min, Max); }

private:
    CRandom m_Random;
};

// The pointer parameter is unused and is there to fit CallStaticFunction, which is handed nullptr
// for it. The generator is a local object, so the test does not rely on another static object
// having been constructed first.
void RunMatrixSelfTest(void*)
{
    CClockSeededSelfTestRandom Random;
    CMatrix4X4::SelfTest(Random);
}

// A failed check stops the program before anything relies on the matrices.
const int s_MatrixSelfTest = (CallStaticFunction(nullptr, RunMatrixSelfTest), 0);

} // namespace

void CMatrix4X4::SetZero()
{
    for (float& e : m)
        e = 0.0f;
}

void CMatrix4X4::SetIdentity()
{
    SetZero();
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void CMatrix4X4::SetTranslation(float x, float y, float z)
{
    // The identity leaves the axes unchanged and sets m[15] to 1, which makes translations add up
    // in a product: (1, 2, 3) followed by (4, 5, 6) gives (5, 7, 9).
    SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

// Negative factors mirror. A factor of 0 flattens that axis and makes the matrix singular, so it
// can't be inverted afterwards.
void CMatrix4X4::SetScale(float sx, float sy, float sz)
{
    SetZero();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    m[15] = 1.0f;
}

// Axis must be 0, 1 or 2. With another value rows 0..2 keep their previous contents and only row 3
// is written.
void CMatrix4X4::SetRotation(int Axis, float Angle)
{
    float s = 0.0f, c = 1.0f;
    if (Angle != 0.0f) SinCos(Angle, &s, &c);
    switch (Axis)
    {
    case 0:
        m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 0;
        m[4] = 0, m[5] = c, m[6] = s, m[7] = 0;
        m[8] = 0, m[9] = -s, m[10] = c, m[11] = 0;
        break;
    case 1:
        // The minus sign sits in row 0 here, but in the lower of the two rows for X and Z, because
        // a positive turn about Y carries Z towards X: (0, 0, 1) becomes (s, 0, c).
        m[0] = c, m[1] = 0, m[2] = -s, m[3] = 0;
        m[4] = 0, m[5] = 1, m[6] = 0, m[7] = 0;
        m[8] = s, m[9] = 0, m[10] = c, m[11] = 0;
        break;
    case 2:
        m[0] = c, m[1] = s, m[2] = 0, m[3] = 0;
        m[4] = -s, m[5] = c, m[6] = 0, m[7] = 0;
        m[8] = 0, m[9] = 0, m[10] = 1, m[11] = 0;
        break;
    default:
        break;
    }
    m[12] = 0, m[13] = 0, m[14] = 0, m[15] = 1;
}

void CMatrix4X4::SetRotationAboutAxis(const CVector3D& Axis, float Angle)
{
    CVector3D a = Axis;
    const float Length = a.GetLength();
    // A zero axis is left undivided, which avoids 0 / 0. The terms in x, y and z then vanish and
    // the upper 3x3 is cos(Angle) on the diagonal, not a rotation.
    if (Length != 0.0f)
    {
        a.x /= Length;
        a.y /= Length;
        a.z /= Length;
    }
    float s, c;
    SinCos(Angle, &s, &c);
    const float t = 1.0f - c;
    const float x = a.x, y = a.y, z = a.z;
    // The sine terms have the opposite signs to those in SetRotation. For axis (0, 0, 1) and a
    // quarter turn, m[1] is -1, so (1, 0, 0) goes to (0, -1, 0).
    m[0] = t * x * x + c, m[1] = t * x * y - s * z, m[2] = t * x * z + s * y, m[3] = 0;
    m[4] = t * x * y + s * z, m[5] = t * y * y + c, m[6] = t * y * z - s * x, m[7] = 0;
    m[8] = t * x * z - s * y, m[9] = t * y * z + s * x, m[10] = t * z * z + c, m[11] = 0;
    m[12] = 0, m[13] = 0, m[14] = 0, m[15] = 1;
}

void CMatrix4X4::SetTransform(float x, float y, float z, float ax, float ay, float az)
{
    // Every partial product needs its own matrix, since Multiply can't write into an operand.
    CMatrix4X4 Rx, Ry, Rz, T, RxRy, RxRyRz;
    Rx.SetRotation(0, ax);
    Ry.SetRotation(1, ay);
    Rz.SetRotation(2, az);
    T.SetTranslation(x, y, z);
    RxRy.Multiply(Rx, Ry);
    RxRyRz.Multiply(RxRy, Rz);
    // With the translation last, row 3 is exactly (x, y, z), untouched by the angles. For x = 10
    // and a quarter turn about Z, the point (0, 1, 0) first turns to (-1, 0, 0) and then moves to
    // (9, 0, 0).
    Multiply(RxRyRz, T);
}

void CMatrix4X4::SetTransform(const CVector3D& Translation, const CVector3D& Angles)
{
    SetTransform(Translation.x, Translation.y, Translation.z, Angles.x, Angles.y, Angles.z);
}

bool CMatrix4X4::SetReverseTransform(float x, float y, float z, float ax, float ay, float az)
{
    CMatrix4X4 Rx, Ry, Rz, T, TRz, TRzRy;
    Rx.SetRotation(0, ax);
    Ry.SetRotation(1, ay);
    Rz.SetRotation(2, az);
    T.SetTranslation(x, y, z);
    // With the translation first, the offset itself is turned by the rotations that follow. For x
    // = 10 and a quarter turn about Z, the origin moves to (10, 0, 0) and ends at (0, 10, 0).
    TRz.Multiply(T, Rz);
    TRzRy.Multiply(TRz, Ry);
    Multiply(TRzRy, Rx);

    // The forward transform with negated arguments is the exact inverse of this one. Far from the origin the
    // translation carries rounding beyond an absolute 0.01 in single precision, so the tolerance grows with the
    // largest element, as for the products of the self test.
    CMatrix4X4 Temp, Temp2;
    Temp.SetTransform(-x, -y, -z, -ax, -ay, -az);
    Temp2.SetToInverse(Temp);
    // With a largest element of 1000 the tolerance is about 0.25. A mismatch shows up only through
    // the assertion; the return value is true in either case.
    JASSERT(Temp2.Equals(*this, .01f + MaxAbsElement(*this) * (1.0f / 4096.0f)));
    return true;
}

bool CMatrix4X4::SetReverseTransform(const CVector3D& Translation, const CVector3D& Angles)
{
    return SetReverseTransform(Translation.x, Translation.y, Translation.z, Angles.x, Angles.y, Angles.z);
}

void CMatrix4X4::Multiply(const CMatrix4X4& One, const CMatrix4X4& Two)
{
    // Elements are written while later ones still read both operands, so sharing storage would mix
    // new values into the remaining sums.
    JASSERT(this != &One && this != &Two);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float Sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                Sum += One.m[4 * r + k] * Two.m[4 * k + c];
            m[4 * r + c] = Sum;
        }
}

void CMatrix4X4::MultiplyBy(const CMatrix4X4& Other)
{
    // The copy frees this matrix to receive the result. Other must still be a different matrix:
    // passing the matrix itself would trip the assertion in Multiply.
    const CMatrix4X4 Copy = *this;
    Multiply(Copy, Other);
}

void CMatrix4X4::TransformPoint(CVector3D* pOut, const CVector3D& In) const
{
    // x is written before y and z are computed from In.x, so output and input must be separate.
    // The one-argument form makes a copy for this reason.
    JASSERT(pOut != &In);
    pOut->x = In.x * m[0] + In.y * m[4] + In.z * m[8] + m[12];
    pOut->y = In.x * m[1] + In.y * m[5] + In.z * m[9] + m[13];
    pOut->z = In.x * m[2] + In.y * m[6] + In.z * m[10] + m[14];
}

void CMatrix4X4::TransformPoint(CVector3D& V) const
{
    const CVector3D In = V;
    TransformPoint(&V, In);
}

// Leaving out m[12]..m[14] means a direction is turned and scaled but never moved, so it gives the
// same result wherever the transform places its origin.
void CMatrix4X4::TransformVector(CVector3D* pOut, const CVector3D& In) const
{
    JASSERT(pOut != &In);
    pOut->x = In.x * m[0] + In.y * m[4] + In.z * m[8];
    pOut->y = In.x * m[1] + In.y * m[5] + In.z * m[9];
    pOut->z = In.x * m[2] + In.y * m[6] + In.z * m[10];
}

void CMatrix4X4::TransformVector(CVector3D& V) const
{
    const CVector3D In = V;
    TransformVector(&V, In);
}

// The axis is row 0, the image of (1, 0, 0), and is not normalised: after SetScale(2, 1, 1) it is
// (2, 0, 0).
void CMatrix4X4::GetXAxis(CVector3D* result) const
{
    JASSERT(result);
    *result = CVector3D(m[0], m[1], m[2]);
}

void CMatrix4X4::GetYAxis(CVector3D* result) const
{
    JASSERT(result);
    *result = CVector3D(m[4], m[5], m[6]);
}

void CMatrix4X4::GetZAxis(CVector3D* result) const
{
    JASSERT(result);
    *result = CVector3D(m[8], m[9], m[10]);
}

bool CMatrix4X4::Equals(const CMatrix4X4& Other, float Tolerance) const
{
    for (int i = 0; i < 16; ++i)
    {
        // The bounds are rounded to float, so for large elements the effective tolerance is a
        // whole float step. Near 234234.73 neighbouring floats are 1/64 apart, and adding .01
        // rounds up to the next one, so a difference of one step still passes.
        const float Low = Other.m[i] - Tolerance;
        const float High = Other.m[i] + Tolerance;
        if (m[i] < Low || m[i] > High) return false;
    }
    return true;
}

// There is no vector-unit inverse: the general one serves on every processor.
bool CMatrix4X4::Invert()
{
    const CMatrix4X4 Copy = *this;
    InvertGeneral(Copy, this);
    return true;
}

bool CMatrix4X4::SetToInverse(const CMatrix4X4& Source)
{
    // Source may be this matrix, because InvertGeneral copies all elements before it writes.
    InvertGeneral(Source, this);
    return true;
}

void CMatrix4X4::InvertGeneral(const CMatrix4X4& Source, CMatrix4X4* pDest)
{
    // The transpose's cofactors are the adjugate; read everything before writing, so Source may be *pDest.
    float s[16];
    // Transposes on the way in: the translation x in m[12] lands in s[3], so s[0]..s[3] is column
    // 0 of Source.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s[4 * c + r] = Source.m[4 * r + c];

    // 2x2 determinants of the lower and upper row pairs.
    const float l0 = s[10] * s[15] - s[11] * s[14], l1 = s[9] * s[15] - s[11] * s[13];
    const float l2 = s[9] * s[14] - s[10] * s[13], l3 = s[8] * s[15] - s[11] * s[12];
    const float l4 = s[8] * s[14] - s[10] * s[12], l5 = s[8] * s[13] - s[9] * s[12];
    // Both sets number the column pairs alike: 0 is columns 2 and 3, 1 is 1 and 3, 2 is 1 and 2, 3
    // is 0 and 3, 4 is 0 and 2, 5 is 0 and 1. The l values come from rows 2 and 3 of s, the u
    // values from rows 0 and 1.
    const float u0 = s[2] * s[7] - s[3] * s[6], u1 = s[1] * s[7] - s[3] * s[5];
    const float u2 = s[1] * s[6] - s[2] * s[5], u3 = s[0] * s[7] - s[3] * s[4];
    const float u4 = s[0] * s[6] - s[2] * s[4], u5 = s[0] * s[5] - s[1] * s[4];

    float* d = pDest->m;
    // Each element is the signed 3x3 determinant left when its own row and column of s are struck
    // out, with signs alternating like a chessboard. Rows 0 and 1 combine with the l values, rows
    // 2 and 3 with the u values, so each 2x2 determinant is computed once and reused.
    d[0] = s[5] * l0 - s[6] * l1 + s[7] * l2;
    d[1] = -(s[4] * l0 - s[6] * l3 + s[7] * l4);
    d[2] = s[4] * l1 - s[5] * l3 + s[7] * l5;
    d[3] = -(s[4] * l2 - s[5] * l4 + s[6] * l5);
    d[4] = -(s[1] * l0 - s[2] * l1 + s[3] * l2);
    d[5] = s[0] * l0 - s[2] * l3 + s[3] * l4;
    d[6] = -(s[0] * l1 - s[1] * l3 + s[3] * l5);
    d[7] = s[0] * l2 - s[1] * l4 + s[2] * l5;
    d[8] = s[13] * u0 - s[14] * u1 + s[15] * u2;
    d[9] = -(s[12] * u0 - s[14] * u3 + s[15] * u4);
    d[10] = s[12] * u1 - s[13] * u3 + s[15] * u5;
    d[11] = -(s[12] * u2 - s[13] * u4 + s[14] * u5);
    d[12] = -(s[9] * u0 - s[10] * u1 + s[11] * u2);
    d[13] = s[8] * u0 - s[10] * u3 + s[11] * u4;
    d[14] = -(s[8] * u1 - s[9] * u3 + s[11] * u5);
    d[15] = s[8] * u2 - s[9] * u4 + s[10] * u5;

    // Expands along row 0 of s using the cofactors just stored, so it must come before they are
    // scaled. For SetScale(2, 4, 5), d[0] is 20 and the determinant 2 * 20 = 40, which gives 20 /
    // 40 = 0.5, the inverse of 2.
    const float Determinant = s[0] * d[0] + s[1] * d[1] + s[2] * d[2] + s[3] * d[3];
    const float Scale = 1.0f / Determinant;
    for (int i = 0; i < 16; ++i)
        d[i] *= Scale;
}

bool CMatrix4X4::TestTransform(bool Print, float x, float y, float z, float ax, float ay, float az)
{
    const CVector3D UnitVectorY(0.0f, 1.0f, 0.0f);
    // v1 is not reset between the four round trips, so their rounding errors accumulate against
    // the same .001.
    CVector3D v1 = UnitVectorY;
    CMatrix4X4 M, N, R;
    if (Print) (void)v1.GetDescription();

    M.SetTransform(x, y, z, ax, ay, az);
    M.TransformPoint(v1);
    if (Print) (void)v1.GetDescription();
    N.SetToInverse(M);
    N.TransformPoint(v1);
    if (Print) (void)v1.GetDescription();
    JASSERT(v1.Equals(UnitVectorY, .001f));

    M.TransformPoint(v1);
    if (Print) (void)v1.GetDescription();
    // Negated arguments in the reverse order undo M step by step: the translation goes first, then
    // the turns about Z, Y and X.
    R.SetReverseTransform(-x, -y, -z, -ax, -ay, -az);
    R.TransformPoint(v1);
    if (Print) (void)v1.GetDescription();
    JASSERT(v1.Equals(UnitVectorY, .001f));

    M.SetTransform(x, y, z, ax, ay, az);
    M.TransformVector(v1);
    R.SetReverseTransform(-x, -y, -z, -ax, -ay, -az);
    R.TransformVector(v1);
    JASSERT(v1.Equals(UnitVectorY, .001f));

    M.SetTransform(x, y, z, ax, ay, az);
    M.TransformVector(v1);
    N.SetToInverse(M);
    N.TransformVector(v1);
    JASSERT(v1.Equals(UnitVectorY, .001f));
    return true;
}

void CMatrix4X4::SelfTest(CMatrixSelfTestRandom& Random)
{
    // The element order, the rotation's sign and the product's order.
    CMatrix4X4 Rotation, Translation, ColumnMajorAccumulatedMatrix, KnownMatrixForm;
    Rotation.SetRotation(1, 0.2345f);
    Translation.SetTranslation(0.2342f, 234234.734375f, 223.324f);
    ColumnMajorAccumulatedMatrix.Multiply(Rotation, Translation);
    // Row 3 must equal the translation unchanged; multiplying in the other order would have
    // rotated it. The entries 0.972631 and 0.232357 are the cosine and sine of 0.2345, and the
    // minus sign in row 0 fixes the direction of the turn.
    const float Known[16] = {0.972631f, 0.0f, -0.232357f, 0.0f, 0.0f,    1.0f,           0.0f,     0.0f,
                             0.232357f, 0.0f, 0.972631f,  0.0f, 0.2342f, 234234.734375f, 223.324f, 1.0f};
    for (int i = 0; i < 16; ++i)
        KnownMatrixForm.m[i] = Known[i];
    JASSERT(KnownMatrixForm.Equals(ColumnMajorAccumulatedMatrix, .01f));

    // A running product must move a point as the matrices do one after another. Translations of up to 10000
    // per step add up beyond the reach of an absolute 0.01 in single precision, so the tolerance grows with the
    // largest magnitude met so far (some thousands of units in the last place), far below what a wrong product
    // gives.
    const int NumMatrices = 4 + Random.GetRandom(10);
    CMatrix4X4* pMatrices = new (__FILE__, __LINE__) CMatrix4X4[NumMatrices];
    CMatrix4X4 Product;
    // A new matrix is all zeros, and a product started from that would stay zero.
    Product.SetIdentity();
    CVector3D EachMatrixVector(0.0f, 1.0f, 0.0f);
    float Magnitude = 1.0f;
    for (int i = 0; i < NumMatrices; ++i)
    {
        // All values are drawn before the kind of matrix is chosen, so each step takes the same
        // number of draws from the generator either way.
        const int Axis = Random.GetRandom(3);
        const float Angle = Random.GetRandomFloat(0.01f, 2.0f * PI);
        const float tx = Random.GetRandomFloat(-10000.0f, 10000.0f);
        const float ty = Random.GetRandomFloat(-10000.0f, 10000.0f);
        const float tz = Random.GetRandomFloat(-10000.0f, 10000.0f);
        if (Random.GetRandom(2) != 0)
            pMatrices[i].SetRotation(Axis, Angle);
        else
            pMatrices[i].SetTranslation(tx, ty, tz);

        pMatrices[i].TransformPoint(EachMatrixVector);
        // The newest matrix goes on the right because it is applied last, matching the order in
        // which EachMatrixVector is moved.
        Product.MultiplyBy(pMatrices[i]);
        CVector3D ConcatenatedMatrixVector(0.0f, 1.0f, 0.0f);
        Product.TransformPoint(ConcatenatedMatrixVector);
        // The magnitude never shrinks: after a move far out and back the coordinates are small
        // again, but the rounding error from the far position remains. At 10000 the tolerance is
        // about 2.45.
        Magnitude = std::fmax(Magnitude, std::fmax(MaxAbsElement(Product), MaxAbsComponent(EachMatrixVector)));
        const float Tolerance = .01f + Magnitude * (1.0f / 4096.0f);
        JASSERT(ConcatenatedMatrixVector.Equals(EachMatrixVector, Tolerance));
    }
    delete[] pMatrices;

    const float h = PI / 2.0f;
    // Columns are x, y, z and the angles about X, Y and Z. The rows cover each turn alone, a pure
    // translation, a mixed case with an angle of thousands of turns, and each single offset
    // combined with a turn about another axis or its own.
    const float Cases[14][6] = {
        {0, 0, 0, h, 0, 0},  {0, 0, 0, 0, h, 0},  {0, 0, 0, 0, 0, h},  {5, 50, 10, 0, 0, 0}, {5, 50, 10, 3, 2, 33333},
        {10, 0, 0, 0, 0, h}, {0, 10, 0, 0, 0, h}, {0, 0, 10, 0, 0, h}, {10, 0, 0, 0, h, 0},  {0, 10, 0, 0, h, 0},
        {0, 0, 10, 0, h, 0}, {10, 0, 0, h, 0, 0}, {0, 10, 0, h, 0, 0}, {0, 0, 10, h, 0, 0},
    };
    for (const auto& c : Cases)
        TestTransform(false, c[0], c[1], c[2], c[3], c[4], c[5]);

    for (int i = 0; i < 100; ++i)
    {
        // The range is narrower than the 10000 used above because TestTransform has a fixed
        // tolerance of .001. Neighbouring floats just below 1000 are about 0.00006 apart, but near
        // 10000 about 0.00098, which would use up nearly all of it.
        const float x = Random.GetRandomFloat(-1000.0f, 1000.0f);
        const float y = Random.GetRandomFloat(-1000.0f, 1000.0f);
        const float z = Random.GetRandomFloat(-1000.0f, 1000.0f);
        const float ax = Random.GetRandomFloat(-2.0f * PI, 2.0f * PI);
        const float ay = Random.GetRandomFloat(-2.0f * PI, 2.0f * PI);
        const float az = Random.GetRandomFloat(-2.0f * PI, 2.0f * PI);
        TestTransform(false, x, y, z, ax, ay, az);
    }
}
