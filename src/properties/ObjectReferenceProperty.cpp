// The object reference property: identities written, patch requests read.
#include "properties/ObjectReferenceProperty.h"

#include "files/File.h"
#include "object/Object.h"
#include "object/ObjectStream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Stores a plain, non-owning pointer and persists it as an identity number. Writing announces the
// target to the stream's reference patcher and puts out the number it assigns. Reading clears the
// member and leaves a patch request holding the member's address, so the pointer is filled in by
// the patcher and not by the read itself. Text adds the class name as a further condition for the
// patcher, while binary carries the number alone.
CPObjectReferenceProperty::CPObjectReferenceProperty(const char* Name, int Offset, int Size, int,
                                                     CClassInfo* pBaseClass, int EditMode)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_pBaseClass(pBaseClass)
{
}

// The dynamic data block stands in for the owner in Member. An owner without a block for this
// descriptor reads as null, and no block is created by asking.
CObject* CPObjectReferenceProperty::GetDynamicReference(const CObject* pOwner) const
{
    const void* pBlock = pOwner->GetDynamicPropertyData(this);
    return pBlock ? Member<CObject*>(static_cast<const CObject*>(pBlock)) : nullptr;
}

void CPObjectReferenceProperty::SetDynamicReference(CObject* pOwner, CObject* pTarget)
{
    Member<CObject*>(static_cast<CObject*>(pOwner->GetOrCreateDynamicPropertyData(this))) = pTarget;
}

void CPObjectReferenceProperty::GetAsString(const CObject* pOwner, CJString* pText) const
{
    const CObject* pTarget = Member<CObject*>(pOwner);
    if (pTarget)
        *pText = pTarget->GetClassInfo()->GetName();
    else
        pText->Empty();
}

void CPObjectReferenceProperty::SetFromString(CObject* pOwner, const char* Value, CObjectStream* pStream)
{
    // Cleared before parsing, so every early return below leaves null and not the previous target.
    CObject** ppSlot = &Member<CObject*>(pOwner);
    *ppSlot = nullptr;
    if (!Value) return;
    // The class name is the text between the first "(" and the ")" after it; the number comes before the "(".
    CJString ClassName;
    CJString Number(Value);
    // For "0x0000002A (CDoor) [Front]" Number becomes "0x0000002A " and ClassName "CDoor"; the
    // description is ignored. Without a complete pair of parentheses the whole text stays in
    // Number and ClassName stays empty.
    if (const char* pOpen = std::strchr(Value, '('))
    {
        if (const char* pClose = std::strchr(pOpen + 1, ')'))
        {
            ClassName.Set(pOpen + 1, static_cast<int>(pClose - pOpen - 1));
            Number.Set(Value, static_cast<int>(pOpen - Value));
        }
    }
    const char* pDigits = Number.GetpChars();
    char* pEnd = nullptr;
    errno = 0;
    // Base 0 accepts the "0x" prefix as well as decimal digits, so "0x0000002A" gives 42. The
    // 64-bit result holds identities above 0x7FFFFFFF, such as 0xFFFFFFFF, without clamping before
    // the cast to u32.
    const long long Parsed = std::strtoll(pDigits, &pEnd, 0);
    // Text without a leading number, or a call without a stream and so without a patcher, leaves
    // the reference null.
    if (pEnd == pDigits || !pStream) return;
    const u32 Identity = static_cast<u32>(Parsed);
    pStream->GetReferencePatcher()->RequestPatch(Identity, ClassName.IsEmpty() ? nullptr : ClassName.GetpChars(),
                                                 ppSlot, m_pBaseClass);
}

u32 CPObjectReferenceProperty::AnnounceTarget(const CObject* pOwner, CFile* pFile) const
{
    const CObject* pTarget = Member<CObject*>(pOwner);
    auto* pStream = dynamic_cast<CObjectStream*>(pFile);
    if (!pStream || !pTarget) return 0;
    CReferencePatcher* pPatcher = pStream->GetReferencePatcher();
    // The target is added before its identity is asked for, so an object first met through this
    // reference has one too.
    pPatcher->AddNewObject(pTarget);
    return pPatcher->GetIdentity(pTarget);
}

void CPObjectReferenceProperty::WriteValueText(const CObject* pOwner, CFile* pFile) const
{
    const u32 Identity = AnnounceTarget(pOwner, pFile);
    CObject* pTarget = Member<CObject*>(pOwner);
    if (!pTarget)
    {
        // A null reference still ends its line, with an empty value.
        pFile->WriteLine("");
        return;
    }
    CJString Description;
    pTarget->GetDescription(&Description, nullptr);
    CJString Line;
    Line.Format("0x%08X (%s) [%s]", Identity, pTarget->GetClassInfo()->GetName(), Description.GetpChars());
    pFile->WriteLine(Line);
}

void CPObjectReferenceProperty::WriteTaggedValue(const CObject* pOwner, CFile* pFile) const
{
    const u32 Identity = AnnounceTarget(pOwner, pFile);
    const CObject* pTarget = Member<CObject*>(pOwner);
    // Unlike WriteValueText, null writes nothing at all, and a target gets neither description nor
    // line end.
    if (!pTarget) return;
    CJString Text;
    Text.Format("0x%08X (%s)", Identity, pTarget->GetClassInfo()->GetName());
    pFile->WriteString(Text);
}

void CPObjectReferenceProperty::WriteBinary(const CObject* pOwner, CFile* pFile) const
{
    *pFile << AnnounceTarget(pOwner, pFile);
}

bool CPObjectReferenceProperty::ReadBinary(CObject* pOwner, CFile* pFile)
{
    CObject** ppSlot = &Member<CObject*>(pOwner);
    *ppSlot = nullptr;
    u32 Identity = 0;
    *pFile >> Identity;
    // The binary form holds no class name, hence the null; the base class is still passed with the
    // request. With a plain file the member stays null.
    if (auto* pStream = dynamic_cast<CObjectStream*>(pFile))
        pStream->GetReferencePatcher()->RequestPatch(Identity, nullptr, ppSlot, m_pBaseClass);
    return true;
}
