// The control configuration dialog, its control buttons and the question before changes are lost.
#include "frontend/ConfigControlWindow.h"

#include "files/LocalizedText.h"
#include "foundation/HalClock.h"
#include "foundation/JString.h"
#include "foundation/VirtualArray.h"
#include "game/ConfigControl.h"
#include "game/GameHost.h"
#include "shell/GameBase.h"
#include "shell/Joystick.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JTabControl.h"

#include <algorithm>

namespace
{
const CLocalizedString s_TitleText("Controls Configuration");
const CLocalizedString s_JoystickSetupText(" Joystick Setup and Calibration ");
const CLocalizedString s_ResetText("Reset To Default Controls");
const CLocalizedString s_OkText("    OK    ");
const CLocalizedString s_CancelText(" CANCEL ");
const CLocalizedString s_ControllerText("Controller:");
const CLocalizedString s_MouseText("Mouse");
const CLocalizedString s_JoystickText("Joystick #");
const CLocalizedString s_LoseChangesText("Do you really want to lose your changes?");
const CLocalizedString s_YesText(" Yes ");
const CLocalizedString s_NoText(" No ");
const CLocalizedString s_ErrorTitle("Error");
const CLocalizedString s_NotSavedText("Your controls could not be saved.");
// F1 while this dialog is open only brings it to the front: the dialog that captures opens once this one is closed.
const CLocalizedString s_CaptureElsewhereText(
    "To change a binding, close this window first, then press F1 (in play or in a menu) and click the control there.");

// The label is sized for this many characters before it shows the binding.
const char* const kLabelSizingText = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
// Pages taller than this are reached through their scroll bars.
const int kMaxTabHeight = 300;
const int kKeyBackspace = 8;
const int kKeyDelete = 17;

CScreenWindow* Screen()
{
    return CScreenWindow::Instance();
}

// The dialog open now, if any. Each dialog keeps the set's bindings of the moment it opened for CANCEL: a second one
// over the same set would restore the first one's copy over what the second saved.
CConfigControlWindow* g_pOpenDialog = nullptr;
} // namespace

// The type is registered once, at static initialisation. The dialog's constructor sends this
// message so that the game can supply a window of its own for the dialog.
unsigned CGetConfigControlWindowPluginMessage::s_Type =
    CMessage::RegisterMessageType("CGetConfigControlWindowPluginMessage");

// Opens the dialog in one of two ways: as a submenu of pParent, where a click captures nothing, or
// as a window of the game, where it does. Returns null without a game or a control set, and for a
// parent that is not a menu.
CJWindow* OpenConfigControlWindow(CJWindow* pParent)
{
    CConfigControl* pControls = g_pGame ? g_pGame->GetControls(0) : nullptr;
    if (!pControls) return nullptr;
    // A dialog already asked to close is not handed out again. A new one may then be built while
    // the old one still exists, which the destructor allows for.
    if (g_pOpenDialog && !g_pOpenDialog->IsCloseRequested()) return g_pOpenDialog;
    if (pParent)
    {
        // The cast is made only after IsMenuWindow has confirmed the type; OpenSubMenu needs a
        // menu.
        CMenuWindow* pMenu = pParent->IsMenuWindow() ? static_cast<CMenuWindow*>(pParent) : nullptr;
        if (!pMenu) return nullptr;
        CConfigControlWindow* pDialog = JNEW CConfigControlWindow(pParent, pControls, 0);
        pMenu->OpenSubMenu(pDialog, true);
        return pDialog;
    }
    CConfigControlWindow* pDialog = JNEW CConfigControlWindow(nullptr, pControls, 1);
    g_pGame->AddWindow(pDialog, true);
    return pDialog;
}

// ---- Control button ---------------------------------------------------------------------------------------------

CConfigControlButton::CConfigControlButton(CJWindow* pPage, bool bCaptureAllowed)
    : CJButton(pPage), m_bCaptureAllowed(bCaptureAllowed)
{
}

// Also serves as a refresh: RefreshAll calls it again with the same set and index to read the name
// and binding anew.
void CConfigControlButton::Attach(CConfigControl* pControls, int Index)
{
    m_pControls = pControls;
    m_Index = Index;
    if (pControls) SetText(pControls->GetDisplayName(Index));
    RefreshLabel();
}

void CConfigControlButton::RefreshLabel()
{
    // The constructor attaches the buttons before their labels exist, so the first call ends here.
    if (!m_pLabel) return;
    CJString Text;
    if (m_pControls) m_pControls->GetBindingText(m_Index, Text);
    // Keeps the width taken from kLabelSizingText, so the layout holds whatever the length of the
    // binding.
    m_pLabel->SetTextNoResize(Text);
}

// Starts a capture, which PollCapture ends on a later draw. Window input is suspended meanwhile,
// so that the key or button being bound does not also work the windows; each suspend needs its
// resume, given by PollCapture or the dialog's destructor.
void CConfigControlButton::Click()
{
    if (!m_pControls || !m_bCaptureAllowed) return;
    SetFocusFramesVisible(1);
    m_bCapturing = true;
    if (CScreenWindow* pScreen = Screen()) pScreen->SuspendWindowInput();
    CJButton::Click();
}

void CConfigControlButton::PollCapture()
{
    if (!m_bCapturing || !m_pControls) return;
    int Cancelled = 0;
    // Zero means that the capture is still waiting. The label is reread each time, so it follows
    // the text the set gives during a capture.
    if (!m_pControls->CaptureBinding(m_Index, &Cancelled))
    {
        RefreshLabel();
        return;
    }
    // Input is given back whether the capture was cancelled or not, and before the parent hears of
    // it.
    if (CScreenWindow* pScreen = Screen()) pScreen->ResumeWindowInput();
    m_bCapturing = false;
    m_Pressed = false;
    RefreshLabel();
    // Code 1 makes the dialog refresh every button, not just this one. A cancelled capture changed
    // nothing and is not reported.
    if (!Cancelled) NotifyParent(1);
}

void CConfigControlButton::Draw(CFrameInterface* pFrame)
{
    // Captures advance only as the button is drawn. Polling comes before the blink, so a capture
    // that ends here leaves the button unpressed in this same draw. At 1000 ms the tested bit is
    // set and the button looks pressed; at 1100 ms it is clear.
    PollCapture();
    // A capture blinks the button, 512 ms a phase.
    if (m_bCapturing) m_Pressed = (HalGetMilliseconds() & 0x200) != 0;
    CJButton::Draw(pFrame);
}

int CConfigControlButton::OnKeyDown(int Key)
{
    if (CJButton::OnKeyDown(Key)) return 1;
    // Clears the binding by setting all four parts to zero. This does not depend on
    // m_bCaptureAllowed, so it also works in a dialog opened from a menu.
    if ((Key == kKeyDelete || Key == kKeyBackspace) && m_pControls)
    {
        m_pControls->SetBinding(m_Index, 0, 0, 0, 0);
        RefreshLabel();
        return 1;
    }
    return 0;
}

// ---- Dialog -----------------------------------------------------------------------------------------------------

CConfigControlWindow::CConfigControlWindow(CJWindow* pParent, CConfigControl* pControls, int CaptureAllowed)
    : CMenuWindow(pParent, s_TitleText.GetString()), m_pControls(pControls), m_bCaptureAllowed(CaptureAllowed != 0)
{
    (void)s_JoystickSetupText;
    // From here on OpenConfigControlWindow returns this dialog instead of building a second.
    g_pOpenDialog = this;
    // Unsaved changes are those made while the dialog is open.
    m_pControls->StoreSavedState();

    // The layout goes in passes, each using the sizes of the one before: buttons, common widths,
    // labels beside them, page extents, then the tabs around the pages.
    m_pTabs = JNEW CJTabControl(this);
    CArrayPOD<CJWindow*> Pages;
    // Runs parallel to Pages: the button under which the next one on that page is placed, null
    // while the page is empty.
    CArrayPOD<CConfigControlButton*> LastOnPage;
    const int NumControls = m_pControls->GetNumControls();
    for (int i = 0; i < NumControls; ++i)
    {
        // Each distinct group name gets one page, found again by its text. Groups A, B, A give two
        // pages, the third control going below the first on page A.
        const CJString& Group = m_pControls->GetGroupName(i);
        u32 Page = 0;
        while (Page < Pages.GetNumItems() && Pages[Page]->GetText() != Group)
            ++Page;
        if (Page == Pages.GetNumItems())
        {
            CJWindow* pPage = JNEW CJSolidWindow(this, Group);
            m_pTabs->AddPage(pPage);
            Pages.Add(pPage);
            LastOnPage.Add(nullptr);
        }
        CJWindow* pPage = Pages[Page];
        CConfigControlButton* pButton = JNEW CConfigControlButton(pPage, m_bCaptureAllowed);
        pButton->Attach(m_pControls, i);
        // Must follow Attach, which sets the text that the size is taken from.
        pButton->AutoSize();
        if (LastOnPage[Page])
            pPage->AddChild(pButton, kPlaceBelowReference, LastOnPage[Page], kDefault, kDefault, 0);
        else
            pPage->AddChild(pButton, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
        LastOnPage[Page] = pButton;
        // Every control adds one button in order, so a button's position here is its control's
        // index; RefreshAll relies on that.
        m_Buttons.Add(pButton);
    }
    // Per page every button as wide as the widest.
    for (u32 Page = 0; Page < Pages.GetNumItems(); ++Page)
    {
        // Equal widths make the labels, placed at the buttons' right edges, line up in a column.
        int Widest = 0;
        for (u32 i = 0; i < m_Buttons.GetNumItems(); ++i)
            if (m_Buttons[i]->GetParent() == Pages[Page]) Widest = std::max(Widest, m_Buttons[i]->GetWidth());
        for (u32 i = 0; i < m_Buttons.GetNumItems(); ++i)
            if (m_Buttons[i]->GetParent() == Pages[Page]) m_Buttons[i]->SetWidth(Widest);
    }
    for (u32 i = 0; i < m_Buttons.GetNumItems(); ++i)
    {
        CConfigControlButton* pButton = m_Buttons[i];
        CJStatic* pLabel = JNEW CJStatic(pButton->GetParent(), kLabelSizingText);
        pButton->GetParent()->AddChild(pLabel, kPlaceRightOfReference, pButton, kDefault, kDefault, 0);
        // The label has to be set first, since RefreshLabel does nothing without one.
        pButton->SetLabel(pLabel);
        pButton->RefreshLabel();
    }
    for (u32 Page = 0; Page < Pages.GetNumItems(); ++Page)
    {
        CJWindow* pPage = Pages[Page];
        // Finds the far corner of the page's children. If they reach 400 across and 500 down and
        // the margin is 4, the virtual size becomes 404 by 504.
        int Bottom = 0, Right = 0;
        for (CJWindow* pChild = pPage->GetFrontChild(); pChild; pChild = pChild->GetNextSibling())
        {
            Bottom = std::max(Bottom, static_cast<int>(pChild->GetRect().bottom));
            Right = std::max(Right, static_cast<int>(pChild->GetRect().right));
        }
        pPage->SetVirtualSize(Right + pPage->GetBorderMargin(), Bottom + pPage->GetBorderMargin());
        pPage->EnableScrollBars(true);
    }
    m_pTabs->FitToPages();
    // Only the tab control is cut down; the pages keep their virtual size and scroll.
    if (m_pTabs->GetHeight() > kMaxTabHeight) m_pTabs->SetHeight(kMaxTabHeight);
    // A set without controls has no page to select.
    if (m_pTabs->GetPageCount() > 0) m_pTabs->SelectPage(0, 1);
    AddChild(m_pTabs, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);

    // The lowest window placed so far. The optional parts below move it down, so what follows
    // needs no knowledge of which are present.
    CJWindow* pAbove = m_pTabs;
    CGetConfigControlWindowPluginMessage Message(this);
    // The game may leave m_pResult null, and the dialog then has no extra window.
    if (CGameBase* pGame = GetCurrentGame()) pGame->HandleMessage(&Message);
    if (Message.m_pResult)
    {
        AddChild(Message.m_pResult, kPlaceCentredBelowReference, pAbove, kDefault, kDefault, 0);
        pAbove = Message.m_pResult;
    }

    // Where a click on a control does nothing, the dialog says where bindings are changed.
    if (!m_bCaptureAllowed)
    {
        m_pCaptureElsewhere = JNEW CJStatic(this, s_CaptureElsewhereText.GetString());
        m_pCaptureElsewhere->SetWordWrap(m_pTabs->GetWidth(), -1);
        AddChild(m_pCaptureElsewhere, kPlaceBelowReference, pAbove, kDefault, kDefault, 0);
        pAbove = m_pCaptureElsewhere;
    }

    CJStatic* pControllerLabel = JNEW CJStatic(this, s_ControllerText.GetString());
    AddChild(pControllerLabel, kPlaceBelowReference, pAbove, kDefault, kDefault, 0);
    // Has to come before the menu is made: it fills the list the menu is given and sets
    // m_SelectedController.
    BuildControllerChoices();
    m_pControllerMenu = JNEW CJPopUpMenu(this, m_pControllerNames, 16, nullptr);
    // "Mouse" first, then the joysticks by number.
    m_pControllerMenu->GetList()->m_Sorted = 0;
    m_pControllerMenu->Rebuild();
    AddChild(m_pControllerMenu, kPlaceRightOfReference, pControllerLabel, kDefault, kDefault, 0);
    // Stretches the menu to the right edge of the tabs: an edge at 400 and a menu starting at 120
    // give a width of 280. If the menu starts at or beyond that edge, its own width stays.
    const int Reach = m_pTabs->GetRect().right - m_pControllerMenu->GetRect().left;
    if (Reach > 0) m_pControllerMenu->SetWidth(Reach);
    m_pControllerMenu->SetSelection(m_SelectedController, 1);

    m_pReset = JNEW CJButton(this, s_ResetText.GetString(), nullptr);
    AddChild(m_pReset, kPlaceCentredBelowPrevious, nullptr, kDefault, 6, 0);
    m_pOk = JNEW CJButton(this, s_OkText.GetString(), nullptr);
    AddChild(m_pOk, kPlaceCentredBelowPrevious, nullptr, kDefault, 8, 0);
    // The pair of OK and CANCEL sits about the middle.
    m_pOk->SetPosition(m_pOk->GetRect().left - m_pOk->GetWidth() / 2 + 2 * GetSpacingUnit(), m_pOk->GetRect().top);
    // Added after OK has moved, because its place is taken from OK's rectangle.
    m_pCancel = JNEW CJButton(this, s_CancelText.GetString(), nullptr);
    AddChild(m_pCancel, kPlaceRightOfReference, m_pOk, kDefault, kDefault, 0);

    // Fills in the labels once all the windows exist, and brings the set's controller up to date
    // first.
    RefreshAll();
    SetDefaultButton(m_pOk);
    SetCancelButton(m_pCancel);
    ActivateChild(m_pOk);
}

CConfigControlWindow::~CConfigControlWindow()
{
    // A newer dialog may have registered itself while this one was closing; its pointer must stay.
    if (g_pOpenDialog == this) g_pOpenDialog = nullptr;
    // A dialog that goes during a capture ends it with the old binding (no set reads input while one captures) and
    // gives the windows their input back.
    for (u32 i = 0; i < m_Buttons.GetNumItems(); ++i)
        if (m_Buttons[i]->IsCapturing())
        {
            m_pControls->CancelCapture();
            if (Screen()) Screen()->ResumeWindowInput();
        }
    // The list belongs to the dialog, not to the menu that shows it.
    delete m_pControllerNames;
}

// Fills the names and m_ControllerIds in step: entry 0 is the mouse with id -1, joystick j is
// entry j + 1. With two joysticks the ids are -1, 0, 1, and controller 1 selects entry 2. A
// controller that is not among the joysticks leaves the mouse selected.
void CConfigControlWindow::BuildControllerChoices()
{
    delete m_pControllerNames;
    m_pControllerNames = JNEW CDynamicList;
    m_ControllerIds.FreeAll();
    m_SelectedController = 0;
    m_pControllerNames->Add(s_MouseText.GetString(), 0);
    m_ControllerIds.Add(-1);
    const int Count = GetNumJoysticks();
    for (int j = 0; j < Count; ++j)
    {
        // The joystick's id is not added yet, so the current count is the entry it is about to
        // get.
        if (j == m_pControls->GetControllerId()) m_SelectedController = static_cast<int>(m_ControllerIds.GetNumItems());
        CJString Name, Trimmed;
        const bool bRead = GetJoystickName(j, &Name);
        Trimmed = Name;
        Trimmed.TrimLeft();
        Trimmed.TrimRight();
        // The trimmed copy only tells whether the name is blank; the entry shows the name as read.
        // Without a usable name, joystick 1 is listed by number, as "Joystick #2".
        const bool bNamed = bRead && Trimmed.IsNotEmpty();
        CJString Entry;
        if (bNamed)
        {
            Entry.Format("%d: ", j + 1);
            Entry += Name;
        }
        else
        {
            Entry = s_JoystickText.GetString();
            Entry.AppendFormat("%d", j + 1);
        }
        // Each entry carries its index into m_ControllerIds as its value, and the count must be
        // taken before the id is added.
        m_pControllerNames->Add(Entry, static_cast<unsigned>(m_ControllerIds.GetNumItems()));
        m_ControllerIds.Add(j);
    }
}

void CConfigControlWindow::RefreshAll()
{
    // Comes before the buttons, so that their labels are read from the refreshed set.
    m_pControls->RefreshController();
    for (u32 i = 0; i < m_Buttons.GetNumItems(); ++i)
        m_Buttons[i]->Attach(m_pControls, static_cast<int>(i));
}

void CConfigControlWindow::Draw(CFrameInterface* pFrame)
{
    // Checked on every draw, before the windows are painted, so a change shows at once.
    if (m_pControls->PollControllerChange()) RefreshAll();
    CMenuWindow::Draw(pFrame);
}

// Returns false while changes are unsaved: the dialog stays and the question decides. Yes leads to
// DiscardChanges, No leaves everything as it was.
bool CConfigControlWindow::Close()
{
    if (m_pControls->HasUnsavedChanges())
    {
        // Asked once: the close request is answered by the question.
        m_CloseRequested = 0;
        CConfirmCancelWindow* pQuestion = JNEW CConfirmCancelWindow(this);
        // The question becomes a sibling in front of the dialog, modal so that it must be answered
        // first. Without a parent nothing can hold it, and it is freed here.
        if (CJWindow* pParent = GetParent())
        {
            pParent->AddChildInFront(pQuestion, kPlaceCentred, nullptr, kDefault, kDefault, 0);
            pQuestion->SetModal(true);
            pParent->ActivateChild(pQuestion);
        }
        else
            delete pQuestion;
        return false;
    }
    return CMenuWindow::Close();
}

void CConfigControlWindow::DiscardChanges()
{
    // Restoring comes first, so that Close finds no unsaved changes and does not ask again.
    m_pControls->RestoreSavedState();
    RequestClose();
}

// Code 0 is a button's click, code 1 a changed choice or binding. CANCEL only requests closing;
// Close itself asks about lost changes.
void CConfigControlWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code == 0 && pFrom == m_pCancel)
        RequestClose();
    else if (Code == 0 && pFrom == m_pOk)
    {
        if (m_pControls->HasUnsavedChanges())
        {
            // Not saved: the window stays open with the changes, to try again or to cancel them.
            if (!m_pControls->SaveBindings(nullptr))
            {
                ShowMessageBox(this, s_ErrorTitle.GetString(), s_NotSavedText.GetString(), 1);
                return;
            }
            // The saved bindings become the state to compare with, otherwise Close would still see
            // changes and ask.
            m_pControls->StoreSavedState();
        }
        RequestClose();
    }
    else if (Code == 0 && pFrom == m_pReset)
    {
        // The defaults are not written to disk here: OK saves them, and CANCEL can still bring
        // back the earlier bindings.
        m_pControls->RestoreDefaults();
        RefreshAll();
    }
    else if (Code == 1 && pFrom == m_pControllerMenu)
    {
        // The value is an index into m_ControllerIds, not a controller id, and is checked at both
        // ends before use. Entry 0 passes -1, the mouse.
        const intptr_t Entry = m_pControllerMenu->GetSelectedItem();
        if (Entry >= 0 && static_cast<u32>(Entry) < m_ControllerIds.GetNumItems())
            m_pControls->SetController(m_ControllerIds[static_cast<u32>(Entry)]);
        RefreshAll();
    }
    else if (Code == 1 && dynamic_cast<CConfigControlButton*>(pFrom))
        RefreshAll();
    else
        CMenuWindow::OnChildNotify(pFrom, Code);
}

// ---- Question ---------------------------------------------------------------------------------------------------

CConfirmCancelWindow::CConfirmCancelWindow(CConfigControlWindow* pOwner) : CMenuWindow(nullptr), m_pOwner(pOwner)
{
    CJStatic* pQuestion = JNEW CJStatic(this, s_LoseChangesText.GetString());
    AddChild(pQuestion, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pYes = JNEW CJButton(this, s_YesText.GetString(), nullptr);
    AddChild(m_pYes, kPlaceCentredBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pYes->SetPosition(m_pYes->GetRect().left - m_pYes->GetWidth() / 2 + 2 * GetSpacingUnit(), m_pYes->GetRect().top);
    m_pNo = JNEW CJButton(this, s_NoText.GetString(), nullptr);
    AddChild(m_pNo, kPlaceRightOfReference, m_pYes, kDefault, kDefault, 0);
    // No is both the default and the cancel button, so changes are lost only by choosing Yes.
    SetDefaultButton(m_pNo);
    SetCancelButton(m_pNo);
    // Runs once both buttons exist, so that each can be given a key.
    AssignShortcutKeys();
    ActivateChild(m_pNo);
}

void CConfirmCancelWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code != 0) return;
    if (pFrom == m_pYes)
    {
        // m_pOwner is read after this request, so the request must not delete the question at
        // once. The owner must also outlive the question, which holds only a plain pointer to it.
        RequestClose();
        m_pOwner->DiscardChanges();
    }
    else if (pFrom == m_pNo)
        RequestClose();
}
