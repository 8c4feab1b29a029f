// CMatrix4X4: the 4x4 transformation matrix of the engine's 3D arithmetic, with its self test.
#pragma once

#include "math/Vector3D.h"

// The random draws of the self test, as the random-number generator gives them: a whole number in 0 .. Range - 1
// and a float in Min .. Max.
class CMatrixSelfTestRandom
{
public:
    virtual int GetRandom(int Range) = 0;
    virtual float GetRandomFloat(float Min, float Max) = 0;

protected:
    ~CMatrixSelfTestRandom() = default;
};

// Element (row r, column c) is m[4r + c]. Points are row vectors on the left, p' = p x M: rows 0..2 are the images
// of the X, Y and Z axes, row 3 holds the translation, and in A x B A is applied first. Column 3 is never read by
// the transforms (no perspective). Single precision throughout; sines and cosines are taken in double precision
// and rounded to float.
class CMatrix4X4
{
public:
    float m[16] = {};

    void SetZero();
    void SetIdentity();
    void SetTranslation(float x, float y, float z);
    void SetTranslation(const CVector3D& Translation) { SetTranslation(Translation.x, Translation.y, Translation.z); }
    void SetScale(float sx, float sy, float sz);
    // Right-handed rotation about X (0), Y (1) or Z (2): (1, 0, 0) about Z by a gives (cos a, sin a, 0).
    void SetRotation(int Axis, float Angle);
    // Rotation about an arbitrary axis (normalised first); for (0, 0, 1) it equals SetRotation(2, -Angle).
    void SetRotationAboutAxis(const CVector3D& Axis, float Angle);
    // Rotate about X, then Y, then Z, then translate.
    void SetTransform(float x, float y, float z, float ax, float ay, float az);
    void SetTransform(const CVector3D& Translation, const CVector3D& Angles);
    // Translate, then rotate about Z, Y and X: with negated arguments, the inverse of SetTransform. Checks itself
    // against that inverse.
    bool SetReverseTransform(float x, float y, float z, float ax, float ay, float az);
    bool SetReverseTransform(const CVector3D& Translation, const CVector3D& Angles);

    // this = One x Two; this may be neither operand.
    void Multiply(const CMatrix4X4& One, const CMatrix4X4& Two);
    // this = this x Other.
    void MultiplyBy(const CMatrix4X4& Other);

    // Points include the translation row; vectors (directions) use the upper-left 3x3 only.
    void TransformPoint(CVector3D& V) const;
    void TransformPoint(CVector3D* pOut, const CVector3D& In) const;
    void TransformVector(CVector3D& V) const;
    void TransformVector(CVector3D* pOut, const CVector3D& In) const;
    void GetXAxis(CVector3D* result) const;
    void GetYAxis(CVector3D* result) const;
    void GetZAxis(CVector3D* result) const;

    // Every element within Tolerance of Other's (a difference of exactly Tolerance still counts as equal).
    bool Equals(const CMatrix4X4& Other, float Tolerance) const;

    bool Invert();
    bool SetToInverse(const CMatrix4X4& Source);
    // Full inverse by cofactors and the determinant; a singular matrix gives non-finite elements.
    static void InvertGeneral(const CMatrix4X4& Source, CMatrix4X4* pDest);

    // The self test: a known product, random concatenations and out-and-back transforms. A failed check ends
    // the process.
    static void SelfTest(CMatrixSelfTestRandom& Random);
    // A point and a direction sent through SetTransform and back through its inverse and through
    // SetReverseTransform must come back.
    static bool TestTransform(bool Print, float x, float y, float z, float ax, float ay, float az);
};
