// CBatchedProxyFrame: writing the records and replaying them.
#include "frames/BatchedProxyFrame.h"

#include "blit/BlitType.h"
#include "foundation/Assert.h"

#include <type_traits>

IMPLEMENT_CLASS_INFO(CBatchedProxyFrame, CProxyFrame, 1.0f)

// Colours are recorded whole, alpha and matched palette index included, so a replay draws exactly what the call
// would have drawn. Records never leave memory.
static_assert(std::is_trivially_copyable_v<CColor> && std::is_trivially_copyable_v<CRect>);

namespace
{
constexpr u32 kRecordMarker = 0xC01D;
} // namespace

void CBatchedProxyFrame::BeginRecord(ERecord Kind)
{
    Put(static_cast<u32>(Kind));
    Put(kRecordMarker);
}

bool CBatchedProxyFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    BeginRecord(kBlit);
    Put(pSource);
    Put(*pSourceRect);
    Put(*pDestRect);
    Put(pBlitType);
    pBlitType->Write(&m_Batch);
    return true;
}

void CBatchedProxyFrame::ClearRect(CRect* pRect)
{
    BeginRecord(kClearRect);
    Put(*pRect);
}

void CBatchedProxyFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    BeginRecord(kFillRect);
    Put(Rect);
    Put(Colour);
}

void CBatchedProxyFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    BeginRecord(kDrawLine);
    const s32 Ends[4] = {X1, Y1, X2, Y2};
    Put(Ends);
    Put(Colour);
}

void CBatchedProxyFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    BeginRecord(kDrawLineF);
    const float Values[5] = {X1, Y1, X2, Y2, Width};
    Put(Values);
    Put(Colour);
}

void CBatchedProxyFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    BeginRecord(kSetPixel);
    const s32 Point[2] = {X, Y};
    Put(Point);
    Put(Colour);
}

void CBatchedProxyFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    BeginRecord(kRemapRect);
    Put(Rect);
    Put(pTable);
}

void CBatchedProxyFrame::EndBatch()
{
    BeginRecord(kEnd);
}

void CBatchedProxyFrame::ReplayBlit()
{
    CFrameInterface* pSource = nullptr;
    CRect SourceRect, DestRect;
    CBlitType* pBlitType = nullptr;
    if (!Get(&pSource) || !Get(&SourceRect) || !Get(&DestRect) || !Get(&pBlitType)) return;
    // The blit type draws with the state it had when the call was recorded, and gets its present state back.
    static CMemFileBuf s_Saved;
    s_Saved.Empty();
    pBlitType->Write(&s_Saved);
    pBlitType->Read(&m_Batch);
    m_pFrame->Blit(pSource, &SourceRect, &DestRect, pBlitType);
    s_Saved.Seek(0);
    pBlitType->Read(&s_Saved);
}

void CBatchedProxyFrame::ReplayBatch()
{
    // Recording goes on at the end of the batch whatever the replay reads.
    const int Resume = m_Batch.GetPos();
    m_Batch.Seek(0);
    for (;;)
    {
        u32 Kind = kEnd, Marker = 0;
        if (!Get(&Kind) || !Get(&Marker))
        {
            JASSERT(!"batch replayed without its ending record");
            break;
        }
        if (Kind == kEnd) break;
        CRect Rect;
        CColor Colour(CColor::kBlackIndexZero);
        switch (Kind)
        {
        case kBlit:
            ReplayBlit();
            break;
        case kClearRect:
            if (Get(&Rect)) m_pFrame->ClearRect(Rect);
            break;
        case kFillRect:
            if (Get(&Rect) && Get(&Colour)) m_pFrame->FillRect(Rect, Colour);
            break;
        case kDrawLine: {
            s32 e[4];
            if (Get(&e) && Get(&Colour)) m_pFrame->DrawLine(e[0], e[1], e[2], e[3], Colour);
            break;
        }
        case kDrawLineF: {
            float v[5];
            if (Get(&v) && Get(&Colour)) m_pFrame->DrawLineF(v[0], v[1], v[2], v[3], Colour, v[4]);
            break;
        }
        case kSetPixel: {
            s32 p[2];
            if (Get(&p) && Get(&Colour)) m_pFrame->SetPixel(p[0], p[1], Colour);
            break;
        }
        case kRemapRect: {
            const u8* pTable = nullptr;
            if (Get(&Rect) && Get(&pTable)) m_pFrame->RemapRect(Rect, pTable);
            break;
        }
        default:
            JASSERT(!"unknown batch record");
            m_Batch.Seek(Resume);
            return;
        }
    }
    m_Batch.Seek(Resume);
}
