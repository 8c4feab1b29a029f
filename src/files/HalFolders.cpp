// Platform folders and paths: where things live, letter-case correction, folder and file operations, file times.
#include "files/HalFolders.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "files/FileNameArray.h"
#include "files/FileSystem.h"
#include "files/HalFolderNames.h"
#include "foundation/HalClock.h"
#include "foundation/HalPath.h"
#include "foundation/JString.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
// The user data folder's trial write; tests make it fail as a full disk would.
ssize_t (*g_pTrialWrite)(int, const void*, size_t) = write;
// The rename that never replaces; tests stop or fail it at the moment a file takes its name.
int (*g_pRenameNoReplaceForTests)(const char*, const char*) = nullptr;

int RenameNoReplaceCall(const char* Source, const char* Dest)
{
    return renameat2(AT_FDCWD, Source, AT_FDCWD, Dest, RENAME_NOREPLACE);
}
// The system call of that rename; tests answer for it as a file system without it does.
int (*g_pRenameNoReplaceCall)(const char*, const char*) = RenameNoReplaceCall;

bool IsSeparator(char Char)
{
    return Char == '/' || Char == '\\';
}

bool Exists(const char* Path)
{
    return access(Path, F_OK) == 0;
}

// A private, writable copy of Path with '/' for every separator.
CJString CopyPath(const char* Path)
{
    CJString Copy(Path);
    const int Length = Copy.GetLen();
    char* pChars = Copy.GetBuffer(Length);
    for (int i = 0; i < Length; ++i)
        if (pChars[i] == '\\') pChars[i] = '/';
    Copy.ReleaseBuffer(Length);
    return Copy;
}

// When this run started: a temporary file older than that belongs to a save that never finished. Tests set it later
// to sweep as the next run would.
const time_t g_ProcessStart = time(nullptr);
time_t g_RunStart = g_ProcessStart;
constexpr time_t kTempFileMargin = 2;
constexpr int kMaxBackups = 1000;

// A temporary's suffix: ".tmp" and the six letters or digits mkostemp puts in place of "XXXXXX".
constexpr size_t kTempSuffixLength = 10;

bool EndsInTempSuffix(const char* Name, size_t Length)
{
    if (Length < kTempSuffixLength) return false;
    const char* pSuffix = Name + Length - kTempSuffixLength;
    if (strncmp(pSuffix, ".tmp", 4) != 0) return false;
    for (size_t i = 4; i < kTempSuffixLength; ++i)
        if (!isalnum(static_cast<unsigned char>(pSuffix[i]))) return false;
    return true;
}

// The length of the name a temporary Name was made for: Name without the temporary suffixes at its end (a file
// written in place of a temporary has two). 0 when Name ends in none, or holds nothing else.
size_t TempFileTargetLength(const char* Name)
{
    size_t Length = strlen(Name);
    while (EndsInTempSuffix(Name, Length))
        Length -= kTempSuffixLength;
    return Length == strlen(Name) ? 0 : Length;
}

// Whether Name is a temporary of the file FileName (its name in any letter case, as the program matches names).
bool IsTempFileOf(const char* Name, const char* FileName)
{
    const size_t Length = TempFileTargetLength(Name);
    return Length > 0 && Length == strlen(FileName) && StrNICmp(Name, FileName, static_cast<u32>(Length)) == 0;
}

// Whether Name is a temporary of a file "<name>.<one of Extensions>" (any letter case, a name of one character or
// more).
bool IsTempFileOfKinds(const char* Name, const char* const* Extensions)
{
    const size_t Length = TempFileTargetLength(Name);
    for (const char* const* ppExtension = Extensions; Length > 0 && *ppExtension; ++ppExtension)
    {
        const size_t ExtensionLength = strlen(*ppExtension);
        if (Length < ExtensionLength + 2) continue;
        const char* pDot = Name + Length - ExtensionLength - 1;
        if (*pDot == '.' && StrNICmp(pDot + 1, *ppExtension, static_cast<u32>(ExtensionLength)) == 0) return true;
    }
    return false;
}

// Whether the file at Path is a temporary an earlier run left: a regular file last written before this run started.
bool IsStaleTempFile(const CJString& Path)
{
    struct stat Status;
    // A few seconds' margin: file times may run a little behind the clock read at start-up.
    return lstat(Path.GetpChars(), &Status) == 0 && S_ISREG(Status.st_mode) &&
           Status.st_mtime + kTempFileMargin < g_RunStart;
}

// The temporaries an earlier run left in each folder a sweep has asked for in this run, by folder, with the lock
// they are looked at under. A folder is listed once, the first time: a temporary written during the run is never
// older than it, so the list stays whole for every later sweep of the folder, however many files are written there.
struct SStaleTempFiles
{
    std::mutex Lock;
    std::unordered_map<std::string, std::vector<std::string>> ByFolder;
};
SStaleTempFiles& StaleTempFiles()
{
    static SStaleTempFiles s_Files;
    return s_Files;
}

// Removes from Folder (ending in '/') the temporaries an earlier run left that IsLeftover takes.
template <typename TIsLeftover> void RemoveStaleTempFilesIn(const CJString& Folder, TIsLeftover IsLeftover)
{
    SStaleTempFiles& Files = StaleTempFiles();
    std::lock_guard<std::mutex> Guard(Files.Lock);
    const auto [Listed, bFirst] = Files.ByFolder.try_emplace(Folder.GetpChars());
    std::vector<std::string>& Names = Listed->second;
    if (bFirst)
        if (DIR* pFolder = opendir(Folder.GetpChars()))
        {
            while (const dirent* pEntry = readdir(pFolder))
                if (TempFileTargetLength(pEntry->d_name) > 0 && IsStaleTempFile(Folder + pEntry->d_name))
                    Names.push_back(pEntry->d_name);
            closedir(pFolder);
        }
    for (size_t i = 0; i < Names.size();)
    {
        if (!IsLeftover(Names[i].c_str()))
        {
            ++i;
            continue;
        }
        const CJString Path = Folder + Names[i].c_str();
        if (IsStaleTempFile(Path)) unlink(Path.GetpChars());
        Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Folder with one '/' at its end.
CJString WithTrailingSlash(const char* Folder)
{
    CJString Path(Folder);
    if (Path.IsEmpty() || Path.GetAt(Path.GetLen() - 1) != '/') Path += '/';
    return Path;
}

CJString& UserDataFolder()
{
    static CJString s_Folder;
    return s_Folder;
}

CJString& ApplicationFolderCache()
{
    static CJString s_Folder;
    return s_Folder;
}

// The length of the number conversion at Format (just after its '%'), or 0 when it is none: flags '0' and '-',
// a width of up to two digits, then d, i or u.
int NumberConversionLength(const char* Format, bool* pZeroPad, int* pWidth)
{
    const char* p = Format;
    *pZeroPad = false;
    *pWidth = 0;
    while (*p == '0' || *p == '-')
    {
        if (*p == '0') *pZeroPad = true;
        ++p;
    }
    for (int Digits = 0; *p >= '0' && *p <= '9'; ++Digits, ++p)
    {
        if (Digits == 2) return 0;
        *pWidth = *pWidth * 10 + (*p - '0');
    }
    if (*p != 'd' && *p != 'i' && *p != 'u') return 0;
    return static_cast<int>(p - Format) + 1;
}

// Format with its first number conversion filled with Number and "%%" as '%'; every other character as it stands.
// *pHasNumber tells whether there was a conversion to fill.
CJString FillNumber(const char* Format, int Number, bool* pHasNumber)
{
    CJString Result;
    *pHasNumber = false;
    for (const char* p = Format; *p; ++p)
    {
        if (*p != '%')
        {
            Result += *p;
            continue;
        }
        if (p[1] == '%')
        {
            Result += '%';
            ++p;
            continue;
        }
        bool bZeroPad = false;
        int Width = 0;
        const int Length = *pHasNumber ? 0 : NumberConversionLength(p + 1, &bZeroPad, &Width);
        if (!Length)
        {
            Result += '%';
            continue;
        }
        char Digits[32];
        snprintf(Digits, sizeof Digits, bZeroPad ? "%0*d" : "%*d", Width, Number);
        Result += Digits;
        *pHasNumber = true;
        p += Length;
    }
    return Result;
}

// How often the lock is taken again when ".lock" was replaced while it was taken (another start put a fresh one in
// place of one it could not use): each time is a start racing this one, so a few are plenty.
constexpr int kLockAttempts = 8;

// The user data folder's lock; tests answer as a network file system does.
int (*g_pLockCall)(int, int) = flock;

void TellLockFileNotPutInPlace(const CJString& Folder, int Error)
{
    Log(ELogLevel::Warning,
        "The user data folder \"%s\" could not be locked: no lock file could be put in place of its \".lock\" (%s), so "
        "a second game started on it would not be noticed.",
        EscapeForReport(Folder.GetpChars(), 1024).GetpChars(), strerror(Error));
}

// Path open for writing when it is a regular file; -1 otherwise, with errno ENODEV for what opened but is no regular
// file (a named pipe, a device). The open never follows a link out of the folder and never waits for a named pipe's
// other end. ExtraFlags: O_CREAT to make it when missing.
int OpenIfLockFile(const CJString& Path, int ExtraFlags = 0)
{
    const int File = open(Path.GetpChars(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | ExtraFlags, 0600);
    struct stat Status;
    if (File < 0 || (fstat(File, &Status) == 0 && S_ISREG(Status.st_mode))) return File;
    close(File);
    errno = ENODEV;
    return -1;
}

// A fresh, empty ".lock" in place of whatever Path is, open for writing; -1 when none could be put there (told on
// stderr unless the folder takes no files, which the start-up's check tells). It is made under a temporary name
// beside Path and renamed over it, which replaces a link, never what the link leads to. A rename cannot replace a
// folder: an empty one is removed, one with files in it is moved aside with its files and the move told.
int ReplaceLockFile(const CJString& Folder, const CJString& Path)
{
    if (!HalCheckUserDataFolder(nullptr)) return -1;
    // A start killed between making its fresh file and renaming it left the file behind.
    HalRemoveStaleTempFiles(Path.GetpChars());
    std::string Temp = std::string(Path.GetpChars()) + ".tmpXXXXXX";
    const int File = mkostemp(Temp.data(), O_CLOEXEC);
    if (File < 0)
    {
        TellLockFileNotPutInPlace(Folder, errno);
        return -1;
    }
    // Another start may have put its fresh file in place since this one looked: that one is used, not replaced.
    const int Theirs = OpenIfLockFile(Path);
    if (Theirs >= 0)
    {
        unlink(Temp.c_str());
        close(File);
        return Theirs;
    }
    int Result = rename(Temp.c_str(), Path.GetpChars());
    if (Result != 0 && (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST))
    {
        if (rmdir(Path.GetpChars()) != 0 && (errno == ENOTEMPTY || errno == EEXIST))
        {
            CJString Aside;
            const CJString Prefix = Folder + "/";
            if (HalMakeUniqueFileName(&Aside, ".lock moved aside %d", Prefix.GetpChars()) &&
                HalRenameNoReplace(Path.GetpChars(), Aside.GetpChars()))
                Log(ELogLevel::Warning,
                    "A folder with files in it stood in the place of the lock file \"%s\": it was moved aside, with "
                    "its files, to \"%s\".",
                    EscapeForReport(Path.GetpChars(), 1024).GetpChars(),
                    EscapeForReport(Aside.GetpChars(), 1024).GetpChars());
        }
        Result = rename(Temp.c_str(), Path.GetpChars());
    }
    if (Result != 0)
    {
        const int Error = errno;
        unlink(Temp.c_str());
        close(File);
        TellLockFileNotPutInPlace(Folder, Error);
        return -1;
    }
    return File;
}

// Path (the user data folder's ".lock") open for writing, as an exclusive lock on a network file system needs; made
// when missing in a folder that can take files. Anything but a regular file this user may open (a link, a dangling
// one, a folder, a named pipe, another user's file) is replaced by a fresh file: the name is the program's own. -1
// when no lock file could be had.
int OpenLockFile(const CJString& Folder, const CJString& Path)
{
    int File = OpenIfLockFile(Path);
    if (File < 0 && errno == ENOENT)
    {
        if (!HalCheckUserDataFolder(nullptr)) return -1;
        File = OpenIfLockFile(Path, O_CREAT);
    }
    if (File >= 0) return File;
    // ELOOP is a link, EISDIR a folder, ENXIO a socket, ENODEV a pipe or device (as OpenIfLockFile tells), EACCES or
    // EPERM a file this user may not open. Other failures (a read-only file system) leave it to the start-up's check.
    const bool bNoLockFile =
        errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == ENODEV || errno == EACCES || errno == EPERM;
    return bNoLockFile ? ReplaceLockFile(Folder, Path) : -1;
}

// Reads all of Descriptor into Dest's descriptor; false on any short or failed read or write.
bool CopyDescriptor(int Source, int Dest)
{
    char Buffer[10240];
    for (;;)
    {
        const ssize_t NumRead = read(Source, Buffer, sizeof Buffer);
        if (NumRead == 0) return true;
        if (NumRead < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t Done = 0; Done < NumRead;)
        {
            const ssize_t NumWritten = write(Dest, Buffer + Done, static_cast<size_t>(NumRead - Done));
            if (NumWritten < 0 && errno == EINTR) continue;
            if (NumWritten <= 0) return false;
            Done += NumWritten;
        }
    }
}
} // namespace

const CJString& HalGetUserDataFolder()
{
    HalEnsureUserDataFolder();
    return UserDataFolder();
}

void HalEnsureUserDataFolder()
{
    CJString& Folder = UserDataFolder();
    if (Folder.IsNotEmpty()) return;
    const char* XdgDataHome = getenv("XDG_DATA_HOME");
    const char* Home = getenv("HOME");
    CJString Base;
    if (XdgDataHome && XdgDataHome[0] == '/')
        Base = XdgDataHome;
    else if (Home && Home[0] == '/')
        Base.MakePath(Home, ".local/share");
    else
    {
        // A relative HOME would name another folder, nested in the first, once start-up changes into it. With no
        // folder for a player's files nothing could be saved, and nothing may go elsewhere: the program ends here.
        HalShowSystemMessage("No user data folder",
                             "Neither XDG_DATA_HOME nor HOME is set to an absolute path, so there is no folder for "
                             "the settings and saved games. Set HOME and start again.");
        exit(-1);
    }
    // Failures are left to the file operations that need the folder.
    HalCreateFolderPath(Base.GetpChars());
    Folder.MakePath(Base.GetpChars(), "Tavolin");
    if (!Exists(Folder.GetpChars())) mkdir(Folder.GetpChars(), 0700);
}

void HalForgetUserDataFolder()
{
    UserDataFolder().Empty();
}

EUserDataFolderLock HalLockUserDataFolder()
{
    // Kept open to the end: closing it would let the lock go.
    static int s_Lock = -1;
    static CJString s_LockedFolder;
    const CJString& Folder = HalGetUserDataFolder();
    if (s_Lock >= 0 && s_LockedFolder == Folder) return EUserDataFolderLock::Held;
    if (s_Lock >= 0) close(s_Lock);
    s_Lock = -1;
    CJString Path = Folder;
    Path.AppendPath(".lock");
    for (int Attempt = 0; Attempt < kLockAttempts; ++Attempt)
    {
        const int File = OpenLockFile(Folder, Path);
        if (File < 0) return EUserDataFolderLock::NotTaken;
        int Result = g_pLockCall(File, LOCK_EX | LOCK_NB);
        while (Result != 0 && errno == EINTR)
            Result = g_pLockCall(File, LOCK_EX | LOCK_NB);
        if (Result != 0)
        {
            const int Error = errno;
            close(File);
            if (Error == EWOULDBLOCK) return EUserDataFolderLock::HeldElsewhere;
            Log(ELogLevel::Warning,
                "The user data folder \"%s\" could not be locked (%s): a second game started on it would not be "
                "noticed.",
                EscapeForReport(Folder.GetpChars(), 1024).GetpChars(), strerror(Error));
            return EUserDataFolderLock::NotTaken;
        }
        // Another start may have put a fresh file in place of the one opened here (it found ".lock" unusable a moment
        // before): a lock counts only on the file ".lock" names now, or two games would each hold one.
        struct stat Locked, Named;
        if (fstat(File, &Locked) == 0 && lstat(Path.GetpChars(), &Named) == 0 && Locked.st_dev == Named.st_dev &&
            Locked.st_ino == Named.st_ino)
        {
            s_Lock = File;
            s_LockedFolder = Folder;
            return EUserDataFolderLock::Held;
        }
        close(File);
    }
    Log(ELogLevel::Warning,
        "The user data folder \"%s\" could not be locked: its \".lock\" kept being replaced while it was taken, so a "
        "second game started on it would not be noticed.",
        EscapeForReport(Folder.GetpChars(), 1024).GetpChars());
    return EUserDataFolderLock::NotTaken;
}

void HalSetUserDataFolderLockCall(int (*pLock)(int File, int Operation))
{
    g_pLockCall = pLock ? pLock : flock;
}

int HalChangeToUserDataFolder()
{
    return chdir(HalGetUserDataFolder().GetpChars());
}

void HalSetUserDataFolderTrialWrite(ssize_t (*pWrite)(int File, const void* pBytes, size_t Size))
{
    g_pTrialWrite = pWrite ? pWrite : write;
}

bool HalCheckUserDataFolder(CJString* pReason, int* pError)
{
    const CJString& Folder = HalGetUserDataFolder();
    int Error = 0;
    struct stat Status;
    if (stat(Folder.GetpChars(), &Status) != 0)
    {
        // The making of it failed: do it again to learn why.
        Error = errno;
        if (HalCreateFolderPath(Folder.GetpChars()))
            Error = 0;
        else if (errno)
            Error = errno;
        if (!Error && stat(Folder.GetpChars(), &Status) != 0) Error = errno;
    }
    if (!Error && !S_ISDIR(Status.st_mode)) Error = ENOTDIR;
    if (!Error)
    {
        // Permission bits do not tell of a read-only file system or a full disk: a file made and removed does.
        CJString Probe = Folder;
        Probe.AppendPath(".Writable");
        // A trial cut short by a kill left its file.
        HalRemoveStaleTempFiles(Probe.GetpChars());
        Probe += ".tmpXXXXXX";
        const int File = mkostemp(Probe.GetBuffer(0), O_CLOEXEC);
        Probe.ReleaseBuffer();
        if (File < 0)
            Error = errno;
        else
        {
            errno = 0;
            if (g_pTrialWrite(File, "x", 1) != 1) Error = errno ? errno : EIO;
            if (close(File) != 0 && !Error) Error = errno;
            unlink(Probe.GetpChars());
        }
    }
    if (pError) *pError = Error;
    if (!Error) return true;
    if (pReason) *pReason = strerror(Error);
    return false;
}

bool HalGetExecutablePath(CJString* pPath)
{
    char Buffer[PATH_MAX];
    const ssize_t Length = readlink("/proc/self/exe", Buffer, sizeof Buffer - 1);
    if (Length <= 0) return false;
    pPath->Set(Buffer, static_cast<int>(Length));
    return true;
}

bool HalGetApplicationFolder(CJString* pFolder)
{
    CJString& Cache = ApplicationFolderCache();
    if (Cache.IsEmpty())
    {
        CJString Path;
        if (!HalGetExecutablePath(&Path)) return false;
        Path.SplitPath(&Cache, nullptr);
        if (Cache.IsEmpty()) Cache = "/";
    }
    *pFolder = Cache;
    return true;
}

void HalChangeToApplicationFolder()
{
    CJString Folder;
    if (HalGetApplicationFolder(&Folder) && Folder.IsNotEmpty()) (void)chdir(Folder.GetpChars());
}

bool HalGetExecutableName(CJString* pName)
{
    pName->Empty();
    CJString Path;
    if (!HalGetExecutablePath(&Path)) return false;
    Path.SplitPath(nullptr, pName);
    return true;
}

bool HalGetProgramName(CJString* pName)
{
    if (!HalGetExecutableName(pName)) return false;
    const int Dot = pName->FindChar('.');
    if (Dot >= 0) *pName = pName->Mid(0, Dot);
    const int Blank = pName->FindChar(' ');
    if (Blank >= 0) *pName = pName->Mid(0, Blank);
    return true;
}

bool HalGetTempFolder(CJString* pFolder)
{
    *pFolder = "/tmp";
    return true;
}

CJString HalEscapePathComponent(const char* Name)
{
    CJString Result;
    if (!Name) return Result;
    bool bOnlyDots = *Name != 0;
    for (const char* p = Name; *p; ++p)
        if (*p != '.') bOnlyDots = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(Name); *p; ++p)
    {
        if (*p == '/' || *p == '\\' || *p == '%' || *p < 0x20 || *p == 0x7F || (bOnlyDots && *p == '.'))
        {
            char Escaped[4];
            snprintf(Escaped, sizeof Escaped, "%%%02X", *p);
            Result += Escaped;
        }
        else
            Result += static_cast<char>(*p);
    }
    return Result;
}

CJString HalEscapeRelativePath(const char* Path)
{
    CJString Result;
    if (!Path) return Result;
    const char* pStart = Path;
    for (;;)
    {
        const char* pEnd = pStart;
        while (*pEnd && !IsSeparator(*pEnd))
            ++pEnd;
        const CJString Level(pStart, static_cast<int>(pEnd - pStart));
        if (Level.IsNotEmpty() && !(Level == ".")) Result.AppendPath(HalEscapePathComponent(Level.GetpChars()));
        if (!*pEnd) break;
        pStart = pEnd + 1;
    }
    return Result;
}

bool HalFixPathComponentCase(char* Path)
{
    char* pLast = nullptr;
    for (char* p = Path; *p; ++p)
        if (IsSeparator(*p)) pLast = p;
    char* pComponent = pLast ? pLast + 1 : Path;
    if (!*pComponent) return false;
    if (!pLast) return HalFindNameIgnoringCase(".", pComponent);
    if (pLast == Path) return HalFindNameIgnoringCase("/", pComponent);
    const char Saved = *pLast;
    *pLast = 0;
    const bool bFound = HalFindNameIgnoringCase(Path, pComponent);
    *pLast = Saved;
    return bFound;
}

bool HalFixPathCase(char* Path)
{
    if (!Path || !*Path) return false;
    if (Exists(Path)) return true;
    for (char* p = Path + 1; *p; ++p)
    {
        if (!IsSeparator(*p)) continue;
        *p = 0;
        const bool bFound = Exists(Path) || HalFixPathComponentCase(Path);
        *p = '/';
        if (!bFound) return false;
    }
    return Exists(Path) || HalFixPathComponentCase(Path);
}

bool HalFixPathCase(CJString& Path)
{
    const int Length = Path.GetLen();
    const bool bExists = HalFixPathCase(Path.GetBuffer(Length));
    Path.ReleaseBuffer(Length);
    return bExists;
}

bool HalDoesFileExist(const char* Path)
{
    if (!Path) return false;
    CJString Copy(Path);
    return HalFixPathCase(Copy.GetBuffer(0));
}

bool HalCreateFolderPath(const char* Path)
{
    if (!Path || !*Path) return false;
    CJString Copy = CopyPath(Path);
    char* pPath = Copy.GetBuffer(0);
    // The usual case, a folder that is there already, costs one look rather than one per level.
    if (Exists(pPath)) return true;
    for (char* p = pPath + 1; *p; ++p)
    {
        if (*p != '/') continue;
        *p = 0;
        const bool bMade = Exists(pPath) || HalFixPathComponentCase(pPath) || mkdir(pPath, 0700) == 0;
        *p = '/';
        if (!bMade) return false;
    }
    return Exists(pPath) || HalFixPathComponentCase(pPath) || mkdir(pPath, 0700) == 0;
}

bool HalIsFileReadOnly(const char* Path)
{
    if (!Path) return false;
    CJString Copy(Path);
    char* pPath = Copy.GetBuffer(0);
    return HalFixPathCase(pPath) && access(pPath, W_OK) != 0;
}

void HalSetFileReadOnly(const char* Path, bool ReadOnly)
{
    if (!Path) return;
    CJString Copy(Path);
    char* pPath = Copy.GetBuffer(0);
    struct stat Status;
    if (!HalFixPathCase(pPath) || stat(pPath, &Status) != 0) return;
    const mode_t Mode = ReadOnly ? (Status.st_mode & ~static_cast<mode_t>(0222)) : (Status.st_mode | S_IWUSR);
    chmod(pPath, Mode & 07777);
}

bool HalCanCreateFile(const char* Path)
{
    if (!Path || !*Path) return false;
    CJString Copy = CopyPath(Path);
    if (HalFixPathCase(Copy)) return access(Copy.GetpChars(), W_OK) == 0;
    CJString Folder;
    Copy.SplitPath(&Folder, nullptr);
    if (Folder.IsEmpty()) Folder = Copy.GetAt(0) == '/' ? "/" : ".";
    return HalDoesFileExist(Folder.GetpChars());
}

bool HalMakeUniqueFileName(CJString* pDest, const char* Format, const char* Prefix, const char* Suffix)
{
    // Below a folder the name must stay below it.
    if (Prefix && *Prefix)
    {
        const CJString Tail = CJString(Format ? Format : "") + Suffix;
        if (!HalIsSafeRelativePath(Tail.GetpChars()))
        {
            pDest->Empty();
            return false;
        }
    }
    for (int i = 0; i < 1000000; ++i)
    {
        bool bHasNumber = false;
        *pDest = Prefix ? Prefix : "";
        *pDest += FillNumber(Format ? Format : "", i, &bHasNumber);
        *pDest += Suffix;
        if (!HalDoesFileExist(pDest->GetpChars())) return true;
        // Without a number every try gives the same name.
        if (!bHasNumber) return false;
    }
    return false;
}

bool HalRemoveFolders(const char* Path)
{
    if (!Path) return false;
    CJString Copy = CopyPath(Path);
    bool bRemoved = false;
    for (int i = Copy.GetLen() - 1; i > 0; --i)
    {
        if (Copy.GetAt(i) != '/') continue;
        const CJString Folder = Copy.Mid(0, i);
        CJString Marker;
        Marker.MakePath(Folder.GetpChars(), "vssver.scc");
        remove(Marker.GetpChars());
        if (rmdir(Folder.GetpChars()) == 0) bRemoved = true;
    }
    return bRemoved;
}

bool HalBackupFile(const char* Path, CJString* pKept)
{
    // The path is repeated below "Backup": it must be one that stays there. The file's own permissions do not
    // matter: a rename needs only the folders', and a file the program may not read is the one most in need of
    // being moved aside before its name is written again.
    if (!HalIsSafeRelativePath(Path) || !HalDoesFileExist(Path)) return false;
    CJString Source = CopyPath(Path);
    HalFixPathCase(Source);
    CJString First;
    First.MakePath("Backup", Source.GetpChars(), ".BAK");
    CJString Folder;
    First.SplitPath(&Folder, nullptr);
    HalCreateFolderPath(Folder.GetpChars());
    // An earlier backup may be the only copy of an earlier damaged file: it is never replaced.
    for (int Number = 1; Number <= kMaxBackups; ++Number)
    {
        CJString Backup(First);
        if (Number > 1) Backup.AppendFormat("%d", Number);
        if (HalDoesFileExist(Backup.GetpChars())) continue;
        if (HalRenameNoReplace(Source.GetpChars(), Backup.GetpChars()))
        {
            if (pKept) *pKept = Backup;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

void HalRemoveStaleTempFiles(const char* FilePath)
{
    if (!FilePath || !*FilePath) return;
    const char* pSlash = strrchr(FilePath, '/');
    const CJString Folder = pSlash ? CJString(FilePath, static_cast<int>(pSlash - FilePath) + 1) : CJString("./");
    const char* FileName = pSlash ? pSlash + 1 : FilePath;
    if (!*FileName) return;
    RemoveStaleTempFilesIn(Folder, [FileName](const char* Name) { return IsTempFileOf(Name, FileName); });
}

void HalRemoveStaleTempFilesOfKinds(const char* Folder, const char* const* Extensions)
{
    if (!Folder || !*Folder || !Extensions) return;
    const CJString Path = WithTrailingSlash(Folder);
    RemoveStaleTempFilesIn(Path, [Extensions](const char* Name) { return IsTempFileOfKinds(Name, Extensions); });
}

void HalRemoveStaleTempFilesBelow(const char* Folder, const char* const* Extensions)
{
    if (!Folder || !*Folder || !Extensions) return;
    const CJString Path = WithTrailingSlash(Folder);
    HalRemoveStaleTempFilesOfKinds(Path.GetpChars(), Extensions);
    DIR* pFolder = opendir(Path.GetpChars());
    if (!pFolder) return;
    std::vector<CJString> Below;
    while (const dirent* pEntry = readdir(pFolder))
    {
        if (!strcmp(pEntry->d_name, ".") || !strcmp(pEntry->d_name, "..")) continue;
        CJString Inner(Path);
        Inner += pEntry->d_name;
        struct stat Status;
        if (lstat(Inner.GetpChars(), &Status) == 0 && S_ISDIR(Status.st_mode)) Below.push_back(Inner);
    }
    closedir(pFolder);
    for (const CJString& Inner : Below)
        HalRemoveStaleTempFilesBelow(Inner.GetpChars(), Extensions);
}

time_t HalGetRunStartTime()
{
    return g_RunStart;
}

void HalSetRunStartTimeForTests(time_t Start)
{
    SStaleTempFiles& Files = StaleTempFiles();
    std::lock_guard<std::mutex> Guard(Files.Lock);
    g_RunStart = Start ? Start : g_ProcessStart;
    Files.ByFolder.clear();
}

bool HalRenameNoReplace(const char* Source, const char* Dest)
{
    if (g_pRenameNoReplaceForTests) return g_pRenameNoReplaceForTests(Source, Dest) == 0;
    if (g_pRenameNoReplaceCall(Source, Dest) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a second name, which an existing file refuses, then the first goes.
    if (link(Source, Dest) == 0)
    {
        unlink(Source);
        return true;
    }
    if (errno == EEXIST) return false;
    if (Exists(Dest))
    {
        errno = EEXIST;
        return false;
    }
    return rename(Source, Dest) == 0;
}

void HalSetRenameNoReplaceForTests(int (*pRename)(const char* Source, const char* Dest))
{
    g_pRenameNoReplaceForTests = pRename;
}

void HalSetRenameNoReplaceCallForTests(int (*pCall)(const char* Source, const char* Dest))
{
    g_pRenameNoReplaceCall = pCall ? pCall : RenameNoReplaceCall;
}

bool HalCopyFile(const char* Source, const char* Dest, bool FailIfExists)
{
    if (!Source || !Dest || !*Dest) return false;
    CJString SourcePath = CopyPath(Source);
    CJString DestPath = CopyPath(Dest);
    HalFixPathCase(SourcePath);
    const bool bDestExists = HalFixPathCase(DestPath);
    if (FailIfExists && bDestExists) return false;

    const int In = open(SourcePath.GetpChars(), O_RDONLY | O_CLOEXEC);
    if (In < 0) return false;
    struct stat Status;
    if (fstat(In, &Status) != 0 || !S_ISREG(Status.st_mode))
    {
        close(In);
        return false;
    }

    // A replaced file is written beside it under a name of its own (made and opened in one step, so no other
    // copy or file can share it) and renamed over it once complete, so a failed copy keeps it.
    CJString WritePath = DestPath;
    int Out = -1;
    if (FailIfExists)
        Out = open(WritePath.GetpChars(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL | O_CLOEXEC, Status.st_mode & 0777);
    else
    {
        HalRemoveStaleTempFiles(WritePath.GetpChars());
        WritePath += ".tmpXXXXXX";
        Out = mkostemp(WritePath.GetBuffer(0), O_CLOEXEC);
        WritePath.ReleaseBuffer();
        if (Out >= 0 && fchmod(Out, Status.st_mode & 0777) != 0)
        {
            close(Out);
            unlink(WritePath.GetpChars());
            Out = -1;
        }
    }
    if (Out < 0)
    {
        close(In);
        return false;
    }
    bool bCopied = CopyDescriptor(In, Out);
    close(In);
    if (fsync(Out) != 0) bCopied = false;
    if (close(Out) != 0) bCopied = false;
    if (bCopied && !FailIfExists && rename(WritePath.GetpChars(), DestPath.GetpChars()) != 0) bCopied = false;
    if (!bCopied) unlink(WritePath.GetpChars());
    return bCopied;
}

u64 HalGetFileTime(const char* Path, int Kind)
{
    if (!Path) return 0;
    CJString Copy = CopyPath(Path);
    struct stat Status;
    if (!HalFixPathCase(Copy) || stat(Copy.GetpChars(), &Status) != 0) return 0;
    const timespec& Time = Kind == HAL_FILE_TIME_ACCESSED ? Status.st_atim : Status.st_mtim;
    return HalUnixTimeToFileTime(Time.tv_sec) + static_cast<u64>(Time.tv_nsec / 100);
}

bool HalSetFileTime(const char* Path, u64 Time, int Flags)
{
    if (!Path) return false;
    CJString Copy = CopyPath(Path);
    if (!HalFixPathCase(Copy)) return false;
    timespec Times[2];
    Times[0].tv_nsec = UTIME_OMIT;
    Times[1].tv_nsec = UTIME_OMIT;
    timespec Given;
    Given.tv_sec = static_cast<time_t>(HalFileTimeToUnixTime(Time));
    Given.tv_nsec = static_cast<long>(Time % 10000000u) * 100;
    if (Flags & HAL_FILE_TIME_ACCESSED) Times[0] = Given;
    if (Flags & (HAL_FILE_TIME_MODIFIED | HAL_FILE_TIME_CREATED)) Times[1] = Given;
    return utimensat(AT_FDCWD, Copy.GetpChars(), Times, 0) == 0;
}

bool HalIsFileNewer(const char* First, const char* Second)
{
    if (!First || !Second || strchr(First, '*')) return false;
    struct stat FirstStatus;
    struct stat SecondStatus;
    if (stat(First, &FirstStatus) != 0 || stat(Second, &SecondStatus) != 0) return false;
    if (FirstStatus.st_mtim.tv_sec != SecondStatus.st_mtim.tv_sec)
        return FirstStatus.st_mtim.tv_sec > SecondStatus.st_mtim.tv_sec;
    return FirstStatus.st_mtim.tv_nsec > SecondStatus.st_mtim.tv_nsec;
}

const char* HalWhyNotAFile(mode_t Mode)
{
    if (S_ISREG(Mode)) return nullptr;
    if (S_ISDIR(Mode)) return "it is a folder, not a file";
    if (S_ISFIFO(Mode)) return "it is a named pipe, not a file";
    if (S_ISSOCK(Mode)) return "it is a socket, not a file";
    if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "it is a device, not a file";
    return "it is not a regular file";
}

void HalDeleteFolderFiles(const CJString& Folder, bool MakeWritable)
{
    const CJString Listed = Folder + "/";
    CFileEnumInputs Inputs;
    Inputs.SetFiles(Listed.GetpChars(), "");
    Inputs.SetRecursive(2);
    CFileNameArray Names;
    Names.Fill(Inputs, CFile::modeAbsolutePath);
    const int ListedLength = Listed.GetLen();
    for (unsigned i = 0; i < Names.GetNumItems(); ++i)
    {
        const char* Name = Names.GetItemName(static_cast<int>(i));
        // Only a file directly in the folder: a listed name that leads anywhere else is left alone.
        if (strncmp(Name, Listed.GetpChars(), static_cast<size_t>(ListedLength)) != 0 ||
            !HalIsSafeFileName(Name + ListedLength))
            continue;
        if (MakeWritable && HalIsFileReadOnly(Name)) HalSetFileReadOnly(Name, false);
        DeleteFile(Name, CFile::modeAbsolutePath);
    }
}

void HalCopyFolderFiles(const CJString& Source, int SourceFlags, const CJString& Dest, int DestFlags,
                        const CJString* Pattern)
{
    const CJString Listed = Source + "/";
    CFileEnumInputs Inputs;
    Inputs.SetFiles(Listed.GetpChars(), Pattern ? Pattern->GetpChars() : "");
    Inputs.SetRecursive(2);
    CFileNameArray Names;
    Names.Fill(Inputs, SourceFlags);
    for (unsigned i = 0; i < Names.GetNumItems(); ++i)
    {
        const CJString Name = Names.GetNameString(static_cast<int>(i));
        CJString FileName;
        Name.SplitPath(nullptr, &FileName);
        // The name from the listing (an archive's too) is put below Dest: it must stay there.
        if (!HalIsSafeFileName(FileName.GetpChars())) continue;
        CJString Target = Dest;
        Target.AppendPath(FileName);
        CopyFile(Name.GetpChars(), SourceFlags, Target.GetpChars(), DestFlags, nullptr);
    }
}
