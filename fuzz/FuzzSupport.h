// Shared set-up of the fuzz targets: a private temporary home and working folder, files made from the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The libFuzzer entry points every target defines; the replay program calls them the same way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size);

// Once per process: a temporary folder made current and used as HOME and XDG_DATA_HOME (removed at exit), the
// headless drivers, and the engine's one-time set-up that the program does at start-up.
void FuzzSetUp();
// The temporary folder (absolute).
const std::string& FuzzRoot();
// Writes the bytes to Name below the temporary folder, replacing it; false when it could not be written whole.
bool FuzzWriteFile(const std::string& Name, const void* pData, size_t Size);
// Removes Name (a file or a folder with its contents) below the temporary folder.
void FuzzRemove(const std::string& Name);

// Once per process: the blitters at the game depth of 16 bits and the sequences the sprite and scenery targets draw
// with, in g_SequenceList in this order: "None" (one 1x1 frame), "One" (one 8x8), "Three" (three 40x3) and
// "Seventeen" (seventeen 2x90). Their seeds refer to them.
void FuzzAddSequences();

// Once per process, after the sequences above: the game's demo recorder installed as the sprites' recorder, a
// playfield for the playfield's demo blocks, and the particle generator "Burst" (sparks of "Three") in
// g_ParticleGeneratorInfoList. The Demo seeds are recorded over them.
void FuzzAddDemoWorld();

// Splits an input into its first byte, which chooses how the rest is used, and the rest.
struct SFuzzInput
{
    SFuzzInput(const uint8_t* pData, size_t Size)
        : Selector(Size > 0 ? pData[0] : 0), pRest(Size > 0 ? pData + 1 : pData), RestSize(Size > 0 ? Size - 1 : 0)
    {
    }
    uint8_t Selector;
    const uint8_t* pRest;
    size_t RestSize;
};
