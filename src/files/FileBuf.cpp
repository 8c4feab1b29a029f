// The plain-file back end of CFile and the names that pass a buffer where a file name is expected.
#include "files/FileBuf.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/ArrayPOD.h"
#include "foundation/Debug.h"
#include "foundation/PerformanceMonitor.h"
#include "foundation/StringUtil.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
CPerformanceMonitor s_FOpenMonitor("fopen", 0, 0.0f);
std::atomic<bool> s_bSyncReplacedFiles{true};
int (*s_pSyncReplaced)(int) = fsync;
int (*s_pRenameReplaced)(const char*, const char*) = rename;

const char kFileBufNamePrefix[] = "~CFileBuf 0x";
constexpr int kFileBufNamePrefixLength = sizeof(kFileBufNamePrefix) - 1;
constexpr int kFileBufNameDigits = 2 * static_cast<int>(sizeof(CFileBuf*));

// Every slash a system call sees is '/'.
void UseForwardSlashes(CJString& Path)
{
    const int Length = Path.GetLen();
    if (!strchr(Path.GetpChars(), '\\')) return;
    char* pChars = Path.GetBuffer(Length);
    ReplaceChar(pChars, '\\', '/');
    Path.ReleaseBuffer(Length);
}

CJString JoinDataRoot(const char* Name)
{
    const char* Root = GetDataRoot();
    const size_t RootLength = strlen(Root);
    CJString Path(Root);
    if (RootLength > 0 && Root[RootLength - 1] != '/' && Root[RootLength - 1] != '\\') Path += "/";
    Path += Name;
    return Path;
}

// Corrects the letter case of the components of Path that exist in another case; true when the whole path exists.
bool FixCase(CJString& Path)
{
    const int Length = Path.GetLen();
    const bool bExists = HalFixPathCase(Path.GetBuffer(Length));
    Path.ReleaseBuffer(Length);
    return bExists;
}

// Creates the folders that hold the file Path.
bool CreateFoldersOf(const CJString& Path)
{
    const char* pChars = Path.GetpChars();
    const char* pSlash = strrchr(pChars, '/');
    if (!pSlash || pSlash == pChars) return false;
    CJString Folder(pChars, static_cast<int>(pSlash - pChars));
    return HalCreateFolderPath(Folder.GetpChars());
}

// Only regular files open: a folder would pass for a 2 GB file, and a pipe or device would block or never end.
// Checked before the open, which would wait for a pipe's other end, and again on what was opened.
FILE* OpenStream(const CJString& Path, const char* Mode)
{
    struct stat Status;
    if (stat(Path.GetpChars(), &Status) == 0 && !S_ISREG(Status.st_mode))
    {
        errno = S_ISDIR(Status.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    FILE* pStream = fopen(Path.GetpChars(), Mode);
    if (pStream && (fstat(fileno(pStream), &Status) != 0 || !S_ISREG(Status.st_mode)))
    {
        fclose(pStream);
        errno = EINVAL;
        return nullptr;
    }
    return pStream;
}

// A new file "Path.tmpXXXXXX" beside Path, open for reading and writing; -1 with errno set when none can be made.
int CreateTempFile(const CJString& Path, CJString* pTempPath)
{
    static std::atomic<u32> s_Counter{0};
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int Attempt = 0; Attempt < 100; ++Attempt)
    {
        u32 Seed = static_cast<u32>(getpid()) * 2654435761u ^ static_cast<u32>(time(nullptr)) ^
                   (s_Counter.fetch_add(1) * 0x9E3779B9u);
        char Suffix[11] = ".tmp";
        for (int i = 4; i < 10; ++i)
        {
            Seed ^= Seed << 13;
            Seed ^= Seed >> 17;
            Seed ^= Seed << 5;
            Suffix[i] = kDigits[Seed % (sizeof(kDigits) - 1)];
        }
        Suffix[10] = 0;
        *pTempPath = Path;
        *pTempPath += Suffix;
        const int Descriptor = open(pTempPath->GetpChars(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Descriptor >= 0 || errno != EEXIST) return Descriptor;
    }
    return -1;
}

std::mutex& NamedBuffersLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

// The buffers that MakeFileBufName has named and that are still alive: only these can be reached by name.
CArrayPOD<CFileBuf*>& NamedBuffers()
{
    static CArrayPOD<CFileBuf*> s_Buffers;
    return s_Buffers;
}

int HexDigitValue(char Char)
{
    if (Char >= '0' && Char <= '9') return Char - '0';
    if (Char >= 'a' && Char <= 'f') return Char - 'a' + 10;
    if (Char >= 'A' && Char <= 'F') return Char - 'A' + 10;
    return -1;
}

// The address a buffer name spells, or null when Name is not shaped like one.
CFileBuf* ParseFileBufName(const char* Name)
{
    if (!Name || strncmp(Name, kFileBufNamePrefix, kFileBufNamePrefixLength) != 0) return nullptr;
    const char* pDigits = Name + kFileBufNamePrefixLength;
    unsigned char Bytes[sizeof(CFileBuf*)];
    for (int i = 0; i < kFileBufNameDigits; i += 2)
    {
        const int High = HexDigitValue(pDigits[i]);
        const int Low = High < 0 ? -1 : HexDigitValue(pDigits[i + 1]);
        if (Low < 0) return nullptr;
        Bytes[i / 2] = static_cast<unsigned char>(High * 16 + Low);
    }
    CFileBuf* pBuffer;
    memcpy(&pBuffer, Bytes, sizeof pBuffer);
    return pBuffer;
}

// Index of a named buffer in the list, or -1; the caller holds the lock.
int FindNamedBuffer(const CFileBuf* pBuffer)
{
    CArrayPOD<CFileBuf*>& Buffers = NamedBuffers();
    for (u32 i = 0; i < Buffers.GetNumItems(); ++i)
        if (Buffers[i] == pBuffer) return static_cast<int>(i);
    return -1;
}
} // namespace

void SetReplacedFilesSynced(bool bSynced)
{
    s_bSyncReplacedFiles = bSynced;
}

void SetFileReplaceCallsForTests(int (*pSync)(int Descriptor), int (*pRename)(const char* From, const char* To))
{
    s_pSyncReplaced = pSync ? pSync : fsync;
    s_pRenameReplaced = pRename ? pRename : rename;
}

bool SyncFolder(const char* Folder)
{
    const int Handle = open(Folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0) return false;
    const bool bSynced = s_pSyncReplaced(Handle) == 0;
    close(Handle);
    return bSynced;
}

CFileBuf::~CFileBuf()
{
    CFileBuf::Close();
    if (m_bNamed)
    {
        std::lock_guard<std::mutex> Guard(NamedBuffersLock());
        const int Index = FindNamedBuffer(this);
        if (Index >= 0) NamedBuffers().RemoveAt(static_cast<u32>(Index));
    }
}

bool CFileBuf::Open(const char* Name, int Flags)
{
    CPerformanceMonitorScope Scope(s_FOpenMonitor);
    if (!Name || !*Name) return false;
    Close();

    const bool bAbsolute = (Flags & CFile::modeAbsolutePath) != 0;
    const bool bWrite = (Flags & CFile::modeWrite) != 0;
    CJString Given(Name);
    UseForwardSlashes(Given);
    CJString Path = bAbsolute ? Given : JoinDataRoot(Given.GetpChars());

    if (bWrite)
    {
        // A file that exists in another letter case is the one written, not a new twin of it.
        FixCase(Path);
        if ((Flags & CFile::modeClearReadOnly) && HalIsFileReadOnly(Path.GetpChars()))
            HalSetFileReadOnly(Path.GetpChars(), false);
    }

    if (bWrite && (Flags & CFile::modeAppend))
    {
        m_pStream = OpenStream(Path, "ab");
        if (!m_pStream && errno == ENOENT && (Flags & CFile::modeCreateFolders) && CreateFoldersOf(Path))
            m_pStream = OpenStream(Path, "ab");
    }
    else if (bWrite && (Flags & CFile::modeCreate))
    {
        return OpenReplacing(Path, Flags);
    }
    else
    {
        const char* Mode = bWrite ? "r+b" : "rb";
        if (!bAbsolute) m_pStream = OpenStream(Path, Mode);
        if (!m_pStream) m_pStream = OpenStream(Given, Mode);
        // Names are matched on disk without regard to letter case.
        if (!m_pStream && !bAbsolute && FixCase(Path)) m_pStream = OpenStream(Path, Mode);
        if (!m_pStream && FixCase(Given)) m_pStream = OpenStream(Given, Mode);
    }
    m_bOwnsStream = m_pStream != nullptr;
    m_bReadOnly = m_pStream != nullptr && !bWrite;
    return m_pStream != nullptr;
}

bool CFileBuf::OpenReplacing(const CJString& Path, int Flags)
{
    struct stat Status;
    const bool bExists = stat(Path.GetpChars(), &Status) == 0;
    // A folder, device or pipe of that name is not replaced by a file.
    if (bExists && !S_ISREG(Status.st_mode)) return false;
    // A read-only file stays as it is, as it would with a direct open.
    if (bExists && access(Path.GetpChars(), W_OK) != 0) return false;

    // Leftovers of saves of this file that an earlier run never finished go first.
    HalRemoveStaleTempFiles(Path.GetpChars());
    CJString TempPath;
    int Descriptor = CreateTempFile(Path, &TempPath);
    if (Descriptor < 0 && errno == ENOENT && (Flags & CFile::modeCreateFolders) && CreateFoldersOf(Path))
        Descriptor = CreateTempFile(Path, &TempPath);
    // No temporary file (no room for its suffix in the name, a folder that takes no new files): the open fails.
    // Writing the file in place instead would empty it before a byte of the new contents is safe.
    if (Descriptor < 0) return false;
    if (bExists) fchmod(Descriptor, Status.st_mode & 07777);

    // With modeRead the new contents can be read back before they replace the old file.
    m_pStream = fdopen(Descriptor, (Flags & CFile::modeRead) ? "w+b" : "wb");
    if (!m_pStream)
    {
        close(Descriptor);
        unlink(TempPath.GetpChars());
        return false;
    }
    m_bOwnsStream = true;
    m_TempPath = TempPath;
    m_ReplacePath = Path;
    m_bReplacesFile = bExists;
    return true;
}

CFileBuf* CFileBuf::CreateForStream(FILE* pStream)
{
    CFileBuf* pBuffer = JNEW CFileBuf;
    pBuffer->m_pStream = pStream;
    pBuffer->m_bOwnsStream = false;
    return pBuffer;
}

int CFileBuf::Write(const void* pData, int NumBytes)
{
    if (!m_pStream || NumBytes <= 0) return 0;
    return static_cast<int>(fwrite(pData, 1, static_cast<size_t>(NumBytes), m_pStream));
}

int CFileBuf::Read(void* pData, int NumBytes)
{
    if (!m_pStream || NumBytes <= 0) return 0;
    return static_cast<int>(fread(pData, 1, static_cast<size_t>(NumBytes), m_pStream));
}

bool CFileBuf::SeekRelative(int Offset)
{
    return m_pStream && fseek(m_pStream, Offset, SEEK_CUR) == 0;
}

bool CFileBuf::Seek(int Pos)
{
    return m_pStream && fseek(m_pStream, Pos, SEEK_SET) == 0;
}

int CFileBuf::GetPos()
{
    if (!m_pStream) return -1;
    const long Pos = ftell(m_pStream);
    return Pos > INT_MAX ? INT_MAX : static_cast<int>(Pos);
}

int CFileBuf::GetLength()
{
    if (!m_pStream) return 0;
    const long Pos = ftell(m_pStream);
    if (Pos < 0 || fseek(m_pStream, 0, SEEK_END) != 0) return 0;
    const long Length = ftell(m_pStream);
    fseek(m_pStream, Pos, SEEK_SET);
    if (Length < 0) return 0;
    return Length > INT_MAX ? INT_MAX : static_cast<int>(Length);
}

void CFileBuf::SetLength(int NewLength)
{
    if (!m_pStream || NewLength < 0) return;
    fflush(m_pStream);
    if (ftruncate(fileno(m_pStream), NewLength) != 0) return;
}

bool CFileBuf::Close()
{
    bool bStored = true;
    if (m_pStream && m_bOwnsStream)
    {
        if (fflush(m_pStream) != 0 || ferror(m_pStream)) bStored = false;
        // A replaced file must be on the disk before it takes the old one's name. A file written where there was
        // none has nothing to keep, and is not held up by the disk: the settings a window saves as it closes are new
        // files on a first run, and each flush would hold the picture back.
        if (m_TempPath.IsNotEmpty() && m_bReplacesFile && s_bSyncReplacedFiles &&
            s_pSyncReplaced(fileno(m_pStream)) != 0)
            bStored = false;
        if (fclose(m_pStream) != 0) bStored = false;
    }
    m_pStream = nullptr;
    m_bOwnsStream = false;
    m_bReadOnly = false;
    if (m_TempPath.IsNotEmpty())
    {
        if (bStored && s_pRenameReplaced(m_TempPath.GetpChars(), m_ReplacePath.GetpChars()) != 0) bStored = false;
        if (!bStored) unlink(m_TempPath.GetpChars());
        m_TempPath.Empty();
        m_ReplacePath.Empty();
    }
    return bStored;
}

int CFileBuf::ReadAt(int Pos, void* pData, int NumBytes)
{
    if (NumBytes <= 0 || Pos < 0) return 0;
    if (!m_pStream || !m_bReadOnly)
    {
        if (!Seek(Pos)) return 0;
        return Read(pData, NumBytes);
    }
    // Nothing is waiting in the stream's buffer to be written, so the descriptor holds the current bytes. pread
    // leaves the stream's own position and buffer alone.
    int Done = 0;
    while (Done < NumBytes)
    {
        const ssize_t Count = pread(fileno(m_pStream), static_cast<char*>(pData) + Done,
                                    static_cast<size_t>(NumBytes - Done), static_cast<off_t>(Pos) + Done);
        if (Count < 0 && errno == EINTR) continue;
        if (Count <= 0) break;
        Done += static_cast<int>(Count);
    }
    return Done;
}

void CFileBuf::Discard()
{
    if (m_TempPath.IsNotEmpty() && m_pStream && m_bOwnsStream)
    {
        fclose(m_pStream);
        m_pStream = nullptr;
        m_bOwnsStream = false;
        unlink(m_TempPath.GetpChars());
        m_TempPath.Empty();
        m_ReplacePath.Empty();
    }
    CFileBuf::Close();
}

const void* CFileBuf::ReadInPlace(int NumBytes)
{
    (void)NumBytes;
    return nullptr;
}

bool CFileBuf::ReadLine(CJString& Line)
{
    Line.Empty();
    // Through the virtual operations, so every back end that reads and seeks reads lines too.
    const int Start = GetPos();
    if (Start < 0) return false;

    int WorkingSize = 80;
    for (;;)
    {
        char* pChars = Line.GetBufferNoCopy(WorkingSize);
        const int NumRead = Read(pChars, WorkingSize - 1);
        int End = 0;
        while (End < NumRead && pChars[End] != '\r' && pChars[End] != '\n')
            ++End;
        if (End == NumRead)
        {
            if (NumRead < WorkingSize - 1)
            {
                // The last line, without a line end.
                Line.ReleaseBuffer(NumRead);
                return NumRead > 0;
            }
            if (WorkingSize - 1 > kMaxLineLength)
            {
                // Too long for any line this program reads: the first kMaxLineLength + 1 characters tell the caller
                // so, and the rest is passed over without being kept.
                Line.ReleaseBuffer(NumRead);
                return SkipPastLineEnd(Start + NumRead);
            }
            Seek(Start);
            WorkingSize *= 2;
            if (WorkingSize - 1 > kMaxLineLength) WorkingSize = kMaxLineLength + 2;
            continue;
        }
        Line.ReleaseBuffer(End);
        return SkipLineEnd(Start + End);
    }
}

bool CFileBuf::SkipPastLineEnd(int Position)
{
    char Chunk[4096];
    Seek(Position);
    for (;;)
    {
        const int NumRead = Read(Chunk, sizeof Chunk);
        for (int i = 0; i < NumRead; ++i)
            if (Chunk[i] == '\r' || Chunk[i] == '\n') return SkipLineEnd(Position + i);
        if (NumRead < static_cast<int>(sizeof Chunk)) return true;
        Position += NumRead;
    }
}

bool CFileBuf::SkipLineEnd(int EndPosition)
{
    char EndChar = 0;
    Seek(EndPosition);
    Read(&EndChar, 1);
    // The two characters after the line end's first one decide how many more it takes; they may lie past the end.
    char Tail[2] = {0, 0};
    const int NumTail = Read(Tail, 2);
    int Extra = 0;
    if (EndChar == '\r' && NumTail == 2 && (Tail[0] == '\r' || Tail[0] == '\n') && Tail[1] == '\n')
        Extra = 2;
    else if (NumTail >= 1 && Tail[0] == (EndChar == '\r' ? '\n' : '\r'))
        Extra = 1;
    Seek(EndPosition + 1 + Extra);
    return true;
}

bool CFileBuf::ReadLineUnicode(CJString& Line)
{
    (void)Line;
    return false;
}

void MakeFileBufName(CFileBuf* pBuffer, CJString* pName, const char* Name)
{
    char Digits[kFileBufNameDigits + 1];
    BytesToHex(Digits, reinterpret_cast<const u8*>(&pBuffer), static_cast<int>(sizeof pBuffer));
    *pName = kFileBufNamePrefix;
    *pName += Digits;
    *pName += "/";
    if (Name) *pName += Name;

    std::lock_guard<std::mutex> Guard(NamedBuffersLock());
    if (FindNamedBuffer(pBuffer) < 0) NamedBuffers().Add(pBuffer);
    pBuffer->m_bNamed = true;
}

CFileBuf* FindFileBufByName(const char* Name)
{
    CFileBuf* pBuffer = ParseFileBufName(Name);
    if (!pBuffer) return nullptr;
    std::lock_guard<std::mutex> Guard(NamedBuffersLock());
    return FindNamedBuffer(pBuffer) >= 0 ? pBuffer : nullptr;
}

CFileBuf* TakeFileBufByName(const char* Name)
{
    CFileBuf* pBuffer = ParseFileBufName(Name);
    if (!pBuffer) return nullptr;
    std::lock_guard<std::mutex> Guard(NamedBuffersLock());
    const int Index = FindNamedBuffer(pBuffer);
    if (Index < 0) return nullptr;
    NamedBuffers().RemoveAt(static_cast<u32>(Index));
    pBuffer->m_bNamed = false;
    return pBuffer;
}

void DeleteFileBufByName(const char* Name)
{
    delete TakeFileBufByName(Name);
}
