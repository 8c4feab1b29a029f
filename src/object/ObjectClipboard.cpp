// The object clipboard: the "CObject" flavour carries text forms; plain text travels as wrapped strings.
#include "object/ObjectClipboard.h"

#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"
#include "object/ClassInfoList.h"
#include "platform/Clipboard.h"
#include "properties/JStringProperty.h"

#include <cstring>

// Carries objects to and from the clipboard. Copy writes an object's text form under the object
// format name, except that a wrapped string goes out as ordinary text. Paste looks for an object
// block first and checks the class named on its first line against the wanted base before it
// builds anything; with no such block it may wrap ordinary text in a new string object. CanPaste
// and Paste use the same class look-up, so they judge a block alike.
bool (*g_pUseDirtyObjectClipboardFormat)() = nullptr;

namespace
{
const char kClipboardSource[] = "Your Clipboard!!!!!!";
} // namespace

const char* GetObjectClipboardFormatName()
{
    // The hook is asked on each call, so a block copied under one answer is not found under that
    // name once the answer changes.
    return (g_pUseDirtyObjectClipboardFormat && g_pUseDirtyObjectClipboardFormat()) ? "Dirty CObject" : "CObject";
}

IMPLEMENT_CLASS_INFO(CStringWrappedInAnObject, CObject, 1.0f)

void CStringWrappedInAnObject::DeclareProperties()
{
    using C = CStringWrappedInAnObject;
    ADD_PROPERTY(C, JNEW CJStringProperty("String", JMEMBER_OFFSET(C, m_String), JMEMBER_SIZE(C, m_String), 0,
                                          EDIT_MODE_EDITABLE, ""));
}

CObjectClipboard::CObjectClipboard() : m_pClipboard(CClipboard::Instance()) {}

CObjectClipboard* CObjectClipboard::Instance()
{
    static CObjectClipboard s_Instance;
    return &s_Instance;
}

void CObjectClipboard::Copy(CObject* pObject)
{
    if (!pObject) return;
    // IsA also accepts derived classes, which makes the downcast below valid.
    if (pObject->IsA(CStringWrappedInAnObject::SGetClassInfo()))
    {
        m_pClipboard->SetText(static_cast<CStringWrappedInAnObject*>(pObject)->m_String);
        return;
    }
    int Length = 0;
    u8* pText = pObject->WriteToTextBuffer(&Length);
    m_pClipboard->SetData(GetObjectClipboardFormatName(), pText, Length);
    delete[] pText;
}

const char* CObjectClipboard::GetObjectText(int* pLength)
{
    int Size = 0;
    const char* pData = static_cast<const char*>(m_pClipboard->GetData(GetObjectClipboardFormatName(), &Size));
    // The bound is inclusive: 64 << 20 is 67,108,864 bytes. When null is returned, *pLength is
    // left untouched.
    if (!pData || Size <= 0 || Size > kMaxClipboardObjectBytes) return nullptr;
    // The block ends with terminator bytes; the text stops at the first zero.
    const void* pZero = std::memchr(pData, 0, static_cast<std::size_t>(Size));
    *pLength = pZero ? static_cast<int>(static_cast<const char*>(pZero) - pData) : Size;
    return pData;
}

const CClassInfo* CObjectClipboard::GetClipboardClass()
{
    int Length = 0;
    const char* pText = GetObjectText(&Length);
    if (!pText) return nullptr;
    // Only the first non-blank line is looked at: nothing of the foreign text is built to answer.
    const char* p = pText;
    const char* pEnd = pText + Length;
    // For " \r\nCFoo \r\n{" this stops at 'C'; the two loops below then cut the line to "CFoo", 4
    // characters.
    while (p < pEnd && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    const char* pLineEnd = p;
    while (pLineEnd < pEnd && *pLineEnd != '\r' && *pLineEnd != '\n')
        ++pLineEnd;
    while (pLineEnd > p && (pLineEnd[-1] == ' ' || pLineEnd[-1] == '\t'))
        --pLineEnd;
    if (pLineEnd == p || pLineEnd - p > 255) return nullptr;
    const CJString Name(p, static_cast<int>(pLineEnd - p));
    const CClassInfo* pClass = CClassInfoList::Instance()->FindClass(Name.GetpChars());
    // An abstract class cannot be instantiated, so it counts as no class at all.
    return (pClass && !pClass->IsAbstract()) ? pClass : nullptr;
}

bool CObjectClipboard::CanPaste(const CClassInfo* pClass)
{
    const CClassInfo* pFound = GetClipboardClass();
    return pFound && pFound->IsDerivedFrom(pClass);
}

CObject* CObjectClipboard::Paste(bool AcceptText, const CClassInfo* pBase)
{
    int Length = 0;
    if (const char* pText = GetObjectText(&Length))
    {
        const CClassInfo* pClass = GetClipboardClass();
        // A refused object block ends the paste even when AcceptText is set; ordinary text is
        // tried only when there is no usable block.
        if (!pClass || !pClass->IsDerivedFrom(pBase)) return nullptr;
        CDataReadScope Scope(kClipboardSource);
        // GetClipboardClass fetched the block again; it is the same block, still held by the clipboard.
        pText = GetObjectText(&Length);
        return pText ? CObject::CreateFromText(pText, Length) : nullptr;
    }
    CJString Text;
    if (!AcceptText || !m_pClipboard->GetText(&Text)) return nullptr;
    // Tested before the allocation, so a refusal leaves nothing to free.
    if (!CStringWrappedInAnObject::SGetClassInfo()->IsDerivedFrom(pBase)) return nullptr;
    auto* pWrapped = new (__FILE__, __LINE__) CStringWrappedInAnObject;
    pWrapped->m_String = Text;
    return pWrapped;
}
