// CKeptLayer and its recorder: a layer over the back buffer compared call by call with the last picture's.
#include "frames/KeptLayer.h"

#include "frames/DirtyRectFrame.h"
#include "frames/Frame.h"

#include <algorithm>
#include <cstring>

namespace
{
s64 AreaOf(const CRect& r)
{
    return r.IsEmpty() ? 0 : static_cast<s64>(r.Width()) * r.Height();
}

// Marks rectangles for repainting, gathering those that come one after another into one while their bounding
// rectangle stays within twice their areas (a window that comes, goes or fades is marked once, not once for each of
// its calls); a rectangle far from the ones before starts a new one.
class CMarking
{
public:
    explicit CMarking(CDirtyRectFrame* pBackBuffer) : m_pBackBuffer(pBackBuffer) {}
    void Add(const CRect& r)
    {
        if (r.IsEmpty()) return;
        if (m_Pending.IsEmpty())
        {
            m_Pending = r;
            m_Area = AreaOf(r);
            return;
        }
        const CRect Both(std::min(m_Pending.left, r.left), std::min(m_Pending.top, r.top),
                         std::max(m_Pending.right, r.right), std::max(m_Pending.bottom, r.bottom));
        if (AreaOf(Both) <= 2 * (m_Area + AreaOf(r)))
        {
            m_Pending = Both;
            m_Area += AreaOf(r);
            return;
        }
        Flush();
        m_Pending = r;
        m_Area = AreaOf(r);
    }
    void Flush()
    {
        if (!m_Pending.IsEmpty()) m_pBackBuffer->AddDirtyRect(m_Pending);
        m_Pending = CRect();
        m_Area = 0;
    }

private:
    CDirtyRectFrame* m_pBackBuffer;
    CRect m_Pending;
    s64 m_Area = 0;
};
} // namespace

void CKeptLayerRecorder::Begin(CFrameInterface* pFrame)
{
    SetFrame(pFrame);
    ResetBatch();
    m_Extent = CRect();
    m_pGathered = nullptr;
    m_bIncomplete = false;
    m_Spans.clear();
}

void CKeptLayerRecorder::Recorded(u32 From, const CRect& r)
{
    m_Extent.IncludeRect(r);
    if (m_pGathered) m_pGathered->IncludeRect(r);
    m_Spans.push_back({From, GetBatchLength(), r, 0});
}

void CKeptLayerRecorder::Rewind(const SKeptLayerMark& Mark)
{
    TruncateBatch(Mark.Batch);
    m_Spans.resize(std::min(m_Spans.size(), Mark.NumSpans));
    m_Extent = Mark.Extent;
    m_bIncomplete = Mark.bIncomplete;
}

u64 CKeptLayerRecorder::GetSourceStamps(const SKeptLayerMark& Since) const
{
    // A sum, so that a call repeated in place of calls (its stamp their sum) adds as they did.
    u64 Stamps = 0;
    for (std::size_t i = Since.NumSpans; i < m_Spans.size(); ++i)
        Stamps += m_Spans[i].SourceStamp;
    return Stamps;
}

const char* CKeptLayer::WhatDiffersFromRepeated(const SKeptLayerMark& Repeated, const SKeptLayerMark& Mark) const
{
    const CKeptLayerRecorder& R = m_Recorder;
    const u32 Length = Mark.Batch - Repeated.Batch;
    CRect Extent;
    for (std::size_t i = Mark.NumSpans; i < R.m_Spans.size(); ++i)
        Extent.IncludeRect(R.m_Spans[i].Extent);
    if (R.m_bIncomplete && !Mark.bIncomplete) return "drawn anew, a call could not be recorded";
    if (R.GetBatchLength() - Mark.Batch != Length ||
        std::memcmp(R.GetBatch().GetData() + Repeated.Batch, R.GetBatch().GetData() + Mark.Batch, Length) != 0)
        return "the calls drawn anew record otherwise";
    if (Mark.NumSpans <= Repeated.NumSpans) return nullptr;
    if (R.GetSourceStamps(Mark) != R.m_Spans[Repeated.NumSpans].SourceStamp)
        return "the calls drawn anew draw sources changed since";
    return Extent == R.m_Spans[Repeated.NumSpans].Extent ? nullptr : "the calls drawn anew cover another area";
}

CKeptLayerRecorder& CKeptLayer::BeginRecording(CDirtyRectFrame* pBackBuffer, CFrameInterface* pTarget)
{
    // Only this back buffer's kept picture counts (a new back buffer starts wholly dirty).
    m_bKept = m_pKeeping == pBackBuffer;
    m_pKeeping = nullptr;
    m_pPrepared = nullptr;
    m_pRecording = pBackBuffer;
    m_Recorder.Begin(pTarget);
    return m_Recorder;
}

void CKeptLayer::EndRecording()
{
    CDirtyRectFrame* pBackBuffer = m_pRecording;
    m_pRecording = nullptr;
    m_Recorder.EndBatch();
    const CMemFileBuf& Now = m_Recorder.GetBatch();
    const bool bComparable = m_bKept && !m_Recorder.m_bIncomplete;
    // The same records show the same pixels only while their sources' pixels and offsets are the same too.
    const bool bSame =
        bComparable && Now.GetLengthU32() == m_Last.GetLengthU32() &&
        std::memcmp(Now.GetData(), m_Last.GetData(), Now.GetLengthU32()) == 0 &&
        std::equal(m_Recorder.m_Spans.begin(), m_Recorder.m_Spans.end(), m_LastSpans.begin(), m_LastSpans.end(),
                   [](const CKeptLayerRecorder::SSpan& a, const CKeptLayerRecorder::SSpan& b) {
                       return a.SourceStamp == b.SourceStamp;
                   });
    if (!bSame)
    {
        // Where a call differs from the last recording's at its place in the order, what it covered then and covers
        // now is repainted.
        const std::vector<CKeptLayerRecorder::SSpan>& Spans = m_Recorder.m_Spans;
        const u8* pNow = Now.GetData();
        const u8* pLast = m_Last.GetData();
        const std::size_t NumLast = bComparable ? m_LastSpans.size() : 0;
        CMarking Marked(pBackBuffer);
        for (std::size_t i = 0; i < std::max(Spans.size(), NumLast); ++i)
        {
            const CKeptLayerRecorder::SSpan* pIs = i < Spans.size() ? &Spans[i] : nullptr;
            const CKeptLayerRecorder::SSpan* pWas = i < NumLast ? &m_LastSpans[i] : nullptr;
            if (pIs && pWas && pIs->Extent == pWas->Extent && pIs->SourceStamp == pWas->SourceStamp &&
                pIs->End - pIs->First == pWas->End - pWas->First &&
                std::memcmp(pNow + pIs->First, pLast + pWas->First, pIs->End - pIs->First) == 0)
                continue;
            if (pWas) Marked.Add(pWas->Extent);
            if (pIs) Marked.Add(pIs->Extent);
        }
        Marked.Flush();
        // A recording that cannot be compared call by call has all of its last picture repainted.
        if (m_bKept && !bComparable) pBackBuffer->AddDirtyRect(m_LastExtent);
        m_Last.CopyFrom(Now);
    }
    // The spans are this recording's from here on (DrawWhereFresh replays them); the recorder starts anew.
    m_LastSpans.swap(m_Recorder.m_Spans);
    m_LastExtent = m_Recorder.m_Extent;
    if (m_Recorder.m_bIncomplete) return;
    m_pPrepared = pBackBuffer;
    pBackBuffer->AddRetainedZone(m_LastExtent);
}

void CKeptLayer::Skip(CDirtyRectFrame* pBackBuffer)
{
    if (pBackBuffer && m_pKeeping == pBackBuffer) pBackBuffer->AddDirtyRect(m_LastExtent);
    m_pKeeping = nullptr;
    m_pPrepared = nullptr;
    m_pRecording = nullptr;
}

bool CKeptLayer::DrawWhereFresh()
{
    CDirtyRectFrame* pBackBuffer = m_pPrepared;
    if (!pBackBuffer) return false;
    m_pPrepared = nullptr;
    m_pKeeping = pBackBuffer;
    // Where nothing under the layer was repainted or drawn over, the kept picture stands. Elsewhere the calls
    // recorded for this picture are drawn again.
    const CRect Fresh = pBackBuffer->GetFreshExtent();
    if (Fresh.Intersects(m_LastExtent) && pBackBuffer->MeetsFreshArea(m_LastExtent))
    {
        const int Mode = pBackBuffer->GetTrackingMode();
        pBackBuffer->SetTrackingMode(CDirtyRectFrame::kTrackRetained);
        for (const CKeptLayerRecorder::SSpan& Span : m_LastSpans)
            if (Fresh.Intersects(Span.Extent) && pBackBuffer->MeetsFreshArea(Span.Extent))
                m_Recorder.ReplayRecords(Span.First, Span.End);
        pBackBuffer->SetTrackingMode(Mode);
    }
    // Drawing after the layer lies over it: it repaints nothing under the layer.
    pBackBuffer->SetRetainedZone(CRect());
    return true;
}
