// Proxy frames: what each proxy passes on to the frame it wraps (clipped, moved, faded), and drawing through the
// window toolkit's stack of proxies into real pixels.
#include "frames/ProxyFrame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "object/ClassInfoList.h"
#include "frames/FrameCallLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Tests in this fixture hand blit types such as GetBlitNormal() to frames and proxies, so the
// blitters are set up before each test body runs.
class ProxyFrames : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

// One call made on a proxy and the exact lines the wrapped frame must then have logged. An empty
// Expected means that the proxy swallowed the call.
struct SCase
{
    const char* Name;
    std::function<void(CFrameInterface&)> Call;
    std::vector<std::string> Expected;
};

// Proxy has to wrap Log, directly or through other proxies. The log is emptied before each case,
// so Expected is compared with the whole of what one call passed on, while the proxy keeps its
// state from case to case. A mismatch is reported under the case's name and the next cases still
// run.
void RunCases(CFrameInterface& Proxy, CCallLog& Log, const std::vector<SCase>& Cases)
{
    for (const SCase& c : Cases)
    {
        Log.Log.clear();
        c.Call(Proxy);
        EXPECT_EQ(Log.Log, c.Expected) << c.Name;
    }
}

// Full alpha makes fading visible in the log: an untouched colour shows as a255, one drawn at half
// opacity as a128.
const CColor Opaque(10, 20, 30, 255);

// The rectangles are taken by value because Blit gets pointers to them and may cut them in place.
// Dummy is never created and so has no picture; the cases look at the rectangles and the blend
// level that arrive.
void BlitSource(CFrameInterface& f, CRect Source, CRect Dest)
{
    CFrame Dummy;
    f.Blit(&Dummy, &Source, &Dest, &GetBlitNormal());
}

// For 16-bit frames alone: the row table counts in pixels, so the column is added before the sum
// is doubled into bytes. The coordinates are not checked against the frame's size.
u16 At(CFrame& Frame, int x, int y)
{
    u16 v;
    std::memcpy(&v, Frame.m_pBuffer + (Frame.m_pRowTable[y] + x) * 2, 2);
    return v;
}
} // namespace

TEST_F(ProxyFrames, ClippedProxyKeepsDrawingInsideItsRectangle)
{
    CCallLog Log;
    CClippedProxyFrame Proxy(&Log);
    // Right and bottom are exclusive: column 10 is drawn and column 50 is not, so a horizontal
    // line across the whole frame ends at 49.
    const CRect Clip(10, 10, 50, 40);
    Proxy.SetClippingRect(&Clip);
    // The first fill has its corners swapped. It must be put in order before it is clipped:
    // 100,100,0,0 becomes 0,0,100,100, and cutting that to the clipping rectangle leaves
    // 10,10,50,40.
    RunCases(
        Proxy, Log,
        {{"fill", [](CFrameInterface& f) { f.FillRect(CRect(100, 100, 0, 0), Opaque); }, {"FillRect 10,10,50,40 a255"}},
         {"fill outside", [](CFrameInterface& f) { f.FillRect(CRect(50, 10, 60, 20), Opaque); }, {}},
         {"pixel on the right edge", [](CFrameInterface& f) { f.SetPixel(50, 20, Opaque); }, {}},
         {"pixel at the corner", [](CFrameInterface& f) { f.SetPixel(10, 10, Opaque); }, {"SetPixel 10,10 a255"}},
         {"read outside", [](CFrameInterface& f) { EXPECT_EQ(f.GetPixel(9, 10), 0u); }, {}},
         {"line", [](CFrameInterface& f) { f.DrawLine(0, 20, 99, 20, Opaque); }, {"DrawLine 10,20,49,20"}},
         {"float line",
          [](CFrameInterface& f) { f.DrawLineF(20.0f, 0.0f, 20.0f, 45.0f, Opaque, 3.0f); },
          {"DrawLineF 20,10,20,39 w3"}},
         {"blit cut on the left",
          [](CFrameInterface& f) {
              // Cutting the destination moves the source along with it: the left edge goes from 0
              // to 10, so the source starts at 10 too and the pixels keep their places.
              BlitSource(f, {0, 0, 20, 20}, {0, 15, 20, 35});
          },
          {"Blit 10,0,20,20 10,15,20,35 level 255"}},
         {"blit outside",
          [](CFrameInterface& f) {
              BlitSource(f, {0, 0, 5, 5}, {60, 0, 65, 5});
          },
          {}},
         {"remap", [](CFrameInterface& f) { f.RemapRect(CRect(0, 0, 20, 20), nullptr); }, {"RemapRect 10,10,20,20"}},
         {"interface clear passes unchanged",
          [](CFrameInterface& f) { f.ClearRect(CRect(0, 0, 5, 5)); },
          {"ClearRect 0,0,5,5"}},
         {"extended blit is not clipped",
          [](CFrameInterface& f) {
              CBlitXParams p(nullptr, 0.0f, 0.0f);
              f.BlitX(p);
          },
          {"BlitX 0,0 a255"}}});
    CRect r(0, 0, 20, 20);
    // The overload that takes a pointer clips and writes the result back into the caller's
    // rectangle, unlike the one taking a reference in the cases above, which passes its rectangle
    // on as it is.
    Proxy.ClearRect(&r);
    EXPECT_EQ(r, CRect(10, 10, 20, 20));
    EXPECT_EQ(Log.Log.back(), "ClearRect 10,10,20,20");

    Proxy.GetRect(&r);
    EXPECT_EQ(r, Clip);
    // A clipping rectangle past the frame: an empty rectangle, while the size stays the clipping rectangle's.
    const CRect Beyond(120, 60, 130, 80);
    Proxy.SetClippingRect(&Beyond);
    Proxy.GetRect(&r);
    // The right and bottom edges stop at the left and top ones, so a rectangle wholly past the
    // frame comes out empty at its own corner and never with a negative size.
    EXPECT_EQ(r, CRect(120, 60, 120, 60));
    EXPECT_EQ(Proxy.GetWidth(), 10u);
    EXPECT_EQ(Proxy.GetHeight(), 20u);
    // A proxy given neither a frame nor a clipping rectangle must still be able to answer for its
    // size.
    CClippedProxyFrame Unset;
    EXPECT_EQ(Unset.GetWidth(), 0u);
}

TEST_F(ProxyFrames, ClippedProxyLargerThanItsFrameIsReadOnlyWhereItsFrameHasPixels)
{
    // A 10 x 10 frame behind a clipping rectangle of 64 x 64: blits from it, with explicit 64 x 64 rects, read and
    // draw the 10 x 10 pixels that exist and nothing else (the sanitizer build sees any read past them).
    CFrame Real;
    Real.Create(10, 10, 16);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // The values run from 1 to 100 along the rows, (9, 9) holding 1 + 9 + 90 = 100. Each
            // pixel has its own value and none equals the white of the destination, so a shifted
            // pixel and an undrawn one can both be told from a right one.
            const u16 v = static_cast<u16>(1 + x + 10 * y);
            std::memcpy(Real.m_pBuffer + (Real.m_pRowTable[y] + x) * 2, &v, 2);
        }
    CClippedProxyFrame Proxy(&Real);
    const CRect Clip(0, 0, 64, 64);
    Proxy.SetClippingRect(&Clip);
    // Both the plain and the transparent type are tried, each into a new white destination, so
    // pixels left by the first cannot hide a miss of the second.
    for (CBlitType* pType : {static_cast<CBlitType*>(&GetBlitNormal()), static_cast<CBlitType*>(&GetBlitTrans())})
    {
        CFrame Dest;
        Dest.Create(64, 64, 16);
        Dest.Fill(CColor(255, 255, 255, 255));
        // Declared inside the loop because Blit may cut them: the second type has to start from
        // the full 64 x 64 again.
        CRect SourceRect(0, 0, 64, 64), DestRect(0, 0, 64, 64);
        Dest.Blit(&Proxy, &SourceRect, &DestRect, pType);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(At(Dest, x, y), x < 10 && y < 10 ? 1 + x + 10 * y : 0xFFFF) << x << "," << y;
    }
    // Copies take the proxy's rectangle, which is the frame's.
    CFrame Copy;
    Copy.CopyFrom(&Proxy);
    // The proxy's own GetWidth answers with the clipping rectangle's 64, so a copy sized by it
    // would reach past the 10 x 10 pixels there are.
    EXPECT_EQ(Copy.GetWidth(), 10u);
    EXPECT_EQ(At(Copy, 9, 9), 100);
}

TEST_F(ProxyFrames, OffsetProxyMovesEveryCoordinate)
{
    CCallLog Log;
    // The offset is subtracted on the way in and added to what comes back: the proxy's (10, 20) is
    // the wrapped frame's (0, 0).
    COffsetProxyFrame Proxy(&Log, CPoint(10, 20));
    RunCases(
        Proxy, Log,
        {{"pixel", [](CFrameInterface& f) { f.SetPixel(10, 20, Opaque); }, {"SetPixel 0,0 a255"}},
         {"read", [](CFrameInterface& f) { EXPECT_EQ(f.GetPixel(10, 20), 7u); }, {"GetPixel 0,0"}},
         {"fill", [](CFrameInterface& f) { f.FillRect(CRect(10, 20, 30, 40), Opaque); }, {"FillRect 0,0,20,20 a255"}},
         {"line", [](CFrameInterface& f) { f.DrawLine(10, 20, 15, 25, Opaque); }, {"DrawLine 0,0,5,5"}},
         {"float line",
          [](CFrameInterface& f) { f.DrawLineF(12.0f, 22.0f, 15.0f, 25.0f, Opaque, 1.0f); },
          {"DrawLineF 2,2,5,5 w1"}},
         {"blit",
          [](CFrameInterface& f) {
              BlitSource(f, {0, 0, 5, 5}, {10, 20, 15, 25});
          },
          {"Blit 0,0,5,5 0,0,5,5 level 255"}},
         {"remap", [](CFrameInterface& f) { f.RemapRect(CRect(10, 20, 11, 21), nullptr); }, {"RemapRect 0,0,1,1"}},
         {"interface clear passes unchanged",
          [](CFrameInterface& f) { f.ClearRect(CRect(0, 0, 5, 5)); },
          {"ClearRect 0,0,5,5"}}});
    // The position goes in as 15 - 10 and 25 - 20. The drawn rectangle travels the other way:
    // 0,0,4,4 in the wrapped frame is handed to the caller as 10,20,14,24.
    CBlitXParams Params(nullptr, 15.0f, 25.0f);
    Proxy.BlitX(Params);
    EXPECT_EQ(Log.Log.back(), "BlitX 5,5 a255");
    EXPECT_EQ(Params.m_DrawnRect, CRect(10, 20, 14, 24)); // in the proxy's coordinates
    CRect r(10, 20, 12, 22);
    Proxy.ClearRect(&r);
    EXPECT_EQ(Log.Log.back(), "ClearRect 0,0,2,2");
    EXPECT_EQ(r, CRect(10, 20, 12, 22)); // a copy is moved
    Proxy.GetRect(&r);
    // The wrapped frame's 0,0,100,50 seen through the proxy, so the offset is added to all four
    // edges.
    EXPECT_EQ(r, CRect(10, 20, 110, 70));
    EXPECT_EQ(Proxy.GetXOffset(), 10);
    // The proxy reports the wrapped frame's memory plus one pointer.
    EXPECT_EQ(Proxy.GetMemoryUsage(), Log.GetMemoryUsage() + sizeof(void*));
}

TEST_F(ProxyFrames, OffsetClippedProxyMovesThenClips)
{
    CCallLog Log;
    // The wrapped frame gets offsets of its own, so that the sums checked further down show
    // whether the proxy adds to them or replaces them.
    Log.SetOffset(-1, -2);
    COffsetClippedProxyFrame Proxy(&Log);
    Proxy.SetOffset(10, 20);
    Proxy.SetClippingRect(CRect(10, 20, 60, 40)); // the wrapped frame's {0, 0, 50, 20}
    RunCases(
        Proxy, Log,
        {{"fill", [](CFrameInterface& f) { f.FillRect(CRect(0, 0, 1000, 1000), Opaque); }, {"FillRect 0,0,50,20 a255"}},
         {"pixel", [](CFrameInterface& f) { f.SetPixel(10, 20, Opaque); }, {"SetPixel 0,0 a255"}},
         {"pixel right of the visible part", [](CFrameInterface& f) { f.SetPixel(60, 20, Opaque); }, {}},
         {"line", [](CFrameInterface& f) { f.DrawLine(0, 25, 200, 25, Opaque); }, {"DrawLine 0,5,49,5"}},
         {"blit",
          [](CFrameInterface& f) {
              // Moved by the offset, the destination is 30,0,60,5. The wrapped frame's visible
              // part ends at 50, so 10 columns go from the right of both rectangles and the source
              // ends at 20.
              BlitSource(f, {0, 0, 30, 5}, {40, 20, 70, 25});
          },
          {"Blit 0,0,20,5 30,0,50,5 level 255"}},
         {"extended blit is moved, not clipped",
          [](CFrameInterface& f) {
              // 500 - 10 = 490 lies far right of the visible part and still arrives, so clipping
              // is left to whoever makes this call.
              CBlitXParams p(nullptr, 500.0f, 20.0f);
              f.BlitX(p);
          },
          {"BlitX 490,0 a255"}}});
    CRect r(0, 0, 30, 30);
    Proxy.ClearRect(&r);
    // The caller's rectangle comes back moved as well as clipped: 0,0,30,30 becomes -10,-20,20,10
    // and then 0,0,20,10, in the wrapped frame's coordinates. COffsetProxyFrame leaves its
    // caller's rectangle alone.
    EXPECT_EQ(r, CRect(0, 0, 20, 10));
    Proxy.GetRect(&r);
    EXPECT_EQ(r, CRect(10, 20, 60, 40));
    // The wrapped frame's offsets and the proxy's add up: -1 + 10 = 9 across and -2 + 20 = 18
    // down.
    EXPECT_EQ(Proxy.GetXOffset(), 9);
    EXPECT_EQ(Proxy.GetYOffset(), 18);
    EXPECT_EQ(Proxy.GetWidth(), 50u);
    EXPECT_EQ(Proxy.GetPalette(), nullptr);
    // 999999 is the largest offset accepted in either direction; one more ends the program with a
    // message that holds the value. The death test makes that call in a child process, so this one
    // goes on.
    Proxy.SetOffset(999999, -999999);
    EXPECT_DEATH(Proxy.SetOffset(1000000, 0), "1000000");
}

TEST_F(ProxyFrames, OpacityProxyFadesColoursAndBlits)
{
    CCallLog Log;
    COpacityProxyFrame Proxy(&Log, 0.5f);
    // Alpha is multiplied by the opacity and rounded, halves going up: 255 becomes 127.5 and then
    // 128, and 3 becomes 1.5 and then 2. Blits fade through the blend level of their type instead.
    RunCases(Proxy, Log,
             {{"fill", [](CFrameInterface& f) { f.FillRect(CRect(0, 0, 1, 1), Opaque); }, {"FillRect 0,0,1,1 a128"}},
              {"faint pixel", [](CFrameInterface& f) { f.SetPixel(1, 2, CColor(1, 2, 3, 3)); }, {"SetPixel 1,2 a2"}},
              {"whole fill", [](CFrameInterface& f) { f.Fill(Opaque); }, {"Fill a128"}},
              {"blit at half level",
               [](CFrameInterface& f) {
                   BlitSource(f, {0, 0, 1, 1}, {0, 0, 1, 1});
               },
               {"Blit 0,0,1,1 0,0,1,1 level 128"}},
              {"extended blit",
               [](CFrameInterface& f) {
                   CBlitXParams p(nullptr, 1.0f, 1.0f);
                   f.BlitX(p);
               },
               {"BlitX 1,1 a128"}},
              {"reads pass", [](CFrameInterface& f) { f.GetPixel(3, 4); }, {"GetPixel 3,4"}}});
    // The blit type is shared by its users, so a level left at one half would fade later blits
    // that have nothing to do with this proxy.
    EXPECT_EQ(GetBlitNormal().GetBlendLevel(), 1.0f); // set back after the blit

    Proxy.SetOpacity(0.0f);
    CFrame Dummy;
    CRect s(0, 0, 1, 1), d(0, 0, 1, 1);
    // At zero opacity a blit reports that it drew nothing.
    EXPECT_FALSE(Proxy.Blit(&Dummy, &s, &d, &GetBlitNormal()));
    Proxy.FillRect(CRect(0, 0, 1, 1), Opaque);
    Proxy.DrawLine(0, 0, 1, 1, Opaque);
    Log.Log.clear();
    Proxy.SetPixel(0, 0, Opaque);
    EXPECT_TRUE(Log.Log.empty());
}

TEST_F(ProxyFrames, ChildWindowDrawsIntoItsPartOfTheParent)
{
    CFrame Parent;
    Parent.Create(64, 64, 16);
    // Drawn directly in the parent's coordinates, without proxies, as the picture that the stack
    // has to reproduce.
    CFrame Expected;
    Expected.Create(64, 64, 16);
    CFrame Sprite;
    Sprite.Create(8, 8, 16);
    Sprite.Fill(CColor(255, 255, 255, 255));

    COffsetClippedProxyFrame Child(&Parent);
    // The child's origin lies at (16, 8) of the parent; its visible area is given in its own coordinates.
    Child.SetOffset(-16, -8);
    Child.SetClippingRect(CRect(0, 0, 24, 22));
    // Calls go through the opacity proxy first, then the child, then the parent. At full opacity
    // this layer must change nothing.
    COpacityProxyFrame Faded(&Child, 1.0f);
    Faded.FillRect(CRect(-5, -5, 100, 100), CColor(255, 0, 0, 255));
    // The sprite lands at (36, 26) of the parent and would reach 44,34. The child's area ends at
    // 40,30, so a 4 x 4 corner of it is left.
    Faded.BlitClipped(&Sprite, 20, 18, &GetBlitNormal());
    Faded.DrawLine(0, 0, 30, 0, CColor(0, 255, 0, 255));

    Expected.FillRect(CRect(16, 8, 40, 30), CColor(255, 0, 0, 255));
    const CRect ChildArea(16, 8, 40, 30);
    Expected.BlitClipped(&Sprite, 36, 26, &ChildArea, &GetBlitNormal());
    Expected.DrawLine(16, 8, 39, 8, CColor(0, 255, 0, 255));
    // The whole parent is compared, so a pixel drawn outside the child's area fails the test as
    // well.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(At(Parent, x, y), At(Expected, x, y)) << x << "," << y;
}

TEST_F(ProxyFrames, ProxiesAreCreatedByName)
{
    for (const char* Name :
         {"CProxyFrame", "CClippedProxyFrame", "COffsetProxyFrame", "COffsetClippedProxyFrame", "COpacityProxyFrame"})
    {
        // The object belongs to the caller, which deletes it through its CObject pointer.
        CObject* p = CClassInfoList::Instance()->CreateObject(Name, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr) << Name;
        EXPECT_TRUE(p->IsA(CProxyFrame::SGetClassInfo())) << Name;
        delete p;
    }
}

// A proxy hears every call that draws or reads pixels before passing it on (a recording proxy ends its recording
// there), and none of the calls that only describe the frame.
TEST_F(ProxyFrames, EveryCallOnPixelsPassesThroughTheHook)
{
    // Counts the calls to the hook and otherwise behaves as the plain proxy. PassThrough is
    // protected, so a derived class is needed to see it.
    class CHooked : public CProxyFrame
    {
    public:
        using CProxyFrame::CProxyFrame;
        int Heard = 0;

    protected:
        void PassThrough() override { ++Heard; }
    };
    CFrame Frame, Source;
    Frame.Create(8, 8, 16);
    Source.Create(2, 2, 16);
    CHooked Proxy(&Frame);
    CColor Colour;
    CRect Rect;
    // bPixels tells whether the call must be heard. The calls capture the locals above by
    // reference, so the table must not outlive them.
    const struct
    {
        const char* What;
        bool bPixels;
        std::function<void()> Call;
    } kCases[] = {
        {"blit", true, [&] { Proxy.BlitClipped(&Source, 1, 1, &GetBlitNormal()); }},
        {"fill rect", true, [&] { Proxy.FillRect(CRect(0, 0, 2, 2), g_OpaqueWhite); }},
        {"line", true, [&] { Proxy.DrawLine(0, 0, 3, 0, g_OpaqueWhite); }},
        {"smoothed line", true, [&] { Proxy.DrawLineF(0, 0, 3, 1, g_OpaqueWhite, 1); }},
        {"pixel", true, [&] { Proxy.SetPixel(1, 1, g_OpaqueWhite); }},
        {"remap", true, [&] { Proxy.RemapRect(CRect(0, 0, 1, 1), nullptr); }},
        {"clear", true, [&] { Proxy.Clear(); }},
        {"clear rect", true, [&] { Proxy.ClearRect(CRect(0, 0, 1, 1)); }},
        {"fill", true, [&] { Proxy.Fill(g_OpaqueWhite); }},
        {"fill with byte", true, [&] { Proxy.FillWithByte(0); }},
        {"buffer", true, [&] { (void)Proxy.GetBuffer(CRect(0, 0, 1, 1)); }},
        {"buffer to read", true, [&] { (void)Proxy.GetBufferForRead(); }},
        {"a plane", true, [&] { (void)Proxy.GetBuffer80(); }},
        {"pixel read", true, [&] { (void)Proxy.GetPixel(1, 1); }},
        {"colour read", true, [&] { (void)Proxy.GetPixelColor(1, 1, &Colour); }},
        {"hit test", true, [&] { (void)Proxy.HitTest(1, 1); }},
        {"rect", false, [&] { Proxy.GetRect(&Rect); }},
        {"size and depth", false, [&] { (void)(Proxy.GetWidth() + Proxy.GetHeight() + Proxy.GetBitDepth()); }},
        {"offsets and flags", false, [&] { (void)(Proxy.GetXOffset() + Proxy.GetYOffset() + Proxy.GetFlags()); }},
    };
    for (const auto& Case : kCases)
    {
        SCOPED_TRACE(Case.What);
        Proxy.Heard = 0;
        Case.Call();
        // Exactly one, not at least one: a call that the proxy builds on another of its calls must
        // not be heard twice.
        EXPECT_EQ(Proxy.Heard, Case.bPixels ? 1 : 0);
    }
}
