// CBatchedProxyFrame: a proxy frame that records the common drawing calls and draws them later, in order, onto
// whatever frame it wraps then.
#pragma once

#include "files/MemFileBuf.h"
#include "frames/ProxyFrame.h"

#include <cstring>

// Blit, FillRect, DrawLine, DrawLineF, SetPixel, RemapRect and the ClearRect(CRect*) overload are recorded; every
// other operation acts on the wrapped frame at once. Use: ResetBatch, recording calls, EndBatch, (SetFrame),
// ReplayBatch, which may run again. Recorded source frames, blit types and remap tables are kept by address and
// must outlive the replay; a blit type's state (its blend level) is copied into the record.
class CBatchedProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(CBatchedProxyFrame)
    static void DeclareProperties() {}

public:
    CBatchedProxyFrame() = default;
    explicit CBatchedProxyFrame(CFrameInterface* pFrame) : CProxyFrame(pFrame) {}

    // Records; always true (the caller's rectangles are left as they are).
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    void FillRect(const CRect& Rect, const CColor& Colour) override;
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override;
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override;
    void SetPixel(int X, int Y, const CColor& Colour) override;
    void RemapRect(const CRect& Rect, const u8* pTable) override;
    // Records a clear of the rectangle.
    virtual void ClearRect(CRect* pRect);

    using CProxyFrame::ClearRect;
    using CProxyFrame::DrawLine;
    using CProxyFrame::FillRect;
    using CProxyFrame::RemapRect;

    // Empties the batch and keeps its memory.
    void ResetBatch() { m_Batch.Empty(); }
    // Appends the ending record; what is recorded after it is never replayed.
    void EndBatch();
    // Draws every record up to the ending record onto the wrapped frame. The batch is unchanged.
    void ReplayBatch();
    // Draws the one record written at batch position At (a GetBatchLength taken before the call was recorded); a
    // blit with pBlitType in place of its own when one is given.
    void ReplayRecordAt(u32 At, CBlitType* pBlitType = nullptr);
    // Draws the records written from batch position From up to End, in order.
    void ReplayRecords(u32 From, u32 End);
    u32 GetBatchLength() const { return m_Batch.GetLengthU32(); }
    // Forgets the records from batch position Length on (they were written since it was taken).
    void TruncateBatch(u32 Length);
    // Appends whole records as another batch holds them.
    void AppendRecords(const u8* pRecords, u32 Length) { m_Batch.Write(pRecords, static_cast<int>(Length)); }
    // The recorded bytes, to compare two recordings.
    const CMemFileBuf& GetBatch() const { return m_Batch; }
    // Trades the recorded bytes with Other's without copying them; the batch holds Other's until ResetBatch.
    void SwapBatch(CMemFileBuf& Other) { m_Batch.Swap(Other); }
    // Where the record written from batch position At to End holds what a comparison of records reads apart from its
    // other bytes: a blit's source address (bytes Source to SourceEnd of the record; empty for other calls) and the
    // colour of a call drawn in one colour (copied out of the record; bColour false for a call without one).
    struct SRecordParts
    {
        u32 Source = 0, SourceEnd = 0;
        bool bColour = false;
        CColor Colour{CColor::kBlackIndexZero}; // not the default colour, which reads the clock
    };
    SRecordParts GetRecordParts(u32 At, u32 End) const;

private:
    // Which call a record replays; 0 ends the batch.
    enum ERecord : u32
    {
        kEnd = 0,
        kBlit,
        kClearRect,
        kFillRect,
        kDrawLine,
        kDrawLineF,
        kSetPixel,
        kRemapRect,
    };

    static constexpr u32 kRecordMarker = 0xC01D;
    // A record is its kind, the marker and the values, written in one piece.
    template <class... T> void PutRecord(ERecord Kind, const T&... Values)
    {
        const u32 Head[2] = {static_cast<u32>(Kind), kRecordMarker};
        u8 Bytes[sizeof(Head) + (sizeof(T) + ... + 0)];
        std::memcpy(Bytes, Head, sizeof(Head));
        std::size_t At = sizeof(Head);
        ((std::memcpy(Bytes + At, &Values, sizeof(T)), At += sizeof(T)), ...);
        m_Batch.Write(Bytes, static_cast<int>(sizeof(Bytes)));
    }
    // Reads the values of a record in one piece; false at the end of the batch.
    template <class... T> bool Get(T*... pValues)
    {
        const u8* pBytes = static_cast<const u8*>(m_Batch.ReadInPlace(static_cast<int>((sizeof(T) + ... + 0))));
        if (!pBytes) return false;
        ((std::memcpy(pValues, pBytes, sizeof(T)), pBytes += sizeof(T)), ...);
        return true;
    }
    // A colour as its record holds it: the value, and the palette match where one is cached, in a CColor's bytes with
    // nothing else (no padding, no stale match), so that one colour drawn again is recorded alike.
    struct SRecordedColour
    {
        u8 Bytes[sizeof(CColor)];
    };
    static SRecordedColour Recorded(const CColor& Colour);
    void ReplayBlit(CBlitType* pInstead);
    // Draws the record at the batch's position and moves past it; false at the ending record.
    bool ReplayNext(CBlitType* pBlitType = nullptr);

    CMemFileBuf m_Batch;
};
