// Tests of the menu windows: the history of hidden menus, the replacing forms, their keys, and the picture window.
#include "shell/windows/MenuWindow.h"

#include "WindowTreeFixture.h"
#include "shell/windows/JPictureWindow.h"
#include "shell/windows/JWindowClassicTheme.h"

namespace
{
// Checks how menu windows open, replace and close one another on a shared screen. A hidden menu
// leaves the screen's children but stays the previous menu of the one that took its place, so
// menus form a chain that Close walks back and that a dropped history deletes. CWatchedMenu makes
// deletion visible by setting a caller's flag in its destructor, and the fixture MenuWindows
// builds such menus and looks for them on the screen. Further tests read focus, a log and drawn
// pixels to check keys, skins and the picture window.
class CWatchedMenu : public CMenuWindow
{
public:
    CWatchedMenu(CJWindow* pParent, const char* Title, bool* pDestroyed)
        : CMenuWindow(pParent, Title), m_pDestroyed(pDestroyed)
    {
    }
    ~CWatchedMenu() override
    {
        // The flag belongs to the test and has to outlive the menu; null means that nobody watches
        // this one.
        if (m_pDestroyed) *m_pDestroyed = true;
    }
    bool* m_pDestroyed;
};

// A focusable item that does not act on Activate.
class CInert : public CJWindow
{
public:
    CInert() : CJWindow(nullptr, "inert") { SetTabStop(true); }
};

// A theme whose frame windows fill their background red and have a title bar 10 pixels high.
class CRedSkin : public CFrameWindowSkin
{
public:
    explicit CRedSkin(CJFrameWindow* pWindow) : CFrameWindowSkin(pWindow) {}
    void DrawBackground(CFrameInterface* pDest) override
    {
        pDest->FillRect(CRect(0, 0, m_pWindow->GetWidth(), m_pWindow->GetHeight()), CColor(255, 0, 0, 255));
    }
    void DrawDecoration(CFrameInterface*) override {}
    int GetTitleBarHeight() override { return 10; }
};

// Gives frame windows a CRedSkin, so a window that uses its skin shows red pixels and a client
// area that starts at 10.
class CTitledTheme : public CJWindowClassicTheme
{
public:
    CFrameWindowSkin* CreateFrameWindowSkin(CJFrameWindow* pWindow) override
    {
        return new (__FILE__, __LINE__) CRedSkin(pWindow);
    }
};

class MenuWindows : public WindowTree
{
protected:
    // The menu has the screen as parent but is not yet among its children: a test adds it, or
    // OpenSubMenu or a replacing call does.
    CWatchedMenu* Menu(const char* Title, int x, int y, bool* pDestroyed = nullptr)
    {
        CWatchedMenu* pMenu = new (__FILE__, __LINE__) CWatchedMenu(m_pScreen, Title, pDestroyed);
        Sized(pMenu, x, y, 40, 30);
        return pMenu;
    }
    // Looks through the screen's direct children and compares addresses without reading through
    // pWindow, so it can be asked about a menu that is already deleted.
    bool InTree(CJWindow* pWindow)
    {
        for (CJWindow* p = m_pScreen->GetFrontChild(); p; p = p->GetNextSibling())
            if (p == pWindow) return true;
        return false;
    }
};
} // namespace

TEST_F(MenuWindows, ClosingASubMenuBringsThePreviousMenuBackWhereItStood)
{
    CWatchedMenu* pMain = Menu("Main", 10, 10);
    m_pScreen->AddChild(pMain, 0, nullptr, 0, 0, 0);
    pMain->SetModal(true);
    EXPECT_FALSE(pMain->m_Movable);
    CWatchedMenu* pOptions = Menu("Options", 20, 5);
    // With false the sub menu keeps its own place, left 20; it becomes modal because pMain was
    // made modal above.
    pMain->OpenSubMenu(pOptions, false);
    EXPECT_TRUE(pOptions->IsModal());
    EXPECT_EQ(pOptions->GetRect().left, 20);
    EXPECT_FALSE(InTree(pMain));
    EXPECT_FALSE(pMain->IsShown());

    CWatchedMenu* pPage = Menu("Page", 0, 0);
    pOptions->SetPosition(33, 44); // moved after it opened: it comes back where it was when hidden
    pOptions->OpenSubMenu(pPage, true);
    // With true the menu is centred: on the 200 pixel wide screen a width of 40 gives a left of
    // 80.
    EXPECT_EQ(pPage->GetRect().left, (200 - pPage->GetWidth()) / 2);
    EXPECT_EQ(pPage->GetPreviousMenu(), pOptions);
    EXPECT_EQ(pOptions->GetPreviousMenu(), pMain);
    // Moving the hidden menu must have no lasting effect: the place noted when it was hidden, 33
    // and 44, is put back on return.
    pOptions->SetPosition(0, 0);

    pPage->Close();
    EXPECT_EQ(m_pScreen->GetFrontChild(), pOptions);
    EXPECT_TRUE(pOptions->IsShown());
    EXPECT_EQ(pOptions->GetRect().left, 33);
    EXPECT_EQ(pOptions->GetRect().top, 44);
    pOptions->Close();
    EXPECT_EQ(m_pScreen->GetFrontChild(), pMain);
    EXPECT_TRUE(pMain->IsShown());
    EXPECT_EQ(pMain->GetRect().left, 10);
}

TEST_F(MenuWindows, ReplacingHandsTheHistoryOverOrDropsIt)
{
    // Form: 0 close and hand over, 1 close and drop, 2 request and hand over, 3 request and drop.
    for (int Form = 0; Form < 4; ++Form)
    {
        bool bMain = false, bOld = false, bNew = false;
        CWatchedMenu* pMain = Menu("Main", 10, 10, &bMain);
        m_pScreen->AddChild(pMain, 0, nullptr, 0, 0, 0);
        CWatchedMenu* pOld = Menu("Old", 20, 20, &bOld);
        pMain->OpenSubMenu(pOld, false);
        CWatchedMenu* pNew = Menu("New", 30, 30, &bNew);
        switch (Form)
        {
        case 0:
            pOld->ReplaceWith(pNew, false);
            break;
        case 1:
            pOld->ReplaceWithClosingAndDroppingHistory(pNew, false);
            break;
        case 2:
            pOld->ReplaceWithRequestingClose(pNew, false);
            break;
        default:
            pOld->ReplaceWithRequestingCloseAndDroppingHistory(pNew, false);
            break;
        }
        const bool bDropped = Form == 1 || Form == 3;
        // Forms 0 and 1 delete the old menu within the call; forms 2 and 3 leave it alive until
        // the next Step.
        EXPECT_EQ(bOld, Form < 2) << Form;
        EXPECT_EQ(m_pScreen->GetFrontChild(), pNew) << Form;
        // Dropping the history deletes pMain at once in both forms, even where the old menu itself
        // is still waiting to close.
        EXPECT_EQ(bMain, bDropped) << Form;
        Step();
        EXPECT_TRUE(bOld) << Form;
        EXPECT_EQ(pNew->GetPreviousMenu(), bDropped ? nullptr : pMain) << Form;
        EXPECT_FALSE(InTree(pMain));
        pNew->Close();
        EXPECT_TRUE(bNew);
        // After a drop pMain is deleted and must not be touched; closing pNew then leaves the
        // screen empty.
        if (!bDropped)
        {
            EXPECT_EQ(m_pScreen->GetFrontChild(), pMain) << Form;
            EXPECT_EQ(pMain->GetRect().left, 10);
            pMain->Close();
        }
        EXPECT_FALSE(m_pScreen->HasChildren()) << Form;
    }
}

TEST_F(MenuWindows, AMenuOutOfTheTreeDeletesItsHistoryWhenDestroyed)
{
    bool bMain = false, bOptions = false;
    CWatchedMenu* pMain = Menu("Main", 10, 10, &bMain);
    m_pScreen->AddChild(pMain, 0, nullptr, 0, 0, 0);
    CWatchedMenu* pOptions = Menu("Options", 20, 20, &bOptions);
    pMain->OpenSubMenu(pOptions, false);
    CWatchedMenu* pPage = Menu("Page", 0, 0);
    pOptions->OpenSubMenu(pPage, false);
    // Taken out of the tree first, so Destroy meets a menu without a place on the screen: it
    // deletes pOptions and pMain instead of bringing one back.
    m_pScreen->RemoveChild(pPage);
    pPage->Destroy();
    EXPECT_TRUE(bOptions);
    EXPECT_TRUE(bMain);
    EXPECT_FALSE(m_pScreen->HasChildren());

    // Clearing the history deletes the chain and keeps the menu.
    bMain = bOptions = false;
    pMain = Menu("Main", 10, 10, &bMain);
    m_pScreen->AddChild(pMain, 0, nullptr, 0, 0, 0);
    pOptions = Menu("Options", 20, 20, &bOptions);
    pMain->OpenSubMenu(pOptions, false);
    pPage = Menu("Page", 0, 0);
    pOptions->OpenSubMenu(pPage, false);
    pPage->ClearMenuHistory();
    EXPECT_TRUE(bOptions);
    EXPECT_TRUE(bMain);
    EXPECT_EQ(pPage->GetPreviousMenu(), nullptr);
    EXPECT_TRUE(InTree(pPage));
}

TEST_F(MenuWindows, AMenuNeverBecomesItsOwnPreviousAndAPreviousMenuLeavesTheTree)
{
    bool bMain = false;
    CWatchedMenu* pMain = Menu("Main", 10, 10, &bMain);
    m_pScreen->AddChild(pMain, 0, nullptr, 0, 0, 0);
    // Three calls that link menus are given the menu itself. Accepting one would hide or close the
    // menu in favour of itself; instead nothing changes.
    pMain->OpenSubMenu(pMain, false);
    pMain->ReplaceWith(pMain, false);
    pMain->SetPreviousMenu(pMain);
    EXPECT_EQ(pMain->GetPreviousMenu(), nullptr);
    EXPECT_TRUE(InTree(pMain));
    EXPECT_TRUE(pMain->IsShown());
    EXPECT_FALSE(bMain);

    // A menu made the previous menu while still shown in the tree is taken out of it, and comes back once.
    CWatchedMenu* pOther = Menu("Other", 50, 50);
    m_pScreen->AddChildInFront(pOther, 0, nullptr, 0, 0, 0);
    pOther->SetPreviousMenu(pMain);
    ASSERT_EQ(pMain->GetParent(), nullptr);
    EXPECT_FALSE(pMain->IsShown());
    pOther->Close();
    EXPECT_EQ(Order(m_pScreen), "Main");
    EXPECT_TRUE(pMain->IsShown());
    EXPECT_EQ(pMain->GetRect().left, 10);
}

TEST_F(MenuWindows, KeysMoveTheFocusAndPressTheDefaultAndCancelButtons)
{
    CWatchedMenu* pMenu = Menu("Menu", 10, 10);
    m_pScreen->AddChild(pMenu, 0, nullptr, 0, 0, 0);
    CInert* pInert = new (__FILE__, __LINE__) CInert;
    CProbe* pItem = Probe("item");
    pItem->SetTabStop(true);
    CProbe* pDefault = Probe("default");
    CProbe* pCancel = Probe("cancel");
    for (CJWindow* p : {static_cast<CJWindow*>(pInert), static_cast<CJWindow*>(pItem)})
        pMenu->AddChild(Sized(p, 0, 0, 5, 5), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pMenu->AddChild(Sized(pDefault, 0, 0, 5, 5), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    pMenu->AddChild(Sized(pCancel, 0, 0, 5, 5), 0, nullptr, 0, 0, CJWindow::kFlagNoGrow);
    ASSERT_TRUE(pInert->HasFocus());

    // Without default and cancel buttons, Enter on an item that does not act and Escape are left to others.
    EXPECT_EQ(pMenu->OnKeyDown(13), 0);
    EXPECT_EQ(pMenu->OnKeyDown(27), 0);
    // A result of 0 means the key was not used, 1 that it was. Key 250 presses the default button
    // once one is set.
    EXPECT_EQ(pMenu->OnKeyDown(250), 0);
    pMenu->SetDefaultButton(pDefault);
    pMenu->SetCancelButton(pCancel);
    EXPECT_EQ(pMenu->OnKeyDown(13), 1);
    EXPECT_EQ(pMenu->OnKeyDown(27), 1);
    EXPECT_EQ(pMenu->OnKeyDown(250), 1);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"default:activate", "cancel:activate", "default:activate"}));

    // Down and Right move on, Up and Left back; Enter on an item that acts activates only it.
    m_Log.clear();
    // Frames are switched off first so that the check after the loop shows the keys switching them
    // on.
    CJWindow::SetFocusFramesVisible(0);
    for (int Key : {10, 12})
    {
        EXPECT_EQ(pMenu->OnKeyDown(Key), 1);
        EXPECT_FALSE(pInert->HasFocus()) << Key;
        // Key 10 is undone by 6 and key 12 by 11, so each round begins and ends with the focus on
        // pInert.
        EXPECT_EQ(pMenu->OnKeyDown(Key == 10 ? 6 : 11), 1);
        EXPECT_TRUE(pInert->HasFocus()) << Key;
    }
    EXPECT_TRUE(CJWindow::AreFocusFramesVisible());
    pMenu->OnKeyDown(10);
    ASSERT_TRUE(pItem->HasFocus());
    EXPECT_EQ(pMenu->OnKeyDown(13), 1);
    // The default button is still set, yet is not logged: the focused item acted on Enter, which
    // ends the key's handling.
    EXPECT_EQ(m_Log, std::vector<std::string>{"item:activate"});
    EXPECT_EQ(pMenu->OnKeyDown('x'), 0);

    // Buttons that leave the menu are forgotten.
    pDefault->Destroy();
    pCancel->Destroy();
    EXPECT_EQ(pMenu->GetDefaultButton(), nullptr);
    EXPECT_EQ(pMenu->GetCancelButton(), nullptr);
    EXPECT_EQ(pMenu->OnKeyDown(27), 0);
}

TEST_F(MenuWindows, BlankMenuWindowDrawsNoSkinAndHasNoTitleArea)
{
    CTitledTheme Theme;
    m_pScreen->SetSkinTheme(&Theme);
    CBlankMenuWindow* pBlank = new (__FILE__, __LINE__) CBlankMenuWindow(m_pScreen, CJString("Blank"));
    CMenuWindow* pSkinned = new (__FILE__, __LINE__) CMenuWindow(m_pScreen, "Skinned");
    m_pScreen->AddChild(Sized(pBlank, 0, 0, 50, 50), 0, nullptr, 0, 0, 0);
    m_pScreen->AddChild(Sized(pSkinned, 100, 0, 50, 50), 0, nullptr, 0, 0, 0);
    EXPECT_EQ(pBlank->GetClientTop(), 0);
    EXPECT_EQ(pSkinned->GetClientTop(), 10);
    EXPECT_EQ(pBlank->IsMenuWindow(), 1);
    m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
    m_pScreen->DrawWindows();
    EXPECT_EQ(Pixel(10, 10), 0);
    // x 110 lies in the skinned window, which spans 100 to 149; full red in 5-6-5 pixels is
    // 0xF800.
    EXPECT_EQ(Pixel(110, 10), 0xF800);
    pBlank->Destroy();
    pSkinned->Destroy();
}

TEST_F(MenuWindows, PictureWindowShowsItsPictureAndStaysPut)
{
    if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
    CFrame Picture;
    Picture.Create(12, 8, 16);
    Picture.FillRect(CRect(0, 0, 12, 8), CColor(0, 0, 255, 255));
    // The picture sits 3 right and 2 down within the window, which first takes the picture's own
    // size, 12 x 8.
    CJPictureWindow* pWindow = new (__FILE__, __LINE__) CJPictureWindow(m_pScreen, &Picture, 3, 2);
    EXPECT_STREQ(pWindow->GetTextChars(), "CJPictureWindow");
    EXPECT_EQ(pWindow->GetWidth(), 12);
    EXPECT_EQ(pWindow->GetHeight(), 8);
    m_pScreen->AddChild(pWindow, 0, nullptr, 0, 0, 0);
    // Larger than the picture, so the pixels around it can be checked: it covers x 20 + 3 = 23 to
    // 34 and y 22 to 29, unstretched.
    pWindow->SetPositionAndSize(20, 20, 30, 30);
    m_Frame.FillRect(CRect(0, 0, 200, 150), CColor(0, 0, 0, 255));
    m_pScreen->DrawWindows();
    EXPECT_EQ(Pixel(23, 22), 0x001F);
    EXPECT_EQ(Pixel(34, 29), 0x001F);
    EXPECT_EQ(Pixel(22, 22), 0);
    EXPECT_EQ(Pixel(35, 29), 0);

    // A drag on its edge resizes nothing, even with a resize grip.
    pWindow->AddResizeControl();
    pWindow->SetPositionAndSize(20, 20, 150, 40); // at least as wide as the title with a grip
    ASSERT_EQ(pWindow->GetRect(), CRect(20, 20, 170, 60));
    // x 169 is the last column inside the window, as the right side 170 is exclusive. Moving or
    // resizing by this drag would change the rectangle.
    Press(169, 25);
    MoveTo(190, 45);
    Release(190, 45);
    EXPECT_EQ(pWindow->GetRect(), CRect(20, 20, 170, 60));

    // Without a picture it keeps the size of its frame set-up.
    CJPictureWindow* pEmpty = new (__FILE__, __LINE__) CJPictureWindow(m_pScreen, nullptr, 0, 0);
    CMenuWindow* pPlain = new (__FILE__, __LINE__) CMenuWindow(m_pScreen, "CJPictureWindow");
    EXPECT_EQ(pEmpty->GetWidth(), pPlain->GetWidth());
    EXPECT_EQ(pEmpty->GetHeight(), pPlain->GetHeight());
    pEmpty->Destroy();
    pPlain->Destroy();
}
