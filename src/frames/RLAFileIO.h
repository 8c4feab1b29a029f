// CRLAFileIO: reads RLA images (big-endian headers; run-length colour, matte and auxiliary channels) into 32-bit
// frames with depth and normal channels.
#pragma once

#include "frames/FrameImageIO.h"

class CColor;

// Cannot write. Frames built from RLA sources are always rebuilt.
class CRLAFileIO : public CFrameImageIO
{
    DECLARE_CLASS_INFO(CRLAFileIO)
    static void DeclareProperties() {}

public:
    bool AlwaysRebuild() override { return true; }
    const char* GetExtension() override { return ".RLA"; }
    bool WriteFrame(CFrameInterface*, const char*, int) override { return false; }
    bool NeedsRecompressing(const char*) override { return false; }
    // Makes the frame a 32-bit frame (blue, green, red, matte) and attaches the depth (Z) and normal (N) channels
    // the file carries, in place of any the frame had. 1 on success, 0 on failure; the file name and depth only
    // name the file in messages.
    int ReadFrame(CFrame* pFrame, const u8* pData, u32 Length, const char* pFileName, int BitDepth) override;
    int GetSourceBitDepth(const u8*, u32) override { return 32; }
};

// Reads the whole file and decodes it; false when it cannot be opened or read.
bool LoadRLA(CFrame* pFrame, const char* pFileName);
// A surface normal as a colour: each axis of the unit vector mapped around 127 (y pointing down).
void NormalToColor(CColor* pColor, float x, float y, float z);
