// CZipFileBuf: reading and rewriting one stored entry through the archive file.
#include "files/ZipFileBuf.h"

#include "files/File.h"
#include "files/ZipArchive.h"
#include "foundation/Debug.h"

#include <climits>

CZipFileBuf::~CZipFileBuf()
{
    CZipFileBuf::Close();
}

bool CZipFileBuf::Open(u32 DataOffset, CZipEntry* pEntry, CFile* pArchiveFile, const char* ArchiveName,
                       CZipArchive* pArchive, int Flags)
{
    m_pArchive = pArchive;
    m_Position = DataOffset;
    m_DataStart = DataOffset;
    m_OpenFlags = static_cast<u32>(Flags);
    m_bOwnHandle = (Flags & kOwnHandle) ? 1 : 0;
    // Every open buffer counts as a user, so the archive is never rewritten under it.
    if (!pArchive->AddUser()) return false;
    if (m_bOwnHandle)
    {
        CFile* pOwn = JNEW CFile;
        if (!pOwn->Open(ArchiveName, pArchive->GetOpenFlags() | CFile::modeArchiveFile | CFile::modeRead))
        {
            delete pOwn;
            pArchive->ReleaseUser();
            return false;
        }
        m_pFile = pOwn;
    }
    else
    {
        m_pFile = pArchiveFile;
    }
    m_pEntry = pEntry;
    return true;
}

u32 CZipFileBuf::DataStart() const
{
    return m_DataStart;
}

int CZipFileBuf::Read(void* pData, int NumBytes)
{
    if (!m_pEntry || NumBytes <= 0) return 0;
    const u32 End = DataStart() + m_pEntry->m_UncompressedSize;
    if (m_Position >= End) return 0;
    if (u32(NumBytes) > End - m_Position) NumBytes = static_cast<int>(End - m_Position);
    // The file is shared with the archive's other buffers: each reads at its own position.
    CFileBuf* pFileBuf = m_pFile->GetFileBuf();
    if (!pFileBuf) return 0;
    const int NumRead = pFileBuf->ReadAt(static_cast<int>(m_Position), pData, NumBytes);
    if (NumRead > 0) m_Position += static_cast<u32>(NumRead);
    return NumRead > 0 ? NumRead : 0;
}

int CZipFileBuf::Write(const void* pData, int NumBytes)
{
    // Only a rewriting open writes: the archive file is then the archive's new copy, and this entry is its last.
    if (!m_pEntry || NumBytes <= 0 || !(m_OpenFlags & CFile::modeWrite)) return 0;
    if (u32(NumBytes) > u32(INT_MAX) - m_Position) return 0;
    if (!m_pFile->Seek(static_cast<int>(m_Position))) return 0;
    const int NumWritten = m_pFile->Write(pData, NumBytes);
    if (NumWritten > 0) m_Position += static_cast<u32>(NumWritten);
    if (GetPos() > GetLength())
    {
        m_pEntry->m_UncompressedSize = static_cast<u32>(GetPos());
        m_pEntry->m_CompressedSize = m_pEntry->m_UncompressedSize;
    }
    return NumWritten > 0 ? NumWritten : 0;
}

bool CZipFileBuf::SeekRelative(int Offset)
{
    if (!m_pEntry) return false;
    const s64 Target = s64(m_Position) + Offset;
    const s64 Start = DataStart();
    if (Target < Start || Target >= Start + m_pEntry->m_UncompressedSize) return false;
    m_Position = static_cast<u32>(Target);
    return true;
}

bool CZipFileBuf::Seek(int Pos)
{
    if (!m_pEntry || Pos < 0 || u32(Pos) > m_pEntry->m_UncompressedSize) return false;
    m_Position = DataStart() + static_cast<u32>(Pos);
    return true;
}

int CZipFileBuf::GetPos()
{
    return m_pEntry ? static_cast<int>(m_Position - DataStart()) : -1;
}

int CZipFileBuf::GetLength()
{
    return m_pEntry ? static_cast<int>(m_pEntry->m_UncompressedSize) : -1;
}

void CZipFileBuf::SetLength(int NewLength)
{
    // Only the rewritten entry may change size: it is the last, so nothing lies behind it.
    if (!m_pEntry || NewLength < 0 || !(m_OpenFlags & CFile::modeWrite)) return;
    if (u32(NewLength) > u32(INT_MAX) - DataStart()) return;
    m_pEntry->m_UncompressedSize = static_cast<u32>(NewLength);
    m_pEntry->m_CompressedSize = m_pEntry->m_UncompressedSize;
    if (GetPos() > GetLength()) Seek(GetLength());
}

bool CZipFileBuf::Close()
{
    if (!m_pFile) return true;
    bool bStored = true;
    if (m_OpenFlags & CFile::modeWrite)
    {
        m_pEntry->m_CRC32 = GetFileBufCRC32(this);
        bStored = m_pArchive->WriteLocalHeader(m_pEntry);
    }
    if (m_bOwnHandle) delete m_pFile;
    m_pFile = nullptr;
    m_pEntry = nullptr;
    // Releasing writes the new directory after a rewrite; after a failed header write the old archive stays. An
    // archive already unmounted goes with its last user.
    CZipArchive* pArchive = m_pArchive;
    m_pArchive = nullptr;
    if (!bStored) pArchive->AbandonRewrite();
    bStored = pArchive->ReleaseUser() && bStored;
    return bStored;
}

CFileBuf* OpenFileAppendedToZipArchive(const char* FileName, const char* EntryName)
{
    (void)FileName;
    (void)EntryName;
    return nullptr;
}
