// The round-set editor window: the list of the current set's rounds and the commands that rearrange them.
#include "leveleditor/RoundSetEditorWindow.h"

#include "building/RoundValidation.h"
#include "files/LocalizedText.h"
#include "foundation/HalPath.h"
#include "foundation/Log.h"
#include "frames/Font.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "object/Command.h"
#include "object/ObjectClipboard.h"
#include "object/Translator.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/GameBase.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JHeader.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/ScreenWindow.h"
#include "sprites/Background.h"

#include <algorithm>
#include <cstdio>

namespace
{
const CLocalizedString s_EditText("Edit");
const CLocalizedString s_CopyText("Copy");
const CLocalizedString s_CopyAllText("Copy All");
const CLocalizedString s_PasteText("Paste");
const CLocalizedString s_CheckPointText("CP", "Check Point");
const CLocalizedString s_NumberText("#", "Number sign used for level number or round number");
const CLocalizedString s_NameText("Name");
const CLocalizedString s_EnvironmentText("Environment");
const CLocalizedString s_TitleText("Rounds");
const CLocalizedString s_ErrorsText("Errors");
const CLocalizedString s_MoveUpText("%s[UpArrow] Move Up %s[UpArrow]");
const CLocalizedString s_MoveDownText("%s[DownArrow] Move Down %s[DownArrow]");
const CLocalizedString s_InsertText("Insert");
const CLocalizedString s_DeleteText("Delete");

constexpr int kListWidth = 500;
constexpr int kListHeight = 360;
constexpr int kNameColumn = 2;
constexpr int kErrorsColumn = 4;
constexpr unsigned kUpArrow = 0x25B2;   // a black up-pointing triangle
constexpr unsigned kDownArrow = 0x25BC; // a black down-pointing triangle

CPlayfield* Playfield()
{
    return GetPlayfield();
}

int CurrentRoundIndex()
{
    CPlayfield* pPlayfield = Playfield();
    return pPlayfield ? pPlayfield->m_RoundIndex : -1;
}

void SetCurrentRoundIndex(int Index)
{
    if (CPlayfield* pPlayfield = Playfield()) pPlayfield->m_RoundIndex = Index;
}

CJString ArrowCaption(const CJString& Text, const char* Placeholder, unsigned Arrow)
{
    CJString Caption(Text);
    Caption.ReplaceAll(Placeholder, CJString(static_cast<int>(Arrow), 1));
    return Caption;
}

void PlayErrorSound()
{
    PlayInterfaceSound("Player Error.wav");
}

// Field Index of a row's tab-separated text.
CJString RowField(const CJString& Row, int Index)
{
    int Start = 0;
    for (int i = 0; i < Index; ++i)
    {
        const int Tab = Row.FindChar('\t', Start);
        if (Tab < 0) return CJString();
        Start = Tab + 1;
    }
    int End = Row.FindChar('\t', Start);
    if (End < 0) End = Row.GetLen();
    return Row.Mid(Start, End - Start);
}

// The background's item name without its folder.
CJString EnvironmentName(const CBrickLayout* pLayout)
{
    if (!pLayout) return CJString();
    const char* pName = CBackgroundDefinitionList::Instance()->GetItemName(pLayout->m_BackgroundType);
    return CJString(pName ? HalGetFileNameFromPath(pName) : "");
}
} // namespace

CJString GetRoundErrorsText(CBrickLayout* pLayout, bool bLastRound)
{
    CJString Errors;
    CRingCounter Rings;
    Rings.Test(pLayout);
    if (!Rings.m_Passed) Errors.AppendWithSeparator(", ", "missing rings");
    if (bLastRound && Rings.HasExtraRings()) Errors.AppendWithSeparator(", ", "Last round has extra rings");
    CBadBricksCounter BadBricks;
    BadBricks.Test(pLayout);
    if (BadBricks.m_Message.IsNotEmpty()) Errors.AppendWithSeparator(CJString(", "), BadBricks.m_Message);
    if (Errors.IsEmpty()) Errors = "none";
    return Errors;
}

int CRoundSetEditorWindow::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    const int Result = CJFrameWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor);
    // The bound is the screen, not the parent: the level editor's window reaches far past the screen's edges.
    CJWindow* pScreen = CScreenWindow::Instance();
    if (!pScreen || !GetParent()) return Result;
    const CRect Bounds = pScreen->GetAbsoluteRect();
    const CRect Shown = GetAbsoluteRect();
    const int x = std::clamp(Shown.left, Bounds.left, std::max(Bounds.left, Bounds.right - Shown.Width()));
    const int y = std::clamp(Shown.top, Bounds.top, std::max(Bounds.top, Bounds.bottom - Shown.Height()));
    if (x != Shown.left || y != Shown.top) SetPosition(GetRect().left + x - Shown.left, GetRect().top + y - Shown.top);
    return Result;
}

CRoundSetEditorWindow::CRoundSetEditorWindow(CJWindow* pParent) : CJFrameWindow(pParent, s_TitleText.GetString())
{
    m_bShowErrors = true;
    AddCloseButton();
    m_bCanSave = CanSaveObject(GetCurrentRoundSet());

    CFont* pFont = GetFont();
    m_pHeader = JNEW CJHeader(this);
    m_pHeader->AddColumn(s_NumberText.GetString(), 30, pFont, 2, 0, 0);
    m_pHeader->AddColumn(s_CheckPointText.GetString(), 20, pFont, 0, 1, 0);
    // The environment's title is read whole; the name column gives up the room it needs.
    const int EnvironmentWidth = std::max(75, pFont ? pFont->GetTextWidth(s_EnvironmentText.GetString()) + 12 : 75);
    m_pHeader->AddColumn(s_NameText.GetString(), 225 - (EnvironmentWidth - 75), pFont, 0, 1, 0);
    m_pHeader->AddColumn(s_EnvironmentText.GetString(), EnvironmentWidth, pFont, 0, 1, 0);
    if (m_bShowErrors) m_pHeader->AddColumn(s_ErrorsText.GetString(), 125, pFont, 0, 1, 0);
    m_pHeader->SetWidth(kListWidth);
    AddChild(m_pHeader, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);

    m_pList = JNEW CJListBox(this, &m_Rows, nullptr, 30, 0);
    m_pList->SetHeader(m_pHeader);
    FillList();
    m_pList->SetSize(kListWidth, kListHeight);
    AddChild(m_pList, kPlaceBelowReference, m_pHeader, 0, 1, 0);
    SelectRow(CurrentRoundIndex());

    struct SButton
    {
        CJButton** ppButton;
        CJString Caption;
        void (CRoundSetEditorWindow::*pCommand)();
    };
    const SButton Buttons[] = {
        {&m_pEditButton, s_EditText.GetString(), &CRoundSetEditorWindow::EditSelectedRound},
        {&m_pMoveUpButton, ArrowCaption(s_MoveUpText, "%s[UpArrow]", kUpArrow), &CRoundSetEditorWindow::MoveUp},
        {&m_pMoveDownButton, ArrowCaption(s_MoveDownText, "%s[DownArrow]", kDownArrow),
         &CRoundSetEditorWindow::MoveDown},
        {&m_pInsertButton, s_InsertText.GetString(), &CRoundSetEditorWindow::InsertRound},
        {&m_pDeleteButton, s_DeleteText.GetString(), &CRoundSetEditorWindow::DeleteRound},
        {&m_pCopyButton, s_CopyText.GetString(), &CRoundSetEditorWindow::CopyRound},
        {&m_pCopyAllButton, s_CopyAllText.GetString(), &CRoundSetEditorWindow::CopyAllRounds},
        {&m_pPasteButton, s_PasteText.GetString(), &CRoundSetEditorWindow::PasteRounds},
    };
    // The buttons share the width of the widest, set before they are placed so that the window grows to fit them.
    int Widest = 0;
    for (const SButton& Button : Buttons)
    {
        CJButton* pButton = JNEW CJButton(this, Button.Caption, nullptr);
        pButton->SetJustification(0);
        pButton->SetCommand(JNEW CObjectFunctionCommand<CRoundSetEditorWindow>(this, Button.pCommand));
        Widest = std::max(Widest, pButton->GetWidth());
        *Button.ppButton = pButton;
    }
    for (const SButton& Button : Buttons)
    {
        CJButton* pButton = *Button.ppButton;
        pButton->SetWidth(Widest);
        if (pButton == m_pEditButton)
            AddChild(pButton, kPlaceRightOfReference, m_pList, kDefault, kDefault, 0);
        else
            AddChild(pButton, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    }
    // The errors column is narrow: the selected round's problems are shown whole below the list.
    m_pErrorsLine = JNEW CJStatic(this, "");
    m_pErrorsLine->SetWordWrap(kListWidth, -1);
    AddChild(m_pErrorsLine, kPlaceBelowReference, m_pList, 0, kDefault, 0);
    UpdateErrorsLine();
    FitErrorsColumn();
}

void CRoundSetEditorWindow::FitErrorsColumn()
{
    CFont* pFont = GetFont();
    CJHeaderColumn* pName = m_pHeader->GetColumn(kNameColumn);
    CJHeaderColumn* pErrors = m_pHeader->GetColumn(kErrorsColumn);
    // Not before the window is built: the buttons move with the list's right edge.
    if (!pFont || !pName || !pErrors || !m_pErrorsLine) return;
    // A field is drawn from the list's own margin and the column's text margin, and ends a text margin before the
    // column's right edge, or "..." takes the place of its last letters.
    CPoint First;
    m_pList->GetRowPosition(0, &First);
    const int Margins = First.x + 2 * m_pHeader->GetTextMargin();
    int NameWidth = pFont->GetTextWidth(pName->Title);
    int ErrorsWidth = pFont->GetTextWidth(pErrors->Title);
    for (unsigned i = 0; i < m_pList->GetNumRows(); ++i)
    {
        const CJString Row = m_pList->GetRowText(static_cast<int>(i));
        NameWidth = std::max(NameWidth, pFont->GetTextWidth(RowField(Row, kNameColumn)));
        ErrorsWidth = std::max(ErrorsWidth, pFont->GetTextWidth(RowField(Row, kErrorsColumn)));
    }
    const int Missing = ErrorsWidth + Margins - pErrors->Width;
    if (Missing <= 0) return;
    const int FromName = std::clamp(pName->Width - (NameWidth + Margins), 0, Missing);
    // Past the screen's width the window could not be seen whole: the line below the list still shows the selected
    // round's problems whole.
    const CJWindow* pScreen = CScreenWindow::Instance();
    const int Room = pScreen ? std::max(0, pScreen->GetAbsoluteRect().Width() - GetWidth()) : Missing;
    const int Grow = std::min(Missing - FromName, Room);
    if (FromName + Grow == 0) return;
    m_pHeader->SetColumnWidth(kNameColumn, pName->Width - FromName, 0);
    m_pHeader->SetColumnWidth(kErrorsColumn, pErrors->Width + FromName + Grow, 0);
    if (Grow == 0) return;
    m_pHeader->SetWidth(m_pHeader->GetWidth() + Grow);
    m_pList->SetWidth(m_pList->GetWidth() + Grow);
    for (CJButton* pButton : {m_pEditButton, m_pMoveUpButton, m_pMoveDownButton, m_pInsertButton, m_pDeleteButton,
                              m_pCopyButton, m_pCopyAllButton, m_pPasteButton})
        pButton->SetX(pButton->GetRect().left + Grow);
    m_pErrorsLine->SetWordWrap(m_pList->GetWidth(), -1);
    SetWidth(GetWidth() + Grow);
    // A window grown past the screen's right edge moves left.
    if (pScreen && GetParent())
    {
        const int Over = GetAbsoluteRect().right - pScreen->GetAbsoluteRect().right;
        if (Over > 0) SetPosition(GetRect().left - Over, GetRect().top);
    }
}

void CRoundSetEditorWindow::Update(float Seconds)
{
    // First: a window asked to close goes in its update.
    if (!IsCloseRequested()) UpdateErrorsLine();
    CJFrameWindow::Update(Seconds);
}

void CRoundSetEditorWindow::UpdateErrorsLine()
{
    if (!m_pErrorsLine || !m_bShowErrors) return;
    const int Row = GetSelectedRow();
    CRoundSet* pSet = GetCurrentRoundSet();
    CJString Text;
    if (Row >= 0 && static_cast<unsigned>(Row) < pSet->GetNumRounds())
    {
        Text.Format("%s %d: ", s_ErrorsText.GetString().GetpChars(), Row + 1);
        Text += GetRoundErrorsText(pSet->GetRound(Row), static_cast<unsigned>(Row) + 1 == pSet->GetNumRounds());
    }
    if (Text.Compare(m_pErrorsLine->GetText()) == 0) return;
    m_pErrorsLine->SetText(Text);
    GrowToFitChild(m_pErrorsLine, kDefault);
}

CRoundSetEditorWindow::~CRoundSetEditorWindow()
{
    // The rows go with this window. The set was saved (or kept aside) by whatever closed the window: its own close, or
    // the level editor's (SaveRound, CloseLevelEditor).
    m_pList->SetVirtualArray(nullptr, nullptr);
}

bool CRoundSetEditorWindow::Close()
{
    if (!SaveSet(true))
    {
        // Refused: the window stays with the changes, and a later close tries again.
        m_CloseRequested = 0;
        return false;
    }
    return CJFrameWindow::Close();
}

bool CRoundSetEditorWindow::SaveSet(bool bShowFailure)
{
    if (!m_bChanged) return true;
    CRoundSet* pSet = GetCurrentRoundSet();
    if (SaveObject(pSet))
    {
        m_bChanged = false;
        return true;
    }
    CJString FileName;
    if (!GetObjectFileName(pSet, &FileName)) FileName = "(no file)";
    Log(ELogLevel::Error, "Saving the round set to \"%s\" failed",
        EscapeForReport(FileName.GetpChars(), 1024).GetpChars());
    if (bShowFailure)
    {
        CJString Text;
        Text.Format("The round set's list of rounds could not be saved to \"%s\". The round list stays open with your "
                    "changes: close it, or quit, again once the file can be written.",
                    SavedFileForDisplay(pSet).GetpChars());
        // In the screen: the level editor, this window's parent, reaches far past the screen, and a box centred on
        // it would be out of sight.
        ShowMessageBox(this, CJString("Round Set Not Saved"), Text, 0);
    }
    return false;
}

int CRoundSetEditorWindow::OnKeyDown(int Key)
{
    if (IsCloseRequested()) return 1;
    if (CJFrameWindow::OnKeyDown(Key) || CJWindow::OnShortcutKey(Key)) return 1;
    // Deferred: the close happens in the next update, after the key has been handled.
    if (Key == 27) RequestClose();
    return 1;
}

void CRoundSetEditorWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code == 0 && pFrom && pFrom == m_pList)
    {
        EditSelectedRound();
        return;
    }
    CJFrameWindow::OnChildNotify(pFrom, Code);
}

void CRoundSetEditorWindow::FillList()
{
    m_Rows.RemoveAll();
    CRoundSet* pSet = GetCurrentRoundSet();
    const unsigned Count = pSet->GetNumRounds();
    for (unsigned i = 0; i < Count; ++i)
    {
        CBrickLayout* pLayout = pSet->GetRound(static_cast<int>(i));
        CJString Row;
        Row.AppendInt(static_cast<int>(i) + 1, 0, 0);
        Row += (i % 10 == 0) ? "\t*\t" : "\t\t";
        if (pLayout) Row += pLayout->m_DisplayName.GetLocalized();
        Row += "\t";
        Row += EnvironmentName(pLayout);
        if (m_bShowErrors)
        {
            Row += "\t";
            Row += GetRoundErrorsText(pLayout, i + 1 == Count);
        }
        m_Rows.Add(Row, i);
    }
    // The rows always stand in round order, whatever column title is clicked.
    m_pList->m_Sorted = 0;
    m_pList->SetVirtualArray(&m_Rows, nullptr);
    FitErrorsColumn();
}

int CRoundSetEditorWindow::GetSelectedRow() const
{
    const int Row = m_pList->GetSelection();
    return (Row >= 0 && static_cast<unsigned>(Row) < m_pList->GetNumRows()) ? Row : -1;
}

void CRoundSetEditorWindow::SelectRow(int Row)
{
    if (Row >= 0 && static_cast<unsigned>(Row) < m_pList->GetNumRows()) m_pList->SelectRow(Row, 1);
}

void CRoundSetEditorWindow::ShiftCurrentRoundAfter(int Position, int Count)
{
    // The round the level editor works on moves down when rounds go in at or before its place, so the editor keeps
    // working on the same round.
    const int Current = CurrentRoundIndex();
    if (Current >= 0 && Current >= Position) SetCurrentRoundIndex(Current + Count);
}

void CRoundSetEditorWindow::SwapRounds(unsigned A, unsigned B)
{
    GetCurrentRoundSet()->SwapRounds(A, B);
    m_bChanged = true;
    const int Current = CurrentRoundIndex();
    if (Current == static_cast<int>(A))
        SetCurrentRoundIndex(static_cast<int>(B));
    else if (Current == static_cast<int>(B))
        SetCurrentRoundIndex(static_cast<int>(A));
    FillList();
}

void CRoundSetEditorWindow::MoveUp()
{
    const int Row = GetSelectedRow();
    if (!m_bCanSave || Row <= 0) return;
    SwapRounds(static_cast<unsigned>(Row), static_cast<unsigned>(Row - 1));
    SelectRow(Row - 1);
}

void CRoundSetEditorWindow::MoveDown()
{
    const int Row = GetSelectedRow();
    if (!m_bCanSave || Row < 0 || static_cast<unsigned>(Row) + 1 >= m_pList->GetNumRows()) return;
    SwapRounds(static_cast<unsigned>(Row), static_cast<unsigned>(Row + 1));
    SelectRow(Row + 1);
}

void CRoundSetEditorWindow::InsertRound()
{
    if (!m_bCanSave) return;
    const int Selected = GetSelectedRow();
    const int Position = Selected >= 0 ? Selected : static_cast<int>(m_pList->GetNumRows());
    GetCurrentRoundSet()->InsertRound(static_cast<unsigned>(Position), nullptr);
    m_bChanged = true;
    ShiftCurrentRoundAfter(Position, 1);
    FillList();
}

void CRoundSetEditorWindow::DeleteRound()
{
    const int Row = GetSelectedRow();
    if (!m_bCanSave || Row < 0 || m_pList->GetNumRows() <= 1) return;
    const int Current = CurrentRoundIndex();
    if (Row == Current) return;
    GetCurrentRoundSet()->RemoveRound(static_cast<unsigned>(Row));
    m_bChanged = true;
    if (Current > Row) SetCurrentRoundIndex(Current - 1);
    FillList();
}

void CRoundSetEditorWindow::EditSelectedRound()
{
    const int Row = GetSelectedRow();
    if (Row < 0) return;
    CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
    if (!pRecord || static_cast<u32>(Row) > pRecord->m_HighestRoundCompleted + 1) return;
    // Saved first: the round opened must not be left for a set that cannot be written.
    if (!SaveSet(true)) return;
    // The window goes at the next update; the level editor, its parent, reopens from the game's queue after that.
    RequestClose();
    if (Row != CurrentRoundIndex()) PostOpenLevelEditorAtRound(Row);
}

void CRoundSetEditorWindow::CopyRound()
{
    const int Row = GetSelectedRow();
    CRoundSet* pSet = GetCurrentRoundSet();
    if (Row < 0 || static_cast<unsigned>(Row) >= pSet->GetNumRounds()) return;
    if (CBrickLayout* pLayout = pSet->GetRound(Row)) CObjectClipboard::Instance()->Copy(pLayout);
}

void CRoundSetEditorWindow::CopyAllRounds()
{
    CObjectClipboard::Instance()->Copy(GetCurrentRoundSet());
}

void CRoundSetEditorWindow::PasteRounds()
{
    if (!m_bCanSave) return;
    CRoundSet* pSet = GetCurrentRoundSet();
    const int Selected = GetSelectedRow();
    const int Position = Selected >= 0 ? Selected : static_cast<int>(pSet->GetNumRounds());
    int Count = 0;
    // Only a set that keeps its rounds in its own file can take rounds that are no round file; a set of round files
    // would drop them.
    const bool bHoldsOwnRounds = DynamicCast<CRoundSetUserMade>(pSet) != nullptr;
    CObjectClipboard* pClipboard = CObjectClipboard::Instance();
    const CClassInfo* pClass = pClipboard->GetClipboardClass();
    if (bHoldsOwnRounds && pClass && pClass->IsDerivedFrom(CBrickLayout::SGetClassInfo()))
    {
        CObject* pPasted = pClipboard->Paste(false, CBrickLayout::SGetClassInfo());
        if (auto* pLayout = DynamicCast<CBrickLayout>(pPasted))
        {
            pSet->InsertRound(static_cast<unsigned>(Position), pLayout);
            Count = 1;
        }
        else
            delete pPasted;
    }
    else if (bHoldsOwnRounds && pClass && pClass->IsDerivedFrom(CRoundSet::SGetClassInfo()))
    {
        CObject* pPasted = pClipboard->Paste(false, CRoundSet::SGetClassInfo());
        auto* pPastedSet = DynamicCast<CRoundSet>(pPasted);
        if (pPastedSet && pPastedSet->GetNumRounds() <= kMaxPastedRounds)
            for (unsigned k = 0; k < pPastedSet->GetNumRounds(); ++k)
            {
                CBrickLayout* pRound = pPastedSet->GetRound(static_cast<int>(k));
                CObject* pCopy = pRound ? pRound->Clone(__FILE__, __LINE__) : nullptr;
                auto* pLayout = DynamicCast<CBrickLayout>(pCopy);
                if (!pLayout)
                {
                    delete pCopy;
                    continue;
                }
                pSet->InsertRound(static_cast<unsigned>(Position + Count), pLayout);
                ++Count;
            }
        delete pPasted;
    }
    if (Count == 0)
    {
        PlayErrorSound();
        return;
    }
    m_bChanged = true;
    ShiftCurrentRoundAfter(Position, Count);
    FillList();
}
