// The font list.
#include "frames/FontList.h"

#include "frames/FreeTypeFontFace.h"

// Creates font objects from their files, loading the list of font faces before each one.
CFontList g_FontList;

CObject* CFontList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    LoadFontFaceList();
    return CObjectArrayTemplate<CFont, CFontFileExtension>::CreateObjectFromFile(Folder, Name, ppSlot);
}
