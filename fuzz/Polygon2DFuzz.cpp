// Fuzz target: the binary polygon read, then the queries and copies a collision outline goes through.
#include "FuzzSupport.h"

#include "files/File.h"
#include "foundation/Debug.h"
#include "files/MemFileBuf.h"
#include "math/Collide.h"
#include "math/Polygon2D.h"

// Reads a polygon and stops if that fails; otherwise queries it with fixed shapes and moves, then
// edits and writes out a copy rather than the original.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    CFile File;
    File.Attach(JNEW CMemFileBuf(const_cast<uint8_t*>(pData), static_cast<u32>(Size), 0), CFile::modeRead);
    CPolygon2D Polygon;
    if (!Polygon.Read(File)) return 0;
    // A second polygon from what follows, when there is one.
    CPolygon2D Other;
    // When the second read fails, Overlaps still runs, with the polygon tested against its own
    // copy placed at (2, 1).
    if (!Other.Read(File)) Other = Polygon;
    Polygon.IsPointInside(1.0f, 2.0f);
    Polygon.IsCircleTouching(3.0f, -4.0f, 5.0f);
    Polygon.Overlaps(CFPoint(0.0f, 0.0f), &Other, CFPoint(2.0f, 1.0f));
    CMoveVector Move;
    Move.vector = CFPoint(30.0f, 20.0f);
    // The length of (30, 20), the square root of 900 + 400; dividing by it makes direction a unit
    // vector.
    Move.length = 36.05551f;
    Move.direction = CFPoint(30.0f / Move.length, 20.0f / Move.length);
    CCollideOutputs Out;
    Polygon.CollideCircle(CFPoint(0.0f, 0.0f), CFPoint(-10.0f, -10.0f), 4.0f, Move, &Out);
    Out.ResetFraction();
    Polygon.CollideLine(CFPoint(0.0f, 0.0f), CFPoint(-10.0f, 5.0f), Move, &Out);
    CPolygon2D Copy(Polygon);
    Copy.Close();
    Copy.InsertPoint(0.5f, 0.5f, 0);
    // Index 1 exists only when there are at least two points.
    if (Copy.GetNumPoints() > 1) Copy.RemovePoint(1);
    CFile Out2;
    Out2.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite);
    Copy.Write(Out2);
    return 0;
}
