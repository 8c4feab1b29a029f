// Whether a plain file or its folder can be written.
#include "foundation/FileAccess.h"

#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "foundation/HalFolders.h"
#include "foundation/JString.h"

#include <unistd.h>

// Builds a disk path from the name, corrects its letter case in place, then asks access() about
// the file or, when it is missing, about its folder. Nothing is opened or created.
bool CanWriteFile(const char* Name, int Flags)
{
    if (!Name || !*Name) return false;
    CJString Path;
    if (!(Flags & CFile::modeAbsolutePath))
    {
        Path = GetDataRoot();
        if (Path.IsNotEmpty() && Path.GetAt(Path.GetLen() - 1) != '/') Path += "/";
    }
    Path += Name;
    Path.ReplaceChar('\\', '/');
    char* pChars = Path.GetBuffer(Path.GetLen());
    // The correction keeps the length, so the buffer needs no spare room.
    HalFixPathCase(pChars);
    Path.ReleaseBuffer();
    if (HalDoesFileExist(Path.GetpChars())) return access(Path.GetpChars(), W_OK) == 0;
    CJString Folder;
    Path.SplitPath(&Folder, nullptr);
    return access(Folder.IsEmpty() ? "." : Folder.GetpChars(), W_OK) == 0;
}
