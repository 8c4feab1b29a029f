// Where file names lead: the data root, the mounted archives, and the file utilities built on them.
#pragma once

#include "foundation/JString.h"
#include "foundation/Types.h"

class CFileBuf;
class CFileEnumInputs;
class CEnumerateFilesCallback;

// The folder that names without CFile::modeAbsolutePath are relative to; "." until the file system is set up,
// then the data name given to InitFileSystem ("Data"), resolved against the current folder of the moment.
const char* GetDataRoot();
void SetDataRoot(const char* Root);
// Name as given (CFile::modeAbsolutePath) or joined to the data root, with '/' for every '\\'.
CJString GetDataRootPath(const char* Name, int Flags);

// True while at least one archive is mounted; every archive step of opening is skipped while it is false.
extern bool g_bZipFilesPresent;

// Mounts the archives found in the current folder (the program's own file when zip data is appended to it, else
// DataName.ZIP, else DataName.DAT; then every *.KVB in name order, later ones taking precedence), makes DataName
// the data root, then mounts every *.zip below it at its own name (Packs/Extra.zip at Packs/Extra/), read on first
// use. Archives keep the absolute paths they were found at, so they are still found after the current folder
// changes. An archive that cannot be mounted is reported (zip scan) or skipped (main and KVB). Setting up twice
// without CloseZipArchives in between ends the process.
void InitFileSystem(const char* DataName, int Reserved, int bSkipMount, int bSkipZipScan);
// When the last InitFileSystem mounted no main archive: the archive that was looked for (DataName.ZIP, or
// DataName.DAT when only that one is there) and why it did not mount: the system's words when it cannot be opened
// (*pbMissing when it is not there), else what is wrong with it ("has no central directory"). False when one
// mounted or mounting was skipped.
bool GetMainArchiveFailure(CJString* pPath, CJString* pReason, bool* pbMissing);
void CloseZipArchives();
// "Cache": the folder below the data root that holds built caches.
const char* GetCacheFolderName();

// Opens Name as an entry of the mounted archives, the last mounted tree first; with CFile::modePreEnumerated only
// entries already reported by an enumeration. Null when no archive holds it.
CFileBuf* OpenFileInZipArchiveTrees(const char* Name, int Flags);
// A file named Name was written on disk: an archive entry of that name that an enumeration delivered no longer
// goes before the disk when opening.
void ForgetEnumeratedZipEntry(const char* Name);
// Reports the names the mounted archives hold in the request's folder (relative to the data root).
void EnumerateFilesInZipArchiveTrees(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs);

// File utilities: names lead below the data root unless Flags hold CFile::modeAbsolutePath; letter case is
// ignored. Failure is told by the result alone. Names relative to the data root come from data: CreateFolder,
// DeleteFile, BackupFile and the unique-name functions refuse one that is not a safe relative path
// (HalIsSafeRelativePath: no "..", not absolute, no control characters); a name the caller marks with
// CFile::modeAbsolutePath is its own path and is taken as given.

// The disk alone; one trailing '/' is ignored.
bool DoesFileExist(const char* Name, int Flags);
// Creates every missing folder of Path (one trailing '/' ignored); true when it exists afterwards.
bool CreateFolder(const char* Path, int Flags);
// Whether the file opens for reading, from disk or an archive.
bool CanOpenFile(const char* Name, int Flags);
// An archive holding the name answers; else an existing file must be writable and a missing one needs its folder.
bool CanWriteFile(const char* Name, int Flags);
bool DeleteFile(const char* Name, int Flags);
// Removes the folders of the data-root path of Name from the deepest up, each only when empty.
void RemoveFolders(const char* Name);
// Moves the file at the data-root path of Name below "Backup", with ".BAK" added.
bool BackupFile(const char* Name);
// The disk answers first (both exist and Name is newer); when it says no, the archives answer.
bool IsNewer(const char* Name, int Flags, const char* OtherName, int OtherFlags);
bool IsNewer(const char* Name, const char* OtherName);
// The modification time (Which 2: the access time) on disk, else the archive entry's time; 0 when unknown.
u64 GetFileTime(const char* Name, int Flags, int Which);
bool SetFileTime(const char* Name, u64 Time, int Flags, int Which);
// Format's first number conversion filled with 0, 1, 2 ... until no such file exists; *pDest is relative to the
// data root unless Flags hold CFile::modeAbsolutePath. Only the number is formatted.
bool MakeUniqueFileName(CJString* pDest, const char* Format, int Flags);
// The same inside Folder with Extension appended; *pDest receives the filled Format alone.
bool MakeUniqueFileNameWithExtension(CJString* pDest, const char* Folder, const char* Format, const char* Extension,
                                     int Flags);
// For a name held by an archive of the last mounted tree, that archive's file; else the path of Name on disk.
void GetDiskPath(CJString* pPath, const char* Name, int Flags);
bool FindFileInZipArchives(const char* Name, int Flags);

// The file-open callback: installed and suspended by the application base; reporting of opened files is off, so
// it is never called.
void SetFileOpenCallback(void (*Callback)(const char* Name));
void SuspendFileOpenCallback();
void ResumeFileOpenCallback();
