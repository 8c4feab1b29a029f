// CFileListList: the program-wide register of the file-backed object lists.
// STAND-IN: only the count of registered lists (and a registration by name) that the remap index manager asks for;
// the lists' entries, look-ups and bulk operations are missing.
#pragma once

#include "foundation/ArrayPOD.h"

class CFileListList
{
public:
    // Registers a list under Name and answers its index.
    int AddList(const char* Name) { return static_cast<int>(m_Names.Add(Name)); }
    unsigned GetNumItems() const { return m_Names.GetNumItems(); }

private:
    CArrayPOD<const char*> m_Names;
};

// The one register, created on first use.
CFileListList* GetFileListList();
