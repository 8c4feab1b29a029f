// CRetainedDrawingFrame: drawing kept in the back buffer between pictures looks exactly as drawing everything again,
// repaints only the cells that changed, and draws straight from a call it cannot record.
#include "frames/RetainedDrawingFrame.h"

#include "blit/BlitAsShadow.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "foundation/Point.h"
#include "frames/DirtyRectFrame.h"
#include "frames/FilterRLE.h"
#include "support/FramePixels.h"
#include "support/MemoChecking.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
class RetainedDrawing : public ::testing::Test
{
protected:
    // Every memo's hit is drawn anew too and compared.
    void SetUp() override
    {
        InitBlitters();
        CheckDrawingMemos();
    }
    void TearDown() override { CheckDrawingMemos(false); }
};

// A display that counts the pixels presented to it.
class CPresentCounter : public CFrame
{
public:
    CPresentCounter(int Width, int Height) { Create(Width, Height, 16); }
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override
    {
        Presented += pDestRect->Width() * pDestRect->Height();
        return CFrame::Blit(pSource, pSourceRect, pDestRect, pBlitType);
    }
    int Presented = 0;
};

// One picture of a small playfield: sprites with translucent shadows, a line and a pixel, then a foreground drawn
// again (restricted, as over the static layer) over what was drawn; Straight names the call before which a pixel is
// read, so that the rest of the picture goes straight to the back buffer.
struct SPicture
{
    const char* What;
    std::vector<CPoint> Sprites;
    bool bLine = true;
    int Straight = -1;
    bool bRetain = true;
    u32 SpriteColour = 200;
    bool bSmooth = false;
};

const int kWidth = 160, kHeight = 96;

class CPlayfieldPictures
{
public:
    CPlayfieldPictures()
    {
        m_Background.Create(kWidth, kHeight, 16);
        for (int y = 0; y < kHeight; ++y)
            m_Background.FillRect(CRect(0, y, kWidth, y + 1), CColor(static_cast<u32>(y * 2), 40, 200, 255));
        // The foreground: an opaque bar, keyed out elsewhere; the static layer holds it already.
        m_Foreground.Create(kWidth, kHeight, 16);
        m_Foreground.FillRect(CRect(0, 60, kWidth, 66), CColor(20, 250, 20, 255));
        m_Background.BlitClipped(&m_Foreground, 0, 0, &GetBlitTrans());
        m_Sprite.Create(10, 10, 16);
        m_Sprite.Fill(CColor(250, m_SpriteColour, 0, 255));
    }

    // Draws the picture through pFrame; pBackBuffer (when given) gets the foreground's restricted mode.
    void Draw(CFrameInterface* pFrame, CDirtyRectFrame* pBackBuffer, const SPicture& Picture)
    {
        if (Picture.SpriteColour != m_SpriteColour)
        {
            // Made again: same address, new pixels.
            m_Sprite.Create(10, 10, 16);
            m_Sprite.Fill(CColor(250, Picture.SpriteColour, 0, 255));
            m_SpriteColour = Picture.SpriteColour;
        }
        int Call = 0;
        const auto Next = [&] {
            if (Call++ == Picture.Straight) (void)pFrame->GetPixel(0, 0);
        };
        for (const CPoint& At : Picture.Sprites)
        {
            Next();
            pFrame->FillRect(CRect(At.x + 3, At.y + 3, At.x + 13, At.y + 13), CColor(0, 0, 0, 100));
        }
        for (const CPoint& At : Picture.Sprites)
        {
            Next();
            pFrame->BlitClipped(&m_Sprite, At.x, At.y, &GetBlitNormal());
        }
        Next();
        if (Picture.bLine) pFrame->DrawLine(5, 80, 150, 80, g_OpaqueWhite);
        if (Picture.bSmooth) pFrame->DrawLineF(10.5f, 20.0f, 140.0f, 85.5f, CColor(255, 255, 255, 255), 1.0f);
        pFrame->SetPixel(80, 5, g_OpaqueBlack);
        Next();
        if (pBackBuffer) pBackBuffer->SetTrackingMode(CDirtyRectFrame::kTrackRestricted);
        pFrame->BlitClipped(&m_Foreground, 0, 0, &GetBlitTrans());
        if (pBackBuffer) pBackBuffer->SetTrackingMode(CDirtyRectFrame::kTrackNormal);
    }

    // The picture drawn whole over the background (pWhole made once: a frame freed or made again between pictures
    // would have every kept cell repainted).
    void DrawWhole(CFrame* pWhole, const SPicture& Picture)
    {
        pWhole->BlitClipped(&m_Background, 0, 0, &GetBlitNormal());
        Draw(pWhole, nullptr, Picture);
    }

    CFrame m_Background, m_Foreground, m_Sprite;
    u32 m_SpriteColour = 200;
};
} // namespace

// Every picture, drawn the kept way (a translucent window kept too, over part of the field), must equal the same
// picture drawn whole: pictures at rest, sprites moving under the window and across cells, a line going away, a
// sprite made again at the same address, a smoothed line, a call that ends the recording half-way, a picture drawn
// straight.
TEST_F(RetainedDrawing, KeptDrawingLooksAsIfEverythingWereDrawnEveryTime)
{
    CPlayfieldPictures Field;
    const CRect Window(90, 10, 150, 50);
    const SPicture kPictures[] = {
        {"first picture", {{10, 10}, {40, 30}}},
        {"at rest", {{10, 10}, {40, 30}}},
        {"one moves a pixel", {{11, 10}, {40, 30}}},
        {"one moves under the window", {{11, 10}, {95, 20}}},
        {"and across a cell edge", {{11, 10}, {120, 28}}},
        {"the line goes", {{11, 10}, {120, 28}}, false},
        {"on the foreground bar", {{11, 58}, {120, 28}}, false},
        {"a sprite made again in place", {{11, 58}, {120, 28}}, false, -1, true, 90},
        {"a read half-way", {{11, 58}, {121, 28}}, false, 2, true, 90},
        {"after it, at rest", {{11, 58}, {121, 28}}, false, -1, true, 90},
        {"drawn straight", {{30, 58}, {121, 28}}, true, -1, false, 90},
        {"kept again", {{30, 58}, {121, 30}}, true, -1, true, 90},
        {"a smoothed line", {{30, 58}, {121, 30}}, true, -1, true, 90, true},
        {"it stays", {{30, 58}, {121, 30}}, true, -1, true, 90, true},
        {"a sprite moves under it", {{30, 50}, {121, 30}}, true, -1, true, 90, true},
        {"it goes", {{30, 50}, {121, 30}}, true, -1, true, 90, false},
        {"a sprite goes", {{30, 50}}, true, -1, true, 90},
        {"and comes back elsewhere", {{30, 50}, {60, 70}}, true, -1, true, 90},
        {"a read first", {{2, 2}}, true, 0, true, 90},
        {"everything gone", {}, false},
    };
    CDirtyRectFrame Kept;
    Kept.Create(kWidth, kHeight, 16);
    Kept.SetNumBuffers(1);
    Kept.SetBackgroundFrame(&Field.m_Background);
    CRetainedDrawingFrame Play;
    CPresentCounter Display(kWidth, kHeight);
    CFrame Whole;
    Whole.Create(kWidth, kHeight, 16);
    for (const SPicture& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        Kept.SetRetainedZone(Window);
        Kept.Clear();
        Play.Begin(&Kept, Picture.bRetain);
        Field.Draw(&Play, &Kept, Picture);
        Play.End();
        Kept.SetTrackingMode(CDirtyRectFrame::kTrackRetained);
        Kept.FillRect(Window, CColor(255, 255, 255, 128));
        Kept.SetTrackingMode(CDirtyRectFrame::kTrackNormal);
        Kept.SetRetainedZone(CRect());
        Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
        Field.DrawWhole(&Whole, Picture);
        Whole.FillRect(Window, CColor(255, 255, 255, 128));
        EXPECT_EQ(CountDiffering(Kept, Whole), 0);
    }
}

// What stands still is neither repainted nor presented; a moved sprite repaints where it and its shadow were and are,
// nothing else.
TEST_F(RetainedDrawing, OnlyWhatChangedIsRepaintedAndPresented)
{
    CPlayfieldPictures Field;
    CDirtyRectFrame Kept;
    Kept.Create(kWidth, kHeight, 16);
    Kept.SetNumBuffers(1);
    Kept.SetBackgroundFrame(&Field.m_Background);
    CRetainedDrawingFrame Play;
    CPresentCounter Display(kWidth, kHeight);
    const auto Show = [&](const SPicture& Picture) {
        Display.Presented = 0;
        Kept.Clear();
        Play.Begin(&Kept, true);
        Field.Draw(&Play, &Kept, Picture);
        Play.End();
        Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
    };
    const SPicture Rest = {"", {{40, 40}}, false};
    Show(Rest);
    Show(Rest);
    Show(Rest);
    EXPECT_EQ(Play.GetNumPixelsRepainted(), 0u);
    EXPECT_EQ(Display.Presented, 0);
    // The sprite (10 x 10) and its shadow (10 x 10, 3 pixels further) moved to 104: the 13 x 13 box of the two is
    // repainted where they were and where they are, nothing else. The back buffer presents the two 32 x 32 cells of
    // its grid that hold them.
    const SPicture Moved = {"", {{104, 40}}, false};
    Show(Moved);
    EXPECT_EQ(Play.GetNumPixelsRepainted(), 2u * 13 * 13);
    EXPECT_GT(Display.Presented, 0);
    EXPECT_LE(Display.Presented, 2 * 32 * 32);
    // A smoothed line at rest stands too.
    const SPicture Lined = {"", {{104, 40}}, false, -1, true, 200, true};
    Show(Lined);
    Show(Lined);
    Show(Lined);
    EXPECT_EQ(Play.GetNumPixelsRepainted(), 0u);
    EXPECT_EQ(Display.Presented, 0);
}

// A sprite drawn again from another frame of its size redraws where the two frames' pixels differ, and its shadow,
// which darkens by the shape alone, where their shapes differ: covered pixels, translucent runs (copied or filled)
// and alpha, never colours. The sprite's opaque pixels are drawn over what it drew before, and the few pixels that
// changed to translucent or to a hole are repainted; where a translucent fill drawn after it, or a window kept in the
// back buffer above it, covers the sprite, the place is repainted whole. Every picture equals the picture drawn whole.
TEST_F(RetainedDrawing, ASpriteAndItsShadowRedrawWhereTheirFramesDiffer)
{
    CPlayfieldPictures Field;
    CDirtyRectFrame Kept;
    Kept.Create(kWidth, kHeight, 16);
    Kept.SetNumBuffers(1);
    Kept.SetBackgroundFrame(&Field.m_Background);
    CRetainedDrawingFrame Play;
    CPresentCounter Display(kWidth, kHeight);
    CFrame Whole, Sprite;
    Whole.Create(kWidth, kHeight, 16);
    // The shadow and the sprite (12 x 8) apart, in cells of their own; the fill over the sprite's right end.
    bool bFilled = false, bWindowWas = false;
    const auto Draw = [&](CFrameInterface* pFrame) {
        pFrame->BlitClipped(&Sprite, 10, 8, &GetBlitAsShadow());
        pFrame->BlitClipped(&Sprite, 66, 44, &GetBlitNormal());
        if (bFilled) pFrame->FillRect(CRect(70, 36, 80, 52), CColor(255, 255, 255, 100));
    };
    const int kSprite = 12 * 8;
    const std::vector<u8> Solid(kSprite, 255);
    const auto With = [&](std::initializer_list<std::pair<int, u8>> Alphas) {
        std::vector<u8> v = Solid;
        for (const auto& [At, Alpha] : Alphas)
            v[static_cast<std::size_t>(At)] = Alpha;
        return v;
    };
    const std::vector<u8> Corner = With({{95, 128}}), Fainter = With({{95, 60}}), Holed = With({{95, 60}, {0, 0}}),
                          Pair = With({{95, 60}, {0, 0}, {29, 102}, {30, 102}});
    const struct
    {
        const char* What;
        u16 Colour; // 0: a colour of its own at every pixel (copied runs), 1: the same but pixel 40, 2: but pixels
                    // 11 and 84 (two corners), else one colour
        const std::vector<u8>* pAlphas;
        int Repainted; // the sprite's pixels and the shadow's; -1: not counted
        int DrawnOver; // the sprite's box
        bool bFilled = false;
        bool bWindow = false; // a window kept in the back buffer over the sprite's right end
    } kPictures[] = {
        {"first picture", 0x1234, &Solid, -1, 0},
        {"at rest", 0x1234, &Solid, 0, 0},
        {"another colour", 0xF800, &Solid, 0, kSprite},
        {"colours of its own", 0, &Solid, 0, kSprite},
        {"one of them changed", 1, &Solid, 0, 1},
        {"and back", 0, &Solid, 0, 1},
        {"a translucent corner", 0, &Corner, 1 + 1, 1},
        {"fainter", 0, &Fainter, 1 + 1, 1},
        {"two corners around the translucent one", 2, &Fainter, 0, kSprite},
        {"one colour again", 0x07E0, &Fainter, 1, kSprite},
        {"a hole at the other corner", 0x07E0, &Holed, 1 + 1, 1},
        {"a translucent pair, filled", 0x07E0, &Pair, 2 + 2, 2},
        // The three translucent pixels share a cell of the grid: their box in it is repainted (7 x 6).
        {"copied (a copy darkens a little more)", 0, &Pair, 7 * 6 + 2, kSprite},
        {"solid again", 0, &Solid, 12 * 8, kSprite},
        {"a fill over it", 0, &Solid, -1, 0, true},
        {"another colour under the fill", 0xF800, &Solid, kSprite, 0, true},
        {"a window kept over it", 0xF800, &Solid, -1, 0, false, true},
        {"another colour under the window", 0x07E0, &Solid, kSprite, 0, false, true},
    };
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        std::vector<u16> Colours(kSprite, Picture.Colour);
        for (std::size_t i = 0; i < Colours.size() && Picture.Colour <= 2; ++i)
            Colours[i] = static_cast<u16>(0x0841 * (i % 30 + 1));
        if (Picture.Colour == 1) Colours[40] = 0xFFFF;
        if (Picture.Colour == 2) Colours[11] = Colours[84] = 0xFFFF;
        MakeRunLength16(Sprite, 12, 8, Colours, Picture.pAlphas);
        MarkRunLengthFrameChecked(&Sprite);
        ASSERT_TRUE(Sprite.GetFlags() & kRunLengthCheckedFlag);
        bFilled = Picture.bFilled;
        // Drawn around its middle, as sprites are.
        Sprite.m_XOffset = -6;
        Sprite.m_YOffset = -4;
        const CRect Window(68, 30, 90, 60);
        const CColor WindowColour(255, 255, 255, 160);
        Kept.SetRetainedZone(Picture.bWindow ? Window : CRect());
        Kept.Clear();
        // A window that opens has its place repainted, as the window tree has it.
        if (Picture.bWindow && !bWindowWas) Kept.Repaint(Window);
        bWindowWas = Picture.bWindow;
        Play.Begin(&Kept, true);
        Draw(&Play);
        Play.End();
        if (Picture.bWindow)
        {
            Kept.SetTrackingMode(CDirtyRectFrame::kTrackRetained);
            Kept.FillRect(Window, WindowColour);
            Kept.SetTrackingMode(CDirtyRectFrame::kTrackNormal);
        }
        Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
        if (Picture.Repainted >= 0)
        {
            EXPECT_EQ(Play.GetNumPixelsRepainted(), static_cast<u32>(Picture.Repainted));
        }
        EXPECT_EQ(Play.GetNumPixelsDrawnOver(), static_cast<u32>(Picture.DrawnOver));
        Whole.BlitClipped(&Field.m_Background, 0, 0, &GetBlitNormal());
        Draw(&Whole);
        if (Picture.bWindow) Whole.FillRect(Window, WindowColour);
        EXPECT_EQ(CountDiffering(Kept, Whole), 0);
        EXPECT_EQ(CountDiffering(Display, Whole), 0);
    }
}

// A stretch of calls recorded again from the last picture draws as the calls made again would: every picture equals
// the picture drawn whole, also where a sprite moves under the stretch. Nothing is repeated from a picture kept on
// another back buffer, nor into a picture whose recording ended.
TEST_F(RetainedDrawing, ARepeatedStretchDrawsAsTheCallsMadeAgain)
{
    CPlayfieldPictures Field;
    CDirtyRectFrame Kept, Other;
    for (CDirtyRectFrame* pFrame : {&Kept, &Other})
    {
        pFrame->Create(kWidth, kHeight, 16);
        pFrame->SetNumBuffers(1);
        pFrame->SetBackgroundFrame(&Field.m_Background);
    }
    CRetainedDrawingFrame Play;
    CPresentCounter Display(kWidth, kHeight);
    CFrame Whole;
    Whole.Create(kWidth, kHeight, 16);
    // A moving sprite (from 45 on with a speck before it, so that the stretch's records move in the batch), then the
    // stretch: a translucent fill over it and a sprite.
    const auto DrawStretch = [&](CFrameInterface* pFrame) {
        pFrame->FillRect(CRect(20, 20, 60, 40), CColor(255, 255, 255, 90));
        pFrame->BlitClipped(&Field.m_Sprite, 70, 25, &GetBlitNormal());
    };
    u32 First = 0, End = 0;
    for (int x : {10, 10, 30, 45, 45, 72, 100})
    {
        SCOPED_TRACE(x);
        Kept.Clear();
        Play.Begin(&Kept, true);
        if (x >= 45) Play.FillRect(CRect(2, 2, 4, 4), g_OpaqueWhite);
        Play.BlitClipped(&Field.m_Sprite, x, 28, &GetBlitNormal());
        u32 Now = 0;
        const bool bRepeated = x != 10 && Play.RepeatCalls(First, End, &Now);
        EXPECT_EQ(bRepeated, x != 10);
        if (!bRepeated)
        {
            Now = Play.GetNumCalls();
            DrawStretch(&Play);
        }
        First = Now;
        End = Play.GetNumCalls();
        EXPECT_EQ(End - First, 2u);
        Play.End();
        Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
        Whole.BlitClipped(&Field.m_Background, 0, 0, &GetBlitNormal());
        if (x >= 45) Whole.FillRect(CRect(2, 2, 4, 4), g_OpaqueWhite);
        Whole.BlitClipped(&Field.m_Sprite, x, 28, &GetBlitNormal());
        DrawStretch(&Whole);
        EXPECT_EQ(CountDiffering(Kept, Whole), 0);
    }
    // The last picture was kept on the other back buffer.
    Other.Clear();
    Play.Begin(&Other, true);
    u32 Now = 0;
    EXPECT_FALSE(Play.RepeatCalls(First, End, &Now));
    EXPECT_EQ(Play.GetNumCalls(), 0u);
    Play.End();
    // A stretch beyond the last picture's calls, and a picture drawn straight.
    Kept.Clear();
    Play.Begin(&Kept, true);
    EXPECT_FALSE(Play.RepeatCalls(0, 1, &Now)) << "another back buffer kept the last picture";
    Play.End();
    Kept.Clear();
    Play.Begin(&Kept, true);
    DrawStretch(&Play);
    Play.End();
    Kept.Clear();
    Play.Begin(&Kept, true);
    EXPECT_FALSE(Play.RepeatCalls(0, 3, &Now));
    (void)Play.GetPixel(0, 0);
    EXPECT_FALSE(Play.RepeatCalls(0, 2, &Now)) << "the recording ended";
    Play.End();
}

// The checking mode itself: a memo made to answer wrongly is reported once, by its name, and with checking off nothing
// is said. A source written into behind its frame's back (its pixel generation unmoved) makes the memo of its hash
// answer wrongly; a kept stretch told that its drawing is alike when its colour changed repeats the last picture's
// calls.
TEST_F(RetainedDrawing, AMemoMadeToAnswerWronglyIsReportedByItsName)
{
    const struct
    {
        const char* Memo;
        std::function<void(CPlayfieldPictures& Field, CColor& StretchColour)> Spoil;
        const char* Report;
    } Memos[] = {
        {"source hashes", [](CPlayfieldPictures& Field, CColor&) { Field.m_Sprite.m_pBuffer[0] ^= 0xFF; },
         "the kept playfield's source hashes: a source's pixels changed under one stamp"},
        {"kept stretch", [](CPlayfieldPictures&, CColor& StretchColour) { StretchColour = CColor(0, 255, 0, 90); },
         "the test's stretch: call 0 of the stretch records otherwise"},
    };
    for (const auto& Memo : Memos)
        for (const bool bChecking : {true, false})
        {
            SCOPED_TRACE(testing::Message() << Memo.Memo << (bChecking ? ", checking" : ", not checking"));
            CPlayfieldPictures Field;
            CDirtyRectFrame Kept;
            Kept.Create(kWidth, kHeight, 16);
            Kept.SetNumBuffers(1);
            Kept.SetBackgroundFrame(&Field.m_Background);
            CRetainedDrawingFrame Play;
            CKeptStretch Stretch("the test's stretch");
            CColor StretchColour(255, 255, 255, 90);
            const auto Picture = [&] {
                Kept.Clear();
                Play.Begin(&Kept, true);
                Play.BlitClipped(&Field.m_Sprite, 30, 28, &GetBlitNormal());
                Stretch.DrawOrRepeat(&Play, true, [&] { Play.FillRect(CRect(60, 20, 100, 40), StretchColour); });
                Play.End();
            };
            MemoCheck::SetEnabled(bChecking);
            CMemoMismatchRecorder Recorder;
            Picture();
            Picture();
            EXPECT_TRUE(Recorder.GetMismatches().empty()) << Recorder.GetMismatches()[0];
            Memo.Spoil(Field, StretchColour);
            Picture();
            const std::vector<std::string> Expected = {Memo.Report};
            EXPECT_EQ(Recorder.GetMismatches(), bChecking ? Expected : std::vector<std::string>());
        }
}

// A stretch drawn once per change is not repeated once the back buffer's offsets moved between two pictures (its
// calls would land where they did): every picture, the back buffer moved or not, equals the picture drawn whole.
TEST_F(RetainedDrawing, AStretchIsNotRepeatedOverMovedBackBufferOffsets)
{
    CPlayfieldPictures Field;
    CDirtyRectFrame Kept;
    Kept.Create(kWidth, kHeight, 16);
    Kept.SetNumBuffers(1);
    Kept.SetBackgroundFrame(&Field.m_Background);
    CRetainedDrawingFrame Play;
    CPresentCounter Display(kWidth, kHeight);
    CFrame Whole;
    Whole.Create(kWidth, kHeight, 16);
    CKeptStretch Stretch("the test's stretch");
    const auto Draw = [&](CFrameInterface* pFrame) {
        pFrame->FillRect(CRect(20, 20, 60, 40), CColor(255, 255, 255, 90));
        pFrame->BlitClipped(&Field.m_Sprite, 70, 25, &GetBlitNormal());
    };
    for (const CPoint Offsets : {CPoint(0, 0), CPoint(0, 0), CPoint(6, 5), CPoint(6, 5), CPoint(-3, 0)})
    {
        SCOPED_TRACE(testing::Message() << "offsets " << Offsets.x << ", " << Offsets.y);
        Kept.SetOffset(Offsets.x, Offsets.y);
        Kept.Clear();
        Play.Begin(&Kept, true);
        Stretch.DrawOrRepeat(&Play, true, [&] { Draw(&Play); });
        Play.End();
        Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
        Whole.SetOffset(0, 0);
        Whole.BlitClipped(&Field.m_Background, 0, 0, &GetBlitNormal());
        Whole.SetOffset(Offsets.x, Offsets.y);
        Draw(&Whole);
        EXPECT_EQ(CountDiffering(Kept, Whole), 0);
    }
}

// A call made as in the last picture, with the same records, is kept as it was worked out then, unless what the
// records do not hold moved: the source frame's offsets (drawn from a rectangle counted from them) or the back
// buffer's. Every picture equals the picture drawn whole.
TEST_F(RetainedDrawing, ACallMadeAgainOverMovedOffsetsDrawsWhereItNowLands)
{
    CPlayfieldPictures Field;
    CDirtyRectFrame Kept;
    Kept.Create(kWidth, kHeight, 16);
    Kept.SetNumBuffers(1);
    Kept.SetBackgroundFrame(&Field.m_Background);
    CRetainedDrawingFrame Play;
    CPresentCounter Display(kWidth, kHeight);
    CFrame Whole;
    Whole.Create(kWidth, kHeight, 16);
    const auto Draw = [&](CFrameInterface* pFrame) {
        CRect Source(0, 0, 10, 10), Dest(40, 30, 50, 40);
        pFrame->Blit(&Field.m_Sprite, &Source, &Dest, &GetBlitNormal());
    };
    const struct
    {
        const char* What;
        CPoint Sprite, BackBuffer;
    } kPictures[] = {
        {"first picture", {0, 0}, {0, 0}},
        {"at rest", {0, 0}, {0, 0}},
        {"the sprite's offsets moved", {-4, -3}, {0, 0}},
        {"at rest there", {-4, -3}, {0, 0}},
        {"the back buffer's moved", {-4, -3}, {6, 5}},
        {"at rest there too", {-4, -3}, {6, 5}},
    };
    for (const auto& Picture : kPictures)
    {
        SCOPED_TRACE(Picture.What);
        Field.m_Sprite.SetOffset(Picture.Sprite.x, Picture.Sprite.y);
        Kept.SetOffset(Picture.BackBuffer.x, Picture.BackBuffer.y);
        Kept.Clear();
        Play.Begin(&Kept, true);
        Draw(&Play);
        Play.End();
        Kept.CopyDirtyRectsTo(&Display, &GetBlitNormal());
        Whole.SetOffset(0, 0);
        Whole.BlitClipped(&Field.m_Background, 0, 0, &GetBlitNormal());
        Whole.SetOffset(Picture.BackBuffer.x, Picture.BackBuffer.y);
        Draw(&Whole);
        EXPECT_EQ(CountDiffering(Kept, Whole), 0);
    }
}

// Hundreds of pictures made at random from a seed: sprites coming, going, moving and changing to frames of their size
// that differ in colour or alpha alone, drawn with levels, as shadows, under translucent fills and a smoothed line (at
// 32 bits a thick one, a shape), a plain frame drawn into (filled, blitted into) between pictures, a slanted line
// across the field, a window kept over part of the field and now and then a read half-way. Every picture kept in the
// back buffer equals the picture drawn whole, at 16 and at 32 bits; a failure names its depth, seed and picture.
TEST_F(RetainedDrawing, RandomPicturesLookAsIfEverythingWereDrawnEveryTime)
{
    CPlayfieldPictures Field;
    // Four sprite frames of one size (a ring whose alpha turns, a corner that changes colour) and a plain frame, made
    // as the game makes them at each depth: run-length rows at 16 bits, plain pixels that keep their alpha at 32.
    const int kSize = 12;
    CFrame Looks[4];
    CFrame Painted;
    const auto MakeLooks = [&](int Depth) {
        for (int f = 0; f < 4; ++f)
        {
            std::vector<u16> Colours(kSize * kSize);
            std::vector<u8> Alphas(kSize * kSize);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    const int i = y * kSize + x, d = std::abs(2 * x - kSize + 1) + std::abs(2 * y - kSize + 1);
                    Colours[i] = static_cast<u16>(f == 3 && x < 3 ? 0x07E0 : 0xF800 | (d << 5));
                    Alphas[i] = static_cast<u8>(d > 16 ? 0 : d < 6 ? 255 : 255 - (d * 12 * (f + 1)) % 250);
                }
            if (Depth == 16)
            {
                MakeRunLength16(Looks[f], kSize, kSize, Colours, &Alphas);
                MarkRunLengthFrameChecked(&Looks[f]);
            }
            else
            {
                Looks[f].Create(kSize, kSize, 32);
                Looks[f].m_Flags |= CFrameInterface::FLAG_ALPHA_KEPT;
                for (int i = 0; i < kSize * kSize; ++i)
                {
                    const u32 c = Colours[i], r = c >> 11, g = (c >> 5) & 63, b = c & 31;
                    const u32 Pixel = static_cast<u32>(Alphas[i]) << 24 | (r << 3 | r >> 2) << 16 |
                                      (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
                    std::memcpy(Looks[f].m_pBuffer + static_cast<std::size_t>(i) * 4, &Pixel, 4);
                }
            }
            Looks[f].SetOffset(-kSize / 2, -kSize / 2);
        }
        Painted.Create(9, 7, Depth);
        Painted.Fill(CColor(20, 200, 90, 255));
    };
    CBlitTrans Faint;
    struct SSprite
    {
        CPoint At;
        int Look = 0; // 0-3 the run-length frames, 4 the painted frame
        int Type = 0; // 0 normal, 1 the translucent type with its level, 2 a shadow
        bool bFill = false;
    };
    const CRect Window(100, 8, 150, 40);
    bool bSmooth = false;
    const auto Draw = [&](CFrameInterface* pFrame, const std::vector<SSprite>& Sprites, int Read) {
        int Call = 0;
        for (const SSprite& s : Sprites)
        {
            if (Call++ == Read) (void)pFrame->GetPixel(0, 0);
            CFrame* pLook = s.Look < 4 ? &Looks[s.Look] : &Painted;
            // Shadows of the run-length frames alone (the plain frame has no shadow loop).
            CBlitType* pType = s.Type == 1                 ? static_cast<CBlitType*>(&Faint)
                               : s.Type == 2 && s.Look < 4 ? static_cast<CBlitType*>(&GetBlitAsShadow())
                                                           : static_cast<CBlitType*>(&GetBlitNormal());
            pFrame->BlitClipped(pLook, s.At.x, s.At.y, pType);
            if (s.bFill)
                pFrame->FillRect(CRect(s.At.x - 4, s.At.y - 2, s.At.x + 9, s.At.y + 5), CColor(255, 255, 0, 90));
        }
        pFrame->DrawLine(2, 90, 150, 90, g_OpaqueWhite);
        // Slanted at a slope a fresh area's edge cuts anywhere.
        pFrame->DrawLine(3, 97, 157, 58, CColor(0, 255, 255, 255));
        if (bSmooth) pFrame->DrawLineF(12.5f, 70.0f, 140.0f, 20.5f, CColor(255, 255, 255, 200), 6.0f);
    };
    for (u32 Run = 0; Run < 10; ++Run)
    {
        const int Depth = Run < 5 ? 16 : 32;
        const u32 Seed = 1 + Run % 5;
        MakeLooks(Depth);
        u32 State = Seed * 2654435761u;
        const auto Random = [&](int n) {
            State ^= State << 13, State ^= State >> 17, State ^= State << 5;
            return static_cast<int>(State % static_cast<u32>(n));
        };
        CDirtyRectFrame Kept;
        Kept.Create(kWidth, kHeight, Depth);
        Kept.SetNumBuffers(1);
        Kept.SetBackgroundFrame(&Field.m_Background);
        CRetainedDrawingFrame Play;
        CFrame Whole;
        Whole.Create(kWidth, kHeight, Depth);
        std::vector<SSprite> Sprites;
        for (int Picture = 0; Picture < 80; ++Picture)
        {
            SCOPED_TRACE(testing::Message() << Depth << " bits, seed " << Seed << ", picture " << Picture);
            // Most sprites stand still; some change.
            for (int Changes = Random(4); Changes > 0; --Changes)
            {
                const int What = Random(7);
                if (What == 0 || Sprites.empty())
                    Sprites.insert(Sprites.begin() + Random(static_cast<int>(Sprites.size()) + 1),
                                   SSprite{CPoint(Random(kWidth), Random(kHeight)), Random(5), Random(3), !Random(4)});
                else if (What == 1)
                    Sprites.erase(Sprites.begin() + Random(static_cast<int>(Sprites.size())));
                else if (What == 2)
                {
                    CPoint& At = Sprites[Random(static_cast<int>(Sprites.size()))].At;
                    At.x += Random(7) - 3;
                    At.y += Random(7) - 3;
                }
                else if (What <= 4)
                    Sprites[Random(static_cast<int>(Sprites.size()))].Look = Random(4);
                else if (What == 5 && Random(2))
                    Painted.FillRect(CRect(Random(9), Random(7), 9, 7), CColor(Random(256), 40, 200, 255));
                else if (What == 5)
                    Painted.BlitClipped(&Looks[Random(4)], Random(9), Random(7), &GetBlitNormal());
                else
                    Faint.SetBlendLevel(0.25f * static_cast<float>(1 + Random(4)));
            }
            if (Random(8) == 0) bSmooth = !bSmooth;
            const bool bWindow = Picture % 20 >= 10;
            const int Read = Random(12) == 0 ? Random(static_cast<int>(Sprites.size()) + 1) : -1;
            Kept.SetRetainedZone(bWindow ? Window : CRect());
            Kept.Clear();
            if (bWindow && Picture % 20 == 10) Kept.Repaint(Window);
            if (!bWindow && Picture % 20 == 0) Kept.Repaint(Window);
            Play.Begin(&Kept, true);
            Draw(&Play, Sprites, Read);
            Play.End();
            if (bWindow)
            {
                Kept.SetTrackingMode(CDirtyRectFrame::kTrackRetained);
                Kept.FillRect(Window, CColor(255, 255, 255, 160));
                Kept.SetTrackingMode(CDirtyRectFrame::kTrackNormal);
            }
            Whole.BlitClipped(&Field.m_Background, 0, 0, &GetBlitNormal());
            Draw(&Whole, Sprites, -1);
            if (bWindow) Whole.FillRect(Window, CColor(255, 255, 255, 160));
            ASSERT_EQ(CountDiffering(Kept, Whole), 0);
        }
    }
}
