// The translator list, the object hook lists, the tag writer and the clock frame index.
#include "object/Translator.h"

#include "files/FileSystem.h"
#include "foundation/HalClock.h"
#include "object/Object.h"

#include <cmath>

namespace
{
// Keeps the chain of live translators and three lists of hook functions, and uses the hooks to
// find an object's file, save it or tell whether it can be saved. Both save questions go to their
// own hooks first and fall back on the file name hooks. The tag and clock functions share no state
// with the rest. The chain head is constant-initialised, so static translators in other files can
// link in at any point of start-up.
CTranslator* s_pFirstTranslator = nullptr;
} // namespace

CTranslator::CTranslator() : m_pNext(s_pFirstTranslator)
{
    s_pFirstTranslator = this;
}

CTranslator::~CTranslator()
{
    // The list never leads to a destroyed translator.
    for (CTranslator** ppLink = &s_pFirstTranslator; *ppLink; ppLink = &(*ppLink)->m_pNext)
    {
        // ppLink addresses the head or some m_pNext, so one assignment unlinks the first
        // translator and a later one alike.
        if (*ppLink != this) continue;
        *ppLink = m_pNext;
        return;
    }
}

CTranslator* GetFirstTranslator()
{
    return s_pFirstTranslator;
}

// The function-local static is built on first use, so hooks can be added during static
// initialisation.
CList<ObjectFileNameHook>& GetFileNameHooks()
{
    static CList<ObjectFileNameHook> s_Hooks;
    return s_Hooks;
}

CList<ObjectSaveHook>& GetSaveHooks()
{
    static CList<ObjectSaveHook> s_Hooks;
    return s_Hooks;
}

CList<ObjectSaveHook>& GetCanSaveHooks()
{
    static CList<ObjectSaveHook> s_Hooks;
    return s_Hooks;
}

void AddFileNameHook(ObjectFileNameHook pHook)
{
    GetFileNameHooks().Add(pHook);
}

void AddSaveHook(ObjectSaveHook pHook)
{
    GetSaveHooks().Add(pHook);
}

void AddCanSaveHook(ObjectSaveHook pHook)
{
    GetCanSaveHooks().Add(pHook);
}

bool GetObjectFileName(CObject const* pObject, CJString* pName)
{
    CList<ObjectFileNameHook>& Hooks = GetFileNameHooks();
    for (u32 i = 0; i < Hooks.GetNumItems(); ++i)
        if (Hooks[i](pObject, pName)) return true;
    return false;
}

bool SaveObject(CObject const* pObject)
{
    CList<ObjectSaveHook>& Hooks = GetSaveHooks();
    for (u32 i = 0; i < Hooks.GetNumItems(); ++i)
    {
        // Fresh for each hook. A hook that returns true ends the search even with bResult false,
        // so it can refuse the save without the file fallback.
        bool bResult = false;
        if (Hooks[i](pObject, bResult)) return bResult;
    }
    CJString FileName;
    if (GetObjectFileName(pObject, &FileName))
        return const_cast<CObject*>(pObject)->SaveToFile(FileName.GetpChars(), 0);
    return false;
}

bool CanSaveObject(CObject const* pObject)
{
    CList<ObjectSaveHook>& Hooks = GetCanSaveHooks();
    for (u32 i = 0; i < Hooks.GetNumItems(); ++i)
    {
        bool bResult = false;
        if (Hooks[i](pObject, bResult)) return bResult;
    }
    CJString FileName;
    if (GetObjectFileName(pObject, &FileName)) return CanWriteFile(FileName.GetpChars(), 0);
    return true;
}

// Different names can give one tag: "A B" and "A?B" both become "A_B".
CJString MakeTagName(const CJString& Name)
{
    CJString Tag(Name);
    Tag.ReplaceChar(' ', '_');
    Tag.ReplaceChar('?', '_');
    Tag.ReplaceChar('&', '_');
    Tag.ReplaceChar('\'', '_');
    return Tag;
}

void MakeOpenTag(CJString& Out, const CJString& Name)
{
    // Emptied before Name is read, so Name must not be Out itself.
    Out.Empty();
    Out.Reserve(Name.GetLen() + 2);
    Out += "<";
    Out += Name;
    Out += ">";
}

void MakeCloseTag(CJString& Out, const CJString& Name)
{
    Out.Empty();
    Out.Reserve(Name.GetLen() + 3);
    Out += "</";
    Out += Name;
    Out += ">";
}

unsigned GetClockFrameIndex(int, unsigned NumFrames, unsigned Phase, float FramesPerSecond)
{
    const unsigned Time = HalGetMilliseconds24() + (Phase & 0x7FFF);
    // For example, 1260 ms at 10 frames per second gives 12.6, rounded to 13; with 8 frames that
    // is frame 5.
    const float Frame = static_cast<float>(Time) * FramesPerSecond * 0.001f;
    const long long Nearest = std::llround(Frame);
    return static_cast<unsigned>(Nearest) % (NumFrames ? NumFrames : 1);
}
