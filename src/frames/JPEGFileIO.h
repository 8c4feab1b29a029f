// JPEG images: decoding into 24-bit frames and encoding frames, over the engine's files through libjpeg.
#pragma once

#include "frames/FrameImageIO.h"

class CFile;

// Decodes the JPEG data at the file's position into a new buffer (array delete) of width x height x 3 bytes,
// blue, green, red, top row first. The sizes are 0 until the header has been read. Null, with a message, when the
// data are not a JPEG the library decodes, when the image is too large for its scans' data (refused before the
// pixels are allocated), or when the data end before the last row; other warnings of damaged data do not fail the
// decode. Data cut short after the last row (a missing end marker) still decode.
u8* DecodeJPEG(CFile* pFile, int* pWidth, int* pHeight);
// Decodes into the frame, which becomes a plain 24-bit frame with offsets (0, 0) owning the pixels.
bool ReadJPEGIntoFrame(CFrame* pFrame, CFile* pFile);
// Opens the file (OpenFlags plus reading) and reads it into the frame; false when it cannot be opened.
bool LoadJPEGIntoFrame(CFrame* pFrame, const char* pFileName, int OpenFlags);
// Encodes rows of red, green, blue (IsColor 0: turned to grey first) at a quality of 0-100; false for a null file,
// an empty image, a library error or a short write.
bool CompressJPEG(CFile* pFile, const u8* pPixels, int Width, int Height, int IsColor, int Quality);
// Writes any frame as JPEG data (through a 24-bit copy when it is not a plain 24-bit frame); the caller's frame is
// left unchanged. Only the library writes JPEG data here: UseLibrary 0 fails.
bool WriteFrameAsJPEG(CFrameInterface* pSourceFrame, CFile* pFile, int Quality, int UseLibrary);
// OpenFlags must hold CFile::modeWrite; false when the file cannot be opened or the write fails, in which case a
// file being replaced keeps its old contents.
bool WriteJPEGFile(CFrameInterface* pFrame, const char* pFileName, int Quality, int OpenFlags, int UseLibrary);

// The reader and writer interface over the operations above. It is not registered: JPEG files are never frame
// sources. It reports the class record of CFrameImageIO.
class CJPEGFileIO : public CFrameImageIO
{
public:
    bool AlwaysRebuild() override { return false; }
    const char* GetExtension() override { return ".JPG"; }
    bool WriteFrame(CFrameInterface* pFrame, const char* pFileName, int OpenFlags) override;
    bool NeedsRecompressing(const char*) override { return false; }
    // The frame's width, or 0.
    int ReadFrame(CFrame* pFrame, const u8* pData, u32 Length, const char* pFileName, int BitDepth) override;
    int GetSourceBitDepth(const u8*, u32) override { return 24; }
};
