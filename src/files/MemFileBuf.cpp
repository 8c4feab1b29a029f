// CMemFileBuf: the CFile back end whose bytes live in one block of memory.
#include "files/MemFileBuf.h"

#include "files/File.h"
#include "foundation/Debug.h"
#include "foundation/JString.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Lengths and positions are ints at the CFile interface.
constexpr u64 kMaxLength = 0x7FFFFFFFu;
} // namespace

// The whole block counts as both contents and capacity, so the first write past Length makes Grow
// allocate. With Owns set, the block must come from new u8[], since Close releases it with
// delete[].
CMemFileBuf::CMemFileBuf(void* pData, u32 Length, int Owns)
    : m_Pos(0), m_Length(Length), m_AllocatedSize(Length), m_pData(static_cast<u8*>(pData)), m_OwnsData(Owns)
{
}

CMemFileBuf::~CMemFileBuf()
{
    // The qualified name calls this class's own Close; during destruction a virtual call could not
    // reach a derived override anyway.
    CMemFileBuf::Close();
}

CMemFileBuf* CMemFileBuf::CreateFromFile(const char* Name, int Flags)
{
    CFile File;
    if (!File.Open(Name, Flags)) return nullptr;
    return CreateFromOpenFile(File);
}

CMemFileBuf* CMemFileBuf::CreateFromOpenFile(CFile& File)
{
    const int Length = File.GetLength();
    if (Length < 0 || !File.Seek(0)) return nullptr;
    // An empty file still gets a one-byte block, while its length stays 0.
    u8* pData = JNEW u8[Length > 0 ? static_cast<size_t>(Length) : 1];
    if (File.Read(pData, Length) != Length)
    {
        // A short read gives no partial file, and no object owns the block yet, so it is released
        // here.
        delete[] pData;
        return nullptr;
    }
    return JNEW CMemFileBuf(pData, static_cast<u32>(Length), 1);
}

void CMemFileBuf::Attach(void* pData, u32 Length)
{
    // Releases the previous block if it was owned. pData must therefore not be that same block.
    Close();
    m_pData = static_cast<u8*>(pData);
    m_Length = m_AllocatedSize = Length;
    m_Pos = 0;
    m_OwnsData = 1;
}

void CMemFileBuf::AttachWithoutOwnership(void* pData, u32 Length)
{
    Attach(pData, Length);
    // Attach has just marked the block as owned, so the flag can only be cleared after it.
    m_OwnsData = 0;
}

void CMemFileBuf::ResetWithCapacity(u32 Size)
{
    Close();
    // Close left the capacity at 0, so Grow(0) allocates nothing and the data pointer stays null.
    // A Size of 2 gets 4 bytes, a Size of 100 exactly 100.
    Grow(Size);
}

void CMemFileBuf::Grow(u32 NeededSize)
{
    if (m_AllocatedSize >= NeededSize) return;
    // Half as much again, at least 4 more; a borrowed block is left to its owner and the contents move.
    u64 NewSize = NeededSize;
    // Computed in 64 bits so that neither sum wraps. With 100 bytes allocated and 101 needed, the
    // candidates are 150 and 104, giving 150; with 4 allocated and 5 needed they are 6 and 8,
    // giving 8.
    const u64 Half = u64(m_AllocatedSize) + m_AllocatedSize / 2;
    const u64 Four = u64(m_AllocatedSize) + 4;
    if (Half > NewSize) NewSize = Half;
    if (Four > NewSize) NewSize = Four;
    // Close to the limit the spare room is given up and only the size asked for is allocated.
    if (NewSize > kMaxLength) NewSize = NeededSize;
    u8* pNew = JNEW u8[static_cast<size_t>(NewSize)];
    if (m_Length) memcpy(pNew, m_pData, m_Length);
    // Only after the copy may the old block go. Pointers taken earlier from GetData or ReadInPlace
    // no longer refer to the current contents.
    if (m_OwnsData) delete[] m_pData;
    m_pData = pNew;
    m_AllocatedSize = static_cast<u32>(NewSize);
    m_OwnsData = 1;
}

void CMemFileBuf::Empty()
{
    // Capacity and ownership stay, so refilling up to the same size needs no allocation.
    m_Pos = 0;
    m_Length = 0;
}

bool CMemFileBuf::IsSameContents(const CMemFileBuf& Other) const
{
    return m_Length == Other.m_Length && m_pData && Other.m_pData && memcmp(m_pData, Other.m_pData, m_Length) == 0;
}

void CMemFileBuf::CopyFrom(const CMemFileBuf& Other)
{
    // Emptying this file first would lose the contents when source and target are the same.
    if (&Other == this) return;
    Empty();
    Seek(0);
    // Leaves the position at the end of the copied bytes; Other's position is not taken over.
    Write(Other.m_pData, static_cast<int>(Other.m_Length));
}

void CMemFileBuf::Swap(CMemFileBuf& Other)
{
    std::swap(m_Pos, Other.m_Pos);
    std::swap(m_Length, Other.m_Length);
    std::swap(m_AllocatedSize, Other.m_AllocatedSize);
    std::swap(m_pData, Other.m_pData);
    // The flag must travel with its pointer, or a borrowed block would be deleted and an owned one
    // leaked.
    std::swap(m_OwnsData, Other.m_OwnsData);
}

int CMemFileBuf::Write(const void* pData, int NumBytes)
{
    if (NumBytes <= 0) return 0;
    const u64 End = u64(m_Pos) + u64(NumBytes);
    // A write that would pass the limit is refused whole, leaving contents and position unchanged.
    if (End > kMaxLength) return 0;
    if (End > m_Length)
    {
        // Grow may replace m_pData, so it runs before any address is formed from it. With length
        // 10 and position 15, writing 5 bytes makes End 20 and zeroes bytes 10 to 14.
        Grow(static_cast<u32>(End));
        // Bytes between the old end and a position past it are zero rather than stale.
        if (m_Pos > m_Length) memset(m_pData + m_Length, 0, m_Pos - m_Length);
        m_Length = static_cast<u32>(End);
    }
    memcpy(m_pData + m_Pos, pData, static_cast<size_t>(NumBytes));
    m_Pos = static_cast<u32>(End);
    return NumBytes;
}

int CMemFileBuf::Read(void* pData, int NumBytes)
{
    // Seek can leave the position past the end; catching that here keeps the unsigned subtraction
    // below from wrapping.
    if (NumBytes <= 0 || m_Pos >= m_Length) return 0;
    u32 Count = static_cast<u32>(NumBytes);
    if (Count > m_Length - m_Pos) Count = m_Length - m_Pos;
    memcpy(pData, m_pData + m_Pos, Count);
    m_Pos += Count;
    return static_cast<int>(Count);
}

bool CMemFileBuf::SeekRelative(int Offset)
{
    // Signed 64-bit arithmetic shows a result below zero: position 3 with offset -5 gives -2,
    // which is refused, and the position stays 3.
    const s64 Pos = s64(m_Pos) + Offset;
    if (Pos < 0 || Pos > s64(kMaxLength)) return false;
    m_Pos = static_cast<u32>(Pos);
    return true;
}

bool CMemFileBuf::Seek(int Pos)
{
    if (Pos < 0) return false;
    m_Pos = static_cast<u32>(Pos);
    return true;
}

bool CMemFileBuf::Close()
{
    // Every field returns to the empty state, so a second Close releases nothing and the object
    // can be written or attached to again.
    if (m_OwnsData) delete[] m_pData;
    m_pData = nullptr;
    m_Pos = m_Length = m_AllocatedSize = 0;
    m_OwnsData = 0;
    return CFileBuf::Close();
}

const void* CMemFileBuf::ReadInPlace(int NumBytes)
{
    // The position is compared with the length before the subtraction, which would otherwise wrap.
    // On failure the position does not move.
    if (NumBytes < 0 || m_Pos > m_Length || u32(NumBytes) > m_Length - m_Pos) return nullptr;
    const void* pData = m_pData + m_Pos;
    m_Pos += static_cast<u32>(NumBytes);
    return pData;
}

void* CMemFileBuf::DetachBuffer()
{
    u8* pData = m_pData;
    // With the pointer already null, Close resets the other fields without releasing the block. An
    // owned block now belongs to the caller, who must delete[] it.
    m_pData = nullptr;
    Close();
    return pData;
}

bool CMemFileBuf::ReadLine(CJString& Line)
{
    if (m_Pos >= m_Length) return false;
    u32 End = m_Pos;
    while (End < m_Length && m_pData[End] != '\r' && m_pData[End] != '\n')
        ++End;
    // A line too long is kept only as far as shows it is too long.
    const u32 Kept = std::min<u32>(End - m_Pos, kMaxLineLength + 1);
    Line.Set(reinterpret_cast<const char*>(m_pData + m_Pos), static_cast<int>(Kept));
    m_Pos = End;
    // Taking at most one CR and then one LF keeps blank lines: "ab", CR LF, CR LF, "cd" reads as
    // "ab", an empty line and "cd".
    if (m_Pos < m_Length && m_pData[m_Pos] == '\r') ++m_Pos;
    if (m_Pos < m_Length && m_pData[m_Pos] == '\n') ++m_Pos;
    return true;
}

bool CMemFileBuf::ReadLineUnicode(CJString& Line)
{
    // Whole units only: a last odd byte is not text.
    const u32 Length = m_Length & ~1u;
    auto UnitAt = [this](u32 Pos) { return static_cast<u16>((m_pData[Pos] << 8) | m_pData[Pos + 1]); };
    if (u64(m_Pos) + 2 > Length) return false;
    if (UnitAt(m_Pos) == 0xFEFF) m_Pos += 2;
    // Checked again because the mark may have been the last unit.
    if (u64(m_Pos) + 2 > Length) return false;

    u32 End = m_Pos;
    while (End + 1 < Length && UnitAt(End) != '\r' && UnitAt(End) != '\n')
        End += 2;
    const u32 Count = (End - m_Pos) / 2;
    // The units are rebuilt in the machine's own order, which also avoids reading 16-bit values
    // from an odd address.
    std::unique_ptr<unsigned short[]> pUnits(JNEW unsigned short[Count + 1]);
    for (u32 i = 0; i < Count; ++i)
        pUnits[i] = UnitAt(m_Pos + 2 * i);
    pUnits[Count] = 0;
    Line.Set(pUnits.get(), static_cast<int>(Count));
    m_Pos = End;
    if (m_Pos + 1 < Length && UnitAt(m_Pos) == '\r') m_Pos += 2;
    if (m_Pos + 1 < Length && UnitAt(m_Pos) == '\n') m_Pos += 2;
    return true;
}
