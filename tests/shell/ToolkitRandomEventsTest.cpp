// Random event sequences over a busy window tree: frame windows with buttons whose commands destroy windows,
// open message boxes and context menus; a menu bar with pull-downs; a combo box; a list box over a tree; an edit
// field. Each seed drives pointer moves, presses, releases, whole clicks between updates, keys and whole-window
// deletions, drawing every step. Under the sanitizers a use after free or a crash in any of them fails the run; the
// seed reproduces it (TOOLKIT_SEEDS and TOOLKIT_FIRST_SEED pick other seeds).
#include "TestTree.h"
#include "WindowTreeFixture.h"
#include "foundation/VirtualArray.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/JMessageBox.h"

#include <cstdlib>
#include <functional>
#include <random>

namespace
{
class CLambda : public CCommand
{
public:
    explicit CLambda(std::function<void()> f) : m_f(std::move(f)) {}
    void Execute() override
    {
        // Counted before the call, because the function may destroy the window that holds this
        // command; nothing of the object is touched afterwards.
        ++s_Runs;
        m_f();
    }
    static inline int s_Runs = 0;
    std::function<void()> m_f;
};

class ToolkitRandomEvents : public WindowTree
{
protected:
    void SetUp() override
    {
        WindowTree::SetUp();
        // The skip returns from SetUp, so without the font neither the screen frame nor the lists
        // are filled.
        if (!UseFont(12.0f)) GTEST_SKIP() << "no DejaVu Sans";
        // The random positions in the test are drawn from this same 320 by 240 area, so the two
        // must change together.
        m_Frame.Create(320, 240, 16);
        m_pScreen->SetFrame(&m_Frame);
        for (int i = 0; i < 30; ++i)
            m_Items.Add(("Item " + std::to_string(i)).c_str(), 0u);
        // Nodes 1 to 4 hang under the root and later ones under i % 5: node 7 goes under 2, node
        // 10 under the root. A parent always has a smaller index than its child, so no cycle can
        // arise.
        for (int i = 1; i < 40; ++i)
            m_Tree.Add(("Node " + std::to_string(i)).c_str(), i < 5 ? 0 : (i % 5));
    }
    CCommand* Do(std::function<void()> f) { return new (__FILE__, __LINE__) CLambda(std::move(f)); }

    // Builds a pull-down with a submenu. The commands hold pVictim as a bare pointer, so they may
    // run only while that window lives. Both callers pass the dialog the menu belongs to, so Close
    // owner and Kill destroy the menu's own surroundings while its command is still running.
    CJPullDownMenu* Menu(CJWindow* pParent, CJWindow* pVictim)
    {
        CJPullDownMenu* pMenu = new (__FILE__, __LINE__) CJPullDownMenu(pParent);
        auto Item = [&](CJMenu* pM, const char* Text, CCommand* pC) {
            CJTextMenuItem* p = new (__FILE__, __LINE__) CJTextMenuItem(pM, Text, pC, 0);
            pM->AddItem(p);
            return p;
        };
        Item(pMenu, "&Close owner", Do([pVictim] { pVictim->Destroy(); }));
        Item(pMenu, "&Box", Do([this] { Box(); }));
        Item(pMenu, "&Nothing", nullptr);
        CJTextMenuItem* pSubItem = Item(pMenu, "&Sub", nullptr);
        CJPullDownMenu* pSub = new (__FILE__, __LINE__) CJPullDownMenu(pMenu);
        Item(pSub, "&Kill", Do([pVictim] { pVictim->Destroy(); }));
        Item(pSub, "&Quit all", Do([this] { DestroyAll(); }));
        pSubItem->SetSubMenu(pSub, 1);
        return pMenu;
    }
    // Kill destroys the box from inside the command of its own button, and Again stacks another
    // box on top while the first stays open.
    void Box()
    {
        CJMessageBox* pBox = new (__FILE__, __LINE__) CJMessageBox("Box", "A message", m_pScreen);
        pBox->AddButton("Kill", Do([pBox] { pBox->Destroy(); }));
        pBox->AddButton("Again", Do([this] { Box(); }));
    }
    void DestroyAll()
    {
        // The front child is fetched afresh each time, since destroying one window may take others
        // with it. The loop ends only if Destroy unlinks the window from the screen at once.
        while (CJWindow* p = m_pScreen->GetFrontChild())
            p->Destroy();
    }
    // Builds one dialog with every kind of control, each placed relative to one added before it,
    // and attaches it to the screen last, when its children are complete. All dialogs share
    // m_Items and m_Tree.
    void Dialog(int x, int y)
    {
        CJFrameWindow* pWindow = new (__FILE__, __LINE__) CJFrameWindow(nullptr, CJString("Dialog"));
        CJMenuBar* pBar = new (__FILE__, __LINE__) CJMenuBar(pWindow);
        CJTextMenuItem* pFile = new (__FILE__, __LINE__) CJTextMenuItem(pBar, "&File", nullptr, 0);
        pBar->AddItem(pFile);
        pFile->SetSubMenu(Menu(pBar, pWindow), 1);
        pWindow->AddChild(pBar, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        CJButton* pKill = new (__FILE__, __LINE__) CJButton(pWindow, "Kill", nullptr);
        pKill->SetCommand(Do([pWindow] { pWindow->Destroy(); }));
        pWindow->AddChild(pKill, 7, pBar, CJWindow::kDefault, CJWindow::kDefault, 0);
        CJButton* pCtx = new (__FILE__, __LINE__) CJButton(pWindow, "Menu", nullptr);
        pCtx->SetCommand(Do([this, pWindow] {
            // A new menu is built on each press, so several can exist for the same dialog. It
            // becomes a sibling of the dialog, not a child.
            CJPullDownMenu* pM = Menu(pWindow, pWindow);
            pWindow->AddSiblingInFront(pM, 22);
        }));
        pWindow->AddChild(pCtx, 13, pKill, 3, CJWindow::kDefault, 0);
        CJComboBox* pCombo = new (__FILE__, __LINE__) CJComboBox(pWindow, &m_Items, 10, nullptr);
        pWindow->AddChild(pCombo, 7, pKill, CJWindow::kDefault, CJWindow::kDefault, 0);
        CJListBox* pList = new (__FILE__, __LINE__) CJListBox(pWindow, &m_Tree, nullptr, 12, 1);
        pList->SetHeight(60);
        pWindow->AddChild(pList, 7, pCombo, CJWindow::kDefault, CJWindow::kDefault, 0);
        CJEdit* pEdit = new (__FILE__, __LINE__) CJEdit(pWindow, CJString("edit"));
        pWindow->AddChild(pEdit, 7, pList, CJWindow::kDefault, CJWindow::kDefault, 0);
        pWindow->AddCloseButton();
        m_pScreen->AddChild(pWindow, 0, nullptr, x, y, CJWindow::kFlagPixels);
        m_pScreen->ActivateChild(pWindow);
    }
    CDynamicList m_Items;
    CTestTree m_Tree;
};

// ASan reports the first use after free with the seed printed before it.
TEST_F(ToolkitRandomEvents, NoCrashOrUseAfterFreeUnderRandomInput)
{
    // A value that is not a number reads as 0, and 0 seeds makes the test pass without running
    // anything. To repeat seed 7 alone, set the first seed to 7 and the number of seeds to 1.
    const int Seeds = std::getenv("TOOLKIT_SEEDS") ? std::atoi(std::getenv("TOOLKIT_SEEDS")) : 12;
    const int First = std::getenv("TOOLKIT_FIRST_SEED") ? std::atoi(std::getenv("TOOLKIT_FIRST_SEED")) : 1;
    const int Keys[] = {6, 10, 13, 20, 27, 9, 32, 'a', 'k', 'b', 's', 'q', 'N', 8, 127};
    for (int Seed = First; Seed < First + Seeds; ++Seed)
    {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        // Printed at once as well, because the trace above appears only with a failed expectation
        // and not when a sanitizer ends the process.
        std::fprintf(stderr, "seed %d\n", Seed);
        std::mt19937 Rng(static_cast<unsigned>(Seed));
        // A plain remainder is used because the generator's sequence is fixed by the standard,
        // while the results of the library's distributions may differ between implementations. n
        // must not be 0.
        auto R = [&](int n) { return static_cast<int>(Rng() % static_cast<unsigned>(n)); };
        DestroyAll();
        Dialog(5, 5);
        for (int StepNo = 0; StepNo < 400; ++StepNo)
        {
            // Both are drawn on every step, even when the action ignores them. Adding, removing or
            // reordering any draw changes what every seed does from there on.
            const int x = R(320), y = R(240);
            switch (R(10))
            {
            case 0:
            case 1:
                MoveTo(x, y);
                break;
            case 2:
                Press(x, y);
                break;
            case 3:
                // Press and release both before the update: the click is delivered whole.
                MouseState::Instance().SetPositionFromEvent(x, y);
                MouseState::Instance().m_PressedButtons |= MouseState::kButtonLeft;
                MouseState::Instance().m_Buttons &= ~static_cast<u32>(MouseState::kButtonLeft);
                Step();
                break;
            case 4:
            case 5:
                Release(x, y);
                break;
            case 6:
                Type(Keys[R(static_cast<int>(sizeof Keys / sizeof Keys[0]))]);
                break;
            case 7:
                MouseState::Instance().SetPositionFromEvent(x, y);
                // Toggles the right button, so it may stay down across many other steps before
                // this case comes up again.
                MouseState::Instance().m_Buttons ^= MouseState::kButtonRight;
                Step();
                break;
            case 8:
                // A quarter of these steps open a dialog, a third of the rest (another quarter)
                // open a box, and the remaining half only update. Windows thus pile up slowly over
                // the 400 steps.
                if (R(4) == 0)
                    Dialog(x % 200, y % 120);
                else if (R(3) == 0)
                    Box();
                else
                    Step();
                break;
            default:
                if (R(6) == 0)
                {
                    // Delete a random top-level window between updates.
                    int n = 0;
                    for (CJWindow* p = m_pScreen->GetFrontChild(); p; p = p->GetNextSibling())
                        ++n;
                    // The screen can be empty after Quit all or earlier deletions, and R(0) would
                    // divide by zero.
                    if (n)
                    {
                        int k = R(n);
                        CJWindow* p = m_pScreen->GetFrontChild();
                        // k is below n and the list has not changed since it was counted, so p
                        // cannot become null here.
                        while (k--)
                            p = p->GetNextSibling();
                        p->Destroy();
                    }
                }
                Step();
                break;
            }
            m_pScreen->DrawWindows();
        }
        // The mouse state outlives the seed, so the buttons are cleared and one more update lets
        // the windows see it. A button left down would otherwise make the next seed depend on this
        // one.
        MouseState::Instance().m_Buttons = 0;
        MouseState::Instance().m_PressedButtons = 0;
        Step();
    }
    // Totals all seeds. Nothing is expected of it, but a count near 0 would tell that the random
    // input hardly reached the commands.
    std::fprintf(stderr, "commands run: %d\n", CLambda::s_Runs);
}
} // namespace
