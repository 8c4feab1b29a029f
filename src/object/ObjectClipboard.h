// The object clipboard: objects copied and pasted in their text form, plain text as wrapped strings.
#pragma once

#include "object/Object.h"

class CClipboard;

// Whether objects travel under "Dirty CObject" instead of "CObject"; installed by the game, false when unset.
extern bool (*g_pUseDirtyObjectClipboardFormat)();
const char* GetObjectClipboardFormatName();

// Plain text as an object: copied as ordinary text, and ordinary text pastes as one.
class CStringWrappedInAnObject : public CObject
{
    DECLARE_CLASS_INFO(CStringWrappedInAnObject)
    static void DeclareProperties();
    CStringWrappedInAnObject() { InitializeProperties(); }
    ~CStringWrappedInAnObject() override { DestroyProperties(); }
    void GetDescription(CJString* pText, const char*) override { *pText = m_String; }

    CJString m_String;
};

class CObjectClipboard
{
public:
    static CObjectClipboard* Instance();

    void Copy(CObject* pObject);
    // A new object owned by the caller, or null. An object on the clipboard whose class is not pBase or derived
    // from it (a null pBase accepts any) is refused before anything is built; text pastes only when AcceptText.
    CObject* Paste(bool AcceptText, const CClassInfo* pBase = nullptr);
    // The class named by the object on the clipboard, found from its first line without building it; or null.
    const CClassInfo* GetClipboardClass();
    bool CanPaste(const CClassInfo* pClass);

private:
    CObjectClipboard();
    // The object flavour's text and its length without terminators; null when there is none or it is too large.
    const char* GetObjectText(int* pLength);

    CClipboard* m_pClipboard;
};

// Object texts larger than this are not taken from the clipboard.
constexpr int kMaxClipboardObjectBytes = 64 << 20;
