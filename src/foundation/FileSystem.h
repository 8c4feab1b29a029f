// Where file names lead: the data root, the mounted archives, and the file utilities built on them.
#pragma once

class CFileBuf;
class CFileEnumInputs;
class CEnumerateFilesCallback;

// The folder that names without CFile::modeAbsolutePath are relative to; "." until the file system is set up.
const char* GetDataRoot();
void SetDataRoot(const char* Root);

// True while at least one archive is mounted; every archive step of opening is skipped while it is false.
extern bool g_bZipFilesPresent;

// Opens Name as an entry of the mounted archives, the last mounted tree first; with CFile::modePreEnumerated only
// entries already reported by an enumeration. Null when no archive holds it.
CFileBuf* OpenFileInZipArchiveTrees(const char* Name, int Flags);
// Reports the names the mounted archives hold in the request's folder (relative to the data root).
void EnumerateFilesInZipArchiveTrees(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs);
