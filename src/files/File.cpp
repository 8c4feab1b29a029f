// CFile: the rules of opening, binary streaming, text lines and indentation, whole-file helpers.
#include "files/File.h"

#include "files/FileSystem.h"
#include "files/MemFileBuf.h"
#include "files/ZLibCompressor.h"
#include "foundation/CRC32.h"
#include "foundation/Debug.h"
#include "foundation/PerformanceMonitor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>

namespace
{
// Opens named data from a plain file, an archive entry or a memory block and gives callers one
// handle for reading and writing it. Opening picks a back end, stores it with its flags, and then
// looks for the 16-bit mark that decides how later text calls encode characters. Everything else,
// from big-endian values and length-prefixed strings to indented lines, passes through that back
// end and shares its single position. Compressed writes gather in memory and reach the disk only
// when the file is closed, so the result of closing is part of the result of writing. The
// whole-file helpers at the end are built on the same handle and work in bounded chunks.
CPerformanceMonitor s_OpenMonitor("CFile_Open", 0, 0.0f);
CPerformanceMonitor s_PreEnumeratedMonitor("OpenFromPreEnumeratedZipArchiveTree", 0, 0.0f);
CPerformanceMonitor s_TryFOpenMonitor("OpenFileTryFOpenFirst", 0, 0.0f);
CPerformanceMonitor s_ZipTreeMonitor("OpenFromZipArchiveTree", 0, 0.0f);
CPerformanceMonitor s_NeverFoundMonitor("OpenNeverFound", 0, 0.0f);
// Registered with the others, never started.
CPerformanceMonitor s_ReadMonitor("File_Read", 1, 0.0f);
CPerformanceMonitor s_ReadLineMonitor("ReadLine", 0, 0.0f);
CPerformanceMonitor s_ContentsLoadingMonitor("FileContentsLoading", 0, 0.0f);

// Upper bound of the scratch blocks used for moving, comparing and checksumming; shorter data gets
// a block of its own length.
constexpr int kChunkSize = 65536;
// Also sets how often a copy reports progress, since progress is called once per chunk.
constexpr int kCopyChunkSize = 524288;

// The caller owns the result. A back end that fails to open is deleted here, so null leaves
// nothing to release.
CFileBuf* OpenPlainFileBuf(const char* Name, int Flags)
{
    CFileBuf* pBuffer = JNEW CFileBuf;
    if (pBuffer->Open(Name, Flags)) return pBuffer;
    delete pBuffer;
    return nullptr;
}

// An empty line counts as blank, because the loop finds nothing to object to.
bool IsBlankLine(const CJString& Line)
{
    const int Length = Line.GetLen();
    for (int i = 0; i < Length; ++i)
    {
        const int Char = Line.GetAt(i);
        if (Char != '\t' && Char != ' ' && Char != '\r' && Char != '\n') return false;
    }
    return true;
}

// A block of Size bytes owned by the scope.
std::unique_ptr<u8[]> NewChunk(int Size)
{
    // The contents start uninitialised, so callers use only the bytes a read has filled. Size must
    // not be negative: the cast would turn it into an enormous request.
    return std::unique_ptr<u8[]>(JNEW u8[static_cast<size_t>(Size)]);
}
} // namespace

// "./a" and "C:/a" get the flags; "../a" does not, because its second character is '.', and it is
// looked up like a relative name. The length test comes first so that Name[1] is examined only
// when it exists.
int GetAbsolutePathFlags(const char* Name)
{
    if (!Name || !Name[0] || !Name[1]) return 0;
    if (Name[0] == '/' || Name[0] == '\\' || Name[1] == ':' || (Name[0] == '.' && Name[1] == '/'))
        return CFile::modeAbsolutePath | CFile::modeNoOpenReport;
    return 0;
}

// A write decides the outcome alone: with modeWrite set, the read search below never runs, even if
// modeRead is set too. Only the modeAbsolutePath flag is tested here, not the form of the name, so
// CFile::Open adds the flags from GetAbsolutePathFlags beforehand. The caller owns the returned
// back end.
CFileBuf* OpenFileBuf(const char* Name, int Flags)
{
    if (!Name || !*Name) return nullptr;
    // An absolute name combined with modeArchivesOnly leaves neither place to search, so the
    // result is null.
    const bool bArchives = g_bZipFilesPresent && !(Flags & CFile::modeAbsolutePath);
    const bool bDisk = !(Flags & CFile::modeArchivesOnly);
    if (Flags & CFile::modeWrite)
    {
        if (Flags & CFile::modeCreate)
        {
            // "File;Entry" names an entry appended to a file; no such entry is ever opened, and no file of that
            // name is created on disk.
            if (strchr(Name, ';')) return nullptr;
            if (bArchives)
                if (CFileBuf* pBuffer = OpenFileInZipArchiveTrees(Name, Flags)) return pBuffer;
        }
        // Without modeCreate the archives are not asked at all: updating and appending work on
        // disk files only.
        CFileBuf* pBuffer = bDisk ? OpenPlainFileBuf(Name, Flags) : nullptr;
        // The disk copy overlays the archive's from now on, even where a listing delivered the archive's entry.
        if (pBuffer && bArchives) ForgetEnumeratedZipEntry(Name);
        return pBuffer;
    }
    // Flags with neither modeRead nor modeWrite open nothing.
    if (!(Flags & CFile::modeRead)) return nullptr;

    if (bArchives)
    {
        // The order of the three searches is the precedence rule: an entry already reported by an
        // enumeration wins over the disk, and the disk wins over any other archive entry. Each
        // search has its own scope, so its time is recorded separately.
        CPerformanceMonitorScope Scope(s_PreEnumeratedMonitor);
        if (CFileBuf* pBuffer = OpenFileInZipArchiveTrees(Name, Flags | CFile::modePreEnumerated)) return pBuffer;
    }
    if (bDisk)
    {
        CPerformanceMonitorScope Scope(s_TryFOpenMonitor);
        if (CFileBuf* pBuffer = OpenPlainFileBuf(Name, Flags)) return pBuffer;
    }
    if (bArchives)
    {
        CPerformanceMonitorScope Scope(s_ZipTreeMonitor);
        if (CFileBuf* pBuffer = OpenFileInZipArchiveTrees(Name, Flags)) return pBuffer;
    }
    // Nothing is left to search at this point; the scope only registers that a read open found no
    // source.
    CPerformanceMonitorScope Scope(s_NeverFoundMonitor);
    return nullptr;
}

CFile::~CFile()
{
    // The result of closing is lost here. Code that must know whether its data was stored, above
    // all for a compressed write, has to call Close itself and check the answer.
    CFile::Close();
}

bool CFile::Open(const char* Name, int Flags)
{
    // A pending compressed write goes to its own name before anything else happens.
    Close();
    // From here on the handle is closed, so the state of the previous file can be reset. The
    // indentation setting and level are not touched and carry over to the next file.
    m_FileName = Name;
    m_LineNumber = 0;
    m_NumBytesReadInPlace = 0;
    m_bAllowReadInPlace = false;
    m_bUnicode = false;

    // Buffer names are recognised before any flag is considered, so such a name never reaches the
    // disk or archive search.
    if (CFileBuf* pNamed = TakeFileBufByName(Name))
    {
        if (!Attach(pNamed, Flags)) return false;
        return FinishOpen();
    }

    if ((Flags & modeCompressed) && (Flags & modeWrite))
    {
        // Nothing touches the disk until Close.
        m_CompressedFileName = Name;
        return Attach(JNEW CMemFileBuf, Flags);
    }

    if ((Flags & modeCompressed) && (Flags & modeRead))
    {
        // The inner call opens the stored bytes as an ordinary file. Dropping modeCompressed keeps
        // it from coming back to this branch, and modeInMemory is dropped because the restored
        // data is going to live in memory anyway.
        if (!Open(Name, Flags & ~(modeCompressed | modeInMemory))) return false;
        u32 UncompressedSize = 0;
        bool bCompressed = false;
        void* pData = CZLibCompressor::UncompressFromFile(this, &UncompressedSize, &bCompressed);
        if (!pData)
        {
            // A file not in the compressed form is read as it is; a damaged one is not read at all.
            if (bCompressed)
            {
                Close();
                return false;
            }
            // The attempt to uncompress may have moved the position, so reading has to start over
            // from the beginning. The handle keeps the back end and flags of the inner open.
            Seek(0);
            return true;
        }
        // The data is already complete in memory, so Attach can close the compressed source and
        // put the memory buffer in its place. The flags kept here lack modeWrite, so Close does
        // not compress the data again.
        return Attach(JNEW CMemFileBuf(pData, UncompressedSize, 1), Flags);
    }

    if (Flags & modeInMemory)
    {
        // A null buffer from a failed load is turned into false by Attach, so no separate test is
        // needed.
        if (!Attach(CMemFileBuf::CreateFromFile(Name, Flags & ~modeInMemory), Flags)) return false;
        return FinishOpen();
    }

    CPerformanceMonitorScope Scope(s_OpenMonitor);
    // The widened flags are also what m_OpenFlags keeps, so GetOpenFlags can report
    // modeAbsolutePath although the caller did not pass it.
    Flags |= GetAbsolutePathFlags(Name);
    if (!Name || !*Name) return false;
    m_pFileBuf = OpenFileBuf(Name, Flags);
    m_OpenFlags = Flags;
    if (!m_pFileBuf) return false;
    return FinishOpen();
}

bool CFile::FinishOpen()
{
    // A file just created, emptied or opened for appending cannot be read; it is an 8-bit file.
    if ((m_OpenFlags & modeWrite) && (m_OpenFlags & (modeCreate | modeAppend))) return true;
    // The mark is part of the data: the position stays where it was.
    const int Pos = GetPos();
    u8 Mark[2] = {0, 0};
    Seek(0);
    // Both bytes must be read and match; a file shorter than two bytes therefore stays 8-bit.
    if (Read(Mark, 2) == 2 && Mark[0] == 0xFE && Mark[1] == 0xFF) m_bUnicode = true;
    Seek(Pos);
    return true;
}

// Ownership passes on every call with a buffer. The previous file is closed even when pBuffer is
// null, so a failed attach leaves the handle closed.
bool CFile::Attach(CFileBuf* pBuffer, int Flags)
{
    Close();
    if (!pBuffer) return false;
    m_pFileBuf = pBuffer;
    m_OpenFlags = Flags;
    m_NumBytesReadInPlace = 0;
    m_bAllowReadInPlace = false;
    return true;
}

bool CFile::Close()
{
    if (!m_pFileBuf) return true;
    bool bStored = true;
    CFileBuf* pBuffer = m_pFileBuf;
    // Cleared before anything is stored, so the handle already counts as closed and a second Close
    // just answers true.
    m_pFileBuf = nullptr;
    // The in-memory test has to come before the cast to CMemFileBuf below, which is valid only for
    // a memory back end.
    if ((m_OpenFlags & modeCompressed) && (m_OpenFlags & modeWrite) && pBuffer->IsInMemory())
    {
        // The compressed form of everything written, at level 6.
        bStored = false;
        CFile Output;
        CMemFileBuf* pMemory = static_cast<CMemFileBuf*>(pBuffer);
        // Without modeCompressed the output is an ordinary file; with it, this open would only
        // collect the bytes in memory again.
        if (Output.Open(m_CompressedFileName.GetpChars(), m_OpenFlags & ~modeCompressed))
        {
            bStored = CZLibCompressor::CompressToFile(&Output, pMemory->GetData(), pMemory->GetLengthU32(), 6) != 0;
            // Close stands on the left of && so that it runs even when compressing has failed. The
            // same order is used for the back end below.
            bStored = Output.Close() && bStored;
        }
        m_CompressedFileName.Empty();
    }
    bStored = pBuffer->Close() && bStored;
    delete pBuffer;
    return bStored;
}

bool CFile::Seek(int Pos)
{
    return m_pFileBuf && m_pFileBuf->Seek(Pos);
}

bool CFile::SeekRelative(int Offset)
{
    return m_pFileBuf && m_pFileBuf->SeekRelative(Offset);
}

int CFile::GetPos()
{
    return m_pFileBuf ? m_pFileBuf->GetPos() : -1;
}

int CFile::GetLength()
{
    return m_pFileBuf ? m_pFileBuf->GetLength() : 0;
}

u32 CFile::GetBytesLeft()
{
    if (!m_pFileBuf) return 0;
    const int Pos = m_pFileBuf->GetPos();
    const int Length = m_pFileBuf->GetLength();
    // The position may lie beyond the end, for instance 12 in a file of 10 bytes; subtracting
    // without this test would give a huge unsigned count.
    return Pos < 0 || Length <= Pos ? 0 : static_cast<u32>(Length - Pos);
}

void CFile::SetLength(int NewLength)
{
    if (m_pFileBuf) m_pFileBuf->SetLength(NewLength);
}

int CFile::Write(const void* pData, int NumBytes)
{
    return m_pFileBuf ? m_pFileBuf->Write(pData, NumBytes) : 0;
}

int CFile::WriteChar(char Char)
{
    return Write(&Char, 1);
}

int CFile::Read(void* pData, int NumBytes)
{
    return m_pFileBuf ? m_pFileBuf->Read(pData, NumBytes) : 0;
}

const void* CFile::ReadInPlace(int NumBytes)
{
    if (!m_pFileBuf) return nullptr;
    const void* pData = m_pFileBuf->ReadInPlace(NumBytes);
    // Only successful requests are counted, so the total matches what callers really received in
    // place.
    if (pData) m_NumBytesReadInPlace += static_cast<u32>(NumBytes);
    return pData;
}

void* CFile::DetachBuffer()
{
    return m_pFileBuf ? m_pFileBuf->DetachBuffer() : nullptr;
}

// Binary values: most significant byte first, whatever the machine.
template <class T> CFile& CFile::WriteBigEndian(T Value)
{
    // One-byte values never come here; their operators write the byte directly, as byte order
    // means nothing to them.
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    typedef std::conditional_t<sizeof(T) == 4, u32, u64> Bits;
    Bits Word;
    // Copies the bit pattern, so a float keeps its exact representation: 1.0f becomes 3F 80 00 00
    // in the file. The shifts below take the top byte first: 0x01020304 is shifted by 24, 16, 8
    // and 0 and written as 01 02 03 04.
    memcpy(&Word, &Value, sizeof Word);
    u8 Bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        Bytes[i] = static_cast<u8>(Word >> (8 * (sizeof(T) - 1 - i)));
    // The stream operators return the file, not a result, so a short write is not visible through
    // them.
    Write(Bytes, sizeof Bytes);
    return *this;
}

template <class T> CFile& CFile::ReadBigEndian(T& Value)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    typedef std::conditional_t<sizeof(T) == 4, u32, u64> Bits;
    u8 Bytes[sizeof(T)];
    // Value is assigned only after all bytes have arrived, which keeps the caller's default when
    // the data ends early.
    if (Read(Bytes, sizeof Bytes) != static_cast<int>(sizeof Bytes)) return *this;
    Bits Word = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        Word = static_cast<Bits>((Word << 8) | Bytes[i]);
    memcpy(&Value, &Word, sizeof Value);
    return *this;
}

CFile& CFile::operator<<(char Value)
{
    Write(&Value, 1);
    return *this;
}

CFile& CFile::operator<<(s8 Value)
{
    Write(&Value, 1);
    return *this;
}

CFile& CFile::operator<<(u8 Value)
{
    Write(&Value, 1);
    return *this;
}

CFile& CFile::operator<<(s32 Value)
{
    return WriteBigEndian(Value);
}

CFile& CFile::operator<<(u32 Value)
{
    return WriteBigEndian(Value);
}

CFile& CFile::operator<<(bool Value)
{
    return WriteBigEndian(static_cast<u32>(Value ? 1 : 0));
}

CFile& CFile::operator<<(float Value)
{
    return WriteBigEndian(Value);
}

CFile& CFile::operator<<(s64 Value)
{
    return WriteBigEndian(Value);
}

CFile& CFile::operator<<(u64 Value)
{
    return WriteBigEndian(Value);
}

CFile& CFile::operator<<(double Value)
{
    return WriteBigEndian(Value);
}

CFile& CFile::operator<<(const char* Text)
{
    // A null pointer is stored like an empty string, as a zero length alone; the two cannot be
    // told apart when read back. "abc" is stored as 00 00 00 03 61 62 63.
    const u32 Length = Text ? static_cast<u32>(strlen(Text)) : 0;
    *this << Length;
    if (Length) Write(Text, static_cast<int>(Length));
    return *this;
}

CFile& CFile::operator>>(char& Value)
{
    Read(&Value, 1);
    return *this;
}

CFile& CFile::operator>>(s8& Value)
{
    Read(&Value, 1);
    return *this;
}

CFile& CFile::operator>>(u8& Value)
{
    Read(&Value, 1);
    return *this;
}

CFile& CFile::operator>>(s32& Value)
{
    return ReadBigEndian(Value);
}

CFile& CFile::operator>>(u32& Value)
{
    return ReadBigEndian(Value);
}

CFile& CFile::operator>>(bool& Value)
{
    // Seeded with the current value, because a short read leaves Word alone and the old truth
    // value must then survive. Any nonzero word reads as true.
    u32 Word = Value ? 1 : 0;
    ReadBigEndian(Word);
    Value = Word != 0;
    return *this;
}

CFile& CFile::operator>>(float& Value)
{
    return ReadBigEndian(Value);
}

CFile& CFile::operator>>(s64& Value)
{
    return ReadBigEndian(Value);
}

CFile& CFile::operator>>(u64& Value)
{
    return ReadBigEndian(Value);
}

CFile& CFile::operator>>(double& Value)
{
    return ReadBigEndian(Value);
}

// Unlike operator>>, this tells the caller whether the length was really read, which the string
// readers need before they rely on it.
bool CFile::ReadLengthWord(u32* pLength)
{
    u8 Bytes[4];
    if (Read(Bytes, 4) != 4) return false;
    *pLength = (u32(Bytes[0]) << 24) | (u32(Bytes[1]) << 16) | (u32(Bytes[2]) << 8) | u32(Bytes[3]);
    return true;
}

CFile& CFile::operator>>(char* Text)
{
    errno = 0;
    u32 Length = 0;
    if (!ReadLengthWord(&Length) || Length > GetBytesLeft())
    {
        errno = ERANGE;
        return *this;
    }
    // The length has been checked against the bytes left, an int difference, so the cast cannot
    // overflow. The terminator goes after the bytes actually read, even when fewer arrive than
    // promised.
    const int NumRead = Read(Text, static_cast<int>(Length));
    Text[NumRead > 0 ? NumRead : 0] = 0;
    return *this;
}

bool CFile::ReadString(char* Buffer, u32 BufferSize)
{
    errno = 0;
    if (Buffer && BufferSize > 0) Buffer[0] = 0;
    u32 Length = 0;
    if (!ReadLengthWord(&Length) || Length > GetBytesLeft())
    {
        errno = ERANGE;
        return false;
    }
    // Equality is already too long because the terminator needs a byte: a buffer of 8 takes at
    // most 7 characters. A null buffer takes this path too, which makes the call skip the string.
    if (!Buffer || Length >= BufferSize)
    {
        // Too long for the buffer: step over it so the values after it still read.
        SeekRelative(static_cast<int>(Length));
        errno = ERANGE;
        return false;
    }
    const int NumRead = Read(Buffer, static_cast<int>(Length));
    Buffer[NumRead > 0 ? NumRead : 0] = 0;
    return static_cast<u32>(NumRead) == Length;
}

bool CFile::ReadAllocatedString(char** ppText)
{
    // The pointer must be null or come from new[], since it is released before anything is read,
    // even if the read then fails.
    delete[] * ppText;
    *ppText = nullptr;
    if (!m_pFileBuf) return false;
    u32 Length = 0;
    if (!ReadLengthWord(&Length)) return false;
    // The length comes from the file: never more than the bytes that follow it.
    if (Length > GetBytesLeft())
    {
        errno = ERANGE;
        return false;
    }
    // The limit above keeps Length within the range of int, so adding one for the terminator
    // cannot wrap around.
    char* pText = JNEW char[Length + 1];
    const int NumRead = Read(pText, static_cast<int>(Length));
    if (static_cast<u32>(NumRead) != Length)
    {
        delete[] pText;
        return false;
    }
    pText[Length] = 0;
    *ppText = pText;
    return true;
}

int CFile::WriteTextChars(const char* Text, int Length)
{
    if (!m_bUnicode) return Write(Text, Length);
    int Written = 0;
    for (int i = 0; i < Length; ++i)
    {
        // The cast to u8 keeps characters above 127 from being sign-extended. 'A' becomes 00 41,
        // so the returned count is two bytes per character.
        const u8 Unit[2] = {0, static_cast<u8>(Text[i])};
        Written += Write(Unit, 2);
    }
    return Written;
}

int CFile::WriteString(const CJString& Text)
{
    if (!m_pFileBuf) return 0;
    const int Length = Text.GetLen();
    if (m_bUnicode)
    {
        int Written = 0;
        for (int i = 0; i < Length; ++i)
        {
            const int Char = Text.GetAt(i);
            // High byte first, matching the FE FF mark: character 0x20AC is written as 20 AC.
            const u8 Unit[2] = {static_cast<u8>(Char >> 8), static_cast<u8>(Char)};
            Written += Write(Unit, 2);
        }
        return Written;
    }
    if (Text.IsUnicode())
    {
        // The raw storage of 16-bit characters would be meaningless here; the escape form keeps every character.
        const CJString Encoded = Text.EncodeUnicodeHex();
        return Write(Encoded.GetpChars(), Encoded.GetLen());
    }
    return Write(Text.GetpChars(), Length);
}

int CFile::WriteString(const char* Text)
{
    if (!m_pFileBuf || !Text) return 0;
    return WriteTextChars(Text, static_cast<int>(strlen(Text)));
}

void CFile::WriteLineEnd()
{
    // The line end and the next line's indentation in one write: object text is written a few characters at a time.
    static const char kEndAndTabs[] = "\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // The three bytes taken off are CR, LF and the string's terminator. At level 2 the call below
    // writes four characters, CR LF and two tabs; levels deeper than the constant holds get their
    // remaining tabs from the loop.
    constexpr u32 kMaxTabs = sizeof kEndAndTabs - 3;
    const u32 Tabs = m_bIndent ? m_IndentLevel : 0;
    WriteTextChars(kEndAndTabs, static_cast<int>(2 + std::min(Tabs, kMaxTabs)));
    for (u32 i = kMaxTabs; i < Tabs; ++i)
        WriteTextChars("\t", 1);
    ++m_LineNumber;
}

void CFile::WriteLine(const char* Text)
{
    if (!m_pFileBuf) return;
    if (Text) WriteTextChars(Text, static_cast<int>(strlen(Text)));
    WriteLineEnd();
}

void CFile::WriteEncoded(const CJString& Text)
{
    if (Text.IsUnicode() && !m_bUnicode)
    {
        const CJString Encoded = Text.EncodeUnicodeHex();
        Write(Encoded.GetpChars(), Encoded.GetLen());
        return;
    }
    WriteString(Text);
}

void CFile::WriteLine(const CJString& Text)
{
    if (!m_pFileBuf) return;
    WriteEncoded(Text);
    WriteLineEnd();
}

void CFile::WriteRawLine(const CJString& Text)
{
    if (!m_pFileBuf) return;
    WriteString(Text);
    WriteLineEnd();
}

void CFile::Indent()
{
    if (!m_bIndent) return;
    ++m_IndentLevel;
    // The tabs of the current line were already written by the previous line end, so the extra one
    // has to be added now. Call this at the start of a line, before its text.
    WriteTextChars("\t", 1);
}

void CFile::Outdent()
{
    if (!m_bIndent || m_IndentLevel == 0) return;
    --m_IndentLevel;
    // Steps back over one tab, which takes two bytes in a 16-bit file. This relies on the last
    // thing written being an indentation tab, so it belongs directly after a line end.
    SeekRelative(m_bUnicode ? -2 : -1);
}

bool CFile::ReadLine(CJString& Line)
{
    if (!m_pFileBuf) return false;
    if (m_bUnicode)
    {
        if (!m_pFileBuf->ReadLineUnicode(Line)) return false;
        ++m_LineNumber;
        if (Line.IsAscii()) Line.ConvertToAscii();
        return true;
    }
    if (!m_pFileBuf->ReadLine(Line)) return false;
    ++m_LineNumber;
    return true;
}

bool CFile::ReadLine(char* Buffer, int Size)
{
    CJString Line;
    if (!ReadLine(Line)) return false;
    const int Length = Line.GetLen();
    if (!Buffer || Length + 1 > Size) return false;
    memcpy(Buffer, Line.GetpChars(), static_cast<size_t>(Length) + 1);
    return true;
}

bool CFile::ReadNonBlankLine(CJString& Line)
{
    // Skipped lines still advance the line number, so it keeps matching the position in the file.
    while (ReadLine(Line))
        if (!IsBlankLine(Line)) return true;
    return false;
}

bool CFile::CopyWithin(int DestPos, int SourcePos, int NumBytes)
{
    if (!m_pFileBuf) return false;
    if (DestPos == SourcePos || NumBytes == 0) return true;
    // Chunks are copied from front to back, which suits only moves towards the start; in the other
    // direction an overlapping write could destroy source bytes not yet read.
    if (DestPos > SourcePos || NumBytes < 0 || DestPos < 0) return false;
    const int ChunkSize = NumBytes < kChunkSize ? NumBytes : kChunkSize;
    std::unique_ptr<u8[]> pChunk = NewChunk(ChunkSize);
    while (NumBytes > 0)
    {
        const int Count = NumBytes < ChunkSize ? NumBytes : ChunkSize;
        // Source and destination share one position, so each chunk has to seek before both the
        // read and the write. 150000 bytes move as 65536, 65536 and 18928. The file keeps its
        // length; a caller closing a gap must shorten it afterwards.
        if (!Seek(SourcePos) || Read(pChunk.get(), Count) != Count) return false;
        if (!Seek(DestPos) || Write(pChunk.get(), Count) != Count) return false;
        SourcePos += Count;
        DestPos += Count;
        NumBytes -= Count;
    }
    return true;
}

bool CFile::CompareContents(CFile* pOther)
{
    const int Length = GetLength();
    // Different lengths settle the answer without reading. Closed files report length 0, so two of
    // them compare as equal.
    if (!pOther || Length != pOther->GetLength()) return false;
    if (Length == 0) return true;
    // Both positions are moved and not restored.
    Seek(0);
    pOther->Seek(0);
    const int ChunkSize = Length < kChunkSize ? Length : kChunkSize;
    std::unique_ptr<u8[]> pMine = NewChunk(ChunkSize);
    std::unique_ptr<u8[]> pTheirs = NewChunk(ChunkSize);
    for (int Done = 0; Done < Length;)
    {
        const int Count = Length - Done < ChunkSize ? Length - Done : ChunkSize;
        if (Read(pMine.get(), Count) != Count || pOther->Read(pTheirs.get(), Count) != Count) return false;
        if (memcmp(pMine.get(), pTheirs.get(), static_cast<size_t>(Count)) != 0) return false;
        Done += Count;
    }
    return true;
}

bool CopyFileContents(CFile* pSource, CFile* pDest, FileProgressFunction Progress)
{
    if (!pSource || !pDest || !pSource->IsOpen() || !pDest->IsOpen()) return false;
    // Only the position of the destination is reset, not its length: bytes beyond the source's
    // length remain if the destination was longer.
    if (!pSource->Seek(0) || !pDest->Seek(0)) return false;
    if (Progress) Progress(0.0f);
    const int Length = pSource->GetLength();
    // An empty source still gets a one-byte block; the loop is then skipped and the progress goes
    // straight from 0 to 1.
    const int ChunkSize = Length < kCopyChunkSize ? (Length > 0 ? Length : 1) : kCopyChunkSize;
    std::unique_ptr<u8[]> pChunk = NewChunk(ChunkSize);
    for (int Done = 0; Done < Length;)
    {
        // Reports the fraction before the chunk is copied: for 1000000 bytes the loop passes 0.0
        // and about 0.52, and 1.0 follows only after complete success.
        if (Progress) Progress(static_cast<float>(Done) / static_cast<float>(Length));
        const int Count = Length - Done < ChunkSize ? Length - Done : ChunkSize;
        if (pSource->Read(pChunk.get(), Count) != Count) return false;
        if (pDest->Write(pChunk.get(), Count) != Count) return false;
        Done += Count;
    }
    if (Progress) Progress(1.0f);
    return true;
}

bool CopyFileTo(CFile* pSource, const char* DestName, int DestFlags, FileProgressFunction Progress)
{
    CFile Dest;
    if (!Dest.Open(DestName, DestFlags | CFile::modeWrite | CFile::modeCreate)) return false;
    const bool bCopied = CopyFileContents(pSource, &Dest, Progress);
    // Closing comes first so that it happens whatever the copy returned, and a failure to store
    // the last bytes also makes the copy fail.
    return Dest.Close() && bCopied;
}

bool CopyFile(const char* SourceName, int SourceFlags, const char* DestName, int DestFlags,
              FileProgressFunction Progress)
{
    CFile Source;
    // The source is opened before the destination, so a source that cannot be opened leaves an
    // existing destination file untouched.
    if (!Source.Open(SourceName, SourceFlags | CFile::modeRead)) return false;
    return CopyFileTo(&Source, DestName, DestFlags, Progress);
}

u32 GetFileBufCRC32(CFileBuf* pBuffer)
{
    u32 Crc = InitCRC32();
    // A null buffer gives the checksum of empty data, the same as a buffer of length 0.
    if (!pBuffer) return FinishCRC32(Crc);
    pBuffer->Seek(0);
    const int Length = pBuffer->GetLength();
    const int ChunkSize = Length < kChunkSize ? (Length > 0 ? Length : 1) : kChunkSize;
    std::unique_ptr<u8[]> pChunk = NewChunk(ChunkSize);
    for (int Done = 0; Done < Length;)
    {
        const int Count = Length - Done < ChunkSize ? Length - Done : ChunkSize;
        const int NumRead = pBuffer->Read(pChunk.get(), Count);
        // Shorter reads are accepted and the loop goes on from there; a read that yields nothing
        // ends it, since it would otherwise never finish.
        if (NumRead <= 0) break;
        Crc = UpdateCRC32(Crc, pChunk.get(), NumRead);
        Done += NumRead;
    }
    return FinishCRC32(Crc);
}

bool ReadFileIntoBuffer(const char* Name, void* pBuffer, int Size)
{
    CFile File;
    if (!File.Open(Name, CFile::modeRead)) return false;
    // On a length mismatch nothing is read and the caller's buffer stays as it was.
    return File.GetLength() == Size && File.Read(pBuffer, Size) == Size;
}

bool WriteBufferToFile(const char* Name, const void* pData, int Size)
{
    CFile File;
    if (!File.Open(Name, CFile::modeWrite | CFile::modeCreate)) return false;
    // A Size of zero or less writes nothing but still creates or empties the file, and counts as
    // success if closing succeeds.
    const bool bWritten = Size <= 0 || File.Write(pData, Size) == Size;
    return File.Close() && bWritten;
}
