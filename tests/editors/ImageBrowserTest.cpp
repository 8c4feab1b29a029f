// Tests of the image browser, its frame and font items and the list property editor: the grid's cells and rows,
// the lazy loads by a driven clock, picker mode, and the editor's buttons, picks and failed creations.
#include "editors/ImageBrowser.h"
#include "editors/ListPropertyEditor.h"

#include "EditorTestClasses.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "editors/ImageBrowserItem.h"
#include "editors/ListBrowser.h"
#include "editors/NewFileDialog.h"
#include "editors/SkinThemeBrowserItem.h"
#include "files/DirectoryTree.h"
#include "foundation/HalClock.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "editors/FrameBrowserItem.h"
#include "frames/FrameList.h"
#include "frames/StandAloneFrame.h"
#include "object/FileListList.h"
#include "foundation/VirtualArray.h"
#include "platform/HalSettings.h"
#include "properties/ChoiceProperty.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/JStatic.h"
#include "support/TgaFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A 32-bit TGA of opaque pixels.
std::string Tga(int Width, int Height)
{
    // The header takes 18 bytes, which is why the loop below starts there; each pixel adds four.
    std::string Bytes = Tga32Header(Width, Height);
    Bytes.append(static_cast<size_t>(Width * Height * 4), '\0');
    // The last of each four bytes is the alpha, at full. A 20 x 10 picture gets 200 such groups
    // after the header.
    for (size_t i = 18; i < Bytes.size(); i += 4)
        Bytes.replace(i, 4, std::string{'\x40', '\x50', '\x60', '\xff'});
    return Bytes;
}

// The time the browser reads through g_pImageBrowserClock. Tests move it by hand, so delays can be
// checked to the millisecond without waiting.
u32 s_Now = 1000;
u32 s_Tick = 0; // added after every read: how long "a load" takes
// Returns the time before moving it on. With s_Now at 1000 and s_Tick at 3000, the first read
// gives 1000, the second 4000, and s_Now is left at 7000.
u32 FakeClock()
{
    const u32 Now = s_Now;
    s_Now += s_Tick;
    return Now;
}

// The frames the tests browse, listed by name in folder order.
CFrameList* s_pFrames = nullptr;

// Both members are zeroed by the constructor, which does not apply property defaults. Picture is
// declared with no list, and a test must supply one before it opens an editor on the object.
class CChoiceTestObject : public CObject
{
    DECLARE_CLASS_INFO(CChoiceTestObject)
    static void DeclareProperties();
    CChoiceTestObject()
    {
        InitializeProperties();
        m_Picture = 0;
        m_Size = 0;
    }
    ~CChoiceTestObject() override { DestroyProperties(); }
    s32 m_Picture;
    s32 m_Size;
};

// A list that offers new items but fails to make them.
class CFailingNewList : public CDynamicList
{
public:
    // Returning options at all is what makes the list offer new items, so the editor gets its New
    // button; the failure comes later, in AddNewItemFromOptions.
    CNewFileOptions* CreateNewFileOptions() override
    {
        auto* pOptions = JNEW CNewFileOptions;
        pOptions->TypeName = "Thing";
        return pOptions;
    }
    int AddNewItemFromOptions(CNewFileOptions*) override
    {
        // Counting the calls lets a test tell a creation that failed from one that was never
        // tried.
        ++m_Attempts;
        return -1;
    }
    int m_Attempts = 0;
};

// Made on first use and never deleted, because the Size property holds its address for as long as
// the class record lives.
CFailingNewList& SizeList()
{
    static CFailingNewList* s_pList = [] {
        auto* pList = JNEW CFailingNewList;
        pList->Add("Small", 0);
        pList->Add("Large", 1);
        return pList;
    }();
    return *s_pList;
}

// Set when the class declares its properties. Tests change its m_pList, and the change stays until
// the next test sets it again.
CListProperty* s_pPictureProperty = nullptr;
} // namespace

IMPLEMENT_CLASS_INFO(CChoiceTestObject, CObject, 0.0f)

void CChoiceTestObject::DeclareProperties()
{
    // The frame list is made per test: the property is pointed at it there.
    s_pPictureProperty = JNEW CListProperty("Picture", JMEMBER_OFFSET(CChoiceTestObject, m_Picture), 4, 0, nullptr,
                                            EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    ADD_PROPERTY(CChoiceTestObject, s_pPictureProperty);
    ADD_PROPERTY(CChoiceTestObject, JNEW CListProperty("Size", JMEMBER_OFFSET(CChoiceTestObject, m_Size), 4, 0,
                                                       &SizeList(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

namespace
{
// Tests usually call MakeFrames to write pictures and list them, then OpenBrowser to put a window
// on the screen. The list belongs to the fixture and the window to the screen. Time stands still
// unless a test moves s_Now or s_Tick.
class ImageBrowserTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        InitBlitters();
        SetGameBitDepth(16);
        // The clock variables are statics shared by the tests, so each test starts them afresh.
        s_Now = 1000;
        s_Tick = 0;
        g_pImageBrowserClock = &FakeClock;
    }
    void TearDown() override
    {
        // The base closes the object editor and tears the windows down first, since they may still
        // refer to the frame list deleted next.
        SheetTest::TearDown();
        delete s_pFrames;
        s_pFrames = nullptr;
        // Puts the real clock back, as the pointer is global and later tests may read it.
        g_pImageBrowserClock = &HalGetMilliseconds;
    }
    // Frames Pics/<name> of the given widths (10 high); a width of 0 writes a damaged file.
    CFrameList* MakeFrames(const std::vector<std::pair<std::string, int>>& Frames)
    {
        // The damaged file still has the right extension, so it is listed like the others and
        // fails only when it is loaded.
        for (const auto& [Name, Width] : Frames)
            WriteFile("Data/Pics/" + Name + ".TGA", Width ? Tga(Width, 10) : std::string("not an image"));
        // TearDown deletes the one list that s_pFrames points at, so call this at most once in a
        // test.
        s_pFrames = JNEW CFrameList(CStandAloneFrame::SGetClassInfo());
        s_pFrames->Init("Test Pictures", "Pics", 0);
        s_pFrames->GetNumItems();
        return s_pFrames;
    }
    CImageBrowserFrameWindow* OpenBrowser(CObjectFileArray* pList, const char* OKCaption = nullptr,
                                          CCommand* pOnOK = nullptr)
    {
        // Without a caption and command the browser is opened just for looking; with both it works
        // as a picker.
        auto* pBrowser = JNEW CImageBrowserFrameWindow(m_pScreen, "Image Browser", false, OKCaption, pOnOK, pList);
        m_pScreen->AddChildInFront(pBrowser, 0, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        return pBrowser;
    }
    static std::vector<unsigned> CellWidths(CImageBrowser* pGrid)
    {
        std::vector<unsigned> Widths;
        for (u32 i = 0; i < pGrid->GetNumCells(); ++i)
            Widths.push_back(pGrid->GetCell(i)->Width);
        return Widths;
    }
};
} // namespace

TEST_F(ImageBrowserTest, NarrowItemsGetCentredEightyPixelCellsAndRowsWrapAtTheWidth)
{
    MakeFrames({{"a", 50}, {"b", 79}, {"c", 80}, {"d", 200}});
    CImageBrowserFrameWindow* pBrowser = OpenBrowser(s_pFrames);
    CImageBrowser* pGrid = pBrowser->GetGrid();
    // Cell widths depend on the loaded pictures, so everything is loaded before the grid is laid
    // out.
    pGrid->LoadAll();
    pGrid->LayOut();
    // Width, then where the item's origin lies in its cell: the shortfall below 80 split, plus the 2-pixel rim.
    const struct
    {
        unsigned Width;
        int OffsetX;
    } Expected[] = {{84, 17}, {83, 2}, {84, 2}, {204, 2}};
    // For 50 the shortfall is 30, so 15 goes on each side: 15 + 50 + 15 plus two rims of 2 makes
    // 84, and the item starts at 15 + 2 = 17. At 80 and above nothing is added but the rims, so
    // 200 gives 204.
    ASSERT_EQ(pGrid->GetNumCells(), 4u);
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pGrid->GetCell(i)->Width, Expected[i].Width) << i;
        EXPECT_EQ(pGrid->GetCell(i)->ItemOffsetX, Expected[i].OffsetX) << i;
        EXPECT_EQ(pGrid->GetCell(i)->bPlaceholder, 0);
    }
    // 79 is one short of 80: half of 1 rounds down, so the cell is 83 and the item starts 2 in.
    const int m = pGrid->GetBorderMargin();
    // The first three cells take 251 pixels, and the 10 spare are far too few for the fourth,
    // which needs 204. The margin counts on both sides.
    pGrid->SetSize(m + 84 + 83 + 84 + 10 + m, 400);
    pGrid->LayOut();
    EXPECT_EQ(pGrid->GetCell(0)->Rect.left, m);
    EXPECT_EQ(pGrid->GetCell(1)->Rect.left, m + 84);
    EXPECT_EQ(pGrid->GetCell(2)->Rect.left, m + 84 + 83);
    // The fourth does not fit: a row of its own, below the first row's tallest cell.
    EXPECT_EQ(pGrid->GetCell(3)->Rect.left, m);
    EXPECT_EQ(pGrid->GetCell(3)->Rect.top, pGrid->GetCell(0)->Rect.bottom);
    // The cells of a row end at one bottom.
    EXPECT_EQ(pGrid->GetCell(0)->Rect.bottom, pGrid->GetCell(2)->Rect.bottom);
    pBrowser->RequestClose();
}

TEST_F(ImageBrowserTest, AListWithoutPicturesReadsAsOneNamePerRow)
{
    MakeFrames({{"a", 8}, {"b", 8}, {"c", 8}});
    CImageBrowserFrameWindow* pBrowser = OpenBrowser(nullptr);
    // The tree comes with a null second argument where a list with pictures would have its own
    // item maker, so the cells get the plain name item.
    pBrowser->SetTree(s_pFrames->GetDirectoryTree(), nullptr);
    CImageBrowser* pGrid = pBrowser->GetGrid();
    pGrid->LayOut();
    ASSERT_EQ(pGrid->GetNumCells(), 3u);
    // The plain item is 1000 wide, and the 2-pixel rim on each side makes 1004. Two such cells do
    // not fit side by side, hence one per row.
    EXPECT_EQ(CellWidths(pGrid), (std::vector<unsigned>{1004, 1004, 1004}));
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pGrid->GetCell(i)->bPlaceholder, 0) << "a list without pictures loads nothing";
        EXPECT_EQ(pGrid->GetCell(i)->Rect.left, pGrid->GetBorderMargin()) << i;
        if (i > 0)
        {
            EXPECT_GT(pGrid->GetCell(i)->Rect.top, pGrid->GetCell(i - 1)->Rect.top);
        }
    }
    pBrowser->RequestClose();
}

TEST_F(ImageBrowserTest, PlaceholdersLoadOneAtATimeByTheClockAndADamagedItemStaysOne)
{
    MakeFrames({{"a", 20}, {"broken", 0}, {"c", 30}});
    CImageBrowserFrameWindow* pBrowser = OpenBrowser(s_pFrames);
    CImageBrowser* pGrid = pBrowser->GetGrid();
    ASSERT_EQ(pGrid->GetNumCells(), 3u);
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(pGrid->GetCell(i)->bPlaceholder, 1) << i;
    // The first background load is due 1500 ms after the browser opened at 1000.
    EXPECT_EQ(pGrid->GetNextLoadTime(), 1000u + 1500u);

    // One millisecond before the load is due; the next step, at exactly 2500, must load.
    s_Now = 2499;
    pGrid->Update(0.0f);
    EXPECT_EQ(pGrid->GetCell(0)->bPlaceholder, 1) << "too early";
    s_Now = 2500;
    pGrid->Update(0.0f);
    EXPECT_EQ(pGrid->GetCell(0)->bPlaceholder, 0);
    EXPECT_NE(dynamic_cast<CFrameBrowserItem*>(pGrid->GetCell(0)->pItem), nullptr);
    // Cell 1 is left out of this check because its file is damaged; cell 2 shows that the turn
    // stopped after one load.
    EXPECT_EQ(pGrid->GetCell(2)->bPlaceholder, 1) << "one load per turn";

    // "Load Now" loads the rest; the damaged file keeps its "Not Loaded" text and the grid goes on.
    pBrowser->OnChildNotify(pBrowser->GetLoadNowButton(), 0);
    auto* pText = dynamic_cast<CTextImageBrowserItemBridge*>(pGrid->GetCell(1)->pItem);
    ASSERT_NE(pText, nullptr);
    EXPECT_STREQ(pText->m_Text.GetpChars(), "Not Loaded");
    EXPECT_NE(dynamic_cast<CFrameBrowserItem*>(pGrid->GetCell(2)->pItem), nullptr);
    // The failed cell no longer counts as a placeholder although it keeps the text item, so the
    // loader does not come back to it for ever.
    EXPECT_FALSE(pGrid->HasPlaceholder());
    pBrowser->RequestClose();
}

TEST_F(ImageBrowserTest, TheNextLoadWaitsTwiceTheLastLoadAtMostTenSecondsAndASelectedPlaceholderLoadsAtOnce)
{
    MakeFrames({{"a", 20}, {"b", 20}, {"c", 20}, {"d", 20}});
    CImageBrowserFrameWindow* pBrowser = OpenBrowser(s_pFrames);
    CImageBrowser* pGrid = pBrowser->GetGrid();
    // Twice 3000 is 6000. Twice 6000 would be 12000, which the limit cuts to 10000.
    const struct
    {
        u32 LoadTook;
        u32 Wait;
    } Cases[] = {{3000, 6000}, {6000, 10000}};
    int Cell = 0;
    for (const auto& Case : Cases)
    {
        s_Tick = Case.LoadTook;
        // Takes cells 0 and 1 in turn and leaves 2 and 3 as placeholders for the selection check
        // below.
        pGrid->LoadCell(Cell++);
        // Stops the clock from moving on, so later reads of the time do not disturb the sum.
        s_Tick = 0;
        // The clock was read when the load started and when it ended.
        const u32 Ended = s_Now - Case.LoadTook;
        // First case: the start reads 1000, the end reads 4000 and s_Now is left at 7000. Taking
        // off one tick gives the end, 4000, and the next load is due at 10000. This holds while a
        // load reads the clock exactly twice.
        EXPECT_EQ(pGrid->GetNextLoadTime(), Ended + Case.Wait) << Case.LoadTook;
    }
    // With background loads off, selecting a placeholder still loads it.
    pBrowser->GetAutoLoadBox()->SetState(0);
    pBrowser->OnChildNotify(pBrowser->GetAutoLoadBox(), 0);
    // Zero means that no background load is planned.
    EXPECT_EQ(pGrid->GetNextLoadTime(), 0u);
    ASSERT_EQ(pGrid->GetCell(3)->bPlaceholder, 1);
    pGrid->Select(3);
    EXPECT_EQ(pGrid->GetCell(3)->bPlaceholder, 0);
    // Cell 2 comes earlier in the grid but stays unloaded: selecting loads the chosen cell, not
    // the next in line.
    EXPECT_EQ(pGrid->GetCell(2)->bPlaceholder, 1);
    pBrowser->RequestClose();
}

TEST_F(ImageBrowserTest, PickingAFrameInTheBrowserStoresItsNameInTheChoice)
{
    MakeFrames({{"Blue", 20}, {"Green", 30}, {"Red", 40}});
    // Must come before the editor opens, because the editor decides from its list which buttons to
    // make.
    s_pPictureProperty->m_pList = s_pFrames;
    CChoiceTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    auto* pEditor = EditorOf<CListPropertyEditor>(&Object, "Picture");
    ASSERT_NE(pEditor, nullptr);
    ASSERT_NE(pEditor->m_pBrowseButton, nullptr);
    EXPECT_NE(pEditor->m_pEditButton, nullptr) << "a file-backed list";

    EXPECT_TRUE(pEditor->OnCommand(pEditor->m_pBrowseButton, 0));
    CImageBrowserFrameWindow* pBrowser = pEditor->m_pOpenBrowser;
    ASSERT_NE(pBrowser, nullptr);
    EXPECT_STREQ(pBrowser->GetText().GetpChars(), "Test Pictures Browser");
    ASSERT_NE(pBrowser->GetOKButton(), nullptr);
    EXPECT_STREQ(pBrowser->GetOKButton()->GetText().GetpChars(), "Select");

    const int Red = s_pFrames->Find("Red", -1);
    // The list index is used as the tree node, and FindCellOfNode turns that into a cell number;
    // the two need not be equal.
    pBrowser->GetGrid()->Select(pBrowser->GetGrid()->FindCellOfNode(Red));
    EXPECT_TRUE(pBrowser->GetOKButton()->IsEnabled());
    EXPECT_STREQ(pBrowser->GetStatusText()->GetText().GetpChars(), "Red");
    // Stands for a click on Select. It stores the choice and closes the browser, after which the
    // editor must have forgotten its pointer.
    pBrowser->OnChildNotify(pBrowser->GetOKButton(), 0);

    EXPECT_EQ(pEditor->m_pOpenBrowser, nullptr);
    CJString Name;
    // Reads the choice back through the property as text, so the check does not depend on where
    // Red stands in the list.
    s_pPictureProperty->GetAsString(&Object, &Name);
    EXPECT_STREQ(Name.GetpChars(), "Red");
    Step();
    CloseSheet();
}

TEST_F(ImageBrowserTest, ClosingTheEditorDropsTheBrowsersCommand)
{
    MakeFrames({{"Blue", 20}, {"Red", 40}});
    s_pPictureProperty->m_pList = s_pFrames;
    CChoiceTestObject Object;
    OpenObjectEditorWindow(&Object, nullptr);
    auto* pEditor = EditorOf<CListPropertyEditor>(&Object, "Picture");
    ASSERT_NE(pEditor, nullptr);
    pEditor->OnCommand(pEditor->m_pBrowseButton, 0);
    CImageBrowserFrameWindow* pBrowser = pEditor->m_pOpenBrowser;
    ASSERT_NE(pBrowser, nullptr);
    // pEditor is gone after this call and must not be used again; the test goes on with pBrowser
    // alone.
    CloseSheet();
    // The browser may still be on screen until its close is seen; its OK must not reach the freed editor.
    pBrowser->GetGrid()->Select(pBrowser->GetGrid()->FindCellOfNode(1));
    pBrowser->OnChildNotify(pBrowser->GetOKButton(), 0);
    // Cell and node 1 are Red, so a command that still worked would have stored 1 here.
    EXPECT_EQ(Object.m_Picture, 0);
    Step();
}

TEST_F(ImageBrowserTest, AFixedListShowsOnlyTheChoiceAndAFailedCreationStoresNothing)
{
    // The sheet shows both properties, so Picture needs a living list too. The frames of an
    // earlier test have been deleted, and its pointer would still be in m_pList.
    s_pPictureProperty->m_pList = &SizeList();
    CChoiceTestObject Object;
    Object.m_Size = 1;
    OpenObjectEditorWindow(&Object, nullptr);
    auto* pEditor = EditorOf<CListPropertyEditor>(&Object, "Size");
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->m_pEditButton, nullptr) << "not file-backed";
    EXPECT_EQ(pEditor->m_pBrowseButton, nullptr) << "not registered for browsing";
    EXPECT_EQ(pEditor->m_pActionButton, nullptr);
    ASSERT_NE(pEditor->m_pNewButton, nullptr) << "the list offers new items";
    EXPECT_EQ(pEditor->m_pChoice->GetSelectedItem(), 1);

    // A choice past the list's end leaves the value; a real one stores it.
    pEditor->m_pChoice->SetSelection(5, 1);
    pEditor->OnCommand(pEditor->m_pChoice, 1);
    EXPECT_EQ(Object.m_Size, 1);
    pEditor->m_pChoice->SetSelection(0, 1);
    pEditor->OnCommand(pEditor->m_pChoice, 1);
    EXPECT_EQ(Object.m_Size, 0);

    // Kept so that the check below can tell whether another sheet took its place.
    CObjectEditor* pSheet = g_pOpenObjectEditor;
    pEditor->OnNewAssetCreated();
    EXPECT_EQ(SizeList().m_Attempts, 1);
    EXPECT_EQ(Object.m_Size, 0) << "-1 is a failure, never an index";
    // Openings are posted, not run at once, so the queue has to be emptied before the absence of a
    // new sheet proves anything.
    RunPosted();
    EXPECT_EQ(g_pOpenObjectEditor, pSheet) << "no editor opens on a failure";
    CloseSheet();
}

namespace
{
// A picture list whose new items fail.
class CFailingPictureList : public CFrameList
{
public:
    CFailingPictureList() : CFrameList(CStandAloneFrame::SGetClassInfo()) {}
    CNewFileOptions* CreateNewFileOptions() override
    {
        auto* pOptions = JNEW CNewFileOptions;
        pOptions->TypeName = "Picture";
        return pOptions;
    }
    int AddNewItemFromOptions(CNewFileOptions*) override { return -1; }
};
} // namespace

TEST_F(ImageBrowserTest, TheListBrowserKeepsItsChosenListAndAFailedNewSelectsNothing)
{
    MakeFrames({{"a", 8}, {"b", 8}});
    CFailingPictureList Failing;
    // Reads the same folder as MakeFrames, so this list also holds a and b and its item 1 can be
    // selected.
    Failing.Init("Failing Pictures", "Pics", 0);
    // The chooser follows the global list of file lists, so the index found there serves as its
    // selection.
    const int FailingIndex = GetFileListList()->FindIndex(&Failing);
    ASSERT_GE(FailingIndex, 0);

    auto* pBrowser = JNEW CListBrowserWindow(m_pScreen);
    m_pScreen->AddChildInFront(pBrowser, 0, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    pBrowser->GetListChooser()->SetSelection(FailingIndex, 0);
    EXPECT_EQ(pBrowser->GetChosenList(), &Failing);
    EXPECT_TRUE(pBrowser->GetEditButton()->IsEnabled());
    EXPECT_TRUE(pBrowser->GetNewButton()->IsEnabled());

    // Item 1 is chosen because it differs both from -1 and from a fall back to the first item.
    pBrowser->GetItemList()->SetSelection(1, 1);
    pBrowser->OnNewCreated();
    EXPECT_EQ(pBrowser->GetItemList()->GetSelectedItem(), 1) << "-1 is a failure, never an index to select";
    // The failure is reported to the user in a window titled Error.
    EXPECT_NE(m_pScreen->FindChild(CJString("Error")), nullptr);
    pBrowser->RequestClose();
    Step();

    // A reopened browser chooses the same list; a name no longer registered chooses the first.
    auto* pAgain = JNEW CListBrowserWindow(m_pScreen);
    EXPECT_EQ(pAgain->GetChosenList(), &Failing);
    // This browser was never added with AddChildInFront, so the test deletes it. Building it is
    // enough, as the stored choice is read in the constructor.
    delete pAgain;
    // Overwrites the stored name, as if the chosen list had since disappeared.
    HalWriteIniString(g_EditorIniName, "List Browser", "Selected List", "No Such List");
    auto* pStale = JNEW CListBrowserWindow(m_pScreen);
    EXPECT_EQ(pStale->GetChosenList(), GetFileListList()->GetList(0));
    delete pStale;
}

TEST_F(ImageBrowserTest, TheThemeItemRebuildsItsSampleEveryQuarterSecondAndKeepsAFiftyPixelRim)
{
    CSkinThemeBrowserItem Item(nullptr, 9999); // outside the list: the default theme
    ASSERT_NE(Item.m_pSample, nullptr);
    CRect Rect;
    Item.GetRect(&Rect);
    EXPECT_EQ(Rect.left, -50);
    EXPECT_EQ(Rect.top, -50);
    // The rim of 50 lies on both sides, hence 100 more in each direction.
    EXPECT_EQ(Rect.Width(), Item.m_pSample->GetWidth() + 100);
    EXPECT_EQ(Rect.Height(), Item.m_pSample->GetHeight() + 100);
    EXPECT_EQ(Item.OnClick(0, CPoint(0, 0)), 0);

    const struct
    {
        float Step;
        int BuildsAfterEach[3];
    } Cases[] = {{0.1f, {1, 1, 2}}, {0.25f, {2, 3, 4}}};
    // At 0.1 the sum passes 0.25 on the third update (0.1, 0.2, 0.3), so one rebuild follows the
    // first build. At 0.25 each update is just enough, and the count goes 2, 3, 4.
    for (const auto& Case : Cases)
    {
        Item.BuildSample();
        // Read after the build above, so the 1 added in the check counts that build as the first.
        const int Start = Item.m_NumBuilds;
        for (int i = 0; i < 3; ++i)
        {
            Item.Update(Case.Step);
            EXPECT_EQ(Item.m_NumBuilds - Start + 1, Case.BuildsAfterEach[i]) << Case.Step << " update " << i;
        }
    }
}

TEST_F(ImageBrowserTest, TheFolderColumnEndsAtTheSplitBarWhichIsDraggedWithinItsRangeAndRemembered)
{
    MakeFrames({{"Blue", 20}, {"Red", 40}});
    CImageBrowserFrameWindow* pBrowser = OpenBrowser(s_pFrames);
    CSplitBarVertical* pBar = pBrowser->GetSplitBar();
    ASSERT_NE(pBar, nullptr);
    CJListBox* pFolders = pBrowser->GetFolderList();
    CImageBrowser* pGrid = pBrowser->GetGrid();
    const int Margin = pBrowser->GetBorderMargin();
    // Captures by reference, so after the browser is reopened and the pointers are set again it
    // checks the new windows. It ties the bar, folder list, toggle and grid together by their
    // shared edges.
    auto ExpectColumnAt = [&](int Left) {
        EXPECT_EQ(pBar->GetRect().left, Left);
        EXPECT_TRUE(pBar->IsShown());
        EXPECT_EQ(pFolders->GetRect().right, Left);
        EXPECT_EQ(pBrowser->GetTreeToggle()->GetRect().left, Left);
        EXPECT_EQ(pBrowser->GetTreeToggle()->GetRect().bottom, pBar->GetRect().top);
        EXPECT_EQ(pGrid->GetRect().left, pBar->GetRect().right);
        EXPECT_EQ(pGrid->GetRect().right, pBrowser->GetWidth() - Margin);
        EXPECT_EQ(pGrid->GetRect().top, pFolders->GetRect().top);
    };
    // With no stored place the bar starts at 130.
    ExpectColumnAt(130);
    CPoint Delta(50, 0);
    EXPECT_EQ(pBar->OnMouseDrag(CPoint(0, 0), &Delta, 1, nullptr), 1);
    ExpectColumnAt(180);
    // Far past the right edge: the bar stops 20 pixels short of the window's width, and the drag
    // back below stops it at 20.
    Delta = CPoint(5000, 0);
    pBar->OnMouseDrag(CPoint(0, 0), &Delta, 1, nullptr);
    ExpectColumnAt(pBrowser->GetWidth() - 20);
    Delta = CPoint(-5000, 0);
    pBar->OnMouseDrag(CPoint(0, 0), &Delta, 1, nullptr);
    ExpectColumnAt(20);
    // Moves from the lower limit, 20 + 180 = 200, and that place must have been written to the
    // settings.
    Delta = CPoint(180, 0);
    pBar->OnMouseDrag(CPoint(0, 0), &Delta, 1, nullptr);
    EXPECT_EQ(HalReadIniInt(g_EditorIniName, "Image Browser", "Split Bar Pos", 0), 200);
    pBrowser->Close();

    // The old window's children went with it, so each pointer is fetched again before the lambda
    // is used.
    pBrowser = OpenBrowser(s_pFrames);
    pBar = pBrowser->GetSplitBar();
    pFolders = pBrowser->GetFolderList();
    pGrid = pBrowser->GetGrid();
    ExpectColumnAt(200);
    // A stored place outside the window is held inside the range.
    pBrowser->Close();
    HalWriteIniInt(g_EditorIniName, "Image Browser", "Split Bar Pos", -40);
    pBrowser = OpenBrowser(s_pFrames);
    EXPECT_EQ(pBrowser->GetSplitBar()->GetRect().left, 20);
    pBrowser->Close();
}

TEST_F(ImageBrowserTest, TheTreeToggleFoldsTheFolderListIntoOneRowAboveTheFullWidthGrid)
{
    MakeFrames({{"Blue", 20}, {"Red", 40}});
    CImageBrowserFrameWindow* pBrowser = OpenBrowser(s_pFrames);
    EXPECT_FALSE(pBrowser->IsPopupTree());
    pBrowser->OnChildNotify(pBrowser->GetTreeToggle(), 0);
    // Takes the browser as an argument, because the same checks run on the first window, after a
    // resize and on the reopened one.
    auto ExpectOneRow = [](CImageBrowserFrameWindow* p) {
        EXPECT_TRUE(p->IsPopupTree());
        const CRect Folders = p->GetFolderList()->GetRect();
        const CRect Toggle = p->GetTreeToggle()->GetRect();
        EXPECT_EQ(Folders.Height(), Toggle.Height());
        EXPECT_EQ(Toggle.Width(), Toggle.Height());
        EXPECT_EQ(Toggle.left, Folders.right + p->GetGap());
        EXPECT_EQ(Toggle.top, Folders.top);
        EXPECT_FALSE(p->GetSplitBar()->IsShown());
        EXPECT_EQ(p->GetGrid()->GetRect().left, p->GetBorderMargin());
        EXPECT_EQ(p->GetGrid()->GetRect().Width(), p->GetWidth() - 2 * p->GetBorderMargin());
        EXPECT_EQ(p->GetGrid()->GetRect().top, Folders.bottom + p->GetGap());
    };
    ExpectOneRow(pBrowser);
    // 0x25BC is the Unicode down-pointing triangle, shown while the list is folded; unfolded, the
    // toggle shows the left-pointing 0x25C4.
    EXPECT_EQ(pBrowser->GetTreeToggle()->GetText().Compare(CJString(0x25BC, 1)), 0);
    // The fallback passed is the opposite of the expected value, here and at the end, so a setting
    // that was never written fails the check.
    EXPECT_EQ(HalReadIniInt(g_EditorIniName, "Image Browser", "Popup Tree", 0), 1);
    // Resizing keeps the arrangement.
    pBrowser->SetRect(CRect(20, 20, 720, 520));
    ExpectOneRow(pBrowser);
    pBrowser->Close();

    pBrowser = OpenBrowser(s_pFrames);
    // The new window starts folded from the stored setting, without a click on the toggle.
    ExpectOneRow(pBrowser);
    pBrowser->OnChildNotify(pBrowser->GetTreeToggle(), 0);
    EXPECT_FALSE(pBrowser->IsPopupTree());
    EXPECT_TRUE(pBrowser->GetSplitBar()->IsShown());
    EXPECT_EQ(pBrowser->GetTreeToggle()->GetText().Compare(CJString(0x25C4, 1)), 0);
    EXPECT_EQ(pBrowser->GetGrid()->GetRect().left, pBrowser->GetSplitBar()->GetRect().right);
    EXPECT_EQ(HalReadIniInt(g_EditorIniName, "Image Browser", "Popup Tree", 1), 0);
    pBrowser->Close();
}

TEST_F(ImageBrowserTest, LoadNowAndAutoLoadStandInTheTitleBarLeftOfTheTransparencyToggle)
{
    MakeFrames({{"Blue", 20}});
    CImageBrowserFrameWindow* pBrowser = OpenBrowser(s_pFrames);
    ASSERT_NE(pBrowser->GetTransparencyButton(), nullptr);
    const CRect Toggle = static_cast<CJWindow*>(pBrowser->GetTransparencyButton())->GetRect();
    const CRect LoadNow = pBrowser->GetLoadNowButton()->GetRect();
    const CRect AutoLoad = pBrowser->GetAutoLoadBox()->GetRect();
    const int Gap = pBrowser->GetGap();
    // The row is built from right to left, one gap apart: the toggle, then Load Now, then the
    // auto-load box.
    EXPECT_EQ(LoadNow.right + Gap, Toggle.left);
    EXPECT_EQ(AutoLoad.right + Gap, LoadNow.left);
    for (const CRect& Rect : {LoadNow, AutoLoad})
    {
        EXPECT_EQ(Rect.top, Toggle.top);
        EXPECT_EQ(Rect.Height(), Toggle.Height());
    }
    pBrowser->Close();
}

namespace
{
// Receiver for the browser's OK command; the count shows how often a pick was carried out.
struct SPickCounter
{
    void Picked() { ++m_Count; }
    int m_Count = 0;
};

// The menu in front of the screen, when it is one.
CJPullDownMenu* FrontMenu(CJWindow* pScreen)
{
    return dynamic_cast<CJPullDownMenu*>(pScreen->GetFrontChild());
}

// Walks the menu's children from the front and returns the first entry with that caption. A null
// menu gives null, so a missing menu fails at the caller's assertion. Separators are passed over
// before their text is read.
CJMenuItem* MenuEntry(CJPullDownMenu* pMenu, const char* Caption)
{
    for (CJWindow* p = pMenu ? pMenu->GetFrontChild() : nullptr; p; p = p->GetNextSibling())
        if (auto* pItem = dynamic_cast<CJMenuItem*>(p))
            if (!pItem->IsSeparator() && std::string(pItem->GetTextChars()) == Caption) return pItem;
    return nullptr;
}
} // namespace

TEST_F(ImageBrowserTest, RightClickSelectsTheCellAndItsMenuOpensItAsADoubleClickWould)
{
    MakeFrames({{"Blue", 20}, {"Red", 40}});
    SPickCounter Counter;
    CImageBrowserFrameWindow* pBrowser =
        OpenBrowser(s_pFrames, "Select", JNEW CObjectFunctionCommand<SPickCounter>(&Counter, &SPickCounter::Picked));
    CImageBrowser* pGrid = pBrowser->GetGrid();
    // Loading can change cell sizes, so the layout must be final before a cell's rectangle is used
    // to aim the click.
    pGrid->LoadAll();
    pGrid->LayOut();
    Step();
    const int Red = pGrid->FindCellOfNode(s_pFrames->Find("Red", -1));
    ASSERT_GE(Red, 0);
    const CRect Cell = pGrid->GetCell(static_cast<u32>(Red))->Rect;
    const CRect& Where = pGrid->GetAbsoluteRect();
    // A cell's rectangle is in grid coordinates. Adding the grid's place on the screen and taking
    // off the scroll gives the screen point, 5 pixels inside the cell.
    pGrid->OnMouseDown(
        1, CPoint(Where.left + Cell.left + 5 - pGrid->GetScrollX(), Where.top + Cell.top + 5 - pGrid->GetScrollY()));
    EXPECT_EQ(pGrid->GetSelection(), Red);
    CJPullDownMenu* pMenu = FrontMenu(m_pScreen);
    ASSERT_NE(pMenu, nullptr);
    CJMenuItem* pOpen = MenuEntry(pMenu, "Open");
    ASSERT_NE(pOpen, nullptr);
    EXPECT_TRUE(pOpen->IsEnabled());
    ASSERT_NE(pOpen->GetCommand(), nullptr);
    // Runs the entry's command directly; it must reach the same pick command that the OK button
    // was given.
    pOpen->GetCommand()->Execute();
    EXPECT_EQ(Counter.m_Count, 1);
    pMenu->Close();
    Step();
}

TEST_F(ImageBrowserTest, TheMenuKeyOpensTheMenuEvenOnAnEmptyGridWithOpenDisabled)
{
    CImageBrowserFrameWindow* pBrowser = OpenBrowser(nullptr);
    pBrowser->SetTree(nullptr, nullptr);
    CImageBrowser* pGrid = pBrowser->GetGrid();
    ASSERT_EQ(pGrid->GetNumCells(), 0u);
    // The key counts as handled, 1, although there is no cell to open.
    EXPECT_EQ(pGrid->OnKeyDown(18), 1);
    CJPullDownMenu* pMenu = FrontMenu(m_pScreen);
    ASSERT_NE(pMenu, nullptr);
    CJMenuItem* pOpen = MenuEntry(pMenu, "Open");
    ASSERT_NE(pOpen, nullptr);
    EXPECT_FALSE(pOpen->IsEnabled());
    pMenu->Close();
    pBrowser->Close();
}

TEST_F(ImageBrowserTest, TheFontItemOfANoneEntryDrawsNothingAndOthersShowTheirFont)
{
    // The two files have the same content, so only the name can make the browser treat them
    // differently. The assertion below confirms that the none entry is item 0.
    WriteFile("Data/Resources/Fonts/!none.FONT.TXT", "CFont\r\n{\r\n\tPoint Size=20\r\n}\r\n");
    WriteFile("Data/Resources/Fonts/Gold.FONT.TXT", "CFont\r\n{\r\n\tPoint Size=20\r\n}\r\n");
    CFontList List;
    List.Init("Test Fonts", "Resources|Fonts", 0);
    ASSERT_EQ(List.GetNumItems(), 2u);
    ASSERT_NE(strstr(List.GetItemName(0), "none"), nullptr);
    CDirectoryTree* pTree = List.GetDirectoryTree();
    for (int Node : {0, 1})
    {
        auto* pItem = static_cast<CFontBrowserItem*>(CreateFontBrowserItem(pTree, Node));
        // Filled with 7s so that a GetRect that writes nothing can be told from one that returns
        // an empty rectangle.
        CRect Rect(7, 7, 7, 7);
        pItem->GetRect(&Rect);
        CFrame Target;
        Target.Create(64, 64, 32);
        pItem->Draw(&Target, CPoint(10, 40));
        bool bDrawn = false;
        // Stops at the first pixel that is not black, which is enough to prove that something was
        // drawn.
        for (int y = 0; y < 64 && !bDrawn; ++y)
            for (int x = 0; x < 64 && !bDrawn; ++x)
            {
                CColor c;
                bDrawn = Target.GetPixelColor(x, y, &c) && (c.GetRed() || c.GetGreen() || c.GetBlue());
            }
        if (Node == 0)
        {
            EXPECT_EQ(pItem->m_pFont, nullptr);
            EXPECT_EQ(Rect.left, 7) << "left as it was";
            EXPECT_EQ(Rect.right, 7);
            EXPECT_FALSE(bDrawn);
        }
        else
        {
            // The same object that the list holds, not a second copy.
            EXPECT_EQ(pItem->m_pFont, List.GetItem(1));
            // Without a usable font face nothing can be measured or drawn, so only the pointer is
            // checked.
            if (m_bHasFont)
            {
                EXPECT_GT(Rect.right, Rect.left);
                EXPECT_TRUE(bDrawn);
            }
        }
        delete pItem;
    }
}

TEST_F(ImageBrowserTest, TheListChooserHeadsTheFolderColumnAndStaysLeftOfTheOneRowList)
{
    MakeFrames({{"Blue", 20}});
    // Built here and not by OpenBrowser, which passes false where this passes true and so gets no
    // list chooser.
    auto* pBrowser = JNEW CImageBrowserFrameWindow(m_pScreen, "Image Browser", true, nullptr, nullptr, s_pFrames);
    m_pScreen->AddChildInFront(pBrowser, 0, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    CJPopUpMenu* pChooser = pBrowser->GetListChooser();
    ASSERT_NE(pChooser, nullptr);
    // A copy, not a reference, so after the toggle the top can still be compared with its place
    // before it.
    const CRect Chooser = pChooser->GetRect();
    const CRect Folders = pBrowser->GetFolderList()->GetRect();
    EXPECT_EQ(Chooser.left, Folders.left);
    EXPECT_EQ(Chooser.Width(), pBrowser->GetSplitBar()->GetRect().left - Chooser.left);
    EXPECT_EQ(Folders.top, Chooser.bottom + pBrowser->GetGap());
    EXPECT_EQ(pBrowser->GetGrid()->GetRect().top, Chooser.top);
    // Folds the folder list into one row; it must then begin one gap to the right of the chooser,
    // at the same height.
    pBrowser->OnChildNotify(pBrowser->GetTreeToggle(), 0);
    EXPECT_EQ(pBrowser->GetFolderList()->GetRect().left, pChooser->GetRect().right + pBrowser->GetGap());
    EXPECT_EQ(pBrowser->GetFolderList()->GetRect().top, Chooser.top);
    pBrowser->Close();
}
