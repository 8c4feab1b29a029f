// File-backed object arrays: the name rules, the reports and the save-back shared by every list, and the general
// object array.
#include "object/ObjectArray.h"

#include "foundation/File.h"
#include "foundation/FileSystem.h"
#include "foundation/HalClock.h"
#include "foundation/HalPath.h"
#include "foundation/StringUtil.h"

#include <cstring>

namespace ObjectArrayDetail
{
void ParseExtensionText(const char* Text, CArrayPOD<CJString>& Out)
{
    Out.FreeAll();
    if (!Text || !Text[0]) return;
    const char* pStart = Text;
    for (;;)
    {
        const char* pEnd = pStart;
        while (*pEnd && *pEnd != ',')
            ++pEnd;
        CJString Extension(".");
        CJString Piece;
        Piece.Set(pStart, static_cast<int>(pEnd - pStart));
        Extension += Piece;
        Out.Add(Extension);
        if (!*pEnd) break;
        pStart = pEnd + 1;
    }
}

bool IsSafeItemPath(const char* Name)
{
    if (!Name || !Name[0]) return false;
    if (Name[0] == '/' || Name[0] == '\\') return false;
    if (Name[1] == ':') return false;
    for (const char* p = Name; *p;)
    {
        const char* pEnd = p;
        while (*pEnd && *pEnd != '/' && *pEnd != '\\')
            ++pEnd;
        if (pEnd - p == 2 && p[0] == '.' && p[1] == '.') return false;
        p = *pEnd ? pEnd + 1 : pEnd;
    }
    return true;
}

bool IsPathOfItsOwn(const CJString& Name)
{
    const int First = Name.GetAt(0);
    return First == '.' || First == '/' || First == '\\';
}

bool HasExtension(const char* Name, const CJString& Extension)
{
    const int NameLength = static_cast<int>(std::strlen(Name));
    const int Length = Extension.GetLen();
    return NameLength >= Length && StrICmp(Name + NameLength - Length, Extension.GetpChars()) == 0;
}

const char* GetMatchedPart(const CJString& Extension)
{
    const char* pChars = Extension.GetpChars();
    const char* pDot = std::strrchr(pChars, '.');
    return pDot ? pDot + 1 : pChars;
}

void RemoveExtensions(CJString& Name, const CArrayPOD<CJString>& Extensions)
{
    for (u32 i = 0; i < Extensions.GetNumItems(); ++i)
        Name.RemoveSuffixNoCase(Extensions[i]);
}

void CleanDataFolderName(CJString& Name, const CJString& FolderWithSlash, const CArrayPOD<CJString>& Extensions)
{
    Name.RemovePrefixNoCase(FolderWithSlash);
    RemoveExtensions(Name, Extensions);
    const int FileNameStart = static_cast<int>(HalGetFileNameFromPath(Name.GetpChars()) - Name.GetpChars());
    if (Name.GetAt(FileNameStart) == '-') Name.Delete(FileNameStart, 1);
}

void ReportLoadLoop(const CJString& ItemName)
{
    CJString Text;
    Text.Format("Got stuck in an infinite loop while trying to load \"%s\".  This is usually caused by that file "
                "refering to itself.  The actions in this file need to be re-scripted to go through a canned object "
                "or relay or some other indirect method",
                ItemName.GetpChars());
    // Only a file being read can lead back to itself: that read fails; the program's own content still stops.
    ReportDataError("Fatal Error", Text.GetpChars());
}

void ReportLoadFailure(const CJString& Path, const char* ListName)
{
    CJString Text;
    Text.Format("The file \"%s\" of the \"%s\" list could not be read.", Path.GetpChars(), ListName ? ListName : "");
    HalShowSystemMessage("Error", Text.GetpChars());
}

void ReportWrongClass(const CJString& Path, const CObject* pObject, const CClassInfo* pWanted)
{
    CJString Text;
    Text.Format("The file \"%s\" holds a %s where a %s was expected; it is not used.", Path.GetpChars(),
                pObject->GetClassInfo()->GetName(), pWanted->GetName());
    HalShowSystemMessage("Error", Text.GetpChars());
}

void ReportRefusedName(const char* Name, const char* ListName)
{
    CJString Text;
    Text.Format("The name \"%s\" found for the \"%s\" list leads outside its folder; it is left out.", Name ? Name : "",
                ListName ? ListName : "");
    HalShowSystemMessage("Error", Text.GetpChars());
}

void SaveBack(CObject* pObject, const CJString& Path)
{
    const int Flags = IsPathOfItsOwn(Path) ? CFile::modeAbsolutePath : 0;
    if (!DoesFileExist(Path.GetpChars(), Flags)) return;
    if (!(Flags & CFile::modeAbsolutePath) && FindFileInZipArchives(Path.GetpChars(), 0)) return;
    pObject->SaveToFile(Path.GetpChars(), Flags);
}
} // namespace ObjectArrayDetail

CGeneralObjectArray* CGeneralObjectArray::Instance()
{
    static CGeneralObjectArray s_Array;
    return &s_Array;
}
