// Where file names lead: the data root, mounting the archives, and the file utilities.
#include "files/FileSystem.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "files/FileNameArray.h"
#include "files/HalFolders.h"
#include "files/LoadingProgress.h"
#include "files/ZipArchiveTree.h"
#include "foundation/HalPath.h"
#include "foundation/Log.h"
#include "foundation/PerformanceMonitor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

// Set by whichever mount succeeds first, be it the main archive, a KVB or a loose zip, and cleared
// by CloseZipArchives alone. InitFileSystem also reads it as the mark of an earlier set-up, so one
// that mounted nothing may be repeated.
bool g_bZipFilesPresent = false;

namespace
{
CPerformanceMonitor s_IsNewerMonitor("IsNewer", 0, 0.0f);

void (*s_pFileOpenCallback)(const char*) = nullptr;
int s_FileOpenCallbackSuspension = 0;

CJString& DataRoot()
{
    // Built on first use: file opens can run from static initialisers.
    static CJString s_DataRoot(".");
    return s_DataRoot;
}

CJString CurrentFolder()
{
    // When getcwd fails, "." still names the current folder, but paths built on it are then
    // relative and follow later folder changes.
    char Buffer[PATH_MAX];
    return getcwd(Buffer, sizeof Buffer) ? CJString(Buffer) : CJString(".");
}

// A name relative to the data root (no CFile::modeAbsolutePath from the caller) comes from data: it must stay below
// the root. A name the caller marks as given is its own path.
bool IsSafeDataName(const char* Name, int Flags)
{
    // An empty name is refused even with CFile::modeAbsolutePath; joined to the root it would
    // stand for the root folder itself.
    if (!Name || !*Name) return false;
    return (Flags & CFile::modeAbsolutePath) || HalIsSafeRelativePath(Name);
}

CJString WithoutTrailingSlash(const CJString& Path)
{
    const int Length = Path.GetLen();
    // A lone "/" is kept, since cutting it would leave an empty path. Only one slash goes:
    // "Packs/" becomes "Packs", "Packs//" becomes "Packs/".
    return Length > 1 && Path.GetAt(Length - 1) == '/' ? Path.Mid(0, Length - 1) : Path;
}

// Why the last set-up mounted no main archive; empty when one mounted.
struct SMainArchiveFailure
{
    // An empty Path means that no failure is recorded; GetMainArchiveFailure tests nothing else.
    CJString Path;
    CJString Reason;
    bool bMissing = false;
};
SMainArchiveFailure& MainArchiveFailure()
{
    static SMainArchiveFailure s_Failure;
    return s_Failure;
}

// The main archive and the KVB archives: mounted at the root, each in a tree of its own, read at once.
bool MountMainArchive(const CJString& Path, CJString* pError = nullptr)
{
    return GetZipArchiveTree()->MountArchive(Path.GetpChars(), 1, 0, "/", 0, CFile::modeAbsolutePath, pError) != 0;
}

// Records what is wrong with the archive at Path, which did not mount: the system's words when it cannot be opened,
// else the archive's own (its Error starts with the path).
void RecordMainArchiveFailure(const CJString& Path, const CJString& Error)
{
    SMainArchiveFailure& Failure = MainArchiveFailure();
    Failure.Path = Path;
    // The case is fixed on a copy, so the report keeps the path as it was looked for. Without the
    // fix, a file whose name differs only in case would be reported as missing on a case-sensitive
    // disk.
    CJString OnDisk = Path;
    HalFixPathCase(OnDisk);
    // Opened only to learn from errno why the system refuses the file; nothing is read from it.
    const int File = open(OnDisk.GetpChars(), O_RDONLY | O_CLOEXEC);
    if (File < 0)
    {
        Failure.bMissing = errno == ENOENT;
        Failure.Reason = std::strerror(errno);
        return;
    }
    close(File);
    const CJString Prefix = Path + ": ";
    // Cuts the path that the reason would otherwise repeat: for "/g/Data.ZIP", the text
    // "/g/Data.ZIP: has no central directory" becomes "has no central directory". An error without
    // that prefix, or with nothing after it, is taken whole.
    Failure.Reason = Error.GetLen() > Prefix.GetLen() && Error.Mid(0, Prefix.GetLen()) == Prefix
                         ? Error.Mid(Prefix.GetLen())
                         : Error;
    if (Failure.Reason.IsEmpty()) Failure.Reason = "cannot be read";
}

void MountStartArchives(const char* DataName)
{
    // Mounted while the data root is the current folder: every archive keeps the absolute path it is found at.
    CJString Root = CurrentFolder();
    if (Root.GetAt(Root.GetLen() - 1) != '/') Root += "/";
    // The KVB search below resolves its names against the data root, so the root must be the
    // current folder here. InitFileSystem replaces it with DataName afterwards.
    SetDataRoot(Root.GetpChars());

    CFileEnumInputs KvbInputs;
    KvbInputs.SetFiles("./", "KVB");
    KvbInputs.SetRecursive(2);
    KvbInputs.SetPathAndNameFlag(ENUM_NAME_ONLY);
    CFileNameArray KvbNames;
    // Listed before anything is mounted, so these names come from the disk and can be joined to
    // Root as disk paths.
    KvbNames.Fill(KvbInputs, 0);
    // Later mounts take precedence, so sorting makes the winner depend on the names and not on the
    // order in which the disk lists them.
    KvbNames.SortNoCase();

    CJString ProgramPath;
    const CJString ZipPath = Root + DataName + ".ZIP", DatPath = Root + DataName + ".DAT";
    CJString ZipError, DatError;
    // The first candidate that mounts ends the search. No error text is kept for the program file,
    // because a program without zip data is an ordinary case and not a failure to report.
    bool bMounted = HalGetExecutablePath(&ProgramPath) && MountMainArchive(ProgramPath);
    if (!bMounted) bMounted = MountMainArchive(ZipPath, &ZipError);
    if (!bMounted) bMounted = MountMainArchive(DatPath, &DatError);
    if (bMounted) g_bZipFilesPresent = true;
    // The .DAT stands in only for a missing .ZIP: then its fault is the one that tells.
    else if (!HalDoesFileExist(ZipPath.GetpChars()) && HalDoesFileExist(DatPath.GetpChars()))
        RecordMainArchiveFailure(DatPath, DatError);
    else
        RecordMainArchiveFailure(ZipPath, ZipError);
    // The KVB archives mount whether or not a main one did. A recorded main archive failure
    // therefore stays in place even when a KVB sets g_bZipFilesPresent.
    for (unsigned i = 0; i < KvbNames.GetNumItems(); ++i)
        if (MountMainArchive(Root + KvbNames.GetNameString(static_cast<int>(i)))) g_bZipFilesPresent = true;
}

void MountLooseArchives(const char* DataName)
{
    CLoadingProgress& Progress = CLoadingProgress::Instance();
    Progress.ShowMessage("Enumerating Zip Files", 1, 0);
    CFileEnumInputs Inputs;
    Inputs.SetFiles("", "zip");
    // Mode 0 also enters folders beginning with '-', which the default mode 1 leaves out.
    Inputs.SetRecursive(0);
    CFileNameArray Names;
    if (Names.Fill(Inputs, 0) == 0)
    {
        Progress.ShowMessage("No zip files found", 1, 0);
        return;
    }
    Progress.ShowMessage("Opening Zip Files and Retreiving File Lists", 1, 0);
    // Names are relative to the data root, so the disk path needs the current folder and DataName
    // in front.
    const CJString Root = CurrentFolder() + "/" + DataName + "/";
    // Stays true until one archive mounts, so a damaged first file does not use up the new tree;
    // the archives after the first success join that tree.
    bool bNewTree = true;
    for (unsigned i = 0; i < Names.GetNumItems(); ++i)
    {
        const CJString Name = Names.GetNameString(static_cast<int>(i));
        // The four characters are ".zip", the only extension requested: "Maps/Old.zip" has 12, the
        // first 8 are kept, and the mount path is "Maps/Old/".
        const CJString MountPath = Name.Mid(0, Name.GetLen() - 4) + "/";
        // A file on disk keeps its absolute path; one inside a mounted archive is found there by its name.
        const bool bOnDisk = DoesFileExist(Name.GetpChars(), 0);
        const CJString FileName = bOnDisk ? Root + Name : Name;
        if (GetZipArchiveTree()->MountArchive(FileName.GetpChars(), bNewTree, 1, MountPath.GetpChars(), 1,
                                              bOnDisk ? CFile::modeAbsolutePath : 0))
        {
            g_bZipFilesPresent = true;
            bNewTree = false;
            continue;
        }
        // A damaged archive of the user's is left out, not fatal.
        CJString Message;
        Message.Format("Unable to open zip file %s %s . May be damaged file.", MountPath.GetpChars(), Name.GetpChars());
        Log(ELogLevel::Warning, "Bad Zip file: %s", Message.GetpChars());
    }
    Progress.ShowMessage("Done Opening Zip Files and Retreiving File Lists", 1, 0);
}
} // namespace

const char* GetDataRoot()
{
    // The pointer leads into the shared root string, so it must not be kept across a call of
    // SetDataRoot.
    return DataRoot().GetpChars();
}

void SetDataRoot(const char* Root)
{
    DataRoot() = Root;
}

CJString GetDataRootPath(const char* Name, int Flags)
{
    CJString Path;
    if (Flags & CFile::modeAbsolutePath)
        Path = Name ? Name : "";
    else
    {
        Path = GetDataRoot();
        // With the root "Data", "Maps\a.map" gives "Data/Maps/a.map", and an empty name gives
        // "Data/", a form MakeUniqueFileName relies on. An empty root gets no slash, which would
        // turn the name into an absolute path.
        const int Length = Path.GetLen();
        if (Length > 0 && Path.GetAt(Length - 1) != '/' && Path.GetAt(Length - 1) != '\\') Path += "/";
        Path += Name;
    }
    Path.ReplaceChar('\\', '/');
    return Path;
}

void InitFileSystem(const char* DataName, int Reserved, int bSkipMount, int bSkipZipScan)
{
    (void)Reserved;
    // A second set-up would mount everything twice: a programming error, and the program ends here.
    if (g_bZipFilesPresent)
    {
        Log(ELogLevel::Error, "The file system was set up twice.");
        exit(-1);
    }
    // Clears what an earlier set-up recorded, so a run that skips mounting reports no failure.
    MainArchiveFailure() = SMainArchiveFailure();
    if (!bSkipMount) MountStartArchives(DataName);
    // Must stand between the two mount steps: the first leaves the root at the current folder, and
    // the second searches below DataName.
    SetDataRoot(DataName);
    if (!bSkipZipScan) MountLooseArchives(DataName);
}

bool GetMainArchiveFailure(CJString* pPath, CJString* pReason, bool* pbMissing)
{
    const SMainArchiveFailure& Failure = MainArchiveFailure();
    // The three outputs are left untouched when there is nothing to report.
    if (Failure.Path.IsEmpty()) return false;
    *pPath = Failure.Path;
    *pReason = Failure.Reason;
    *pbMissing = Failure.bMissing;
    return true;
}

void CloseZipArchives()
{
    if (!g_bZipFilesPresent) return;
    GetZipArchiveTree()->CloseAll();
    g_bZipFilesPresent = false;
}

const char* GetCacheFolderName()
{
    return "Cache";
}

CFileBuf* OpenFileInZipArchiveTrees(const char* Name, int Flags)
{
    return GetZipArchiveTree()->OpenFile(Name, Flags);
}

void ForgetEnumeratedZipEntry(const char* Name)
{
    if (g_bZipFilesPresent) GetZipArchiveTree()->ForgetReported(Name);
}

void EnumerateFilesInZipArchiveTrees(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs)
{
    GetZipArchiveTree()->EnumerateFiles(pCallback, Inputs);
}

bool DoesFileExist(const char* Name, int Flags)
{
    if (!Name) return false;
    return HalDoesFileExist(WithoutTrailingSlash(GetDataRootPath(Name, Flags)).GetpChars());
}

bool CreateFolder(const char* Path, int Flags)
{
    // Checked with the caller's own flags, before GetAbsolutePathFlags adds to them: a flag
    // derived from the path must not count as the caller's mark.
    if (!IsSafeDataName(Path, Flags)) return false;
    Flags |= GetAbsolutePathFlags(Path);
    if (DoesFileExist(Path, Flags)) return true;
    return HalCreateFolderPath(WithoutTrailingSlash(GetDataRootPath(Path, Flags)).GetpChars());
}

bool CanOpenFile(const char* Name, int Flags)
{
    CFile File;
    // Of the caller's flags only CFile::modeAbsolutePath passes through, so a write or create flag
    // cannot turn this probe into a change on disk.
    return File.Open(Name, CFile::modeRead | CFile::modeNoOpenReport | (Flags & CFile::modeAbsolutePath));
}

bool CanWriteFile(const char* Name, int Flags)
{
    if (!Name || !*Name) return false;
    Flags |= GetAbsolutePathFlags(Name);
    int Result = 0;
    // Only a yes from the archives is final. When no archive holds the name, or the one that does
    // cannot be written, the disk decides.
    if (g_bZipFilesPresent && !(Flags & CFile::modeAbsolutePath) && GetZipArchiveTree()->CanWriteFile(Name, &Result) &&
        Result)
        return true;
    // An entry of a read-only archive is saved to the disk, which overlays the archive.
    return HalCanCreateFile(GetDataRootPath(Name, Flags).GetpChars());
}

bool DeleteFile(const char* Name, int Flags)
{
    if (!IsSafeDataName(Name, Flags)) return false;
    CJString Path = GetDataRootPath(Name, Flags);
    // remove needs the exact spelling on a case-sensitive disk, so the path is first matched to
    // what is there.
    HalFixPathCase(Path);
    // The C library's remove also deletes a folder, provided it is empty.
    return remove(Path.GetpChars()) == 0;
}

void RemoveFolders(const char* Name)
{
    HalRemoveFolders(GetDataRootPath(Name, 0).GetpChars());
}

bool BackupFile(const char* Name)
{
    if (!IsSafeDataName(Name, 0)) return false;
    return HalBackupFile(GetDataRootPath(Name, 0).GetpChars());
}

bool IsNewer(const char* Name, int Flags, const char* OtherName, int OtherFlags)
{
    CPerformanceMonitorScope Scope(s_IsNewerMonitor);
    if (!Name || !OtherName) return false;
    if (HalIsFileNewer(GetDataRootPath(Name, Flags).GetpChars(), GetDataRootPath(OtherName, OtherFlags).GetpChars()))
        return true;
    return g_bZipFilesPresent && GetZipArchiveTree()->IsNewer(Name, OtherName) != 0;
}

bool IsNewer(const char* Name, const char* OtherName)
{
    return IsNewer(Name, 0, OtherName, 0);
}

u64 GetFileTime(const char* Name, int Flags, int Which)
{
    if (!Name) return 0;
    const u64 Time = HalGetFileTime(GetDataRootPath(Name, Flags).GetpChars(), Which);
    // A time of 0 stands for unknown, so the archives are asked only then. Which is not passed to
    // them: an entry gives the same time for either value.
    if (Time || !g_bZipFilesPresent) return Time;
    return GetZipArchiveTree()->GetFileTime(Name);
}

bool SetFileTime(const char* Name, u64 Time, int Flags, int Which)
{
    // Only the disk is changed; the time of an archive entry stays as it is.
    return Name && HalSetFileTime(GetDataRootPath(Name, Flags).GetpChars(), Time, Which);
}

bool MakeUniqueFileName(CJString* pDest, const char* Format, int Flags)
{
    // The root is needed to probe the disk but is cut from the result. With shot0.png and
    // shot1.png present, "shot%d.png" is found as "Data/shot2.png" and returned as "shot2.png".
    // The cut is made whether or not a name was found.
    const CJString Prefix = (Flags & CFile::modeAbsolutePath) ? CJString() : GetDataRootPath("", 0);
    const bool bFound = HalMakeUniqueFileName(pDest, Format, Prefix.GetpChars(), "");
    *pDest = pDest->Mid(Prefix.GetLen());
    return bFound;
}

bool MakeUniqueFileNameWithExtension(CJString* pDest, const char* Folder, const char* Format, const char* Extension,
                                     int Flags)
{
    // A null or empty Folder is let through, as it means the root itself; IsSafeDataName alone
    // would refuse it.
    if (Folder && *Folder && !IsSafeDataName(Folder, Flags))
    {
        pDest->Empty();
        return false;
    }
    CJString Prefix = GetDataRootPath(Folder ? Folder : "", Flags);
    // The prefix is empty only for an empty folder with CFile::modeAbsolutePath. It then gets no
    // slash, so the name stays in the current folder and does not move to the disk's root.
    if (Prefix.IsNotEmpty() && Prefix.GetAt(Prefix.GetLen() - 1) != '/') Prefix += "/";
    const CJString Suffix(Extension ? Extension : "");
    // For "Saves", "game%d" and ".sav" the free name may be "Data/Saves/game0.sav". Of its 20
    // characters, the 11 of the prefix and the 4 of the suffix are cut, leaving "game0".
    const bool bFound = HalMakeUniqueFileName(pDest, Format, Prefix.GetpChars(), Suffix.GetpChars());
    *pDest = pDest->Mid(Prefix.GetLen(), pDest->GetLen() - Prefix.GetLen() - Suffix.GetLen());
    return bFound;
}

void GetDiskPath(CJString* pPath, const char* Name, int Flags)
{
    // The archives are asked before the disk, so a name held by both yields the archive's path.
    if (g_bZipFilesPresent && !(Flags & CFile::modeAbsolutePath))
        if (const char* Archive = GetZipArchiveTree()->GetArchiveNameOfFile(Name))
        {
            *pPath = Archive;
            return;
        }
    *pPath = GetDataRootPath(Name, Flags);
}

bool FindFileInZipArchives(const char* Name, int Flags)
{
    (void)Flags;
    return g_bZipFilesPresent && Name && GetZipArchiveTree()->FileExists(Name) != 0;
}

void SetFileOpenCallback(void (*Callback)(const char* Name))
{
    s_pFileOpenCallback = Callback;
}

void SuspendFileOpenCallback()
{
    ++s_FileOpenCallbackSuspension;
}

void ResumeFileOpenCallback()
{
    --s_FileOpenCallbackSuspension;
}
