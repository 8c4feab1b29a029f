// The CRC-32 checksum of the zip format (reflected polynomial 0xEDB88320).
#pragma once

#include "foundation/Types.h"

// Checksumming in pieces: InitCRC32, UpdateCRC32 for each piece, FinishCRC32.
u32 InitCRC32();
// Folds Length bytes into a running value, without the start and final inversions.
u32 UpdateCRC32(u32 Crc, const u8* Data, int Length);
u32 FinishCRC32(u32 Crc);

// The checksum of one buffer; 0 for no bytes.
u32 ComputeCRC32(const void* Data, int Length);
