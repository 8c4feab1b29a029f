// Actions and the action kinds.
#include "scripting/Action.h"

#include "foundation/PerformanceMonitor.h"
#include "foundation/VirtualArray.h"
#include "math/Random.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "sound/SoundList.h"

// Runs scripted actions: one kind plays a sound, the others hold a list of actions and decide
// which of them run. Control enters through CAction::Execute, which limits nesting and then calls
// the kind's DoExecute; a group's DoExecute calls Execute on its entries, so nested groups pass
// the same limits. A sequence keeps its position between executions and calls OnSequenceRestart
// whenever it is about to run its first entry, where the shuffled kind reorders the list. Groups
// pass over empty slots, and random choices come from the shared g_Random.
IMPLEMENT_ABSTRACT_CLASS_INFO(CAction, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CActionPlaySound, CAction, 1.0f)
IMPLEMENT_ABSTRACT_CLASS_INFO(CActionMultipleActions, CAction, 1.0f)
IMPLEMENT_CLASS_INFO(CActionSimultaneousActions, CActionMultipleActions, 1.0f)
IMPLEMENT_CLASS_INFO(CActionRandomAction, CActionMultipleActions, 1.0f)
IMPLEMENT_CLASS_INFO(CActionSequence, CActionMultipleActions, 2.0f)
IMPLEMENT_CLASS_INFO(CActionShuffledSequence, CActionSequence, 2.0f)

u32 CAction::s_NumExecutionsInProgress = 0;

namespace
{
CPerformanceMonitor& ActionMonitor()
{
    static CPerformanceMonitor s_Monitor("Action_Execute", 1, 0.0f);
    return s_Monitor;
}

const SCodeTableRow kWhenDoneRows[] = {{CActionSequence::kRepeatSequence, "Repeat Sequence", nullptr},
                                       {CActionSequence::kRepeatLastAction, "Repeat Last Action", nullptr},
                                       {CActionSequence::kDoNothing, "Do Nothing", nullptr},
                                       {0, nullptr, nullptr}};

CCodeTableList& WhenDoneList()
{
    static CCodeTableList s_List(kWhenDoneRows);
    return s_List;
}
} // namespace

void CAction::Execute(u32* pHandled)
{
    CPerformanceMonitorScope Scope(ActionMonitor());
    // Two limits end runaway scripts: the depth of this one action, which grows when it reaches
    // itself through its entries, and the number of executions under way across all actions. Past
    // either limit the call does nothing and leaves pHandled as it was. The return comes before
    // both counters are raised, so they stay balanced.
    if (m_ExecuteDepth >= kMaxExecuteDepth || s_NumExecutionsInProgress >= kMaxExecutionsInProgress) return;
    ++m_ExecuteDepth;
    ++s_NumExecutionsInProgress;
    DoExecute(pHandled);
    --s_NumExecutionsInProgress;
    --m_ExecuteDepth;
}

void CAction::DeclareProperties()
{
    SGetClassInfo()->SetCategory("Miscellaneous");
}

void CActionPlaySound::DeclareProperties()
{
    using C = CActionPlaySound;
    CListProperty* pSound = JNEW CListProperty("Sound", JMEMBER_OFFSET(C, m_Sound), 4, 0, &g_SoundList,
                                               EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    // A sound the list no longer holds must not fail the whole round: it reads as the first entry.
    pSound->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pSound);
}

CActionPlaySound::CActionPlaySound()
{
    InitializeProperties();
}

CActionPlaySound::~CActionPlaySound()
{
    DestroyProperties();
}

void CActionPlaySound::DoExecute(u32*)
{
    // A choice that names no item of the list reads as -1: the list plays nothing for it.
    g_SoundList.PlaySound(static_cast<int>(m_Sound));
}

void CActionMultipleActions::DeclareProperties()
{
    using C = CActionMultipleActions;
    SGetClassInfo()->SetCategory("Script");
    CPObjectProperty* pElement =
        JNEW CPObjectProperty("Action", 0, sizeof(CObject*), 0, CAction::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    ADD_PROPERTY(C, NewArrayPODProperty<CAction*>("Action", JMEMBER_OFFSET(C, m_pActions), JMEMBER_SIZE(C, m_pActions),
                                                  "m_pActions", pElement, EDIT_MODE_EDITABLE));
}

CActionMultipleActions::CActionMultipleActions()
{
    InitializeProperties();
}

CActionMultipleActions::~CActionMultipleActions()
{
    DestroyProperties();
}

// The list grows by one through its property, so the old count is the index of the new last slot.
// Whatever the property placed in that slot is deleted before pAction takes it.
void CActionMultipleActions::AddAction(CAction* pAction)
{
    auto* pProperty = static_cast<CPropertyArrayProperty*>(GetClassInfo()->FindProperty("Action"));
    JASSERT(pProperty);
    const u32 Index = pProperty->GetCount(this);
    pProperty->SetCount(this, Index + 1);
    delete m_pActions[Index];
    m_pActions[Index] = pAction;
}

void CActionMultipleActions::GetDescription(CJString* pText, const char* Strip)
{
    GetClassInfo()->GetDisplayName(pText, Strip);
    *pText += "(";
    bool bFirst = true;
    CJString Name;
    for (u32 i = 0; i < m_pActions.GetNumItems(); ++i)
    {
        // Skipped before the comma is written, so slots A, empty, B read "(A,B)". A nested group
        // shows only its class name, not its own entries.
        if (!m_pActions[i]) continue;
        if (!bFirst) *pText += ",";
        bFirst = false;
        m_pActions[i]->GetClassInfo()->GetDisplayName(&Name, "Action");
        *pText += Name;
    }
    *pText += ")";
}

void CActionMultipleActions::DrawEditorInfo(CActionEditorDrawInfo* pInfo)
{
    for (u32 i = 0; i < m_pActions.GetNumItems(); ++i)
        if (m_pActions[i]) m_pActions[i]->DrawEditorInfo(pInfo);
}

CActionSimultaneousActions::CActionSimultaneousActions()
{
    InitializeProperties();
}

CActionSimultaneousActions::~CActionSimultaneousActions()
{
    DestroyProperties();
}

void CActionSimultaneousActions::DoExecute(u32* pHandled)
{
    const u32 Count = m_pActions.GetNumItems();
    // An entry may change this list while it runs. Entries added meanwhile wait for the next
    // execution, since Count was taken before the loop; the second test stops the loop when the
    // list has become shorter.
    for (u32 i = 0; i < Count && i < m_pActions.GetNumItems(); ++i)
        if (m_pActions[i]) m_pActions[i]->Execute(pHandled);
}

CActionRandomAction::CActionRandomAction()
{
    InitializeProperties();
}

CActionRandomAction::~CActionRandomAction()
{
    DestroyProperties();
}

void CActionRandomAction::DoExecute(u32* pHandled)
{
    const u32 Count = m_pActions.GetNumItems();
    // Leaves before the generator is asked, so an empty list uses up no random number. A draw that
    // lands on an empty slot is not repeated: nothing runs that time.
    if (Count == 0) return;
    const u32 Index = g_Random.GetRandom(Count);
    if (m_pActions[Index]) m_pActions[Index]->Execute(pHandled);
}

void CActionSequence::DeclareProperties()
{
    using C = CActionSequence;
    CListProperty* pWhenDone = JNEW CListProperty("When Done", JMEMBER_OFFSET(C, m_WhenDone), 4, 0, &WhenDoneList(),
                                                  EDIT_MODE_EDITABLE, "Repeat Sequence", nullptr, 0);
    pWhenDone->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pWhenDone);
    ADD_PROPERTY(C, JNEW CUintProperty("Debug/Next Action Index", "0 Based", JMEMBER_OFFSET(C, m_NextActionIndex), 4, 0,
                                       EDIT_MODE_EDITABLE, 0, nullptr, 0, 0));
}

CActionSequence::CActionSequence()
{
    InitializeProperties();
}

CActionSequence::~CActionSequence()
{
    DestroyProperties();
}

// Runs one entry per execution. With three entries, "Repeat Sequence" runs 0, 1, 2, 0 and "Repeat
// Last Action" runs 0, 1, 2, 2. The position is left at 3 after the last entry, and what follows
// is decided only at the next execution.
void CActionSequence::DoExecute(u32* pHandled)
{
    const u32 Count = m_pActions.GetNumItems();
    if (Count == 0) return;
    u32 Index = m_NextActionIndex;
    if (Index >= Count)
    {
        if (m_WhenDone == kRepeatSequence)
            Index = 0;
        else if (m_WhenDone == kRepeatLastAction)
            Index = Count - 1;
        else
            return; // "Do Nothing", and any code a damaged file holds: never an entry past the end
    }
    // Stored before the entry runs, because an execution of this sequence nested inside it starts
    // from the stored position.
    m_NextActionIndex = Index;
    // Has to come before the entry is fetched, since the restart may reorder the list. It also
    // happens on the first pass, so a shuffled sequence starting at 0 never plays its unshuffled
    // order first.
    if (Index == 0) OnSequenceRestart();
    if (CAction* pAction = m_pActions[m_NextActionIndex]) pAction->Execute(pHandled);
    // Read again: executions of this sequence nested inside the entry have advanced it too.
    ++m_NextActionIndex;
}

CActionShuffledSequence::CActionShuffledSequence()
{
    InitializeProperties();
}

CActionShuffledSequence::~CActionShuffledSequence()
{
    DestroyProperties();
}

void CActionShuffledSequence::OnSequenceRestart()
{
    // The partner is drawn from the whole list every time (not the even-handed shuffle): a designer's rounds
    // rely on the order the game's generator gives.
    const u32 Count = m_pActions.GetNumItems();
    // Entries are only exchanged, so each stays in the list exactly once, and j equal to i changes
    // nothing. With A, B, C and draws 2, 0, 1 the list becomes C B A, then B C A, then B A C.
    for (u32 i = 0; i < Count; ++i)
    {
        const u32 j = g_Random.GetRandom(Count);
        CAction* pSwap = m_pActions[i];
        m_pActions[i] = m_pActions[j];
        m_pActions[j] = pSwap;
    }
}
