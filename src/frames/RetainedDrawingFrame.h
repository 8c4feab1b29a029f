// CRetainedDrawingFrame: records a stretch of each picture's drawing over the back buffer and redraws only the cells
// where it differs from the last picture's, so that what stands still is neither repainted nor drawn again.
#pragma once

#include "foundation/FlatHashMap.h"
#include "foundation/Point.h"
#include "frames/CallRecorder.h"
#include "frames/DirtyRects.h"
#include "frames/MemoCheck.h"

#include <type_traits>
#include <vector>

// Per picture: Begin after the back buffer's Clear, the drawing through this frame, then End. Each call gets a hash
// (a blit's source counts by the pixels it stores, so frames of an animation that repeat one another count alike)
// and the area it covers; the calls are matched in order with the last picture's, the areas of those that came, went
// or changed (then and now) are repainted from the background, and the recording is replayed where the back buffer
// is fresh (kTrackRetained): everywhere else its pixels are the last picture's and stand. A call that cannot be
// recorded (what CCallRecorder passes through, another tracking mode, and whatever else reaches PassThrough) ends the
// recording early: what came before it is drawn as above, and from there on every call goes straight to the back
// buffer as it would without this frame. The recorded sources must live until End; a source drawn into since the
// last picture counts as changed (its pixel generation moved).
//
// Besides that core, each case below pays for itself (what switching it off adds to the instructions a step at the
// main menu / in play / in the level editor at rest, under callgrind):
// - KeepLastCall: a call whose record and source stamp are a last picture's call's near its place keeps what was
//   worked out of it then instead of being hashed again (+10k / +9.5k / +57k).
// - GetShapeChange: a blit drawn pixel by pixel whose source changed for another of its size repaints only where
//   their pixels differ (+31k / +3.5k / 0), the answer kept per pair of sources (+16k / +2.3k / 0).
// - Drawing over: where every pixel that changed is opaque in the new source (but a few, repainted apart) and nothing
//   kept above or drawn later covers it, the opaque runs are drawn over the last drawing (+8k at the menu).
// - RepeatCalls (CKeptStretch): a stretch of the last picture's calls recorded again for a caller that would make the
//   same calls: the score board's numbers and ticker, a brick's outlines in the editor (+0.8k / +6k / +119k).
class CRetainedDrawingFrame : public CCallRecorder<CRetainedDrawingFrame>
{
    DECLARE_CLASS_INFO(CRetainedDrawingFrame)
    static void DeclareProperties() {}

public:
    // Made and unmade where the recorder's Blit is worked out (it inlines the kept playfield's part).
    CRetainedDrawingFrame();
    ~CRetainedDrawingFrame() override;
    // Starts a picture. With bRetain false nothing is recorded: what the last picture left is repainted and every
    // call goes straight to the back buffer.
    void Begin(CDirtyRectFrame* pBackBuffer, bool bRetain);
    // Draws what is still recorded; calls go straight through until the next Begin.
    void End() { DrawRecorded(); }
    // The next picture repaints every cell this one drew.
    void Forget();
    // Whether the picture's calls are still being recorded (false once they go straight through).
    bool IsRecording() const { return m_bRecording; }
    // Pixels repainted by the last End (or by the call that ended the recording), and pixels it drew a call over
    // again without repainting under it, for tests and measurements.
    u32 GetNumPixelsRepainted() const { return m_NumPixelsRepainted; }
    u32 GetNumPixelsDrawnOver() const { return m_NumPixelsDrawnOver; }
    // Pictures begun so far, and the calls recorded in this one: a stretch of calls runs between two such counts.
    u64 GetPictureNumber() const { return m_NumPictures; }
    u32 GetNumCalls() const { return static_cast<u32>(m_Calls.size()); }
    // Records calls First to End of the last picture again, as they were, in place of a caller's drawing that would
    // make the very same calls (over sources that still live); *pFirst is where they start in this picture. False,
    // recording nothing, when the last picture's calls are not there to repeat (they were not kept on this back
    // buffer, this picture's recording ended, the back buffer moved or is of 8 bits): the caller draws.
    bool RepeatCalls(u32 First, u32 End, u32* pFirst);
    // Under the memos' checking mode: draws anew (pDraw) what calls First to End of this picture repeated, compares
    // the calls with them and takes the new ones back; a difference is reported under the memo's name.
    void CheckRepeatedCalls(u32 First, u32 End, void (*pDraw)(const void*), const void* pContext, const char* pMemo);

private:
    friend class CCallRecorder<CRetainedDrawingFrame>;
    // Any other call that draws or reads pixels ends the recording, then goes to the back buffer.
    void PassThrough() override { DrawStraightFromHere(); }
    // Whether the call about to be made can be recorded in the back buffer's present tracking mode; ends the
    // recording when it cannot.
    bool CanRecord();
    void RecordedBlit(u32 From, CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType);
    // Draws what was recorded, every area drawn then or now repainted first, and lets every further call through.
    void DrawStraightFromHere();
    // Keeps the hash and the area of the record written since batch position From (a blit's, with its source's
    // key). False when the area lies outside the back buffer and nothing was kept.
    bool Recorded(u32 From, const CRect& Extent, const u64* pSourceKey = nullptr);
    struct SCall;
    // The hash and the area of that record as Recorded keeps them; an empty area when it lies outside the back buffer.
    SCall WorkOut(u32 From, const CRect& Extent, const u64* pSourceKey) const;
    // Under the memos' checking mode: the last call kept (KeepLastCall) worked out anew (over pSource, null for a
    // call without one) and compared.
    void CheckKeptCall(u32 From, const CRect& Extent, CFrameInterface* pSource);
    struct SSourceKey;
    // A frame's entry: its pixels hashed, once per frame and stamp (its pixel generation and offsets).
    SSourceKey* GetSourceKey(CFrame* pFrame, u64 Stamp);
    // The pixels (index + 1 in m_Shapes) of a frame drawn by a type that reads each pixel alone, once per frame and
    // stamp; 0 when its format does not tell them.
    u32 GetShape(CFrame* pFrame, SSourceKey* pEntry);
    // Forgets every kept shape (the calls keeping one are compared whole again).
    void ForgetShapes();
    // Repaints where the calls changed, replays the recording where the back buffer is fresh, keeps the calls for
    // the next picture and lets every further call through: the phases below, in order.
    void DrawRecorded();
    // Matches this picture's calls with the last one's and marks where they differ for repainting; keeps for
    // drawing over the boxes that nothing covers.
    void MarkWhatChanged();
    // Marks what a call that changed in place (Then in the last picture, Now in this one) repaints or draws over.
    void MarkChangedCall(std::size_t Then, std::size_t Now);
    void MarkChanged(const CRect& Extent);
    // Repaints the marked cells from the background.
    void RepaintWhatChanged();
    // Replays each call over an area left fresh.
    void ReplayWhereFresh();
    // Draws the kept boxes over their last drawing.
    void DrawOver();

    CDirtyRectFrame* m_pBackBuffer = nullptr;
    // The back buffer whose pixels hold the last picture's recorded drawing; null when none does.
    CDirtyRectFrame* m_pKeeping = nullptr;
    bool m_bRecording = false;
    // The last picture's calls say nothing of what the back buffer holds: every area drawn then or now is repainted.
    bool m_bLastUnknown = true;
    struct SCall
    {
        u64 Hash = 0;
        CRect Extent;
        // The hash without the source; for a call drawing pixel by pixel, its source's pixels, whether it reads their
        // shape alone (a shadow) and where the source's pixel (0, 0) lands.
        u64 Unsourced = 0;
        u32 Shape = 0;
        bool bShapeOnly = false;
        CPoint Origin{};
        // Where its record starts and ends in the batch.
        u32 Record = 0;
        u32 RecordEnd = 0;
        // What the record does not hold: the pixel generation and offsets of a blit's source frame (0 for a call
        // without one), and the back buffer's tracking mode and geometry when the call was made.
        u64 SourceStamp = 0;
        u64 BackBufferStamp = 0;
        int Mode = 0;
        // Drawn by the plain run-length copy at full level: each opaque pixel replaces what lies under it.
        bool bOverwrites = false;
    };
    // The back buffer's offsets and size, as a call's BackBufferStamp.
    u64 GetBackBufferStamp() const;
    // Keeps a call of the last picture near this call's place in the order when the record just written since batch
    // position From is that call's, over the same source pixels: what was worked out of it then holds now, and the
    // call is not hashed again. False when it is another call.
    bool KeepLastCall(u32 From, u64 SourceStamp);
    // How many places later in the last picture the last call kept stood.
    std::ptrdiff_t m_LastCallsShift = 0;
    struct SShapeChange;
    // Where two pictures' calls that differ in their source alone, drawn pixel by pixel, draw differently (the
    // change's box moved to where the new call draws, clipped to it): null when they differ otherwise.
    const SShapeChange* GetShapeChange(const SCall& Then, const SCall& Now, CRect* pChanged);
    // This picture's recorded calls and the last picture's, in order; the areas are inside the back buffer.
    std::vector<SCall> m_Calls, m_LastCalls;
    // The last picture's records, for repeating its calls.
    CMemFileBuf m_LastBatch;
    // Where the calls that differ lie, for repainting.
    CDirtyRects m_Changed;
    bool m_bAnyChanged = false;
    struct SSourceKey
    {
        u64 Stamp = 0;
        u64 Key = 0;
        u32 Shape = 0;
        bool bShapeTried = false;
    };
    // By the frame's address.
    CFlatHashMap<SSourceKey> m_SourceKeys;
    // Each source drawn pixel by pixel: per pixel, what the loops read of it. Kept while the last picture's calls may
    // name it, whether or not its frame lives on.
    struct SShape
    {
        int Width = 0, Height = 0;
        std::vector<u32> Pixels;
    };
    std::vector<SShape> m_Shapes;
    std::size_t m_ShapeBytes = 0;
    // Where two sources' pixels differ, by their two numbers and whether colours count: the box, and whether copying
    // the new source's opaque runs over the old one's drawing gives the new picture once the few pixels that changed
    // and are not opaque now (Pixels) are repainted.
    // A brick's softened corners: more than a few pixels changing to translucent repaint the change's box instead.
    static constexpr u32 kMaxPixelsRepaintedApart = 4;
    struct SShapeChange
    {
        CRect Box;
        bool bDrawsOver = false;
        u32 NumPixels = 0;
        CPoint Pixels[kMaxPixelsRepaintedApart];
    };
    CFlatHashMap<SShapeChange> m_ShapeChanges;
    static SShapeChange WorkOutShapeChange(const SShape& A, const SShape& B, bool bShapeOnly);
    // This picture's calls (by index) drawn again over the box where their source changed, without repainting.
    std::vector<std::pair<std::size_t, CRect>> m_DrawnOver;
    u32 m_NumPixelsRepainted = 0;
    u32 m_NumPixelsDrawnOver = 0;
    u64 m_NumPictures = 0;
};

// A stretch of a kept frame's calls that its caller draws once per change (the score board's numbers, the round
// ticker, a brick's outlines): while everything the drawing depends on is as in the frame's last picture (the caller's
// key), the calls that drew it then are recorded again instead of drawn. Under the memos' checking mode a repeated
// stretch is drawn anew as well and compared, the stretch's name telling which memo differed.
class CKeptStretch
{
public:
    explicit CKeptStretch(const char* pName) : m_pName(pName) {}
    // Records Draw()'s calls into pFrame, or repeats the last picture's when bAlike (the key is the last picture's).
    // Inline: every brick's outlines in the level editor go through it each picture.
    template <class F> void DrawOrRepeat(CRetainedDrawingFrame* pFrame, bool bAlike, F&& Draw)
    {
        u32 First = 0;
        if (!(bAlike && pFrame == m_pFrame && pFrame->GetPictureNumber() == m_Picture + 1 &&
              pFrame->RepeatCalls(m_First, m_End, &First)))
        {
            First = pFrame->GetNumCalls();
            Draw();
        }
        else if (MemoCheck::IsEnabled())
            pFrame->CheckRepeatedCalls(
                First, pFrame->GetNumCalls(),
                [](const void* p) { (*static_cast<const std::remove_reference_t<F>*>(p))(); }, &Draw, m_pName);
        m_First = First;
        m_End = pFrame->GetNumCalls();
        // Only a stretch recorded whole can be repeated.
        m_pFrame = pFrame->IsRecording() ? pFrame : nullptr;
        m_Picture = pFrame->GetPictureNumber();
    }
    // The next picture draws.
    void Forget() { m_pFrame = nullptr; }

private:
    const char* m_pName;
    // Null when the last picture's stretch cannot be repeated.
    const CRetainedDrawingFrame* m_pFrame = nullptr;
    u64 m_Picture = 0;
    u32 m_First = 0, m_End = 0;
};
