// File enumeration requests (which folder, files or folders, depth, extensions) and the receiver of the names.
#pragma once

#include "foundation/JString.h"
#include "foundation/Types.h"

// How names are reported.
enum
{
    ENUM_FULL_PATH_AND_NAME = 0, // with the folder path relative to the data root
    ENUM_NAME_ONLY = 1,          // the bare name
};

class CFileEnumInputs
{
public:
    enum
    {
        kMaxExtensions = 5
    };

    CFileEnumInputs() = default;
    CFileEnumInputs(const CFileEnumInputs& Other) = default;
    CFileEnumInputs& operator=(const CFileEnumInputs& Other) = default;

    // Files of one extension (a leading '.' is dropped) in Folder; recursion and name form stay as they were.
    void SetFiles(const char* Folder, const char* Extension);
    // Folders in Folder; with bDashPrefix only those whose name begins with '-' (archives), one empty extension.
    void SetFolders(const char* Folder, bool bDashPrefix);
    // Adds an extension without one leading '.'; an empty one matches every name. A sixth is ignored.
    void AddExtension(const char* Extension);

    // Folder is not copied: the caller keeps the text alive. Empty, or ending with '/'.
    void SetFolder(const char* Folder) { m_pFolder = Folder; }
    // 0: every sub-folder; 1: every sub-folder except those beginning with '-'; 2: none. Folders with a '.' are
    // never entered.
    void SetRecursive(int Mode) { m_RecursionMode = Mode; }
    void SetPathAndNameFlag(int Flag) { m_PathAndNameFlag = Flag; }

    int GetRecursive() const { return m_RecursionMode; }
    int GetFoldersFlag() const { return m_bFolders; }
    int GetPathAndNameFlag() const { return m_PathAndNameFlag; }
    const char* GetFolder() const { return m_pFolder; }
    const char* GetFolderPrefix() const { return m_pFolderPrefix; }
    int GetNumExtensions() const { return m_NumExtensions; }
    const CJString& GetExtension(int Index) const { return m_Extensions[Index]; }

private:
    int m_RecursionMode = 1;
    int m_bFolders = 0; // 0: report files; 1: report folders
    int m_PathAndNameFlag = ENUM_FULL_PATH_AND_NAME;
    const char* m_pFolder = nullptr;
    const char* m_pFolderPrefix = nullptr; // "" or "-"
    int m_NumExtensions = 0;
    CJString m_Extensions[kMaxExtensions];
};

// Takes the names of an enumeration one at a time.
class CEnumerateFilesCallback
{
public:
    virtual ~CEnumerateFilesCallback() = default;

    // The number of names taken so far.
    virtual int GetNumFound() = 0;
    // One name with three info words: the size in bytes (low 32 bits), then the high and low word of the entry's
    // file time for archive entries (0 and 0 for disk files).
    virtual void OnFile(const char* Name, const u32* Info) = 0;
    // True when the name was already taken; such a name is not offered again.
    virtual bool IsKnown(const char* Name) = 0;
};

// The one way names reach a callback: 0 when the callback already knows Name; else Name and the three info words
// go to its OnFile and the result is 1.
int ReportFile(CEnumerateFilesCallback* pCallback, const char* Name, u32 Size, u32 TimeHigh, u32 TimeLow);

// Lists the files, or the folders, of the request's folder on disk and then in the mounted archives, handing each
// name once to the callback; answers the callback's count. The folder is below the data root unless Flags hold
// CFile::modeAbsolutePath; names are reported relative to the data root either way. Within a folder names arrive
// extension by extension, files before those of sub-folders, depth first. Folders named "cache" are not entered
// for a request of zip files alone; folders whose names hold a '.' are never entered. A folder reached again (a
// symbolic link to a folder already listed, or back up the tree) is not entered again.
int EnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs, int Flags);
// An upper bound of what EnumerateFiles delivers (a name on disk and in an archive counts twice).
int CountFilesRoughly(const CFileEnumInputs& Inputs, int Flags);
// Fills a caller's table of MaxCount slots of Stride bytes (names of at most Stride - 1 characters; a longer name
// is reported and skipped) and, when Infos is not null, the size of each at the same offset of Infos; answers the
// number stored.
int EnumerateFilesWithExtension(const CFileEnumInputs& Inputs, char* Names, u32* Infos, int Stride, int MaxCount,
                                int Flags);
// The disk side: Inputs' folder as it is on disk; PrefixLength characters are cut from the front of reported paths.
void HalEnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs, int PrefixLength);

// Counts every name it is offered, known or not.
class CRoughFileCounter : public CEnumerateFilesCallback
{
public:
    int GetNumFound() override { return m_Count; }
    void OnFile(const char*, const u32*) override { ++m_Count; }
    bool IsKnown(const char*) override { return false; }

private:
    int m_Count = 0;
};

// Copies names into a caller-owned table of fixed-width slots (and sizes into an info table, when there is one).
// A full table drops further names; a name longer than the maximum length is reported and skipped.
class CEnumerateFilesToStaticArray : public CEnumerateFilesCallback
{
public:
    // MaxNameLength 0: no limit. Stride is in bytes, used for both tables.
    CEnumerateFilesToStaticArray(int MaxNameLength, char* Names, u32* Infos, int MaxCount, int Stride);
    int GetNumFound() override { return m_NumTaken; }
    void OnFile(const char* Name, const u32* Info) override;
    bool IsKnown(const char* Name) override;

private:
    int m_NumTaken = 0;
    int m_MaxCount;
    int m_NextSlot = 0;
    int m_MaxNameLength;
    char* m_pNames;
    u32* m_pInfos;
    int m_Stride;
};

// Forwards the callback's three questions to a list that collects names: GetNumFound, AddFile and IsKnown.
template <class T> class CEnumerateFilesCallbackTemplate : public CEnumerateFilesCallback
{
public:
    explicit CEnumerateFilesCallbackTemplate(T* pList) : m_pList(pList) {}
    int GetNumFound() override { return m_pList->GetNumFound(); }
    void OnFile(const char* Name, const u32* Info) override { m_pList->AddFile(Name, Info); }
    bool IsKnown(const char* Name) override { return m_pList->IsKnown(Name); }

private:
    T* m_pList;
};
