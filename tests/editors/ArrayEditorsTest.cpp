// Tests of the bit-vector, array and embedded-object editors.
#include "EditorTestClasses.h"

#include "editors/ArrayPropertyEditors.h"
#include "editors/BitVectorPropertyEditor.h"
#include "editors/StockPropertyEditors.h"
#include "properties/ArrayProperty.h"
#include "properties/PropertyTypes.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JSlider.h"

namespace
{
// Opens a property sheet on a holder object, works its check boxes and buttons, and reads the
// results back from both the holder and the editors. Clicks change the holder at once, but a
// change in the number of elements rebuilds the sheet only when RunPosted runs. Editors must
// therefore be looked up again after RunPosted, and Step must run before the focus is checked.
typedef CTopArrayPropertyEditor<CPropertyArrayProperty> CHead;
typedef CAddNewElementPropertyEditor<CPropertyArrayProperty> CAdd;
typedef CNumberSpinPropertyEditor<CIntProperty> CIntSpin;

class ListEditors : public SheetTest
{
};

// Searches the open sheet for an exact label text, skipping editors that have no label, and
// returns nullptr if none matches. A sheet must be open. Look the editor up again after a rebuild
// instead of keeping the pointer.
CPropertyEditor* FindLabelled(const char* Label)
{
    for (u32 i = 0; i < g_pOpenObjectEditor->GetNumPropertyEditors(); ++i)
    {
        CPropertyEditor* pEditor = g_pOpenObjectEditor->GetPropertyEditor(i);
        if (pEditor->m_pLabel && strcmp(pEditor->m_pLabel->GetTextChars(), Label) == 0) return pEditor;
    }
    return nullptr;
}
} // namespace

TEST_F(ListEditors, BitVectorShowsABoxPerItem)
{
    CArrayHolder Holder;
    EXPECT_EQ(Holder.m_Colours, 1u);
    OpenObjectEditorWindow(&Holder, nullptr);
    auto* pEditor = EditorOf<CBitVectorPropertyEditor>(&Holder, "Colours");
    ASSERT_NE(pEditor, nullptr);
    ASSERT_EQ(pEditor->m_NumBits, 3u);
    EXPECT_STREQ(pEditor->m_ppCheckBoxes[2]->GetTextChars(), "Blue");
    EXPECT_TRUE(pEditor->m_ppCheckBoxes[0]->GetState());
    EXPECT_EQ(pEditor->m_ppEditButtons, nullptr); // not a list of object files
    // Item 2 is bit 2, so the mask goes from 1 to 1 + 4 = 5; clearing item 0 below then leaves 4.
    pEditor->m_ppCheckBoxes[2]->Click();
    EXPECT_EQ(Holder.m_Colours, 5u);
    pEditor->m_ppCheckBoxes[0]->Click();
    EXPECT_EQ(Holder.m_Colours, 4u);
    EXPECT_TRUE(pEditor->IsUsable());
    CloseSheet();
}

TEST_F(ListEditors, ArrayEditorsAddDeleteAndShowTheElementAfterTheRebuild)
{
    CArrayHolder Holder;
    CPropertyArrayProperty* pValues =
        static_cast<CPropertyArrayProperty*>(Holder.GetClassInfo()->FindProperty("Values"));
    pValues->SetCount(&Holder, 2);
    // Differs from the 5 that new elements start with, so the insert at the end can show which
    // element moved.
    Holder.m_Values[1] = 9;
    OpenObjectEditorWindow(&Holder, nullptr);
    CHead* pHead = dynamic_cast<CHead*>(FindLabelled("Values Count:"));
    ASSERT_NE(pHead, nullptr);
    EXPECT_STREQ(pHead->m_pCountLabel->GetTextChars(), "2");
    EXPECT_FALSE(pHead->m_pDeleteButton->IsEnabled()); // nothing selected
    ASSERT_NE(FindLabelled("Value 2:"), nullptr);
    // The property has more than one editor on the sheet; index 1 picks the one that adds
    // elements.
    auto* pAdd = dynamic_cast<CAdd*>(CObjectEditor::FindPropertyEditor(&Holder, pValues, 1));
    ASSERT_NE(pAdd, nullptr);
    EXPECT_STREQ(pAdd->m_pAddButton->GetTextChars(), "<new value slot>");
    // The embedded object's properties are inline under its label.
    EXPECT_NE(FindLabelled("Inner Size:"), nullptr);

    pAdd->m_pAddButton->Click();
    EXPECT_EQ(Holder.m_Values.GetNumItems(), 3u);
    RunPosted();
    ASSERT_NE(FindLabelled("Value 3:"), nullptr);
    EXPECT_EQ(Holder.m_Values[2], 5);
    // The new element's editor has the focus.
    Step();
    EXPECT_EQ(g_pOpenObjectEditor->GetFocusedPropertyEditor(), FindLabelled("Value 3:"));
    // The rebuild replaced the editors, so the head is fetched anew before its selection is read.
    pHead = dynamic_cast<CHead*>(FindLabelled("Values Count:"));
    EXPECT_EQ(pHead->m_SelectedIndex, 2);
    EXPECT_TRUE(pHead->m_pDeleteButton->IsEnabled());

    // Deleting the last of several selects the new last element.
    pHead->m_pDeleteButton->Click();
    EXPECT_EQ(Holder.m_Values.GetNumItems(), 2u);
    // Read before RunPosted, while this head still exists: index 2 is gone, so the selection falls
    // back to 1.
    EXPECT_EQ(pHead->m_SelectedIndex, 1);
    RunPosted();
    EXPECT_EQ(FindLabelled("Value 3:"), nullptr);
    Step();
    EXPECT_EQ(g_pOpenObjectEditor->GetFocusedPropertyEditor(), FindLabelled("Value 2:"));

    // Inserting before the selected element.
    pHead = dynamic_cast<CHead*>(FindLabelled("Values Count:"));
    // With index 1 selected, the new 5 takes index 1 and the 9 moves from 1 to 2.
    pHead->m_pInsertButton->Click();
    ASSERT_EQ(Holder.m_Values.GetNumItems(), 3u);
    EXPECT_EQ(Holder.m_Values[1], 5);
    EXPECT_EQ(Holder.m_Values[2], 9);
    RunPosted();
    CloseSheet();
}
