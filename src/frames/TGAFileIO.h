// CTGAFileIO: reads and writes TGA images (little-endian headers; true-colour rows, raw or run-length encoded).
#pragma once

#include "frames/FrameImageIO.h"

// Reads true-colour images of types 2, 9 and 10 at 24 and 32 bits, and 8-bit colour-mapped images of types 1
// and 9 (the form this writer gives 8-bit frames). Writes run-length encoded images: 24 and 32 bits as type 10
// (16-bit frames as 24 bits), 8 bits as type 9 with the frame's palette as its colour map.
class CTGAFileIO : public CFrameImageIO
{
    DECLARE_CLASS_INFO(CTGAFileIO)
    static void DeclareProperties() {}

public:
    bool AlwaysRebuild() override { return false; }
    const char* GetExtension() override { return ".TGA"; }
    // Fails, leaving the file untouched, for a frame without pixels, of zero size or of a depth other than 8, 16,
    // 24 or 32. The old file is replaced only once the new one is written whole.
    bool WriteFrame(CFrameInterface* pFrame, const char* pFileName, int OpenFlags) override;
    // True unless the file is an accepted, run-length encoded TGA (or cannot be read).
    bool NeedsRecompressing(const char* pFileName) override;
    // Returns the width. A frame keeps its buffer and depth only when it holds exactly that many plain pixels of
    // its own in rows of its width; otherwise it is reallocated at BitDepth.
    int ReadFrame(CFrame* pFrame, const u8* pData, u32 Length, const char* pFileName, int BitDepth) override;
    int GetSourceBitDepth(const u8* pData, u32 Length) override;
};

// One row of Count pixels of Bpp bytes (1, 3 or 4) as TGA run-length packets, appended to pOut; returns the bytes
// written (at most Count x (Bpp + 1)).
u32 EncodeTGARow(const u8* pPixels, int Count, int Bpp, u8* pOut);
