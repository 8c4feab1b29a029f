// Fuzz target: the compressed-file form, read from a memory file and through CFile's compressed open.
#include "FuzzSupport.h"

#include "files/File.h"
#include "foundation/Debug.h"
#include "files/MemFileBuf.h"
#include "files/ZLibCompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    {
        CFile File;
        File.Attach(JNEW CMemFileBuf(const_cast<uint8_t*>(pData), static_cast<u32>(Size), 0), CFile::modeRead);
        u32 UncompressedSize = 0;
        bool bWasCompressed = false;
        void* pOut = CZLibCompressor::UncompressFromFile(&File, &UncompressedSize, &bWasCompressed);
        delete[] static_cast<u8*>(pOut);
    }
    // The same bytes as a file opened in the compressed form, then read line by line.
    if (!FuzzWriteFile("c.dat", pData, Size)) return 0;
    CFile File;
    if (File.Open("c.dat", CFile::modeRead | CFile::modeCompressed))
    {
        CJString Line;
        for (int i = 0; i < 64 && File.ReadLine(Line); ++i)
        {
        }
    }
    return 0;
}
