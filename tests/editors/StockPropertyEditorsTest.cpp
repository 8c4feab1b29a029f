// Tests of the property editor base and the stock editors (number spins, check boxes, text fields) on a sheet.
#include "EditorTestClasses.h"

#include "editors/StockPropertyEditors.h"
#include "platform/Clipboard.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JSlider.h"

#include <string>
#include <vector>

namespace
{
typedef CNumberSpinPropertyEditor<CFloatProperty> CFloatSpin;
typedef CNumberSpinPropertyEditor<CIntProperty> CIntSpin;

void TypeInto(CJSpin* pSpin, const char* Text)
{
    // The field is emptied first so that the new text replaces the old instead of joining it: 90
    // followed by typing 45 must read 45. TypeText then enters it as a user would, which is what
    // makes the editor store the value.
    pSpin->GetEdit()->SetText(CJString());
    pSpin->GetEdit()->TypeText(CJString(Text));
}

// Texts of the page's children from the label of pEditor on, left to right.
std::vector<std::string> RowAfterLabel(CPropertyEditor* pEditor)
{
    // The walk runs to the last sibling, so the result also holds the texts of later rows. Callers
    // compare just the leading entries that belong to their row.
    std::vector<std::string> Row;
    for (CJWindow* p = pEditor->m_pLabel->GetNextSibling(); p; p = p->GetNextSibling())
        Row.push_back(p->GetTextChars());
    return Row;
}
} // namespace

TEST_F(SheetTest, NumberSpinsStepConvertAndKeepLargeIntegers)
{
    CSheetTestObject Object;
    // Half of pi, which the sheet shows as 90 degrees. The values are set before the window opens
    // so that the editors start out from them.
    Object.m_Angle = 1.57079637f;
    Object.m_Big = 2000000;
    OpenObjectEditorWindow(&Object, nullptr);
    ASSERT_NE(g_pOpenObjectEditor, nullptr);

    // A float declared with step 0 steps by 0.5.
    CFloatSpin* pSpeed = EditorOf<CFloatSpin>(&Object, "Speed");
    ASSERT_NE(pSpeed, nullptr);
    pSpeed->m_pSpin->OnKeyDown(6);
    EXPECT_FLOAT_EQ(Object.m_Speed, 1.5f);

    // Radians shown in degrees; what is typed goes back through the inverse.
    CFloatSpin* pAngle = EditorOf<CFloatSpin>(&Object, "Angle");
    EXPECT_STREQ(pAngle->m_pSpin->GetTextChars(), "90");
    TypeInto(pAngle->m_pSpin, "45");
    // The comparison is exact: 45 is divided by the same single-precision degrees-per-radian
    // factor, giving about 0.7854.
    EXPECT_EQ(Object.m_Angle, 45.0f / 57.2957763671875f);

    // An integer of two million shows in exponent form ("%g" keeps six digits, so a step of 1 shows the same
    // text); reading that text back keeps the number instead of taking its leading digits.
    CIntSpin* pBig = EditorOf<CIntSpin>(&Object, "Big");
    EXPECT_STREQ(pBig->m_pSpin->GetTextChars(), "2e+06");
    // A step of 1 gives 2000001, which %g again prints as 2e+06, and that text reads back as
    // 2000000. Reading only the leading digits would store 2.
    pBig->m_pSpin->OnKeyDown(6);
    EXPECT_EQ(Object.m_Big, 2000000);
    TypeInto(pBig->m_pSpin, "2500000");
    EXPECT_EQ(Object.m_Big, 2500000);
    // The editors work on Object itself, which is local to the test, so the sheet has to be closed
    // before Object goes out of scope.
    CloseSheet();
}

TEST_F(SheetTest, NamedValuesAreARadioGroupBesideTheSpin)
{
    CSheetTestObject Object;
    // In this property -2 is the value named Never and -1 is At End; a number entered in the spin
    // belongs to After Loop.
    Object.m_Stop = -2.0f;
    OpenObjectEditorWindow(&Object, nullptr);
    CFloatSpin* pStop = EditorOf<CFloatSpin>(&Object, "Stop");
    ASSERT_NE(pStop, nullptr);
    ASSERT_EQ(pStop->m_NumNamedValues, 2);
    CJCheckBox* pAtEnd = pStop->m_ppNamedValueCheckBoxes[0];
    CJCheckBox* pNever = pStop->m_ppNamedValueCheckBoxes[1];
    // The third member of the group stands for an ordinary number and is kept apart from the
    // array, which holds only the named values.
    CJCheckBox* pAfterLoop = pStop->m_pValueCheckBox;

    std::vector<std::string> Row = RowAfterLabel(pStop);
    // Without four entries, begin() + 4 below would run past the end of the vector.
    ASSERT_GE(Row.size(), 4u);
    // The fourth text is that of the spin, empty because a named value is chosen and its -2 is not
    // shown as a number.
    EXPECT_EQ(std::vector<std::string>(Row.begin(), Row.begin() + 4),
              (std::vector<std::string>{"At End", "Never", "After Loop", ""}));
    // Sibling order says nothing about where the controls stand, so their left edges are compared
    // as well.
    EXPECT_LT(pAtEnd->GetRect().left, pNever->GetRect().left);
    EXPECT_LT(pNever->GetRect().left, pAfterLoop->GetRect().left);
    EXPECT_LT(pAfterLoop->GetRect().left, pStop->m_pSpin->GetRect().left);

    EXPECT_TRUE(pNever->GetState());
    EXPECT_STREQ(pStop->m_pSpin->GetTextChars(), "");

    pAtEnd->Click();
    EXPECT_EQ(Object.m_Stop, -1.0f);
    EXPECT_TRUE(pAtEnd->GetState());
    EXPECT_FALSE(pNever->GetState());
    EXPECT_STREQ(pStop->m_pSpin->GetTextChars(), "");

    // Typing a number is enough to leave the named value: After Loop becomes checked and At End is
    // cleared without a click on either.
    TypeInto(pStop->m_pSpin, "3");
    EXPECT_EQ(Object.m_Stop, 3.0f);
    EXPECT_TRUE(pAfterLoop->GetState());
    EXPECT_FALSE(pAtEnd->GetState());

    pNever->Click();
    EXPECT_EQ(Object.m_Stop, -2.0f);
    // Going from Never to After Loop has no earlier number to return to in the spin, so 0 is
    // stored and shown rather than the -2 of the named value.
    pAfterLoop->Click();
    EXPECT_EQ(Object.m_Stop, 0.0f);
    EXPECT_STREQ(pStop->m_pSpin->GetTextChars(), "0");
    CloseSheet();
}

TEST_F(SheetTest, CheckBoxStoresAndARefusingSetterRebuildsShowingTheStoredState)
{
    CSheetTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    auto* pLocked = EditorOf<CCheckBoxPropertyEditor<CBoolProperty>>(&Object, "Locked");
    ASSERT_NE(pLocked, nullptr);
    // The serial tells one opened window from the next. Comparing pointers would prove less, since
    // a rebuilt window can be given the address of the old one.
    const u32 Serial = g_pOpenObjectEditor->GetSerial();

    pLocked->m_pCheckBox->Click();
    EXPECT_EQ(Object.m_bLocked, 1);
    // Runs the work that was queued during the click; a rebuild asked for by the editor would
    // happen here.
    RunPosted();
    EXPECT_EQ(g_pOpenObjectEditor->GetSerial(), Serial); // stored as asked: no rebuild

    Object.m_bLockRefuses = true;
    // The box is on, so this click asks for 0. The setter refuses, the object keeps 1, and for the
    // moment box and object disagree.
    pLocked->m_pCheckBox->Click();
    EXPECT_EQ(Object.m_bLocked, 1);
    // The rebuild waits until the click's handler has returned.
    EXPECT_EQ(g_pOpenObjectEditor->GetSerial(), Serial);
    RunPosted();
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    EXPECT_NE(g_pOpenObjectEditor->GetSerial(), Serial);
    // The rebuild replaced the editors, so the earlier pLocked must not be used any more and is
    // looked up again.
    pLocked = EditorOf<CCheckBoxPropertyEditor<CBoolProperty>>(&Object, "Locked");
    ASSERT_NE(pLocked, nullptr);
    EXPECT_TRUE(pLocked->m_pCheckBox->GetState());
    CloseSheet();
}

TEST_F(SheetTest, TextFieldStoresEveryLetterAndEmptyFieldsGetRoom)
{
    CSheetTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    auto* pTitle = EditorOf<CTextPropertyEditor<CJStringProperty>>(&Object, "Title");
    ASSERT_NE(pTitle, nullptr);
    EXPECT_STREQ(pTitle->m_pEdit->GetTextChars(), "");
    // The width is checked only with a font present, since the layout depends on it.
    if (m_bHasFont)
    {
        EXPECT_GT(pTitle->m_pEdit->GetWidth(), 50);
    }
    pTitle->m_pEdit->TypeText(CJString("Hi"));
    EXPECT_STREQ(Object.m_Title.GetpChars(), "Hi");
    // Writing to the object directly goes past the editor, so the field has the new text only
    // after Refresh.
    Object.m_Title = "Changed";
    pTitle->Refresh();
    EXPECT_STREQ(pTitle->m_pEdit->GetTextChars(), "Changed");
    CloseSheet();
}

namespace
{
// A text editor that takes the clipboard commands, as the colour and point editors do.
class CUsableTextEditor : public CTextPropertyEditor<CJStringProperty>
{
public:
    using CTextPropertyEditor::CTextPropertyEditor;
    bool IsUsable() override { return m_bUsable; }
    // Only counts. BaseClipboardOperations builds this editor directly, with no sheet opened for
    // it, so a refresh must not rely on a field being there.
    void Refresh() override { ++m_Refreshes; }
    bool m_bUsable = true;
    int m_Refreshes = 0;
};

std::string ClipboardText()
{
    CJString Text;
    // The marker keeps a clipboard without text apart from one that holds an empty text.
    if (!CClipboard::Instance()->GetText(&Text)) return "<none>";
    return Text.GetpChars();
}
} // namespace

TEST_F(SheetTest, BaseClipboardOperations)
{
    CSheetTestObject Object;
    CProperty* pProperty = Object.GetClassInfo()->FindProperty("Title");
    // The cast relies on Title being declared as a string property; the same property is passed
    // once by its own type and once as the base.
    CUsableTextEditor Editor(static_cast<CJStringProperty*>(pProperty), pProperty, nullptr, &Object);
    struct Case
    {
        // A case names what differs from a usable editor over "abc" with "x" on the clipboard, done for real.
        const char* Title = "abc";
        bool Usable = true;
        const char* Clipboard = "x";
        // The operation and the expected results have no useful default, so each row must name
        // them; a missing Operation would be a null pointer when the trace text is built. Rows
        // must also name their fields in the order declared here.
        const char* Operation;
        // A test-only call answers whether the operation could be done and changes nothing: Cut on
        // abc answers true, yet the title stays abc and the clipboard x.
        bool TestOnly = false;
        bool Answer;
        const char* TitleAfter;
        const char* ClipboardAfter;
    } Cases[] = {
        {.Usable = false, .Operation = "Copy", .Answer = false, .TitleAfter = "abc", .ClipboardAfter = "x"},
        {.Usable = false,
         .Operation = "Cut",
         .TestOnly = true,
         .Answer = false,
         .TitleAfter = "abc",
         .ClipboardAfter = "x"},
        {.Usable = false, .Operation = "Paste", .Answer = false, .TitleAfter = "abc", .ClipboardAfter = "x"},
        {.Usable = false, .Operation = "Clear", .Answer = false, .TitleAfter = "abc", .ClipboardAfter = "x"},
        {.Title = "", .Operation = "Copy", .Answer = false, .TitleAfter = "", .ClipboardAfter = "x"},
        {.Title = "", .Operation = "Clear", .Answer = false, .TitleAfter = "", .ClipboardAfter = "x"},
        {.Operation = "Copy", .Answer = true, .TitleAfter = "abc", .ClipboardAfter = "abc"},
        {.Operation = "Cut", .TestOnly = true, .Answer = true, .TitleAfter = "abc", .ClipboardAfter = "x"},
        {.Operation = "Cut", .Answer = true, .TitleAfter = "", .ClipboardAfter = "abc"},
        {.Clipboard = "pasted",
         .Operation = "Paste",
         .TestOnly = true,
         .Answer = true,
         .TitleAfter = "abc",
         .ClipboardAfter = "pasted"},
        {.Clipboard = "pasted",
         .Operation = "Paste",
         .Answer = true,
         .TitleAfter = "pasted",
         .ClipboardAfter = "pasted"},
    };
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(std::string(c.Operation) + (c.TestOnly ? " (test)" : "") + (c.Usable ? "" : " unusable"));
        // All cases share one object, one editor and one clipboard, so each of the three is set
        // anew. After a real Cut, for example, the title is empty and the clipboard holds abc.
        Object.m_Title = c.Title;
        Editor.m_bUsable = c.Usable;
        CClipboard::Instance()->SetText(CJString(c.Clipboard));
        const std::string Op = c.Operation;
        // Any name other than the three tested runs Clear, so a new operation in the table needs a
        // branch of its own here.
        const bool Answer = Op == "Copy"    ? Editor.Copy(c.TestOnly)
                            : Op == "Cut"   ? Editor.Cut(c.TestOnly)
                            : Op == "Paste" ? Editor.Paste(c.TestOnly)
                                            : Editor.Clear(c.TestOnly);
        EXPECT_EQ(Answer, c.Answer);
        EXPECT_STREQ(Object.m_Title.GetpChars(), c.TitleAfter);
        EXPECT_EQ(ClipboardText(), c.ClipboardAfter);
    }
    CloseSheet();
}
