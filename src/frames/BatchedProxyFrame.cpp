// CBatchedProxyFrame: writing the records and replaying them.
#include "frames/BatchedProxyFrame.h"

#include "blit/BlitType.h"
#include "foundation/Assert.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

// Drawing calls are appended to a memory file as raw bytes and later read back to make the same
// calls on the wrapped frame. Nothing in a record describes its values, so each case of ReplayNext
// and the method that recorded the call must agree on types and order. Writing and replaying share
// the one position of m_Batch, so the public replay methods save it first and seek back
// afterwards. ReplayBatch needs EndBatch first, because running out of bytes asserts.
IMPLEMENT_CLASS_INFO(CBatchedProxyFrame, CProxyFrame, 1.0f)

// Colours are recorded whole, alpha and matched palette index included, so a replay draws exactly what the call
// would have drawn. Records never leave memory.
static_assert(std::is_trivially_copyable_v<CColor> && std::is_standard_layout_v<CColor> && std::is_trivially_copyable_v<CRect>);

// Starts from zeroed bytes and copies each member to its own offset, so padding stays zero and
// equal colours give equal bytes. The result keeps CColor's size and layout, which lets ReplayNext
// and GetRecordParts copy it straight back into one.
CBatchedProxyFrame::SRecordedColour CBatchedProxyFrame::Recorded(const CColor& Colour)
{
    SRecordedColour r{};
    const auto Put = [&r](std::size_t At, const auto& Member) { std::memcpy(r.Bytes + At, &Member, sizeof(Member)); };
    Put(offsetof(CColor, m_Color32), Colour.m_Color32);
    Put(offsetof(CColor, m_Color24), Colour.m_Color24);
    Put(offsetof(CColor, m_Color16), Colour.m_Color16);
    // A palette index not marked valid stays zero here; the flags copied next tell the replay that
    // it is not valid.
    if (Colour.m_Flags & CColor::FLAG_COLOR8_VALID) Put(offsetof(CColor, m_Color8), Colour.m_Color8);
    Put(offsetof(CColor, m_Flags), Colour.m_Flags);
    return r;
}

// At and End must be the exact bounds of one record, since the colour is found by counting back
// from End. A range outside the batch, or too short for a head, returns the default parts: no
// source bytes and no colour.
CBatchedProxyFrame::SRecordParts CBatchedProxyFrame::GetRecordParts(u32 At, u32 End) const
{
    SRecordParts Parts;
    constexpr u32 kHead = 2 * sizeof(u32);
    // At > End is tested first, so the unsigned End - At cannot wrap.
    if (At > End || End > m_Batch.GetLengthU32() || End - At < kHead) return Parts;
    const u8* pRecord = m_Batch.GetData() + At;
    u32 Kind;
    std::memcpy(&Kind, pRecord, sizeof(Kind));
    const u32 Length = End - At;
    if (Kind == kBlit && Length >= kHead + sizeof(CFrameInterface*))
    {
        // The source is the first value after the head: with 8-byte pointers it takes bytes 8 to
        // 16 of the record.
        Parts.Source = kHead;
        Parts.SourceEnd = kHead + sizeof(CFrameInterface*);
    }
    // These records end with their colour.
    if ((Kind == kFillRect || Kind == kDrawLine || Kind == kDrawLineF || Kind == kSetPixel) &&
        Length >= kHead + sizeof(CColor))
    {
        Parts.bColour = true;
        std::memcpy(&Parts.Colour, pRecord + Length - sizeof(CColor), sizeof(CColor));
    }
    return Parts;
}

// Both rectangles and the blit type are dereferenced here and must not be null; the source is only
// stored as an address.
bool CBatchedProxyFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    // The blit type's state (its blend level) goes with the call.
    PutRecord(kBlit, pSource, *pSourceRect, *pDestRect, pBlitType, pBlitType->GetBlendLevel());
    return true;
}

void CBatchedProxyFrame::ClearRect(CRect* pRect)
{
    PutRecord(kClearRect, *pRect);
}

void CBatchedProxyFrame::FillRect(const CRect& Rect, const CColor& Colour)
{
    PutRecord(kFillRect, Rect, Recorded(Colour));
}

void CBatchedProxyFrame::DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour)
{
    const s32 Ends[4] = {X1, Y1, X2, Y2};
    PutRecord(kDrawLine, Ends, Recorded(Colour));
}

void CBatchedProxyFrame::DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width)
{
    // Width travels in the array ahead of the colour, so that the colour stays last in the record,
    // where GetRecordParts looks for it.
    const float Values[5] = {X1, Y1, X2, Y2, Width};
    PutRecord(kDrawLineF, Values, Recorded(Colour));
}

void CBatchedProxyFrame::SetPixel(int X, int Y, const CColor& Colour)
{
    const s32 Point[2] = {X, Y};
    PutRecord(kSetPixel, Point, Recorded(Colour));
}

void CBatchedProxyFrame::RemapRect(const CRect& Rect, const u8* pTable)
{
    PutRecord(kRemapRect, Rect, pTable);
}

// Length must fall between two records, or the next replay would read a cut one. A length at or
// past the end changes nothing.
void CBatchedProxyFrame::TruncateBatch(u32 Length)
{
    if (Length >= m_Batch.GetLengthU32()) return;
    // The memory file only grows: the records kept move into a batch of their own (a check's rare path).
    CMemFileBuf Kept;
    Kept.Write(m_Batch.GetData(), static_cast<int>(Length));
    m_Batch.Swap(Kept);
}

void CBatchedProxyFrame::EndBatch()
{
    PutRecord(kEnd);
}

// Runs with the position just past the head. All values are read even when pInstead replaces the
// blit type, so the position still moves past the whole record.
void CBatchedProxyFrame::ReplayBlit(CBlitType* pInstead)
{
    CFrameInterface* pSource = nullptr;
    CRect SourceRect, DestRect;
    CBlitType* pBlitType = nullptr;
    float Level = 1.0f;
    if (!Get(&pSource, &SourceRect, &DestRect, &pBlitType, &Level)) return;
    // The replacement draws with its own present level; the recorded one is ignored.
    if (pInstead)
    {
        m_pFrame->Blit(pSource, &SourceRect, &DestRect, pInstead);
        return;
    }
    // The blit type draws with the state it had when the call was recorded, and gets its present state back.
    const float Present = pBlitType->GetBlendLevel();
    if (Level != Present) pBlitType->SetBlendLevel(Level);
    m_pFrame->Blit(pSource, &SourceRect, &DestRect, pBlitType);
    if (Level != Present) pBlitType->SetBlendLevel(Present);
}

void CBatchedProxyFrame::ReplayBatch()
{
    // Recording goes on at the end of the batch whatever the replay reads.
    const int Resume = m_Batch.GetPos();
    m_Batch.Seek(0);
    // Stops at the ending record, at the end of the bytes or at an unknown kind.
    while (ReplayNext())
        ;
    m_Batch.Seek(Resume);
}

void CBatchedProxyFrame::ReplayRecordAt(u32 At, CBlitType* pBlitType)
{
    const int Resume = m_Batch.GetPos();
    if (At < m_Batch.GetLengthU32())
    {
        m_Batch.Seek(static_cast<int>(At));
        ReplayNext(pBlitType);
    }
    m_Batch.Seek(Resume);
}

void CBatchedProxyFrame::ReplayRecords(u32 From, u32 End)
{
    const int Resume = m_Batch.GetPos();
    if (From <= End && End <= m_Batch.GetLengthU32())
    {
        m_Batch.Seek(static_cast<int>(From));
        // The position is tested before reading, so a range reaching the end of a batch without an
        // ending record does not assert. End is only looked at between records: one that starts
        // before it is drawn whole.
        while (static_cast<u32>(m_Batch.GetPos()) < End && ReplayNext())
            ;
    }
    m_Batch.Seek(Resume);
}

bool CBatchedProxyFrame::ReplayNext(CBlitType* pBlitType)
{
    u32 Kind = kEnd, Marker = 0;
    if (!Get(&Kind, &Marker))
    {
        JASSERT(!"batch replayed without its ending record");
        return false;
    }
    if (Kind == kEnd) return false;
    CRect Rect;
    CColor Colour(CColor::kBlackIndexZero);
    switch (Kind)
    {
    case kBlit:
        ReplayBlit(pBlitType);
        return true;
    case kClearRect:
        if (Get(&Rect)) m_pFrame->ClearRect(Rect);
        return true;
    case kFillRect:
        if (Get(&Rect, &Colour)) m_pFrame->FillRect(Rect, Colour);
        return true;
    case kDrawLine: {
        s32 e[4];
        if (Get(&e, &Colour)) m_pFrame->DrawLine(e[0], e[1], e[2], e[3], Colour);
        return true;
    }
    case kDrawLineF: {
        float v[5];
        if (Get(&v, &Colour)) m_pFrame->DrawLineF(v[0], v[1], v[2], v[3], Colour, v[4]);
        return true;
    }
    case kSetPixel: {
        s32 p[2];
        if (Get(&p, &Colour)) m_pFrame->SetPixel(p[0], p[1], Colour);
        return true;
    }
    case kRemapRect: {
        const u8* pTable = nullptr;
        if (Get(&Rect, &pTable)) m_pFrame->RemapRect(Rect, pTable);
        return true;
    }
    default:
        JASSERT(!"unknown batch record");
        // The length of an unknown record cannot be told, so there is no way to step over it and
        // the replay stops.
        return false;
    }
}
