// CZipArchiveTree: the mounted zip archives as folder trees, which decide which archive answers for a name.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Types.h"

class CFileBuf;
class CFileEnumInputs;
class CEnumerateFilesCallback;
class CZipArchive;

// One folder of a tree; it may hold the archive mounted there. Sub-folder names differ in more than letter case.
class CZipDirectoryNode
{
public:
    explicit CZipDirectoryNode(CZipDirectoryNode* pParent);
    ~CZipDirectoryNode();
    CZipDirectoryNode(const CZipDirectoryNode&) = delete;
    CZipDirectoryNode& operator=(const CZipDirectoryNode&) = delete;

    // The sub-folder named by the first Length characters of Name, in any letter case; null for Length 0.
    CZipDirectoryNode* GetSubDirectory(const char* Name, int Length);
    CZipDirectoryNode* AddSubDirectory(const char* Name, int Length);
    CZipDirectoryNode* GetOrAddSubDirectory(const char* Name, int Length);
    // The names from below the root down to this node, joined by '/': "Data/Rounds".
    void GetPath(CJString& Out) const;
    // The sub-folders (as the recursion mode allows), folder names in folders mode, then the archive's entries.
    void EnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs);

    CZipDirectoryNode* m_pParent;
    CJString m_DirectoryName;
    CArrayPOD<CZipDirectoryNode*> m_SubDirectories;
    CZipArchive* m_pZipArchive = nullptr;
};

// The list of trees, in mounting order; later trees answer first.
class CZipArchiveTree
{
public:
    CZipArchiveTree() = default;
    ~CZipArchiveTree();
    CZipArchiveTree(const CZipArchiveTree&) = delete;
    CZipArchiveTree& operator=(const CZipArchiveTree&) = delete;

    // Mounts FileName at MountPath (components each followed by '/'; "/" is the root) in a new tree (NewTree 1)
    // or in the last one. The archive's entries appear under the mount path. 0 when the archive cannot be read,
    // when a component of the mount path is "." or "..", or when another archive is already mounted at that folder
    // (reported, and this one skipped). *pError, when given, receives what was wrong with an archive that could not be
    // read ("<file name>: has no central directory").
    int MountArchive(const char* FileName, int NewTree, int Writable, const char* MountPath, int Defer, int OpenFlags,
                     CJString* pError = nullptr);
    CFileBuf* OpenFile(const char* Name, int Flags);
    int FileExists(const char* Name);
    int CanWriteFile(const char* Name, int* pResult);
    int IsNewer(const char* Name, const char* OtherName);
    u64 GetFileTime(const char* Name);
    // The entries named Name are no longer taken as delivered by an enumeration, so opening asks the disk first
    // again (a file of that name was just written there).
    void ForgetReported(const char* Name);
    // The file name of the last tree's archive holding Name, or null.
    const char* GetArchiveNameOfFile(const char* Name);
    void EnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs);
    // Unmounts everything. Entries still open stay readable (a rewrite is still stored) until they are closed.
    int CloseAll();

    u32 GetNumTrees() const { return m_NodeRoot.GetNumItems(); }

private:
    CZipArchive* FindArchiveForFile(const char* Name, CZipDirectoryNode* pRoot);
    // The archive that answers the questions about Name (exists, may be written, time): the owner of its folder,
    // or the last root archive holding the entry. Null when none.
    CZipArchive* FindAnsweringArchive(const char* Name);

    CArrayPOD<CZipDirectoryNode*> m_NodeRoot;
};

// The one list of mounted archives, created on first use.
CZipArchiveTree* GetZipArchiveTree();
