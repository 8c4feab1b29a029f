// Fuzz target: a recorded message stream played through block readers, as a demo is played back.
#include "FuzzSupport.h"

#include "FuzzBlocks.h"
#include "object/NetworkMessageStream.h"
#include "foundation/VirtualArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    SetUpFuzzBlockReaders();
    CNetworkMessageStream Stream;
    Stream.AddRegisteredBlockReaders(kFuzzBlockFlag);
    Stream.ResetRemapManagers();
    Stream.WriteBytes(pData, static_cast<u32>(Size));
    CDataReadScope Scope("fuzz stream");
    // A block may consume nothing; the bound keeps such a stream from looping without end.
    for (size_t i = 0; i <= Size && Stream.CanRead(1) && !Scope.HasFailed(); ++i)
        if (!Stream.ProcessNextBlock()) break;
    return 0;
}
