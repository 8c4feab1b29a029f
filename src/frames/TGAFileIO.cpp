// CTGAFileIO: the TGA decoder, the run-length row encoder and the writer.
#include "frames/TGAFileIO.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "files/File.h"
#include "foundation/Log.h"
#include "frames/Frame.h"
#include "frames/Palette.h"
#include "object/ClassInfo.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CLASS_INFO(CTGAFileIO, CFrameImageIO, 1.0f)

namespace
{
const u32 kHeaderSize = 18;

struct STGAHeader
{
    u32 IdLength = 0;
    u32 ColorMapType = 0;
    u32 ImageType = 0;
    u32 MapFirst = 0;
    u32 MapLength = 0;
    u32 MapEntrySize = 0;
    u32 Width = 0;
    u32 Height = 0;
    u32 Depth = 0;
    u32 Descriptor = 0;

    bool IsColorMapped() const { return ColorMapType == 1; }
    // True-colour images of types 2, 9 and 10 at 24 or 32 bits; 8-bit images of types 1 and 9 with a colour map
    // of at most 256 three-byte entries starting at entry 0.
    bool IsAccepted() const
    {
        if (ColorMapType == 0)
            return (ImageType == 2 || ImageType == 9 || ImageType == 10) && (Depth == 24 || Depth == 32);
        return ColorMapType == 1 && (ImageType == 1 || ImageType == 9) && Depth == 8 && MapEntrySize == 24 &&
               MapFirst == 0 && MapLength <= 256;
    }
    // Only these are run-length decoded; a true-colour type 9 is read as raw rows.
    bool IsRunLength() const { return ImageType == 10 || (IsColorMapped() && ImageType == 9); }
    u32 GetSourceBpp() const { return Depth / 8; }
    u32 GetMapBytes() const { return IsColorMapped() ? MapLength * 3 : 0; }
};

u32 Read16(const u8* p)
{
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8);
}

bool ParseHeader(const u8* pData, u32 Length, STGAHeader* pHeader)
{
    if (!pData || Length < kHeaderSize) return false;
    pHeader->IdLength = pData[0];
    pHeader->ColorMapType = pData[1];
    pHeader->ImageType = pData[2];
    pHeader->MapFirst = Read16(pData + 3);
    pHeader->MapLength = Read16(pData + 5);
    pHeader->MapEntrySize = pData[7];
    pHeader->Width = Read16(pData + 12);
    pHeader->Height = Read16(pData + 14);
    pHeader->Depth = pData[16];
    pHeader->Descriptor = pData[17];
    return true;
}

void Put16(u8* p, u32 Value)
{
    p[0] = static_cast<u8>(Value & 0xFF);
    p[1] = static_cast<u8>((Value >> 8) & 0xFF);
}

// Decodes the run-length packets of one row of Width pixels from [*ppData, pEnd) into pRow. Returns 1 on success,
// 0 when the data end first, -1 when a packet runs past the row.
int DecodeRunLengthRow(const u8** ppData, const u8* pEnd, u8* pRow, u32 Width, u32 Bpp)
{
    const u8* p = *ppData;
    u32 Done = 0;
    while (Done < Width)
    {
        if (p >= pEnd) return 0;
        const u32 Head = *p++;
        const u32 Count = (Head & 0x7F) + 1;
        if (Count > Width - Done) return -1;
        const u32 Needed = (Head & 0x80) ? Bpp : Count * Bpp;
        if (static_cast<std::size_t>(pEnd - p) < Needed) return 0;
        if (Head & 0x80)
        {
            for (u32 i = 0; i < Count; ++i)
                std::memcpy(pRow + (Done + i) * Bpp, p, Bpp);
        }
        else
        {
            std::memcpy(pRow + Done * Bpp, p, Needed);
        }
        p += Needed;
        Done += Count;
    }
    *ppData = p;
    return 1;
}

// Converts one row of blue-green-red(-alpha) source pixels into a destination row of the frame's depth.
class CRowConverter
{
public:
    CRowConverter(u32 SourceBpp, int DestDepth) : m_SourceBpp(SourceBpp), m_DestDepth(DestDepth) {}

    void Convert(const u8* pSource, u8* pDest, u32 Width)
    {
        switch (m_DestDepth)
        {
        case 8:
            for (u32 x = 0; x < Width; ++x, pSource += m_SourceBpp)
                pDest[x] = Match8(pSource[2], pSource[1], pSource[0]);
            break;
        case 16:
            for (u32 x = 0; x < Width; ++x, pSource += m_SourceBpp)
            {
                const u16 Pixel = PackRGB565(pSource[2], pSource[1], pSource[0]);
                std::memcpy(pDest + 2 * x, &Pixel, 2);
            }
            break;
        case 24:
            for (u32 x = 0; x < Width; ++x, pSource += m_SourceBpp)
                std::memcpy(pDest + 3 * x, pSource, 3);
            break;
        case 32:
            if (m_SourceBpp == 4)
            {
                std::memcpy(pDest, pSource, static_cast<std::size_t>(Width) * 4);
                break;
            }
            for (u32 x = 0; x < Width; ++x, pSource += m_SourceBpp)
            {
                std::memcpy(pDest + 4 * x, pSource, 3);
                pDest[4 * x + 3] = (pSource[0] | pSource[1] | pSource[2]) ? 255 : 0;
            }
            break;
        default:
            break;
        }
    }

private:
    // Black is transparent (index 0); every other colour is the nearest of the default palette's entries 1-255.
    // Neighbouring pixels are often equal, so the last match is kept.
    u8 Match8(u8 Red, u8 Green, u8 Blue)
    {
        if ((Red | Green | Blue) == 0) return 0;
        const u32 Key = (static_cast<u32>(Red) << 16) | (static_cast<u32>(Green) << 8) | Blue;
        if (Key != m_LastKey)
        {
            m_LastKey = Key;
            m_LastIndex = g_DefaultPalette.FindClosestColor(Red, Green, Blue, 1, 256);
        }
        return m_LastIndex;
    }

    u32 m_SourceBpp;
    int m_DestDepth;
    u32 m_LastKey = 0xFFFFFFFF;
    u8 m_LastIndex = 0;
};

bool IsValidDepth(int Depth)
{
    return Depth == 8 || Depth == 16 || Depth == 24 || Depth == 32;
}

// Whether the frame's pixels can take the image as they are: plain, owned, rows of exactly its width, nothing in
// the other planes, and the same number of pixels.
bool CanReuseBuffer(CFrame* pFrame, u32 Width, u32 Height)
{
    return pFrame->m_pBuffer &&
           !(pFrame->m_Flags & (CFrameInterface::FLAG_COMPRESSION_BITS | CFrameInterface::FLAG_IN_FILE_IMAGE)) &&
           !pFrame->m_pBuffer20 && !pFrame->m_pBuffer40 && !pFrame->m_pBuffer60 && !pFrame->m_pBuffer80 &&
           IsValidDepth(pFrame->GetBitDepth()) && pFrame->GetScanWidth() == pFrame->m_Width &&
           static_cast<std::size_t>(pFrame->m_Width) * pFrame->m_Height == static_cast<std::size_t>(Width) * Height;
}
} // namespace

int CTGAFileIO::GetSourceBitDepth(const u8* pData, u32 Length)
{
    STGAHeader Header;
    if (!ParseHeader(pData, Length, &Header) || !Header.IsAccepted()) return 0;
    return static_cast<int>(Header.Depth);
}

bool CTGAFileIO::NeedsRecompressing(const char* pFileName)
{
    u8 Bytes[20] = {};
    CFile File;
    if (!File.Open(pFileName, CFile::modeRead)) return true;
    const int Read = File.Read(Bytes, sizeof(Bytes));
    File.Close();
    STGAHeader Header;
    if (Read < 0 || !ParseHeader(Bytes, static_cast<u32>(Read), &Header) || !Header.IsAccepted()) return true;
    return !Header.IsRunLength();
}

int CTGAFileIO::ReadFrame(CFrame* pFrame, const u8* pData, u32 Length, const char* pFileName, int BitDepth)
{
    STGAHeader Header;
    if (!ParseHeader(pData, Length, &Header))
    {
        ReportImageFileError(pFileName, "the file is too short for a TGA header");
        return 0;
    }
    if (!Header.IsAccepted())
    {
        CJString Reason;
        Reason.Format("not a TGA this game reads (image type %u, %u bits, colour map type %u)", Header.ImageType,
                      Header.Depth, Header.ColorMapType);
        ReportImageFileError(pFileName, Reason.GetpChars());
        return 0;
    }
    const u32 Width = Header.Width, Height = Header.Height;
    if (Width == 0 || Height == 0)
    {
        ReportImageFileError(pFileName, "the image has no pixels");
        return 0;
    }

    // Everything the header promises must lie in the file before anything is allocated: the ID field, the colour
    // map, and the rows (raw rows whole; run-length rows at least their packet heads and one pixel per packet).
    const u32 SourceBpp = Header.GetSourceBpp();
    const std::size_t RowBytes = static_cast<std::size_t>(Width) * SourceBpp;
    const std::size_t MapStart = kHeaderSize + Header.IdLength;
    const std::size_t DataStart = MapStart + Header.GetMapBytes();
    const std::size_t MinimumRowBytes = Header.IsRunLength() ? ((Width + 127) / 128) * (1 + SourceBpp) : RowBytes;
    if (DataStart > Length || MinimumRowBytes * Height > Length - DataStart)
    {
        ReportImageFileError(pFileName, "the file is shorter than its header says");
        return 0;
    }

    int DestDepth = BitDepth;
    if (CanReuseBuffer(pFrame, Width, Height))
        DestDepth = pFrame->GetBitDepth();
    else
    {
        if (!IsValidDepth(BitDepth))
        {
            ReportImageFileError(pFileName, "frames of that depth cannot hold it");
            return 0;
        }
        pFrame->FreeBuffers();
        pFrame->AllocateBuffer(static_cast<int>(Width), static_cast<int>(Height), BitDepth);
    }
    pFrame->m_Width = static_cast<u16>(Width);
    pFrame->m_Height = static_cast<u16>(Height);
    pFrame->SetBitDepth(DestDepth);
    pFrame->InitGeometry(static_cast<int>(Width), true);

    // 8-bit images: the colour map as blue, green, red entries (indices past its end are black). An 8-bit frame
    // keeps the indices and takes the map as its palette; other depths convert through the map.
    u8 Map[256 * 3] = {};
    if (Header.IsColorMapped())
    {
        std::memcpy(Map, pData + MapStart, Header.GetMapBytes());
        if (DestDepth == 8)
        {
            CPalette Palette;
            Palette.SetType(CPalette::kTypeRGB);
            std::memcpy(Palette.GetTable(), Map, sizeof(Map));
            pFrame->SetPalette(Palette);
        }
    }
    const bool bExpandIndices = Header.IsColorMapped() && DestDepth != 8;
    CRowConverter Converter(bExpandIndices ? 3 : SourceBpp, DestDepth);

    const u32 DestBpp = static_cast<u32>(DestDepth / 8);
    u8* pRowBuffer = JNEW u8[RowBytes];
    u8* pExpanded = bExpandIndices ? JNEW u8[static_cast<std::size_t>(Width) * 3] : nullptr;
    const u8* p = pData + DataStart;
    const u8* pEnd = pData + Length;
    int Result = static_cast<int>(Width);
    for (u32 r = 0; r < Height; ++r)
    {
        const u32 DestRow = (Header.Descriptor & 0x20) ? r : Height - 1 - r;
        const u8* pSource = p;
        if (Header.IsRunLength())
        {
            const int Decoded = DecodeRunLengthRow(&p, pEnd, pRowBuffer, Width, SourceBpp);
            if (Decoded < 0)
            {
                CJString Text;
                Text.Format("The TGA you loaded '%s' is corrupt (line %u).", pFileName ? pFileName : "", DestRow);
                Log(ELogLevel::Error, "Error loading a frame: %s", Text.GetpChars());
                Result = 0;
                break;
            }
            if (Decoded == 0)
            {
                ReportImageFileError(pFileName, "its run-length data end before its last row");
                Result = 0;
                break;
            }
            pSource = pRowBuffer;
        }
        else
        {
            p += RowBytes;
        }
        u8* pDest = pFrame->m_pBuffer + static_cast<std::size_t>(DestRow) * Width * DestBpp;
        if (bExpandIndices)
        {
            for (u32 x = 0; x < Width; ++x)
                std::memcpy(pExpanded + 3 * x, Map + 3 * pSource[x], 3);
            pSource = pExpanded;
        }
        if (Header.IsColorMapped() && DestDepth == 8)
            std::memcpy(pDest, pSource, Width);
        else
            Converter.Convert(pSource, pDest, Width);
    }
    delete[] pRowBuffer;
    delete[] pExpanded;
    return Result;
}

u32 EncodeTGARow(const u8* pPixels, int Count, int Bpp, u8* pOut)
{
    const std::size_t Size = static_cast<std::size_t>(Bpp);
    auto Same = [&](int a, int b) { return std::memcmp(pPixels + a * Size, pPixels + b * Size, Size) == 0; };
    u8* p = pOut;
    int i = 0;
    while (i < Count)
    {
        const int Limit = std::min(Count - 1 - i, 127);
        int k = 0;
        while (k < Limit && Same(i + k + 1, i))
            ++k;
        // 8-bit rows pack only runs of three or more; their literal packets take Limit pixels whatever they hold.
        if (Bpp == 1 ? k >= 2 : k >= 1)
        {
            *p++ = static_cast<u8>(0x80 | k);
            std::memcpy(p, pPixels + i * Size, Size);
            p += Size;
            i += k + 1;
            continue;
        }
        int m;
        if (Bpp == 1)
            m = Limit ? Limit : 1;
        else
        {
            m = 0;
            while (m < Limit && !Same(i + m + 1, i + m))
                ++m;
            if (m == 0) m = 1;
        }
        *p++ = static_cast<u8>(m - 1);
        std::memcpy(p, pPixels + i * Size, Size * m);
        p += Size * m;
        i += m;
    }
    return static_cast<u32>(p - pOut);
}

bool CTGAFileIO::WriteFrame(CFrameInterface* pFrame, const char* pFileName, int OpenFlags)
{
    // A proxy is written from a copy of its rectangle: its own size is not that of the buffers it passes on.
    CFrame Owned;
    if (!pFrame->IsA(CFrame::SGetClassInfo()))
    {
        CFrame* pOwner = GetFrameOwningPixels(pFrame, &Owned);
        return pOwner && WriteFrame(pOwner, pFileName, OpenFlags);
    }
    const int Depth = pFrame->GetBitDepth();
    // 16-bit frames are written as 24 bits, run-length frames from a plain copy; either copy puts the frame's
    // top-left pixel at (0, 0) without touching the caller's frame.
    if (Depth == 16 || (pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS))
    {
        CFrame Copy;
        if (!Copy.Create(static_cast<int>(pFrame->GetWidth()), static_cast<int>(pFrame->GetHeight()),
                         Depth == 16 ? 24 : Depth) ||
            !Copy.GetBufferForRead())
            return false;
        Copy.BlitClipped(pFrame, -pFrame->GetXOffset(), -pFrame->GetYOffset(), &GetBlitNormal());
        if (Depth == 8)
            if (CPalette* pPalette = pFrame->GetPalette()) Copy.SetPalette(*pPalette);
        return WriteFrame(&Copy, pFileName, OpenFlags);
    }

    const u32 Width = pFrame->GetWidth(), Height = pFrame->GetHeight();
    const u8* pPixels = pFrame->GetBufferForRead();
    const u32* pRows = pFrame->GetRowTable();
    if (!pPixels || !pRows || Width == 0 || Height == 0 || (Depth != 8 && Depth != 24 && Depth != 32)) return false;

    CFile File;
    if (!File.Open(pFileName, OpenFlags | CFile::modeCreate | CFile::modeWrite)) return false;
    bool bOk = true;
    auto Put = [&](const void* pBytes, std::size_t Size) {
        if (bOk) bOk = File.Write(pBytes, static_cast<int>(Size)) == static_cast<int>(Size);
    };

    u8 Header[kHeaderSize] = {};
    Header[1] = Depth == 8 ? 1 : 0;
    Header[2] = Depth == 8 ? 9 : 10;
    Put16(Header + 5, Depth == 8 ? 256 : 0);
    Header[7] = Depth == 8 ? 24 : 0;
    Put16(Header + 12, Width);
    Put16(Header + 14, Height);
    Header[16] = static_cast<u8>(Depth);
    // Rows bottom to top; 32-bit images declare their eight alpha bits.
    Header[17] = Depth == 32 ? 8 : 0;
    Put(Header, sizeof(Header));

    if (Depth == 8)
    {
        // The frame's own palette, else the game palette; a grey ramp only when neither has colours.
        u8 Map[256 * 3];
        const CPalette* pPalette = pFrame->GetPalette();
        if (!pPalette || pPalette->GetType() != CPalette::kTypeRGB || !pPalette->HasTable())
            pPalette = &GetGamePalette();
        if (pPalette->GetType() == CPalette::kTypeRGB && pPalette->HasTable())
            std::memcpy(Map, pPalette->GetTable(), sizeof(Map));
        else
            for (int i = 0; i < 256; ++i)
                Map[3 * i] = Map[3 * i + 1] = Map[3 * i + 2] = static_cast<u8>(i);
        Put(Map, sizeof(Map));
    }

    const int Bpp = Depth / 8;
    u8* pPacked = JNEW u8[static_cast<std::size_t>(Width) * (Bpp + 1)];
    for (u32 r = Height; r-- > 0 && bOk;)
        Put(pPacked,
            EncodeTGARow(pPixels + static_cast<std::size_t>(pRows[r]) * Bpp, static_cast<int>(Width), Bpp, pPacked));
    delete[] pPacked;

    if (!bOk && File.GetFileBuf()) File.GetFileBuf()->Discard();
    return File.Close() && bOk;
}
