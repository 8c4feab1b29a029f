// The object editor's conversions between actions: one container kind into another, any action wrapped into a new
// simultaneous container, and a container of at most one action unwrapped.
#pragma once

#include "foundation/JString.h"
#include "object/ClassInfoList.h"
#include "object/Object.h"
#include "object/Translator.h"

class CAction;

// Copies the value of pSource's property SourceName onto pDest's property DestName when both exist.
void CopyNamedProperty(CObject* pSource, CObject* pDest, const char* SourceName, const char* DestName);

// Turns a From (or a class derived from it) into a new To: the properties of the most derived class both have in
// common come across (owned entries as copies), the rest start from their defaults, and the source is destroyed.
// A named pair of properties is copied in addition when both classes have them.
template <class From, class To> class CGenericTranslator : public CTranslator
{
public:
    explicit CGenericTranslator(const char* pDisplayText = nullptr, const char* pSourcePropertyName = nullptr,
                                const char* pDestPropertyName = nullptr)
        : m_pDisplayText(pDisplayText), m_pSourcePropertyName(pSourcePropertyName),
          m_pDestPropertyName(pDestPropertyName)
    {
    }

    const char* GetTranslationText(CObject* pSource, CClassInfo** ppTargetClass) override
    {
        if (!pSource || !pSource->IsA(From::SGetClassInfo())) return nullptr;
        if (pSource->GetClassInfo() == To::SGetClassInfo()) return nullptr;
        if (ppTargetClass) *ppTargetClass = To::SGetClassInfo();
        return m_pDisplayText ? m_pDisplayText : To::SGetClassInfo()->GetNameWithoutPrefix();
    }

    CObject* Translate(CObject* pSource) override
    {
        CObject* pResult = To::SGetClassInfo()->CreateObject(__FILE__, __LINE__);
        // Nothing made: the source stays as it was rather than being lost.
        if (!pResult) return pSource;
        pResult->SetPropertiesToDefaults();
        if (pSource)
        {
            pResult->CopyFrom(pSource);
            CopyNamedProperty(pSource, pResult, m_pSourcePropertyName, m_pDestPropertyName);
            delete pSource;
        }
        return pResult;
    }

    const char* m_pDisplayText;
    const char* m_pSourcePropertyName;
    const char* m_pDestPropertyName;
};

// Any action but a simultaneous container becomes the only entry of a new simultaneous container.
class CActionToSimultaneousActionsTranslator : public CTranslator
{
public:
    const char* GetTranslationText(CObject* pSource, CClassInfo** ppTargetClass) override;
    CObject* Translate(CObject* pSource) override;

private:
    // This translator's own text: valid until its next GetTranslationText.
    CJString m_Text;
};

// A container of at most one entry gives way to that entry; without a set entry the result is no object.
class CMultiActionToActionTranslator : public CTranslator
{
public:
    const char* GetTranslationText(CObject* pSource, CClassInfo** ppTargetClass) override;
    CObject* Translate(CObject* pSource) override;

private:
    CJString m_Text;
};
