// The determinism check's state and its three value checks.
#include "sprites/SyncCheck.h"

#include "files/File.h"

#include <cstring>

// Turns each value into a 32-bit word that one shared routine writes or compares, as this state
// directs.
CSyncCheckState g_SyncCheck;

static void SyncCheckWord(u32 Word)
{
    if (!g_SyncCheck.pFile) return;
    if (g_SyncCheck.bWriting)
    {
        *g_SyncCheck.pFile << Word;
        return;
    }
    u32 Stored = 0;
    *g_SyncCheck.pFile >> Stored;
    // Only ever set here, so a later match doesn't hide an earlier difference.
    if (Stored != Word) g_SyncCheck.bMismatch = true;
}

void SyncCheckFloat(float Value)
{
    u32 Word;
    // Compares exact bits: 0.0 and -0.0 differ.
    std::memcpy(&Word, &Value, 4);
    SyncCheckWord(Word);
}

void SyncCheckUInt(u32 Value)
{
    SyncCheckWord(Value);
}

void SyncCheckInt(s32 Value)
{
    SyncCheckWord(static_cast<u32>(Value));
}
