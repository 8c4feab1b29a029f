// CRetainedDrawingFrame: hashing the recorded calls, matching them with the last picture's, repainting where they
// differ and replaying.
#include "frames/RetainedDrawingFrame.h"

#include "blit/BlitLoops.h"
#include "blit/BlitType.h"
#include "frames/DirtyRectFrame.h"
#include "frames/MemoCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

IMPLEMENT_CLASS_INFO(CRetainedDrawingFrame, CBatchedProxyFrame, 1.0f)

CRetainedDrawingFrame::CRetainedDrawingFrame() = default;
CRetainedDrawingFrame::~CRetainedDrawingFrame() = default;

namespace
{
constexpr u64 kMultiplier = 0x9E3779B97F4A7C15ull;

u64 HashBytes(const u8* pBytes, u32 Count, u64 Hash)
{
    u32 i = 0;
    for (; i + 8 <= Count; i += 8)
    {
        u64 Word;
        std::memcpy(&Word, pBytes + i, 8);
        Hash = (Hash ^ Word) * kMultiplier;
        Hash ^= Hash >> 31;
    }
    for (; i < Count; ++i)
        Hash = (Hash ^ pBytes[i]) * kMultiplier;
    return Hash;
}

// Order matters: the same calls in another order give another hash. A touched cell never hashes to 0, the hash of
// an untouched one.
u64 Fold(u64 Cell, u64 Call)
{
    u64 Hash = (Cell ^ Call) * kMultiplier;
    Hash ^= Hash >> 29;
    return Hash ? Hash : 1;
}

// What a source frame shows, for telling two pictures' calls apart: frames whose pixels are stored alike draw alike,
// so an animation whose frames repeat one another does not count as a change. Another kind of source counts by its
// address.
u64 HashFramePixels(CFrame* pFrame)
{
    if (!pFrame->m_pRowTable) return reinterpret_cast<std::uintptr_t>(pFrame);
    // Not the flags the blitters set on first use (tested for colour 0, runs checked).
    const u32 Kept = CFrameInterface::FLAG_COMPRESSION_BITS | CFrameInterface::FLAG_DEPTH_BITS;
    const u32 Shape[6] = {pFrame->m_Width,
                          pFrame->m_Height,
                          static_cast<u32>(static_cast<u16>(pFrame->m_XOffset)),
                          static_cast<u32>(static_cast<u16>(pFrame->m_YOffset)),
                          pFrame->GetFlags() & Kept,
                          static_cast<u32>(pFrame->GetBitDepth())};
    u64 Hash = HashBytes(reinterpret_cast<const u8*>(Shape), sizeof(Shape), kMultiplier);
    // A palette goes with its frame's address.
    if (pFrame->GetBitDepth() == 8) Hash = HashBytes(reinterpret_cast<const u8*>(&pFrame), sizeof(pFrame), Hash);
    const u32 Height = pFrame->m_Height;
    if (!(pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS))
    {
        if (!pFrame->m_pBuffer) return reinterpret_cast<std::uintptr_t>(pFrame);
        const u32 RowBytes = static_cast<u32>(pFrame->m_Width) * static_cast<u32>(pFrame->GetBytesPerPixel());
        const u32 Bpp = static_cast<u32>(pFrame->GetBytesPerPixel());
        for (u32 y = 0; y < Height; ++y)
            Hash =
                HashBytes(pFrame->m_pBuffer + static_cast<std::size_t>(pFrame->m_pRowTable[y]) * Bpp, RowBytes, Hash);
        return Hash;
    }
    // Run-length planes: each begins with its size in bytes; the row tables say where each row's runs start.
    const struct
    {
        const u8* pPlane;
        const u32* pRows;
    } Planes[] = {{pFrame->m_pBuffer, pFrame->m_pRowTable},
                  {pFrame->m_pBuffer20, pFrame->m_pRowTable20},
                  {pFrame->m_pBuffer40, pFrame->m_pRowTable40},
                  {pFrame->m_pBuffer60, pFrame->m_pRowTable60},
                  {pFrame->m_pBuffer80, pFrame->m_pRowTable80}};
    for (const auto& Plane : Planes)
    {
        if (!Plane.pPlane || !Plane.pRows)
        {
            Hash = Fold(Hash, 0);
            continue;
        }
        u32 Size;
        std::memcpy(&Size, Plane.pPlane, 4);
        Hash = HashBytes(Plane.pPlane, Size, Hash);
        Hash = HashBytes(reinterpret_cast<const u8*>(Plane.pRows), Height * 4, Hash);
    }
    return Hash;
}

// What a loop that reads each pixel alone reads of a 16-bit run-length frame with an alpha plane, pixel by pixel:
// its colour (bits 0-15), its alpha (bits 16-23) and the run that holds it (bits 24-25: 1 opaque, 2 a translucent
// copy, 3 a translucent fill; 0 a hole). False for any other frame, one whose runs were not checked or one whose
// opaque and translucent runs overlap.
bool DecodeRunLengthPixels(CFrame* pFrame, std::vector<u32>* pPixels)
{
    const u32 Flags = pFrame->GetFlags();
    if ((Flags & CFrameInterface::FLAG_COMPRESSION_BITS) != CFrameInterface::FLAG_RLE_ALPHA_PLANE ||
        !(Flags & kRunLengthCheckedFlag) || pFrame->GetBitDepth() != 16 || !pFrame->m_pBuffer || !pFrame->m_pRowTable)
        return false;
    // Checked runs cover each row's width exactly and stay inside their planes, alpha bytes included.
    const u32 Width = pFrame->m_Width, Height = pFrame->m_Height;
    pPixels->assign(static_cast<std::size_t>(Width) * Height, 0);
    const auto Value = [](const u8* p) { return static_cast<u32>(p[0] | p[1] << 8); };
    for (u32 y = 0; y < Height; ++y)
    {
        u32* pRow = pPixels->data() + static_cast<std::size_t>(y) * Width;
        const u8* p = pFrame->m_pBuffer + pFrame->m_pRowTable[y];
        for (u32 x = 0; x < Width;)
        {
            const u32 Code = *p++;
            if (Code & 0x80)
            {
                x += Code & 0x7F;
                continue;
            }
            const u32 n = Code & 0x3F;
            const bool bCopy = (Code & 0x40) != 0;
            for (u32 i = 0; i < n; ++i)
                pRow[x + i] = 0x01FF0000 | Value(bCopy ? p + 2 * i : p);
            x += n;
            p += bCopy ? 2 * n : 2;
        }
    }
    if (!pFrame->m_pBuffer80 || !pFrame->m_pRowTable80 || !pFrame->m_pBuffer60 || !pFrame->m_pRowTable60) return true;
    u32 AlphaSize;
    std::memcpy(&AlphaSize, pFrame->m_pBuffer60, 4);
    for (u32 y = 0; y < Height; ++y)
    {
        // A row whose alpha offset lies outside its plane has no translucent runs, and is not drawn.
        const u32 AlphaOffset = pFrame->m_pRowTable60[y];
        if (AlphaOffset < 4 || AlphaOffset >= AlphaSize) continue;
        u32* pRow = pPixels->data() + static_cast<std::size_t>(y) * Width;
        const u8* p = pFrame->m_pBuffer80 + pFrame->m_pRowTable80[y];
        const u8* pAlpha = pFrame->m_pBuffer60 + AlphaOffset;
        for (u32 x = 0; x < Width;)
        {
            const u32 Code = *p++;
            if (Code & 0x80)
            {
                x += Code & 0x7F;
                continue;
            }
            const u32 n = Code & 0x3F;
            const bool bCopy = (Code & 0x40) != 0;
            for (u32 i = 0; i < n; ++i)
            {
                if (pRow[x + i]) return false;
                pRow[x + i] = (bCopy ? 0x02000000 | static_cast<u32>(pAlpha[i]) << 16 | Value(p + 2 * i)
                                     : 0x03000000 | static_cast<u32>(*pAlpha) << 16 | Value(p));
            }
            x += n;
            p += bCopy ? 2 * n : 2;
            pAlpha += bCopy ? n : 1;
        }
    }
    return true;
}

// Past these the kept shapes are forgotten (frames come and go) and worked out again as they are drawn: bounds on
// what a long session of new frames (rounds, menus, letters) leaves held here.
constexpr std::size_t kMaxShapeBytes = 8u << 20;
constexpr std::size_t kMaxSourceKeys = 4096;
constexpr std::size_t kMaxShapeChanges = 65536;

u64 FrameKey(const CFrame* pFrame)
{
    return reinterpret_cast<std::uintptr_t>(pFrame);
}

// A 16-bit run-length frame drawn again over its last drawing where only opaque pixels changed: its opaque runs alone.
class CBlitOpaqueRuns : public CBlitType
{
public:
    CBlitOpaqueRuns() { AddFuncInfo(16, 4, 16, 0, BlitLoops::OpaqueRuns16To16); }
};
} // namespace

void CRetainedDrawingFrame::Begin(CDirtyRectFrame* pBackBuffer, bool bRetain)
{
    SetFrame(pBackBuffer);
    // The batch holds the records of the last calls when their picture ended: they become the last batch.
    if (!m_bRecording) SwapBatch(m_LastBatch);
    ResetBatch();
    m_pBackBuffer = pBackBuffer;
    // Another back buffer kept nothing of what this one shows.
    if (m_pKeeping != pBackBuffer) m_LastCalls.clear();
    m_Calls.clear();
    m_LastCallsShift = 0;
    m_bLastUnknown = false;
    m_bRecording = true;
    ++m_NumPictures;
    if (!bRetain) DrawStraightFromHere();
}

void CRetainedDrawingFrame::Forget()
{
    m_pKeeping = nullptr;
}

bool CRetainedDrawingFrame::CanRecord()
{
    if (!m_bRecording) return false;
    const int Mode = m_pBackBuffer->GetTrackingMode();
    if (Mode == CDirtyRectFrame::kTrackNormal || Mode == CDirtyRectFrame::kTrackRestricted) return true;
    DrawStraightFromHere();
    return false;
}

void CRetainedDrawingFrame::DrawStraightFromHere()
{
    if (!m_bRecording) return;
    m_bLastUnknown = true;
    DrawRecorded();
    // What comes next draws as without this frame: a restricted call draws over what was drawn before it, and the
    // next picture repaints it.
    for (const SCall& Call : m_Calls)
        m_pBackBuffer->AddDirtyRect(Call.Extent);
}

CRetainedDrawingFrame::SSourceKey* CRetainedDrawingFrame::GetSourceKey(CFrame* pFrame, u64 Stamp)
{
    if (m_SourceKeys.GetSize() > kMaxSourceKeys) ForgetShapes();
    SSourceKey& Entry = m_SourceKeys.FindOrAdd(FrameKey(pFrame));
    if (Entry.Stamp != Stamp || Entry.Key == 0)
    {
        Entry = SSourceKey();
        Entry.Stamp = Stamp;
        Entry.Key = HashFramePixels(pFrame);
    }
    else if (MemoCheck::IsEnabled() && Entry.Key != HashFramePixels(pFrame))
        MemoCheck::ReportMismatch("the kept playfield's source hashes", "a source's pixels changed under one stamp");
    return &Entry;
}

u32 CRetainedDrawingFrame::GetShape(CFrame* pFrame, SSourceKey* pEntry)
{
    if (pEntry->bShapeTried)
    {
        std::vector<u32> Anew;
        if (MemoCheck::IsEnabled() && pEntry->Shape &&
            (!DecodeRunLengthPixels(pFrame, &Anew) || Anew != m_Shapes[pEntry->Shape - 1].Pixels))
            MemoCheck::ReportMismatch("the kept playfield's source shapes",
                                      "a source's pixels changed under one stamp");
        return pEntry->Shape;
    }
    pEntry->bShapeTried = true;
    SShape Shape;
    if (!DecodeRunLengthPixels(pFrame, &Shape.Pixels) || Shape.Pixels.size() * sizeof(u32) > kMaxShapeBytes) return 0;
    const std::size_t Bytes = Shape.Pixels.size() * sizeof(u32);
    if (m_ShapeBytes + Bytes > kMaxShapeBytes)
    {
        // Forgetting drops the entry with the rest: this frame's is kept.
        const SSourceKey Kept = *pEntry;
        ForgetShapes();
        pEntry = &(m_SourceKeys.FindOrAdd(FrameKey(pFrame)) = Kept);
    }
    Shape.Width = pFrame->m_Width;
    Shape.Height = pFrame->m_Height;
    m_ShapeBytes += Bytes;
    m_Shapes.push_back(std::move(Shape));
    pEntry->Shape = static_cast<u32>(m_Shapes.size());
    return pEntry->Shape;
}

void CRetainedDrawingFrame::ForgetShapes()
{
    m_SourceKeys.Clear();
    m_Shapes.clear();
    m_ShapeBytes = 0;
    m_ShapeChanges.Clear();
    for (SCall& Call : m_Calls)
        Call.Shape = 0;
    for (SCall& Call : m_LastCalls)
        Call.Shape = 0;
}

CRetainedDrawingFrame::SShapeChange CRetainedDrawingFrame::WorkOutShapeChange(const SShape& A, const SShape& B,
                                                                              bool bShapeOnly)
{
    // A shadow reads no colours.
    const u32 Mask = bShapeOnly ? 0xFFFF0000u : 0xFFFFFFFFu;
    // Frames of two sizes clip the same rectangles differently: everything may differ.
    CRect Box(0, 0, std::max(A.Width, B.Width), std::max(A.Height, B.Height));
    if (A.Width == B.Width && A.Height == B.Height)
    {
        Box = CRect(A.Width, A.Height, 0, 0);
        for (int y = 0; y < A.Height; ++y)
        {
            const u32* pA = A.Pixels.data() + static_cast<std::size_t>(y) * A.Width;
            const u32* pB = B.Pixels.data() + static_cast<std::size_t>(y) * B.Width;
            int Left = 0, Right = A.Width;
            while (Left < Right && !((pA[Left] ^ pB[Left]) & Mask))
                ++Left;
            if (Left == Right) continue;
            while (!((pA[Right - 1] ^ pB[Right - 1]) & Mask))
                --Right;
            Box =
                CRect(std::min<int>(Box.left, Left), std::min<int>(Box.top, y), std::max<int>(Box.right, Right), y + 1);
        }
    }
    // Copying the new source's opaque runs over the old one's drawing gives the new picture where every pixel
    // that changed is opaque now: the pixels that did not change stand (a translucent one is not blended twice).
    // A few that changed otherwise (a brick's softened corners) are repainted apart.
    SShapeChange Change;
    Change.Box = Box;
    Change.bDrawsOver = !bShapeOnly && A.Width == B.Width && A.Height == B.Height;
    for (int y = Box.top; y < Box.bottom && Change.bDrawsOver; ++y)
    {
        const u32* pA = A.Pixels.data() + static_cast<std::size_t>(y) * A.Width;
        const u32* pB = B.Pixels.data() + static_cast<std::size_t>(y) * B.Width;
        for (int x = Box.left; x < Box.right && Change.bDrawsOver; ++x)
        {
            if (pA[x] == pB[x] || pB[x] >> 24 == 1) continue;
            Change.bDrawsOver = Change.NumPixels < kMaxPixelsRepaintedApart;
            if (Change.bDrawsOver) Change.Pixels[Change.NumPixels++] = CPoint(x, y);
        }
    }
    return Change;
}

const CRetainedDrawingFrame::SShapeChange* CRetainedDrawingFrame::GetShapeChange(const SCall& Then, const SCall& Now,
                                                                                 CRect* pChanged)
{
    if (!Then.Shape || !Now.Shape || Then.Unsourced != Now.Unsourced || Then.bShapeOnly != Now.bShapeOnly ||
        !(Then.Extent == Now.Extent) || !(Then.Origin == Now.Origin))
        return nullptr;
    const u64 Pair = static_cast<u64>(Then.Shape) << 32 | Now.Shape | (Now.bShapeOnly ? 1ull << 63 : 0);
    const SShapeChange* pFound = m_ShapeChanges.Find(Pair);
    const SShape& A = m_Shapes[Then.Shape - 1];
    const SShape& B = m_Shapes[Now.Shape - 1];
    if (!pFound)
    {
        if (m_ShapeChanges.GetSize() >= kMaxShapeChanges) m_ShapeChanges.Clear();
        SShapeChange& Kept = m_ShapeChanges.FindOrAdd(Pair);
        Kept = WorkOutShapeChange(A, B, Now.bShapeOnly);
        pFound = &Kept;
    }
    else if (MemoCheck::IsEnabled())
    {
        const SShapeChange Anew = WorkOutShapeChange(A, B, Now.bShapeOnly);
        if (!(Anew.Box == pFound->Box) || Anew.bDrawsOver != pFound->bDrawsOver || Anew.NumPixels != pFound->NumPixels)
            MemoCheck::ReportMismatch("the kept playfield's shape changes", "two sources' pixels differ elsewhere");
    }
    CRect Changed = pFound->Box;
    Changed.Offset(Now.Origin.x, Now.Origin.y);
    if (!ClipRect(Now.Extent, &Changed)) Changed = CRect();
    *pChanged = Changed;
    return pFound;
}

// Inline: every call that is not kept is worked out here.
[[gnu::always_inline]] inline CRetainedDrawingFrame::SCall CRetainedDrawingFrame::WorkOut(u32 From, const CRect& Given,
                                                                                          const u64* pSourceKey) const
{
    const CMemFileBuf& Batch = GetBatch();
    const u8* pRecord = Batch.GetData() + From;
    const u32 End = Batch.GetLengthU32();
    const SRecordParts Parts = GetRecordParts(From, End);
    // The mode decides where the call draws when drawn straight; it is part of what the call is.
    u64 Call = static_cast<u64>(m_pBackBuffer->GetTrackingMode()) + 1;
    // A blit's source counts by what it shows (the key), a colour by its value, not by its padding or its cached
    // palette match: the record's other bytes count as they are.
    u32 Length = End - From;
    if (Parts.bColour) Length -= sizeof(CColor);
    u64 Unsourced = Call;
    if (pSourceKey && Parts.SourceEnd > Parts.Source)
    {
        Unsourced = HashBytes(pRecord, Parts.Source, Unsourced);
        Unsourced = HashBytes(pRecord + Parts.SourceEnd, Length - Parts.SourceEnd, Unsourced);
    }
    else
        Unsourced = HashBytes(pRecord, Length, Unsourced);
    if (Parts.bColour)
    {
        const CColor& c = Parts.Colour;
        u8 Value[sizeof(c.m_Color32) + sizeof(c.m_Color24) + sizeof(c.m_Color16) + 2];
        std::memcpy(Value, &c.m_Color32, sizeof(c.m_Color32));
        std::memcpy(Value + sizeof(c.m_Color32), &c.m_Color24, sizeof(c.m_Color24));
        std::memcpy(Value + sizeof(c.m_Color32) + sizeof(c.m_Color24), &c.m_Color16, sizeof(c.m_Color16));
        Value[sizeof(Value) - 2] = m_pBackBuffer->GetBitDepth() == 8 ? c.GetColor8() : u8(0);
        Value[sizeof(Value) - 1] = 1;
        Unsourced = Fold(Unsourced, HashBytes(Value, sizeof(Value), kMultiplier));
    }
    Call = pSourceKey ? Fold(Unsourced, *pSourceKey) : Unsourced;
    CRect Extent = Normalised(Given);
    Extent.Offset(-m_pBackBuffer->GetXOffset(), -m_pBackBuffer->GetYOffset());
    CRect Bounds;
    m_pBackBuffer->GetRect(&Bounds);
    if (!ClipRect(Bounds, &Extent)) return SCall();
    return SCall{.Hash = Call,
                 .Extent = Extent,
                 .Unsourced = Unsourced,
                 .Record = From,
                 .RecordEnd = End,
                 .BackBufferStamp = GetBackBufferStamp(),
                 .Mode = m_pBackBuffer->GetTrackingMode()};
}

bool CRetainedDrawingFrame::Recorded(u32 From, const CRect& Given, const u64* pSourceKey)
{
    // A call without a source whose record is a last picture's call's near its place is that call again. At 8 bits
    // a colour counts by its match in the palette of the moment, which the record does not hold.
    if (!pSourceKey && m_pBackBuffer->GetBitDepth() != 8 && KeepLastCall(From, 0))
    {
        if (MemoCheck::IsEnabled()) CheckKeptCall(From, Given, nullptr);
        return true;
    }
    const SCall Call = WorkOut(From, Given, pSourceKey);
    if (Call.Extent.Width() <= 0) return false;
    m_Calls.push_back(Call);
    return true;
}

void CRetainedDrawingFrame::CheckKeptCall(u32 From, const CRect& Given, CFrameInterface* pSource)
{
    u64 Key = 0;
    const u64* pSourceKey = nullptr;
    if (pSource)
    {
        CFrame* pFrame = pSource->IsA(CFrame::SGetClassInfo()) ? static_cast<CFrame*>(pSource) : nullptr;
        Key = pFrame ? GetSourceKey(pFrame, pFrame->GetStamp())->Key : reinterpret_cast<std::uintptr_t>(pSource);
        pSourceKey = &Key;
    }
    const SCall Anew = WorkOut(From, Given, pSourceKey);
    const SCall& Kept = m_Calls.back();
    if (Anew.Extent.Width() <= 0)
        MemoCheck::ReportMismatch("the kept playfield's last calls", "a call kept lies outside the back buffer now");
    else if (Anew.Hash != Kept.Hash)
        MemoCheck::ReportMismatch("the kept playfield's last calls", "a call kept hashes otherwise now");
    else if (!(Anew.Extent == Kept.Extent))
        MemoCheck::ReportMismatch("the kept playfield's last calls", "a call kept covers another area now");
}

u64 CRetainedDrawingFrame::GetBackBufferStamp() const
{
    const CDirtyRectFrame& B = *m_pBackBuffer;
    return static_cast<u64>(static_cast<u16>(B.m_XOffset)) | static_cast<u64>(static_cast<u16>(B.m_YOffset)) << 16 |
           static_cast<u64>(B.m_Width) << 32 | static_cast<u64>(B.m_Height) << 48;
}

bool CRetainedDrawingFrame::KeepLastCall(u32 From, u64 SourceStamp)
{
    // The last picture's calls are this back buffer's (Begin forgets another's), their records in m_LastBatch.
    const u32 End = GetBatchLength();
    const u32 Length = End - From;
    const u64 BackBufferStamp = GetBackBufferStamp();
    const int Mode = m_pBackBuffer->GetTrackingMode();
    const std::ptrdiff_t Now = static_cast<std::ptrdiff_t>(m_Calls.size());
    const std::ptrdiff_t NumLast = static_cast<std::ptrdiff_t>(m_LastCalls.size());
    // The call at this call's place, shifted as the last call kept was, then its neighbours (a call or two came or
    // went since the last picture).
    for (const std::ptrdiff_t Near : {0, 1, -1, 2, -2})
    {
        const std::ptrdiff_t At = Now + m_LastCallsShift + Near;
        if (At < 0 || At >= NumLast) continue;
        const SCall& Then = m_LastCalls[static_cast<std::size_t>(At)];
        if (Then.RecordEnd - Then.Record != Length || Then.RecordEnd > m_LastBatch.GetLengthU32() ||
            Then.Record > Then.RecordEnd || Then.SourceStamp != SourceStamp || Then.Mode != Mode ||
            Then.BackBufferStamp != BackBufferStamp ||
            std::memcmp(GetBatch().GetData() + From, m_LastBatch.GetData() + Then.Record, Length) != 0)
            continue;
        SCall Call = Then;
        Call.Record = From;
        Call.RecordEnd = End;
        m_Calls.push_back(Call);
        m_LastCallsShift = At - Now;
        return true;
    }
    return false;
}

bool CRetainedDrawingFrame::RepeatCalls(u32 First, u32 End, u32* pFirst)
{
    // What was worked out of a call holds while the back buffer lies where it did, in the same tracking mode; at 8
    // bits a colour's match could have changed with the palette.
    if (!m_bRecording || m_pKeeping != m_pBackBuffer || First > End || End > m_LastCalls.size() ||
        m_pBackBuffer->GetBitDepth() == 8)
        return false;
    const u64 BackBufferStamp = GetBackBufferStamp();
    const int Mode = m_pBackBuffer->GetTrackingMode();
    for (u32 i = First; i < End; ++i)
        if (m_LastCalls[i].Record > m_LastCalls[i].RecordEnd || m_LastCalls[i].RecordEnd > m_LastBatch.GetLengthU32() ||
            m_LastCalls[i].BackBufferStamp != BackBufferStamp || m_LastCalls[i].Mode != Mode)
            return false;
    *pFirst = static_cast<u32>(m_Calls.size());
    // The records of calls made one after another follow one another: each such run is appended at once.
    for (u32 i = First; i < End;)
    {
        u32 j = i + 1;
        while (j < End && m_LastCalls[j].Record == m_LastCalls[j - 1].RecordEnd)
            ++j;
        const u32 From = m_LastCalls[i].Record;
        const u32 At = GetBatchLength();
        AppendRecords(m_LastBatch.GetData() + From, m_LastCalls[j - 1].RecordEnd - From);
        for (; i < j; ++i)
        {
            SCall Call = m_LastCalls[i];
            Call.Record = At + (Call.Record - From);
            Call.RecordEnd = At + (Call.RecordEnd - From);
            m_Calls.push_back(Call);
        }
    }
    return true;
}

void CRetainedDrawingFrame::CheckRepeatedCalls(u32 First, u32 End, void (*pDraw)(const void*), const void* pContext,
                                               const char* pMemo)
{
    if (!m_bRecording || First > End || End > m_Calls.size()) return;
    const u32 BatchAt = GetBatchLength();
    const std::size_t NumCalls = m_Calls.size();
    const std::ptrdiff_t Shift = m_LastCallsShift;
    pDraw(pContext);
    if (!m_bRecording) return MemoCheck::ReportMismatch(pMemo, "drawn anew, a call ended the recording");
    char What[160] = "";
    if (m_Calls.size() - NumCalls != End - First)
        std::snprintf(What, sizeof(What), "%u calls repeated, %u drawn anew", End - First,
                      static_cast<u32>(m_Calls.size() - NumCalls));
    for (u32 i = 0; i < End - First && !What[0]; ++i)
    {
        const SCall &Was = m_Calls[First + i], &Is = m_Calls[NumCalls + i];
        const u32 Length = Was.RecordEnd - Was.Record;
        if (Length != Is.RecordEnd - Is.Record ||
            std::memcmp(GetBatch().GetData() + Was.Record, GetBatch().GetData() + Is.Record, Length) != 0)
            std::snprintf(What, sizeof(What), "call %u of the stretch records otherwise", i);
        else if (Was.SourceStamp != Is.SourceStamp)
            std::snprintf(What, sizeof(What), "call %u of the stretch draws a source changed since", i);
        else if (!(Was.Extent == Is.Extent) || Was.BackBufferStamp != Is.BackBufferStamp || Was.Mode != Is.Mode)
            std::snprintf(What, sizeof(What), "call %u of the stretch lies elsewhere on the back buffer", i);
        else if (Was.Hash != Is.Hash)
            std::snprintf(What, sizeof(What), "call %u of the stretch hashes otherwise", i);
    }
    m_Calls.resize(NumCalls);
    TruncateBatch(BatchAt);
    m_LastCallsShift = Shift;
    if (What[0]) MemoCheck::ReportMismatch(pMemo, What);
}

void CRetainedDrawingFrame::DrawRecorded()
{
    if (!m_bRecording) return;
    m_bRecording = false;
    EndBatch();
    MarkWhatChanged();
    RepaintWhatChanged();
    ReplayWhereFresh();
    DrawOver();
    m_Calls.swap(m_LastCalls);
    m_pKeeping = m_pBackBuffer;
}

void CRetainedDrawingFrame::MarkChanged(const CRect& Extent)
{
    m_Changed.AddDirtyRect(Extent);
    m_bAnyChanged = true;
}

void CRetainedDrawingFrame::MarkWhatChanged()
{
    // What is to be repainted is gathered per cell of the back buffer's grid first, so that calls over one place (a
    // ball and its shadow, a burst of particles) repaint it once.
    if (m_Changed.GetWidth() != static_cast<int>(m_pBackBuffer->GetWidth()) ||
        m_Changed.GetHeight() != static_cast<int>(m_pBackBuffer->GetHeight()))
        m_Changed.SetSize(static_cast<int>(m_pBackBuffer->GetWidth()), static_cast<int>(m_pBackBuffer->GetHeight()));
    // The calls of the two pictures are matched in order, each to an equal one (the same hash over the same area);
    // those left unmatched are repainted. A pixel that no unmatched call covers, then or now, is covered by the same
    // calls in the same order as in the last picture, and stands. Where the two pictures cannot be compared (the
    // kept picture is unknown, or the recording ended early and the rest of the picture draws straight, over what is
    // left fresh), nothing is matched.
    const std::size_t NumNow = m_Calls.size(), NumLast = m_LastCalls.size();
    std::size_t Now = 0, Then = 0;
    if (!m_bLastUnknown)
    {
        const auto Equal = [&](std::size_t i, std::size_t j) {
            return m_Calls[i].Hash == m_LastCalls[j].Hash && m_Calls[i].Extent == m_LastCalls[j].Extent;
        };
        // A call that came or went (a sprite, a particle) is passed over by looking a few calls ahead on either side
        // for the next match (a burst of particles coming at once stays within the reach); a call that changed (a
        // brick that glints, a sprite that moves) has none.
        constexpr std::size_t kLookAhead = 32;
        while (Now < NumNow && Then < NumLast)
        {
            if (Equal(Now, Then))
            {
                ++Now, ++Then;
                continue;
            }
            std::size_t Skip = 0;
            bool bCame = false;
            for (std::size_t Ahead = 1; Ahead <= kLookAhead && Skip == 0; ++Ahead)
                if (Now + Ahead < NumNow && Equal(Now + Ahead, Then))
                    Skip = Ahead, bCame = true;
                else if (Then + Ahead < NumLast && Equal(Now, Then + Ahead))
                    Skip = Ahead;
            if (Skip == 0) MarkChangedCall(Then++, Now++);
            for (; Skip > 0; --Skip)
                MarkChanged(bCame ? m_Calls[Now++].Extent : m_LastCalls[Then++].Extent);
        }
    }
    for (; Then < NumLast; ++Then)
        MarkChanged(m_LastCalls[Then].Extent);
    for (; Now < NumNow; ++Now)
        MarkChanged(m_Calls[Now].Extent);
    // Drawing over goes past the fresh areas, so a picture kept above it (a window, the pointer) or a later call over
    // it would be overwritten and not drawn again: there the box is repainted, and what lies over it drawn again.
    std::size_t NumDrawnOver = 0;
    for (const auto& [At, Box] : m_DrawnOver)
    {
        CRect InFrame = Box;
        InFrame.Offset(m_pBackBuffer->GetXOffset(), m_pBackBuffer->GetYOffset());
        bool bCovered = m_pBackBuffer->MeetsRetainedZone(InFrame);
        for (std::size_t i = At + 1; i < NumNow && !bCovered; ++i)
            bCovered = m_Calls[i].Extent.Intersects(Box);
        if (bCovered)
            MarkChanged(Box);
        else
            m_DrawnOver[NumDrawnOver++] = {At, Box};
    }
    m_DrawnOver.resize(NumDrawnOver);
}

void CRetainedDrawingFrame::MarkChangedCall(std::size_t Then, std::size_t Now)
{
    // A call that changed its source for another of the same size repaints where their pixels differ. Where every
    // pixel of the new source that changed is opaque (a brick that glints), its opaque runs are drawn over what the
    // old one drew there, unless something covers some of that.
    const SCall &Was = m_LastCalls[Then], &Is = m_Calls[Now];
    CRect Changed;
    const SShapeChange* pChange = GetShapeChange(Was, Is, &Changed);
    if (!pChange)
    {
        MarkChanged(Was.Extent);
        MarkChanged(Is.Extent);
        return;
    }
    if (Changed.Width() <= 0 || Changed.Height() <= 0) return;
    if (!(pChange->bDrawsOver && Was.bOverwrites && Is.bOverwrites))
    {
        MarkChanged(Changed);
        return;
    }
    m_DrawnOver.emplace_back(Now, Changed);
    for (u32 i = 0; i < pChange->NumPixels; ++i)
    {
        const int x = pChange->Pixels[i].x + Is.Origin.x, y = pChange->Pixels[i].y + Is.Origin.y;
        CRect Pixel(x, y, x + 1, y + 1);
        if (ClipRect(Is.Extent, &Pixel)) MarkChanged(Pixel);
    }
}

void CRetainedDrawingFrame::RepaintWhatChanged()
{
    m_NumPixelsRepainted = 0;
    if (!m_bAnyChanged) return;
    m_Changed.ForEachDirtyRun([&](const CRect& Run) {
        m_pBackBuffer->Repaint(Run);
        m_NumPixelsRepainted += static_cast<u32>(Run.Width() * Run.Height());
    });
    m_Changed.Clear();
    m_bAnyChanged = false;
}

void CRetainedDrawingFrame::ReplayWhereFresh()
{
    // Only calls over a fresh area draw anything: the others are passed over without being read. A record without
    // a call lies outside the back buffer.
    const int Mode = m_pBackBuffer->GetTrackingMode();
    m_pBackBuffer->SetTrackingMode(CDirtyRectFrame::kTrackRetained);
    const CRect Fresh = m_pBackBuffer->GetFreshExtent();
    for (const SCall& Call : m_Calls)
    {
        // Both cover pixels: no need to ask the rectangle whether it is empty.
        const CRect& r = Call.Extent;
        if (r.left < Fresh.right && Fresh.left < r.right && r.top < Fresh.bottom && Fresh.top < r.bottom &&
            m_pBackBuffer->MeetsFreshArea(r))
            ReplayRecordAt(Call.Record);
    }
    m_pBackBuffer->SetTrackingMode(Mode);
}

void CRetainedDrawingFrame::DrawOver()
{
    // Drawn over, a box is presented as any drawing (fresh or not: where it is fresh the call was drawn already).
    m_NumPixelsDrawnOver = 0;
    if (m_DrawnOver.empty()) return;
    static CBlitOpaqueRuns s_OpaqueRuns;
    const int Mode = m_pBackBuffer->GetTrackingMode();
    m_pBackBuffer->SetTrackingMode(CDirtyRectFrame::kTrackAllBuffers);
    for (const auto& [At, Box] : m_DrawnOver)
    {
        CRect Clip = Box;
        Clip.Offset(m_pBackBuffer->GetXOffset(), m_pBackBuffer->GetYOffset());
        m_pBackBuffer->SetRectOverride(&Clip);
        ReplayRecordAt(m_Calls[At].Record, &s_OpaqueRuns);
        m_NumPixelsDrawnOver += static_cast<u32>(Box.Width() * Box.Height());
    }
    m_pBackBuffer->SetRectOverride(nullptr);
    m_DrawnOver.clear();
    m_pBackBuffer->SetTrackingMode(Mode);
}

// Inline into the recorder's Blit: every blit recorded comes here.
[[gnu::always_inline]] inline void CRetainedDrawingFrame::RecordedBlit(u32 From, CFrameInterface* pSource,
                                                                       CRect* pSourceRect, CRect* pDestRect,
                                                                       CBlitType* pBlitType)
{
    // Most calls are the last picture's again: the record holds the source's address, the stamp what its pixels are.
    const bool bFrame = pSource->IsA(CFrame::SGetClassInfo());
    const u64 SourceStamp = bFrame ? static_cast<const CFrame*>(pSource)->GetStamp() : 0;
    if (KeepLastCall(From, SourceStamp))
    {
        if (MemoCheck::IsEnabled()) CheckKeptCall(From, *pDestRect, pSource);
        return;
    }
    // Another kind of source than a frame counts by its address.
    SSourceKey* pEntry = bFrame ? GetSourceKey(static_cast<CFrame*>(pSource), SourceStamp) : nullptr;
    const u64 Key = pEntry ? pEntry->Key : reinterpret_cast<std::uintptr_t>(pSource);
    const CBlitType::ESourceReads Reads = pBlitType->GetSourceReads();
    const bool bNoted = Recorded(From, *pDestRect, &Key);
    if (bNoted) m_Calls.back().SourceStamp = SourceStamp;
    if (bNoted && pEntry && Reads != CBlitType::kReadsMore && pSourceRect->left <= pSourceRect->right &&
        pSourceRect->top <= pSourceRect->bottom && pDestRect->left <= pDestRect->right &&
        pDestRect->top <= pDestRect->bottom)
    {
        // Drawn pixel by pixel from the source pixel over each: a source changed for another of its size draws
        // differently only where their pixels differ (for a shadow, their shapes). The source rectangle counts from
        // the source's offsets, the destination from the back buffer's.
        SCall& Call = m_Calls.back();
        Call.Shape = GetShape(static_cast<CFrame*>(pSource), pEntry);
        Call.bShapeOnly = Reads == CBlitType::kReadsShape;
        Call.bOverwrites = Call.Shape && Reads == CBlitType::kReadsPixel && pBlitType->GetBlendLevel() == 1.0f &&
                           Call.Mode == CDirtyRectFrame::kTrackNormal &&
                           pBlitType->GetBlitFunc(pSource, m_pBackBuffer) == &BlitLoops::RunLength16To16;
        Call.Origin = CPoint(pDestRect->left - pSourceRect->left + pSource->GetXOffset() - m_pBackBuffer->GetXOffset(),
                             pDestRect->top - pSourceRect->top + pSource->GetYOffset() - m_pBackBuffer->GetYOffset());
    }
}
