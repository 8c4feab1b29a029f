// Platform folders and paths: letter-case correction against the disk, folder creation, write permission.
#include "foundation/HalFolders.h"

#include "foundation/JString.h"

#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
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
} // namespace

bool HalFixPathComponentCase(char* Path)
{
    char* pLast = nullptr;
    for (char* p = Path; *p; ++p)
        if (IsSeparator(*p)) pLast = p;
    char* pComponent = pLast ? pLast + 1 : Path;
    // A path that ends in a separator has no last component to match, so "a/" gives false.
    if (!*pComponent) return false;

    DIR* pFolder = nullptr;
    if (!pLast)
        pFolder = opendir(".");
    else if (pLast == Path)
        pFolder = opendir("/");
    else
    {
        // The separator is a zero just while opendir reads the folder part; putting it back leaves
        // the caller's path whole, also when the folder cannot be opened.
        const char Saved = *pLast;
        *pLast = 0;
        pFolder = opendir(Path);
        *pLast = Saved;
    }
    if (!pFolder) return false;

    bool bFound = false;
    while (const dirent* pEntry = readdir(pFolder))
    {
        // Names equal ignoring ASCII case have equal lengths, so the name fits where the component was.
        if (strcasecmp(pEntry->d_name, pComponent) == 0)
        {
            // The terminator or separator behind the component is not touched. When several names
            // differ in case alone, the first one readdir delivers wins.
            memcpy(pComponent, pEntry->d_name, strlen(pComponent));
            bFound = true;
            break;
        }
    }
    closedir(pFolder);
    return bFound;
}

// Works from the front, cutting the path at each separator, because a folder must have its right
// name before the next one can be looked up in it: with "data/maps" on disk, "Data/Maps" first
// becomes "data/Maps" and then "data/maps".
bool HalFixPathCase(char* Path)
{
    if (!Path || !*Path) return false;
    if (Exists(Path)) return true;
    // Starting at the second character keeps a leading '/' from being cut to an empty path.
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
    for (char* p = pPath + 1; *p; ++p)
    {
        if (*p != '/') continue;
        *p = 0;
        // A folder that exists in another letter case is taken before a new one is made, so "Maps"
        // is not created beside "maps".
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
    // Write permission comes back for the owner alone: 0664 made read-only is 0444, and made
    // writable again it is 0644.
    const mode_t Mode = ReadOnly ? (Status.st_mode & ~static_cast<mode_t>(0222)) : (Status.st_mode | S_IWUSR);
    // st_mode also holds the file type; the mask leaves the permission bits that chmod takes.
    chmod(pPath, Mode & 07777);
}
