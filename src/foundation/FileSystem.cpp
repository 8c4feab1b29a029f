// Where file names lead: the data root and the mounted archives.
#include "foundation/FileSystem.h"

#include "foundation/File.h"
#include "foundation/HalFolders.h"
#include "foundation/HalPath.h"
#include "foundation/JString.h"
#include "foundation/ZipArchiveTree.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool g_bZipFilesPresent = false;

namespace
{
CJString& DataRoot()
{
    // Built on first use: file opens can run from static initialisers.
    static CJString s_DataRoot(".");
    return s_DataRoot;
}

// STAND-IN: the path rules of the file-system set-up (the data root join and letter-case correction of every
// utility) are not built yet; this is the least the archive layer asks of them.
CJString DiskPath(const char* Name, int Flags)
{
    CJString Path;
    if (Flags & CFile::modeAbsolutePath)
        Path = Name;
    else
        Path.MakePath(GetDataRoot(), Name);
    const int Length = Path.GetLen();
    HalFixPathCase(Path.GetBuffer(Length));
    Path.ReleaseBuffer(Length);
    return Path;
}
} // namespace

const char* GetDataRoot()
{
    return DataRoot().GetpChars();
}

void SetDataRoot(const char* Root)
{
    DataRoot() = Root;
}

CFileBuf* OpenFileInZipArchiveTrees(const char* Name, int Flags)
{
    return GetZipArchiveTree()->OpenFile(Name, Flags);
}

// STAND-IN: disk answers only; the archive trees are not consulted yet.
bool CanWriteFile(const char* Name, int Flags)
{
    if (!Name || !*Name) return false;
    const CJString Path = DiskPath(Name, Flags);
    if (access(Path.GetpChars(), F_OK) == 0) return access(Path.GetpChars(), W_OK) == 0;
    CJString Folder;
    CJString FileName;
    Path.SplitPath(&Folder, &FileName);
    return access(Folder.IsEmpty() ? "." : Folder.GetpChars(), W_OK) == 0;
}

// STAND-IN: disk answers only; the archive trees are not consulted yet.
bool IsNewer(const char* Name, int Flags, const char* OtherName, int OtherFlags)
{
    const u64 Time = GetFileTime(Name, Flags, 0);
    const u64 OtherTime = GetFileTime(OtherName, OtherFlags, 0);
    return Time && OtherTime && Time > OtherTime;
}

// STAND-IN: disk answers only; the archive trees are not consulted yet.
u64 GetFileTime(const char* Name, int Flags, int Which)
{
    if (!Name || !*Name || strchr(Name, '*')) return 0;
    struct stat Status;
    if (stat(DiskPath(Name, Flags).GetpChars(), &Status) != 0) return 0;
    return HalUnixTimeToFileTime(Which == 2 ? Status.st_atime : Status.st_mtime);
}
