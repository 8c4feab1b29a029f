// CFile: opening files from the data folder, archives and memory; binary streaming, text lines, whole-file helpers.
#pragma once

#include "files/FileBuf.h"
#include "foundation/JString.h"
#include "foundation/PooledClassBase.h"
#include "foundation/Types.h"

// A handle on one open back end (a plain file, a memory block or an archive entry). Binary values are written
// big-endian on every machine; text files use CR LF line ends and tab indentation; a file beginning with FE FF holds
// 16-bit text, most significant byte first. Every operation on a closed file does nothing and answers 0, false, -1
// (GetPos) or null.
class CFile : public CPooledClassBase
{
public:
    enum
    {
        modeCreate = 0x0001,        // with modeWrite: create the file, or empty an existing one
        modeWrite = 0x0002,         // without modeCreate and modeAppend the file must exist and is updated in place
        modeRead = 0x0004,          //
        modeAbsolutePath = 0x0020,  // the name as given: no data root, no archives
        modeArchivesOnly = 0x0040,  // never from disk
        modeNoOpenReport = 0x0080,  // not reported to the file-open callback
        modeCreateFolders = 0x0100, // a write open of a file in a missing folder creates the folders
        modeInMemory = 0x0200,      // read the whole file into memory
        modeArchiveFile = 0x0400,   // set by the archive layer on the archive files it opens
        modeCompressed = 0x0800,    // the compressed form: written at Close, restored at Open
        modeClearReadOnly = 0x1000, // a read-only file is made writable before a write open
        modeAppend = 0x2000,        // with modeWrite: append at the end
        modePreEnumerated = 0x8000, // inside opening only: archive entries an enumeration already reported
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;

    // Closes an open file first. Looks for Name in the pre-enumerated archive entries, on disk below the data root,
    // then in the archives; a buffer name (MakeFileBufName) opens that buffer, which the file then owns.
    bool Open(const char* Name, int Flags);
    // Takes Buffer (owned from then on) and Flags; false for a null buffer.
    bool Attach(CFileBuf* pBuffer, int Flags);
    // Writes a pending compressed file, then closes and deletes the back end. False when something written was not
    // stored: a failed flush, rename or compressed write.
    virtual bool Close();
    bool IsOpen() const { return m_pFileBuf != nullptr; }

    CJString GetFileName() const { return m_FileName; }
    int GetLineNumber() const { return static_cast<int>(m_LineNumber); }
    int GetOpenFlags() const { return m_OpenFlags; }
    bool IsUnicode() const { return m_bUnicode; }
    CFileBuf* GetFileBuf() const { return m_pFileBuf; }

    bool Seek(int Pos);
    bool SeekRelative(int Offset);
    int GetPos();
    int GetLength();
    // Bytes between the position and the end; 0 when closed or past the end.
    u32 GetBytesLeft();
    void SetLength(int NewLength);
    int Write(const void* pData, int NumBytes);
    int WriteChar(char Char);
    int Read(void* pData, int NumBytes);
    const void* ReadInPlace(int NumBytes);
    void* DetachBuffer();
    void SetAllowReadInPlace(bool bAllow) { m_bAllowReadInPlace = bAllow; }
    bool GetAllowReadInPlace() const { return m_bAllowReadInPlace; }
    u32 GetNumBytesReadInPlace() const { return m_NumBytesReadInPlace; }

    // Binary values, big-endian; truth values as 4 bytes 0 or 1. A short read leaves the value unchanged.
    CFile& operator<<(char Value);
    CFile& operator<<(s8 Value);
    CFile& operator<<(u8 Value);
    CFile& operator<<(s32 Value);
    CFile& operator<<(u32 Value);
    CFile& operator<<(bool Value);
    CFile& operator<<(float Value);
    CFile& operator<<(s64 Value);
    CFile& operator<<(u64 Value);
    CFile& operator<<(double Value);
    // The u32 length (strlen), then the characters without a terminator.
    CFile& operator<<(const char* Text);
    // Other pointers would silently stream as truth values.
    template <class T> CFile& operator<<(const T* Pointer) = delete;

    CFile& operator>>(char& Value);
    CFile& operator>>(s8& Value);
    CFile& operator>>(u8& Value);
    CFile& operator>>(s32& Value);
    CFile& operator>>(u32& Value);
    CFile& operator>>(bool& Value);
    CFile& operator>>(float& Value);
    CFile& operator>>(s64& Value);
    CFile& operator>>(u64& Value);
    CFile& operator>>(double& Value);
    // Text must hold length + 1 bytes. A length beyond the bytes left sets errno to ERANGE and leaves Text untouched
    // (the length word stays read). Prefer ReadString, which knows the buffer's size.
    CFile& operator>>(char* Text);
    // A string of the binary form into a buffer of BufferSize bytes, terminated. A length beyond the bytes left or
    // the buffer sets errno to ERANGE, leaves an empty text (when BufferSize > 0) and answers false; a string too
    // long for the buffer is skipped, so the next value reads from after it.
    bool ReadString(char* Buffer, u32 BufferSize);
    // Array-deletes *ppText, then reads a string of the binary form into a new block (array delete). False, with
    // *ppText null, when closed or when the length exceeds the bytes left.
    bool ReadAllocatedString(char** ppText);

    // Text: 16-bit characters in a 16-bit file; no terminator. Returns the bytes written.
    int WriteString(const CJString& Text);
    int WriteString(const char* Text);
    // Text, CR LF, then one tab per indentation level (so the tabs indenting a line end the line before it).
    void WriteLine(const char* Text);
    // The encoded text (16-bit strings in an 8-bit file as "UNICODE-HEX<...>"), then the line end.
    void WriteLine(const CJString& Text);
    void WriteRawLine(const CJString& Text);
    void WriteEncoded(const CJString& Text);
    void Indent();
    // One level less; the next text overwrites the last tab written.
    void Outdent();
    void SetIndentation(bool bIndent) { m_bIndent = bIndent; }
    void DisableIndentation() { m_bIndent = false; }
    bool GetIndentation() const { return m_bIndent; }
    u32 GetIndentLevel() const { return m_IndentLevel; }

    // The next line without its line end; 16-bit lines become 8-bit when every character fits. False at the end.
    bool ReadLine(CJString& Line);
    // False also when the line with its terminator does not fit in Size (the line is consumed all the same).
    bool ReadLine(char* Buffer, int Size);
    // The next line holding something other than tabs, blanks, CR and LF.
    bool ReadNonBlankLine(CJString& Line);

    // Moves NumBytes bytes from SourcePos to an earlier DestPos.
    bool CopyWithin(int DestPos, int SourcePos, int NumBytes);
    // Whether both files hold the same bytes.
    bool CompareContents(CFile* pOther);

private:
    bool FinishOpen();
    bool ReadLengthWord(u32* pLength);
    int WriteTextChars(const char* Text, int Length);
    void WriteLineEnd();
    template <class T> CFile& WriteBigEndian(T Value);
    template <class T> CFile& ReadBigEndian(T& Value);

    CFileBuf* m_pFileBuf = nullptr;
    u32 m_IndentLevel = 0;
    bool m_bIndent = true;
    int m_OpenFlags = 0;
    u32 m_NumBytesReadInPlace = 0;
    bool m_bAllowReadInPlace = false;
    bool m_bUnicode = false;
    CJString m_FileName;
    CJString m_CompressedFileName;
    u32 m_LineNumber = 0;
};

typedef void (*FileProgressFunction)(float Fraction);

// Copies Source into Dest from their starts, in chunks, calling Progress (may be null) with the fraction done.
// False when a read or write comes up short.
bool CopyFileContents(CFile* pSource, CFile* pDest, FileProgressFunction Progress);
// Opens DestName with DestFlags plus modeWrite and modeCreate and copies into it; false when any step fails.
bool CopyFileTo(CFile* pSource, const char* DestName, int DestFlags, FileProgressFunction Progress);
bool CopyFile(const char* SourceName, int SourceFlags, const char* DestName, int DestFlags,
              FileProgressFunction Progress);
// The CRC-32 of the buffer's whole contents.
u32 GetFileBufCRC32(CFileBuf* pBuffer);
// True only when the file is exactly Size bytes long and all were read.
bool ReadFileIntoBuffer(const char* Name, void* pBuffer, int Size);
// Creates or replaces the file; true when every byte was stored.
bool WriteBufferToFile(const char* Name, const void* pData, int Size);
// modeAbsolutePath | modeNoOpenReport for a name of two or more characters beginning with '/', '\\' or "./", or
// with ':' as its second character; else 0.
int GetAbsolutePathFlags(const char* Name);
// Opens a back end for Name by the rules of CFile::Open (no buffer names, no memory or compressed forms).
CFileBuf* OpenFileBuf(const char* Name, int Flags);
