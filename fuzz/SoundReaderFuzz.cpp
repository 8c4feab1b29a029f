// Fuzz target: a sound file's bytes given to the reader the program would pick for them (RIFF WAVE or Ogg Vorbis),
// then read through as the sounds and streams do: plain reads, a seek (the first byte picks where), split reads
// and a blend into 16-bit samples.
#include "FuzzSupport.h"

#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "sound/SoundReader.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    const SFuzzInput Input(pData, Size);
    // The memory file reads from a copy it may keep: the fuzzer's buffer is read-only.
    std::vector<char> Bytes(Input.pRest, Input.pRest + Input.RestSize);
    CFile* pFile = JNEW CFile;
    pFile->Attach(JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), CFile::modeRead);
    std::unique_ptr<CSoundReader> pReader(CreateSoundReader(pFile));
    if (!pReader) return 0;
    CSoundFormat Format;
    pReader->GetFormat(&Format);
    pReader->GetLengthInSeconds();
    static char s_Buffer[CSoundReader::kScratchBufferSize];
    // Reads in steps of a size the selector picks, at most a few times through the data.
    const int Step = 1 + (Input.Selector & 7) * 1531;
    for (int Pass = 0; Pass < 64 && pReader->Read(s_Buffer, Step) > 0; ++Pass)
    {
    }
    if (Input.Selector & 8) pReader->Seek(pReader->GetDataSize() / (1 + (Input.Selector >> 4)));
    pReader->ReadSplit(s_Buffer, 1000, s_Buffer + 1000, 3000);
    pReader->Seek(0);
    short Mix[2048] = {};
    pReader->MixSplit(Mix, 1024, Mix + 512, 2048, 0.5f);
    pReader->Tell();
    return 0;
}
