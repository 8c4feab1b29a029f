// Fuzz target: the sequence caches. The first byte picks the reader: the cache file (the sequence's binary form with
// its frame dumps) or the packed sequence file (compressed settings and records, then the strip); a sequence that
// reads has every frame drawn into a 32-bit frame and is written back in both forms.
#include "FuzzSupport.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "object/ObjectStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    InitBlitters();
    SetGameBitDepth(16);
    const SFuzzInput Input(pData, Size);
    CSequence Sequence;
    bool bRead;
    // Borrowed, never written: the memory file does not release or change it.
    CMemFileBuf* pBuffer = JNEW CMemFileBuf(const_cast<uint8_t*>(Input.pRest), static_cast<u32>(Input.RestSize), 0);
    if (Input.Selector & 1)
    {
        CFile File;
        File.Attach(pBuffer, CFile::modeRead);
        bRead = Sequence.ReadSequenceData(&File);
    }
    else
    {
        CObjectStream Stream;
        Stream.Attach(pBuffer, CFile::modeRead, CReferencePatcher::kModeDrop);
        bRead = Sequence.ReadBinary(&Stream);
    }
    if (!bRead) return 0;
    CFrame Canvas;
    Canvas.Create(64, 64, 32);
    for (u32 i = 0; i < Sequence.GetTotalFrames(); ++i)
    {
        CFrame* pFrame = Sequence.GetFrame(i);
        if (pFrame && pFrame->GetWidth() && pFrame->GetHeight()) Canvas.BlitClipped(pFrame, 32, 32, &GetBlitNormal());
    }
    Sequence.GetFrameForTime(12345);
    Sequence.GetFrameAtFraction(0.5f);
    CObjectStream Out;
    Out.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite, CReferencePatcher::kModeDrop);
    Sequence.WriteBinary(&Out);
    if (Input.Selector & 2) Sequence.WriteSequenceData(&Out, 65, (Input.Selector & 4) != 0, (Input.Selector & 8) != 0);
    return 0;
}
