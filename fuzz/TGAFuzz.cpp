// Fuzz target: a TGA file image decoded into a frame (the first byte picks the depth and whether the frame already
// has pixels), then the frame written back as TGA and read again.
#include "FuzzSupport.h"

#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "frames/TGAFileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    InitBlitters();
    const SFuzzInput Input(pData, Size);
    static const int s_Depths[4] = {8, 16, 24, 32};
    const int Depth = s_Depths[Input.Selector & 3];
    CTGAFileIO IO;
    CFrame Frame;
    // A frame that already holds pixels, which the reader may keep or must replace.
    if (Input.Selector & 4) Frame.Create(4, 4, s_Depths[(Input.Selector >> 4) & 3]);
    IO.GetSourceBitDepth(Input.pRest, static_cast<u32>(Input.RestSize));
    if (!IO.ReadFrame(&Frame, Input.pRest, static_cast<u32>(Input.RestSize), "Fuzz.TGA", Depth)) return 0;
    if (Input.Selector & 8)
    {
        const std::string Name = FuzzRoot() + "/Out.TGA";
        if (IO.WriteFrame(&Frame, Name.c_str(), 0)) IO.NeedsRecompressing(Name.c_str());
    }
    return 0;
}
