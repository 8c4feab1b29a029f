// Fuzz target: an RLA file image decoded into a 32-bit frame with its depth and normal channels.
#include "FuzzSupport.h"

#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "frames/FrameChannel.h"
#include "frames/RLAFileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    InitBlitters();
    CRLAFileIO IO;
    CFrame Frame;
    if (!IO.ReadFrame(&Frame, pData, static_cast<u32>(Size), "Fuzz.RLA", 32)) return 0;
    GetChannel(&Frame, FRAME_CHANNEL_ZBUFFER);
    GetChannel(&Frame, FRAME_CHANNEL_NORMALS);
    return 0;
}
