// The message box's text, buttons and closing; the window base's message-box function.
#include "shell/windows/JMessageBox.h"

#include "frames/Font.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JStatic.h"

#include <algorithm>

CJMessageBox::CJMessageBox(const char* Title, const char* Text, CJWindow* pParent)
    : CJFrameWindow(pParent, CJString(Title ? Title : ""))
{
    SetUp(CJString(Text ? Text : ""), pParent, nullptr, nullptr, false);
}

CJMessageBox::CJMessageBox(CJWindow* pParent, const CJString& Title, const CJString& Text, CJWindow* pPlacementWindow,
                           const char* ButtonLabel, CCommand* pCommand, bool bCloseOnCommand)
    : CJFrameWindow(pParent, Title)
{
    SetUp(Text, pPlacementWindow, ButtonLabel, pCommand, bCloseOnCommand);
}

CCommand* CJMessageBox::WithCloseRequest(CCommand* pCommand)
{
    CMultipleCommands* pBoth = new (__FILE__, __LINE__) CMultipleCommands(pCommand);
    // A request, not a close: the button running it is still inside its own click.
    pBoth->Add(new (__FILE__, __LINE__) CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    return pBoth;
}

void CJMessageBox::SetUp(const CJString& Text, CJWindow* pPlacementWindow, const char* ButtonLabel, CCommand* pCommand,
                         bool bCloseOnCommand)
{
    SetModal(true);
    CJString Shown(Text);
    if (m_pFont && m_pFont->GetTextWidth(Text) > 500) Shown = m_pFont->WordWrap(Text, 500);
    // The text is shown as written: a '&' in it (a file's name, a value quoted from a file) marks no shortcut.
    CJStatic* pText = new (__FILE__, __LINE__) CJStatic(this);
    pText->SetInterpretMarkers(0);
    pText->SetText(Shown);
    AddChild(pText, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pDefaultButton =
        new (__FILE__, __LINE__) CJButton(this, ButtonLabel ? CJString(ButtonLabel) : GetOKText(), nullptr);
    if (pCommand) m_pDefaultButton->SetCommand(bCloseOnCommand ? WithCloseRequest(pCommand) : pCommand);
    AddChild(m_pDefaultButton, kPlaceCentredBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_ButtonRow.Add(m_pDefaultButton);
    m_pDefaultButton->SetShortcutKey(13);
    // A short box is still as wide as its title as the skin draws it (a heading font larger than the text's), clear
    // of the border on both sides: narrower, the title is cut at both ends.
    CFont* pTitleFont = GetTitleFont();
    const int TitleWidth =
        pTitleFont && m_Text.IsNotEmpty() ? pTitleFont->GetTextWidth(m_Text) + 2 * m_BorderMargin : 0;
    if (GetWidth() < TitleWidth)
    {
        SetWidth(TitleWidth);
        LayOutButtonRow();
    }
    if (pPlacementWindow)
    {
        pPlacementWindow->AddChild(this, kPlaceCentred, nullptr, kDefault, kDefault, 0);
        pPlacementWindow->ActivateChild(this);
    }
}

int CJMessageBox::OnKeyDown(int Key)
{
    // Closing already (in the next update): a second Enter typed meanwhile must not press a button again, and the
    // box, modal, keeps the key from the windows behind it.
    if (IsCloseRequested()) return 1;
    if (CJWindow::OnKeyDown(Key) || CJWindow::OnShortcutKey(Key)) return 1;
    if ((Key == 13 || Key == 27) && m_pDefaultButton)
    {
        m_pDefaultButton->Activate();
        return 1;
    }
    return 0;
}

void CJMessageBox::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (pFrom && Code == 0)
    {
        // Deferred: the notifying button is still inside its own click.
        RequestClose();
        return;
    }
    CJWindow::OnChildNotify(pFrom, Code);
}

void CJMessageBox::RemoveChild(CJWindow* pChild)
{
    for (u32 i = m_ButtonRow.GetNumItems(); i-- > 0;)
        if (m_ButtonRow[i] == pChild) m_ButtonRow.RemoveAt(i);
    if (pChild == m_pDefaultButton) m_pDefaultButton = nullptr;
    CJFrameWindow::RemoveChild(pChild);
}

CJButton* CJMessageBox::AddButton(const char* Label, CCommand* pCommand)
{
    CJButton* pButton = new (__FILE__, __LINE__) CJButton(this, Label ? Label : "", nullptr);
    if (pCommand) pButton->SetCommand(WithCloseRequest(pCommand));
    AddToButtonRow(pButton);
    return pButton;
}

void CJMessageBox::AddToButtonRow(CJWindow* pControl)
{
    if (!pControl) return;
    // Growing for the new control keeps the box where it was centred.
    const int OldWidth = GetWidth(), Centre2 = 2 * m_Rect.left + OldWidth;
    AddChild(pControl, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_ButtonRow.Add(pControl);
    LayOutButtonRow();
    if (GetWidth() != OldWidth) SetX((Centre2 - GetWidth()) / 2);
}

void CJMessageBox::LayOutButtonRow()
{
    const u32 Count = m_ButtonRow.GetNumItems();
    if (Count == 0) return;
    int Widest = 0;
    for (u32 i = 0; i < Count; ++i)
        Widest = std::max(Widest, m_ButtonRow[i]->GetWidth());
    int Total = m_Gap * static_cast<int>(Count - 1);
    for (u32 i = 0; i < Count; ++i)
    {
        if (m_EqualizeWidths) m_ButtonRow[i]->SetWidth(Widest);
        Total += m_ButtonRow[i]->GetWidth();
    }
    // A row wider than the box would be cut off at both sides.
    if (GetWidth() < Total + 2 * m_BorderMargin) SetWidth(Total + 2 * m_BorderMargin);
    int x = (GetWidth() - Total) / 2;
    const int y = GetHeight() - m_ButtonRow[0]->GetHeight() - m_BorderMargin;
    for (u32 i = 0; i < Count; ++i)
    {
        m_ButtonRow[i]->SetPosition(x, y);
        x += m_ButtonRow[i]->GetWidth() + m_Gap;
    }
}

void CJWindow::ShowMessageBox(CJWindow* pConstructorParent, const CJString& Title, const CJString& Text,
                              int InThisWindow)
{
    CJMessageBox* pBox =
        new (__FILE__, __LINE__) CJMessageBox(pConstructorParent, Title, Text, nullptr, nullptr, nullptr, false);
    pBox->SetModal(true);
    CJWindow* pHost = InThisWindow ? (m_pParent ? m_pParent : this) : GetRootWindow();
    pHost->AddChildInFront(pBox, kPlaceCentred, nullptr, kDefault, kDefault, 0);
}

void CJWindow::ShowMessageBox(const CJString& Title, const CJString& Text)
{
    ShowMessageBox(this, Title, Text, 1);
}
