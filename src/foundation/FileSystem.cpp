// Where file names lead: the data root and the mounted archives.
#include "foundation/FileSystem.h"

#include "foundation/JString.h"

bool g_bZipFilesPresent = false;

namespace
{
CJString& DataRoot()
{
    // Built on first use: file opens can run from static initialisers.
    static CJString s_DataRoot(".");
    return s_DataRoot;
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

// STAND-IN: the zip archive trees and their mounting are not built yet; no archive is ever mounted, so no name is
// found in one.
CFileBuf* OpenFileInZipArchiveTrees(const char* Name, int Flags)
{
    (void)Name;
    (void)Flags;
    return nullptr;
}

// STAND-IN: the zip archive trees are not built yet; no archive is mounted, so none reports a name.
void EnumerateFilesInZipArchiveTrees(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs)
{
    (void)pCallback;
    (void)Inputs;
}
