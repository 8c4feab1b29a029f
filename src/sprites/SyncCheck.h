// The determinism check: values of the simulation written to a file on one run and compared on the next.
#pragma once

#include "foundation/Types.h"

class CFile;

// Dormant unless a file is given: the checks then do nothing.
struct CSyncCheckState
{
    bool bWriting = true;
    CFile* pFile = nullptr;
    bool bMismatch = false;
};
extern CSyncCheckState g_SyncCheck;

// Writing: appends the value's 4 bytes; reading: compares them and sets the mismatch flag when they differ.
void SyncCheckFloat(float Value);
void SyncCheckUInt(u32 Value);
void SyncCheckInt(s32 Value);
