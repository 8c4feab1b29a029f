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
