// Where file names lead: the data root, the mounted archives, and the file utilities built on them.
#pragma once

#include "foundation/Types.h"

class CFileBuf;

// The folder that names without CFile::modeAbsolutePath are relative to; "." until the file system is set up.
const char* GetDataRoot();
void SetDataRoot(const char* Root);

// True while at least one archive is mounted; every archive step of opening is skipped while it is false.
extern bool g_bZipFilesPresent;

// Opens Name as an entry of the mounted archives, the last mounted tree first; with CFile::modePreEnumerated only
// entries already reported by an enumeration. Null when no archive holds it.
CFileBuf* OpenFileInZipArchiveTrees(const char* Name, int Flags);

// Disk utilities; names lead below the data root unless Flags hold CFile::modeAbsolutePath.
// Whether Name may be written: an existing file must be writable, a missing one needs its folder.
bool CanWriteFile(const char* Name, int Flags);
// True when both files exist and Name was modified after OtherName.
bool IsNewer(const char* Name, int Flags, const char* OtherName, int OtherFlags);
// The modification time (Which 2: the access time) as a file time; 0 when there is no such file.
u64 GetFileTime(const char* Name, int Flags, int Which);
