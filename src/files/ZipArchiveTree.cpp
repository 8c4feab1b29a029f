// CZipArchiveTree: mounting archives at folders and finding the archive that answers for a name.
#include "files/ZipArchiveTree.h"

#include "files/FileEnum.h"
#include "files/ZipArchive.h"
#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"

#include <cstring>

namespace
{
// The node of the folder Path below Root; null when a folder of the path has no node. Empty components are
// skipped.
CZipDirectoryNode* FindDirectoryNode(const char* Path, CZipDirectoryNode* pRoot)
{
    CZipDirectoryNode* pNode = pRoot;
    if (!Path || *Path == '/') return pNode;
    while (*Path && pNode)
    {
        const char* pSlash = strchr(Path, '/');
        const int Length = pSlash ? static_cast<int>(pSlash - Path) : static_cast<int>(strlen(Path));
        if (Length > 0) pNode = pNode->GetSubDirectory(Path, Length);
        Path += Length + (pSlash ? 1 : 0);
    }
    return pNode;
}

// The deepest node along the folder Path (Root included) that holds an archive; a last component without its
// '/' is a file name and is not walked into.
CZipDirectoryNode* FindArchiveNode(const char* Path, CZipDirectoryNode* pRoot)
{
    CZipDirectoryNode* pBest = pRoot->m_pZipArchive ? pRoot : nullptr;
    if (!Path || *Path == '/') return pBest;
    CZipDirectoryNode* pNode = pRoot;
    for (;;)
    {
        const char* pSlash = strchr(Path, '/');
        if (!pSlash) return pBest;
        const int Length = static_cast<int>(pSlash - Path);
        if (Length > 0)
        {
            pNode = pNode->GetSubDirectory(Path, Length);
            if (!pNode) return pBest;
            if (pNode->m_pZipArchive) pBest = pNode;
        }
        Path = pSlash + 1;
    }
}

// A mount path names a folder below the data root: no component may be "." or "..", whichever slash separates them
// (entries would enumerate as "../name" and lead out of the data folder).
bool IsSafeMountPath(const char* Path)
{
    int Start = 0;
    for (int i = 0;; ++i)
    {
        const char Char = Path[i];
        if (Char && Char != '/' && Char != '\\') continue;
        const int Length = i - Start;
        if ((Length == 1 || Length == 2) && Path[Start] == '.' && Path[i - 1] == '.') return false;
        if (!Char) return true;
        Start = i + 1;
    }
}
} // namespace

CZipDirectoryNode::CZipDirectoryNode(CZipDirectoryNode* pParent) : m_pParent(pParent) {}

CZipDirectoryNode::~CZipDirectoryNode()
{
    m_SubDirectories.DeleteAll();
    // Entry buffers still open keep their archive alive until they close.
    CZipArchive::Release(m_pZipArchive);
}

CZipDirectoryNode* CZipDirectoryNode::GetSubDirectory(const char* Name, int Length)
{
    if (Length <= 0) return nullptr;
    for (u32 i = 0; i < m_SubDirectories.GetNumItems(); ++i)
    {
        CZipDirectoryNode* pSubDirectory = m_SubDirectories[i];
        if (pSubDirectory->m_DirectoryName.GetLen() == Length &&
            StrNICmp(pSubDirectory->m_DirectoryName.GetpChars(), Name, static_cast<u32>(Length)) == 0)
            return pSubDirectory;
    }
    return nullptr;
}

CZipDirectoryNode* CZipDirectoryNode::AddSubDirectory(const char* Name, int Length)
{
    JASSERT(!GetSubDirectory(Name, Length));
    CZipDirectoryNode* pSubDirectory = JNEW CZipDirectoryNode(this);
    pSubDirectory->m_DirectoryName = CJString(Name, Length);
    JASSERT(pSubDirectory->m_DirectoryName.GetLen() == Length);
    m_SubDirectories.Add(pSubDirectory);
    return pSubDirectory;
}

CZipDirectoryNode* CZipDirectoryNode::GetOrAddSubDirectory(const char* Name, int Length)
{
    if (Length <= 0) return nullptr;
    CZipDirectoryNode* pSubDirectory = GetSubDirectory(Name, Length);
    return pSubDirectory ? pSubDirectory : AddSubDirectory(Name, Length);
}

void CZipDirectoryNode::GetPath(CJString& Out) const
{
    Out = m_DirectoryName;
    for (const CZipDirectoryNode* pNode = m_pParent; pNode && pNode->m_DirectoryName.IsNotEmpty();
         pNode = pNode->m_pParent)
    {
        CJString Path(pNode->m_DirectoryName);
        Path += "/";
        Path += Out;
        Out = Path;
    }
}

void CZipDirectoryNode::EnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs)
{
    const char* FolderPrefix = Inputs.GetFolderPrefix() ? Inputs.GetFolderPrefix() : "";
    const u32 FolderPrefixLength = static_cast<u32>(strlen(FolderPrefix));
    for (u32 i = 0; i < m_SubDirectories.GetNumItems(); ++i)
    {
        CZipDirectoryNode* pSubDirectory = m_SubDirectories[i];
        const char* Name = pSubDirectory->m_DirectoryName.GetpChars();
        if (Inputs.GetRecursive() == 0 || (Inputs.GetRecursive() == 1 && Name[0] != '-'))
            pSubDirectory->EnumerateFiles(pCallback, Inputs);
        if (Inputs.GetFoldersFlag() && StrNICmp(Name, FolderPrefix, FolderPrefixLength) == 0)
        {
            if (Inputs.GetPathAndNameFlag() == ENUM_NAME_ONLY)
            {
                ReportFile(pCallback, Name, 0, 0, 0);
            }
            else
            {
                JASSERT(Inputs.GetPathAndNameFlag() == ENUM_FULL_PATH_AND_NAME);
                CJString Path;
                pSubDirectory->GetPath(Path);
                ReportFile(pCallback, Path.GetpChars(), 0, 0, 0);
            }
        }
    }
    if (m_pZipArchive) m_pZipArchive->EnumerateFiles(pCallback, Inputs);
}

CZipArchiveTree::~CZipArchiveTree()
{
    CloseAll();
}

int CZipArchiveTree::MountArchive(const char* FileName, int NewTree, int Writable, const char* MountPath, int Defer,
                                  int OpenFlags, CJString* pError)
{
    JASSERT(MountPath && *MountPath);
    if (!IsSafeMountPath(MountPath)) return 0;
    CZipDirectoryNode* pRoot = nullptr;
    if (NewTree == 1)
    {
        pRoot = JNEW CZipDirectoryNode(nullptr);
    }
    else
    {
        JASSERT(m_NodeRoot.GetNumItems());
        pRoot = m_NodeRoot[m_NodeRoot.GetNumItems() - 1];
    }

    CZipDirectoryNode* pNode = pRoot;
    const char* pRemainingPath = MountPath;
    while (*pRemainingPath)
    {
        const char* pSlash = strchr(pRemainingPath, '/');
        JASSERT(pSlash);
        const int Length = static_cast<int>(pSlash - pRemainingPath);
        if (Length > 0) pNode = pNode->GetOrAddSubDirectory(pRemainingPath, Length);
        pRemainingPath = pSlash + 1;
    }

    int Result = 0;
    if (pNode->m_pZipArchive)
    {
        // Two archives whose names differ only in letter case mount at the same folder: the first one stays.
        CJString Message;
        Message.Format("%s was not opened: %s is already mounted at %s.", FileName ? FileName : "",
                       pNode->m_pZipArchive->GetFileName(), MountPath);
        Log(ELogLevel::Warning, "Zip archive skipped: %s", Message.GetpChars());
    }
    else
    {
        CZipArchive* pArchive = JNEW CZipArchive;
        Result = pArchive->Init(FileName, Writable, MountPath, Defer, OpenFlags);
        if (Result)
            pNode->m_pZipArchive = pArchive;
        else
        {
            if (pError) *pError = pArchive->GetError();
            delete pArchive;
        }
    }

    if (NewTree == 1)
    {
        if (Result)
            m_NodeRoot.Add(pRoot);
        else
            delete pRoot;
    }
    return Result;
}

CZipArchive* CZipArchiveTree::FindArchiveForFile(const char* Name, CZipDirectoryNode* pRoot)
{
    // The walk stops at the last '/', so the file name never counts as a folder.
    CZipDirectoryNode* pNode = FindArchiveNode(Name, pRoot);
    return pNode ? pNode->m_pZipArchive : nullptr;
}

CFileBuf* CZipArchiveTree::OpenFile(const char* Name, int Flags)
{
    if (!Name) return nullptr;
    for (u32 i = m_NodeRoot.GetNumItems(); i-- > 0;)
        if (CZipArchive* pArchive = FindArchiveForFile(Name, m_NodeRoot[i]))
            if (CFileBuf* pBuffer = pArchive->OpenFile(Name, Flags)) return pBuffer;
    return nullptr;
}

CZipArchive* CZipArchiveTree::FindAnsweringArchive(const char* Name)
{
    for (u32 i = m_NodeRoot.GetNumItems(); i-- > 0;)
    {
        CZipArchive* pArchive = FindArchiveForFile(Name, m_NodeRoot[i]);
        // An archive mounted at a folder owns it. Archives at the root are stacked (the main archive, then the KVB
        // archives): one that lacks the entry leaves the answer to those mounted before it.
        if (pArchive && (*pArchive->GetPrefix() || pArchive->Exists(Name))) return pArchive;
    }
    return nullptr;
}

int CZipArchiveTree::FileExists(const char* Name)
{
    if (!Name) return 0;
    CZipArchive* pArchive = FindAnsweringArchive(Name);
    return pArchive ? pArchive->Exists(Name) : 0;
}

int CZipArchiveTree::CanWriteFile(const char* Name, int* pResult)
{
    if (!Name) return 0;
    CZipArchive* pArchive = FindAnsweringArchive(Name);
    return pArchive ? pArchive->CanWriteFile(Name, pResult) : 0;
}

int CZipArchiveTree::IsNewer(const char* Name, const char* OtherName)
{
    if (!Name) return 0;
    for (u32 i = m_NodeRoot.GetNumItems(); i-- > 0;)
    {
        CZipArchive* pArchive = FindArchiveForFile(Name, m_NodeRoot[i]);
        // Archives at the root stand for everything; their file's time says nothing about one name.
        if (pArchive && *pArchive->GetPrefix()) return pArchive->IsNewer(Name, OtherName);
    }
    return 0;
}

u64 CZipArchiveTree::GetFileTime(const char* Name)
{
    if (!Name) return 0;
    // A root archive's own time would otherwise stand for every name that exists nowhere.
    CZipArchive* pArchive = FindAnsweringArchive(Name);
    return pArchive ? pArchive->GetFileTime(Name) : 0;
}

void CZipArchiveTree::ForgetReported(const char* Name)
{
    if (!Name) return;
    for (u32 i = m_NodeRoot.GetNumItems(); i-- > 0;)
        if (CZipArchive* pArchive = FindArchiveForFile(Name, m_NodeRoot[i]))
            if (CZipEntry* pEntry = pArchive->FindEntry(Name, nullptr)) pEntry->m_Reported = 0;
}

const char* CZipArchiveTree::GetArchiveNameOfFile(const char* Name)
{
    if (!Name || m_NodeRoot.GetNumItems() == 0) return nullptr;
    CZipArchive* pArchive = FindArchiveForFile(Name, m_NodeRoot[m_NodeRoot.GetNumItems() - 1]);
    return pArchive && pArchive->Exists(Name) ? pArchive->GetFileName() : nullptr;
}

void CZipArchiveTree::EnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs)
{
    const char* Folder = Inputs.GetFolder() ? Inputs.GetFolder() : "";
    for (u32 i = m_NodeRoot.GetNumItems(); i-- > 0;)
    {
        CZipDirectoryNode* pNode = FindArchiveNode(Folder, m_NodeRoot[i]);
        if (!pNode) pNode = FindDirectoryNode(Folder, m_NodeRoot[i]);
        if (pNode) pNode->EnumerateFiles(pCallback, Inputs);
    }
}

int CZipArchiveTree::CloseAll()
{
    while (m_NodeRoot.GetNumItems() > 0)
        m_NodeRoot.DeleteItem(m_NodeRoot.GetNumItems() - 1);
    return 1;
}

CZipArchiveTree* GetZipArchiveTree()
{
    static CZipArchiveTree s_Tree;
    return &s_Tree;
}
