// CKeptLayer: drawing laid over the back buffer after the kept playfield (the window tree, the pointer), kept in the
// back buffer between pictures and drawn again only where something under it or in it changed.
#pragma once

#include "files/MemFileBuf.h"
#include "foundation/Rect.h"
#include "frames/CallRecorder.h"

#include <utility>
#include <vector>

// Where a kept layer's recording stands, so that what is recorded after it can be taken back (a memo's check drawing
// anew).
struct SKeptLayerMark
{
    u32 Batch = 0;
    std::size_t NumSpans = 0;
    CRect Extent;
    bool bIncomplete = false;
};

// Records a layer's drawing calls, each with the extent it covers. A call it cannot record passes through, acts on the
// frame at once and marks the recording incomplete.
class CKeptLayerRecorder : public CCallRecorder<CKeptLayerRecorder>
{
public:
    // While not null, every call recorded also extends *pExtent (what a text drawn letter by letter covers); returns
    // the one gathered before.
    CRect* GatherExtent(CRect* pExtent) { return std::exchange(m_pGathered, pExtent); }
    bool IsIncomplete() const { return m_bIncomplete; }
    // The stamps of the sources of the calls recorded since Mark, folded into one.
    u64 GetSourceStamps(const SKeptLayerMark& Since) const;
    SKeptLayerMark GetMark() const { return {GetBatchLength(), m_Spans.size(), m_Extent, m_bIncomplete}; }
    void Rewind(const SKeptLayerMark& Mark);

private:
    friend class CKeptLayer;
    friend class CCallRecorder<CKeptLayerRecorder>;

    // The records of each call and what they cover, in order; a blit's source stamp (its pixel generation and the
    // offsets that place its pixels) counts with its records.
    struct SSpan
    {
        u32 First = 0, End = 0;
        CRect Extent;
        u64 SourceStamp = 0;
    };

    void Begin(CFrameInterface* pFrame);
    void PassThrough() override { m_bIncomplete = true; }
    bool CanRecord() const { return true; }
    // Notes that the records written since batch position From form one call covering r (also added to the text
    // extent while one is gathered).
    void Recorded(u32 From, const CRect& r);
    void RecordedBlit(u32 From, CFrameInterface* pSource, CRect*, CRect* pDestRect, CBlitType*)
    {
        Recorded(From, *pDestRect);
        // What the source shows counts too, spread over the word so that the stamps of calls add up to a stamp of
        // them.
        if (!pSource->IsA(CFrame::SGetClassInfo())) return;
        const u64 Stamp = static_cast<const CFrame*>(pSource)->GetStamp();
        m_Spans.back().SourceStamp = (Stamp ^ Stamp >> 29) * 0x9E3779B97F4A7C15ull;
    }

    std::vector<SSpan> m_Spans;
    CRect m_Extent;
    CRect* m_pGathered = nullptr;
    bool m_bIncomplete = false;
};

// Per picture, before the back buffer's Clear: BeginRecording, the layer's drawing through the recorder it returns,
// EndRecording, which compares the calls with the last picture's at their places in the order and marks for
// repainting what a call that differs covered then and covers now; elsewhere the same calls cover each pixel in the
// same order and what they drew stands (the back buffer's retained zone, so that the kept playfield draws nothing over
// it). After the kept playfield, DrawWhereFresh draws the recorded calls again where the back buffer is fresh, nothing
// when no fresh area meets the layer, so the frames the layer draws from must live until then. A recording that is
// incomplete has its last picture repainted and is not kept: the caller draws the layer whole that picture.
class CKeptLayer
{
public:
    CKeptLayerRecorder& BeginRecording(CDirtyRectFrame* pBackBuffer, CFrameInterface* pTarget);
    void EndRecording();
    // The layer is not drawn this picture: what it left in the back buffer is repainted.
    void Skip(CDirtyRectFrame* pBackBuffer);
    // Whether the coming DrawWhereFresh draws the layer (recorded whole and compared).
    bool IsPrepared() const { return m_pPrepared != nullptr; }
    // False, drawing nothing, when the layer was not prepared this picture.
    bool DrawWhereFresh();

    CKeptLayerRecorder& GetRecorder() { return m_Recorder; }
    // Records again the last recording's records from batch position LastFirst to LastEnd as one call covering
    // Extent whose sources' stamps fold into SourceStamps. False, recording nothing, when they do not lie in it.
    bool RepeatLast(u32 LastFirst, u32 LastEnd, const CRect& Extent, u64 SourceStamps)
    {
        if (LastFirst > LastEnd || LastEnd > m_Last.GetLengthU32()) return false;
        const u32 From = m_Recorder.GetBatchLength();
        m_Recorder.AppendRecords(m_Last.GetData() + LastFirst, LastEnd - LastFirst);
        m_Recorder.Recorded(From, Extent);
        m_Recorder.m_Spans.back().SourceStamp = SourceStamps;
        return true;
    }
    // What differs between the calls recorded since Mark and the call repeated just before it (from Repeated on),
    // which have the same records over the same sources, covering the same area; null when nothing does.
    const char* WhatDiffersFromRepeated(const SKeptLayerMark& Repeated, const SKeptLayerMark& Mark) const;

private:
    CKeptLayerRecorder m_Recorder;
    // The last picture's records while the next is recorded; this picture's after EndRecording.
    CMemFileBuf m_Last;
    std::vector<CKeptLayerRecorder::SSpan> m_LastSpans;
    CRect m_LastExtent;
    // The back buffer keeps the last picture's layer (drawn where fresh); null when it does not.
    CDirtyRectFrame* m_pKeeping = nullptr;
    // The back buffer this picture's recording is for, and, once it was compared whole, the one DrawWhereFresh draws
    // into.
    CDirtyRectFrame* m_pRecording = nullptr;
    CDirtyRectFrame* m_pPrepared = nullptr;
    bool m_bKept = false;
};
