// File-backed object arrays: the name rules, the reports and the save-back shared by every list, and the general
// object array.
#include "object/ObjectArray.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "files/MemFileBuf.h"
#include "foundation/HalPath.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "object/ObjectStream.h"
#include "object/ReferencePatcher.h"

#include <cstring>

namespace ObjectArrayDetail
{
// Splits the text at its commas and puts a dot before each piece, so "abc,xyz" gives ".abc" and
// ".xyz". Nothing is trimmed: a blank after a comma becomes part of the extension. Null or empty
// text leaves Out empty, whatever it held before.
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

// Only the first character decides: "./x", "../x" and "/x" count, "sub/x" and "C:/x" do not.
// SaveBack adds the absolute-path flag for the names that count.
bool IsPathOfItsOwn(const CJString& Name)
{
    const int First = Name.GetAt(0);
    return First == '.' || First == '/' || First == '\\';
}

// Extension carries its dot, as ParseExtensionText builds it. "door.ABC" against ".abc" compares
// from 8 - 4 = 4. The length test comes first because a shorter name would put the pointer before
// its start.
bool HasExtension(const char* Name, const CJString& Extension)
{
    const int NameLength = static_cast<int>(std::strlen(Name));
    const int Length = Extension.GetLen();
    return NameLength >= Length && StrICmp(Name + NameLength - Length, Extension.GetpChars()) == 0;
}

// The result points into Extension's own characters, so it must not outlive that string or a
// change to it. ".tar.gz" gives "gz".
const char* GetMatchedPart(const CJString& Extension)
{
    const char* pChars = Extension.GetpChars();
    const char* pDot = std::strrchr(pChars, '.');
    return pDot ? pDot + 1 : pChars;
}

// The loop goes on after a match, so the list order matters: with ".a" then ".b", "x.b.a" shrinks
// to "x", but "x.a.b" only to "x.a".
void RemoveExtensions(CJString& Name, const CArrayPOD<CJString>& Extensions)
{
    for (u32 i = 0; i < Extensions.GetNumItems(); ++i)
        Name.RemoveSuffixNoCase(Extensions[i]);
}

// With the folder "Data/" and the extension ".abc", "Data/sub/-door.abc" becomes "sub/-door" and
// then "sub/door". Only one dash goes, and only at the start of the file name, not of the whole
// path.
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
    Text.Format("The file \"%s\" of the \"%s\" list could not be read.",
                EscapeForReport(Path.GetpChars(), 300).GetpChars(), ListName ? ListName : "");
    // The finished text goes through "%s" because a percent sign in a path would otherwise be
    // taken as a format directive.
    Log(ELogLevel::Error, "%s", Text.GetpChars());
}

// Both pObject and pWanted are dereferenced, so neither may be null.
void ReportWrongClass(const CJString& Path, const CObject* pObject, const CClassInfo* pWanted)
{
    CJString Text;
    Text.Format("The file \"%s\" holds a %s where a %s was expected; it is not used.",
                EscapeForReport(Path.GetpChars(), 300).GetpChars(), pObject->GetClassInfo()->GetName(),
                pWanted->GetName());
    Log(ELogLevel::Error, "%s", Text.GetpChars());
}

// Does not decide whether a name is refused, only words the reason: without a control character,
// the folder reason is the answer, even for null.
const char* GetRefusedNameReason(const char* Name)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // for control characters.
    for (const char* p = Name ? Name : ""; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return "holds control characters";
    return "leads outside its folder";
}

void ReportRefusedName(const char* Name, const char* ListName)
{
    CJString Text;
    Text.Format("The name \"%s\" found for the \"%s\" list %s; it is left out.",
                EscapeForReport(Name ? Name : "", 300).GetpChars(), ListName ? ListName : "",
                GetRefusedNameReason(Name));
    Log(ELogLevel::Warning, "%s", Text.GetpChars());
}

namespace
{
// Whether the file, read with Flags, holds the object's text form already.
bool HoldsTextOf(CObject* pObject, const CJString& Path, int Flags)
{
    CFile Old;
    // A file that cannot be opened counts as different, so SaveBack goes on to the save.
    if (!Old.Open(Path.GetpChars(), Flags | CFile::modeRead)) return false;
    CObjectStream Memory;
    Memory.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    if (!pObject->IndentWhenSaving()) Memory.DisableIndentation();
    pObject->WriteAscii(&Memory, true);
    Memory.FinishReferences();
    return Old.CompareContents(&Memory);
}
} // namespace

// Only rewrites a file that exists already and never creates one. Unless the path is absolute, a
// name found in the zip archives is left alone too.
void SaveBack(CObject* pObject, const CJString& Path, int OpenFlags)
{
    const int Flags = OpenFlags | (IsPathOfItsOwn(Path) ? CFile::modeAbsolutePath : 0);
    if (!DoesFileExist(Path.GetpChars(), Flags)) return;
    if (!(Flags & CFile::modeAbsolutePath) && FindFileInZipArchives(Path.GetpChars(), 0)) return;
    // A compressed file is rewritten in its own form by the direct save, which writes without comparing: the text
    // is compared here first, so that an unchanged file is left alone.
    if ((Flags & CFile::modeCompressed) && HoldsTextOf(pObject, Path, Flags)) return;
    pObject->SaveToFile(Path.GetpChars(), Flags);
}
} // namespace ObjectArrayDetail

// Returns the sentence to the caller, where ReportWrongClass logs its own. No article is added
// here, so GetKindInWords has to supply it.
CJString DescribeWrongClass(const CObject* pObject, const CClassInfo* pWanted)
{
    CJString Text("The file holds ");
    Text += pObject->GetClassInfo()->GetKindInWords();
    Text += " where ";
    Text += pWanted->GetKindInWords();
    Text += " was expected.";
    return Text;
}

namespace
{
// FNV-1a over the bytes with the ASCII capitals folded, as the case-insensitive comparison folds them.
u32 FoldedHash(const char* Text)
{
    u32 Hash = 2166136261u;
    for (; *Text; ++Text)
    {
        u32 Char = static_cast<unsigned char>(*Text);
        // The folding has to agree with StrICmp: two keys that compare equal but hash differently
        // would be stored as separate entries, and a lookup could miss.
        if (Char >= 'A' && Char <= 'Z') Char += 'a' - 'A';
        Hash = (Hash ^ Char) * 16777619u;
    }
    return Hash;
}
} // namespace

void CObjectFileArrayNameIndex::Clear()
{
    for (STable* pTable : {&m_Names, &m_FileNames})
    {
        pTable->Slots.clear();
        pTable->Slots.shrink_to_fit();
        pTable->NumKeys = 0;
    }
}

void CObjectFileArrayNameIndex::Build(const CArrayPOD<CObjectFileArrayItem*>& Items)
{
    Clear();
    // The slot count stays a power of two, since the probing masks with count - 1, and is at least
    // twice the item count: 8 items keep 16 slots, 9 need 32.
    u32 NumSlots = 16;
    while (NumSlots < 2 * Items.GetNumItems())
        NumSlots *= 2;
    for (STable* pTable : {&m_Names, &m_FileNames})
    {
        Resize(*pTable, NumSlots);
        // Ascending, so the first of equal keys keeps its slot.
        for (u32 i = 0; i < Items.GetNumItems(); ++i)
            Insert(*pTable, Items, i);
    }
}

// The item must already be in Items at Index, because Insert reads its key from there. A key
// already present keeps its earlier index.
void CObjectFileArrayNameIndex::Add(const CArrayPOD<CObjectFileArrayItem*>& Items, u32 Index)
{
    Insert(m_Names, Items, Index);
    Insert(m_FileNames, Items, Index);
}

// Tries the hinted item, then the full name, then the file name alone, so "old/door" can still
// find "new/door". Gives -1 when all fail. The hint wins even if an earlier item has the same
// name.
int CObjectFileArrayNameIndex::Find(const CArrayPOD<CObjectFileArrayItem*>& Items, const char* Name, int Hint) const
{
    if (!Name) Name = "";
    // The cast turns a negative hint such as -1 into a huge number, so one comparison rejects both
    // ends of the range.
    if (static_cast<u32>(Hint) < Items.GetNumItems() &&
        StrICmp(Items[static_cast<u32>(Hint)]->Name.GetpChars(), Name) == 0)
        return Hint;
    const int Index = Lookup(m_Names, Items, Name);
    return Index != -1 ? Index : Lookup(m_FileNames, Items, HalGetFileNameFromPath(Name));
}

// Slots hold only a hash and an index, so keys are read from the items each time; renaming or
// moving an item makes its entry stale until the next Build.
const char* CObjectFileArrayNameIndex::KeyOf(const STable& Table, const CObjectFileArrayItem* pItem)
{
    const char* pName = pItem->Name.GetpChars();
    return Table.bFileNames ? HalGetFileNameFromPath(pName) : pName;
}

void CObjectFileArrayNameIndex::Insert(STable& Table, const CArrayPOD<CObjectFileArrayItem*>& Items, u32 Index)
{
    // Keeps the table at most half full, which guarantees the free slot that ends every probe.
    // With 16 slots, the ninth key gives 18 > 16 and doubles them to 32.
    if (2 * (Table.NumKeys + 1) > Table.Slots.size())
        Resize(Table, Table.Slots.empty() ? 16 : static_cast<u32>(Table.Slots.size() * 2));
    const char* pKey = KeyOf(Table, Items[Index]);
    const u32 Hash = FoldedHash(pKey);
    const u32 Mask = static_cast<u32>(Table.Slots.size()) - 1;
    for (u32 Slot = Hash & Mask;; Slot = (Slot + 1) & Mask)
    {
        SSlot& Entry = Table.Slots[Slot];
        if (Entry.Index < 0)
        {
            Entry = SSlot{Hash, static_cast<s32>(Index)};
            ++Table.NumKeys;
            return;
        }
        // The range test guards the item access when the list has become shorter than when the
        // entry was made.
        if (Entry.Hash == Hash && static_cast<u32>(Entry.Index) < Items.GetNumItems() &&
            StrICmp(KeyOf(Table, Items[static_cast<u32>(Entry.Index)]), pKey) == 0)
            return;
    }
}

int CObjectFileArrayNameIndex::Lookup(const STable& Table, const CArrayPOD<CObjectFileArrayItem*>& Items,
                                      const char* Key)
{
    // Without slots the mask would wrap around to all ones and index an empty vector.
    if (Table.Slots.empty()) return -1;
    const u32 Hash = FoldedHash(Key);
    const u32 Mask = static_cast<u32>(Table.Slots.size()) - 1;
    for (u32 Slot = Hash & Mask;; Slot = (Slot + 1) & Mask)
    {
        const SSlot& Entry = Table.Slots[Slot];
        // A free slot proves the key absent, because entries are never removed singly and so leave
        // no gaps in a probe sequence.
        if (Entry.Index < 0) return -1;
        if (Entry.Hash == Hash && static_cast<u32>(Entry.Index) < Items.GetNumItems() &&
            StrICmp(KeyOf(Table, Items[static_cast<u32>(Entry.Index)]), Key) == 0)
            return Entry.Index;
    }
}

// NumSlots must be a power of two above the number of keys, or the search for a free slot would
// not end. The stored hashes place the entries again without reading any item.
void CObjectFileArrayNameIndex::Resize(STable& Table, u32 NumSlots)
{
    std::vector<SSlot> Old(NumSlots, SSlot{0, -1});
    // After the swap Old holds the former entries and the table the fresh free slots.
    Old.swap(Table.Slots);
    const u32 Mask = NumSlots - 1;
    // The keys are distinct already: each goes to the first free slot of its probe sequence.
    for (const SSlot& Entry : Old)
    {
        if (Entry.Index < 0) continue;
        u32 Slot = Entry.Hash & Mask;
        while (Table.Slots[Slot].Index >= 0)
            Slot = (Slot + 1) & Mask;
        Table.Slots[Slot] = Entry;
    }
}

// The array is constructed on the first call, so code running during static initialisation can use
// it too.
CGeneralObjectArray* CGeneralObjectArray::Instance()
{
    static CGeneralObjectArray s_Array;
    return &s_Array;
}
