// Tests of the editors of owned objects, references and class choices.
#include "EditorTestClasses.h"

#include "editors/ObjectPropertyEditors.h"
#include "foundation/VirtualArray.h"
#include "object/Translator.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PObjectProperty.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JComboBox.h"

#include <string>
#include <vector>

namespace
{
// One editor template serves both kinds of member. The tests below pin where the two part: the
// owned one lists "(none)", creates objects and has a Delete button, while the reference one does
// none of these.
typedef CPObjectPropertyEditor<CPObjectProperty> COwnedEditor;
typedef CPObjectPropertyEditor<CPObjectReferenceProperty> CReferenceEditor;

// Copies the names out in list order, so one comparison checks content, order and count together.
// The list must exist, as pList is used unchecked.
std::vector<std::string> Items(CVirtualArray* pList)
{
    std::vector<std::string> Names;
    for (unsigned i = 0; i < pList->GetNumItems(); ++i)
        Names.push_back(pList->GetItemName(static_cast<int>(i)));
    return Names;
}

// Turns an A into a B while enabled; counts the sources it consumed.
class CAToBTranslator : public CTranslator
{
public:
    // A null return means the translator does not apply, and *ppTarget is then left unwritten. The
    // tests hand no translator to an editor; they only switch m_bOn.
    const char* GetTranslationText(CObject* pSource, CClassInfo** ppTarget) override
    {
        if (!m_bOn || !pSource->IsA(CHeldA::SGetClassInfo())) return nullptr;
        *ppTarget = CHeldB::SGetClassInfo();
        return "Make it a B";
    }
    CObject* Translate(CObject* pSource) override
    {
        // Defaults go in before the size is copied, so that they cannot overwrite it, and the size
        // is read before the source is deleted.
        auto* pB = new (__FILE__, __LINE__) CHeldB;
        pB->SetPropertiesToDefaults();
        pB->m_Size = static_cast<CHeldBase*>(pSource)->m_Size;
        // The source is consumed here: after the call only the returned object may be used, and
        // whoever held the source must store the new pointer in its place.
        delete pSource;
        return pB;
    }
    // Off by default, so that sheets opened by the other tests show no convert menu.
    bool m_bOn = false;
};
CAToBTranslator s_Translator;

class ObjectHoldingEditors : public SheetTest
{
protected:
    void TearDown() override
    {
        // The translator is a file-wide object that outlives the test. Resetting it here rather
        // than in the test body also covers a test that left early through a failed ASSERT.
        s_Translator.m_bOn = false;
        SheetTest::TearDown();
    }
    // Selects the item and then delivers the child notification to the page window itself, so the
    // choice reaches the editor through its page. The class choice test below passes 0 to
    // SetSelection instead and sends nothing by hand.
    void Choose(CJComboBox* pCombo, int Item, CJWindow* pPage)
    {
        pCombo->SetSelection(Item, 1);
        pPage->OnChildNotify(pCombo, 0);
    }
};
} // namespace

TEST_F(ObjectHoldingEditors, AnEmptyOwnedMemberOffersNoneFirstAndChoosingAClassCreatesIt)
{
    CHolder Holder;
    OpenObjectEditorWindow(&Holder, nullptr);
    COwnedEditor* pEditor = EditorOf<COwnedEditor>(&Holder, "Held");
    ASSERT_NE(pEditor, nullptr);
    // The abstract base is not offered.
    EXPECT_EQ(Items(pEditor->m_pClassNames), (std::vector<std::string>{"(none)", "CHeldA", "CHeldB"}));
    // The class choice and the edit button stand in for each other: an empty member has the first,
    // a filled one the second.
    ASSERT_NE(pEditor->m_pClassCombo, nullptr);
    EXPECT_EQ(pEditor->m_pEditButton, nullptr);

    // "(none)" changes nothing; a class creates an object of it.
    Choose(pEditor->m_pClassCombo, 0, pEditor->GetPageWindow());
    EXPECT_EQ(Holder.m_pHeld, nullptr);
    // Item 2 is "CHeldB" in the list checked above, where "(none)" takes index 0.
    Choose(pEditor->m_pClassCombo, 2, pEditor->GetPageWindow());
    ASSERT_NE(Holder.m_pHeld, nullptr);
    EXPECT_TRUE(Holder.m_pHeld->IsA(CHeldB::SGetClassInfo()));

    // A held object shows its button and Delete, and no class choice.
    EXPECT_EQ(pEditor->m_pClassCombo, nullptr);
    // The controls were swapped by the choice, so they are read from the editor again instead of
    // being kept in locals.
    ASSERT_NE(pEditor->m_pEditButton, nullptr);
    ASSERT_NE(pEditor->m_pDeleteButton, nullptr);
    Step(); // the replaced controls close in the page's update

    // The member is emptied and the class choice is back as soon as Click returns; only the
    // closing of the old controls waits for the next Step.
    pEditor->m_pDeleteButton->Click();
    EXPECT_EQ(Holder.m_pHeld, nullptr);
    EXPECT_NE(pEditor->m_pClassCombo, nullptr);
    Step();
    CloseSheet();
}

TEST_F(ObjectHoldingEditors, TheEditButtonOpensTheHeldObjectOnceTheClickHasReturned)
{
    CHolder Holder;
    auto* pA = new (__FILE__, __LINE__) CHeldA;
    Holder.m_pHeld = pA;
    OpenObjectEditorWindow(&Holder, nullptr);
    COwnedEditor* pEditor = EditorOf<COwnedEditor>(&Holder, "Held");
    ASSERT_NE(pEditor->m_pEditButton, nullptr);
    pEditor->m_pEditButton->Click();
    // Right after the click the sheet still edits the holder. The switch waits in the queue, so
    // the button's own handler can finish first, and RunPosted then carries it out.
    EXPECT_EQ(g_pOpenObjectEditor->GetEditedObject(), &Holder);
    RunPosted();
    EXPECT_EQ(g_pOpenObjectEditor->GetEditedObject(), pA);
    // The held object is saved through its owner.
    EXPECT_EQ(g_pOpenObjectEditor->GetRootObject(), &Holder);
    CloseSheet();
}

TEST_F(ObjectHoldingEditors, TheConvertMenuAppearsOnlyWhenATranslatorAppliesAndConsumesTheSource)
{
    CHolder Holder;
    // This must come from new, because the translator deletes its source.
    auto* pA = new (__FILE__, __LINE__) CHeldA;
    pA->m_Size = 7;
    Holder.m_pHeld = pA;
    OpenObjectEditorWindow(&Holder, nullptr);
    EXPECT_EQ(EditorOf<COwnedEditor>(&Holder, "Held")->m_pConvertMenu, nullptr);
    // The sheet is closed and opened again around the switch, so the second one is built with the
    // translator already on.
    CloseObjectEditorWindow();

    s_Translator.m_bOn = true;
    OpenObjectEditorWindow(&Holder, nullptr);
    COwnedEditor* pEditor = EditorOf<COwnedEditor>(&Holder, "Held");
    ASSERT_NE(pEditor->m_pConvertMenu, nullptr);
    EXPECT_EQ(Items(pEditor->m_pConvertNames), (std::vector<std::string>{".Convert to...", "Make it a B"}));
    // The caption item does nothing.
    pEditor->m_pConvertMenu->SetSelection(0, 1);
    // A false result means that the command was not taken; the member must still hold the very
    // same object.
    EXPECT_FALSE(pEditor->OnCommand(pEditor->m_pConvertMenu, 0));
    EXPECT_EQ(Holder.m_pHeld, pA);

    pEditor->m_pConvertMenu->SetSelection(1, 1);
    // From here on pA points to a deleted object, so the checks go through Holder.m_pHeld.
    EXPECT_TRUE(pEditor->OnCommand(pEditor->m_pConvertMenu, 0));
    ASSERT_TRUE(Holder.m_pHeld && Holder.m_pHeld->IsA(CHeldB::SGetClassInfo()));
    // The 7 was set on the A and can only be here if Translate carried it over.
    EXPECT_EQ(static_cast<CHeldBase*>(Holder.m_pHeld)->m_Size, 7);
    Step();
    CloseSheet();
}

TEST_F(ObjectHoldingEditors, AReferenceHasADisabledClassChoiceAndNeitherDeleteNorPaste)
{
    CHolder Holder;
    // A stack object will do, since a reference does not own its target and clearing it must not
    // delete anything.
    CHeldA Target;
    OpenObjectEditorWindow(&Holder, nullptr);
    CReferenceEditor* pEditor = EditorOf<CReferenceEditor>(&Holder, "Target");
    ASSERT_NE(pEditor, nullptr);
    ASSERT_NE(pEditor->m_pClassCombo, nullptr);
    // The list names the classes that fit but creates nothing, hence no "(none)" entry and a
    // disabled control.
    EXPECT_FALSE(pEditor->m_pClassCombo->IsEnabled());
    EXPECT_EQ(Items(pEditor->m_pClassNames), (std::vector<std::string>{"CHeldA", "CHeldB"}));
    EXPECT_NE(pEditor->m_pMoreButton, nullptr);
    CloseObjectEditorWindow();

    Holder.m_pTarget = &Target;
    OpenObjectEditorWindow(&Holder, nullptr);
    // The earlier editor belonged to the closed sheet, so it has to be looked up again.
    pEditor = EditorOf<CReferenceEditor>(&Holder, "Target");
    ASSERT_NE(pEditor->m_pEditButton, nullptr);
    EXPECT_EQ(pEditor->m_pDeleteButton, nullptr);
    EXPECT_TRUE(pEditor->Copy(true));
    // Copying first means that the refusal of Paste cannot be put down to nothing having been
    // copied.
    pEditor->Copy(false);
    EXPECT_FALSE(pEditor->Paste(true));
    // Clearing a reference leaves the object alone.
    EXPECT_TRUE(pEditor->Clear(false));
    EXPECT_EQ(Holder.m_pTarget, nullptr);
    Step();
    CloseObjectEditorWindow();
    // Target is declared after Holder and so is destroyed before it. Nulling the member keeps
    // Holder from pointing at a dead object even if the expectation on Clear failed.
    Holder.m_pTarget = nullptr;
    CloseSheet();
}

TEST_F(ObjectHoldingEditors, ClassChoiceListsConcreteClassesAndStoresTheChoice)
{
    CHolder Holder;
    // Set before the sheet opens, so the first selection must come from the stored value: CHeldB
    // is item 2.
    Holder.m_pKind = CHeldB::SGetClassInfo();
    OpenObjectEditorWindow(&Holder, nullptr);
    auto* pEditor = EditorOf<CPClassInfoPropertyEditor>(&Holder, "Kind");
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(Items(pEditor->m_pClassNames), (std::vector<std::string>{"(none)", "CHeldA", "CHeldB"}));
    EXPECT_EQ(pEditor->m_pClassCombo->GetSelectedItem(), 2);
    // SetSelection alone has to store the class here, with no notification sent by the test.
    pEditor->m_pClassCombo->SetSelection(1, 0);
    EXPECT_EQ(Holder.m_pKind, CHeldA::SGetClassInfo());
    pEditor->m_pClassCombo->SetSelection(0, 0);
    EXPECT_EQ(Holder.m_pKind, nullptr);
    // A class outside the base selects nothing.
    Holder.m_pKind = CSheetTestObject::SGetClassInfo();
    pEditor->Refresh();
    EXPECT_EQ(pEditor->m_pClassCombo->GetSelectedItem(), -1);
    CloseSheet();
}
