// Translators between classes, the object hook lists (file name, save, can-save), the tag writer, and the frame
// index of a looping animation.
#pragma once

#include "foundation/JString.h"
#include "foundation/List.h"

class CClassInfo;
class CObject;

// Converts an object into an object of another class. Translators are static objects that link themselves into
// one list when constructed (the newest is first) and unlink themselves when destroyed.
class CTranslator
{
public:
    CTranslator();
    virtual ~CTranslator();
    CTranslator(const CTranslator&) = delete;
    CTranslator& operator=(const CTranslator&) = delete;

    // Null when the translator does not apply to pSource; otherwise the text to show, and the target class.
    virtual const char* GetTranslationText(CObject* pSource, CClassInfo** ppTargetClass) = 0;
    // A new object of the target class made from pSource.
    virtual CObject* Translate(CObject* pSource) = 0;

    CTranslator* m_pNext;
};

CTranslator* GetFirstTranslator();

typedef bool (*ObjectFileNameHook)(CObject const* pObject, CJString* pName);
typedef bool (*ObjectSaveHook)(CObject const* pObject, bool& bResult);

// Hooks are asked in the order they were added; the first that answers true decides.
void AddFileNameHook(ObjectFileNameHook pHook);
void AddSaveHook(ObjectSaveHook pHook);
void AddCanSaveHook(ObjectSaveHook pHook);
CList<ObjectFileNameHook>& GetFileNameHooks();
CList<ObjectSaveHook>& GetSaveHooks();
CList<ObjectSaveHook>& GetCanSaveHooks();

// The file an object is kept in, when a hook knows it.
bool GetObjectFileName(CObject const* pObject, CJString* pName);
// Saves through a save hook, else to the object's file; false when neither knows how.
bool SaveObject(CObject const* pObject);
// A save hook's answer, else whether the object's file can be written; true for an object without a known file.
bool CanSaveObject(CObject const* pObject);

// Name with every blank, "?", "&" and "'" replaced by "_".
CJString MakeTagName(const CJString& Name);
// "<Name>" and "</Name>".
void MakeOpenTag(CJString& Out, const CJString& Name);
void MakeCloseTag(CJString& Out, const CJString& Name);

// The frame of a looping animation at the present time: the 24-bit millisecond clock plus the low 15 bits of
// Phase, times FramesPerSecond / 1000, rounded half away from zero, modulo NumFrames (at least 1).
unsigned GetClockFrameIndex(int Ignored, unsigned NumFrames, unsigned Phase, float FramesPerSecond);
