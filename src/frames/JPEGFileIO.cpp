// JPEG decoding and encoding through libjpeg, with source and destination managers over CFile.
#include "frames/JPEGFileIO.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Assert.h"
#include "frames/Frame.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include <jerror.h>

namespace
{
const int kBufferSize = 4096;
// A damaged progressive file can hold endless scans, each a pass over the whole image.
const int kMaxScans = 500;
// The most pixels a byte of entropy-coded data may stand for. A plain image of one colour compresses to about a byte
// per 8x8 block, so honest files stay far below this; larger headers are refused before anything is allocated.
// Only the scans' data count: comments, tables and bytes after the end marker cost nothing to decode.
const u64 kMaxPixelsPerByte = 1024;
const u64 kMinPixelLimit = 1u << 20;

// The standard error manager whose exit returns to the calling operation with the library's message.
struct SErrorManager
{
    jpeg_error_mgr Base;
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr pInfo)
{
    SErrorManager* pManager = reinterpret_cast<SErrorManager*>(pInfo->err);
    (*pInfo->err->format_message)(pInfo, pManager->Message);
    std::longjmp(pManager->Jump, 1);
}

// Warnings (damaged entropy data and the like) are counted by the library and not printed.
void OutputMessage(j_common_ptr) {}

// Counts warnings as the library does, but a scan whose data reach the end of the file before they cover the image
// is refused at once: the rest of the image would be made up, row after row of grey.
void EmitMessage(j_common_ptr pInfo, int Level)
{
    if (Level >= 0) return;
    ++pInfo->err->num_warnings;
    if (!pInfo->is_decompressor || pInfo->err->msg_code != JWRN_HIT_MARKER) return;
    if (reinterpret_cast<j_decompress_ptr>(pInfo)->unread_marker != JPEG_EOI) return;
    SErrorManager* pManager = reinterpret_cast<SErrorManager*>(pInfo->err);
    std::snprintf(pManager->Message, sizeof(pManager->Message), "its data end before its last row");
    std::longjmp(pManager->Jump, 1);
}

void InitErrorManager(SErrorManager* pManager)
{
    jpeg_std_error(&pManager->Base);
    pManager->Base.error_exit = ErrorExit;
    pManager->Base.output_message = OutputMessage;
    pManager->Base.emit_message = EmitMessage;
    pManager->Message[0] = 0;
}

struct SSourceManager
{
    jpeg_source_mgr Base;
    CFile* pFile;
    JOCTET* pBuffer;
    boolean bStartOfFile;
};

void InitSource(j_decompress_ptr pInfo)
{
    reinterpret_cast<SSourceManager*>(pInfo->src)->bStartOfFile = TRUE;
}

// Refills the buffer; after the data end an end-of-image marker stands in for the rest.
boolean FillInputBuffer(j_decompress_ptr pInfo)
{
    SSourceManager* pSource = reinterpret_cast<SSourceManager*>(pInfo->src);
    int Read = pSource->pFile->Read(pSource->pBuffer, kBufferSize);
    if (Read <= 0)
    {
        if (pSource->bStartOfFile) ERREXIT(pInfo, JERR_INPUT_EMPTY);
        pSource->pBuffer[0] = 0xFF;
        pSource->pBuffer[1] = JPEG_EOI;
        Read = 2;
    }
    pSource->Base.next_input_byte = pSource->pBuffer;
    pSource->Base.bytes_in_buffer = static_cast<std::size_t>(Read);
    pSource->bStartOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr pInfo, long Count)
{
    if (Count <= 0) return;
    jpeg_source_mgr* pSource = pInfo->src;
    while (static_cast<std::size_t>(Count) > pSource->bytes_in_buffer)
    {
        Count -= static_cast<long>(pSource->bytes_in_buffer);
        FillInputBuffer(pInfo);
    }
    pSource->next_input_byte += Count;
    pSource->bytes_in_buffer -= static_cast<std::size_t>(Count);
}

void TermSource(j_decompress_ptr) {}

// Reads the data after the library's buffer without taking it from the library: the bytes left in its buffer, then
// the file from its position, which Restore puts back.
class CLookAhead
{
public:
    CLookAhead(const jpeg_source_mgr* pSource, CFile* pFile)
        : m_pFile(pFile), m_Start(pFile->GetPos()), m_pNext(pSource->next_input_byte), m_Left(pSource->bytes_in_buffer)
    {
    }
    void Restore() { m_pFile->Seek(m_Start); }
    // False at the end of the data.
    bool Fill()
    {
        if (m_Left > 0) return true;
        const int Read = m_pFile->Read(m_Chunk, kBufferSize);
        if (Read <= 0) return false;
        m_pNext = m_Chunk;
        m_Left = static_cast<std::size_t>(Read);
        return true;
    }
    // The next byte, or -1 at the end of the data.
    int Next()
    {
        if (!Fill()) return -1;
        --m_Left;
        return *m_pNext++;
    }
    // Moves past up to Count bytes; the number moved past.
    std::size_t Skip(std::size_t Count)
    {
        std::size_t Done = 0;
        while (Done < Count && Fill())
        {
            const std::size_t Step = std::min(Count - Done, m_Left);
            m_pNext += Step;
            m_Left -= Step;
            Done += Step;
        }
        return Done;
    }
    // Moves to the next 0xFF byte (which stays unread); the number of bytes moved past.
    std::size_t SkipToMarkerByte()
    {
        std::size_t Done = 0;
        while (Fill())
        {
            const void* pMark = std::memchr(m_pNext, 0xFF, m_Left);
            const std::size_t Step =
                pMark ? static_cast<std::size_t>(static_cast<const JOCTET*>(pMark) - m_pNext) : m_Left;
            m_pNext += Step;
            m_Left -= Step;
            Done += Step;
            if (pMark) break;
        }
        return Done;
    }

private:
    CFile* m_pFile;
    int m_Start;
    const JOCTET* m_pNext;
    std::size_t m_Left;
    JOCTET m_Chunk[kBufferSize];
};

// The bytes of entropy-coded data from the source's position (the first scan's data, just after the header) to the
// end marker or the end of the file: restart markers count, marker segments (tables, comments, the headers of later
// scans) do not. The library reads on as if nothing had been read.
u64 CountEntropyBytes(const jpeg_source_mgr* pSource, CFile* pFile)
{
    CLookAhead Data(pSource, pFile);
    u64 Count = 0;
    for (;;)
    {
        Count += Data.SkipToMarkerByte();
        if (Data.Next() < 0) break;
        int Marker = Data.Next();
        while (Marker == 0xFF)
            Marker = Data.Next();
        if (Marker < 0 || Marker == JPEG_EOI) break;
        // A stuffed zero stands for a data byte 0xFF; restart markers lie inside a scan's data.
        if (Marker == 0 || (Marker >= JPEG_RST0 && Marker <= JPEG_RST0 + 7))
        {
            Count += 2;
            continue;
        }
        // The start marker and TEM have no length; every other marker starts a segment.
        if (Marker == 0xD8 || Marker == 0x01) continue;
        const int High = Data.Next(), Low = Data.Next();
        if (Low < 0) break;
        const int Length = (High << 8) | Low;
        if (Length > 2) Data.Skip(static_cast<std::size_t>(Length - 2));
    }
    Data.Restore();
    return Count;
}

void LimitScans(j_common_ptr pInfo)
{
    if (!pInfo->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(pInfo)->input_scan_number <= kMaxScans) return;
    SErrorManager* pManager = reinterpret_cast<SErrorManager*>(pInfo->err);
    std::snprintf(pManager->Message, sizeof(pManager->Message), "more than %d scans", kMaxScans);
    std::longjmp(pManager->Jump, 1);
}

struct SDestinationManager
{
    jpeg_destination_mgr Base;
    CFile* pFile;
    JOCTET* pBuffer;
};

void InitDestination(j_compress_ptr pInfo)
{
    SDestinationManager* pDest = reinterpret_cast<SDestinationManager*>(pInfo->dest);
    pDest->pBuffer = static_cast<JOCTET*>(
        (*pInfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(pInfo), JPOOL_IMAGE, kBufferSize));
    pDest->Base.next_output_byte = pDest->pBuffer;
    pDest->Base.free_in_buffer = kBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr pInfo)
{
    SDestinationManager* pDest = reinterpret_cast<SDestinationManager*>(pInfo->dest);
    if (pDest->pFile->Write(pDest->pBuffer, kBufferSize) != kBufferSize) ERREXIT(pInfo, JERR_FILE_WRITE);
    pDest->Base.next_output_byte = pDest->pBuffer;
    pDest->Base.free_in_buffer = kBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr pInfo)
{
    SDestinationManager* pDest = reinterpret_cast<SDestinationManager*>(pInfo->dest);
    const int Used = kBufferSize - static_cast<int>(pDest->Base.free_in_buffer);
    if (Used > 0 && pDest->pFile->Write(pDest->pBuffer, Used) != Used) ERREXIT(pInfo, JERR_FILE_WRITE);
}

// Everything the decoder's jump back must release, outside the frame that calls setjmp.
struct SDecodeState
{
    jpeg_decompress_struct Info;
    SErrorManager Error;
    jpeg_progress_mgr Progress;
    u8* pOutput = nullptr;
};

// Leaves the pixels in pState->pOutput; false when they are refused.
bool Decode(SDecodeState* pState, CFile* pFile, int* pWidth, int* pHeight)
{
    jpeg_decompress_struct* pInfo = &pState->Info;

    jpeg_CreateDecompress(pInfo, JPEG_LIB_VERSION, sizeof(*pInfo));
    pState->Progress.progress_monitor = LimitScans;
    pInfo->progress = &pState->Progress;
    SSourceManager* pSource = static_cast<SSourceManager*>(
        (*pInfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(pInfo), JPOOL_PERMANENT, sizeof(SSourceManager)));
    pSource->pBuffer = static_cast<JOCTET*>(
        (*pInfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(pInfo), JPOOL_PERMANENT, kBufferSize));
    pSource->pFile = pFile;
    pSource->bStartOfFile = TRUE;
    pSource->Base.init_source = InitSource;
    pSource->Base.fill_input_buffer = FillInputBuffer;
    pSource->Base.skip_input_data = SkipInputData;
    pSource->Base.resync_to_restart = jpeg_resync_to_restart;
    pSource->Base.term_source = TermSource;
    pSource->Base.bytes_in_buffer = 0;
    pSource->Base.next_input_byte = nullptr;
    pInfo->src = &pSource->Base;

    jpeg_read_header(pInfo, TRUE);
    const u64 PixelLimit = std::max<u64>(kMinPixelLimit, kMaxPixelsPerByte * CountEntropyBytes(pInfo->src, pFile));
    if (static_cast<u64>(pInfo->image_width) * pInfo->image_height > PixelLimit || pInfo->image_width > 0xFFFF ||
        pInfo->image_height > 0xFFFF)
    {
        std::snprintf(pState->Error.Message, sizeof(pState->Error.Message),
                      "its header promises %u x %u pixels, more than its data can hold", pInfo->image_width,
                      pInfo->image_height);
        return false;
    }
    if (pInfo->num_components != 1) pInfo->out_color_space = JCS_RGB;
    *pWidth = static_cast<int>(pInfo->image_width);
    *pHeight = static_cast<int>(pInfo->image_height);
    jpeg_start_decompress(pInfo);

    const u32 Width = pInfo->output_width, Height = pInfo->output_height;
    const int Components = pInfo->output_components;
    if (Components != 1 && Components != 3)
    {
        std::snprintf(pState->Error.Message, sizeof(pState->Error.Message), "%d colour components", Components);
        return false;
    }
    pState->pOutput = JNEW u8[static_cast<std::size_t>(Width) * Height * 3];
    JSAMPARRAY pRow = (*pInfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(pInfo), JPOOL_IMAGE,
                                                  Width * static_cast<u32>(Components), 1);
    while (pInfo->output_scanline < Height)
    {
        if (jpeg_read_scanlines(pInfo, pRow, 1) != 1) break;
        u8* pDest = pState->pOutput + static_cast<std::size_t>(pInfo->output_scanline - 1) * Width * 3;
        const JSAMPLE* pSample = pRow[0];
        for (u32 x = 0; x < Width; ++x, pDest += 3)
        {
            if (Components == 1)
                pDest[0] = pDest[1] = pDest[2] = pSample[x];
            else
            {
                pDest[0] = pSample[3 * x + 2];
                pDest[1] = pSample[3 * x + 1];
                pDest[2] = pSample[3 * x];
            }
        }
    }
    jpeg_finish_decompress(pInfo);
    return true;
}

u8* DecodeNamed(CFile* pFile, int* pWidth, int* pHeight, const char* pName)
{
    *pWidth = *pHeight = 0;
    if (!pFile || !pFile->IsOpen()) return nullptr;
    SDecodeState* pState = JNEW SDecodeState;
    pState->Info.err = jpeg_std_error(&pState->Error.Base);
    InitErrorManager(&pState->Error);
    u8* pResult = nullptr;
    if (setjmp(pState->Error.Jump) == 0 && Decode(pState, pFile, pWidth, pHeight))
    {
        pResult = pState->pOutput;
        pState->pOutput = nullptr;
    }
    delete[] pState->pOutput;
    jpeg_destroy_decompress(&pState->Info);
    if (!pResult)
    {
        CJString Reason;
        Reason.Format("not a JPEG this game reads (%s)", pState->Error.Message);
        ReportImageFileError(pName && *pName ? pName : "JPEG data", Reason.GetpChars());
    }
    delete pState;
    return pResult;
}

bool ReadNamed(CFrame* pFrame, CFile* pFile, const char* pName)
{
    int Width = 0, Height = 0;
    u8* pPixels = DecodeNamed(pFile, &Width, &Height, pName);
    if (!pPixels) return false;
    pFrame->FreeBuffers();
    pFrame->m_pBuffer = pPixels;
    pFrame->m_Width = static_cast<u16>(Width);
    pFrame->m_Height = static_cast<u16>(Height);
    pFrame->SetBitDepth(24);
    pFrame->InitGeometry(Width, true);
    return true;
}

struct SCompressState
{
    jpeg_compress_struct Info;
    SErrorManager Error;
    u8* pGrey = nullptr;
};

bool Compress(SCompressState* pState, CFile* pFile, const u8* pPixels, int Width, int Height, int IsColor, int Quality)
{
    jpeg_compress_struct* pInfo = &pState->Info;
    const int Components = IsColor ? 3 : 1;
    jpeg_CreateCompress(pInfo, JPEG_LIB_VERSION, sizeof(*pInfo));
    SDestinationManager* pDest = static_cast<SDestinationManager*>((*pInfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(pInfo), JPOOL_PERMANENT, sizeof(SDestinationManager)));
    pDest->pFile = pFile;
    pDest->pBuffer = nullptr;
    pDest->Base.init_destination = InitDestination;
    pDest->Base.empty_output_buffer = EmptyOutputBuffer;
    pDest->Base.term_destination = TermDestination;
    pInfo->dest = &pDest->Base;

    pInfo->image_width = static_cast<JDIMENSION>(Width);
    pInfo->image_height = static_cast<JDIMENSION>(Height);
    pInfo->input_components = Components;
    pInfo->in_color_space = IsColor ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(pInfo);
    jpeg_set_quality(pInfo, Quality, TRUE);
    jpeg_start_compress(pInfo, TRUE);
    const u8* pRows = IsColor ? pPixels : pState->pGrey;
    while (pInfo->next_scanline < pInfo->image_height)
    {
        JSAMPROW pRow =
            const_cast<JSAMPLE*>(pRows + static_cast<std::size_t>(pInfo->next_scanline) * Width * Components);
        jpeg_write_scanlines(pInfo, &pRow, 1);
    }
    jpeg_finish_compress(pInfo);
    return true;
}
} // namespace

u8* DecodeJPEG(CFile* pFile, int* pWidth, int* pHeight)
{
    return DecodeNamed(pFile, pWidth, pHeight, pFile ? pFile->GetFileName().GetpChars() : nullptr);
}

bool ReadJPEGIntoFrame(CFrame* pFrame, CFile* pFile)
{
    return ReadNamed(pFrame, pFile, pFile ? pFile->GetFileName().GetpChars() : nullptr);
}

bool LoadJPEGIntoFrame(CFrame* pFrame, const char* pFileName, int OpenFlags)
{
    CFile File;
    if (!File.Open(pFileName, OpenFlags | CFile::modeRead)) return false;
    return ReadJPEGIntoFrame(pFrame, &File);
}

bool CompressJPEG(CFile* pFile, const u8* pPixels, int Width, int Height, int IsColor, int Quality)
{
    if (!pFile || !pPixels || Width <= 0 || Height <= 0) return false;
    SCompressState* pState = JNEW SCompressState;
    if (!IsColor)
    {
        const std::size_t Count = static_cast<std::size_t>(Width) * Height;
        pState->pGrey = JNEW u8[Count];
        for (std::size_t i = 0; i < Count; ++i)
            pState->pGrey[i] =
                static_cast<u8>(0.299 * pPixels[3 * i] + 0.587 * pPixels[3 * i + 1] + 0.114 * pPixels[3 * i + 2]);
    }
    pState->Info.err = jpeg_std_error(&pState->Error.Base);
    InitErrorManager(&pState->Error);
    bool bOk = false;
    if (setjmp(pState->Error.Jump) == 0) bOk = Compress(pState, pFile, pPixels, Width, Height, IsColor, Quality);
    jpeg_destroy_compress(&pState->Info);
    delete[] pState->pGrey;
    delete pState;
    return bOk;
}

bool WriteFrameAsJPEG(CFrameInterface* pSourceFrame, CFile* pFile, int Quality, int UseLibrary)
{
    if (!UseLibrary || !pSourceFrame) return false;
    const int Width = static_cast<int>(pSourceFrame->GetWidth()), Height = static_cast<int>(pSourceFrame->GetHeight());
    if (Width <= 0 || Height <= 0) return false;
    CFrame Copy;
    CFrameInterface* pFrame = pSourceFrame;
    if (pSourceFrame->GetBitDepth() != 24 || (pSourceFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS) ||
        pSourceFrame->GetScanWidth() != pSourceFrame->GetWidth())
    {
        if (!Copy.Create(Width, Height, 24) || !Copy.GetBufferForRead()) return false;
        Copy.BlitClipped(pSourceFrame, -pSourceFrame->GetXOffset(), -pSourceFrame->GetYOffset(), &GetBlitNormal());
        pFrame = &Copy;
    }
    JASSERT(pFrame->GetBitDepth() == 24);
    const u8* pPixels = pFrame->GetBufferForRead();
    const u32* pRows = pFrame->GetRowTable();
    if (!pPixels || !pRows) return false;
    // The library takes red, green, blue: a swapped copy leaves the caller's frame alone.
    u8* pRGB = JNEW u8[static_cast<std::size_t>(Width) * Height * 3];
    for (int y = 0; y < Height; ++y)
    {
        const u8* pSource = pPixels + static_cast<std::size_t>(pRows[y]) * 3;
        u8* pDest = pRGB + static_cast<std::size_t>(y) * Width * 3;
        for (int x = 0; x < Width; ++x)
        {
            pDest[3 * x] = pSource[3 * x + 2];
            pDest[3 * x + 1] = pSource[3 * x + 1];
            pDest[3 * x + 2] = pSource[3 * x];
        }
    }
    const bool bOk = CompressJPEG(pFile, pRGB, Width, Height, 1, Quality);
    delete[] pRGB;
    return bOk;
}

bool WriteJPEGFile(CFrameInterface* pFrame, const char* pFileName, int Quality, int OpenFlags, int UseLibrary)
{
    JASSERT(OpenFlags & CFile::modeWrite);
    CFile File;
    if (!File.Open(pFileName, OpenFlags)) return false;
    const bool bOk = WriteFrameAsJPEG(pFrame, &File, Quality, UseLibrary);
    if (!bOk && File.GetFileBuf()) File.GetFileBuf()->Discard();
    return File.Close() && bOk;
}

bool CJPEGFileIO::WriteFrame(CFrameInterface* pFrame, const char* pFileName, int OpenFlags)
{
    return WriteJPEGFile(pFrame, pFileName, 90, OpenFlags | CFile::modeWrite | CFile::modeCreate, 1);
}

int CJPEGFileIO::ReadFrame(CFrame* pFrame, const u8* pData, u32 Length, const char* pFileName, int)
{
    if (!pData || Length == 0 || Length > 0x7FFFFFFF) return 0;
    CFile File;
    File.Attach(JNEW CMemFileBuf(const_cast<u8*>(pData), Length, 0), CFile::modeRead);
    return ReadNamed(pFrame, &File, pFileName) ? static_cast<int>(pFrame->GetWidth()) : 0;
}
