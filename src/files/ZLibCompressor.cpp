// Compression of memory blocks with zlib, and the engine's compressed-file form.
#include "files/ZLibCompressor.h"

#include "files/File.h"
#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/MemoryPool.h"

#include <cstring>
#include <zlib.h>

namespace
{
// CompressToFile writes this byte first, and UncompressFromFile treats any other first byte as a
// file that is not compressed.
constexpr u8 kFormatByte = 1;
// Deflate expands at most about 1032 times (a 258-byte match in two bits); zlib's header and checksum only lower the
// ratio. A size announced beyond that cannot come from the bytes given, so it never sizes an allocation.
constexpr u64 kMaxExpansion = 1032;

bool CanExpandTo(u32 CompressedSize, u32 UncompressedSize)
{
    // The product is taken in 64 bits, since a large compressed size times 1032 would wrap in 32.
    // Ten compressed bytes can announce at most 10320.
    return u64(UncompressedSize) <= u64(CompressedSize) * kMaxExpansion;
}

void PutLittleEndian(u8* pOut, u32 Value)
{
    // The lowest byte goes first: 0x1234 is stored as 34 12 00 00.
    for (int i = 0; i < 4; ++i)
        pOut[i] = static_cast<u8>(Value >> (8 * i));
}

u32 GetLittleEndian(const u8* pIn)
{
    return u32(pIn[0]) | (u32(pIn[1]) << 8) | (u32(pIn[2]) << 16) | (u32(pIn[3]) << 24);
}

void RunSelfTest(void*)
{
    CZLibCompressor::SelfTest();
}

// The comma expression makes the call while this file's statics are initialised; the constant
// exists only to hold that call and is 0.
const int s_SelfTestRegistration = (CallStaticFunction(nullptr, RunSelfTest), 0);
} // namespace

u32 CZLibCompressor::Compress(void** ppOut, const void* pIn, u32 Size, int Level)
{
    int CompressionFactor = Level;
    JASSERT(CompressionFactor >= 0 && CompressionFactor <= 9);
    // The worst-case size for this input, so compress2 cannot run out of room even when the data
    // does not shrink.
    const uLong Bound = compressBound(Size);
    JASSERT(Bound <= 0xFFFFFFFFu);
    u8* pOut = JNEW u8[Bound];
    // Holds the buffer's capacity going in and the bytes actually written coming out. The buffer
    // keeps its full Bound size; only the returned length is meaningful.
    uLongf Length = Bound;
    const int Result = compress2(pOut, &Length, static_cast<const Bytef*>(pIn), Size, CompressionFactor);
    JASSERT(Result == Z_OK);
    *ppOut = pOut;
    return static_cast<u32>(Length);
}

int CZLibCompressor::Uncompress(void** ppOut, u32 UncompressedSize, const void* pIn, u32 CompressedSize)
{
    *ppOut = nullptr;
    if (!CanExpandTo(CompressedSize, UncompressedSize)) return 0;
    u8* pOut = JNEW u8[UncompressedSize ? UncompressedSize : 1];
    uLongf Length = UncompressedSize;
    const int Result = uncompress(pOut, &Length, static_cast<const Bytef*>(pIn), CompressedSize);
    // A stream that restores to fewer bytes still returns Z_OK, so the length is compared too; one
    // that restores to more does not fit and fails in zlib.
    if (Result != Z_OK || Length != UncompressedSize)
    {
        delete[] pOut;
        return 0;
    }
    *ppOut = pOut;
    return 1;
}

int CZLibCompressor::CompressToFile(CFile* pFile, const void* pData, u32 Size, int Level)
{
    void* pCompressed = nullptr;
    const u32 CompressedSize = Compress(&pCompressed, pData, Size, Level);
    // One format byte and two 4-byte sizes, built by hand so that neither padding nor byte order
    // of the machine reaches the file.
    u8 Header[9];
    Header[0] = kFormatByte;
    PutLittleEndian(Header + 1, CompressedSize);
    PutLittleEndian(Header + 5, Size);
    bool bWritten = pFile->Write(Header, sizeof Header) == static_cast<int>(sizeof Header);
    // The stream is not attempted after a failed header, but control still reaches the delete[]
    // below.
    bWritten =
        bWritten && pFile->Write(pCompressed, static_cast<int>(CompressedSize)) == static_cast<int>(CompressedSize);
    delete[] static_cast<u8*>(pCompressed);
    return bWritten && CompressedSize != 0 ? 1 : 0;
}

void* CZLibCompressor::UncompressFromFile(CFile* pFile, u32* pUncompressedSize, bool* pWasCompressed,
                                          const char** ppWhy)
{
    // The optional results are set before the first read, so each early return leaves them
    // defined.
    if (pWasCompressed) *pWasCompressed = false;
    const char* pUnused = nullptr;
    const char*& Why = ppWhy ? *ppWhy : pUnused;
    Why = nullptr;
    u8 Format = 0;
    // The byte stays consumed: a caller that wants to read the file as plain data must seek back.
    // No reason is given, since this is not a compressed file.
    if (pFile->Read(&Format, 1) != 1 || Format != kFormatByte) return nullptr;
    if (pWasCompressed) *pWasCompressed = true;

    u8 Sizes[8];
    if (pFile->Read(Sizes, sizeof Sizes) != static_cast<int>(sizeof Sizes))
    {
        Why = "The file is cut short inside its header.";
        return nullptr;
    }
    const u32 CompressedSize = GetLittleEndian(Sizes);
    const u32 UncompressedSize = GetLittleEndian(Sizes + 4);
    // The sizes come from the file: bound both before they size an allocation.
    if (UncompressedSize > kMaxUncompressedSize)
    {
        Why = "The file's header announces more data than any file may hold.";
        return nullptr;
    }
    if (CompressedSize > pFile->GetBytesLeft())
    {
        Why = "The file is cut short: it holds less than its header announces.";
        return nullptr;
    }
    // Checks the ratio both ways: Compress never produces more than compressBound of the original
    // size, and deflate cannot expand beyond kMaxExpansion.
    if (CompressedSize > compressBound(UncompressedSize) || !CanExpandTo(CompressedSize, UncompressedSize))
    {
        Why = "The sizes in the file's header do not match each other.";
        return nullptr;
    }

    u8* pCompressed = JNEW u8[CompressedSize ? CompressedSize : 1];
    void* pOut = nullptr;
    // A short read skips Uncompress, and a failed Uncompress leaves pOut null, so both end in the
    // same message below.
    if (pFile->Read(pCompressed, static_cast<int>(CompressedSize)) == static_cast<int>(CompressedSize))
        Uncompress(&pOut, UncompressedSize, pCompressed, CompressedSize);
    delete[] pCompressed;
    // The caller's size is written only on success, and pUncompressedSize must not be null then.
    if (pOut)
        *pUncompressedSize = UncompressedSize;
    else
        Why = "The file's compressed data is damaged.";
    return pOut;
}

void CZLibCompressor::SelfTest()
{
    const char pText[] = "The ball hits the brick, the brick hits the wall, the wall sends the ball back.";
    // sizeof counts the closing zero, so it is compressed too and strcmp can run on the restored
    // buffer.
    const u32 UncompressedOutPutSize = sizeof pText;
    void* pCompressed = nullptr;
    const u32 CompressedSize = Compress(&pCompressed, pText, UncompressedOutPutSize, 6);
    void* pUncompressedOutPut = nullptr;
    const int Result = Uncompress(&pUncompressedOutPut, UncompressedOutPutSize, pCompressed, CompressedSize);
    JASSERT(Result == 1);
    JASSERT(strcmp(pText, static_cast<char*>(pUncompressedOutPut)) == 0);
    // The repeated words make the sentence shrink; a stream no shorter than its input would mean
    // that nothing was compressed.
    JASSERT(CompressedSize < UncompressedOutPutSize);
    delete[] static_cast<u8*>(pCompressed);
    delete[] static_cast<u8*>(pUncompressedOutPut);
}
