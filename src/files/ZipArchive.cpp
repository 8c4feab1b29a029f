// CZipArchive: reading the central directory, look-ups, enumeration, entry buffers and rewriting.
#include "files/ZipArchive.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "files/FileSystem.h"
#include "files/ZipFileBuf.h"
#include "foundation/Debug.h"
#include "foundation/HalPath.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr u32 kLocalHeaderSignature = 0x04034B50; // "PK" 3 4
constexpr u32 kCentralSignature = 0x02014B50;     // "PK" 1 2
constexpr u32 kEndSignature = 0x06054B50;         // "PK" 5 6
constexpr u32 kEndSignatureVariant = 0x0605564B;  // "KV" 5 6
constexpr u32 kLocalHeaderSize = 30;
constexpr u32 kCentralRecordSize = 46;
constexpr u32 kEndRecordSize = 22;
constexpr u32 kMaxCommentLength = 0xFFFF;
constexpr u32 kZip64EndSignature = 0x06064B50;     // "PK" 6 6
constexpr u32 kZip64LocatorSignature = 0x07064B50; // "PK" 6 7
constexpr u32 kZip64EndRecordSize = 56;
constexpr u32 kZip64LocatorSize = 20;
constexpr u16 kZip64ExtraId = 0x0001;
constexpr u16 kZip64Version = 45; // 4.5: the version that brought zip64 records
constexpr u16 kDataDescriptorFlag = 0x0008;
constexpr int kCopyChunkSize = 65536;

// Zip records are little-endian whatever the machine.
u16 GetLE16(const u8* p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

u32 GetLE32(const u8* p)
{
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

u64 GetLE64(const u8* p)
{
    return u64(GetLE32(p)) | (u64(GetLE32(p + 4)) << 32);
}

void PutLE16(u8* p, u16 Value)
{
    p[0] = static_cast<u8>(Value);
    p[1] = static_cast<u8>(Value >> 8);
}

void PutLE32(u8* p, u32 Value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<u8>(Value >> (8 * i));
}

void PutLE64(u8* p, u64 Value)
{
    PutLE32(p, static_cast<u32>(Value));
    PutLE32(p + 4, static_cast<u32>(Value >> 32));
}

bool IsEndSignature(u32 Signature)
{
    return Signature == kEndSignature || Signature == kEndSignatureVariant;
}

// Entry names become item names and save paths: no absolute paths, no drive letters, no way out of the folder.
bool IsSafeEntryName(const char* Name, u32 Length)
{
    if (Length == 0 || memchr(Name, 0, Length)) return false;
    if (Name[0] == '/' || Name[0] == '\\') return false;
    if (Length >= 2 && Name[1] == ':') return false;
    u32 Start = 0;
    for (u32 i = 0; i <= Length; ++i)
    {
        if (i < Length && Name[i] != '/' && Name[i] != '\\') continue;
        if (i - Start == 2 && Name[Start] == '.' && Name[Start + 1] == '.') return false;
        Start = i + 1;
    }
    return true;
}

// The length of the folder part of Name: up to and with the last '/' or '\\'.
int FolderLength(const char* Name)
{
    int Length = 0;
    for (int i = 0; Name[i]; ++i)
        if (Name[i] == '/' || Name[i] == '\\') Length = i + 1;
    return Length;
}

// Sizes and offsets too large for their 32-bit fields (0xFFFFFFFF there) are in the record's zip64 extra field, in
// field order. False when one is missing or does not fit 32 bits (the archive is then beyond this reader anyway).
bool ReadZip64Fields(CZipEntry* pEntry, const u8* pExtra, u32 ExtraLength)
{
    u32* Fields[] = {&pEntry->m_UncompressedSize, &pEntry->m_CompressedSize, &pEntry->m_LocalHeaderOffset};
    bool bNeeded = false;
    for (u32* pField : Fields)
        bNeeded = bNeeded || *pField == 0xFFFFFFFF;
    if (!bNeeded) return true;
    for (u32 Pos = 0; Pos + 4 <= ExtraLength;)
    {
        const u16 Id = GetLE16(pExtra + Pos);
        const u32 Size = GetLE16(pExtra + Pos + 2);
        Pos += 4;
        if (Size > ExtraLength - Pos) return false;
        if (Id == kZip64ExtraId)
        {
            u32 Used = 0;
            for (u32* pField : Fields)
            {
                if (*pField != 0xFFFFFFFF) continue;
                if (Used + 8 > Size) return false;
                const u64 Value = GetLE64(pExtra + Pos + Used);
                if (Value >= 0xFFFFFFFF) return false;
                *pField = static_cast<u32>(Value);
                Used += 8;
            }
            return true;
        }
        Pos += Size;
    }
    return false;
}

// The 42 bytes after a central record's signature.
void ReadCentralFields(CZipEntry* pEntry, const u8* p)
{
    pEntry->m_VersionMadeBy = GetLE16(p + 0);
    pEntry->m_VersionNeeded = GetLE16(p + 2);
    pEntry->m_Flags = GetLE16(p + 4);
    pEntry->m_CompressionMethod = GetLE16(p + 6);
    pEntry->m_Time = GetLE16(p + 8);
    pEntry->m_Date = GetLE16(p + 10);
    pEntry->m_CRC32 = GetLE32(p + 12);
    pEntry->m_CompressedSize = GetLE32(p + 16);
    pEntry->m_UncompressedSize = GetLE32(p + 20);
    pEntry->m_NameLength = GetLE16(p + 24);
    pEntry->m_ExtraLength = GetLE16(p + 26);
    pEntry->m_CommentLength = GetLE16(p + 28);
    pEntry->m_DiskNumberStart = GetLE16(p + 30);
    pEntry->m_InternalAttributes = GetLE16(p + 32);
    pEntry->m_ExternalAttributes = GetLE32(p + 34);
    pEntry->m_LocalHeaderOffset = GetLE32(p + 38);
}

void WriteCentralFields(const CZipEntry& Entry, u8* p)
{
    PutLE16(p + 0, Entry.m_VersionMadeBy);
    PutLE16(p + 2, Entry.m_VersionNeeded);
    PutLE16(p + 4, Entry.m_Flags);
    PutLE16(p + 6, Entry.m_CompressionMethod);
    PutLE16(p + 8, Entry.m_Time);
    PutLE16(p + 10, Entry.m_Date);
    PutLE32(p + 12, Entry.m_CRC32);
    PutLE32(p + 16, Entry.m_CompressedSize);
    PutLE32(p + 20, Entry.m_UncompressedSize);
    PutLE16(p + 24, Entry.m_NameLength);
    PutLE16(p + 26, Entry.m_ExtraLength);
    PutLE16(p + 28, Entry.m_CommentLength);
    PutLE16(p + 30, Entry.m_DiskNumberStart);
    PutLE16(p + 32, Entry.m_InternalAttributes);
    PutLE32(p + 34, Entry.m_ExternalAttributes);
    PutLE32(p + 38, Entry.m_LocalHeaderOffset);
}

// The stored name: the full name without the mount prefix.
const char* StoredName(const CZipEntry& Entry)
{
    return Entry.m_pName + strlen(Entry.m_pName) - Entry.m_NameLength;
}

bool CopyRange(CFile* pSource, CFile* pDest, u32 NumBytes)
{
    if (NumBytes == 0) return true;
    const int ChunkSize = NumBytes < u32(kCopyChunkSize) ? static_cast<int>(NumBytes) : kCopyChunkSize;
    std::unique_ptr<u8[]> pChunk(JNEW u8[static_cast<size_t>(ChunkSize)]);
    if (!pSource->Seek(0) || !pDest->Seek(0)) return false;
    while (NumBytes > 0)
    {
        const int Count = NumBytes < u32(ChunkSize) ? static_cast<int>(NumBytes) : ChunkSize;
        if (pSource->Read(pChunk.get(), Count) != Count || pDest->Write(pChunk.get(), Count) != Count) return false;
        NumBytes -= static_cast<u32>(Count);
    }
    return true;
}

// FNV-1a over the name with ASCII capitals folded, as StrICmp folds them.
u32 HashNameNoCase(const char* Name)
{
    u32 Hash = 2166136261u;
    for (; *Name; ++Name)
    {
        u32 Char = static_cast<u8>(*Name);
        if (Char >= 'A' && Char <= 'Z') Char += 'a' - 'A';
        Hash = (Hash ^ Char) * 16777619u;
    }
    return Hash;
}

bool EndsWithNoCase(const char* Text, int Length, const char* Suffix, int SuffixLength)
{
    return Length >= SuffixLength && StrICmp(Text + Length - SuffixLength, Suffix) == 0;
}
} // namespace

CZipArchive::CZipArchive() : m_EndSignature(kEndSignature) {}

CZipArchive::~CZipArchive()
{
    Close();
}

void CZipArchive::FreeDirectory()
{
    DiscardCopy();
    if (m_pFile) m_pFile->Close();
    m_pFile.reset();
    m_pEntries.reset();
    m_pNameIndex.reset();
    m_pNameHash.reset();
    m_NameHashMask = 0;
    m_pNames.reset();
    m_NumEntries = 0;
    m_bDirectoryRead = 0;
    m_bDirectoryChanged = 0;
    m_DirectoryStart = 0;
}

void CZipArchive::Close()
{
    FreeDirectory();
    m_FileName.Empty();
    m_Prefix.Empty();
    m_bDirectoryFailed = 0;
    m_bFailureReported = 0;
    m_Error.Empty();
}

int CZipArchive::Init(const char* FileName, int Writable, const char* Prefix, int Defer, int OpenFlags)
{
    Close();
    m_bWritable = Writable;
    m_OpenFlags = OpenFlags;
    m_FileName = FileName ? FileName : "";
    m_Prefix = (Prefix && Prefix[0] != '/') ? Prefix : "";
    m_bKeepOpen = Defer ? 0 : 1;
    if (Defer) return 1;
    return ReadDirectory();
}

int CZipArchive::Fail(const char* Reason)
{
    FreeDirectory();
    m_bDirectoryFailed = 1;
    m_Error.Format("%s: %s", m_FileName.GetpChars(), Reason);
    return 0;
}

bool CZipArchive::EnsureFileOpen()
{
    if (!m_pFile) m_pFile.reset(JNEW CFile);
    if (m_pFile->IsOpen()) return true;
    if (m_FileName.IsEmpty()) return false;
    return m_pFile->Open(m_FileName.GetpChars(), m_OpenFlags | CFile::modeArchiveFile | CFile::modeRead);
}

void CZipArchive::CloseFileIfUnused()
{
    if (m_UseCount == 0 && !m_bKeepOpen && !m_bRewriting && m_pFile && m_pFile->IsOpen()) m_pFile->Close();
}

// Finds the central directory from the end record: the last one within the archive comment's reach whose comment
// runs exactly to the end of the file, followed to the zip64 end record when a locator stands before it. Without an
// end record, or with the offset left unknown (0xFFFFFFFF) and no zip64 record, the local headers are walked from
// the start of the file.
bool CZipArchive::FindDirectory(u32 FileLength, CDirectoryBounds* pBounds)
{
    *pBounds = CDirectoryBounds();
    if (FileLength >= kEndRecordSize)
    {
        // The end record and the longest comment, in one read.
        const u32 TailSize = std::min(FileLength, kEndRecordSize + kMaxCommentLength);
        const u32 TailStart = FileLength - TailSize;
        std::unique_ptr<u8[]> pTail(JNEW u8[TailSize]);
        if (!m_pFile->Seek(static_cast<int>(TailStart)) ||
            m_pFile->Read(pTail.get(), static_cast<int>(TailSize)) != static_cast<int>(TailSize))
            return false;
        for (u32 i = TailSize - kEndRecordSize + 1; i-- > 0;)
        {
            const u8* pRecord = pTail.get() + i;
            if (!IsEndSignature(GetLE32(pRecord)) || i + kEndRecordSize + GetLE16(pRecord + 20) != TailSize) continue;
            const u32 EndRecordPos = TailStart + i;
            m_EndSignature = GetLE32(pRecord);
            pBounds->m_Count = GetLE16(pRecord + 10);
            if (EndRecordPos >= kZip64LocatorSize + kZip64EndRecordSize)
            {
                u8 Locator[kZip64LocatorSize];
                if (!m_pFile->Seek(static_cast<int>(EndRecordPos - kZip64LocatorSize)) ||
                    m_pFile->Read(Locator, kZip64LocatorSize) != int(kZip64LocatorSize))
                    return false;
                if (GetLE32(Locator) == kZip64LocatorSignature)
                    return ReadZip64EndRecord(EndRecordPos - kZip64LocatorSize, GetLE64(Locator + 8), pBounds);
            }
            const u32 Offset = GetLE32(pRecord + 16);
            if (Offset == 0xFFFFFFFF) break;
            pBounds->m_Start = Offset;
            pBounds->m_End = EndRecordPos;
            return Offset <= EndRecordPos;
        }
    }

    // No end record (or no offset in it): walk the local headers from the start.
    pBounds->m_bWalked = true;
    u64 Pos = 0;
    for (;;)
    {
        u8 Header[kLocalHeaderSize];
        if (Pos + 4 > FileLength || !m_pFile->Seek(static_cast<int>(Pos)) || m_pFile->Read(Header, 4) != 4)
            return false;
        const u32 Signature = GetLE32(Header);
        if (Signature == kCentralSignature)
        {
            pBounds->m_Start = static_cast<u32>(Pos);
            pBounds->m_End = FileLength;
            return true;
        }
        if (Signature != kLocalHeaderSignature || m_pFile->Read(Header + 4, 26) != 26) return false;
        Pos += kLocalHeaderSize + u64(GetLE16(Header + 26)) + GetLE16(Header + 28) + GetLE32(Header + 18);
    }
}

// The zip64 end record that the locator at LocatorPos points to: it must lie before the locator, and the directory
// before it.
bool CZipArchive::ReadZip64EndRecord(u32 LocatorPos, u64 RecordPos, CDirectoryBounds* pBounds)
{
    u8 Record[kZip64EndRecordSize];
    if (RecordPos + kZip64EndRecordSize > LocatorPos || !m_pFile->Seek(static_cast<int>(RecordPos)) ||
        m_pFile->Read(Record, kZip64EndRecordSize) != int(kZip64EndRecordSize) || GetLE32(Record) != kZip64EndSignature)
        return false;
    const u64 Start = GetLE64(Record + 48);
    if (Start > RecordPos) return false;
    pBounds->m_Start = static_cast<u32>(Start);
    pBounds->m_End = static_cast<u32>(RecordPos);
    pBounds->m_Count = GetLE64(Record + 32);
    pBounds->m_bExactCount = true;
    return true;
}

int CZipArchive::ReadDirectory()
{
    FreeDirectory();
    m_bDirectoryFailed = 0;
    m_bFailureReported = 0;
    m_Error.Empty();
    if (!EnsureFileOpen()) return Fail("cannot be opened");
    const int Length = m_pFile->GetLength();
    if (Length <= 0) return Fail("is empty");
    const u32 FileLength = static_cast<u32>(Length);

    CDirectoryBounds Bounds;
    if (!FindDirectory(FileLength, &Bounds)) return Fail("has no central directory");
    const u32 Start = Bounds.m_Start;
    const u32 End = Bounds.m_End;
    const bool bWalked = Bounds.m_bWalked;

    // The whole directory in one read; its size is bounded by the file's.
    const u32 Size = End - Start;
    std::unique_ptr<u8[]> pDirectory(JNEW u8[Size + 1]);
    if (!m_pFile->Seek(static_cast<int>(Start)) || m_pFile->Read(pDirectory.get(), static_cast<int>(Size)) != int(Size))
        return Fail("cannot be read");

    // First pass: count the records and measure the names.
    const u32 PrefixLength = static_cast<u32>(m_Prefix.GetLen());
    u32 NumFound = 0;
    u64 NamesSize = 0;
    u32 Pos = 0;
    const u8* p = pDirectory.get();
    while (Pos + 4 <= Size && GetLE32(p + Pos) == kCentralSignature)
    {
        if (Pos + kCentralRecordSize > Size) return Fail("has a damaged directory");
        const u32 RecordSize =
            kCentralRecordSize + GetLE16(p + Pos + 28) + GetLE16(p + Pos + 30) + GetLE16(p + Pos + 32);
        if (RecordSize > Size - Pos) return Fail("has a damaged directory");
        NamesSize += PrefixLength + GetLE16(p + Pos + 28) + 1;
        ++NumFound;
        Pos += RecordSize;
    }
    if (bWalked)
    {
        if (Pos + 4 > Size || !IsEndSignature(GetLE32(p + Pos))) return Fail("has a damaged directory");
        m_EndSignature = GetLE32(p + Pos);
    }
    // An end record that announces entries, or a directory, must lead to a central record: one that points
    // elsewhere (an archive appended to another file, whose offsets miss by the other file's length) is damaged,
    // not empty.
    else if (NumFound == 0 && (Size > 0 || Bounds.m_Count > 0))
        return Fail("has a damaged directory");
    // The end record's count is 16 bits wide: 0xFFFF stands for "see the directory", as do the low bits of a
    // larger count; a zip64 end record's count is exact. A smaller count reads only that many records.
    u32 Count = NumFound;
    if (!bWalked && (Bounds.m_bExactCount || (Bounds.m_Count != 0xFFFF && Bounds.m_Count != (NumFound & 0xFFFF))))
        Count = static_cast<u32>(std::min<u64>(NumFound, Bounds.m_Count));

    m_pEntries.reset(JNEW CZipEntry[Count > 0 ? Count : 1]);
    m_pNameIndex.reset(JNEW u32[Count > 0 ? Count : 1]);
    m_pNames.reset(JNEW char[NamesSize + 1]);
    char* pName = m_pNames.get();
    Pos = 0;
    for (u32 i = 0; i < Count; ++i)
    {
        CZipEntry& Entry = m_pEntries[i];
        ReadCentralFields(&Entry, p + Pos + 4);
        Entry.m_Reported = 0;
        Entry.m_DataOffset = 0;
        const char* pStored = reinterpret_cast<const char*>(p + Pos + kCentralRecordSize);
        if (Entry.m_CompressionMethod != 0)
        {
            CJString Message;
            Message.Format("%s has been created using an unsupported type of compression.  All zip archives must "
                           "be created with compression set to none or a type of compression supported by the game "
                           "engine.",
                           m_FileName.GetpChars());
            Log(ELogLevel::Error, "Compressed Zip File Found: %s", Message.GetpChars());
            Fail("holds a compressed entry");
            m_bFailureReported = 1;
            return 0;
        }
        if (!IsSafeEntryName(pStored, Entry.m_NameLength)) return Fail("holds an entry name that leaves its folder");
        if (!ReadZip64Fields(&Entry, p + Pos + kCentralRecordSize + Entry.m_NameLength, Entry.m_ExtraLength))
            return Fail("has a damaged directory");
        // Stored data: both sizes agree, and the local header, name and data lie before the directory. Sizes
        // must also fit the signed lengths of file buffers.
        if (Entry.m_CompressedSize != Entry.m_UncompressedSize || Entry.m_UncompressedSize > u32(INT_MAX) ||
            u64(Entry.m_LocalHeaderOffset) + kLocalHeaderSize + Entry.m_NameLength + Entry.m_CompressedSize > Start)
            return Fail("holds an entry outside the archive");
        Entry.m_pName = pName;
        memcpy(pName, m_Prefix.GetpChars(), PrefixLength);
        memcpy(pName + PrefixLength, pStored, Entry.m_NameLength);
        pName += PrefixLength + Entry.m_NameLength;
        *pName++ = 0;
        Pos += kCentralRecordSize + Entry.m_NameLength + Entry.m_ExtraLength + Entry.m_CommentLength;
    }
    m_NumEntries = Count;
    m_DirectoryStart = Start;
    SortEntries();
    // Each entry ends at or before the next one's local header: rewriting one must never write over another.
    for (u32 i = 0; i + 1 < Count; ++i)
    {
        const CZipEntry& Entry = m_pEntries[i];
        if (u64(Entry.m_LocalHeaderOffset) + kLocalHeaderSize + Entry.m_NameLength + Entry.m_CompressedSize >
            m_pEntries[i + 1].m_LocalHeaderOffset)
            return Fail("holds overlapping entries");
    }
    m_bDirectoryRead = 1;
    CloseFileIfUnused();
    return 1;
}

int CZipArchive::EnsureDirectoryRead()
{
    if (m_bDirectoryRead) return 1;
    if (m_bDirectoryFailed || m_FileName.IsEmpty()) return 0;
    if (ReadDirectory()) return 1;
    if (!m_bFailureReported)
    {
        CJString Message;
        Message.Format("There is something wrong with %s.  It may be an empty or damaged archive.",
                       m_FileName.GetpChars());
        Log(ELogLevel::Error, "FATAL ERROR IN ZIP: %s", Message.GetpChars());
    }
    return 0;
}

void CZipArchive::SortEntries()
{
    CZipEntry* pEntries = m_pEntries.get();
    std::sort(pEntries, pEntries + m_NumEntries,
              [](const CZipEntry& A, const CZipEntry& B) { return A.m_LocalHeaderOffset < B.m_LocalHeaderOffset; });
    u32* pIndex = m_pNameIndex.get();
    for (u32 i = 0; i < m_NumEntries; ++i)
        pIndex[i] = i;
    std::sort(pIndex, pIndex + m_NumEntries,
              [pEntries](u32 A, u32 B) { return StrICmp(pEntries[A].m_pName, pEntries[B].m_pName) < 0; });

    // The hash table finds a name in constant time whatever the entry count; at most half its slots are used.
    u32 Slots = 16;
    while (Slots < 2 * m_NumEntries)
        Slots *= 2;
    m_pNameHash.reset(JNEW CNameSlot[Slots]);
    memset(static_cast<void*>(m_pNameHash.get()), 0, Slots * sizeof(CNameSlot));
    m_NameHashMask = Slots - 1;
    for (u32 Position = 0; Position < m_NumEntries; ++Position)
    {
        const u32 Hash = HashNameNoCase(pEntries[pIndex[Position]].m_pName);
        u32 Slot = Hash & m_NameHashMask;
        while (m_pNameHash[Slot].m_PositionPlusOne)
            Slot = (Slot + 1) & m_NameHashMask;
        m_pNameHash[Slot].m_Hash = Hash;
        m_pNameHash[Slot].m_PositionPlusOne = Position + 1;
    }
}

int CZipArchive::MatchesPrefix(const char* Text, int Length, int AllowShorter) const
{
    const int PrefixLength = m_Prefix.GetLen();
    if (!AllowShorter && Length < PrefixLength) return 0;
    const int Count = Length < PrefixLength ? Length : PrefixLength;
    return StrNICmp(Text, m_Prefix.GetpChars(), static_cast<u32>(Count)) == 0;
}

CZipEntry* CZipArchive::FindEntry(const char* Name, u32* pPosition)
{
    if (m_pNameHash)
    {
        const u32 Hash = HashNameNoCase(Name);
        for (u32 Slot = Hash & m_NameHashMask; m_pNameHash[Slot].m_PositionPlusOne; Slot = (Slot + 1) & m_NameHashMask)
        {
            if (m_pNameHash[Slot].m_Hash != Hash) continue;
            const u32 Position = m_pNameHash[Slot].m_PositionPlusOne - 1;
            CZipEntry* pEntry = &m_pEntries[m_pNameIndex[Position]];
            if (StrICmp(pEntry->m_pName, Name) != 0) continue;
            if (pPosition) *pPosition = Position;
            return pEntry;
        }
        if (!pPosition) return nullptr;
    }
    // The position in name order where Name would be.
    int Low = 0;
    int High = static_cast<int>(m_NumEntries) - 1;
    while (Low <= High)
    {
        const int Mid = (Low + High) / 2;
        CZipEntry* pEntry = &m_pEntries[m_pNameIndex[Mid]];
        const int Order = StrICmp(pEntry->m_pName, Name);
        if (Order == 0)
        {
            if (pPosition) *pPosition = static_cast<u32>(Mid);
            return pEntry;
        }
        if (Order < 0)
            Low = Mid + 1;
        else
            High = Mid - 1;
    }
    if (pPosition) *pPosition = static_cast<u32>(Low);
    return nullptr;
}

bool CZipArchive::BelongsHere(const char* Name) const
{
    return Name && MatchesPrefix(Name, FolderLength(Name), 0);
}

int CZipArchive::Exists(const char* Name)
{
    if (!EnsureDirectoryRead() || !BelongsHere(Name)) return 0;
    return FindEntry(Name, nullptr) != nullptr;
}

int CZipArchive::CanWriteFile(const char* Name, int* pResult)
{
    if (!EnsureDirectoryRead() || !BelongsHere(Name) || !FindEntry(Name, nullptr)) return 0;
    *pResult = m_bWritable ? ::CanWriteFile(m_FileName.GetpChars(), m_OpenFlags) : 0;
    return 1;
}

int CZipArchive::IsNewer(const char* Name, const char* OtherName)
{
    if (!EnsureDirectoryRead() || !BelongsHere(Name)) return 0;
    return ::IsNewer(m_FileName.GetpChars(), m_OpenFlags, OtherName, 0);
}

u64 CZipArchive::GetFileTime(const char* Name)
{
    if (!EnsureDirectoryRead() || !BelongsHere(Name)) return 0;
    if (CZipEntry* pEntry = FindEntry(Name, nullptr)) return HalDosDateTimeToFileTime(pEntry->m_Date, pEntry->m_Time);
    return ::GetFileTime(m_FileName.GetpChars(), m_OpenFlags, 0);
}

void CZipArchive::EnumerateFiles(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs)
{
    if (!EnsureDirectoryRead()) return;
    for (int i = 0; i < Inputs.GetNumExtensions(); ++i)
        EnumerateExtension(pCallback, Inputs, Inputs.GetExtension(i).GetpChars());
}

void CZipArchive::EnumerateExtension(CEnumerateFilesCallback* pCallback, const CFileEnumInputs& Inputs,
                                     const char* Extension)
{
    const char* Folder = Inputs.GetFolder() ? Inputs.GetFolder() : "";
    const int F = static_cast<int>(strlen(Folder));
    if (!MatchesPrefix(Folder, F, 1)) return;
    CJString Suffix;
    if (*Extension) Suffix.Format(".%s", Extension);
    const int SuffixLength = Suffix.GetLen();
    const char* FolderPrefix = Inputs.GetFolderPrefix() ? Inputs.GetFolderPrefix() : "";
    const u32 FolderPrefixLength = static_cast<u32>(strlen(FolderPrefix));
    const int Mode = Inputs.GetRecursive();
    const bool bNameOnly = Inputs.GetPathAndNameFlag() == ENUM_NAME_ONLY;
    CJString LastReported;

    u32 Start = 0;
    FindEntry(Folder, &Start);
    for (u32 Position = Start; Position < m_NumEntries; ++Position)
    {
        CZipEntry& Entry = m_pEntries[m_pNameIndex[Position]];
        const char* Name = Entry.m_pName;
        if (StrNICmp(Name, Folder, static_cast<u32>(F)) != 0) break;
        const char* Rest = Name + F;
        const int NameLength = static_cast<int>(strlen(Name));
        const int RestFolderLength = FolderLength(Rest);

        if (!Inputs.GetFoldersFlag())
        {
            // A folder entry is no file.
            if (NameLength == RestFolderLength + F) continue;
            if (SuffixLength && !EndsWithNoCase(Name, NameLength, Suffix.GetpChars(), SuffixLength)) continue;
            if (Mode == 1)
            {
                bool bDashFolder = Rest[0] == '-' && RestFolderLength > 0;
                for (int i = 0; i + 1 < RestFolderLength && !bDashFolder; ++i)
                    bDashFolder = (Rest[i] == '/' || Rest[i] == '\\') && Rest[i + 1] == '-';
                if (bDashFolder) continue;
            }
            const u64 Time = HalDosDateTimeToFileTime(Entry.m_Date, Entry.m_Time);
            const char* Reported = bNameOnly ? Name + FolderLength(Name) : Name;
            Entry.m_Reported = static_cast<u32>(ReportFile(pCallback, Reported, Entry.m_UncompressedSize,
                                                           static_cast<u32>(Time >> 32), static_cast<u32>(Time)));
            continue;
        }

        // Folders: each component of the folder part below the requested folder.
        int ComponentStart = 0;
        while (ComponentStart < RestFolderLength)
        {
            int ComponentEnd = ComponentStart;
            while (Rest[ComponentEnd] != '/' && Rest[ComponentEnd] != '\\')
                ++ComponentEnd;
            const char* Component = Rest + ComponentStart;
            const int ComponentLength = ComponentEnd - ComponentStart;
            if (ComponentLength > 0 && StrNICmp(Component, FolderPrefix, FolderPrefixLength) == 0)
            {
                const CJString Text =
                    bNameOnly ? CJString(Component, ComponentLength) : CJString(Name, F + ComponentEnd);
                if (StrICmp(Text.GetpChars(), LastReported.GetpChars()) != 0)
                {
                    ReportFile(pCallback, Text.GetpChars(), 0, 0, 0);
                    LastReported = Text;
                }
            }
            if (Mode == 2 || (Mode == 1 && Component[0] == '-')) break;
            ComponentStart = ComponentEnd + 1;
        }
    }
}

CFileBuf* CZipArchive::OpenFile(const char* Name, int Flags)
{
    if (!Name || !*Name || !EnsureDirectoryRead() || !BelongsHere(Name) || m_NumEntries == 0) return nullptr;
    CZipEntry* pEntry = FindEntry(Name, nullptr);
    if (!pEntry) return nullptr;
    if ((Flags & CFile::modePreEnumerated) && !pEntry->m_Reported) return nullptr;
    // While an entry is rewritten its buffer is the only one: entries move and the file is the new copy.
    if (m_bDirectoryChanged) return nullptr;
    // Entries are rewritten whole, never updated in place.
    if ((Flags & CFile::modeWrite) && !(Flags & CFile::modeCreate)) return nullptr;

    const bool bRewrite = (Flags & CFile::modeWrite) && (Flags & CFile::modeCreate);
    if (bRewrite)
    {
        pEntry = PrepareForRewriting(pEntry);
        if (!pEntry) return nullptr;
    }
    else if (!EnsureFileOpen())
    {
        return nullptr;
    }
    const u32 DataStart = GetDataStart(pEntry);
    CZipFileBuf* pBuffer = nullptr;
    if (DataStart)
    {
        pBuffer = JNEW CZipFileBuf;
        if (!pBuffer->Open(DataStart, pEntry, m_pFile.get(), m_FileName.GetpChars(), this, Flags))
        {
            delete pBuffer;
            pBuffer = nullptr;
        }
    }
    if (!pBuffer)
    {
        if (bRewrite) AbandonRewrite();
        CloseFileIfUnused();
    }
    return pBuffer;
}

u32 CZipArchive::GetDataStart(CZipEntry* pEntry)
{
    if (pEntry->m_DataOffset) return pEntry->m_DataOffset;
    u8 Header[kLocalHeaderSize];
    if (!m_pFile || !m_pFile->Seek(static_cast<int>(pEntry->m_LocalHeaderOffset)) ||
        m_pFile->Read(Header, kLocalHeaderSize) != int(kLocalHeaderSize) || GetLE32(Header) != kLocalHeaderSignature)
        return 0;
    // The local header's own name and extra lengths: tools write a longer extra field here than in the central
    // record.
    const u64 DataStart =
        u64(pEntry->m_LocalHeaderOffset) + kLocalHeaderSize + GetLE16(Header + 26) + GetLE16(Header + 28);
    // The data ends before the next entry's local header, or before the directory for the last entry.
    const u32 Index = static_cast<u32>(pEntry - m_pEntries.get());
    const u32 Limit = Index + 1 < m_NumEntries ? m_pEntries[Index + 1].m_LocalHeaderOffset : m_DirectoryStart;
    if (DataStart + pEntry->m_CompressedSize > Limit) return 0;
    pEntry->m_DataOffset = static_cast<u32>(DataStart);
    return pEntry->m_DataOffset;
}

int CZipArchive::AddUser()
{
    if (!EnsureFileOpen()) return 0;
    ++m_UseCount;
    return 1;
}

bool CZipArchive::ReleaseUser()
{
    bool bStored = true;
    if (m_UseCount > 0) --m_UseCount;
    if (m_bDirectoryChanged) bStored = FlushDirectory();
    CloseFileIfUnused();
    if (m_bReleased && m_UseCount == 0) delete this;
    return bStored;
}

void CZipArchive::Release(CZipArchive* pArchive)
{
    if (!pArchive) return;
    if (pArchive->m_UseCount > 0)
        pArchive->m_bReleased = 1;
    else
        delete pArchive;
}

int CZipArchive::MakeWritable()
{
    if (!m_bWritable || m_UseCount != 0) return 0;
    if (!EnsureDirectoryRead()) return 0;
    if (m_bRewriting) return 1;
    if (!EnsureFileOpen()) return 0;

    // The copy is made beside the archive and takes its name only when the rewrite is complete.
    const int Flags = m_OpenFlags | CFile::modeArchiveFile | CFile::modeWrite | CFile::modeCreate | CFile::modeRead;
    CFileBuf* pCopyBuffer = JNEW CFileBuf;
    if (!pCopyBuffer->Open(m_FileName.GetpChars(), Flags))
    {
        delete pCopyBuffer;
        return 0;
    }
    std::unique_ptr<CFile> pCopy(JNEW CFile);
    pCopy->Attach(pCopyBuffer, Flags);
    // The entries' data; the directory is written anew.
    if (!CopyRange(m_pFile.get(), pCopy.get(), m_DirectoryStart))
    {
        pCopyBuffer->Discard();
        return 0;
    }
    m_pFile->Close();
    m_pFile = std::move(pCopy);
    m_bRewriting = 1;
    return 1;
}

CZipEntry* CZipArchive::PrepareForRewriting(CZipEntry* pEntry)
{
    if (!MakeWritable()) return nullptr;
    pEntry = MoveEntryToEnd(pEntry);
    if (!pEntry)
    {
        AbandonRewrite();
        return nullptr;
    }
    pEntry->m_CompressedSize = 0;
    pEntry->m_UncompressedSize = 0;
    pEntry->m_ExtraLength = 0;
    pEntry->m_CRC32 = 0;
    pEntry->m_CompressionMethod = 0;
    // The sizes go into the local header: no data descriptor follows the data.
    pEntry->m_Flags = static_cast<u16>(pEntry->m_Flags & ~kDataDescriptorFlag);
    if (!WriteLocalHeader(pEntry))
    {
        AbandonRewrite();
        return nullptr;
    }
    m_bDirectoryChanged = 1;
    return pEntry;
}

CZipEntry* CZipArchive::MoveEntryToEnd(CZipEntry* pEntry)
{
    const u32 Index = static_cast<u32>(pEntry - m_pEntries.get());
    if (Index + 1 >= m_NumEntries) return pEntry;
    // Everything from the next entry up to the directory moves down over this entry (data descriptors and all).
    const u32 Offset = pEntry->m_LocalHeaderOffset;
    const u32 NextOffset = m_pEntries[Index + 1].m_LocalHeaderOffset;
    const u32 Distance = NextOffset - Offset;
    if (!m_pFile->CopyWithin(static_cast<int>(Offset), static_cast<int>(NextOffset),
                             static_cast<int>(m_DirectoryStart - NextOffset)))
        return nullptr;
    for (u32 i = Index + 1; i < m_NumEntries; ++i)
    {
        m_pEntries[i].m_LocalHeaderOffset -= Distance;
        if (m_pEntries[i].m_DataOffset) m_pEntries[i].m_DataOffset -= Distance;
    }
    pEntry->m_LocalHeaderOffset = m_DirectoryStart - Distance;
    pEntry->m_DataOffset = 0;

    // The same order SortEntries gives, without sorting the names again: the moved entry becomes the last.
    std::rotate(m_pEntries.get() + Index, m_pEntries.get() + Index + 1, m_pEntries.get() + m_NumEntries);
    for (u32 i = 0; i < m_NumEntries; ++i)
    {
        u32& Position = m_pNameIndex[i];
        if (Position == Index)
            Position = m_NumEntries - 1;
        else if (Position > Index)
            --Position;
    }
    return &m_pEntries[m_NumEntries - 1];
}

bool CZipArchive::WriteLocalHeader(CZipEntry* pEntry)
{
    u8 Header[kLocalHeaderSize];
    PutLE32(Header, kLocalHeaderSignature);
    PutLE16(Header + 4, pEntry->m_VersionNeeded);
    PutLE16(Header + 6, pEntry->m_Flags);
    PutLE16(Header + 8, pEntry->m_CompressionMethod);
    PutLE16(Header + 10, pEntry->m_Time);
    PutLE16(Header + 12, pEntry->m_Date);
    PutLE32(Header + 14, pEntry->m_CRC32);
    PutLE32(Header + 18, pEntry->m_CompressedSize);
    PutLE32(Header + 22, pEntry->m_UncompressedSize);
    PutLE16(Header + 26, pEntry->m_NameLength);
    PutLE16(Header + 28, pEntry->m_ExtraLength);
    if (!m_pFile || !m_pFile->Seek(static_cast<int>(pEntry->m_LocalHeaderOffset)) ||
        m_pFile->Write(Header, kLocalHeaderSize) != int(kLocalHeaderSize) ||
        m_pFile->Write(StoredName(*pEntry), pEntry->m_NameLength) != pEntry->m_NameLength)
        return false;
    // No extra field bytes are written: the data follows the name.
    pEntry->m_ExtraLength = 0;
    pEntry->m_DataOffset = pEntry->m_LocalHeaderOffset + kLocalHeaderSize + pEntry->m_NameLength;
    return true;
}

bool CZipArchive::WriteDirectory()
{
    if (!m_pFile) return false;
    u64 Start = 0;
    if (m_NumEntries > 0)
    {
        CZipEntry* pLast = &m_pEntries[m_NumEntries - 1];
        const u32 DataStart = GetDataStart(pLast);
        if (!DataStart) return false;
        Start = u64(DataStart) + pLast->m_CompressedSize;
    }
    // The directory keeps no extra fields or comments: their bytes were never kept.
    u64 DirectorySize = 0;
    for (u32 i = 0; i < m_NumEntries; ++i)
        DirectorySize += kCentralRecordSize + m_pEntries[i].m_NameLength;
    // The end record counts entries in 16 bits: a larger count needs the zip64 end record and its locator.
    const bool bZip64 = m_NumEntries > 0xFFFF;
    const u64 Size = DirectorySize + (bZip64 ? kZip64EndRecordSize + kZip64LocatorSize : 0) + kEndRecordSize;
    if (Start + Size > u64(INT_MAX)) return false;

    std::unique_ptr<u8[]> pDirectory(JNEW u8[Size]);
    u8* p = pDirectory.get();
    for (u32 i = 0; i < m_NumEntries; ++i)
    {
        CZipEntry& Entry = m_pEntries[i];
        Entry.m_ExtraLength = 0;
        Entry.m_CommentLength = 0;
        PutLE32(p, kCentralSignature);
        WriteCentralFields(Entry, p + 4);
        memcpy(p + kCentralRecordSize, StoredName(Entry), Entry.m_NameLength);
        p += kCentralRecordSize + Entry.m_NameLength;
    }
    if (bZip64)
    {
        const u64 RecordPos = Start + DirectorySize;
        PutLE32(p, kZip64EndSignature);
        PutLE64(p + 4, kZip64EndRecordSize - 12); // the record's size after this field
        PutLE16(p + 12, kZip64Version);           // made by
        PutLE16(p + 14, kZip64Version);           // needed
        PutLE32(p + 16, 0);                       // this disk
        PutLE32(p + 20, 0);                       // the directory's disk
        PutLE64(p + 24, m_NumEntries);            // on this disk
        PutLE64(p + 32, m_NumEntries);            // in all
        PutLE64(p + 40, DirectorySize);
        PutLE64(p + 48, Start);
        p += kZip64EndRecordSize;
        PutLE32(p, kZip64LocatorSignature);
        PutLE32(p + 4, 0); // the zip64 end record's disk
        PutLE64(p + 8, RecordPos);
        PutLE32(p + 16, 1); // disks in all
        p += kZip64LocatorSize;
    }
    const u16 Count = static_cast<u16>(bZip64 ? 0xFFFF : m_NumEntries);
    PutLE32(p, m_EndSignature);
    PutLE16(p + 4, 0);
    PutLE16(p + 6, 0);
    PutLE16(p + 8, Count);
    PutLE16(p + 10, Count);
    PutLE32(p + 12, static_cast<u32>(DirectorySize));
    PutLE32(p + 16, static_cast<u32>(Start));
    PutLE16(p + 20, 0);

    const int End = static_cast<int>(Start + Size);
    if (!m_pFile->Seek(static_cast<int>(Start)) || m_pFile->Write(pDirectory.get(), int(Size)) != int(Size))
        return false;
    m_pFile->SetLength(End);
    if (m_pFile->GetLength() != End) return false;
    m_DirectoryStart = static_cast<u32>(Start);
    m_bDirectoryChanged = 0;
    return true;
}

bool CZipArchive::FlushDirectory()
{
    if (!m_bRewriting) return true;
    bool bStored = !m_bDirectoryChanged || WriteDirectory();
    if (bStored)
    {
        // Renames the finished copy over the archive.
        bStored = m_pFile->Close();
        m_bRewriting = 0;
        m_bDirectoryChanged = 0;
    }
    if (!bStored)
    {
        AbandonRewrite();
        return false;
    }
    if (m_bKeepOpen) EnsureFileOpen();
    return true;
}

void CZipArchive::DiscardCopy()
{
    if (!m_bRewriting) return;
    if (m_pFile->GetFileBuf()) m_pFile->GetFileBuf()->Discard();
    m_pFile->Close();
    m_bRewriting = 0;
    m_bDirectoryChanged = 0;
}

void CZipArchive::AbandonRewrite()
{
    DiscardCopy();
    // The archive on disk is as it was: the entries in memory must be too.
    if (m_bDirectoryRead) ReadDirectory();
}
