// The register of file-backed lists.
#include "foundation/FileListList.h"

#include "foundation/Debug.h"

CFileListList* GetFileListList()
{
    // Never destroyed: lists that are static objects of other files may still ask while the program ends.
    static CFileListList* s_pList = JNEW CFileListList;
    return s_pList;
}
