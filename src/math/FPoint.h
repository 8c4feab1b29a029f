// CFPoint: the 2D float point and vector of positions, velocities, directions and offsets.
#pragma once

// A plain value: two floats, no base class, copied (and relocated) bytewise. The screen's y axis points down,
// so a positive angle turns from the x axis towards the y axis, clockwise on screen. Angles are radians.
class CFPoint
{
public:
    float x = 0.0f;
    float y = 0.0f;

    CFPoint() = default;
    CFPoint(float X, float Y) : x(X), y(Y) {}

    friend CFPoint operator-(const CFPoint& A, const CFPoint& B) { return CFPoint(A.x - B.x, A.y - B.y); }
    friend CFPoint operator+(const CFPoint& A, const CFPoint& B) { return CFPoint(A.x + B.x, A.y + B.y); }
    friend CFPoint operator*(const CFPoint& A, float f) { return CFPoint(A.x * f, A.y * f); }
    CFPoint operator-() const { return CFPoint(-x, -y); }
    CFPoint& operator+=(const CFPoint& B)
    {
        x += B.x;
        y += B.y;
        return *this;
    }
    CFPoint& operator-=(const CFPoint& B)
    {
        x -= B.x;
        y -= B.y;
        return *this;
    }
    CFPoint& operator*=(float f)
    {
        x *= f;
        y *= f;
        return *this;
    }
    friend bool operator==(const CFPoint& A, const CFPoint& B) { return A.x == B.x && A.y == B.y; }

    // x·x + y·y summed in single precision; the root is taken in double precision and rounded to float.
    float GetLength() const;
    // Divides by the length; a point of length exactly 0 is left unchanged.
    void Normalize();
    // Turns the point about the origin with the table sine and cosine.
    void Rotate(float Angle);
    // Direction of the vector in [0, 2*PI].
    float GetAngle() const;
};

inline float Dot(const CFPoint& A, const CFPoint& B)
{
    return A.x * B.x + A.y * B.y;
}
