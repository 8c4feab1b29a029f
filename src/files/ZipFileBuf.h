// CZipFileBuf: the file buffer of a stored entry inside a zip archive, and the reserved "File;Entry" buffer.
#pragma once

#include "files/FileBuf.h"
#include "foundation/Types.h"

class CFile;
class CZipArchive;
struct CZipEntry;

// Maps the file operations onto the entry's data inside the archive file; positions and lengths are relative to
// the data. Buffers of one archive share its file (each seeks before it reads or writes) unless opened with
// kOwnHandle. A buffer opened for writing rewrites the whole entry and finishes it at Close.
class CZipFileBuf : public CFileBuf
{
public:
    // Open flag: read through a file of its own.
    static constexpr int kOwnHandle = 0x10;

    CZipFileBuf() = default;
    ~CZipFileBuf() override;

    // Called by CZipArchive::OpenFile only.
    bool Open(u32 DataOffset, CZipEntry* pEntry, CFile* pArchiveFile, const char* ArchiveName, CZipArchive* pArchive,
              int Flags);

    int Write(const void* pData, int NumBytes) override;
    int Read(void* pData, int NumBytes) override;
    // Within the data; the end itself is not reached by a relative move.
    bool SeekRelative(int Offset) override;
    bool Seek(int Pos) override;
    int GetPos() override;
    int GetLength() override;
    void SetLength(int NewLength) override;
    // For a rewritten entry: stores its checksum and header, then the archive's new directory. False when the
    // rewrite could not be stored (the archive then keeps its old contents).
    bool Close() override;

private:
    u32 DataStart() const;

    u32 m_bOwnHandle = 0;
    u32 m_Position = 0; // in the archive file
    CZipEntry* m_pEntry = nullptr;
    CFile* m_pFile = nullptr;
    CZipArchive* m_pArchive = nullptr;
    u32 m_OpenFlags = 0;
    u32 m_DataStart = 0;
};

// "File;Entry" names an entry of an archive appended to a file; such entries are never opened here, so the result
// is always null.
CFileBuf* OpenFileAppendedToZipArchive(const char* FileName, const char* EntryName);
