// CFrame: storage, life cycle, copying, the blit dispatch, the palette holder and the frame-wide settings.
#include "frames/Frame.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/PerformanceMonitor.h"
#include "frames/FrameFilter.h"
#include "frames/ProxyFrame.h"
#include "object/ClassInfo.h"
#include "properties/PObjectProperty.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

IMPLEMENT_CLASS_INFO(CPaletteHolder, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CFrame, CFrameInterface, 1.0f)

namespace
{
// Frames are made and freed by the main thread and the cache writers alike.
std::atomic<u32> s_LastPixelsGeneration{0};

u32 NextPixelsGeneration()
{
    return s_LastPixelsGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

namespace
{
int g_GameBitDepth = 0;
bool g_bFrameCacheCompression = true;
bool g_bNoJPEG = false;
bool g_bStandAloneNoJPEG = false;
int g_StandAloneJPEGQuality = 65;

CPObjectProperty* g_pPaletteProperty = nullptr;

void RegisterFrameProperties(void*)
{
    g_pPaletteProperty = JNEW CPObjectProperty("Palette", 0, sizeof(CObject*), 0, CPaletteHolder::SGetClassInfo(),
                                               EDIT_MODE_HIDDEN, nullptr);
    CFrame::SGetClassInfo()->AddDynamicProperty(g_pPaletteProperty, 1);
}
const int s_RegisterFrameProperties = (CallStaticFunction(nullptr, RegisterFrameProperties), 0);

u8 ShiftOf(u32 Size)
{
    return static_cast<u8>(Size < 2 ? 0 : std::bit_width(Size) - 1);
}
} // namespace

CProperty* GetFramePaletteProperty()
{
    return g_pPaletteProperty;
}

int GetGameBitDepth()
{
    return g_GameBitDepth ? g_GameBitDepth : 8;
}
void SetGameBitDepth(int BitDepth)
{
    g_GameBitDepth = BitDepth;
}
bool GetFrameCacheCompression()
{
    return g_bFrameCacheCompression;
}
void SetFrameCacheCompression(int bOn)
{
    g_bFrameCacheCompression = bOn != 0;
}
bool GetNoJPEG()
{
    return g_bNoJPEG;
}
void SetNoJPEG(int bOn)
{
    g_bNoJPEG = bOn != 0;
}
void SetStandAloneBuildOptions(bool bNoJPEG, int JPEGQuality)
{
    g_bStandAloneNoJPEG = bNoJPEG;
    g_StandAloneJPEGQuality = JPEGQuality;
}
bool GetStandAloneNoJPEG()
{
    return g_bStandAloneNoJPEG;
}
int GetStandAloneJPEGQuality()
{
    return g_StandAloneJPEGQuality;
}

CFrameFilter* GetDefaultFrameFilters()
{
    static CFrameFilter s_Head;
    s_Head.Clear();
    for (int Type : {FILTER_REMOVE_DEAD_ALPHA, FILTER_CROP_COLOR_0, FILTER_REMOVE_BLACK_BLENDING,
                     FILTER_CHANGE_BIT_DEPTH_DITHER, FILTER_RLE_0})
        s_Head.AddFilter(Type);
    return &s_Head;
}

CFrame::CFrame() : m_PixelsGeneration(NextPixelsGeneration())
{
    // Made on the first frame, so that frames built before start-up never time themselves against a monitor that
    // does not exist yet.
    static CPerformanceMonitor s_ConstructorMonitor("CFrame_CFrame", 0, 1.0f);
    CPerformanceMonitorScope Timing(s_ConstructorMonitor);
    InitGeometry(0, true);
}

void CFrame::MarkPixelsChanged()
{
    m_PixelsGeneration = NextPixelsGeneration();
}

CFrame::~CFrame()
{
    RemovePaletteHolder();
    FreeBuffers();
}

int CFrame::GetBitDepth()
{
    switch (m_Flags & FLAG_DEPTH_BITS)
    {
    case FLAG_DEPTH_8:
        return 8;
    case FLAG_DEPTH_16:
        return 16;
    case FLAG_DEPTH_24:
        return 24;
    case FLAG_DEPTH_32:
        return 32;
    default:
        return 0;
    }
}

int CFrame::GetBytesPerPixel()
{
    return GetBitDepth() / 8;
}

void CFrame::GetRect(CRect* pOut)
{
    pOut->Set(m_XOffset, m_YOffset, m_XOffset + m_Width, m_YOffset + m_Height);
}

void CFrame::SetBitDepth(int BitDepth)
{
    // Planes checked at one depth say nothing about another.
    m_Flags &= ~static_cast<u32>(FLAG_DEPTH_BITS | kRunLengthCheckedFlag);
    switch (BitDepth)
    {
    case 8:
        m_Flags |= FLAG_DEPTH_8;
        break;
    case 16:
        m_Flags |= FLAG_DEPTH_16;
        break;
    case 24:
        m_Flags |= FLAG_DEPTH_24;
        break;
    case 32:
        m_Flags |= FLAG_DEPTH_32;
        break;
    default:
        break;
    }
}

void CFrame::FreeBuffers()
{
    if (m_pBuffer || m_pBuffer20 || m_pBuffer40 || m_pBuffer60 || m_pBuffer80 || (m_Flags & FLAG_IN_FILE_IMAGE))
        m_PixelsGeneration = NextPixelsGeneration();
    if (m_Flags & FLAG_IN_FILE_IMAGE)
    {
        // The file image's reader owns these.
        m_pBuffer = m_pBuffer20 = m_pBuffer40 = m_pBuffer60 = m_pBuffer80 = nullptr;
        m_pRowTable = m_pRowTable20 = m_pRowTable40 = m_pRowTable60 = m_pRowTable80 = nullptr;
        m_Flags &= ~static_cast<u32>(FLAG_IN_FILE_IMAGE);
    }
    m_Width = m_Height = 0;
    for (u8** ppBuffer : {&m_pBuffer, &m_pBuffer20, &m_pBuffer40, &m_pBuffer60, &m_pBuffer80})
    {
        delete[] * ppBuffer;
        *ppBuffer = nullptr;
    }
    for (u32** ppRows : {&m_pRowTable, &m_pRowTable20, &m_pRowTable40, &m_pRowTable60, &m_pRowTable80})
    {
        delete[] * ppRows;
        *ppRows = nullptr;
    }
    m_Flags &= ~(0x1E6u | kRunLengthCheckedFlag);
}

int CFrame::AllocateBuffer(int Width, int Height, int BitDepth)
{
    if (Width == m_Width && Height == m_Height && BitDepth == GetBitDepth() && m_pBuffer &&
        !(m_Flags & (FLAG_COMPRESSION_BITS | FLAG_IN_FILE_IMAGE)))
    {
        // The caller is about to draw new pixels into the same buffer.
        m_PixelsGeneration = NextPixelsGeneration();
        return static_cast<int>(GetScanWidth());
    }
    FreeBuffers();
    // The size fields are 16 bits: a larger size is refused rather than truncated under a full allocation.
    if (Width < 0 || Height < 0 || Width > 0xFFFF || Height > 0xFFFF) return 0;
    m_Width = static_cast<u16>(Width);
    m_Height = static_cast<u16>(Height);
    SetBitDepth(BitDepth);
    const int Bpp = GetBytesPerPixel();
    if (!Bpp) return 0;
    if (Width == 0 || Height == 0) return Width;
    m_pBuffer = JNEW u8[static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * Bpp]();
    return Width;
}

void CFrame::InitGeometry(int RowPitch, bool bBuildRowTable)
{
    m_XOffset = m_YOffset = 0;
    m_ShiftX = ShiftOf(m_Width);
    m_ShiftY = ShiftOf(m_Height);
    if (m_Height == 0 || !bBuildRowTable) return;
    if (m_Flags & FLAG_IN_FILE_IMAGE) return; // the file image's row table is not ours to replace
    delete[] m_pRowTable;
    const u32 Entries = std::max<u32>(m_Height, 2);
    m_pRowTable = JNEW u32[Entries];
    for (u32 i = 0; i < Entries; ++i)
        m_pRowTable[i] = i * static_cast<u32>(RowPitch);
}

bool CFrame::Create(int Width, int Height, int BitDepth)
{
    const int ScanWidth = AllocateBuffer(Width, Height, BitDepth);
    InitGeometry(ScanWidth, true);
    return Width >= 0 && Height >= 0 && Width <= 0xFFFF && Height <= 0xFFFF;
}

void CFrame::CopyRect(CFrameInterface* pSource, const CRect& Rect)
{
    const int Width = Rect.Width(), Height = Rect.Height();
    const int ScanWidth = AllocateBuffer(Width, Height, pSource->GetBitDepth());
    InitGeometry(ScanWidth, true);
    if (Width > 0 && Height > 0 && m_pBuffer)
    {
        Clear();
        CRect SourceRect = Rect;
        SourceRect.Offset(-pSource->GetXOffset(), -pSource->GetYOffset());
        CRect DestRect(0, 0, Width, Height);
        BlitRectNoClip(pSource, &SourceRect, &DestRect, &GetBlitNormal());
        // An alpha plane beside uncompressed 16-bit pixels comes along, one byte per pixel.
        const u8* pSourceAlpha = pSource->GetBuffer80();
        if (pSource->GetBitDepth() == 16 && !(pSource->GetFlags() & FLAG_COMPRESSION_BITS) && pSourceAlpha)
        {
            m_pBuffer80 = JNEW u8[static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height)]();
            SourceRect = Rect;
            SourceRect.Offset(-pSource->GetXOffset(), -pSource->GetYOffset());
            DestRect.Set(0, 0, Width, Height);
            CFrameInterface* pOwner = GetPixelOwner(pSource);
            const CRect SourceBounds(0, 0, static_cast<int>(pOwner->GetWidth()), static_cast<int>(pOwner->GetHeight()));
            if (ClipRects(SourceBounds, &DestRect, &SourceRect))
            {
                const u32* pRows = pSource->GetRowTable();
                for (int y = 0; y < SourceRect.Height(); ++y)
                    std::memcpy(m_pBuffer80 + m_pRowTable[DestRect.top + y] + DestRect.left,
                                pSourceAlpha + pRows[SourceRect.top + y] + SourceRect.left,
                                static_cast<std::size_t>(SourceRect.Width()));
            }
        }
    }
    if (pSource->IsA(CFrame::SGetClassInfo()))
        if (CPalette* pPalette = static_cast<CFrame*>(pSource)->GetPalette()) SetPalette(*pPalette);
}

CFrame* GetFrameOwningPixels(CFrameInterface* pFrame, CFrame* pCopy)
{
    if (pFrame->IsA(CFrame::SGetClassInfo())) return static_cast<CFrame*>(pFrame);
    CRect Rect;
    pFrame->GetRect(&Rect);
    if (!Rect.IsWithinCoordinateLimit() || Rect.Width() <= 0 || Rect.Height() <= 0) return nullptr;
    pCopy->CopyRect(pFrame, Rect);
    if (!pCopy->m_pBuffer) return nullptr;
    pCopy->SetOffset(Rect.left, Rect.top);
    return pCopy;
}

void CFrame::CopyFrom(CFrameInterface* pSource)
{
    CRect Rect;
    pSource->GetRect(&Rect);
    CopyRect(pSource, Rect);
    SetOffset(pSource->GetXOffset(), pSource->GetYOffset());
}

void CFrame::CopyPixelsFrom(CFrameInterface* pSource)
{
    BlitClipped(pSource, 0, 0, &GetBlitNormal());
}

void CFrame::ReallocateBuffers()
{
    if (m_Flags & FLAG_IN_FILE_IMAGE) return;
    auto Replace = [](u8*& pBuffer, std::size_t Size) {
        if (!pBuffer || Size == 0) return;
        u8* pNew = JNEW u8[Size];
        std::memcpy(pNew, pBuffer, Size);
        delete[] pBuffer;
        pBuffer = pNew;
    };
    // A plane's first word is its size, itself included: anything smaller is not a plane to copy.
    auto StoredSize = [](const u8* pBuffer) {
        u32 Size = 0;
        if (pBuffer) std::memcpy(&Size, pBuffer, 4);
        return Size < 4 ? std::size_t{0} : static_cast<std::size_t>(Size);
    };
    if (!(m_Flags & FLAG_COMPRESSION_BITS))
    {
        Replace(m_pBuffer, static_cast<std::size_t>(GetScanWidth()) * m_Height * GetBytesPerPixel());
        return;
    }
    for (u8** ppBuffer : {&m_pBuffer, &m_pBuffer20, &m_pBuffer40, &m_pBuffer60, &m_pBuffer80})
        Replace(*ppBuffer, StoredSize(*ppBuffer));
}

u32 CFrame::GetMemoryUsage() const
{
    u32 Usage = GetClassInfo()->GetObjectSize();
    if (m_Flags & FLAG_COMPRESSION_BITS)
    {
        for (const u8* pBuffer : {m_pBuffer, m_pBuffer20, m_pBuffer40, m_pBuffer60, m_pBuffer80})
            if (pBuffer)
            {
                u32 Size;
                std::memcpy(&Size, pBuffer, 4);
                Usage += Size;
            }
        return Usage + 4u * m_Height;
    }
    const u32 Bpp = const_cast<CFrame*>(this)->GetBytesPerPixel();
    return Usage + static_cast<u32>(m_Width) * m_Height * Bpp;
}

bool CFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    if (!m_pBuffer) return false;
    // A destination reaching beyond the coordinate limit draws nothing (inside it, moving it by this frame's offsets
    // stays in the int range). The source is not bounded here (wrapping blits read it wrapped): a move by its offsets
    // that would leave the int range draws nothing.
    if (!pDestRect->IsWithinCoordinateLimit()) return false;
    const s64 SourceLeft = static_cast<s64>(pSourceRect->left) - pSource->GetXOffset();
    const s64 SourceTop = static_cast<s64>(pSourceRect->top) - pSource->GetYOffset();
    const s64 SourceRight = static_cast<s64>(pSourceRect->right) - pSource->GetXOffset();
    const s64 SourceBottom = static_cast<s64>(pSourceRect->bottom) - pSource->GetYOffset();
    for (s64 Edge : {SourceLeft, SourceTop, SourceRight, SourceBottom})
        if (Edge < INT32_MIN || Edge > INT32_MAX) return false;
    pSourceRect->Set(static_cast<int>(SourceLeft), static_cast<int>(SourceTop), static_cast<int>(SourceRight),
                     static_cast<int>(SourceBottom));
    CRect Bounds;
    GetRect(&Bounds);
    if (!pBlitType->RequiresSameSize())
    {
        // Rects of different sizes cannot be cut alike: the scaling loop writes only the part inside this frame.
        CRect Visible = *pDestRect;
        if (!ClipRect(Bounds, &Visible)) return false;
        pDestRect->Offset(-m_XOffset, -m_YOffset);
        return BlitRectNoClip(pSource, pSourceRect, pDestRect, pBlitType);
    }
    if (!ClipRects(Bounds, pSourceRect, pDestRect)) return false;
    pDestRect->Offset(-m_XOffset, -m_YOffset);
    BlitRectNoClip(pSource, pSourceRect, pDestRect, pBlitType);
    return true;
}

bool CFrame::BlitRectNoClip(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    BlitFunc pFunc = pBlitType->GetBlitFunc(pSource, this);
    if (!pFunc)
    {
#ifndef NDEBUG
        // Nothing is drawn for a pair without a loop; say so once per pair while developing.
        LogOnce(ELogLevel::Warning, "Blit: no loop from depth %d (format %u) to depth %d (format %u)",
                pSource->GetBitDepth(), pSource->GetFlags() & 0xEu, GetBitDepth(), m_Flags & 0xEu);
#endif
        return false;
    }
    if (pBlitType->RequiresSameSize())
    {
        // The loops read and write exactly these rects: keep them inside both frames, whatever the caller passed
        // (wrapping loops read their source wrapped and bound their own reads).
        if (pSourceRect->Width() != pDestRect->Width() || pSourceRect->Height() != pDestRect->Height()) return false;
        // A proxy's own size is its clipping rectangle's: the pixels that exist are those of the frame behind it.
        CFrameInterface* pOwner = GetPixelOwner(pSource);
        const CRect SourceBounds(0, 0, static_cast<int>(pOwner->GetWidth()), static_cast<int>(pOwner->GetHeight()));
        const CRect DestBounds(0, 0, m_Width, m_Height);
        if (!pBlitType->WrapsSource() && !ClipRects(SourceBounds, pDestRect, pSourceRect)) return false;
        if (!ClipRects(DestBounds, pSourceRect, pDestRect)) return false;
    }
    // Every loop writes here, whatever the pair of formats: the one place a blit's destination is marked.
    MarkPixelsChanged();
    pFunc(pSource, pSourceRect, this, pDestRect, pBlitType);
    return true;
}

CPalette* CFrame::GetPalette()
{
    if (!g_pPaletteProperty) return nullptr;
    CObject* pHeld = g_pPaletteProperty->GetDynamicObject(this);
    if (!pHeld || !pHeld->IsA(CPaletteHolder::SGetClassInfo())) return nullptr;
    return &static_cast<CPaletteHolder*>(pHeld)->m_Palette;
}

CPaletteHolder* CFrame::GetOrCreatePaletteHolder()
{
    CObject* pHeld = g_pPaletteProperty->GetDynamicObject(this);
    if (pHeld && pHeld->IsA(CPaletteHolder::SGetClassInfo())) return static_cast<CPaletteHolder*>(pHeld);
    CPaletteHolder* pHolder = JNEW CPaletteHolder;
    g_pPaletteProperty->SetDynamicObject(this, pHolder);
    return pHolder;
}

void CFrame::SetPalette(const CPalette& Palette)
{
    GetOrCreatePaletteHolder()->m_Palette.Copy(Palette);
}

void CFrame::RemovePaletteHolder()
{
    if (g_pPaletteProperty && HasDynamicPropertyData(g_pPaletteProperty)) RemoveDynamicPropertyData(g_pPaletteProperty);
}
