// The object editor's conversions between actions, registered at start-up.
#include "scripting/ActionTranslators.h"

#include "game/Action.h"
#include "object/ClassInfo.h"
#include "properties/Property.h"

void CopyNamedProperty(CObject* pSource, CObject* pDest, const char* SourceName, const char* DestName)
{
    if (!pSource || !pDest || !SourceName || !DestName) return;
    CProperty* pFrom = pSource->GetClassInfo()->FindProperty(SourceName);
    CProperty* pTo = pDest->GetClassInfo()->FindProperty(DestName);
    if (pFrom && pTo) pTo->CopyValue(pDest, pSource, pFrom);
}

// ---------------------------------------------------------------------------------------------------------------
// Wrap

const char* CActionToSimultaneousActionsTranslator::GetTranslationText(CObject* pSource, CClassInfo** ppTargetClass)
{
    if (!pSource || !pSource->IsA(CAction::SGetClassInfo())) return nullptr;
    if (pSource->GetClassInfo() == CActionSimultaneousActions::SGetClassInfo()) return nullptr;
    if (ppTargetClass) *ppTargetClass = CActionSimultaneousActions::SGetClassInfo();
    m_Text = "Simultaneous Actions(";
    m_Text += pSource->GetClassInfo()->GetNameWithoutPrefix();
    m_Text += ", ...)";
    return m_Text.GetpChars();
}

CObject* CActionToSimultaneousActionsTranslator::Translate(CObject* pSource)
{
    // Only what GetTranslationText accepts is wrapped; anything else comes back as it was, so nothing is lost.
    CAction* pAction = DynamicCast<CAction>(pSource);
    if (!pAction) return pSource;
    CActionSimultaneousActions* pContainer = JNEW CActionSimultaneousActions;
    pContainer->SetPropertiesToDefaults();
    // The source lives on as the container's only entry.
    pContainer->AddAction(pAction);
    return pContainer;
}

// ---------------------------------------------------------------------------------------------------------------
// Unwrap

const char* CMultiActionToActionTranslator::GetTranslationText(CObject* pSource, CClassInfo** ppTargetClass)
{
    CActionMultipleActions* pContainer = DynamicCast<CActionMultipleActions>(pSource);
    if (!pContainer || pContainer->GetNumActions() > 1) return nullptr;
    CAction* pFirst = pContainer->GetAction(0);
    if (ppTargetClass) *ppTargetClass = pFirst ? pFirst->GetClassInfo() : CAction::SGetClassInfo();
    if (!pFirst) return "Single Action";
    CJString Name;
    pFirst->GetClassInfo()->GetDisplayName(&Name, CAction::SGetClassInfo()->GetNameWithoutPrefix());
    m_Text = "Single ";
    m_Text += Name;
    m_Text += " action";
    return m_Text.GetpChars();
}

CObject* CMultiActionToActionTranslator::Translate(CObject* pSource)
{
    // A source GetTranslationText refuses (not a container, or more than one entry) comes back as it was: unwrapping
    // it would drop entries.
    CActionMultipleActions* pContainer = DynamicCast<CActionMultipleActions>(pSource);
    if (!pContainer || pContainer->GetNumActions() > 1) return pSource;
    CAction* pFirst = nullptr;
    if (pContainer->GetNumActions() > 0)
    {
        pFirst = pContainer->m_pActions[0];
        pContainer->m_pActions[0] = nullptr;
    }
    delete pContainer;
    return pFirst;
}

// ---------------------------------------------------------------------------------------------------------------
// Registration: each translator links itself at the head of the list, so the editor offers them last to first.

namespace
{
CGenericTranslator<CActionMultipleActions, CActionSimultaneousActions> s_ToSimultaneous("Simultaneous Actions");
CGenericTranslator<CActionMultipleActions, CActionSequence> s_ToSequence;
CGenericTranslator<CActionMultipleActions, CActionShuffledSequence> s_ToShuffledSequence;
CGenericTranslator<CActionMultipleActions, CActionRandomAction> s_ToRandom;
CActionToSimultaneousActionsTranslator s_Wrap;
CMultiActionToActionTranslator s_Unwrap;
} // namespace
