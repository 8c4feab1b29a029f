// CDataBuildTracker: loading, looking up and appending the keys of the data-build log.
#include "files/DataBuildTracker.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "foundation/Debug.h"

// Remembers which build steps are done, so that a later run can skip them. The constructor reads
// the log into memory once, and lookups then search memory only. Recording adds a key to memory
// first and then appends it to the file, while Reset clears both. The two-part forms join their
// arguments with MakeKey, so recording and lookup agree on the key.
const char* const CDataBuildTracker::kLogName = "Data Build Log.txt";

CDataBuildTracker* CDataBuildTracker::Instance()
{
    static CDataBuildTracker s_Tracker;
    return &s_Tracker;
}

CDataBuildTracker::CDataBuildTracker()
{
    Load();
}

CDataBuildTracker::~CDataBuildTracker()
{
    // The array holds bare pointers, so the strings allocated in Load and RecordBuilt must be
    // deleted explicitly.
    m_Entries.DeleteAll();
    m_Entries.FreeAll();
}

void CDataBuildTracker::Load()
{
    CFile File;
    // A missing log is normal for a first build and leaves the tracker empty.
    if (!File.Open(kLogName, CFile::modeRead | CFile::modeAbsolutePath | CFile::modeInMemory)) return;
    CJString Line;
    while (File.ReadLine(Line))
        if (Line.IsNotEmpty()) m_Entries.Add(JNEW CJString(Line));
    File.Close();
}

bool CDataBuildTracker::IsLastLineOpen()
{
    CFile File;
    if (!File.Open(kLogName, CFile::modeRead | CFile::modeAbsolutePath)) return false;
    const int Length = File.GetLength();
    char Last = '\n';
    // A missing, empty or unreadable log counts as closed, so no line end is put before the first
    // key. Only the last byte is tested, which covers both "\n" and "\r\n".
    if (Length <= 0 || !File.Seek(Length - 1) || File.Read(&Last, 1) != 1) return false;
    return Last != '\n' && Last != '\r';
}

CJString CDataBuildTracker::MakeKey(const char* Name, const CJString& Detail)
{
    CJString Key(Name);
    // "Maps" with "a.map" gives "Maps: a.map"; with an empty detail it stays "Maps".
    Key.AppendWithSeparator(": ", Detail);
    return Key;
}

bool CDataBuildTracker::IsBuilt(const CJString& Key) const
{
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
        if (m_Entries[i]->CompareNoCase(Key) == 0) return true;
    return false;
}

bool CDataBuildTracker::IsBuilt(const char* Key) const
{
    return IsBuilt(CJString(Key));
}

bool CDataBuildTracker::IsBuilt(const char* Name, const CJString& Detail) const
{
    return IsBuilt(MakeKey(Name, Detail));
}

void CDataBuildTracker::RecordBuilt(const CJString& Key)
{
    if (IsBuilt(Key)) return;
    m_Entries.Add(JNEW CJString(Key));
    // The check opens the log itself, so it is made before the file is opened for appending.
    const bool bLastLineOpen = IsLastLineOpen();
    CFile File;
    if (!File.Open(kLogName, CFile::modeWrite | CFile::modeAbsolutePath | CFile::modeAppend)) return;
    // A log cut short in the middle of its last line (an interrupted write) keeps that line apart from the new one.
    if (bLastLineOpen) File.Write("\r\n", 2);
    File.WriteLine(Key);
    File.Close();
}

void CDataBuildTracker::RecordBuilt(const char* Key)
{
    RecordBuilt(CJString(Key));
}

void CDataBuildTracker::RecordBuilt(const char* Name, const CJString& Detail)
{
    RecordBuilt(MakeKey(Name, Detail));
}

void CDataBuildTracker::Reset()
{
    m_Entries.DeleteAll();
    DeleteFile(kLogName, CFile::modeAbsolutePath);
}
