// Tests of the combo box and its drop-down: opening by the button, by keys and (as a pop-up menu) by a press,
// walking and choosing, cancelling back to the saved selection, placement on the screen, and closing safely.
#include "shell/windows/JComboBox.h"

#include "TestTree.h"
#include "WindowTreeFixture.h"
#include "object/ListFilter.h"
#include "foundation/VirtualArray.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JWindowClassicTheme.h"

#include <string>

namespace
{
enum
{
    kUp = 6,
    kDown = 10,
    kEnter = 13,
    kF4 = 20,
    kEscape = 27,
};

class CComboParent : public CProbe
{
public:
    using CProbe::CProbe;
    void OnChildNotify(CJWindow* pFrom, int Code) override
    {
        if (pFrom && dynamic_cast<CJComboBox*>(pFrom)) Log(("notify " + std::to_string(Code)).c_str());
    }
};

class CEvenOnly : public CListFilter
{
public:
    bool IsItemAllowed(CVirtualArray*, int Index) override { return Index % 2 == 0; }
};

// A theme whose window texture is eight rows tall: four red rows, then four blue ones.
class CStripedTheme : public CJWindowClassicTheme
{
public:
    CStripedTheme()
    {
        m_Texture.Create(4, 8, 16);
        m_Texture.FillRect(CRect(0, 0, 4, 4), CColor(255, 0, 0, 255));
        m_Texture.FillRect(CRect(0, 4, 4, 8), CColor(0, 0, 255, 255));
    }
    CFrame* GetBackgroundFrame(CJWindow*) override { return &m_Texture; }
    CFrame m_Texture;
};

class ComboBox : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        // A tall screen, so that a drop-down of twenty rows fits under a field.
        m_Frame.Create(240, 600, 16);
        m_pScreen->SetFrame(&m_Frame);
        m_bFont = UseFont(12);
        m_pParent = new (__FILE__, __LINE__) CComboParent("P", &m_Log);
        m_pScreen->AddChild(Sized(m_pParent, 0, 0, 240, 600), 0, nullptr, 0, 0, 0);
    }
    void Fill(int Count)
    {
        for (int i = 0; i < Count; ++i)
            m_Items.Add(("Item " + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str(), 0u);
    }
    template <typename Combo = CJComboBox, typename Source> Combo* Add(Source* pSource, int x, int y)
    {
        Combo* pCombo = new (__FILE__, __LINE__) Combo(m_pParent, pSource, 20, nullptr);
        m_pParent->AddChild(pCombo, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
        pCombo->SetPosition(x, y);
        return pCombo;
    }
    static CPoint Centre(CJWindow* pWindow)
    {
        const CRect& r = pWindow->GetAbsoluteRect();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The screen point in the middle of a row of a shown list.
    static CPoint RowPoint(CJListBox* pList, int Row)
    {
        CPoint p;
        pList->GetRowPosition(Row, &p);
        return CPoint(pList->GetAbsoluteRect().left + p.x + 5,
                      pList->GetAbsoluteRect().top + p.y + pList->GetRowHeight() / 2);
    }
    void Click(const CPoint& p)
    {
        Press(p.x, p.y);
        Release(p.x, p.y);
    }
    std::vector<std::string> Notes(int Ones, bool bChosen = false)
    {
        std::vector<std::string> Out(static_cast<size_t>(Ones), "P:notify 1");
        if (bChosen) Out.push_back("P:notify 0");
        return Out;
    }

    bool m_bFont = false;
    CComboParent* m_pParent = nullptr;
    CDynamicList m_Items;
};

#define REQUIRE_FONT()                                                                                                 \
    if (!m_bFont) GTEST_SKIP() << "no DejaVu Sans"
} // namespace

TEST_F(ComboBox, TheButtonOpensAListUnderTheFieldThatTheFieldFollowsAndAClickedRowIsChosen)
{
    REQUIRE_FONT();
    Fill(25);
    CJComboBox* pCombo = Add(&m_Items, 10, 20);
    // The button shows one down-pointing triangle.
    EXPECT_EQ(pCombo->GetButton()->GetText().GetLen(), 1);
    EXPECT_EQ(pCombo->GetButton()->GetText().GetAt(0), 0x25BC);
    // The button lies at the right edge, as tall as the combo, also after a resize.
    pCombo->SetSize(150, pCombo->GetHeight() + 4);
    EXPECT_EQ(pCombo->GetButton()->GetAbsoluteRect().right, pCombo->GetAbsoluteRect().right);
    EXPECT_EQ(pCombo->GetButton()->GetHeight(), pCombo->GetHeight());
    EXPECT_EQ(pCombo->GetList()->GetWidth(), 150 - pCombo->GetButton()->GetWidth() + 1);
    pCombo->SetSelection(3, 1);
    EXPECT_EQ(pCombo->GetSelectedText().Compare("Item 03"), 0);
    EXPECT_TRUE(pCombo->GetList()->HasFocus());

    Click(Centre(pCombo->GetButton()));
    CJPopUpListBox* pDrop = pCombo->GetDropDown();
    ASSERT_NE(pDrop, nullptr);
    EXPECT_EQ(pDrop->GetParent(), m_pScreen);
    EXPECT_EQ(m_pScreen->GetFrontChild(), pDrop);
    EXPECT_TRUE(pDrop->IsModal());
    EXPECT_TRUE(pDrop->HasFocus());
    EXPECT_EQ(pDrop->GetAbsoluteRect().left, pCombo->GetAbsoluteRect().left);
    EXPECT_EQ(pDrop->GetAbsoluteRect().top, pCombo->GetAbsoluteRect().bottom);
    EXPECT_EQ(pDrop->GetMaxVisibleRows(), 20u);
    EXPECT_EQ(pDrop->GetSelectedItem(), 3);
    EXPECT_TRUE(m_Log.empty());
    m_pScreen->Draw(&m_Frame);

    // A press on a row moves the selection, and the field with it; the release chooses.
    const CPoint Row5 = RowPoint(pDrop, 5);
    Press(Row5.x, Row5.y);
    EXPECT_EQ(pCombo->GetSelectedItem(), 5);
    EXPECT_EQ(m_Log, Notes(1));
    Release(Row5.x, Row5.y);
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(m_Log, Notes(1, true));
    EXPECT_EQ(pCombo->GetSelectedItem(), 5);
    EXPECT_EQ(pCombo->GetText().Compare("~CJListBox"), 0); // the text is the inner list's
    EXPECT_TRUE(pCombo->GetList()->HasFocus());
    EXPECT_EQ(m_pScreen->GetFrontChild(), m_pParent);
}

TEST_F(ComboBox, KeysOpenWalkChooseAndCancelBackToTheSavedSelection)
{
    REQUIRE_FONT();
    Fill(10);
    CJComboBox* pCombo = Add(&m_Items, 10, 20);
    pCombo->SetSelection(2, 1);

    // Down on the closed combo opens it and moves in one step; each move reaches the field and the parent.
    Type(kDown);
    ASSERT_NE(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(pCombo->GetDropDown()->GetMaxVisibleRows(), 10u);
    EXPECT_EQ(pCombo->GetSelectedItem(), 3);
    Type(kDown);
    Type(kDown);
    EXPECT_EQ(pCombo->GetSelectedItem(), 5);
    EXPECT_EQ(m_Log, Notes(3));
    // Escape restores the selection saved on opening, and the parent hears it.
    Type(kEscape);
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(pCombo->GetSelectedItem(), 2);
    EXPECT_EQ(m_Log, Notes(4));
    EXPECT_TRUE(pCombo->GetList()->HasFocus());

    // F4 opens without moving; Up moves; Enter chooses.
    m_Log.clear();
    Type(kF4);
    ASSERT_NE(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(pCombo->GetSelectedItem(), 2);
    EXPECT_TRUE(m_Log.empty());
    Type(kUp);
    Type(kEnter);
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(pCombo->GetSelectedItem(), 1);
    EXPECT_EQ(m_Log, Notes(1, true));

    // F4 in the open drop-down chooses as well; opening twice opens one drop-down.
    m_Log.clear();
    pCombo->OpenDropDown();
    CJPopUpListBox* pDrop = pCombo->GetDropDown();
    pCombo->OpenDropDown();
    EXPECT_EQ(pCombo->GetDropDown(), pDrop);
    Type(kF4);
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(m_Log, Notes(0, true));
    pCombo->CloseDropDown(false); // closing a closed combo does nothing
    EXPECT_EQ(pCombo->GetSelectedItem(), 1);

    // Typing on the closed combo goes to the field's type-ahead.
    Type('I');
    Type('t');
    Type('e');
    Type('m');
    Type(' ');
    Type('0');
    Type('7');
    EXPECT_EQ(pCombo->GetSelectedItem(), 7);
}

TEST_F(ComboBox, EnterOnTheClosedComboNotifiesOnlyWhenAskedAndOnTheOpenComboAccepts)
{
    REQUIRE_FONT();
    Fill(3);
    CJComboBox* pCombo = Add(&m_Items, 10, 20);
    pCombo->SetSelection(1, 1);
    Type(kEnter);
    EXPECT_TRUE(m_Log.empty());
    pCombo->m_bEnterNotifies = 1;
    Type(kEnter);
    EXPECT_EQ(m_Log, Notes(0, true));
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);

    // Enter reaching the open combo itself accepts the browsed row without a choice notification.
    m_Log.clear();
    Type(kDown);
    EXPECT_EQ(pCombo->OnKeyDown(kEnter), 1);
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(pCombo->GetSelectedItem(), 2);
    EXPECT_EQ(m_Log, Notes(1));
    EXPECT_TRUE(pCombo->GetList()->HasFocus());
}

TEST_F(ComboBox, NewSourcesAndTheFilterReachTheFieldAndTheOpenDropDown)
{
    REQUIRE_FONT();
    Fill(6);
    CEvenOnly Even;
    CJComboBox* pCombo = new (__FILE__, __LINE__) CJComboBox(m_pParent, &m_Items, 20, &Even);
    m_pParent->AddChild(pCombo, 0, nullptr, 0, 0, CJWindow::kFlagNoGrow | CJWindow::kFlagPixels);
    EXPECT_EQ(pCombo->GetList()->GetNumRows(), 3u);
    pCombo->OpenDropDown();
    EXPECT_EQ(pCombo->GetDropDown()->GetNumRows(), 3u);
    EXPECT_EQ(pCombo->GetDropDown()->GetMaxVisibleRows(), 3u); // sized to the rows the filter lets through

    CDynamicList Other;
    for (const char* Name : {"One", "Two", "Three", "Four"})
        Other.Add(Name, 0u);
    pCombo->SetVirtualArray(&Other, nullptr);
    EXPECT_EQ(pCombo->GetList()->GetNumRows(), 4u);
    EXPECT_EQ(pCombo->GetDropDown()->GetNumRows(), 4u);
    EXPECT_EQ(pCombo->GetVirtualTree()->GetVirtualArray(), &Other);
    pCombo->CloseDropDown(true);
    Other.Add("Five", 0u);
    pCombo->Rebuild();
    EXPECT_EQ(pCombo->GetList()->GetNumRows(), 5u);
}

TEST_F(ComboBox, APressOutsideCancelsWhileAnotherWindowTakingTheFocusKeepsTheBrowsedRow)
{
    REQUIRE_FONT();
    Fill(10);
    CJComboBox* pCombo = Add(&m_Items, 10, 20);
    CProbe* pOther = Probe("O");
    m_pScreen->AddChild(Sized(pOther, 200, 560, 30, 30), 0, nullptr, 0, 0, 0);
    pCombo->SetSelection(4, 1);

    Type(kF4);
    Type(kDown);
    EXPECT_EQ(pCombo->GetSelectedItem(), 5);
    // A press on the combo's own button, outside the modal drop-down: the drop-down hears it first and cancels;
    // the button never saw the press, so its release does not open the drop-down again.
    const CPoint Button = Centre(pCombo->GetButton());
    Press(Button.x, Button.y);
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(pCombo->GetSelectedItem(), 4);
    EXPECT_EQ(m_pScreen->GetFrontChild(), m_pParent);
    Release(Button.x, Button.y);
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(m_Log, Notes(2));

    // Another window taking the focus closes the drop-down, also the window right behind it (the combo's own).
    for (CJWindow* pTaker : {static_cast<CJWindow*>(m_pParent), static_cast<CJWindow*>(pOther)})
    {
        m_pScreen->ActivateChild(m_pParent);
        pCombo->SetSelection(4, 1);
        Type(kF4);
        Type(kDown);
        Type(kDown);
        m_pScreen->ActivateChild(pTaker);
        EXPECT_EQ(pCombo->GetDropDown(), nullptr);
        EXPECT_EQ(pCombo->GetSelectedItem(), 6);
        EXPECT_EQ(m_pScreen->GetFrontChild(), pTaker);
        EXPECT_TRUE(pTaker->HasFocus());
        EXPECT_EQ(m_pScreen->GetBackChild(), pTaker == pOther ? m_pParent : pOther);
    }
}

TEST_F(ComboBox, ADropDownWithoutRoomBelowOpensAboveOrEndsAtTheBottomEdge)
{
    REQUIRE_FONT();
    Fill(25);
    CJComboBox* pLow = Add(&m_Items, 10, 560);
    pLow->OpenDropDown();
    CJPopUpListBox* pDrop = pLow->GetDropDown();
    ASSERT_NE(pDrop, nullptr);
    ASSERT_LT(pDrop->GetHeight(), 560);
    EXPECT_EQ(pDrop->GetAbsoluteRect().bottom, pLow->GetAbsoluteRect().top);
    pLow->CloseDropDown(true);

    // Too tall for either side of a field in the middle: it ends at the bottom of the screen.
    CJComboBox* pMiddle = Add(&m_Items, 10, 0);
    pMiddle->OpenDropDown();
    const int Height = pMiddle->GetDropDown()->GetHeight();
    pMiddle->CloseDropDown(true);
    pMiddle->SetPosition(10, Height - 10);
    ASSERT_GT(pMiddle->GetAbsoluteRect().bottom + Height, 600);
    pMiddle->OpenDropDown();
    EXPECT_EQ(pMiddle->GetDropDown()->GetAbsoluteRect().bottom, 600);
    EXPECT_EQ(pMiddle->GetDropDown()->GetAbsoluteRect().top, 600 - Height);

    // The form over a list shows at most 14 rows.
    pMiddle->CloseDropDown(true);
    pMiddle->SetPosition(10, 100);
    CJPopUpListBox* pList = new (__FILE__, __LINE__) CJPopUpListBox(pMiddle, pMiddle, &m_Items, nullptr);
    EXPECT_EQ(pList->GetParent(), m_pScreen);
    EXPECT_EQ(pList->GetMaxVisibleRows(), 14u);
    EXPECT_EQ(pList->GetAbsoluteRect().top, pMiddle->GetAbsoluteRect().bottom);
    pList->Destroy();
}

TEST_F(ComboBox, OpeningAFolderInTheDropDownWidensItWithinTheScreenAndKeepsItOpen)
{
    REQUIRE_FONT();
    CTestTree Tree;
    Tree.Add("Alpha", 0);
    const intptr_t Folder = Tree.Add("Beta", 0);
    const intptr_t Long = Tree.Add("A longer name in a folder", Folder);
    Tree.Add("b2", Folder);
    Tree.Add("b3", Folder);
    Tree.Add("Gamma", 0);
    CJComboBox* pCombo = Add(&Tree, 100, 20);
    pCombo->OpenDropDown();
    CJPopUpListBox* pDrop = pCombo->GetDropDown();
    ASSERT_NE(pDrop, nullptr);
    EXPECT_EQ(pDrop->GetMaxVisibleRows(), 20u);
    ASSERT_EQ(pDrop->GetNumRows(), 3u);
    const int Before = pDrop->GetWidth();

    Click(RowPoint(pDrop, 1));
    ASSERT_EQ(pCombo->GetDropDown(), pDrop);
    EXPECT_EQ(pDrop->GetNumRows(), 6u);
    EXPECT_GT(pDrop->GetWidth(), Before);
    EXPECT_LE(pDrop->GetAbsoluteRect().right, 240);
    EXPECT_EQ(pCombo->GetSelectedItem(), Folder);

    // A leaf is chosen.
    Click(RowPoint(pDrop, 2));
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    EXPECT_EQ(pCombo->GetSelectedItem(), Long);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"P:notify 1", "P:notify 1", "P:notify 0"}));
}

TEST_F(ComboBox, APopUpMenuOpensOnThePressOfTheField)
{
    REQUIRE_FONT();
    Fill(5);
    CJComboBox* pCombo = Add(&m_Items, 10, 20);
    CJPopUpMenu* pMenu = Add<CJPopUpMenu>(&m_Items, 10, 100);
    EXPECT_EQ(pMenu->GetList()->m_bTextFieldStyle, 0);
    EXPECT_EQ(pCombo->GetList()->m_bTextFieldStyle, 1);

    const CPoint Field = Centre(pCombo->GetList());
    Click(Field);
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);

    const CPoint MenuField = Centre(pMenu->GetList());
    Press(MenuField.x, MenuField.y);
    ASSERT_NE(pMenu->GetDropDown(), nullptr);
    Release(MenuField.x, MenuField.y);
    Click(RowPoint(pMenu->GetDropDown(), 2));
    EXPECT_EQ(pMenu->GetDropDown(), nullptr);
    EXPECT_EQ(pMenu->GetSelectedItem(), 2);
}

TEST_F(ComboBox, DestroyingAnOpenComboOrItsDropDownLeavesNothingDangling)
{
    REQUIRE_FONT();
    Fill(10);
    CJComboBox* pCombo = Add(&m_Items, 10, 20);
    pCombo->OpenDropDown();
    ASSERT_NE(pCombo->GetDropDown(), nullptr);
    pCombo->Destroy();
    EXPECT_EQ(m_pScreen->GetFrontChild(), m_pParent);
    EXPECT_EQ(m_pScreen->GetBackChild(), m_pParent);
    EXPECT_TRUE(m_pParent->HasFocus());

    // The window tree closing the drop-down itself: the combo forgets it.
    pCombo = Add(&m_Items, 10, 20);
    pCombo->OpenDropDown();
    m_pScreen->GetFrontChild()->Close();
    EXPECT_EQ(pCombo->GetDropDown(), nullptr);
    pCombo->Destroy();

    // Left open for the screen to tear down with the rest of the tree.
    pCombo = Add(&m_Items, 10, 20);
    pCombo->OpenDropDown();
    Type(kDown);
    EXPECT_EQ(pCombo->GetSelectedItem(), 0);
}

TEST_F(ComboBox, TheDropDownIsOpaqueAndItsTextureScrollsWithTheRows)
{
    REQUIRE_FONT();
    Fill(25);
    CStripedTheme Theme;
    CJComboBox* pCombo = Add(&m_Items, 10, 20);
    pCombo->SetSkinTheme(&Theme);
    m_pParent->SetTransparent(1);
    pCombo->OpenDropDown();
    CJPopUpListBox* pDrop = pCombo->GetDropDown();
    ASSERT_NE(pDrop, nullptr);
    EXPECT_EQ(pDrop->GetTransparent(), 0);
    const u16 Red = static_cast<u16>(Theme.m_Texture.GetPixel(0, 0));
    const u16 Blue = static_cast<u16>(Theme.m_Texture.GetPixel(0, 7));
    // The top line of the first row shown: in the row spacing, above the text.
    const int m = m_pFont->GetHeight() / 5 + 1;
    const int x = pDrop->GetAbsoluteRect().left + m + 1, y = pDrop->GetAbsoluteRect().top + m;
    m_pScreen->Draw(&m_Frame);
    EXPECT_EQ(Pixel(x, y), (m % 8) < 4 ? Red : Blue);
    // Scrolled by half the texture's height, the second row's top line comes 4 pixels higher.
    const int Scroll = 4, R = pDrop->GetRowHeight();
    pDrop->JumpTo(Scroll);
    m_pScreen->Draw(&m_Frame);
    EXPECT_EQ(Pixel(x, y + R - Scroll), ((m + R) % 8) < 4 ? Red : Blue);
    pCombo->Destroy(); // before the theme goes
}
