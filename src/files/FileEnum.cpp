// File enumeration: requests, the disk listing, the merge with the archives and the table callbacks.
#include "files/FileEnum.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/Log.h"
#include "foundation/PerformanceMonitor.h"
#include "foundation/StringUtil.h"

#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace
{
// Three monitors time one call of EnumerateFiles: this one spans the whole call, and the other two
// are nested in it, one around the disk listing and one around the archives.
CPerformanceMonitor s_EnumerateMonitor("EnumerateFiles", 0, 0.0f);
CPerformanceMonitor s_EnumerateNormalMonitor("EnumerateFilesNormal", 0, 0.0f);
CPerformanceMonitor s_EnumerateZipMonitor("EnumerateFilesZip", 0, 0.0f);

bool IsSeparator(int Char)
{
    return Char == '/' || Char == '\\';
}

// Opens a folder named in any letter case; "" is the current folder.
DIR* OpenFolder(const CJString& Folder)
{
    // The path is tried as spelled first, so the search for the right letter case is paid for only
    // when that fails. The caller closes the folder it gets and must expect null.
    if (Folder.IsEmpty()) return opendir(".");
    if (DIR* pFolder = opendir(Folder.GetpChars())) return pFolder;
    CJString Fixed = Folder;
    Fixed.ReplaceChar('\\', '/');
    HalFixPathCase(Fixed);
    return opendir(Fixed.GetpChars());
}

// The status of Name in Folder (any letter case for the folder); false when it cannot be read.
bool GetStatus(const CJString& Folder, const char* Name, struct stat* pStatus)
{
    CJString Path = Folder.IsEmpty() ? CJString(".") : Folder;
    Path.AppendPath(Name);
    // stat follows symbolic links, so a link to a folder counts as a folder, and a link whose
    // target is gone has no status and drops out of the listing.
    if (stat(Path.GetpChars(), pStatus) == 0) return true;
    Path.ReplaceChar('\\', '/');
    return HalFixPathCase(Path) && stat(Path.GetpChars(), pStatus) == 0;
}

// Only the text after the last dot counts: "a.tar.gz" matches "gz" but not "tar.gz". An empty
// extension also takes names without a dot.
bool MatchesExtension(const char* Name, const CJString& Extension)
{
    if (Extension.IsEmpty()) return true;
    const char* pDot = strrchr(Name, '.');
    return pDot && StrICmp(pDot + 1, Extension.GetpChars()) == 0;
}
} // namespace

// Restarts the extension list with a single entry; a null Extension becomes "", which matches
// every name.
void CFileEnumInputs::SetFiles(const char* Folder, const char* Extension)
{
    m_bFolders = 0;
    m_pFolder = Folder;
    m_pFolderPrefix = "";
    m_NumExtensions = 0;
    AddExtension(Extension);
}

// The empty extension keeps MatchesExtension from rejecting folders by their names. With
// bDashPrefix only folders whose names start with "-" are reported.
void CFileEnumInputs::SetFolders(const char* Folder, bool bDashPrefix)
{
    m_bFolders = 1;
    m_pFolder = Folder;
    m_pFolderPrefix = bDashPrefix ? "-" : "";
    m_NumExtensions = 0;
    AddExtension("");
}

// One leading dot is dropped because MatchesExtension compares the text after the dot, so ".zip"
// and "zip" ask for the same files. Once kMaxExtensions are held, further ones are ignored without
// notice.
void CFileEnumInputs::AddExtension(const char* Extension)
{
    if (m_NumExtensions >= kMaxExtensions) return;
    if (!Extension) Extension = "";
    if (*Extension == '.') ++Extension;
    m_Extensions[m_NumExtensions++] = Extension;
}

// Answers 1 when the name was handed to the callback and 0 when the callback already knew it, so
// the first report of a name wins. A 1 does not mean it was stored: a full table drops it in
// OnFile.
int ReportFile(CEnumerateFilesCallback* pCallback, const char* Name, u32 Size, u32 TimeHigh, u32 TimeLow)
{
    if (pCallback->IsKnown(Name)) return 0;
    const u32 Info[3] = {Size, TimeHigh, TimeLow};
    pCallback->OnFile(Name, Info);
    return 1;
}

namespace
{
// The folders a listing has entered, by device and inode: a symbolic link back up the tree would otherwise make
// the descent endless, and a second name for a folder would list its files (and mount its archives) twice.
typedef std::set<std::pair<dev_t, ino_t>> CVisitedFolders;

// PrefixLength is the number of leading characters of the folder left out of reported names. With
// the root "/game/" it is 6, so a file a.dat in "/game/maps/" is reported as "maps/a.dat" when
// full paths are asked for.
void EnumerateFolder(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs, int PrefixLength,
                     CVisitedFolders& Visited)
{
    const CJString Folder(Inputs.GetFolder() ? Inputs.GetFolder() : "");
    int FolderPartLength = Folder.GetLen();
    while (FolderPartLength > 0 && !IsSeparator(Folder.GetAt(FolderPartLength - 1)))
        --FolderPartLength;
    const CJString FolderPart = Folder.Mid(0, FolderPartLength);
    const CJString ReportedFolder = FolderPartLength > PrefixLength ? FolderPart.Mid(PrefixLength) : CJString();
    const bool bFolders = Inputs.GetFoldersFlag() != 0;
    const char* pPrefix = Inputs.GetFolderPrefix() ? Inputs.GetFolderPrefix() : "";
    const int PrefixTextLength = static_cast<int>(strlen(pPrefix));
    const int NumExtensions = Inputs.GetNumExtensions() > 0 ? Inputs.GetNumExtensions() : 1;

    // The folder is read once per extension, so results come grouped by extension, and a name that
    // fits two of them reaches ReportFile twice. A request without extensions still gets one pass,
    // which matches everything.
    for (int e = 0; e < NumExtensions; ++e)
    {
        const CJString Extension = Inputs.GetNumExtensions() > 0 ? Inputs.GetExtension(e) : CJString();
        DIR* pListing = OpenFolder(Folder);
        if (!pListing) continue;
        while (const dirent* pEntry = readdir(pListing))
        {
            const char* Name = pEntry->d_name;
            if (strcmp(Name, ".") == 0 || strcmp(Name, "..") == 0) continue;
            if (!MatchesExtension(Name, Extension)) continue;
            // As the archives do: in folders mode only the folders whose names begin with the prefix.
            if (bFolders && PrefixTextLength && StrNICmp(Name, pPrefix, static_cast<u32>(PrefixTextLength)) != 0)
                continue;
            // The status is read after the name tests, which spares a system call for each entry
            // they reject.
            struct stat Status;
            if (!GetStatus(Folder, Name, &Status)) continue;
            // Files mode takes whatever is not a folder; folders mode takes nothing else.
            if (bFolders != S_ISDIR(Status.st_mode)) continue;
            CJString Reported;
            if (Inputs.GetPathAndNameFlag() == ENUM_FULL_PATH_AND_NAME) Reported = ReportedFolder;
            Reported += Name;
            ReportFile(pCallback, Reported.GetpChars(), static_cast<u32>(Status.st_size), 0, 0);
        }
        closedir(pListing);
    }

    // Both 0 and 1 descend, and 1 also leaves out folders whose names start with "-"; other values
    // stop at this folder.
    if (Inputs.GetRecursive() != 0 && Inputs.GetRecursive() != 1) return;
    const bool bZipOnly = Inputs.GetNumExtensions() == 1 && StrICmp(Inputs.GetExtension(0).GetpChars(), "ZIP") == 0;
    DIR* pListing = OpenFolder(FolderPart);
    if (!pListing) return;
    // The sub-folders are listed first and entered afterwards, so no listing stays open during the descent.
    CArrayPOD<CJString> SubFolders;
    while (const dirent* pEntry = readdir(pListing))
    {
        const char* Name = pEntry->d_name;
        // A dot anywhere in the name keeps a folder from being entered: this covers "." and "..",
        // and also a folder such as "maps.old".
        if (strchr(Name, '.')) continue;
        if (Inputs.GetRecursive() == 1 && Name[0] == '-') continue;
        if (bZipOnly && StrICmp(Name, "cache") == 0) continue;
        struct stat Status;
        if (!GetStatus(FolderPart, Name, &Status) || !S_ISDIR(Status.st_mode)) continue;
        // Marked as entered already while listing, so two links side by side to one folder yield a
        // single descent.
        if (!Visited.insert({Status.st_dev, Status.st_ino}).second) continue;
        CJString SubFolder = FolderPart;
        SubFolder += Name;
        // The closing slash makes Folder and FolderPart equal in the next call, so its files and
        // its sub-folders come from the same place.
        SubFolder += "/";
        SubFolders.Add(SubFolder);
    }
    closedir(pListing);
    for (u32 i = 0; i < SubFolders.GetNumItems(); ++i)
    {
        // A copy carries the extensions, flags and recursion mode down while the caller's request
        // keeps its folder. PrefixLength stays the same at every depth, so deeper names keep their
        // whole path below the root.
        CFileEnumInputs SubInputs(Inputs);
        SubInputs.SetFolder(SubFolders[i].GetpChars());
        EnumerateFolder(pCallback, SubInputs, PrefixLength, Visited);
    }
}
} // namespace

void HalEnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs, int PrefixLength)
{
    // The starting folder counts as entered, so a link back to it is not followed either.
    CVisitedFolders Visited;
    const char* Folder = Inputs.GetFolder() ? Inputs.GetFolder() : "";
    const char* pEnd = Folder + strlen(Folder);
    // Cut after the last separator, just as EnumerateFolder finds the folder it descends from; "."
    // stands for an empty result, as in OpenFolder.
    while (pEnd > Folder && !IsSeparator(pEnd[-1]))
        --pEnd;
    CJString Start(Folder, static_cast<int>(pEnd - Folder));
    if (Start.IsEmpty()) Start = ".";
    struct stat Status;
    bool bFound = stat(Start.GetpChars(), &Status) == 0;
    if (!bFound)
    {
        Start.ReplaceChar('\\', '/');
        bFound = HalFixPathCase(Start) && stat(Start.GetpChars(), &Status) == 0;
    }
    if (bFound) Visited.insert({Status.st_dev, Status.st_ino});
    EnumerateFolder(pCallback, Inputs, PrefixLength, Visited);
}

int EnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs, int Flags)
{
    CPerformanceMonitorScope Scope(s_EnumerateMonitor);
    {
        CPerformanceMonitorScope NormalScope(s_EnumerateNormalMonitor);
        const char* Folder = Inputs.GetFolder() ? Inputs.GetFolder() : "";
        CJString DiskFolder;
        int PrefixLength = 0;
        // An absolute folder is used as given and nothing is cut from its reported names.
        if (Flags & CFile::modeAbsolutePath)
            DiskFolder = Folder;
        else
        {
            const char* Root = GetDataRoot();
            DiskFolder = Root;
            const int RootLength = DiskFolder.GetLen();
            if (RootLength > 0 && !IsSeparator(DiskFolder.GetAt(RootLength - 1))) DiskFolder += "/";
            // Measured after the slash is added and before Folder is, so exactly the root and its
            // slash are removed from reported names.
            PrefixLength = DiskFolder.GetLen();
            DiskFolder += Folder;
        }
        CFileEnumInputs DiskInputs(Inputs);
        DiskInputs.SetFolder(DiskFolder.GetpChars());
        HalEnumerateFiles(pCallback, DiskInputs, PrefixLength);
    }
    if (g_bZipFilesPresent)
    {
        CPerformanceMonitorScope ZipScope(s_EnumerateZipMonitor);
        // The archives get the caller's own folder, without the data root in front.
        EnumerateFilesInZipArchiveTrees(pCallback, Inputs);
    }
    return pCallback->GetNumFound();
}

// Costs as much as a full listing, since it walks the same folders and archives as EnumerateFiles.
int CountFilesRoughly(const CFileEnumInputs& Inputs, int Flags)
{
    CRoughFileCounter Counter;
    return EnumerateFiles(&Counter, Inputs, Flags);
}

// Stride is the distance in bytes between records, and one byte of it is kept for the closing
// zero: a Stride of 64 takes names of up to 63 characters. Names needs room for MaxCount records;
// Infos may be null.
int EnumerateFilesWithExtension(const CFileEnumInputs& Inputs, char* Names, u32* Infos, int Stride, int MaxCount,
                                int Flags)
{
    CEnumerateFilesToStaticArray Table(Stride - 1, Names, Infos, MaxCount, Stride);
    return EnumerateFiles(&Table, Inputs, Flags);
}

CEnumerateFilesToStaticArray::CEnumerateFilesToStaticArray(int MaxNameLength, char* Names, u32* Infos, int MaxCount,
                                                           int Stride)
    : m_MaxCount(MaxCount), m_MaxNameLength(MaxNameLength), m_pNames(Names), m_pInfos(Infos), m_Stride(Stride)
{
}

void CEnumerateFilesToStaticArray::OnFile(const char* Name, const u32* Info)
{
    // A full table ignores further names, but the enumeration itself runs on to its end.
    if (m_NumTaken >= m_MaxCount) return;
    const size_t Length = strlen(Name);
    // A name that is too long is left out whole rather than cut short, and uses up no slot.
    if (m_MaxNameLength > 0 && Length > static_cast<size_t>(m_MaxNameLength))
    {
        CJString Message;
        Message.Format("\"%s\" is an illegal file name because it is more than %d characters long", Name,
                       m_MaxNameLength);
        Log(ELogLevel::Warning, "Illegal file name: %s", Message.GetpChars());
        return;
    }
    // The same byte offset serves both arrays, so names and sizes can be fields of one array of
    // structures: with a Stride of 64, slot 3 lies 192 bytes after each start. Only the size, the
    // first word of Info, is stored.
    const size_t Offset = static_cast<size_t>(m_NextSlot) * static_cast<size_t>(m_Stride);
    memcpy(m_pNames + Offset, Name, Length + 1);
    if (m_pInfos) memcpy(reinterpret_cast<u8*>(m_pInfos) + Offset, Info, sizeof(u32));
    ++m_NextSlot;
    ++m_NumTaken;
}

// Compares with every stored name without regard to case, so the time for a whole listing grows
// with the square of the number of names.
bool CEnumerateFilesToStaticArray::IsKnown(const char* Name)
{
    for (int i = 0; i < m_NextSlot; ++i)
        if (StrICmp(m_pNames + static_cast<size_t>(i) * static_cast<size_t>(m_Stride), Name) == 0) return true;
    return false;
}
