// Fuzz target: JPEG data decoded into a 24-bit frame; a decoded frame is written back as JPEG data in memory.
#include "FuzzSupport.h"

#include "blit/BlitType.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "frames/Frame.h"
#include "frames/JPEGFileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    InitBlitters();
    CJPEGFileIO IO;
    CFrame Frame;
    if (!IO.ReadFrame(&Frame, pData, static_cast<u32>(Size), "Fuzz.jpg", 24)) return 0;
    // Small images only: writing is not what is fuzzed, and large ones would slow every run.
    if (Frame.GetWidth() * Frame.GetHeight() <= 4096)
    {
        CFile Out;
        Out.Attach(JNEW CMemFileBuf, CFile::modeWrite | CFile::modeRead);
        WriteFrameAsJPEG(&Frame, &Out, 75, 1);
    }
    return 0;
}
