// CZipArchive: one zip archive of stored entries: its central directory, look-up by name, enumeration, entry
// buffers and the rewriting of an entry.
#pragma once

#include "foundation/JString.h"
#include "foundation/Types.h"

#include <memory>

class CFile;
class CFileBuf;
class CFileEnumInputs;
class CEnumerateFilesCallback;

// One central directory record, fields in host order.
struct CZipEntry
{
    const char* m_pName; // the mount prefix, then the stored name ('/' separators unchanged)
    u16 m_VersionMadeBy;
    u16 m_VersionNeeded;
    u16 m_Flags;
    u16 m_CompressionMethod;
    u16 m_Time; // DOS
    u16 m_Date; // DOS
    u32 m_CRC32;
    u32 m_CompressedSize;
    u32 m_UncompressedSize;
    u16 m_NameLength;
    u16 m_ExtraLength;
    u16 m_CommentLength;
    u16 m_DiskNumberStart;
    u16 m_InternalAttributes;
    u32 m_ExternalAttributes;
    u32 m_LocalHeaderOffset;
    u32 m_Reported;   // 1 when the last enumeration that passed this entry reported it
    u32 m_DataOffset; // where the data starts, from the local header's own lengths; 0 until that header was read
};

// The entries are read once and kept; names are found through a hash table, and the index in case-insensitive
// name order serves the enumeration.
// Only stored (uncompressed) entries are accepted. Names outside the mount prefix do not belong to the archive.
// A damaged or hostile directory (ranges outside the file, overlapping entries, unsafe names, impossible counts, an
// end record that leads to no directory) is refused as a whole. Archive comments, data descriptors and zip64 records
// are read; a rewrite writes zip64 end records when the entry count needs them.
class CZipArchive
{
public:
    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Back to the empty state; a rewrite in progress is dropped and the archive file keeps its old contents.
    void Close();
    // Prefix: the folder path the entries appear under ("" for a prefix beginning with '/'). With Defer the
    // directory is read at first use and the archive file is open only while used; otherwise it is read now and
    // the file stays open. OpenFlags are added to every open of the archive file.
    int Init(const char* FileName, int Writable, const char* Prefix, int Defer, int OpenFlags);
    // 1 when read. A failure leaves no entries (the name and prefix stay) and sets GetError.
    int ReadDirectory();
    // Reads the directory on first use; 0 when it cannot be read. The failure is reported once, then the archive
    // answers as an empty one.
    int EnsureDirectoryRead();

    int MatchesPrefix(const char* Text, int Length, int AllowShorter) const;
    // The entry named Name in any letter case, or null; *pPosition (may be null) receives the position in name
    // order of the first entry not less than Name.
    CZipEntry* FindEntry(const char* Name, u32* pPosition);

    int Exists(const char* Name);
    // 1 when Name is an entry of this archive; *pResult then says whether it may be rewritten.
    int CanWriteFile(const char* Name, int* pResult);
    // Whether the archive file (which stands for all its entries) is newer than OtherName.
    int IsNewer(const char* Name, const char* OtherName);
    // The entry's time; the archive file's time for a name of this archive that is not an entry; 0 otherwise.
    u64 GetFileTime(const char* Name);
    void EnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs);
    // A new CZipFileBuf over the entry, or null. CFile::modeCreate empties the entry and rewrites it (writable
    // archives only, and only while no other buffer of the archive is open); a write open without it is refused.
    CFileBuf* OpenFile(const char* Name, int Flags);

    // The entry buffers share the archive file: AddUser reopens it when needed (0 when that fails), ReleaseUser
    // finishes a rewrite and closes the file when nothing uses it. False when a rewrite could not be stored.
    int AddUser();
    bool ReleaseUser();
    // For the owner of a heap archive that lets go of it (unmounting): deleted now, or by the release of the last
    // entry buffer still open on it, which keeps reading (or finishes its rewrite) until then.
    static void Release(CZipArchive* pArchive);
    // Entries in offset order, the name index in case-insensitive name order.
    void SortEntries();

    // Rewriting works on a copy of the archive beside it; the copy replaces the archive only once its new
    // directory is written, so a failure at any step leaves the old archive as it was.
    int MakeWritable();
    // Moves the entry's local header and data behind every other entry's; null when the move failed.
    CZipEntry* MoveEntryToEnd(CZipEntry* pEntry);
    bool WriteLocalHeader(CZipEntry* pEntry);
    // The central directory after the last entry's data, the zip64 end record and locator when the entry count
    // needs them, the end record, and the file cut there.
    bool WriteDirectory();
    // Finishes a rewrite: writes the directory when it changed and puts the new archive in place of the old one.
    // On failure the old archive stays and its directory is read again.
    bool FlushDirectory();
    // Drops a rewrite in progress: the copy is removed and the directory read again from the untouched archive.
    void AbandonRewrite();

    // Where the entry's data starts, read from its local header; 0 when that header is damaged or the data would
    // run into the next entry or the central directory. Needs the archive file open.
    u32 GetDataStart(CZipEntry* pEntry);

    const char* GetFileName() const { return m_FileName.GetpChars(); }
    const char* GetPrefix() const { return m_Prefix.GetpChars(); }
    u32 GetNumEntries() const { return m_NumEntries; }
    // In offset order.
    CZipEntry* GetEntry(u32 Index) { return &m_pEntries[Index]; }
    CFile* GetFile() const { return m_pFile.get(); }
    int GetOpenFlags() const { return m_OpenFlags; }
    int GetUseCount() const { return m_UseCount; }
    u32 GetEndSignature() const { return m_EndSignature; }
    int IsWritable() const { return m_bWritable; }
    // Why the directory was refused; empty when it was not.
    const CJString& GetError() const { return m_Error; }

private:
    int Fail(const char* Reason);
    void FreeDirectory();
    bool EnsureFileOpen();
    void CloseFileIfUnused();
    bool BelongsHere(const char* Name) const;
    // Where the central directory lies, and what the end records say of it.
    struct CDirectoryBounds
    {
        u32 m_Start = 0;            // the first central record
        u32 m_End = 0;              // where the records must stop: the zip64 end record, or the end record
        u64 m_Count = 0;            // the entries announced
        bool m_bExactCount = false; // from a zip64 end record; the end record's own count is 16 bits wide
        bool m_bWalked = false;     // found by walking the local headers: no count announced
    };
    bool FindDirectory(u32 FileLength, CDirectoryBounds* pBounds);
    bool ReadZip64EndRecord(u32 LocatorPos, u64 RecordPos, CDirectoryBounds* pBounds);
    void DiscardCopy();
    CZipEntry* PrepareForRewriting(CZipEntry* pEntry);
    void EnumerateExtension(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs, const char* Extension);

    int m_bDirectoryRead = 0;
    int m_bDirectoryChanged = 0;
    int m_bKeepOpen = 0;
    std::unique_ptr<CFile> m_pFile;
    CJString m_FileName;
    CJString m_Prefix;
    std::unique_ptr<CZipEntry[]> m_pEntries;
    std::unique_ptr<u32[]> m_pNameIndex;
    struct CNameSlot
    {
        u32 m_Hash;
        u32 m_PositionPlusOne; // in the name index; 0 for an empty slot
    };
    std::unique_ptr<CNameSlot[]> m_pNameHash;
    u32 m_NameHashMask = 0;
    std::unique_ptr<char[]> m_pNames; // every entry's name, one after the other
    u32 m_NumEntries = 0;
    int m_UseCount = 0;
    int m_OpenFlags = 0;
    u32 m_EndSignature;
    int m_bWritable = 0;
    u32 m_DirectoryStart = 0; // where the central directory begins: every entry's data lies before it
    int m_bDirectoryFailed = 0;
    int m_bFailureReported = 0; // the failure's own message was shown
    int m_bRewriting = 0;       // m_pFile is the copy that will replace the archive
    int m_bReleased = 0;        // the owner let go: the last user deletes the archive
    CJString m_Error;
};
