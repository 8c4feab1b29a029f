// Platform folders and paths: where things live, letter-case correction, folder and file operations, file times.
#pragma once

#include "foundation/Types.h"

#include <ctime>
#include <sys/types.h>

class CJString;

// Paths accept '/' and '\\' as separators; every separator a function walks past is rewritten as '/'.

// Where things live.

// The user's data folder: $XDG_DATA_HOME/Tavolin, else $HOME/.local/share/Tavolin (a variable that is not an
// absolute path is ignored). Built and created (mode 0700) on first need; without a usable variable the program
// says so and ends. The settings store, the registry emulation and backups live below it.
const CJString& HalGetUserDataFolder();
void HalEnsureUserDataFolder();
// The next HalGetUserDataFolder builds the text again from the environment (tests change HOME between cases).
void HalForgetUserDataFolder();
// One game per user data folder: an advisory lock on the file ".lock" in it, which the system lets go of when the
// process ends, whatever ends it; no program this one starts inherits it. The file is opened for writing (a network
// file system takes an exclusive lock only on such a descriptor) and made when missing, in a folder that can take
// files; whatever else stands at ".lock" (a link, a folder, a named pipe, another user's file) is replaced by a fresh
// file, never followed or waited on, and a folder with files in it is moved aside. Held: this process has it (a second
// call for the same folder answers so at once). HeldElsewhere: another process has it. NotTaken: the folder is missing
// or unusable (the start-up's check of it tells), or no lock can be had there (a file system without locks: said on
// stderr), and the game goes on unlocked.
enum class EUserDataFolderLock
{
    Held,
    HeldElsewhere,
    NotTaken,
};
EUserDataFolderLock HalLockUserDataFolder();
// Tests: the call the lock is taken with (flock(2) unless replaced; null restores it).
void HalSetUserDataFolderLockCall(int (*pLock)(int File, int Operation));
// Makes the user data folder current; chdir's result.
int HalChangeToUserDataFolder();
// Makes the user data folder when it is missing and checks that files can be made in it (a file is made there,
// written and removed); false, with the system's words for what failed in *pReason and its error number in *pError,
// when it is not usable: a file where a folder should be, a folder without write permission, a read-only file
// system, a full disk (ENOSPC or EDQUOT).
bool HalCheckUserDataFolder(CJString* pReason, int* pError = nullptr);
// Tests: the write the check above makes its trial with (write(2) unless replaced; null restores it).
void HalSetUserDataFolderTrialWrite(ssize_t (*pWrite)(int File, const void* pBytes, size_t Size));
// The absolute path of the running program (/proc/self/exe) and its folder, without a trailing '/'.
bool HalGetExecutablePath(CJString* pPath);
bool HalGetApplicationFolder(CJString* pFolder);
// Makes the application folder current.
void HalChangeToApplicationFolder();
// The program's file name; the program name is that name cut at its first '.' and its first blank.
bool HalGetExecutableName(CJString* pName);
bool HalGetProgramName(CJString* pName);
// "/tmp".
bool HalGetTempFolder(CJString* pFolder);

// Names from data as path components.

// Name as exactly one path component: '/', '\\', '%', control characters and DEL become "%XX", and a name made
// only of dots has its dots escaped, so no name reaches outside the folder it is put in. Empty for an empty Name.
CJString HalEscapePathComponent(const char* Name);
// A relative path of several levels ('/' or '\\' between them), each level escaped as above; empty levels and "."
// are dropped. Empty when nothing is left.
CJString HalEscapeRelativePath(const char* Path);

// Letter case and existence.

// Replaces the last component of Path by the name stored on disk that equals it ignoring letter case. False when
// the folder cannot be read or holds no such name. Folder listings are kept while unchanged (HalFolderNames.h).
bool HalFixPathComponentCase(char* Path);
// Corrects, in place, the letter case of every component that does not exist as written. True when the corrected
// path exists; false leaves the components found so far corrected.
bool HalFixPathCase(char* Path);
// The same on a CJString.
bool HalFixPathCase(CJString& Path);
// Whether Path exists in any letter case.
bool HalDoesFileExist(const char* Path);
// An existing Path must be writable; a missing one needs its folder (or the current folder) to exist.
bool HalCanCreateFile(const char* Path);
// True when Path exists (in any letter case) and cannot be written.
bool HalIsFileReadOnly(const char* Path);
// Clears the three write-permission bits, or gives the owner write permission back.
void HalSetFileReadOnly(const char* Path, bool ReadOnly);
// Fills the first number conversion of Format ("%d", "%03d", "%u", "%i") with 0, 1, 2 ... until Prefix + the
// filled Format + Suffix names no file; "%%" stands for '%'. Only the number is ever formatted: Prefix and Suffix
// (folders, extensions) and every other character are copied as they stand. False, with *pDest the unfilled name,
// when Format holds no number conversion and that name exists, or when no number up to a million is free. With a
// Prefix, Format + Suffix must be a safe relative path (HalIsSafeRelativePath): otherwise false and *pDest empty.
bool HalMakeUniqueFileName(CJString* pDest, const char* Format, const char* Prefix = "", const char* Suffix = "");

// File and folder operations.

// Creates every missing folder along Path, the last component included, with mode 0700. Path is one the caller
// built (the file layer checks names from data first).
bool HalCreateFolderPath(const char* Path);
// Removes the folders of Path from the deepest up ("a/b/c/name" tries a/b/c, a/b, a), each only when empty but
// for a version-control marker file; true when at least one was removed.
bool HalRemoveFolders(const char* Path);
// Moves an existing file, whatever its own permissions (a rename needs only the folders'), to "Backup/<Path>.BAK"
// below the current folder, or, when that name is taken, to the first free one of "<Path>.BAK2", ".BAK3" ...: an
// earlier backup is never replaced. True when the file was moved, with *pKept (when given) the backup's path. False,
// with nothing moved, when there is no such file or Path is not a safe relative path (no "..", not absolute: the
// backup stays inside Backup/), and when the move failed, with errno saying why (EEXIST: every backup name is taken).
bool HalBackupFile(const char* Path, CJString* pKept = nullptr);
// The sweep of unfinished saves: files written under a temporary name ("<its name>.tmpXXXXXX", six letters or digits
// where mkostemp fills in "XXXXXX") that a kill or a crash left behind. A sweep removes only such temporaries of the
// names, or of the kinds, the program writes where it sweeps, and only those written before this run started. A
// user's file of a like shape ("notes.tmpbackup", "Levels.tmpcopy01") is never taken. Each folder is listed once a
// run, by the first sweep that asks for it.

// Removes the leftovers of saves of the file FilePath: "<its name>.tmpXXXXXX" beside it (its name in any letter
// case) and their own temporaries ("<its name>.tmpXXXXXX.tmpYYYYYY"). The file layer calls it before it writes a file.
void HalRemoveStaleTempFiles(const char* FilePath);
// Removes from Folder the leftovers of saves of every file of the kinds Extensions names (a list ended by null,
// without dots, any letter case): "<name>.<extension>.tmpXXXXXX" and their own temporaries. For a start-up's sweep of
// a folder the program writes files of those kinds into.
void HalRemoveStaleTempFilesOfKinds(const char* Folder, const char* const* Extensions);
// The same in Folder and in every folder below it (links are not followed): for the cache folders, whose files are
// written once when built and whose folders may never be written into again.
void HalRemoveStaleTempFilesBelow(const char* Folder, const char* const* Extensions);
// When this run started, as the sweeps read it: a temporary is a leftover only when stamped a few seconds before.
time_t HalGetRunStartTime();
// Tests: the sweeps from now on as the next run's, started at Start, would make them, every folder listed anew; 0
// gives back this run's own start.
void HalSetRunStartTimeForTests(time_t Start);
// Gives the file Source the name Dest, unless Dest exists: false with errno EEXIST then, even when Dest appears
// between a look and the rename, and nothing is replaced. A file that takes a new name this way once it is whole
// (written and synced under a temporary name) is never seen under that name half written. On a file system without
// such a rename (some network ones) the file is linked to Dest, which a file there refuses, and Source is removed.
bool HalRenameNoReplace(const char* Source, const char* Dest);
// Tests: the call HalRenameNoReplace makes instead, answering 0 or -1 with errno set; null restores the system's.
void HalSetRenameNoReplaceForTests(int (*pRename)(const char* Source, const char* Dest));
// Tests: the system call HalRenameNoReplace makes first (renameat2 with RENAME_NOREPLACE), answering 0 or -1 with
// errno set, the rest of the function as it is: EINVAL or ENOSYS, as a file system without that call answers, make it
// fall back to link and unlink. Null restores the system's.
void HalSetRenameNoReplaceCallForTests(int (*pCall)(const char* Source, const char* Dest));
// Copies the bytes and permission bits of Source to Dest. With FailIfExists an existing Dest makes it fail and is
// left alone; otherwise the copy goes to a new file of a unique name beside Dest that replaces Dest once complete.
// False, with no partial Dest left behind, when any read or write fails. Both are paths the caller built.
bool HalCopyFile(const char* Source, const char* Dest, bool FailIfExists);
// Deletes every file directly in Folder (below the current folder, not the data root); with MakeWritable,
// read-only files too. A listed name that is not a safe file name directly in Folder is left alone.
void HalDeleteFolderFiles(const CJString& Folder, bool MakeWritable);
// Copies every file directly in Source (matching Pattern, an extension, when given) to Dest/<file name>, with the
// CFile flags of each side; a file name that is not a safe one (HalIsSafeFileName) is not copied.
void HalCopyFolderFiles(const CJString& Source, int SourceFlags, const CJString& Dest, int DestFlags,
                        const CJString* Pattern);

// File times, in the form of HalUnixTimeToFileTime.

enum
{
    HAL_FILE_TIME_MODIFIED = 1,
    HAL_FILE_TIME_ACCESSED = 2,
    HAL_FILE_TIME_CREATED = 4, // sets the modification time: there is no creation time to set
};
// The access time for Kind HAL_FILE_TIME_ACCESSED, else the modification time; 0 for a missing file.
u64 HalGetFileTime(const char* Path, int Kind);
// Sets the access time (Flags has 2) and/or the modification time (Flags has 1 or 4), keeping the other.
bool HalSetFileTime(const char* Path, u64 Time, int Flags);
// Whether First was modified later than Second; false for a pattern ('*') or a file that cannot be examined.
// No case correction.
bool HalIsFileNewer(const char* First, const char* Second);
// Why a path whose stat gave Mode is no plain file to read, in the words a player is told ("it is a named pipe, not
// a file"); null for a plain file.
const char* HalWhyNotAFile(mode_t Mode);
