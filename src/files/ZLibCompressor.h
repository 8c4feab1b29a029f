// Compression of memory blocks with zlib, and the engine's compressed-file form.
#pragma once

#include "foundation/Types.h"

class CFile;

// Stateless. Buffers it returns are array allocations (delete[]) owned by the caller.
// Compressed-file form, little-endian whatever the machine: the byte 1, the compressed size (u32), the uncompressed
// size (u32), then the zlib stream.
class CZLibCompressor
{
public:
    // The largest uncompressed size a compressed file may announce.
    static constexpr u32 kMaxUncompressedSize = 256u * 1024u * 1024u;

    // Compresses Size bytes at Level (0 to 9) into a new buffer; returns the compressed size.
    static u32 Compress(void** ppOut, const void* pIn, u32 Size, int Level);
    // Restores exactly UncompressedSize bytes into a new buffer: 1 on success; 0, with *ppOut null, when the data
    // is damaged or restores to another size. A size more than deflate can expand CompressedSize bytes to is refused
    // before anything is allocated.
    static int Uncompress(void** ppOut, u32 UncompressedSize, const void* pIn, u32 CompressedSize);
    // Writes the compressed form at the file's position: 1 when a non-empty stream was written in full, else 0.
    static int CompressToFile(CFile* pFile, const void* pData, u32 Size, int Level);
    // Reads the compressed form from the file's position. Null when the file does not begin with the format byte
    // (one byte read), and null also when the sizes are beyond the bytes left, the limit or what the compressed bytes
    // can expand to, the data is short or the stream is damaged. pWasCompressed (may be null) tells the two apart: true
    // when the format byte was there. ppWhy (may be null) receives a sentence saying why a compressed file did not
    // read, null otherwise.
    static void* UncompressFromFile(CFile* pFile, u32* pUncompressedSize, bool* pWasCompressed = nullptr,
                                    const char** ppWhy = nullptr);
    // Compresses and restores a sentence; aborts when the round trip fails.
    static void SelfTest();
};
