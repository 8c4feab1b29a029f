// The conversions between actions: the order the editor offers them in, what each offers for a source, and what
// each makes of its source (kept, copied or destroyed).
#include "scripting/ActionTranslators.h"

#include "ScriptTestSupport.h"
#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"
#include "game/Action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ActionTranslators = ScriptTest;

// What the object editor lists for an owned action: every translator that answers with a text and a class derived
// from CAction, in list order.
std::vector<std::string> OfferedTexts(CObject* pSource)
{
    // The texts keep list order, because the offer table compares whole vectors and not just their
    // contents.
    std::vector<std::string> Texts;
    for (CTranslator* pTranslator = GetFirstTranslator(); pTranslator; pTranslator = pTranslator->m_pNext)
    {
        // Cleared for each translator, so that one which leaves the target unset is not judged by
        // the class its predecessor wrote.
        CClassInfo* pTarget = nullptr;
        const char* Text = pTranslator->GetTranslationText(pSource, &pTarget);
        if (Text && pTarget && pTarget->IsDerivedFrom(CAction::SGetClassInfo())) Texts.push_back(Text);
    }
    return Texts;
}

// Returns the first translator whose text matches, or null when none does. Unlike OfferedTexts it
// passes no place for the target class and does not check that class, so every translator has to
// accept a null second argument.
CTranslator* FindOffered(CObject* pSource, const char* Text)
{
    for (CTranslator* pTranslator = GetFirstTranslator(); pTranslator; pTranslator = pTranslator->m_pNext)
    {
        const char* Offered = pTranslator->GetTranslationText(pSource, nullptr);
        if (Offered && std::string(Offered) == Text) return pTranslator;
    }
    return nullptr;
}

// The caller owns the new entry until AddAction hands it to a container.
CTestAction* NewEntry(const char* Id)
{
    CTestAction* pEntry = JNEW CTestAction;
    pEntry->m_Id = Id;
    return pEntry;
}

std::vector<std::string> EntryIds(const CActionMultipleActions* pContainer)
{
    std::vector<std::string> Ids;
    for (u32 i = 0; i < pContainer->GetNumActions(); ++i)
    {
        const CTestAction* pEntry = DynamicCast<CTestAction>(pContainer->GetAction(i));
        // An empty slot shows as "-", and so would an entry of another class. Slots keep their
        // place this way: P, empty, R gives "P", "-", "R", and a conversion that dropped the empty
        // slot would be noticed.
        Ids.push_back(pEntry ? pEntry->m_Id.GetpChars() : "-");
    }
    return Ids;
}

// Holds addresses for comparison only; the objects behind them are gone and must not be read. The
// allocator may give an address out again, so the list is meaningful only for the span of one log.
std::vector<const CObject*> s_Destroyed;
void RecordDestroyed(const CObject* pObject)
{
    s_Destroyed.push_back(pObject);
}
bool WasDestroyed(const CObject* pObject)
{
    return std::find(s_Destroyed.begin(), s_Destroyed.end(), pObject) != s_Destroyed.end();
}

// Records every object destroyed while it lives.
class DestructionLog
{
public:
    // The old hook is saved before the new one is set. The list is shared by all logs and cleared
    // here, so a second log opened inside the first would wipe the first one's records.
    DestructionLog() : m_pOld(g_pObjectDestroyedHook)
    {
        s_Destroyed.clear();
        g_pObjectDestroyedHook = &RecordDestroyed;
    }
    // Puts the earlier hook back, so objects destroyed after this scope are no longer recorded.
    ~DestructionLog() { g_pObjectDestroyedHook = m_pOld; }

private:
    void (*m_pOld)(const CObject*);
};
} // namespace

TEST_F(ActionTranslators, ListRunsFromTheUnwrapToTheFirstGenericConversion)
{
    // Each known conversion gets a number and other translators are passed over, so the check is
    // on the relative order of these six and not on the full length of the list.
    std::vector<int> Order;
    for (CTranslator* pTranslator = GetFirstTranslator(); pTranslator; pTranslator = pTranslator->m_pNext)
    {
        if (dynamic_cast<CGenericTranslator<CActionMultipleActions, CActionSimultaneousActions>*>(pTranslator))
            Order.push_back(1);
        else if (dynamic_cast<CGenericTranslator<CActionMultipleActions, CActionSequence>*>(pTranslator))
            Order.push_back(2);
        else if (dynamic_cast<CGenericTranslator<CActionMultipleActions, CActionShuffledSequence>*>(pTranslator))
            Order.push_back(3);
        else if (dynamic_cast<CGenericTranslator<CActionMultipleActions, CActionRandomAction>*>(pTranslator))
            Order.push_back(4);
        else if (dynamic_cast<CActionToSimultaneousActionsTranslator*>(pTranslator))
            Order.push_back(5);
        else if (dynamic_cast<CMultiActionToActionTranslator*>(pTranslator))
            Order.push_back(6);
    }
    // The unwrap comes first, then the wrap, then the generic conversions to random, shuffled,
    // sequence and simultaneous.
    EXPECT_EQ(Order, (std::vector<int>{6, 5, 4, 3, 2, 1}));
}

TEST_F(ActionTranslators, OfferTable)
{
    // The sources cover a plain action, a container of two, a container of one, an empty one, and
    // one whose only slot is empty. They live on the stack, which is fine because asking for a
    // text leaves the source alone.
    CActionPlaySound Sound;
    CActionSequence TwoEntries;
    TwoEntries.AddAction(NewEntry("P"));
    TwoEntries.AddAction(NewEntry("Q"));
    CActionSimultaneousActions OneSound;
    OneSound.AddAction(JNEW CActionPlaySound);
    CActionRandomAction Empty;
    CActionShuffledSequence OnlyEmptyEntry;
    OnlyEmptyEntry.AddAction(nullptr);
    // A container is not offered a conversion to its own class, so the sequence has no
    // "ActionSequence" and the simultaneous container is not wrapped again. The unwrap appears
    // only for containers with at most one slot, and without a set entry its text falls back to
    // "Single Action".
    const struct
    {
        CObject* pSource;
        std::vector<std::string> Texts;
    } kCases[] = {
        {&Sound, {"Simultaneous Actions(ActionPlaySound, ...)"}},
        {&TwoEntries,
         {"Simultaneous Actions(ActionSequence, ...)", "ActionRandomAction", "ActionShuffledSequence",
          "Simultaneous Actions"}},
        {&OneSound, {"Single Play Sound action", "ActionRandomAction", "ActionShuffledSequence", "ActionSequence"}},
        {&Empty,
         {"Single Action", "Simultaneous Actions(ActionRandomAction, ...)", "ActionShuffledSequence", "ActionSequence",
          "Simultaneous Actions"}},
        {&OnlyEmptyEntry,
         {"Single Action", "Simultaneous Actions(ActionShuffledSequence, ...)", "ActionRandomAction", "ActionSequence",
          "Simultaneous Actions"}},
    };
    for (const auto& Case : kCases)
        EXPECT_EQ(OfferedTexts(Case.pSource), Case.Texts) << Case.pSource->GetClassInfo()->GetName();

    // The unwrap names the class its result will have.
    CClassInfo* pTarget = nullptr;
    CTranslator* pUnwrap = FindOffered(&OneSound, "Single Play Sound action");
    ASSERT_NE(pUnwrap, nullptr);
    pUnwrap->GetTranslationText(&OneSound, &pTarget);
    EXPECT_EQ(pTarget, CActionPlaySound::SGetClassInfo());
    // pTarget still holds the sound class from the call above, so this also shows that the target
    // is written anew. With no entry to name, the unwrap answers with the common base CAction.
    pUnwrap->GetTranslationText(&Empty, &pTarget);
    EXPECT_EQ(pTarget, CAction::SGetClassInfo());
}

TEST_F(ActionTranslators, EachTranslatorKeepsItsOwnTextUntilItFormatsAgain)
{
    CActionPlaySound Sound;
    CActionSequence OneSound;
    OneSound.AddAction(JNEW CActionPlaySound);
    CTranslator* pWrap = FindOffered(&Sound, "Simultaneous Actions(ActionPlaySound, ...)");
    CTranslator* pUnwrap = FindOffered(&OneSound, "Single Play Sound action");
    ASSERT_TRUE(pWrap && pUnwrap);
    // Both texts are fetched before either is compared. With one buffer shared between
    // translators, the second call would overwrite the text behind the first pointer.
    const char* WrapText = pWrap->GetTranslationText(&Sound, nullptr);
    const char* UnwrapText = pUnwrap->GetTranslationText(&OneSound, nullptr);
    EXPECT_STREQ(WrapText, "Simultaneous Actions(ActionPlaySound, ...)");
    EXPECT_STREQ(UnwrapText, "Single Play Sound action");
}

TEST_F(ActionTranslators, GenericConversionsCopyTheCommonPropertiesAndDestroyTheSource)
{
    // Only a conversion between the two sequence classes carries m_WhenDone and m_NextActionIndex
    // over. Other conversions share just the list of entries, so a sequence made from them starts
    // with its defaults.
    const struct
    {
        const char* From;
        const char* Text;
        const char* To;
        bool bKeepsSequenceState;
    } kCases[] = {{"CActionSequence", "ActionShuffledSequence", "CActionShuffledSequence", true},
                  {"CActionShuffledSequence", "ActionSequence", "CActionSequence", true},
                  {"CActionSequence", "ActionRandomAction", "CActionRandomAction", false},
                  {"CActionSimultaneousActions", "ActionSequence", "CActionSequence", false},
                  {"CActionRandomAction", "Simultaneous Actions", "CActionSimultaneousActions", false}};
    for (const auto& Case : kCases)
    {
        DestructionLog Log;
        CObject* pObject = CClassInfoList::Instance()->CreateObject(Case.From, __FILE__, __LINE__);
        CActionMultipleActions* pSource = DynamicCast<CActionMultipleActions>(pObject);
        ASSERT_NE(pSource, nullptr) << Case.From;
        pSource->SetPropertiesToDefaults();
        pSource->AddAction(NewEntry("P"));
        pSource->AddAction(nullptr);
        pSource->AddAction(NewEntry("R"));
        ASSERT_EQ(EntryIds(pSource), (std::vector<std::string>{"P", "-", "R"})) << Case.From;
        // The shuffled sequence passes this cast as well, so both sequence classes get the state
        // below.
        if (CActionSequence* pSequence = DynamicCast<CActionSequence>(pSource))
        {
            // Both values differ from the defaults, kRepeatSequence and 0; otherwise a conversion
            // that lost them would still pass.
            pSequence->m_WhenDone = CActionSequence::kRepeatLastAction;
            pSequence->m_NextActionIndex = 2;
        }
        // Has to be read before Translate, which destroys the source. Afterwards both pointers
        // serve only as addresses to compare.
        CAction* pOldEntry = pSource->GetAction(0);
        CTranslator* pTranslator = FindOffered(pSource, Case.Text);
        ASSERT_NE(pTranslator, nullptr) << Case.From << " -> " << Case.Text;
        CObject* pResult = pTranslator->Translate(pSource);
        ASSERT_NE(pResult, nullptr);
        EXPECT_STREQ(pResult->GetClassInfo()->GetName(), Case.To);
        EXPECT_TRUE(WasDestroyed(pSource)) << Case.From;
        EXPECT_TRUE(WasDestroyed(pOldEntry)) << Case.From;
        CActionMultipleActions* pContainer = DynamicCast<CActionMultipleActions>(pResult);
        ASSERT_NE(pContainer, nullptr);
        EXPECT_EQ(EntryIds(pContainer), (std::vector<std::string>{"P", "-", "R"})) << Case.From << " -> " << Case.To;
        // The entry must be a copy. Passing the old pointer on would leave the result holding an
        // entry that was destroyed with the source.
        EXPECT_NE(pContainer->GetAction(0), pOldEntry);
        if (CActionSequence* pSequence = DynamicCast<CActionSequence>(pResult))
        {
            EXPECT_EQ(pSequence->m_WhenDone,
                      Case.bKeepsSequenceState ? CActionSequence::kRepeatLastAction : CActionSequence::kRepeatSequence)
                << Case.From << " -> " << Case.To;
            EXPECT_EQ(pSequence->m_NextActionIndex, Case.bKeepsSequenceState ? 2u : 0u)
                << Case.From << " -> " << Case.To;
        }
        // The result belongs to the caller. It is deleted inside the loop, while this case's log
        // is still in place.
        delete pResult;
    }
}

TEST_F(ActionTranslators, WrapKeepsTheSourceAsTheOnlyEntry)
{
    CActionPlaySound* pSound = JNEW CActionPlaySound;
    CTranslator* pWrap = FindOffered(pSound, "Simultaneous Actions(ActionPlaySound, ...)");
    ASSERT_NE(pWrap, nullptr);
    // The log starts only now, so the empty list checked below speaks for Translate alone.
    DestructionLog Log;
    CObject* pResult = pWrap->Translate(pSound);
    CActionSimultaneousActions* pContainer = DynamicCast<CActionSimultaneousActions>(pResult);
    ASSERT_NE(pContainer, nullptr);
    ASSERT_EQ(pContainer->GetNumActions(), 1u);
    // The same pointer and not a copy: the container has taken the source over. Deleting the
    // result therefore deletes the sound as well, and the test must not delete it again.
    EXPECT_EQ(pContainer->GetAction(0), pSound);
    EXPECT_TRUE(s_Destroyed.empty());
    delete pResult;
}

TEST_F(ActionTranslators, UnwrapGivesTheOnlyEntryOrNoObject)
{
    {
        DestructionLog Log;
        CActionSimultaneousActions* pContainer = JNEW CActionSimultaneousActions;
        CActionPlaySound* pSound = JNEW CActionPlaySound;
        pContainer->AddAction(pSound);
        CTranslator* pUnwrap = FindOffered(pContainer, "Single Play Sound action");
        ASSERT_NE(pUnwrap, nullptr);
        // The entry has to be released from the container before the container is destroyed, or it
        // would go with it. The caller then owns the entry and deletes it below.
        EXPECT_EQ(pUnwrap->Translate(pContainer), pSound);
        EXPECT_TRUE(WasDestroyed(pContainer));
        EXPECT_FALSE(WasDestroyed(pSound));
        delete pSound;
    }
    // A container with no slot and one with a single empty slot behave alike: there is nothing to
    // hand back, so the result is null, yet the source is destroyed. A caller must not take null
    // to mean that its source still exists.
    for (bool bWithEmptySlot : {false, true})
    {
        DestructionLog Log;
        CActionSequence* pContainer = JNEW CActionSequence;
        if (bWithEmptySlot) pContainer->AddAction(nullptr);
        CTranslator* pUnwrap = FindOffered(pContainer, "Single Action");
        ASSERT_NE(pUnwrap, nullptr);
        EXPECT_EQ(pUnwrap->Translate(pContainer), nullptr) << bWithEmptySlot;
        EXPECT_TRUE(WasDestroyed(pContainer)) << bWithEmptySlot;
    }
    // A container of two is never unwrapped: it would lose an entry.
    CActionSequence Two;
    Two.AddAction(NewEntry("P"));
    Two.AddAction(NewEntry("Q"));
    // The unwrap offers no text for two entries, so FindOffered could not find it; it is picked
    // out by its type instead.
    for (CTranslator* pTranslator = GetFirstTranslator(); pTranslator; pTranslator = pTranslator->m_pNext)
        if (dynamic_cast<CMultiActionToActionTranslator*>(pTranslator))
        {
            EXPECT_EQ(pTranslator->GetTranslationText(&Two, nullptr), nullptr);
            // Translate gives the source itself back when it does not apply. Two is a stack
            // object, so destroying it here would be an error and not just a lost entry.
            EXPECT_EQ(pTranslator->Translate(&Two), &Two);
        }
    EXPECT_EQ(EntryIds(&Two), (std::vector<std::string>{"P", "Q"}));
}
