// Frame files: the frame dump (".frm" ... ".frm32") and the compressed, depth-independent frame file (".Frame").
#include "frames/Frame.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/FileSystem.h"
#include "files/MemFileBuf.h"
#include "files/ZLibCompressor.h"
#include "frames/FilterRLE.h"
#include "frames/FrameFilter.h"
#include "frames/JPEGFileIO.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
constexpr u32 kHeaderSize = 36;
// Larger buffer sizes than this only come from a damaged file.
constexpr u32 kMaxBufferSize = 16000000;
constexpr int kAlphaStep = 8;

template <class T> void Put(u8* p, T Value)
{
    std::memcpy(p, &Value, sizeof(T));
}
template <class T> T Get(const u8* p)
{
    T Value;
    std::memcpy(&Value, p, sizeof(T));
    return Value;
}

bool WriteLE32(CFile* pFile, u32 Value)
{
    const u8 Bytes[4] = {static_cast<u8>(Value), static_cast<u8>(Value >> 8), static_cast<u8>(Value >> 16),
                         static_cast<u8>(Value >> 24)};
    return pFile->Write(Bytes, 4) == 4;
}
bool ReadLE32(CFile* pFile, u32* pValue)
{
    u8 Bytes[4];
    if (pFile->Read(Bytes, 4) != 4) return false;
    *pValue = Bytes[0] | (Bytes[1] << 8) | (Bytes[2] << 16) | (static_cast<u32>(Bytes[3]) << 24);
    return true;
}

// The size of a run-length plane is its first word, itself included.
u32 PlaneSize(const u8* pPlane)
{
    return pPlane ? Get<u32>(pPlane) : 0;
}

// One buffer of a dump being read: its bytes and its row table, owned until the frame takes them.
struct SReadBuffer
{
    std::unique_ptr<u8[]> pBytes;
    std::unique_ptr<u32[]> pRows;
};

// Whether the row offsets of a run-length plane rise and stay inside it (a row at its very end is empty).
bool RowOffsetsAscend(const u32* pRows, u32 Height, u32 Size)
{
    u32 Last = 4;
    for (u32 y = 0; y < Height; ++y)
    {
        if (pRows[y] < Last || pRows[y] > Size) return false;
        Last = pRows[y];
    }
    return true;
}

// Whether every row of a sound translucent plane finds the alpha bytes it takes (one per copied pixel and one per
// fill run) inside the alpha plane. A row that takes none may point at the alpha plane's end.
bool AlphaRowsFit(const u8* pPlane, const u32* pRows, const u32* pAlphaRows, u32 AlphaSize, u32 Height, u32 Width,
                  u32 Bpp)
{
    for (u32 y = 0; y < Height; ++y)
    {
        const u8* p = pPlane + pRows[y];
        u64 Needed = 0;
        for (u32 x = 0; x < Width;)
        {
            const u32 Code = *p++;
            const u32 n = Code & (Code & 0x80 ? 0x7F : 0x3F);
            x += n;
            if (Code & 0x80) continue;
            const u32 Values = (Code & 0x40) ? n : 1;
            p += static_cast<std::size_t>(Values) * Bpp;
            Needed += Values;
        }
        if (Needed && pAlphaRows[y] + Needed > AlphaSize) return false;
    }
    return true;
}

// Byte i holds value i minus value i - 1 (modulo 256); byte 0 holds value 0.
void DeltaEncode(u8* p, std::size_t n)
{
    for (std::size_t i = n; i-- > 1;)
        p[i] = static_cast<u8>(p[i] - p[i - 1]);
}
void DeltaDecode(u8* p, std::size_t n)
{
    for (std::size_t i = 1; i < n; ++i)
        p[i] = static_cast<u8>(p[i] + p[i - 1]);
}
// Translucent pixels never become fully transparent: a value that would round to 0 becomes the step. The first value
// keeps its own.
void QuantiseAlpha(u8* p, std::size_t n)
{
    for (std::size_t i = 1; i < n; ++i)
    {
        const int a = p[i];
        if (a >= 255 - kAlphaStep / 2)
            p[i] = 255;
        else if (a != 0)
        {
            const int q = (a / kAlphaStep) * kAlphaStep;
            p[i] = static_cast<u8>(q ? q : kAlphaStep);
        }
    }
}

CMemFileBuf* MemoryOf(CFile& File)
{
    return static_cast<CMemFileBuf*>(File.GetFileBuf());
}

// The planar form: the byte 1, one compressed block of the red, green, blue and alpha planes (each delta-coded,
// alpha quantised first), then width and height.
bool WritePlanarForm(CFrame* pFrame, CFile* pFile, int DeflateLevel)
{
    const u32 w = pFrame->m_Width, h = pFrame->m_Height;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    std::unique_ptr<u8[]> pPlanes(JNEW u8[4 * n]);
    u8* pRed = pPlanes.get();
    u8* pGreen = pRed + n;
    u8* pBlue = pGreen + n;
    u8* pAlpha = pBlue + n;
    for (u32 y = 0; y < h; ++y)
    {
        const u8* s = pFrame->m_pBuffer + static_cast<std::size_t>(pFrame->m_pRowTable[y]) * 4;
        for (u32 x = 0; x < w; ++x, s += 4)
        {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            pRed[i] = s[2];
            pGreen[i] = s[1];
            pBlue[i] = s[0];
            pAlpha[i] = s[3];
        }
    }
    DeltaEncode(pRed, n);
    DeltaEncode(pGreen, n);
    DeltaEncode(pBlue, n);
    QuantiseAlpha(pAlpha, n);
    DeltaEncode(pAlpha, n);
    const u8 Form = 1;
    return pFile->Write(&Form, 1) == 1 &&
           CZLibCompressor::CompressToFile(pFile, pPlanes.get(), static_cast<u32>(4 * n), DeflateLevel) == 1 &&
           WriteLE32(pFile, w) && WriteLE32(pFile, h);
}

// The JPEG form: the byte 0, the length of the JPEG stream with its own 4 bytes, the stream, then the alpha bytes
// (quantised, delta-coded) as one compressed block.
bool WriteJPEGForm(CFrame* pFrame, CFile* pFile, int Quality, int DeflateLevel)
{
    const u32 w = pFrame->m_Width, h = pFrame->m_Height;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    std::unique_ptr<u8[]> pRGB(JNEW u8[3 * n]);
    std::unique_ptr<u8[]> pAlpha(JNEW u8[n]);
    for (u32 y = 0; y < h; ++y)
    {
        const u8* s = pFrame->m_pBuffer + static_cast<std::size_t>(pFrame->m_pRowTable[y]) * 4;
        for (u32 x = 0; x < w; ++x, s += 4)
        {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            pRGB[3 * i] = s[2];
            pRGB[3 * i + 1] = s[1];
            pRGB[3 * i + 2] = s[0];
            pAlpha[i] = s[3];
        }
    }
    const u8 Form = 0;
    if (pFile->Write(&Form, 1) != 1) return false;
    const int LengthPos = pFile->GetPos();
    if (!WriteLE32(pFile, 0)) return false;
    if (!CompressJPEG(pFile, pRGB.get(), static_cast<int>(w), static_cast<int>(h), 1, Quality)) return false;
    const int End = pFile->GetPos();
    if (!pFile->Seek(LengthPos) || !WriteLE32(pFile, static_cast<u32>(End - LengthPos)) || !pFile->Seek(End))
        return false;
    QuantiseAlpha(pAlpha.get(), n);
    DeltaEncode(pAlpha.get(), n);
    return CZLibCompressor::CompressToFile(pFile, pAlpha.get(), static_cast<u32>(n), DeflateLevel) == 1;
}

// Frame sizes the 16-bit size fields hold, and not empty.
bool IsFrameSize(u32 w, u32 h)
{
    return w >= 1 && h >= 1 && w <= 0xFFFF && h <= 0xFFFF;
}
} // namespace

bool WriteFrm(CFrameInterface* pFrame, CFile* pFile)
{
    // A proxy is written from a copy of its rectangle: its own size is not that of the buffers it passes on.
    CFrame Owned;
    pFrame = GetFrameOwningPixels(pFrame, &Owned);
    if (!pFrame) return false;
    const u32 Flags =
        pFrame->GetFlags() & ~static_cast<u32>(CFrameInterface::FLAG_IN_FILE_IMAGE | kRunLengthCheckedFlag);
    const u32 w = pFrame->GetWidth(), h = pFrame->GetHeight();
    const bool bCompressed = (Flags & CFrameInterface::FLAG_COMPRESSION_BITS) != 0;
    u8* const pBuffers[5] = {pFrame->GetBufferForRead(), pFrame->GetBuffer20(), pFrame->GetBuffer40(),
                             pFrame->GetBuffer60(), pFrame->GetBuffer80()};
    const u32* const pRows[5] = {pFrame->GetRowTable(), pFrame->GetRowTable20(), pFrame->GetRowTable40(),
                                 pFrame->GetRowTable60(), pFrame->GetRowTable80()};
    u32 Sizes[5] = {};
    if (bCompressed)
        for (int i = 0; i < 5; ++i)
            Sizes[i] = PlaneSize(pBuffers[i]);
    else if (pBuffers[0])
        Sizes[0] = pFrame->GetScanWidth() * h * static_cast<u32>(pFrame->GetBytesPerPixel());

    u8 Header[kHeaderSize] = {};
    Header[0] = FRAME_FILE_VERSION;
    Header[1] = static_cast<u8>(pFrame->GetBitDepth());
    Put<s16>(Header + 2, static_cast<s16>(-pFrame->GetXOffset()));
    Put<s16>(Header + 4, static_cast<s16>(-pFrame->GetYOffset()));
    Put<u16>(Header + 6, static_cast<u16>(w));
    Put<u16>(Header + 8, static_cast<u16>(h));
    Put<u32>(Header + 12, Flags);
    for (int i = 0; i < 5; ++i)
        Put<u32>(Header + 16 + 4 * i, Sizes[i]);
    bool bOK = pFile->Write(Header, kHeaderSize) == static_cast<int>(kHeaderSize);
    for (int i = 0; i < 5 && bOK; ++i)
    {
        if (!Sizes[i]) continue;
        bOK = pFile->Write(pBuffers[i], static_cast<int>(Sizes[i])) == static_cast<int>(Sizes[i]) && pRows[i] &&
              pFile->Write(pRows[i], static_cast<int>(4 * h)) == static_cast<int>(4 * h);
    }
    return bOK;
}

bool CFrame::SaveFrm(const char* Path, int OpenFlags)
{
    CFile File;
    if (!File.Open(Path, OpenFlags | CFile::modeCreateFolders | CFile::modeWrite | CFile::modeCreate)) return false;
    const bool bWritten = WriteFrm(this, &File);
    // A short write must not replace a good file: the write goes to a temporary file that only Close renames.
    if (!bWritten)
    {
        File.Close();
        DeleteFile(Path, OpenFlags);
        return false;
    }
    return File.Close();
}

bool CFrame::LoadFrm(CFile* pFile)
{
    u8 Header[kHeaderSize];
    if (pFile->Read(Header, kHeaderSize) != static_cast<int>(kHeaderSize) || Header[0] != FRAME_FILE_VERSION)
        return false;
    const u32 w = Get<u16>(Header + 6), h = Get<u16>(Header + 8);
    const u32 Flags = Get<u32>(Header + 12) & ~static_cast<u32>(FLAG_IN_FILE_IMAGE | kRunLengthCheckedFlag);
    u32 Sizes[5];
    for (int i = 0; i < 5; ++i)
        Sizes[i] = Get<u32>(Header + 16 + 4 * i);

    // Every stated size is checked against the bytes present before anything is allocated.
    u64 Needed = 0;
    for (u32 Size : Sizes)
    {
        if (Size > kMaxBufferSize) return false;
        if (Size) Needed += Size + 4ull * h;
    }
    if (Needed > pFile->GetBytesLeft()) return false;

    int Depth = 0;
    switch (Flags & FLAG_DEPTH_BITS)
    {
    case FLAG_DEPTH_8:
        Depth = 8;
        break;
    case FLAG_DEPTH_16:
        Depth = 16;
        break;
    case FLAG_DEPTH_24:
        Depth = 24;
        break;
    case FLAG_DEPTH_32:
        Depth = 32;
        break;
    default:
        return false;
    }
    const u32 Bpp = static_cast<u32>(Depth) / 8;
    const u32 Kind = Flags & FLAG_COMPRESSION_BITS;
    if (Kind == FLAG_COMPRESSION_BITS || (Kind == FLAG_RLE_OPACITY_LAYERS && Depth != 8) ||
        (Kind == FLAG_RLE_ALPHA_PLANE && Depth == 8))
        return false;

    // The buffers are read into owned blocks, or pointed at inside a file image held in memory when its reader
    // allows that (row tables aligned, at least two rows so that the scan width entry lies in the table).
    SReadBuffer Buffers[5];
    const u8* pBytes[5] = {};
    const u32* pRows[5] = {};
    const u32 Entries = h < 2 ? 2 : h;
    const int BuffersPos = pFile->GetPos();
    bool bInPlace = pFile->GetAllowReadInPlace() && h >= 2;
    for (int i = 0; i < 5 && bInPlace; ++i)
    {
        if (!Sizes[i]) continue;
        pBytes[i] = static_cast<const u8*>(pFile->ReadInPlace(static_cast<int>(Sizes[i])));
        const void* pTable = pFile->ReadInPlace(static_cast<int>(4 * h));
        if (!pBytes[i] || !pTable || reinterpret_cast<std::uintptr_t>(pTable) % alignof(u32))
            bInPlace = false;
        else
            pRows[i] = static_cast<const u32*>(pTable);
    }
    if (!bInPlace)
    {
        if (!pFile->Seek(BuffersPos)) return false;
        for (int i = 0; i < 5; ++i)
        {
            pBytes[i] = nullptr;
            pRows[i] = nullptr;
            if (!Sizes[i]) continue;
            Buffers[i].pBytes.reset(JNEW u8[Sizes[i]]);
            Buffers[i].pRows.reset(JNEW u32[Entries]);
            for (u32 y = 0; y < Entries; ++y)
                Buffers[i].pRows[y] = y * w;
            if (pFile->Read(Buffers[i].pBytes.get(), static_cast<int>(Sizes[i])) != static_cast<int>(Sizes[i]) ||
                pFile->Read(Buffers[i].pRows.get(), static_cast<int>(4 * h)) != static_cast<int>(4 * h))
                return false;
            pBytes[i] = Buffers[i].pBytes.get();
            pRows[i] = Buffers[i].pRows.get();
        }
    }

    if (w == 0 || h == 0)
    {
        // An empty frame holds nothing.
        for (u32 Size : Sizes)
            if (Size) return false;
    }
    else if (Kind == 0)
    {
        // Plain pixels: one buffer of whole rows, its row table the multiples of its scan width.
        if (!Sizes[0] || Sizes[1] || Sizes[2] || Sizes[3] || Sizes[4]) return false;
        const u32 RowBytes = h * Bpp;
        if (Sizes[0] % RowBytes) return false;
        const u32 ScanWidth = Sizes[0] / RowBytes;
        if (ScanWidth < w) return false;
        for (u32 y = 0; y < h; ++y)
            if (pRows[0][y] != y * ScanWidth) return false;
        if (!bInPlace)
            for (u32 y = h; y < Entries; ++y)
                Buffers[0].pRows[y] = y * ScanWidth;
    }
    else
    {
        // Run-length planes: each starts with its own size, rows rise inside it and their runs add up to the width.
        if (!Sizes[0]) return false;
        for (int i = 0; i < 5; ++i)
            if (Sizes[i] &&
                (Sizes[i] < 4 || PlaneSize(pBytes[i]) != Sizes[i] || !RowOffsetsAscend(pRows[i], h, Sizes[i])))
                return false;
        if (!ValidateRunLengthPlane(pBytes[0], pRows[0], h, w, static_cast<int>(Bpp), nullptr, nullptr)) return false;
        if (Kind == FLAG_RLE_OPACITY_LAYERS)
        {
            for (int i = 1; i < 5; ++i)
                if (Sizes[i] && !ValidateRunLengthPlane(pBytes[i], pRows[i], h, w, 1, nullptr, nullptr)) return false;
        }
        else
        {
            // The translucent runs (80) and their alpha bytes (60) come together; 20 and 40 are unused.
            if (Sizes[1] || Sizes[2] || (Sizes[3] == 0) != (Sizes[4] == 0)) return false;
            if (Sizes[4] &&
                (!ValidateRunLengthPlane(pBytes[4], pRows[4], h, w, static_cast<int>(Bpp), nullptr, nullptr) ||
                 !AlphaRowsFit(pBytes[4], pRows[4], pRows[3], Sizes[3], h, w, Bpp)))
                return false;
        }
    }

    FreeBuffers();
    m_Width = static_cast<u16>(w);
    m_Height = static_cast<u16>(h);
    InitGeometry(0, false);
    m_Flags = Flags | (bInPlace ? FLAG_IN_FILE_IMAGE : 0u);
    u8** const ppBuffers[5] = {&m_pBuffer, &m_pBuffer20, &m_pBuffer40, &m_pBuffer60, &m_pBuffer80};
    u32** const ppRows[5] = {&m_pRowTable, &m_pRowTable20, &m_pRowTable40, &m_pRowTable60, &m_pRowTable80};
    for (int i = 0; i < 5; ++i)
    {
        // In place the file image's reader owns the bytes; the frame never writes into them (FLAG_IN_FILE_IMAGE).
        *ppBuffers[i] = bInPlace ? const_cast<u8*>(pBytes[i]) : Buffers[i].pBytes.release();
        *ppRows[i] = bInPlace ? const_cast<u32*>(pRows[i]) : Buffers[i].pRows.release();
    }
    if (!m_pRowTable) InitGeometry(static_cast<int>(w), true);
    m_XOffset = static_cast<s16>(-Get<s16>(Header + 2));
    m_YOffset = static_cast<s16>(-Get<s16>(Header + 4));
    MarkRunLengthFrameChecked(this);
    return true;
}

void GetCompressedFrameFileName(CJString* pOut, const char* Folder, const char* Name)
{
    pOut->Format("%s/%s/%s.Frame", GetCacheFolderName(), Folder, Name);
}

bool WriteCompressedFrameData(CFrame* pFrame32, CFile* pFile, int JPEGQuality, bool bNoJPEG, int DeflateLevel)
{
    if (pFrame32->GetBitDepth() != 32 || (pFrame32->m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS) ||
        !pFrame32->m_pBuffer || !IsFrameSize(pFrame32->m_Width, pFrame32->m_Height))
        return false;
    CFile Planar;
    Planar.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
    const bool bPlanar = WritePlanarForm(pFrame32, &Planar, DeflateLevel);
    CFile* pChosen = &Planar;
    bool bChosenOK = bPlanar;
    CFile Lossy;
    if (!GetNoJPEG() && !bNoJPEG)
    {
        Lossy.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
        // The lossy form is taken only when it saves more than about 5 % plus 200 bytes.
        if (WriteJPEGForm(pFrame32, &Lossy, JPEGQuality, DeflateLevel) &&
            (Lossy.GetLength() + 200) * 1.0526316 < static_cast<double>(Planar.GetLength()))
        {
            pChosen = &Lossy;
            bChosenOK = true;
        }
    }
    if (!bChosenOK) return false;
    const int Length = pChosen->GetLength();
    return pFile->Write(MemoryOf(*pChosen)->GetData(), Length) == Length;
}

bool WriteCompressedFrameCacheTo(CFrameInterface* pFrame, CFile* pFile, int JPEGQuality, bool bNoJPEG, int DeflateLevel)
{
    // A proxy is written from a copy of its rectangle: its own size is not that of the buffers it passes on.
    CFrame Owned;
    pFrame = GetFrameOwningPixels(pFrame, &Owned);
    if (!pFrame) return false;
    // The frame's pixels land at (0, 0) of a plain 32-bit copy.
    CFrame Temporary;
    if (!Temporary.Create(static_cast<int>(pFrame->GetWidth()), static_cast<int>(pFrame->GetHeight()), 32) ||
        !Temporary.m_pBuffer)
        return false;
    Temporary.BlitClipped(pFrame, -pFrame->GetXOffset(), -pFrame->GetYOffset(), &GetBlitNormal());
    return WriteLE32(pFile, static_cast<u32>(pFrame->GetXOffset())) &&
           WriteLE32(pFile, static_cast<u32>(pFrame->GetYOffset())) &&
           WriteCompressedFrameData(&Temporary, pFile, JPEGQuality, bNoJPEG, DeflateLevel);
}

bool WriteCompressedFrameCache(CFrameInterface* pFrame, const char* Folder, const char* Name, int JPEGQuality,
                               bool bNoJPEG)
{
    CJString Path;
    GetCompressedFrameFileName(&Path, Folder, Name);
    CFile File;
    if (!File.Open(Path.GetpChars(), CFile::modeCreateFolders | CFile::modeWrite | CFile::modeCreate)) return false;
    if (!WriteCompressedFrameCacheTo(pFrame, &File, JPEGQuality, bNoJPEG, 9))
    {
        File.Close();
        DeleteFile(Path.GetpChars(), 0);
        return false;
    }
    return File.Close();
}

bool CFrame::ReadCompressedFrameData(CFile* pFile)
{
    RemovePaletteHolder();
    FreeBuffers();
    u8 Form = 0xFF;
    if (pFile->Read(&Form, 1) != 1) return false;
    if (Form == 1)
    {
        u32 Size = 0;
        std::unique_ptr<u8[]> pPlanes(static_cast<u8*>(CZLibCompressor::UncompressFromFile(pFile, &Size)));
        u32 w = 0, h = 0;
        if (!pPlanes || !ReadLE32(pFile, &w) || !ReadLE32(pFile, &h) || !IsFrameSize(w, h) ||
            static_cast<u64>(w) * h * 4 != Size)
            return false;
        const std::size_t n = static_cast<std::size_t>(w) * h;
        for (int Plane = 0; Plane < 4; ++Plane)
            DeltaDecode(pPlanes.get() + Plane * n, n);
        if (!Create(static_cast<int>(w), static_cast<int>(h), 32) || !m_pBuffer) return false;
        const u8* pRed = pPlanes.get();
        for (std::size_t i = 0; i < n; ++i)
        {
            u8* d = m_pBuffer + 4 * i;
            d[0] = pRed[2 * n + i];
            d[1] = pRed[n + i];
            d[2] = pRed[i];
            d[3] = pRed[3 * n + i];
        }
        return true;
    }
    if (Form != 0) return false;
    const int LengthPos = pFile->GetPos();
    u32 Length = 0;
    if (!ReadLE32(pFile, &Length) || Length < 4 || Length > pFile->GetBytesLeft() + 4) return false;
    int w = 0, h = 0;
    std::unique_ptr<u8[]> pBGR(DecodeJPEG(pFile, &w, &h));
    if (!pBGR || w < 1 || h < 1) return false;
    if (!pFile->Seek(LengthPos + static_cast<int>(Length))) return false;
    u32 Size = 0;
    std::unique_ptr<u8[]> pAlpha(static_cast<u8*>(CZLibCompressor::UncompressFromFile(pFile, &Size)));
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (!pAlpha || Size != n) return false;
    DeltaDecode(pAlpha.get(), n);
    if (!Create(w, h, 32) || !m_pBuffer) return false;
    for (std::size_t i = 0; i < n; ++i)
    {
        u8* d = m_pBuffer + 4 * i;
        d[0] = pBGR[3 * i];
        d[1] = pBGR[3 * i + 1];
        d[2] = pBGR[3 * i + 2];
        d[3] = pAlpha[i];
    }
    return true;
}

bool CFrame::ReadCompressedFrameCache(const char* Folder, const char* Name)
{
    CJString Path;
    GetCompressedFrameFileName(&Path, Folder, Name);
    CFile File;
    if (!File.Open(Path.GetpChars(), CFile::modeRead))
    {
        RemovePaletteHolder();
        FreeBuffers();
        return false;
    }
    return ReadCompressedFrameCacheFrom(&File);
}

bool CFrame::ReadCompressedFrameCacheFrom(CFile* pFile)
{
    u32 X = 0, Y = 0;
    const bool bOffsets = ReadLE32(pFile, &X) && ReadLE32(pFile, &Y);
    const s32 XOffset = static_cast<s32>(X), YOffset = static_cast<s32>(Y);
    if (!bOffsets || XOffset < -32768 || XOffset > 32767 || YOffset < -32768 || YOffset > 32767 ||
        !ReadCompressedFrameData(pFile))
    {
        RemovePaletteHolder();
        FreeBuffers();
        return false;
    }
    SetOffset(XOffset, YOffset);
    return true;
}

bool GetFrmFileName(CJString* pOut, const char* Folder, const char* Name, CFrameFilter* pFilters, bool bInCacheFolder)
{
    CJString Base;
    if (bInCacheFolder)
        Base.MakePath(GetCacheFolderName(), Folder);
    else
        Base = Folder;
    const int Depth = pFilters ? pFilters->GetOwnBitDepth() : GetGameBitDepth();
    // At 24 and 32 bits the file part of the name gets a leading "-" (at 16 bits with the compressed cache, the name).
    CJString NamePart(Name);
    CJString SubFolder;
    const char* pSlash = std::strrchr(Name, '/');
    if (pSlash)
    {
        SubFolder = CJString(Name).Mid(0, static_cast<int>(pSlash - Name));
        NamePart = pSlash + 1;
    }
    CJString Dashed("-");
    Dashed += NamePart;
    CJString Folder2;
    if (SubFolder.IsNotEmpty())
        Folder2.MakePath(Base.GetpChars(), SubFolder.GetpChars());
    else
        Folder2 = Base;
    switch (Depth)
    {
    case 8:
        pOut->MakePath(Base.GetpChars(), Name, ".frm");
        break;
    case 16:
        if (GetFrameCacheCompression())
        {
            CJString DashedName("-");
            DashedName += Name;
            pOut->MakePath(Base.GetpChars(), DashedName.GetpChars(), ".frm16");
        }
        else
            pOut->MakePath(Base.GetpChars(), Name, ".frm16");
        break;
    case 24:
        pOut->MakePath(Folder2.GetpChars(), Dashed.GetpChars(), ".frm24");
        break;
    case 32:
        pOut->MakePath(Folder2.GetpChars(), Dashed.GetpChars(), ".frm32");
        return false;
    default:
        pOut->Empty();
        break;
    }
    return true;
}

const char* GetFrmExtension()
{
    if (GetFrameCacheCompression()) return "FRAME";
    switch (GetGameBitDepth())
    {
    case 8:
        return "frm";
    case 16:
        return "frm16";
    case 24:
        return "frm24";
    case 32:
        return "frm32";
    default:
        return nullptr;
    }
}

const char* CFrame::GetCacheExtension()
{
    return GetFrmExtension();
}
