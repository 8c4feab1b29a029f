// Tests of the menus: layout, the pointer and the keys walking pull-downs, sub-menus and the menu bar, choosing and
// closing, and commands that close their own menu or window.
#include "shell/windows/JMenu.h"

#include "WindowTreeFixture.h"
#include "object/Command.h"

#include <functional>

namespace
{
// Runs a function when executed (for commands that close things).
class CCallCommand : public CCommand
{
public:
    explicit CCallCommand(std::function<void()> Call) : m_Call(std::move(Call)) {}
    void Execute() override { m_Call(); }
    std::function<void()> m_Call;
};

// A pull-down whose destruction is recorded.
class CWatchedPullDown : public CJPullDownMenu
{
public:
    CWatchedPullDown(CJWindow* pParent, bool* pDestroyed) : CJPullDownMenu(pParent), m_pDestroyed(pDestroyed) {}
    ~CWatchedPullDown() override { *m_pDestroyed = true; }
    bool* m_pDestroyed;
};

class Menus : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
        m_pHost = Probe("host");
        m_pScreen->AddChild(Sized(m_pHost, 0, 0, 200, 150), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    }
    CJTextMenuItem* Item(CJMenu* pMenu, const char* Text, const char* Logged = nullptr, bool* pEnabled = nullptr)
    {
        CCommand* pCommand = Logged ? new (__FILE__, __LINE__) CLogCommand(&m_Log, Logged, pEnabled) : nullptr;
        CJTextMenuItem* pItem = new (__FILE__, __LINE__) CJTextMenuItem(pMenu, Text, pCommand, 0);
        pMenu->AddItem(pItem);
        return pItem;
    }
    // "&Open", "&Save", a separator, "&Disabled" (enabled only by its test), "&Recent" with "&One" and "&Two".
    CJPullDownMenu* FileMenu(CJWindow* pParent, bool* pDestroyed = nullptr)
    {
        CJPullDownMenu* pMenu = pDestroyed ? new (__FILE__, __LINE__) CWatchedPullDown(pParent, pDestroyed)
                                           : new (__FILE__, __LINE__) CJPullDownMenu(pParent);
        Item(pMenu, "&Open", "open");
        Item(pMenu, "&Save", "save");
        pMenu->AddSeparator();
        Item(pMenu, "&Disabled", "disabled", &m_DisabledEnabled);
        CJTextMenuItem* pRecent = Item(pMenu, "&Recent");
        CJPullDownMenu* pSub = new (__FILE__, __LINE__) CJPullDownMenu(pMenu);
        Item(pSub, "&One", "one");
        Item(pSub, "&Two", "two");
        pRecent->SetSubMenu(pSub, 1);
        return pMenu;
    }
    // A context menu at the pointer.
    CJPullDownMenu* OpenContextMenu(int x, int y, bool* pDestroyed = nullptr)
    {
        MoveTo(x, y);
        CJPullDownMenu* pMenu = FileMenu(m_pHost, pDestroyed);
        m_pHost->AddSiblingInFront(pMenu, 22);
        return pMenu;
    }
    static CJMenuItem* Find(CJWindow* pMenu, const char* Text)
    {
        return dynamic_cast<CJMenuItem*>(pMenu->FindChild(Text));
    }
    void Click(CJWindow* pWindow)
    {
        const CRect r = pWindow->GetAbsoluteRect();
        MoveTo(r.left + 3, r.top + 3);
        Press(r.left + 3, r.top + 3);
        Release(r.left + 3, r.top + 3);
    }
    bool InTree(CJWindow* pWindow)
    {
        for (CJWindow* p = m_pScreen->GetFrontChild(); p; p = p->GetNextSibling())
            if (p == pWindow) return true;
        return false;
    }

    CProbe* m_pHost = nullptr;
    bool m_DisabledEnabled = false;
};
} // namespace

TEST_F(Menus, PullDownStacksEquallyWideItemsAndSeparatorsNeverLeadOrRepeat)
{
    CJPullDownMenu* pMenu = new (__FILE__, __LINE__) CJPullDownMenu(m_pHost);
    pMenu->AddSeparator();
    EXPECT_FALSE(pMenu->HasChildren());
    CJTextMenuItem* pA = Item(pMenu, "A");
    pMenu->AddSeparator();
    pMenu->AddSeparator();
    CJTextMenuItem* pWide = Item(pMenu, "A much wider entry");
    int Separators = 0;
    for (CJWindow* p = pMenu->GetFrontChild(); p; p = p->GetNextSibling())
        Separators += static_cast<CJMenuItem*>(p)->IsSeparator();
    EXPECT_EQ(Separators, 1);
    // The wider item came last and still widened the first; items stack at the 2-pixel margin without gaps.
    EXPECT_EQ(pA->GetWidth(), pWide->GetWidth());
    EXPECT_EQ(pWide->GetWidth(), m_pFont->GetTextWidth("A much wider entry") + 2 * pWide->GetTextInset());
    EXPECT_EQ(pA->GetRect().left, 2);
    EXPECT_EQ(pA->GetRect().top, 2);
    EXPECT_EQ(pWide->GetRect().top, pA->GetRect().bottom + 4);
    EXPECT_EQ(pMenu->GetWidth(), pWide->GetRect().right + 2);
    EXPECT_EQ(pMenu->GetHeight(), pWide->GetRect().bottom + 2);
    // A shortcut key that is not in the text is shown as a label, and the item sized to it.
    CJTextMenuItem* pKeyed = new (__FILE__, __LINE__) CJTextMenuItem(pMenu, "Go", nullptr, 'X');
    EXPECT_STREQ(pKeyed->GetTextChars(), "Go (X)");
    EXPECT_EQ(pKeyed->GetShortcutKey(), 'X');
    EXPECT_EQ(pKeyed->GetWidth(), m_pFont->GetTextWidth("Go (X)") + 2 * pKeyed->GetTextInset());
    pKeyed->Destroy();
    pMenu->Destroy();

    // An image item without picture is a text item whose text starts at twice the inset.
    CJPullDownMenu* pImages = new (__FILE__, __LINE__) CJPullDownMenu(m_pHost);
    CJImageMenuItem* pImage = new (__FILE__, __LINE__) CJImageMenuItem(pImages, nullptr, "Pic", nullptr);
    const int Inset = pImage->GetTextInset();
    EXPECT_EQ(pImage->GetWidth(), m_pFont->GetTextWidth("Pic") + 3 * Inset);
    EXPECT_EQ(pImage->GetHeight(), m_pFont->GetHeight() + 2 * Inset);
    pImages->AddItem(pImage);
    // Its text is drawn at the height of a text item's.
    auto TopTextRow = [](CJMenuItem* pItem) {
        CFrame Drawn;
        Drawn.Create(pItem->GetWidth(), pItem->GetHeight(), 16);
        Drawn.FillRect(CRect(0, 0, pItem->GetWidth(), pItem->GetHeight()), CColor(0, 0, 0, 255));
        pItem->Draw(&Drawn);
        for (int y = 0; y < pItem->GetHeight(); ++y)
            for (int x = 0; x < pItem->GetWidth(); ++x)
                if (Drawn.GetPixel(x, y) != 0) return y;
        return -1;
    };
    CJTextMenuItem* pText = new (__FILE__, __LINE__) CJTextMenuItem(pImages, "Pic", nullptr, 0);
    EXPECT_GT(TopTextRow(pText), 0);
    EXPECT_EQ(TopTextRow(pImage), TopTextRow(pText));
    pText->Destroy();

    // With a picture the box is 32x32 whatever the picture's size; the picture is drawn at the inset.
    CFrame Picture;
    Picture.Create(10, 10, 16);
    Picture.FillRect(CRect(0, 0, 10, 10), CColor(0, 0, 255, 255));
    CJImageMenuItem* pPictured = new (__FILE__, __LINE__) CJImageMenuItem(pImages, &Picture, "Pic", nullptr);
    EXPECT_EQ(pPictured->GetWidth(), m_pFont->GetTextWidth("Pic") + 3 * Inset + 32);
    EXPECT_EQ(pPictured->GetHeight(), 32 + 2 * Inset);
    pImages->AddItem(pPictured);
    m_pHost->AddSiblingInFront(pImages, 5);
    m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
    m_pScreen->DrawWindows();
    const CRect r = pPictured->GetAbsoluteRect();
    EXPECT_EQ(Pixel(r.left + Inset + 9, r.top + Inset + 9), 0x001F);
    EXPECT_NE(Pixel(r.left + Inset + 10, r.top + Inset + 10), 0x001F);
    pImages->Destroy();
}

TEST_F(Menus, ContextMenuRunsTheChosenCommandOnceAndCloses)
{
    bool bDestroyed = false;
    CJPullDownMenu* pMenu = OpenContextMenu(20, 20, &bDestroyed);
    EXPECT_EQ(m_pScreen->GetFrontChild(), pMenu);
    EXPECT_EQ(pMenu->GetRect().left, 20);
    CJMenuItem* pSave = Find(pMenu, "Save");
    Click(pSave);
    EXPECT_EQ(m_Log, std::vector<std::string>{"save"});
    Step();
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(m_pScreen->GetFrontChild(), m_pHost);

    // With the keys: Down passes the separator; Enter chooses; Escape closes without a choice.
    m_Log.clear();
    for (int Way = 0; Way < 2; ++Way)
    {
        bDestroyed = false;
        pMenu = OpenContextMenu(20, 20, &bDestroyed);
        Type(10); // Save
        Type(10); // Disabled, past the separator
        EXPECT_STREQ(pMenu->GetFocusedItem()->GetTextChars(), "Disabled");
        Type(6);
        EXPECT_STREQ(pMenu->GetFocusedItem()->GetTextChars(), "Save");
        Type(Way == 0 ? 13 : 27);
        Step();
        EXPECT_TRUE(bDestroyed) << Way;
    }
    EXPECT_EQ(m_Log, std::vector<std::string>{"save"});
}

TEST_F(Menus, DisabledItemsTakeTheFocusButAreNeverRun)
{
    bool bDestroyed = false;
    CJPullDownMenu* pMenu = OpenContextMenu(10, 10, &bDestroyed);
    CJMenuItem* pDisabled = Find(pMenu, "Disabled");
    // The command's test disabled the item when the menu took the focus.
    EXPECT_FALSE(pDisabled->IsEnabled());
    const CRect r = pDisabled->GetAbsoluteRect();
    MoveTo(r.left + 3, r.top + 3);
    EXPECT_TRUE(pDisabled->HasFocus());
    EXPECT_TRUE(pDisabled->IsHovered());
    Press(r.left + 3, r.top + 3);
    Release(r.left + 3, r.top + 3);
    Step();
    EXPECT_FALSE(bDestroyed);
    EXPECT_TRUE(m_Log.empty());
    // Enter chooses it without running anything; the menu still closes.
    Type(13);
    Step();
    EXPECT_TRUE(bDestroyed);
    EXPECT_TRUE(m_Log.empty());

    // Enabled by its test the next time the menu opens.
    m_DisabledEnabled = true;
    pMenu = OpenContextMenu(10, 10);
    EXPECT_TRUE(Find(pMenu, "Disabled")->IsEnabled());
    Type('d');
    EXPECT_EQ(m_Log, std::vector<std::string>{"disabled"});
}

TEST_F(Menus, SubMenusOpenBesideTheirItemAndGoBackToItWhenClosed)
{
    bool bDestroyed = false;
    CJPullDownMenu* pMenu = OpenContextMenu(10, 10, &bDestroyed);
    CJMenuItem* pRecent = Find(pMenu, "Recent");
    CJMenu* pSub = pRecent->GetSubMenu();
    ASSERT_NE(pSub, nullptr);
    // The item holding it shows the arrow at its right edge.
    auto LitAtRightEdge = [](CJMenuItem* pItem) {
        CFrame Drawn;
        Drawn.Create(pItem->GetWidth(), pItem->GetHeight(), 16);
        Drawn.FillRect(CRect(0, 0, pItem->GetWidth(), pItem->GetHeight()), CColor(0, 0, 0, 255));
        pItem->Draw(&Drawn);
        int Lit = 0;
        for (int x = pItem->GetWidth() - pItem->GetTextInset() - 4; x < pItem->GetWidth() - pItem->GetTextInset(); ++x)
            for (int y = 0; y < pItem->GetHeight(); ++y)
                Lit += Drawn.GetPixel(x, y) != 0;
        return Lit;
    };
    EXPECT_GT(LitAtRightEdge(pRecent), 0);
    EXPECT_EQ(LitAtRightEdge(Find(pMenu, "Open")), 0);
    for (int Way = 0; Way < 2; ++Way)
    {
        // Opened on the press of the pointer, or with Right on the focused item.
        if (Way == 0)
        {
            const CRect r = pRecent->GetAbsoluteRect();
            MoveTo(r.left + 3, r.top + 3);
            Press(r.left + 3, r.top + 3);
            Release(r.left + 3, r.top + 3);
        }
        else
        {
            Type(12);
        }
        EXPECT_EQ(pRecent->GetOpenSubMenu(), pSub) << Way;
        EXPECT_EQ(pRecent->GetSubMenu(), nullptr);
        EXPECT_EQ(pSub->GetOwnerItem(), pRecent);
        EXPECT_EQ(m_pScreen->GetFrontChild(), pSub);
        EXPECT_EQ(pSub->GetAbsoluteRect().left, pRecent->GetAbsoluteRect().right);
        EXPECT_EQ(pSub->GetAbsoluteRect().top, pRecent->GetAbsoluteRect().top);
        EXPECT_TRUE(m_Log.empty());
        // Escape (or Left) closes only the inner menu and hands it back.
        Type(Way == 0 ? 27 : 11);
        EXPECT_EQ(pRecent->GetSubMenu(), pSub);
        EXPECT_EQ(pRecent->GetOpenSubMenu(), nullptr);
        EXPECT_EQ(pSub->GetOwnerItem(), nullptr);
        EXPECT_FALSE(InTree(pSub));
        EXPECT_EQ(m_pScreen->GetFrontChild(), pMenu);
    }
    // A choice in the sub-menu runs once and closes the whole chain.
    Type(12);
    Type(10);
    Type(13);
    Step();
    EXPECT_EQ(m_Log, std::vector<std::string>{"two"});
    EXPECT_TRUE(bDestroyed);
}

TEST_F(Menus, APressOutsideClosesTheWholeChainAndGoesNoFurther)
{
    bool bDestroyed = false;
    CJPullDownMenu* pMenu = OpenContextMenu(10, 10, &bDestroyed);
    Find(pMenu, "Recent")->Activate();
    m_pHost->m_TakesPress = 1;
    Press(190, 140);
    Release(190, 140);
    Step();
    EXPECT_TRUE(bDestroyed);
    EXPECT_TRUE(m_Log.empty()) << m_Log[0]; // the host saw no press
}

TEST_F(Menus, SubMenuKeepsOnScreen)
{
    // Near the right and bottom edges: the sub-menu opens on the left of its menu with its bottom at the item's.
    MoveTo(199, 149);
    CJPullDownMenu* pMenu = FileMenu(m_pHost);
    m_pHost->AddSiblingInFront(pMenu, 22);
    CJMenuItem* pRecent = Find(pMenu, "Recent");
    CJMenu* pSub = pRecent->GetSubMenu();
    ASSERT_GT(m_pScreen->GetWidth() - pRecent->GetAbsoluteRect().right, 0);
    pRecent->Activate();
    const CRect Item = pRecent->GetAbsoluteRect();
    EXPECT_EQ(pSub->GetAbsoluteRect().left, Item.right - (pSub->GetWidth() + pMenu->GetWidth()));
    EXPECT_EQ(pSub->GetAbsoluteRect().bottom, Item.bottom);
}

TEST_F(Menus, ShortcutLettersChooseItemsAlsoFromAClosedSubMenu)
{
    CJPullDownMenu* pMenu = OpenContextMenu(10, 10);
    Type('s');
    EXPECT_EQ(m_Log, std::vector<std::string>{"save"});
    Step();
    EXPECT_FALSE(InTree(pMenu));

    // A menu that is closing takes no more letters, also typed in the same update as the choice.
    m_Log.clear();
    pMenu = OpenContextMenu(10, 10);
    KeyboardState::Instance().OnCharacterTyped('s');
    Type('o');
    EXPECT_EQ(m_Log, std::vector<std::string>{"save"});
    Step();

    // The letters of Recent's closed sub-menu work from the menu holding Recent.
    m_Log.clear();
    pMenu = OpenContextMenu(10, 10);
    Type('t');
    EXPECT_EQ(m_Log, std::vector<std::string>{"two"});
    EXPECT_EQ(Find(pMenu, "Recent")->GetOpenSubMenu(), nullptr);
}

TEST_F(Menus, HighlightOnlyUnderThePointer)
{
    CJPullDownMenu* pMenu = OpenContextMenu(10, 10);
    CJMenuItem* pOpen = Find(pMenu, "Open");
    const CRect r = pOpen->GetAbsoluteRect();
    auto Shade = [&]() {
        m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(255, 255, 255, 255));
        m_pScreen->DrawWindows();
        return Pixel(r.right - 2, r.top + 1); // beside the text
    };
    // Focused by the keyboard only: no highlight.
    ASSERT_TRUE(pOpen->HasFocus());
    const u16 Plain = Shade();
    MoveTo(r.left + 3, r.top + 3);
    EXPECT_NE(Shade(), Plain);
    MoveTo(r.left + 3, r.bottom + 3);
    EXPECT_EQ(Shade(), Plain);
}

TEST_F(Menus, MenuBarOpensItsDropDownsAndStays)
{
    CJFrameWindow* pEditor = new (__FILE__, __LINE__) CJFrameWindow(m_pScreen, CJString("Editor"));
    m_pScreen->AddChildInFront(Sized(pEditor, 0, 0, 200, 150), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    CJMenuBar* pBar = new (__FILE__, __LINE__) CJMenuBar(pEditor);
    pEditor->AddChild(pBar, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    CJTextMenuItem* pFile = Item(pBar, "&File");
    pFile->SetSubMenu(FileMenu(pBar), 0);
    CJTextMenuItem* pEdit = Item(pBar, "&Edit");
    CJPullDownMenu* pEditMenu = new (__FILE__, __LINE__) CJPullDownMenu(pBar);
    Item(pEditMenu, "&Copy", "copy");
    pEdit->SetSubMenu(pEditMenu, 0);
    EXPECT_EQ(pEdit->GetRect().left, pFile->GetRect().right);
    EXPECT_EQ(pEdit->GetRect().top, pFile->GetRect().top);

    // A press on the heading opens its drop-down below it; a release over an item runs it; the bar stays.
    Click(pFile);
    CJMenu* pFileMenu = pFile->GetOpenSubMenu();
    ASSERT_NE(pFileMenu, nullptr);
    EXPECT_EQ(pFileMenu->GetAbsoluteRect().left, pFile->GetAbsoluteRect().left);
    EXPECT_EQ(pFileMenu->GetAbsoluteRect().top, pFile->GetAbsoluteRect().bottom);
    Click(Find(pFileMenu, "Open"));
    EXPECT_EQ(m_Log, std::vector<std::string>{"open"});
    EXPECT_EQ(pFile->GetSubMenu(), pFileMenu);
    Step();
    EXPECT_EQ(pBar->GetParent(), pEditor);
    EXPECT_FALSE(pBar->Close());

    // Opened again, the drop-down shows no highlight left from the pointer's last visit.
    pFile->Activate();
    EXPECT_TRUE(Find(pFileMenu, "Open")->HasFocus());
    EXPECT_FALSE(Find(pFileMenu, "Open")->IsHovered());

    // Right from File's drop-down moves on to Edit's; Left comes back.
    Type(12);
    EXPECT_EQ(pFile->GetOpenSubMenu(), nullptr);
    EXPECT_EQ(pEdit->GetOpenSubMenu(), pEditMenu);
    Type(11);
    EXPECT_EQ(pEdit->GetOpenSubMenu(), nullptr);
    EXPECT_EQ(pFile->GetOpenSubMenu(), pFileMenu);
    Type(27);

    // The letters of a closed drop-down work from the bar.
    m_Log.clear();
    Type('c');
    EXPECT_EQ(m_Log, std::vector<std::string>{"copy"});

    // No room below: the drop-down opens upward.
    pBar->SetY(140);
    pEdit->Activate();
    EXPECT_EQ(pEditMenu->GetAbsoluteRect().bottom, pEdit->GetAbsoluteRect().top);
}

TEST_F(Menus, CommandsThatCloseTheirOwnMenuOrWindowAreSafe)
{
    // A context menu's item destroying its own menu at once.
    CJPullDownMenu* pMenu = OpenContextMenu(10, 10);
    CJMenuItem* pItem = new (__FILE__, __LINE__)
        CJTextMenuItem(pMenu, "Kill", new (__FILE__, __LINE__) CCallCommand([pMenu]() { pMenu->Destroy(); }), 0);
    pMenu->AddItem(pItem);
    Click(pItem);
    Step();
    EXPECT_FALSE(InTree(pMenu));

    // A menu-bar item whose command closes the window holding the bar, from inside a sub-menu of its drop-down.
    for (int Way = 0; Way < 2; ++Way)
    {
        CJFrameWindow* pEditor = new (__FILE__, __LINE__) CJFrameWindow(m_pScreen, CJString("Editor"));
        m_pScreen->AddChildInFront(Sized(pEditor, 0, 0, 200, 150), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
        CJMenuBar* pBar = new (__FILE__, __LINE__) CJMenuBar(pEditor);
        pEditor->AddChild(pBar, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        CJTextMenuItem* pFile = Item(pBar, "&File");
        CJPullDownMenu* pFileMenu = FileMenu(pBar);
        pFile->SetSubMenu(pFileMenu, 0);
        CJMenu* pRecent = Find(pFileMenu, "Recent")->GetSubMenu();
        CJMenuItem* pClose = new (__FILE__, __LINE__)
            CJTextMenuItem(pRecent, "Close", new (__FILE__, __LINE__) CCallCommand([pEditor, Way]() {
                               if (Way == 0)
                                   pEditor->Close();
                               else
                                   pEditor->RequestClose();
                           }),
                           0);
        pRecent->AddItem(pClose);
        Click(pFile);
        Find(pFileMenu, "Recent")->Activate();
        Click(pClose);
        Step();
        EXPECT_FALSE(InTree(pEditor)) << Way;
        EXPECT_EQ(m_pScreen->GetFrontChild(), m_pHost) << Way;
    }
}

TEST_F(Menus, AWindowClosedUnderItsOpenDropDownTakesTheDropDownWithIt)
{
    // The editor goes while its File menu and the Recent sub-menu are open: their commands would name it.
    CJFrameWindow* pEditor = new (__FILE__, __LINE__) CJFrameWindow(m_pScreen, CJString("Editor"));
    m_pScreen->AddChildInFront(Sized(pEditor, 0, 0, 200, 150), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    CJMenuBar* pBar = new (__FILE__, __LINE__) CJMenuBar(pEditor);
    pEditor->AddChild(pBar, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    CJTextMenuItem* pFile = Item(pBar, "&File");
    bool bFileMenuGone = false;
    CJPullDownMenu* pFileMenu = FileMenu(pBar, &bFileMenuGone);
    pFile->SetSubMenu(pFileMenu, 0);
    Click(pFile);
    Find(pFileMenu, "Recent")->Activate();
    CJMenu* pRecent = Find(pFileMenu, "Recent")->GetOpenSubMenu();
    ASSERT_NE(pRecent, nullptr);
    ASSERT_TRUE(InTree(pFileMenu));
    ASSERT_TRUE(InTree(pRecent));

    pEditor->Destroy();
    // Hidden at once, so no key or click reaches them; gone after the next update.
    EXPECT_FALSE(pFileMenu->IsVisible());
    EXPECT_FALSE(pRecent->IsVisible());
    Type('o');
    Type('t');
    EXPECT_TRUE(m_Log.empty());
    Step();
    EXPECT_TRUE(bFileMenuGone);
    EXPECT_FALSE(InTree(pRecent));
    EXPECT_EQ(m_pScreen->GetFrontChild(), m_pHost);
}
