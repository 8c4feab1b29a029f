// The CRC-32 checksum of the zip format (reflected polynomial 0xEDB88320).
#include "foundation/CRC32.h"

#include <zlib.h>

u32 InitCRC32()
{
    return 0xFFFFFFFFu;
}

u32 UpdateCRC32(u32 Crc, const u8* Data, int Length)
{
    // zlib inverts on entry and on exit; undo both so running values chain without inversion.
    if (Length <= 0) return Crc;
    return ~static_cast<u32>(crc32(~Crc, Data, static_cast<uInt>(Length)));
}

u32 FinishCRC32(u32 Crc)
{
    return ~Crc;
}

u32 ComputeCRC32(const void* Data, int Length)
{
    return FinishCRC32(UpdateCRC32(InitCRC32(), static_cast<const u8*>(Data), Length));
}
