// CMemFileBuf: the CFile back end whose bytes live in one block of memory.
#pragma once

#include "files/FileBuf.h"
#include "foundation/Types.h"

class CFile;

// A block the memory file owns grows as it is written (by half its size, at least 4 bytes); a borrowed block is
// never released, and writing past its end moves the contents into an owned block. Lengths stay below 2^31.
class CMemFileBuf : public CFileBuf
{
public:
    // Empty; grows as it is written.
    CMemFileBuf() { ResetWithCapacity(0); }
    // Takes the block without copying it; it is released (array delete) at Close when Owns is set.
    CMemFileBuf(void* pData, u32 Length, int Owns);
    ~CMemFileBuf() override;

    // Opens Name with CFile::Open and Flags and reads the whole file into an owned block; null when it does not
    // open or cannot be read whole.
    static CMemFileBuf* CreateFromFile(const char* Name, int Flags);
    // Reads the whole open file, from its start, into an owned block.
    static CMemFileBuf* CreateFromOpenFile(CFile& File);

    // Close, then take the block, owned or borrowed.
    void Attach(void* pData, u32 Length);
    void AttachWithoutOwnership(void* pData, u32 Length);
    // Close, then an empty memory file with room for Size bytes.
    void ResetWithCapacity(u32 Size);
    // Makes room for NeededSize bytes.
    void Grow(u32 NeededSize);
    // Length and position to 0; the block stays.
    void Empty();
    // Equal lengths, both with a block, equal bytes.
    bool IsSameContents(const CMemFileBuf& Other) const;
    void CopyFrom(const CMemFileBuf& Other);
    // Trades blocks, lengths and positions with Other (nothing is copied).
    void Swap(CMemFileBuf& Other);

    u8* GetData() const { return m_pData; }
    u32 GetLengthU32() const { return m_Length; }
    u32 GetAllocatedSize() const { return m_AllocatedSize; }
    bool OwnsData() const { return m_OwnsData != 0; }

    bool IsInMemory() const override { return true; }
    int Write(const void* pData, int NumBytes) override;
    int Read(void* pData, int NumBytes) override;
    // A position before the start is refused; one past the end reads nothing.
    bool SeekRelative(int Offset) override;
    bool Seek(int Pos) override;
    int GetPos() override { return static_cast<int>(m_Pos); }
    int GetLength() override { return static_cast<int>(m_Length); }
    // Memory files keep their length.
    void SetLength(int NewLength) override { (void)NewLength; }
    bool Close() override;
    // Null when fewer than NumBytes bytes remain.
    const void* ReadInPlace(int NumBytes) override;
    void* DetachBuffer() override;
    // The bytes up to the first CR or LF, then one CR and one LF are skipped when present.
    bool ReadLine(CJString& Line) override;
    // The same over 16-bit units, most significant byte first; a mark FE FF where a line begins is skipped.
    bool ReadLineUnicode(CJString& Line) override;

private:
    u32 m_Pos = 0;
    u32 m_Length = 0;
    u32 m_AllocatedSize = 0;
    u8* m_pData = nullptr;
    int m_OwnsData = 0;
};
