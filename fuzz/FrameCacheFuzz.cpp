// Fuzz target: the frame caches. The first byte picks the reader: a frame dump read into a frame (empty or already
// holding pixels, copied or used in place), or the body of a compressed frame file; a frame that reads is drawn into a
// 32-bit frame and written back, so that what the readers accept is safe to use.
#include "FuzzSupport.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "frames/Frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    InitBlitters();
    SetGameBitDepth(16);
    const SFuzzInput Input(pData, Size);
    CFile File;
    // Borrowed, never written: the memory file does not release or change it.
    File.Attach(JNEW CMemFileBuf(const_cast<uint8_t*>(Input.pRest), static_cast<u32>(Input.RestSize), 0),
                CFile::modeRead);
    // A dump may be used in place inside the file image.
    if (Input.Selector & 16) File.SetAllowReadInPlace(true);
    CFrame Frame;
    if (Input.Selector & 2) Frame.Create(3, 2, 16);
    const bool bRead = (Input.Selector & 1) ? Frame.ReadCompressedFrameData(&File) : Frame.LoadFrm(&File);
    // Drawing asks for a source with pixels; a dump may hold an empty frame.
    if (!bRead || !Frame.GetWidth() || !Frame.GetHeight()) return 0;
    CFrame Canvas;
    Canvas.Create(static_cast<int>(Frame.GetWidth()) + 2, static_cast<int>(Frame.GetHeight()) + 2, 32);
    Canvas.BlitClipped(&Frame, 1 - Frame.GetXOffset(), 1 - Frame.GetYOffset(), &GetBlitNormal());
    CFile Out;
    Out.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
    WriteFrm(&Frame, &Out);
    if (Input.Selector & 4) WriteCompressedFrameData(&Canvas, &Out, 65, (Input.Selector & 8) != 0);
    return 0;
}
