// The back end of a CFile: the plain-file buffer over a stdio stream, and names that pass a buffer as a file name.
#pragma once

#include "foundation/JString.h"
#include "foundation/PooledClassBase.h"
#include "foundation/Types.h"

#include <cstdio>

// Holds the bytes of an open CFile. This class is the plain file on disk; the memory and archive back ends override
// the virtual operations. Every operation on a closed buffer does nothing and answers 0, false, null or -1 (GetPos).
class CFileBuf : public CPooledClassBase
{
public:
    CFileBuf() = default;
    CFileBuf(const CFileBuf&) = delete;
    CFileBuf& operator=(const CFileBuf&) = delete;
    ~CFileBuf() override;

    // Opens the plain file Name with CFile::mode flags: below the data root unless CFile::modeAbsolutePath, any
    // letter case. Only regular files open. A file created or emptied (modeWrite and modeCreate without modeAppend)
    // is written to a temporary file beside it that replaces it at Close, so a failed write never loses the old file;
    // when no temporary file can be made the open fails. With modeRead as well, what was written can be read back
    // before then.
    bool Open(const char* Name, int Flags);
    // A buffer around an open stream that it does not own (nor close).
    static CFileBuf* CreateForStream(FILE* pStream);

    virtual bool IsInMemory() const { return false; }
    virtual int Write(const void* pData, int NumBytes);
    virtual int Read(void* pData, int NumBytes);
    // NumBytes from Pos, for readers that share the buffer: a file opened for reading only is read without moving
    // its position; other buffers seek and read.
    virtual int ReadAt(int Pos, void* pData, int NumBytes);
    virtual bool SeekRelative(int Offset);
    virtual bool Seek(int Pos);
    virtual int GetPos();
    virtual int GetLength();
    // Truncates or extends the file.
    virtual void SetLength(int NewLength);
    // Flushes and closes an owned stream and, for a replaced file, renames the temporary file over it. False when
    // the flush, the close or the rename failed: the old file then stays as it was.
    virtual bool Close();
    // Closes without replacing: a file being replaced keeps its old contents and the temporary file is removed.
    // Other buffers simply close.
    void Discard();
    // A pointer to the next NumBytes bytes, the position moved past them; null where bytes are not in memory.
    virtual const void* ReadInPlace(int NumBytes);
    // Hands the memory block to the caller (array delete); null where there is none.
    virtual void* DetachBuffer() { return nullptr; }
    // No line of a file this program reads comes near this length.
    static constexpr int kMaxLineLength = 1 << 20;
    // The next line, 8-bit, without its line end (CR, LF, CR LF, LF CR, CR CR LF or CR LF LF); false at the end.
    // A line longer than kMaxLineLength comes as its first kMaxLineLength + 1 characters (so the reader can tell
    // and refuse it) and the rest is passed over: memory stays bounded whatever the file holds.
    virtual bool ReadLine(CJString& Line);
    // 16-bit lines are delivered only by the memory back end.
    virtual bool ReadLineUnicode(CJString& Line);

protected:
    FILE* m_pStream = nullptr;
    bool m_bOwnsStream = false;
    bool m_bReadOnly = false; // opened without modeWrite: no bytes wait in the stream to be written

private:
    friend void MakeFileBufName(CFileBuf* pBuffer, CJString* pName, const char* Name);
    friend CFileBuf* TakeFileBufByName(const char* Name);

    bool OpenReplacing(const CJString& Path, int Flags);
    // From the line end at EndPosition, or from Position on to the next line end, to the start of the next line.
    bool SkipLineEnd(int EndPosition);
    bool SkipPastLineEnd(int Position);

    CJString m_TempPath;          // the temporary file being written, while a file is replaced
    CJString m_ReplacePath;       // the file it replaces at Close
    bool m_bReplacesFile = false; // m_ReplacePath held a file when the write began
    bool m_bNamed = false;        // listed among the buffers reachable by name
};

// Whether a file written in place of another is flushed to the disk before it takes the old one's name (so a crash
// keeps one of the two whole); on unless a process whose files are thrown away (a fuzz target) turns it off.
void SetReplacedFilesSynced(bool bSynced);
// For tests of a replacement's order: the calls that flush the new file to the disk (and a folder, SyncFolder) and give
// it the old one's name, each answering as fsync and rename do. Null (the default): fsync and rename themselves.
void SetFileReplaceCallsForTests(int (*pSync)(int Descriptor), int (*pRename)(const char* From, const char* To));
// Flushes the names in Folder to the disk, so that a name just given to a file there outlasts a power cut. False when
// the folder cannot be opened or flushed.
bool SyncFolder(const char* Folder);

// Buffer names: "~CFileBuf 0x", the buffer's address as two hex digits per byte in memory order, "/", then Name.
// Only buffers named this way and still alive are found by their names; text that merely looks like a name finds
// nothing.
void MakeFileBufName(CFileBuf* pBuffer, CJString* pName, const char* Name);
// The named buffer, or null.
CFileBuf* FindFileBufByName(const char* Name);
// The named buffer, no longer reachable by name: the caller owns it from now on. Opening a name does this.
CFileBuf* TakeFileBufByName(const char* Name);
// Deletes the named buffer; nothing when the name finds none.
void DeleteFileBufByName(const char* Name);
