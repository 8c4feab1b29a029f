// Fuzz target: a saved random-generator state read back and drawn from.
#include "FuzzSupport.h"

#include "files/File.h"
#include "foundation/Debug.h"
#include "files/MemFileBuf.h"
#include "math/Random.h"

// Restores a generator from the input over a fixed seed and, if that succeeds, draws integers over
// widening ranges, then a float and a chance.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    CFile File;
    File.Attach(JNEW CMemFileBuf(const_cast<uint8_t*>(pData), static_cast<u32>(Size), 0), CFile::modeRead);
    CRandom Random;
    Random.Seed(1);
    if (!Random.Read(File)) return 0;
    for (int i = 0; i < 600; ++i)
    {
        // The + 1 makes the arguments run from 1 to 600, never 0.
        Random.GetRandom(static_cast<u32>(i) + 1);
        Random.GetRandomInRange(-5, i);
    }
    Random.GetRandomFloat(-1.0f, 1.0f);
    Random.RollChance(0.5f, 3.0f);
    return 0;
}
