// File enumeration requests.
#include "foundation/FileEnum.h"

// Fills in what an enumeration looks for and passes a found name on to its callback. Both setters
// reset the extension count before adding their one entry, so extensions added earlier are dropped
// and further ones must be added afterwards.
void CFileEnumInputs::SetFiles(const char* Folder, const char* Extension)
{
    m_bFolders = 0;
    m_pFolder = Folder;
    m_pFolderPrefix = "";
    m_NumExtensions = 0;
    AddExtension(Extension);
}

void CFileEnumInputs::SetFolders(const char* Folder, bool bDashPrefix)
{
    m_bFolders = 1;
    m_pFolder = Folder;
    m_pFolderPrefix = bDashPrefix ? "-" : "";
    m_NumExtensions = 0;
    AddExtension("");
}

void CFileEnumInputs::AddExtension(const char* Extension)
{
    if (m_NumExtensions >= kMaxExtensions) return;
    if (!Extension) Extension = "";
    // One dot goes: ".tar.gz" becomes "tar.gz".
    if (*Extension == '.') ++Extension;
    m_Extensions[m_NumExtensions++] = Extension;
}

int ReportFile(CEnumerateFilesCallback* pCallback, const char* Name, u32 Size, u32 TimeHigh, u32 TimeLow)
{
    if (pCallback->IsKnown(Name)) return 0;
    const u32 Info[3] = {Size, TimeHigh, TimeLow};
    pCallback->OnFile(Name, Info);
    return 1;
}
