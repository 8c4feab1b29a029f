// The text property kinds: an owned character pointer, and a CJString (optionally with its localised twin).
#pragma once

#include "properties/Property.h"

// The member is a char* that is null or owns a copy of its text (array delete).
class CPStringProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(const char*);

    CPStringProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, const char* Default,
                     SetFunction pSetFunction = nullptr);

    // Through the setter when there is one; otherwise replaces the member by a copy of Text (null for null).
    void SetString(CObject* pObject, const char* Text) const;
    virtual void SetDefault(const char* Default) { m_Default = Default; }
    // The text in the object's dynamic data, or the default when there is none.
    const char* GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, const char* Text) const;
    // Hands the text over to the caller and clears it in the dynamic data; null when there is none.
    char* DetachDynamicValue(CObject* pObject) const;

    CProperty* Clone() const override { return JNEW CPStringProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void InitializeMember(CObject* pObject) override { Member<char*>(pObject) = nullptr; }
    void DestroyMember(CObject* pObject) override;
    void SetToDefault(CObject* pObject) override { SetString(pObject, m_Default); }
    void GetAsString(const CObject* pObject, CJString* pText) const override { *pText = Member<char*>(pObject); }
    // From a stream the text's escapes are decoded (see WriteValueText).
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pObject) const override;
    // One line: in an 8-bit file line breaks and the escape syntax are written as escapes.
    void WriteValueText(const CObject* pObject, CFile* pFile) const override;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;
    void* AllocateArray(int Count, const char* File, int Line) override;

    const char* m_Default;
    SetFunction m_pSetFunction;
};

// The member is a CJString, or for texts players read the English CJString followed by its localised twin; only
// the English text is written and read, the twin is made from it. Texts with line feeds are written as a block:
//     Name=multi-line
//     {
//     the lines of the text, from column 0
//     }
class CJStringProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(CJString&);

    // A plain CJString member.
    CJStringProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, const char* Default,
                     SetFunction pSetFunction = nullptr);
    // A CEnglishAndLocalizedString member.
    static CJStringProperty* CreateLocalized(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode,
                                             const char* Default, SetFunction pSetFunction = nullptr);

    // Through the setter (with a copy) when there is one, otherwise assigns; then Localize.
    void SetString(CObject* pObject, const CJString& Text) const;
    // Remakes the localised twin from the English text.
    void Localize(CObject* pObject) const;
    virtual void SetDefault(const char* Default) { m_Default = Default; }
    virtual void SetDefault(const CJString& Default) { m_Default = Default; }
    const CJString& GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, const CJString& Text) const;
    void SetDynamicValue(CObject* pObject, const char* Text) const { SetDynamicValue(pObject, CJString(Text)); }
    bool IsLocalized() const { return m_bLocalized != 0; }

    CProperty* Clone() const override { return JNEW CJStringProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void InitializeMember(CObject* pObject) override;
    // Empties rather than destroys: a member of a class is destroyed again by the class's own destructor.
    void DestroyMember(CObject* pObject) override;
    void SetToDefault(CObject* pObject) override;
    void GetAsString(const CObject* pObject, CJString* pText) const override { *pText = Member<CJString>(pObject); }
    // "multi-line" (any case) reads the block that follows from pStream.
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool ShouldWrite(const CObject* pObject) const override
    {
        return m_bAlwaysWrite || Member<CJString>(pObject).IsNotEmpty();
    }
    bool IsDefault(const CObject* pObject) const override { return Member<CJString>(pObject) == m_Default; }
    void WriteValueText(const CObject* pObject, CFile* pFile) const override;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    // False, leaving the member as it was, when the length runs past the end of the file.
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;
    void* AllocateArray(int Count, const char* File, int Line) override;
    void FreeArray(void* pArray) override;

    s32 m_bLocalized = 0;
    CJString m_Default;
    SetFunction m_pSetFunction;
};
