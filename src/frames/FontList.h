// CFontList and g_FontList: the fonts found as "<name>.FONT.TXT" object files below the font folder, by name.
#pragma once

#include "frames/Font.h"
#include "object/ObjectArray.h"

// The list's file conventions.
class CFontFileExtension
{
public:
    static const char* GetFileExtension() { return "FONT.TXT"; }
    static const char* GetCacheExtension() { return ""; }
};

// A file may hold a CFont or any class derived from it (CFontBitmap).
// The image browser shows a font as its letter 'A' (CFontBrowserItem).
class CFontList : public CObjectArrayTemplate<CFont, CFontFileExtension>
{
public:
    // The face list is filled first, so that the fonts read find the faces they name.
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
    FileListFunction GetListFunction() override;
};

// Built on first use; the application base calls Init("Fonts", "Resources|Fonts", 0) after LoadFontFaceList.
extern CFontList g_FontList;
