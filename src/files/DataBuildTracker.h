// CDataBuildTracker: the log of what a data build has already built, kept in memory and in "Data Build Log.txt".
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"

// Keys are plain text compared without regard to case; the log file gets one line per new key, appended before
// RecordBuilt returns, so an interrupted build loses at most the item it was building. Main thread only.
class CDataBuildTracker
{
public:
    // Built on first use, which loads the log from the current folder.
    static CDataBuildTracker* Instance();

    CDataBuildTracker();
    ~CDataBuildTracker();
    CDataBuildTracker(const CDataBuildTracker&) = delete;
    CDataBuildTracker& operator=(const CDataBuildTracker&) = delete;

    bool IsBuilt(const char* Key) const;
    bool IsBuilt(const CJString& Key) const;
    // The key Name + ": " + Detail (the separator only when both are non-empty).
    bool IsBuilt(const char* Name, const CJString& Detail) const;
    // Records Key unless it is recorded already; a log that cannot be written keeps the key in memory only.
    void RecordBuilt(const char* Key);
    void RecordBuilt(const CJString& Key);
    void RecordBuilt(const char* Name, const CJString& Detail);
    // Forgets every key and deletes the log file.
    void Reset();

    u32 GetNumEntries() const { return m_Entries.GetNumItems(); }

    static const char* const kLogName;

private:
    void Load();
    // The log file ends inside a line (no line end after its last character).
    static bool IsLastLineOpen();
    static CJString MakeKey(const char* Name, const CJString& Detail);

    CArrayPOD<CJString*> m_Entries;
};
