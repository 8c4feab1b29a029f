// The round-set menu: its rows and their order, choosing, creating and deleting sets, and the download button.
#include "frontend/SelectRoundSetMenu.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "frontend/NewGameMenu.h"
#include "frontend/NewRoundSetDialog.h"
#include "frontend/ResumeMenu.h"
#include "game/ProductInfo.h"
#include "object/Command.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "records/Stats.h"
#include "rounds/RoundSet.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JHeader.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

const char* const g_DefaultDownloadAddress = "https://tavolin.example.org/levels/";

namespace
{
const CLocalizedString s_TitleText("Select Round Set");
const CLocalizedString s_SelectText("Select");
const CLocalizedString s_NewText("New");
const CLocalizedString s_NewToolTip("Create your own set of rounds");
const CLocalizedString s_DownloadText("Download");
const CLocalizedString s_DownloadToolTip(
    "Click here to go to tavolin.example.org where you can download additional round sets.");
const CLocalizedString s_DeleteText("Delete");
const CLocalizedString s_CancelText("Cancel");
const CLocalizedString s_ConfirmTitle("Delete Confirmation");
const CLocalizedString s_ConfirmText(
    "Are you sure you want to permanently delete the \"%s[FileName]\" round set?  There "
    "is no way to undo this operation. All the rounds in %s[FileName] will be erased.");
const CLocalizedString s_RefusedText("The %s[FileName] level set cannot be deleted.");
const CLocalizedString s_NameColumn("Name");
const CLocalizedString s_RoundsColumn("Rounds");
const CLocalizedString s_CompletedColumn("Completed");
const CLocalizedString s_NotDeletedText("The %s[FileName] round set could not be deleted.");
const CLocalizedString s_NotReadTitle("Round Set Not Read");
const CLocalizedString s_NoRoundsTitle("No Rounds");
const CLocalizedString s_NoRoundsText("This round set has no rounds.");

constexpr int kListWidth = 500;
constexpr int kListHeight = 200;
constexpr int kScrollBarRoom = 18;
const char* const kUserFolder = "./Rounds/";
constexpr int kUserFolderLength = 9;

// The confirmation box's "Delete": the box goes first, so that whatever the deletion shows stands alone.
class CConfirmDeleteCommand : public CCommand
{
public:
    CConfirmDeleteCommand(CSelectRoundSetMenu* pMenu, CJWindow* pBox) : m_pMenu(pMenu), m_pBox(pBox) {}
    void Execute() override
    {
        m_pBox->RequestClose();
        m_pMenu->DeleteSelectedRoundSet();
    }

private:
    CSelectRoundSetMenu* m_pMenu;
    CJWindow* m_pBox;
};

CJString FileNameOf(const char* ListName)
{
    CJString Folder, FileName;
    CJString::SplitPath(ListName, &Folder, &FileName);
    return RoundSetFileNameToName(FileName.GetpChars());
}

// Text with every "%s[FileName]" replaced by FileName; never used as a format.
CJString WithFileName(const CLocalizedString& Text, const CJString& FileName)
{
    CJString Out(Text.GetString());
    Out.ReplaceAll("%s[FileName]", FileName);
    return Out;
}

bool IsSelectedSet(int Index)
{
    return Index >= 0 && GetStats()->GetSelectedRoundSetIndex() == Index;
}

// The row of the list's set at Index: its summary's name and round count and the player's progress; false for a
// set that has no summary (it does not read).
bool MakeRow(int Index, CJString* pRow)
{
    CRoundSetInfoCacheItem* pInfo = GetRoundSetInfoCache()->GetRoundSetInfo(Index);
    if (!pInfo) return false;
    CJString Name(pInfo->m_DisplayName);
    Name.ReplaceAll("\t", CJString(" ")); // a tab would shift the columns
    CPlayerStats* pPlayer = GetStats()->GetCurrentPlayerStats();
    const u32 Highest = pPlayer->GetStatsForRoundSet(GetRoundSetKey(Index).GetpChars())->m_HighestRoundCompleted;
    pRow->Format("%s\t%u\t%u", Name.GetpChars(), pInfo->m_TotalRoundsInSet,
                 GetCompletedCount(Highest, pInfo->m_TotalRoundsInSet));
    return true;
}
} // namespace

unsigned GetCompletedCount(unsigned HighestRoundCompleted, unsigned NumRounds)
{
    if (NumRounds == 0 || HighestRoundCompleted == CPlayerStatsForRoundSet::kNoRoundCompleted) return 0;
    // Counted wide: a damaged record's largest value must not wrap round to nothing completed.
    const u64 Completed = static_cast<u64>(HighestRoundCompleted) + 1;
    return Completed < NumRounds ? static_cast<unsigned>(Completed) : NumRounds;
}

bool IsDeletableRoundSet(const char* ListName, const char* Path)
{
    if (!ListName || !Path || strncasecmp(ListName, kUserFolder, kUserFolderLength) != 0 ||
        strncasecmp(Path, kUserFolder, kUserFolderLength) != 0)
        return false;
    // One component right inside the folder: nothing that climbs out or reaches into another folder.
    const char* Rest = Path + kUserFolderLength;
    if (!*Rest || Rest[0] == '.' || strpbrk(Rest, "/\\")) return false;
    for (const char* p = Rest; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20) return false;
    return true;
}

int CompareRoundSetsForMenu(int Column, const char* TextA, const char* TextB, CVirtualTree* pTree, intptr_t RowA,
                            intptr_t RowB)
{
    auto* pRows = pTree ? static_cast<CDynamicList*>(pTree->GetVirtualArray()) : nullptr;
    if (pRows)
    {
        const intptr_t Count = static_cast<intptr_t>(pRows->GetNumItems());
        CRoundSetInfoCache* pCache = GetRoundSetInfoCache();
        CRoundSetInfoCacheItem* pA =
            RowA >= 0 && RowA < Count ? pCache->GetRoundSetInfo(static_cast<int>(pRows->GetValue(RowA))) : nullptr;
        CRoundSetInfoCacheItem* pB =
            RowB >= 0 && RowB < Count ? pCache->GetRoundSetInfo(static_cast<int>(pRows->GetValue(RowB))) : nullptr;
        if (pA && pB && pA->m_SortRank != pB->m_SortRank)
        {
            // The list reverses whatever this answers when it sorts descending: ranks stay ascending either way.
            const int Result = pA->m_SortRank < pB->m_SortRank ? -1 : 1;
            return CJListBox::s_bSortDescending ? -Result : Result;
        }
    }
    const bool bNumeric = Column == 1 || Column == 2;
    if (bNumeric)
    {
        const long a = atol(TextA), b = atol(TextB);
        return (a > b) - (a < b);
    }
    return strcasecmp(TextA, TextB);
}

CSelectRoundSetMenu::CSelectRoundSetMenu(CJWindow* pParent, bool AllowNew)
    : CMenuWindow(pParent, s_TitleText.GetString())
{
    AddCloseButton();

    m_DownloadCaption = s_DownloadText.GetString();
    m_DownloadToolTip = s_DownloadToolTip.GetString();
    m_DownloadAddress = g_DefaultDownloadAddress;
    const COptionsFile& Channel = GetChannelOptions();
    Channel.ReadString("Additional Levels Button Name", &m_DownloadCaption);
    Channel.ReadString("Additional Levels Button Tool Tip", &m_DownloadToolTip);
    Channel.ReadString("Additional Levels URL", &m_DownloadAddress);
    // Only a web address is ever handed to the opener; anything else counts as none.
    if (m_DownloadAddress.IsNotEmpty() && !HalIsWebAddress(m_DownloadAddress.GetpChars()))
        m_DownloadAddress = CJString();

    m_pHeader = JNEW CJHeader(this);
    m_pHeader->SetWidth(kListWidth);
    m_pHeader->AddColumn(s_NameColumn.GetString(), 300, nullptr, 0, 1, 0);
    m_pHeader->AddColumn(s_RoundsColumn.GetString(), 80, nullptr, 2, 0, 1);
    m_pHeader->AddColumn(s_CompletedColumn.GetString(), 100, nullptr, 2, 0, 1);
    m_pHeader->SetColumnSeparator(2, 0);
    m_pHeader->m_FillWidth = kListWidth - kScrollBarRoom;
    m_pHeader->UpdateColumnPositions();
    m_pHeader->m_SortColumn = 0;
    AddChild(m_pHeader, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);

    m_pList = JNEW CJListBox(this, &m_Rows, nullptr, 30, 1);
    m_pList->m_pCompareFunction = CompareRoundSetsForMenu;
    m_pList->SetHeader(m_pHeader);
    m_pList->SetSize(kListWidth, kListHeight);
    // A set installed while the game runs (opened from the desktop by a second start) is offered at once.
    GetRoundSetList()->ListNewSetFiles();
    FillList();
    AddChild(m_pList, kPlaceBelowReference, m_pHeader, 0, 1, kFlagPixels);
    const int Selected = GetStats()->GetSelectedRoundSetIndex();
    const int Row = m_Rows.FindValue(static_cast<unsigned>(Selected));
    m_pList->SetSelection(Row >= 0 ? Row : static_cast<int>(m_Rows.GetNumItems()) - 1, 1);

    m_pSelectButton = JNEW CJButton(this, s_SelectText.GetString(), nullptr);
    m_pSelectButton->SetCommand(JNEW CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnSelect));
    AddChild(m_pSelectButton, kPlaceCentredBelowPrevious, nullptr, kDefault, kDefault, 0);
    if (AllowNew)
    {
        m_pNewButton = JNEW CJButton(this, s_NewText.GetString(), nullptr);
        m_pNewButton->SetToolTip(s_NewToolTip.GetpChars(), 1);
        m_pNewButton->SetCommand(JNEW CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnNew));
        AddChild(m_pNewButton, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    }
    m_pDeleteButton = JNEW CJButton(this, s_DeleteText.GetString(), nullptr);
    m_pDeleteButton->SetCommand(JNEW CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnDelete));
    AddChild(m_pDeleteButton, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    m_pDownloadButton = JNEW CJButton(this, m_DownloadCaption, nullptr);
    if (m_DownloadAddress.IsNotEmpty()) m_pDownloadButton->SetToolTip(m_DownloadToolTip.GetpChars(), 1);
    m_pDownloadButton->SetCommand(
        JNEW CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnDownload));
    AddChild(m_pDownloadButton, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    LayOutRow(m_pSelectButton, m_pDownloadButton, 0, true, true, GetGap());

    ActivateChild(m_pList);
    SetDefaultButton(m_pSelectButton);
    SetCancelButton(GetCloseButton());
}

CSelectRoundSetMenu::~CSelectRoundSetMenu()
{
    delete m_pSelectCommand;
}

void CSelectRoundSetMenu::SetSelectCommand(CCommand* pCommand)
{
    if (pCommand == m_pSelectCommand) return;
    delete m_pSelectCommand;
    m_pSelectCommand = pCommand;
}

void CSelectRoundSetMenu::OnChildNotify(CJWindow* pFrom, int Code)
{
    // Activating a row chooses its set; the header's own notice of a click is only a sort.
    if (Code == 0 && pFrom && pFrom == m_pList)
    {
        OnSelect();
        return;
    }
    if (pFrom && pFrom == m_pHeader) return;
    CMenuWindow::OnChildNotify(pFrom, Code);
}

void CSelectRoundSetMenu::Update(float Seconds)
{
    // Before the base update, which deletes a window that asked to close.
    if (GetParent() && !IsCloseRequested())
    {
        const CJString NotRead = GetRoundSetList()->TakeUntoldFailures();
        if (!NotRead.IsEmpty())
        {
            auto* pBox =
                JNEW CJMessageBox(GetParent(), s_NotReadTitle.GetString(), NotRead, nullptr, nullptr, nullptr, false);
            AddModalSiblingInFront(pBox, kPlaceCentred);
        }
    }
    CMenuWindow::Update(Seconds);
}

void CSelectRoundSetMenu::FillList()
{
    m_Rows.RemoveAll();
    CRoundSetList* pList = GetRoundSetList();
    const int Count = static_cast<int>(pList->GetNumItems());
    for (int i = 0; i < Count; ++i)
    {
        if (pList->IsItemLoaded(i) && pList->GetItem(i) && pList->GetItem(i)->m_bDeleted) continue;
        // A set that does not read has no summary and no row.
        CJString Row;
        if (MakeRow(i, &Row)) m_Rows.Add(Row, static_cast<unsigned>(i));
    }
    if (m_pList) m_pList->SetVirtualArray(&m_Rows, nullptr);
    SaveRoundSetInfoCache(GetRoundSetInfoCache());
}

int CSelectRoundSetMenu::GetSelectedRoundSetIndex()
{
    const intptr_t Row = m_pList ? m_pList->GetSelectedItem() : -1;
    if (Row < 0 || Row >= static_cast<intptr_t>(m_Rows.GetNumItems())) return -1;
    const unsigned Index = m_Rows.GetValue(static_cast<int>(Row));
    return Index < GetRoundSetList()->GetNumItems() ? static_cast<int>(Index) : -1;
}

void CSelectRoundSetMenu::SelectPlayersRow()
{
    const int Row = m_Rows.FindValue(static_cast<unsigned>(GetStats()->GetSelectedRoundSetIndex()));
    m_pList->SetSelection(Row, 1);
}

void CSelectRoundSetMenu::OnSelect()
{
    const int Index = GetSelectedRoundSetIndex();
    if (Index < 0) return;
    CRoundSet* pChosen = GetRoundSetList()->GetItem(Index);
    // The set as now read may not be the one its row was made from (its file was replaced since): the rows follow,
    // for the player who comes back to them.
    const int Row = m_Rows.FindValue(static_cast<unsigned>(Index));
    CJString Now;
    if (Row >= 0 && MakeRow(Index, &Now) && Now.Compare(m_Rows.GetItemName(Row)) != 0)
    {
        FillList();
        m_pList->SetSelection(m_Rows.FindValue(static_cast<unsigned>(Index)), 1);
    }
    // A set without rounds has nothing to play; the editor's chooser still opens it, to add rounds to it.
    if (!m_pSelectCommand && (!pChosen || pChosen->GetNumRounds() == 0))
    {
        auto* pBox = JNEW CJMessageBox(GetParent(), s_NoRoundsTitle.GetString(), s_NoRoundsText.GetString(), nullptr,
                                       nullptr, nullptr, false);
        AddModalSiblingInFront(pBox, kPlaceCentred);
        return;
    }
    GetStats()->SetSelectedRoundSetIndex(Index);
    if (m_pSelectCommand)
    {
        RequestClose();
        m_pSelectCommand->Execute();
        return;
    }
    if (GetStats()->GetCurrentRoundSetStats()->m_pSuspendedGame)
        OpenSubMenu(JNEW CResumeGameMenu(nullptr, true), true);
    else if (GetRoundSetList()->GetNumItems() <= 1)
        RequestClose(); // back to the menu it came from, once the click is over
    else
        OpenSubMenu(JNEW CNewGameMenu(nullptr), true);
}

void CSelectRoundSetMenu::OnNew()
{
    auto* pDialog = JNEW CNewRoundSetDialog(
        GetParent(), JNEW CObjectFunctionCommand<CSelectRoundSetMenu>(this, &CSelectRoundSetMenu::OnRoundSetCreated));
    AddModalSiblingInFront(pDialog, kPlaceCentred);
}

void CSelectRoundSetMenu::OnRoundSetCreated()
{
    FillList();
    SelectPlayersRow();
}

void CSelectRoundSetMenu::OnDownload()
{
    if (m_DownloadAddress.IsNotEmpty())
    {
        HalOpenDocument(m_DownloadAddress.GetpChars());
        return;
    }
    auto* pBox = JNEW CJMessageBox(GetParent(), m_DownloadCaption, m_DownloadToolTip, nullptr, nullptr, nullptr, false);
    AddModalSiblingInFront(pBox, kPlaceCentred);
}

void CSelectRoundSetMenu::OnDelete()
{
    const int Index = GetSelectedRoundSetIndex();
    if (Index < 0) return;
    const char* pName = GetRoundSetList()->GetItemName(Index);
    const CJString FileName = FileNameOf(pName);
    CJString Path;
    GetRoundSetList()->GetItemFilePath(Index, &Path);
    if (!IsDeletableRoundSet(pName, Path.GetpChars()))
    {
        auto* pBox = JNEW CJMessageBox(GetParent(), s_DeleteText.GetString(), WithFileName(s_RefusedText, FileName),
                                       nullptr, nullptr, nullptr, false);
        AddModalSiblingInFront(pBox, kPlaceCentred);
        return;
    }
    auto* pBox = JNEW CJMessageBox(GetParent(), s_ConfirmTitle.GetString(), WithFileName(s_ConfirmText, FileName),
                                   nullptr, s_CancelText.GetpChars(), nullptr, false);
    pBox->AddButton(s_DeleteText.GetpChars(), JNEW CConfirmDeleteCommand(this, pBox));
    AddModalSiblingInFront(pBox, kPlaceCentred);
}

void CSelectRoundSetMenu::DeleteSelectedRoundSet()
{
    const int Index = GetSelectedRoundSetIndex();
    if (Index < 0) return;
    CRoundSetList* pList = GetRoundSetList();
    const char* pName = pList->GetItemName(Index);
    CJString Path;
    pList->GetItemFilePath(Index, &Path);
    // Checked again here: nothing outside the user's own folder is ever removed, whoever asks.
    if (!IsDeletableRoundSet(pName, Path.GetpChars())) return;
    const CJString FileName = FileNameOf(pName);
    const bool bWasSelected = IsSelectedSet(Index);
    if (!DeleteFile(Path.GetpChars(), CFile::modeAbsolutePath) &&
        DoesFileExist(Path.GetpChars(), CFile::modeAbsolutePath))
    {
        // The file is still there: the set stays listed, as it will be at the next start.
        auto* pBox = JNEW CJMessageBox(GetParent(), s_DeleteText.GetString(), WithFileName(s_NotDeletedText, FileName),
                                       nullptr, nullptr, nullptr, false);
        AddModalSiblingInFront(pBox, kPlaceCentred);
        return;
    }
    // Out of the list and its names: a set made again under the name is the one found, chosen and saved.
    pList->RemoveItem(Index);
    if (bWasSelected)
    {
        const int Standard = pList->Find(kStandardRoundSet, -1);
        if (Standard >= 0)
            GetStats()->SetSelectedRoundSetIndex(Standard);
        else
            GetStats()->ChooseDefaultRoundSet();
    }
    FillList();
    SelectPlayersRow();
}
