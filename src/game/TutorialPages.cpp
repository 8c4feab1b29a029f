// The tutorial's pages, each player's history of pages seen, and ShowTutorial.
#include "game/TutorialPages.h"

#include "frames/Sequence.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "records/Stats.h"
#include "shell/KeyboardState.h"

// Decides whether a tutorial page should appear and remembers who has seen it. A request passes
// through the index check to the current player's history, which is attached to the statistics
// object as a dynamic property, and ends in an opener function installed from outside. Pages are
// identified by their index in one shared list, and index 0 means no page throughout. The history
// property is registered during static initialisation and has to exist before a history is asked
// for.
IMPLEMENT_CLASS_INFO(CTutorial, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CTutorialHistory, CObject, 0.0f)

// ---- Pages --------------------------------------------------------------------------------------------------------

void CTutorial::DeclareProperties()
{
    using C = CTutorial;
    CListProperty* pArt = JNEW CListProperty("Art", JMEMBER_OFFSET(C, m_Art), 4, 0, &g_SequenceList, EDIT_MODE_EDITABLE,
                                             nullptr, nullptr, 0);
    // An art name the sequence list does not know gives the property's default, so a page whose
    // picture is gone can still be loaded.
    pArt->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pArt);
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Text", JMEMBER_OFFSET(C, m_Text), JMEMBER_SIZE(C, m_Text), 0,
                                                      EDIT_MODE_EDITABLE, ""));
}

CTutorial::CTutorial()
{
    InitializeProperties();
}

CTutorial::~CTutorial()
{
    DestroyProperties();
}

CTutorialArray::CTutorialArray()
{
    Register("Tutorial", "Resources");
    Init(nullptr, "Resources", 0);
}

CTutorialArray* GetTutorialArray()
{
    // A function-local static is built on the first call, so static initialisers elsewhere can ask
    // for the list whatever order they run in.
    static CTutorialArray s_Array;
    return &s_Array;
}

// ---- History ------------------------------------------------------------------------------------------------------

namespace
{
CPObjectProperty* g_pHistoryProperty = nullptr;
void (*s_pOpener)(CTutorial* pPage) = nullptr;

// The property hangs on CObject itself, so an object of any derived class can carry a history
// without having a member for it.
void RegisterHistoryProperty(void*)
{
    g_pHistoryProperty = JNEW CPObjectProperty("Tutorial History", 0, sizeof(CObject*), 0,
                                               CTutorialHistory::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    g_pHistoryProperty->AddAsDynamicPropertyOf(CObject::SGetClassInfo(), 0);
}
// The comma expression is there for its side effect: initialising this constant hands over the
// registration, and the value kept is 0.
const int s_RegisterHistory = (CallStaticFunction(nullptr, RegisterHistoryProperty), 0);

bool IsShiftHeld()
{
    return KeyboardState::IsModifierDown(KeyboardState::kModifierLeftShift) ||
           KeyboardState::IsModifierDown(KeyboardState::kModifierRightShift);
}

// Negative values fail the first test, so the cast cannot turn them into huge indexes. With 5
// items, 1 to 4 pass.
bool IsPageIndex(int PageIndex)
{
    return PageIndex > 0 && static_cast<unsigned>(PageIndex) < GetTutorialArray()->GetNumItems();
}
} // namespace

void CTutorialHistory::DeclareProperties()
{
    using C = CTutorialHistory;
    CListProperty* pElement =
        JNEW CListProperty("Has Been Displayed", 0, 4, 0, GetTutorialArray(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    // A page the list no longer holds reads as none and is dropped after loading.
    pElement->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C,
                 NewArrayPODProperty<s32>("Have Been Displayed", JMEMBER_OFFSET(C, m_TutorialIndexesHaveBeenDisplayed),
                                          JMEMBER_SIZE(C, m_TutorialIndexesHaveBeenDisplayed),
                                          "m_TutorialIndexesHaveBeenDisplayed", pElement, EDIT_MODE_EDITABLE));
}

CTutorialHistory::CTutorialHistory()
{
    InitializeProperties();
}

CTutorialHistory::~CTutorialHistory()
{
    DestroyProperties();
}

bool CTutorialHistory::HasBeenDisplayed(int PageIndex) const
{
    if (IsShiftHeld()) return false;
    for (u32 i = 0; i < m_TutorialIndexesHaveBeenDisplayed.GetNumItems(); ++i)
        if (m_TutorialIndexesHaveBeenDisplayed[i] == PageIndex) return true;
    return false;
}

// Searches the array itself instead of asking HasBeenDisplayed, which answers false under Shift
// and would let a page seen again be added twice.
void CTutorialHistory::RecordDisplayed(int PageIndex)
{
    for (u32 i = 0; i < m_TutorialIndexesHaveBeenDisplayed.GetNumItems(); ++i)
        if (m_TutorialIndexesHaveBeenDisplayed[i] == PageIndex) return;
    m_TutorialIndexesHaveBeenDisplayed.Add(PageIndex);
}

void CTutorialHistory::Reset()
{
    m_TutorialIndexesHaveBeenDisplayed.FreeAll();
}

void CTutorialHistory::PostLoad(CGenericTypedCObjectPointer* pSlot)
{
    RemoveUnknownAndDuplicatePages();
    CObject::PostLoad(pSlot);
}

// Compacts in place: Kept never passes i, so a write cannot overtake the read. With ten pages in
// the list, 3, 0, 3, 7 becomes 3, 7 and the two left-over entries are cut from the tail.
void CTutorialHistory::RemoveUnknownAndDuplicatePages()
{
    // At most one entry per page of the list survives, so the count is bounded by the list.
    CArrayPOD<s32>& Pages = m_TutorialIndexesHaveBeenDisplayed;
    u32 Kept = 0;
    for (u32 i = 0; i < Pages.GetNumItems(); ++i)
    {
        const s32 Page = Pages[i];
        if (!IsPageIndex(Page)) continue;
        bool bSeen = false;
        for (u32 k = 0; k < Kept && !bSeen; ++k)
            bSeen = Pages[k] == Page;
        if (!bSeen) Pages[Kept++] = Page;
    }
    while (Pages.GetNumItems() > Kept)
        Pages.RemoveAt(Pages.GetNumItems() - 1);
}

CTutorialHistory* GetTutorialHistory(CObject* pOwner)
{
    // The class is checked before the cast, so an object of another class in the property is not
    // taken for a history; a new one is set in its place.
    if (CObject* pHeld = g_pHistoryProperty->GetDynamicObject(pOwner))
        if (pHeld->IsA(CTutorialHistory::SGetClassInfo())) return static_cast<CTutorialHistory*>(pHeld);
    CTutorialHistory* pHistory = JNEW CTutorialHistory;
    pHistory->SetPropertiesToDefaults();
    g_pHistoryProperty->SetDynamicObject(pOwner, pHistory);
    return pHistory;
}

// ---- Showing a page -----------------------------------------------------------------------------------------------

void ShowTutorial(int PageIndex, bool Force)
{
    if (!IsPageIndex(PageIndex)) return;
    CStats* pStats = GetStats();
    // Comes before the current player's statistics are fetched, because the history is attached to
    // that object.
    pStats->EnsurePlayers();
    CTutorialHistory* pHistory = GetTutorialHistory(pStats->GetCurrentPlayerStats());
    if (!Force && pHistory->HasBeenDisplayed(PageIndex)) return;
    // Recorded before the opener is called, so the page counts as seen even when no opener is
    // installed.
    pHistory->RecordDisplayed(PageIndex);
    CTutorial* pPage = GetTutorialArray()->GetItem(PageIndex);
    if (pPage && s_pOpener) s_pOpener(pPage);
}

void SetTutorialPageOpener(void (*pOpener)(CTutorial* pPage))
{
    s_pOpener = pOpener;
}

void ShowTutorialByName(const char* PageName, bool Force)
{
    CTutorialArray* pPages = GetTutorialArray();
    // Without any page (a tool, or a test of another part of the game) there is nothing to show; with pages, a
    // missing one is a fault of the game's own content and fatal.
    if (pPages->GetNumItems() == 0) return;
    // A name found at index 0 passes the lookup but is turned away by ShowTutorial.
    ShowTutorial(pPages->FindNoFail(PageName, -1), Force);
}
