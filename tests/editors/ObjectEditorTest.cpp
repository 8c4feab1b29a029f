// Tests of the object editor window: pages, enabling, history and Back, the rebuild after a change, saving on close.
#include "EditorTestClasses.h"

#include "editors/StockPropertyEditors.h"
#include "frames/Font.h"
#include "game/Action.h"
#include "scripting/TriggerPlugIns.h"
#include "object/Translator.h"
#include "properties/DynamicProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/JSlider.h"

#include <set>
#include <vector>

namespace
{
typedef CNumberSpinPropertyEditor<CIntProperty> CIntSpin;

// Save hooks for the test objects: whether they may be saved, and a count of saves instead of files.
std::set<const CObject*> s_ReadOnly;
// Objects whose save is to be reported as failed.
std::set<const CObject*> s_Failing;
// A vector, not a set, so that order and repeated saves count: comparing it with a one-element
// vector also proves there was no second save.
std::vector<const CObject*> s_Saved;

// The return value says that the hook has decided; the decision itself goes into bResult.
bool CanSaveHook(const CObject* pObject, bool& bResult)
{
    bResult = s_ReadOnly.count(pObject) == 0;
    return true;
}

// Records the attempt before deciding its outcome, so failed saves appear in s_Saved too.
bool SaveHook(const CObject* pObject, bool& bResult)
{
    s_Saved.push_back(pObject);
    bResult = s_Failing.count(pObject) == 0;
    return true;
}

// Does nothing when the hook is not in the list, as Find then gives a negative index.
template <class THook> void RemoveHook(CList<THook>& Hooks, THook pHook)
{
    const int Index = Hooks.Find(pHook);
    if (Index >= 0) Hooks.RemoveAt(static_cast<u32>(Index));
}

class ObjectEditorTest : public SheetTest
{
protected:
    // The hook lists and the three containers outlive a single test, so the containers are emptied
    // here and the hooks taken out again in TearDown.
    void SetUp() override
    {
        SheetTest::SetUp();
        AddCanSaveHook(CanSaveHook);
        AddSaveHook(SaveHook);
        s_ReadOnly.clear();
        s_Failing.clear();
        s_Saved.clear();
    }
    // The base fixture goes first, while the hooks are still in place, so that a save during its
    // teardown would still be caught by SaveHook instead of going to a file.
    void TearDown() override
    {
        SheetTest::TearDown();
        RemoveHook(GetCanSaveHooks(), static_cast<ObjectSaveHook>(CanSaveHook));
        RemoveHook(GetSaveHooks(), static_cast<ObjectSaveHook>(SaveHook));
    }
    // Page names in tab order, as the sheet recorded them. An editor must be open, since the
    // global pointer is used unchecked.
    std::vector<std::string> PageNames()
    {
        std::vector<std::string> Names;
        for (u32 i = 0; i < g_pOpenObjectEditor->GetNumPages(); ++i)
            Names.push_back(g_pOpenObjectEditor->GetPageRecord(i)->m_Name.GetpChars());
        return Names;
    }
};
} // namespace

TEST_F(ObjectEditorTest, CategoriesShareAPageWithoutRegardToCaseAndReadOnlyRowsAreDisabled)
{
    CSheetTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    // The exact list fixes the order of the pages and shows that no category got a second page for
    // a difference in case; the tab control must hold the same number.
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"General", "Layers", "Debug"}));
    EXPECT_EQ(g_pOpenObjectEditor->GetTabControl()->GetPageCount(), 3u);
    CIntSpin* pTop = EditorOf<CIntSpin>(&Object, "Top");
    CIntSpin* pBottom = EditorOf<CIntSpin>(&Object, "Bottom");
    ASSERT_TRUE(pTop && pBottom);
    // The same window, not just the same name: both rows were laid out on a single page.
    EXPECT_EQ(pTop->GetPageWindow(), pBottom->GetPageWindow());
    EXPECT_STREQ(pTop->GetPageWindow()->GetTextChars(), "Layers");
    EXPECT_STREQ(pTop->m_pLabel->GetTextChars(), "Top:");
    EXPECT_LT(pTop->m_pLabel->GetRect().top, pBottom->m_pLabel->GetRect().top);
    // Controls follow their label on its row.
    EXPECT_GE(pTop->m_pSpin->GetRect().left, pTop->m_pLabel->GetRect().right);

    CIntSpin* pHits = EditorOf<CIntSpin>(&Object, "Hits");
    ASSERT_NE(pHits, nullptr);
    // The sheet as a whole is editable and Top is enabled, so the disabled label and spin of Hits
    // come from that property alone.
    EXPECT_TRUE(g_pOpenObjectEditor->IsEditable());
    EXPECT_FALSE(pHits->m_pLabel->IsEnabled());
    EXPECT_FALSE(pHits->m_pSpin->IsEnabled());
    EXPECT_TRUE(pTop->m_pSpin->IsEnabled());
    // One object opened: no Back button.
    EXPECT_EQ(g_pOpenObjectEditor->GetBackButton(), nullptr);
    // The title is the object's name, " : " and its class name. This object has no name, so the
    // text starts with the separator.
    EXPECT_STREQ(g_pOpenObjectEditor->GetTextChars(), " : CSheetTestObject");
    CloseSheet();
}

namespace
{
// The name the hook hands out, held as a bare pointer: the string must live as long as a sheet may
// ask for it, and the pointer is reset to null at the end of each test that sets it.
const char* s_pTitleFileName = nullptr;
bool TitleFileNameHook(const CObject*, CJString* pName)
{
    // Returning false leaves the name undecided, so the hook has no effect while no test has set a
    // name.
    if (!s_pTitleFileName) return false;
    *pName = s_pTitleFileName;
    return true;
}
} // namespace

// A name from a file name is shown as the set list shows it: UTF-8 decoded, an older Latin-1 name byte by byte, a '&'
// as itself (no access letter underlined).
TEST_F(ObjectEditorTest, TitleDecodesTheFileNameItIsBuiltFrom)
{
    // The expected text as 16-bit characters ending in 0; 0xE9 and 0xF6 are the accented e and o.
    const u16 Cafe[] = {'C', 'a', 'f', 0xE9, ' ', 0xF6, 'l', 'b', 'a', 'u', 'm', 0};
    // Folder and extension are dropped from the title. In the second row the file is called
    // Properties, so the name is taken from its folder, without the leading '-'. The third row's
    // bytes E9 and F6 are not valid UTF-8 where they stand, which selects the byte-by-byte
    // reading.
    const struct
    {
        const char* FileName;
        CJString Expected;
    } Cases[] = {{"Rounds/Caf\xC3\xA9 \xC3\xB6lbaum.TavolinUV", CJString(Cafe)},
                 {"Resources/-Caf\xC3\xA9 \xC3\xB6lbaum/Properties.Bricks", CJString(Cafe)},
                 {"Rounds/Caf\xE9 \xF6lbaum.TavolinUV", CJString(Cafe)},
                 {"Rounds/Plain.TavolinUV", CJString("Plain")},
                 {"Rounds/Tom & Jerry.TavolinUV", CJString("Tom & Jerry")}};
    AddFileNameHook(TitleFileNameHook);
    for (const auto& Case : Cases)
    {
        s_pTitleFileName = Case.FileName;
        CSheetTestObject Object;
        OpenObjectEditorWindow(&Object, nullptr);
        ASSERT_NE(g_pOpenObjectEditor, nullptr);
        CJString Expected = Case.Expected;
        Expected += " : CSheetTestObject";
        EXPECT_EQ(g_pOpenObjectEditor->GetText().Compare(Expected), 0) << Case.FileName;
        // 255 stands for no underlined letter. The row with "Tom & Jerry" is the one where a '&'
        // taken as an access mark would show.
        EXPECT_EQ(g_pOpenObjectEditor->GetUnderlineStart(), 255) << Case.FileName;
        // The sheet edits an object local to this pass of the loop, so it has to close before the
        // object is destroyed.
        CloseSheet();
    }
    s_pTitleFileName = nullptr;
    RemoveHook(GetFileNameHooks(), static_cast<ObjectFileNameHook>(TitleFileNameHook));
}

// A nested sheet's title (Back at its left, T and X at its right) reads from its first letter: the sheet widens
// inside the screen to hold it whole, and a title too long even for the screen is cut at its end with "...".
TEST_F(ObjectEditorTest, ANestedSheetsLongTitleReadsFromItsStartBetweenTheButtons)
{
    // The checks below measure text, which needs a real font.
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    // 240 letters make a title wider than the screen, which forces the cut with "...".
    const std::string Long(240, 'x');
    // Three lengths for three situations: a short title, a longer one that calls for a wider
    // sheet, and one that no sheet inside the screen can hold.
    const std::string Names[] = {"Caf\xC3\xA9 \xC3\xB6lbaum", "Caf\xC3\xA9 \xC3\xB6lbaum of the long summer evenings",
                                 "Caf\xC3\xA9 \xC3\xB6lbaum " + Long};
    AddFileNameHook(TitleFileNameHook);
    for (const std::string& Name : Names)
    {
        // The hook keeps a pointer into this string, so it must stay alive until the sheet of this
        // pass is closed.
        const std::string File = "Rounds/" + Name + ".TavolinUV";
        s_pTitleFileName = File.c_str();
        CSheetTestObject Brick;
        CBrickPlugInTriggerActionWhenHit PlugIn;
        OpenObjectEditorWindow(&Brick, nullptr);
        // Opening the plug-in after the brick leaves an entry to return to, which is what gives
        // this sheet its Back button.
        OpenObjectEditorWindow(&PlugIn, &Brick);
        CObjectEditor* pSheet = g_pOpenObjectEditor;
        ASSERT_NE(pSheet, nullptr);
        ASSERT_NE(pSheet->GetBackButton(), nullptr) << "not a nested sheet";
        const CJString Whole = FileNameToDisplayText(Name.c_str()) + " : CBrickPlugInTriggerActionWhenHit";
        const CJString Shown = pSheet->GetText();
        // The number of title characters kept before the three dots. It has a meaning just when
        // the title was cut, so it is checked inside the branch below.
        const int Cut = Shown.GetLen() - 3;
        if (Shown.Compare(Whole) != 0)
        {
            ASSERT_GT(Cut, 0) << Name;
            EXPECT_EQ(Shown.Mid(Cut).Compare("..."), 0) << "cut without an ellipsis: " << Name;
            EXPECT_EQ(Whole.Mid(0, Cut).Compare(Shown.Mid(0, Cut)), 0) << "not the title's start: " << Name;
        }
        // Where the title is drawn: centred on the sheet, clear of the buttons, the sheet inside the screen.
        CFont* pFont = pSheet->GetTitleFont();
        ASSERT_NE(pFont, nullptr);
        // Measures the text as shown, after any cut, because that is what has to fit between the
        // buttons.
        const int Width = pFont->GetTextWidth(Shown);
        // Repeats the centring of the title: on a sheet 400 wide, a title 300 wide starts at 200 -
        // 150 = 50, and Back must end at or before that.
        const int Left = pSheet->GetWidth() / 2 - Width / 2;
        EXPECT_GE(Left, pSheet->GetBackButton()->GetRect().right) << "the title's start is under Back: " << Name;
        EXPECT_LE(Left + Width, pSheet->GetTransparencyButton()->GetRect().left)
            << "the title's end is under T: " << Name;
        EXPECT_GE(pSheet->GetAbsoluteRect().left, 0) << Name;
        EXPECT_LE(pSheet->GetAbsoluteRect().right, m_pScreen->GetWidth()) << Name;
        // The size counts bytes, so each accented letter counts twice: the names have 13, 41 and
        // 254 bytes. The limit of 60 separates the two that must be shown whole from the one that
        // may be cut.
        if (Name.size() < 60)
        {
            EXPECT_EQ(Shown.Compare(Whole), 0) << "a title that fits the screen was cut: " << Name
                                               << " shown on a sheet " << pSheet->GetWidth() << " wide";
        }
        CloseSheet();
    }
    // The pointer still refers to a string of the last pass, so it is cleared before anything else
    // can ask the hook.
    s_pTitleFileName = nullptr;
    RemoveHook(GetFileNameHooks(), static_cast<ObjectFileNameHook>(TitleFileNameHook));
}

// The action row's menu of what the action may become is as wide as its longest entry, not cut to a letter.
TEST_F(ObjectEditorTest, TheActionRowsConvertMenuShowsItsEntriesWhole)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font";
    CBrickPlugInTriggerActionWhenDestroyed PlugIn;
    // The convert menu belongs to the row of an existing action, so the plug-in gets one before
    // its sheet is opened.
    PlugIn.m_pAction = JNEW CActionPlaySound;
    OpenObjectEditorWindow(&PlugIn, nullptr);
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    CJPopUpMenu* pMenu = nullptr;
    // Searches the sheet's whole window tree with a stack of its own, since the menu may sit at
    // any depth. The loop ends at the first popup menu or when no window is left.
    std::vector<CJWindow*> Walk = {g_pOpenObjectEditor};
    while (!Walk.empty() && !pMenu)
    {
        CJWindow* p = Walk.back();
        Walk.pop_back();
        pMenu = dynamic_cast<CJPopUpMenu*>(p);
        for (CJWindow* c = p->GetFrontChild(); c; c = c->GetNextSibling())
            Walk.push_back(c);
    }
    ASSERT_NE(pMenu, nullptr) << "no convert menu on the action row";
    CFont* pFont = pMenu->GetFont();
    ASSERT_NE(pFont, nullptr);
    // Measured in the menu's own font. The menu has to be wider than this text, not merely as
    // wide, so that there is room around the entry.
    const int Longest = pFont->GetTextWidth("Simultaneous Actions(PlaySound, ...)");
    EXPECT_GT(pMenu->GetWidth(), Longest);
    CloseSheet();
}

TEST_F(ObjectEditorTest, OnlyAnEditableSheetSavesAndShiftMakesAReadOnlyObjectEditable)
{
    CSheetTestObject Object;
    // The hooks compare addresses, so this marks this one object and no other of its class.
    s_ReadOnly.insert(&Object);
    OpenObjectEditorWindow(&Object, nullptr);
    EXPECT_FALSE(g_pOpenObjectEditor->IsEditable());
    EXPECT_FALSE(EditorOf<CIntSpin>(&Object, "Top")->m_pSpin->IsEnabled());
    CloseObjectEditorWindow();
    EXPECT_TRUE(s_Saved.empty());

    // The modifier is looked at while the sheet opens. It is released right after, and the sheet
    // must stay editable all the same.
    SDL_SetModState(KMOD_LSHIFT);
    OpenObjectEditorWindow(&Object, nullptr);
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(g_pOpenObjectEditor->IsEditable());
    EXPECT_TRUE(EditorOf<CIntSpin>(&Object, "Top")->m_pSpin->IsEnabled());
    // Shift lifts the object's read-only state, not that of a single property: Hits stays
    // disabled.
    EXPECT_FALSE(EditorOf<CIntSpin>(&Object, "Hits")->m_pSpin->IsEnabled());
    CloseObjectEditorWindow();
    // Without an owner the object is its own root and saves itself.
    EXPECT_EQ(s_Saved, std::vector<const CObject*>{&Object});

    // With an owner, the owner is saved; a failed save is reported.
    CSheetTestObject Owner;
    // Object is still in s_ReadOnly and Shift is up, yet the sheet below gets saved: with an owner
    // given, it is the owner's answer that counts.
    s_Failing.insert(&Owner);
    s_Saved.clear();
    OpenObjectEditorWindow(&Object, &Owner);
    CloseObjectEditorWindow();
    // The attempt is recorded once although it fails; the failure shows in the message box that is
    // now in front.
    EXPECT_EQ(s_Saved, std::vector<const CObject*>{&Owner});
    CJMessageBox* pBox = dynamic_cast<CJMessageBox*>(m_pScreen->GetFrontChild());
    ASSERT_NE(pBox, nullptr);
    EXPECT_STREQ(pBox->GetTextChars(), "Error");
    CloseSheet();
}

TEST_F(ObjectEditorTest, HistoryKeepsAHundredObjectsAndBackReopensThePreviousOne)
{
    std::vector<CSheetTestObject*> Objects;
    // One more than the history holds, so the oldest entry must fall out: entry 0 is then
    // Objects[1] and entry 99 is Objects[100].
    for (int i = 0; i < 101; ++i)
    {
        Objects.push_back(new (__FILE__, __LINE__) CSheetTestObject);
        OpenObjectEditorWindow(Objects.back(), nullptr);
    }
    CObjectEditorHistory& History = GetObjectEditorHistory();
    ASSERT_EQ(History.GetNumItems(), 100u);
    EXPECT_EQ(History[0].pObject, Objects[1]);
    EXPECT_EQ(History[99].pObject, Objects[100]);
    ASSERT_NE(g_pOpenObjectEditor->GetBackButton(), nullptr);

    g_pOpenObjectEditor->GetBackButton()->Click();
    EXPECT_EQ(g_pOpenObjectEditor->GetEditedObject(), Objects[100]); // deferred
    // The click merely queues the change of sheet; running the posted work carries it out.
    RunPosted();
    EXPECT_EQ(g_pOpenObjectEditor->GetEditedObject(), Objects[99]);
    // Back removes the entry it leaves, so 100 becomes 99 and the last entry is the object now
    // shown.
    EXPECT_EQ(History.GetNumItems(), 99u);

    // Forgetting an object of the history empties it: Back has nowhere to go.
    CObjectEditor::ForgetHistoryObject(Objects[50]);
    EXPECT_EQ(History.GetNumItems(), 0u);
    CloseObjectEditorWindow();
    // The objects are deleted after the editor has closed, so no sheet is editing one of them as
    // it goes.
    for (CSheetTestObject* pObject : Objects)
        delete pObject;
    CloseSheet();
}

TEST_F(ObjectEditorTest, BackSkipsDeletedObjectsAndOtherDeletionsLeaveTheSheetOpen)
{
    CSheetTestObject A, C;
    auto* pB = new (__FILE__, __LINE__) CSheetTestObject;
    auto* pHeld = new (__FILE__, __LINE__) CSheetTestObject;
    auto* pRoot = new (__FILE__, __LINE__) CSheetTestObject;
    // Builds the history A, B, A, held, C. The object pHeld is opened with pRoot as its owner, so
    // its entry depends on both.
    OpenObjectEditorWindow(&A, nullptr);
    OpenObjectEditorWindow(pB, nullptr);
    OpenObjectEditorWindow(&A, nullptr);
    OpenObjectEditorWindow(pHeld, pRoot);
    OpenObjectEditorWindow(&C, nullptr);
    CObjectEditorHistory& History = GetObjectEditorHistory();
    ASSERT_EQ(History.GetNumItems(), 5u);

    // B goes, and the held object's entry with its root; the two entries of A left side by side become one.
    delete pB;
    delete pRoot;
    // Step by step: without B the list is A, A, held, C, and the two neighbours merge into A,
    // held, C. Without the root, the held object's entry goes as well, which leaves A, C.
    ASSERT_EQ(History.GetNumItems(), 2u);
    EXPECT_EQ(History[0].pObject, &A);
    EXPECT_EQ(History[1].pObject, &C);
    ASSERT_NE(g_pOpenObjectEditor->GetBackButton(), nullptr);
    // With the entries between them gone, Back leads from C straight to A.
    g_pOpenObjectEditor->GetBackButton()->Click();
    RunPosted();
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    EXPECT_EQ(g_pOpenObjectEditor->GetEditedObject(), &A);

    // An object the sheet does not edit: the sheet stays as it is.
    CObjectEditor* pSheet = g_pOpenObjectEditor;
    // The serial tells a rebuilt sheet from the same one, even if a new sheet happened to be
    // allocated at the old address.
    const u32 Serial = pSheet->GetSerial();
    // Deleting the root removed the held object's history entry but not the object, which is still
    // there to be deleted now.
    delete pHeld;
    // Gives a rebuild or a close that the deletion might have queued the chance to run before the
    // sheet is compared.
    RunPosted();
    EXPECT_EQ(g_pOpenObjectEditor, pSheet);
    EXPECT_EQ(pSheet->GetSerial(), Serial);
    EXPECT_TRUE(pSheet->IsShown());
    EXPECT_EQ(pSheet->GetEditedObject(), &A);
    CloseSheet();
}

TEST_F(ObjectEditorTest, AChangeInsideASpinRebuildsKeepingPageAndScroll)
{
    CTallTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    // The tab control's front child is the page being shown.
    CJWindow* pPage = g_pOpenObjectEditor->GetTabControl()->GetFrontChild();
    ASSERT_NE(pPage, nullptr);
    if (m_bHasFont)
    {
        // Taller than the screen: the page scrolls.
        EXPECT_LE(pPage->GetHeight(), 560);
        EXPECT_NE(pPage->GetVerticalScrollBar(), nullptr);
    }
    pPage->SetScrollY(30);
    // Read back instead of assuming 30, because a page with little or nothing to scroll may limit
    // the offset.
    const int Scroll = pPage->GetScrollY();
    const u32 Serial = g_pOpenObjectEditor->GetSerial();

    auto* pRow = EditorOf<CIntSpin>(&Object, "Row 3");
    ASSERT_NE(pRow, nullptr);
    pRow->m_pSpin->OnKeyDown(6);
    EXPECT_EQ(Object.m_Rows[3], 4);
    pRow->NotifyValueChanged();
    pRow->NotifyValueChanged(); // one rebuild however many reports
    RunPosted();
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    // A new serial proves that the sheet was really rebuilt; pPage and pRow belong to the old one
    // and must not be used from here on.
    EXPECT_NE(g_pOpenObjectEditor->GetSerial(), Serial);
    // Reopening the same object for the rebuild adds no second entry.
    EXPECT_EQ(GetObjectEditorHistory().GetNumItems(), 1u);
    EXPECT_EQ(g_pOpenObjectEditor->GetTabControl()->GetFrontChild()->GetScrollY(), Scroll);
    // Replacing the sheet saves the object, and two reports still give a single save. The count is
    // taken before CloseSheet, which could add another.
    EXPECT_EQ(s_Saved.size(), 1u);
    CloseSheet();
}

TEST_F(ObjectEditorTest, RebuildKeepsTheChosenPage)
{
    CSheetTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    // Index 1 is "Layers", the page that holds Top.
    g_pOpenObjectEditor->GetTabControl()->SelectPage(1, 1);
    // No value is altered here: the report alone is enough to queue a rebuild.
    EditorOf<CIntSpin>(&Object, "Top")->NotifyValueChanged();
    RunPosted();
    EXPECT_EQ(g_pOpenObjectEditor->GetTabControl()->GetCurrentPage(), 1u);
    // Another object starts on the first page.
    CSheetTestObject Other;
    OpenObjectEditorWindow(&Other, nullptr);
    EXPECT_EQ(g_pOpenObjectEditor->GetTabControl()->GetCurrentPage(), 0u);
    // One entry for each object; the rebuild in between has added none.
    EXPECT_EQ(GetObjectEditorHistory().GetNumItems(), 2u);
    CloseSheet();
}

TEST_F(ObjectEditorTest, OpeningTwiceLeavesOneEditorAndEscapeCloses)
{
    CSheetTestObject A, B;
    OpenObjectEditorWindow(&A, nullptr);
    OpenObjectEditorWindow(&B, nullptr);
    int Editors = 0;
    // Counts the editors among the screen's direct children, adding 1 for each window that is one,
    // so an old sheet left behind the new one would be found.
    for (CJWindow* p = m_pScreen->GetFrontChild(); p; p = p->GetNextSibling())
        Editors += dynamic_cast<CObjectEditor*>(p) != nullptr;
    EXPECT_EQ(Editors, 1);
    EXPECT_EQ(g_pOpenObjectEditor->GetEditedObject(), &B);
    CloseObjectEditorWindow();
    EXPECT_EQ(g_pOpenObjectEditor, nullptr);
    // A second close with no sheet open must do nothing.
    CloseObjectEditorWindow();

    OpenObjectEditorWindow(&A, nullptr);
    g_pOpenObjectEditor->OnKeyDown(27);
    // 27 is the Escape key. The sheet is gone, and the global pointer null, once the step has run.
    Step();
    EXPECT_EQ(g_pOpenObjectEditor, nullptr);
    CloseSheet();
}

namespace
{
// Looks at direct children only and needs the exact text. A null menu gives null, so lookups can
// be chained without a check at each level.
CJMenuItem* FindItem(CJWindow* pMenu, const char* Text)
{
    for (CJWindow* p = pMenu ? pMenu->GetFrontChild() : nullptr; p; p = p->GetNextSibling())
        if (strcmp(p->GetTextChars(), Text) == 0) return dynamic_cast<CJMenuItem*>(p);
    return nullptr;
}

// Goes from the menu bar through Edit to the submenu and gives null as soon as a level is absent.
// It starts from the open sheet on every call, so the result must be fetched again after a
// rebuild.
CJMenu* InsertPropertyMenu()
{
    CJMenuItem* pEdit = FindItem(g_pOpenObjectEditor->GetMenuBar(), "Edit");
    // The trailing spaces belong to the item's text; the comparison is exact and would fail
    // without them.
    CJMenuItem* pInsert = pEdit ? FindItem(pEdit->GetSubMenu(), "Insert Property   ") : nullptr;
    return pInsert ? pInsert->GetSubMenu() : nullptr;
}
} // namespace

TEST_F(ObjectEditorTest, InsertPropertyOffersDynamicValuesTheObjectDoesNotHold)
{
    CSheetTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    CJMenuItem* pComment = FindItem(InsertPropertyMenu(), "Comment");
    ASSERT_NE(pComment, nullptr);
    // Runs the item's command directly, without mouse input. The sheet then changes when the
    // posted work runs.
    pComment->GetCommand()->Execute();
    RunPosted();
    // The menu is looked up afresh: now that the object holds a comment, the entry is no longer
    // offered.
    EXPECT_EQ(FindItem(InsertPropertyMenu(), "Comment"), nullptr);
    // The property is registered with CObject, the base class, and is therefore found there and
    // not through the test object's own class.
    CProperty* pCommentProperty = CObject::SGetClassInfo()->GetDynamicPropertyRegistry()->FindByName("Comment");
    // The comment's value is an object of its own, and its editor is looked up by that object, not
    // by the one the sheet was opened for.
    ASSERT_TRUE(Object.HasDynamicPropertyData(pCommentProperty));
    // The value's editor is on the sheet.
    EXPECT_NE(CObjectEditor::FindPropertyEditor(static_cast<CObject*>(Object.GetDynamicPropertyData(pCommentProperty)),
                                                pCommentProperty, 0),
              nullptr);
    CloseSheet();
}

TEST_F(ObjectEditorTest, AClickLeftOfANameLabelFocusesThatRow)
{
    CSheetTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    auto* pTitle = EditorOf<CTextPropertyEditor<CJStringProperty>>(&Object, "Title");
    ASSERT_NE(pTitle, nullptr);
    // Absolute rectangles, because the simulated mouse works in screen coordinates.
    const CRect& Label = pTitle->m_pLabel->GetAbsoluteRect();
    const CRect& Page = pTitle->GetPageWindow()->GetAbsoluteRect();
    // One pixel inside the page's left edge and halfway down the label: for a label from 40 to 60
    // that is y = 50. The point lies beside the label, so the page has to find the row by height.
    Press(Page.left + 1, (Label.top + Label.bottom) / 2);
    Release(Page.left + 1, (Label.top + Label.bottom) / 2);
    EXPECT_TRUE(pTitle->m_pEdit->HasFocus());
    EXPECT_EQ(g_pOpenObjectEditor->GetFocusedPropertyEditor(), pTitle);
    // A right click does nothing.
    auto* pBig = EditorOf<CIntSpin>(&Object, "Big");
    const CRect& BigLabel = pBig->m_pLabel->GetAbsoluteRect();
    // Button 1 is the right one, and 0 means the click was not handled. It is aimed at the row of
    // Big, so focus would visibly leave Title if the page reacted.
    EXPECT_EQ(pTitle->GetPageWindow()->OnMouseDown(1, CPoint(Page.left + 1, (BigLabel.top + BigLabel.bottom) / 2)), 0);
    EXPECT_TRUE(pTitle->m_pEdit->HasFocus());
    CloseSheet();
}
