// The brick tool palette: its controls, the editor's menus, the offered brick kinds and their buttons, the round
// navigation and the round check's two lines.
#include "leveleditor/BrickToolPalette.h"

#include "building/RoundValidation.h"
#include "editors/DependencyBrowser.h"
#include "editors/ImageBrowser.h"
#include "editors/ListBrowser.h"
#include "editors/ObjectEditor.h"
#include "foundation/HalPath.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "game/GameHost.h"
#include "game/Playfield.h"
#include "game/PowerUpWeightWindow.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickPolygonEditor.h"
#include "leveleditor/EditorTool.h"
#include "object/ClassInfo.h"
#include "platform/HalSettings.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "shell/GameBase.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"
#include "sprites/Background.h"

#include <cstring>

namespace
{
using EditorCommand = CObjectFunctionCommand<CBrickLayoutEditorWindow>;
using PaletteCommand = CObjectFunctionCommand<CJBrickToolPalette>;

CBrickLayoutEditorWindow* Editor()
{
    return g_pBrickLayoutEditorWindow;
}

// Counts from zero. Without a playfield it gives 0, the same as for the first round, but
// GetNumRounds then gives 0 too, so CanGoToNextRound still refuses to step on.
int GetRoundIndex()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield ? pPlayfield->m_RoundIndex : 0;
}

unsigned GetNumRounds()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield ? pPlayfield->GetNumRounds() : 0;
}

void OpenGameDocumentation()
{
    if (g_pGame) g_pGame->OpenReadme();
}

// The other menu commands bind an object and one of its member functions. The documentation opener
// is a free function, so it gets a small command class of its own.
class CGameDocumentationCommand : public CCommand
{
public:
    void Execute() override { OpenGameDocumentation(); }
};

// Appends Problem to List, separated by ", ".
void AppendProblem(CJString& List, const char* Problem)
{
    if (List.IsNotEmpty()) List += ", ";
    List += Problem;
}
} // namespace

// ---- Construction ---------------------------------------------------------------------------------------------------

CJBrickToolPalette::CJBrickToolPalette(CJWindow* pEditorWindow) : CJToolPalette(pEditorWindow, 1)
{
    m_SnapDistance = kSnapDistance;
    BuildMenus();
    AddChild(m_pMenuBar, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);

    const int Round = GetRoundIndex();
    m_pPreviousRoundButton = JNEW CJButton(this, CJString(0x25C4, 1), nullptr);
    AddChild(m_pPreviousRoundButton, kPlaceBelowPrevious, nullptr, 6, kDefault, 0);
    m_pPreviousRoundButton->SetShortcutKeyWithLabel(11);
    m_pPreviousRoundButton->SetEnabled(Round > 0);

    CJString Number;
    FormatRoundNumber(Number, Round);
    m_pRoundButton = JNEW CJButton(this, Number, nullptr);
    m_pRoundButton->SetCommand(JNEW EditorCommand(Editor(), &CBrickLayoutEditorWindow::EditRoundSet));
    AddChild(m_pRoundButton, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);

    m_pNextRoundButton = JNEW CJButton(this, CJString(0x25BA, 1), nullptr);
    AddChild(m_pNextRoundButton, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    m_pNextRoundButton->SetShortcutKeyWithLabel(12);
    m_pNextRoundButton->SetEnabled(CanGoToNextRound());
    // Remembers the round count the arrows were set for. Update compares it with the current count
    // to notice rounds being added or removed.
    m_ShownNumRounds = GetNumRounds();

    // The placeholder gives the control its size. The real name goes in below with
    // SetTextNoResize, so a short or empty round name does not shrink the line.
    m_pRoundNameText = JNEW CJStatic(this, "c:\\code\\filename.tavolin\\");
    AddChild(m_pRoundNameText, kPlaceBelowReference, m_pPreviousRoundButton, kDefault, kDefault, 0);
    CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    // The round's name as the designer wrote it: a '&' in it marks no access letter.
    m_pRoundNameText->SetInterpretMarkers(0);
    m_pRoundNameText->SetTextNoResize(pRound ? pRound->GetDisplayName() : CJString());

    m_pBackgroundCaption = JNEW CJStatic(this, "Background:");
    AddChild(m_pBackgroundCaption, kPlaceBelowReference, m_pRoundNameText, kDefault, kDefault, 0);
    // The backgrounds by their own names, without the folders that made the menu show only "Backgrounds/...".
    CBackgroundDefinitionList* pBackgrounds = CBackgroundDefinitionList::Instance();
    // The list position goes in as the item's value, so the menu's selection is directly the
    // background index that a round keeps in m_BackgroundType.
    for (int i = 0; i < static_cast<int>(pBackgrounds->GetNumItems()); ++i)
    {
        const char* pName = pBackgrounds->GetItemName(i);
        m_BackgroundNames.Add(pName ? HalGetFileNameFromPath(pName) : "", static_cast<unsigned>(i));
    }
    m_pBackgroundMenu = JNEW CJPopUpMenu(this, &m_BackgroundNames, 10, nullptr);
    if (pRound) m_pBackgroundMenu->SetSelection(pRound->m_BackgroundType, 1);
    // A first width, equal to the span of the round navigation row. The end of the constructor
    // widens the menu further once the palette's own width is known.
    const int MenuWidth = m_pNextRoundButton->GetRect().right - m_pPreviousRoundButton->GetRect().left;
    if (MenuWidth > 0) m_pBackgroundMenu->SetWidth(MenuWidth);
    AddChild(m_pBackgroundMenu, kPlaceRightOfPreviousCentred, nullptr, kDefault, kDefault, 0);

    m_pSelectedCountCaption = JNEW CJStatic(this, "Qty. Selected:");
    AddChild(m_pSelectedCountCaption, kPlaceBelowReference, m_pBackgroundCaption, kDefault, kDefault, 0);
    m_pSelectedCountText = JNEW CJStatic(this, "0");
    AddChild(m_pSelectedCountText, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);

    m_pPolygonCheckBox = JNEW CJCheckBox(this, "Ed.Poly", nullptr);
    AddChild(m_pPolygonCheckBox, kPlaceBelowReference, m_pSelectedCountCaption, kDefault, kDefault, 0);
    m_pPolygonCheckBox->SetShortcutKey('P');
    // Enabled by the polygon tool's own test on every update.
    m_pPolygonCheckBox->SetEnabled(false);

    // Snapping is on when the options hold no entry, and any non-zero entry becomes 1. The check
    // box is given the address of m_bSnap, so the member has to be set before the box is created.
    m_bSnap = HalReadIniInt(GetOptionsFile().GetFile(), "Editor", "Snap", 1) != 0 ? 1 : 0;
    m_pSnapCheckBox = JNEW CJCheckBox(this, CJString("Snap Tool"), &m_bSnap, nullptr);
    AddChild(m_pSnapCheckBox, kPlaceBelowReference, m_pPolygonCheckBox, kDefault, kDefault, 0);

    m_pRingsText = JNEW CJStatic(this, "");
    AddChild(m_pRingsText, kPlaceBelowReference, m_pSnapCheckBox, kDefault, kDefault, 0);
    m_pErrorsText = JNEW CJStatic(this, "");
    AddChild(m_pErrorsText, kPlaceBelowReference, m_pRingsText, kDefault, kDefault, 0);

    // The list comes first because the buttons are made from it. Both status texts must exist by
    // now: the first button is placed below the rings text, and BuildKindButtons ends by moving
    // the errors text under the last row.
    BuildKindList();
    BuildKindButtons();

    // Widths that depend on the palette's own width are set here, after the children have been
    // added, so they use the width that results from the layout.
    const int Border = GetBorderMargin();
    m_pMenuBar->SetWidth(GetWidth() - 2 * Border);
    // The background's name takes the row up to the palette's edge (the round buttons' width cut it short).
    const int MenuRoom = GetWidth() - Border - m_pBackgroundMenu->GetRect().left;
    if (MenuRoom > m_pBackgroundMenu->GetWidth()) m_pBackgroundMenu->SetWidth(MenuRoom);
    const int ScreenWidth = CScreenWindow::Instance() ? CScreenWindow::Instance()->GetWidth() : 800;
    // Puts the palette in the top right corner: on a screen 800 wide, a palette of 190 starts at x
    // = 610. This comes before LoadSettings so that it cannot overwrite a position restored there.
    SetPosition(ScreenWidth - GetWidth(), 0);
    LoadSettings("Brick Tool Palette", 0);
}

CJBrickToolPalette::~CJBrickToolPalette()
{
    // The menu shows the names list, a member: it goes before the members do.
    if (m_pBackgroundMenu) m_pBackgroundMenu->Destroy();
    m_pBackgroundMenu = nullptr;
    m_RoundStatusCountdown = 0.0f;
    m_KindButtons.FreeAll();
    m_OfferedStyleSheets.FreeAll();
}

// Builds the menu bar with three local helpers. Open starts a new pull-down and makes it the
// current one, Add appends an entry to the current one, and Edit wraps an editor function with its
// enable test. An Open therefore has to precede the Adds that belong to it, and moving an Add past
// the next Open moves the entry to another menu.
void CJBrickToolPalette::BuildMenus()
{
    CBrickLayoutEditorWindow* pEditor = Editor();
    m_pMenuBar = JNEW CJMenuBar(this);
    CJPullDownMenu* pMenu = nullptr;
    auto Open = [&](const char* Caption) {
        CJTextMenuItem* pItem = JNEW CJTextMenuItem(m_pMenuBar, Caption, nullptr, 0);
        m_pMenuBar->AddItem(pItem);
        pMenu = JNEW CJPullDownMenu(m_pMenuBar);
        pItem->SetSubMenu(pMenu, 0);
    };
    auto Add = [&](const char* Caption, CCommand* pCommand, int Key) {
        pMenu->AddItem(JNEW CJTextMenuItem(pMenu, Caption, pCommand, Key));
    };
    // The second argument decides whether the entry can be chosen, for example HasSelection for
    // commands that act on selected bricks. Null is passed for commands that have no such test.
    auto Edit = [&](void (CBrickLayoutEditorWindow::*pRun)(), bool (CBrickLayoutEditorWindow::*pEnable)()) {
        return JNEW EditorCommand(pEditor, pRun, pEnable);
    };
    using W = CBrickLayoutEditorWindow;
    using BoolCommand = CObjectFunctionLParamCommand<W, bool>;

    Open("File");
    Add("Select/Create Round Set", Edit(&W::SelectRoundSet, nullptr), 0);
    pMenu->AddSeparator();
    // Both test play entries call the same editor function. The bound value tells them apart:
    // false plays without markers, true with them. Their keys appear in the caption while the key
    // argument is 0.
    Add("Test Play Round (&F6&)", JNEW BoolCommand(pEditor, &W::TestPlayRound, false), 0);
    Add("Test Play Round with markers (&F7&)", JNEW BoolCommand(pEditor, &W::TestPlayRound, true), 0);
    pMenu->AddSeparator();
    Add("Exit", Edit(&W::Exit, nullptr), 0);

    Open("Edit");
    Add("Edit Brick Properties", Edit(&W::EditBrickProperties, &W::HasSelection), 13);
    pMenu->AddSeparator();
    // The clipboard entries go through the palette's Send functions to the root window and not
    // straight to the brick editor.
    Add("Cut (&Cmd+X&)", JNEW PaletteCommand(this, &CJBrickToolPalette::SendCut), 0);
    Add("Copy (&Cmd+C&)", JNEW PaletteCommand(this, &CJBrickToolPalette::SendCopy), 0);
    Add("Paste (&Cmd+V&)", JNEW PaletteCommand(this, &CJBrickToolPalette::SendPaste), 0);
    Add("Delete (&Del&)", JNEW PaletteCommand(this, &CJBrickToolPalette::SendClear), 0);
    pMenu->AddSeparator();
    Add("Paste Replacement Plug-In ", Edit(&W::PasteReplacementPlugIn, &W::CanPasteReplacementPlugIn), '+');
    Add("Remove All Plug-Ins ", Edit(&W::RemoveAllPlugIns, &W::HasEditableSelection), 0);
    Add("Disable Spawning by Brick Layer",
        JNEW BoolCommand(pEditor, &W::SetSpawnedByBrickLayer, false, &W::HasEditableSelection), 0);
    Add("Enable Spawning by Brick Layer",
        JNEW BoolCommand(pEditor, &W::SetSpawnedByBrickLayer, true, &W::HasEditableSelection), 0);
    Add("Autoselect Starfish Type", Edit(&W::AutoselectStarfishType, &W::HasSelection), 0);
    pMenu->AddSeparator();
    Add("Edit Round Set", Edit(&W::EditRoundSet, nullptr), 96);
    pMenu->AddSeparator();
    Add("Edit Level Properties", JNEW PaletteCommand(this, &CJBrickToolPalette::EditLevelProperties), 'M');
    Add("Display Power-Up Weight", JNEW PaletteCommand(this, &CJBrickToolPalette::ShowPowerUpWeights), 'W');
    CGameBase* pGame = GetCurrentGame();
    // Tested once, while the palette is being constructed. Switching the feature on later does not
    // add the browsers to a palette that is already open.
    if (pGame && pGame->IsDeveloperFeatureEnabled("Browsers"))
    {
        pMenu->AddSeparator();
        Add("Asset Dependency Browser", JNEW PaletteCommand(this, &CJBrickToolPalette::OpenAssetDependencyBrowser),
            'A');
        Add("List Browser", JNEW PaletteCommand(this, &CJBrickToolPalette::OpenListBrowser), 'L');
        Add("Image Browser", JNEW PaletteCommand(this, &CJBrickToolPalette::OpenImageBrowser), 'B');
    }

    Open("Select");
    Add("All With Same Name", Edit(&W::SelectAllWithSameName, &W::HasSelection), 'N');
    Add("All With Same Brick Style", Edit(&W::SelectAllWithSameBrickStyle, &W::HasSelection), 'S');
    Add("All With Same Brick Type", Edit(&W::SelectAllWithSameBrickType, &W::HasSelection), 'T');
    Add("All With Same Plug-Ins", Edit(&W::SelectAllWithSamePlugIns, &W::HasSelection), 'I');
    pMenu->AddSeparator();
    Add("All With References to This", Edit(&W::SelectAllWithReferencesToThis, &W::HasSelection), 'R');

    Open("Align");
    Add("Align Left", Edit(&W::AlignLeft, &W::CanAlign), '4');
    Add("Align Right", Edit(&W::AlignRight, &W::CanAlign), '6');
    Add("Align Center", Edit(&W::AlignCenterHorizontally, &W::CanAlign), 0);
    pMenu->AddSeparator();
    Add("Align Top", Edit(&W::AlignTop, &W::CanAlign), '8');
    Add("Align Bottom", Edit(&W::AlignBottom, &W::CanAlign), '2');
    Add("Align Center", Edit(&W::AlignCenterVertically, &W::CanAlign), '5');
    pMenu->AddSeparator();
    Add("Space Evenly", Edit(&W::SpaceEvenly, &W::CanAlign), 'E');
    pMenu->AddSeparator();
    Add("Bring Forward", Edit(&W::BringForward, &W::HasEditableSelection), 7);
    Add("Bring To Front", Edit(&W::BringToFront, &W::HasEditableSelection), 5);
    Add("Send To Back", Edit(&W::SendToBack, &W::HasEditableSelection), 14);
    Add("Send Backward", Edit(&W::SendBackward, &W::HasEditableSelection), 15);

    Open("Help");
    Add("Quick Start - Editor Basics", Edit(&W::ShowQuickStart, nullptr), 0);
    // The entry is left out altogether when there is no address to open, so the menu offers no
    // command that leads nowhere.
    if (GetEditorDocumentationAddress().IsNotEmpty())
        Add("Editor Documentation", Edit(&W::OpenEditorDocumentation, nullptr), 0);
    Add("Game Documentation", JNEW CGameDocumentationCommand, 0);
}

// ---- Kinds ----------------------------------------------------------------------------------------------------------

int CompareOfferedStyleSheets(int a, int b)
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    CBrickStyleSheet* pA = pSheets->GetItem(a);
    CBrickStyleSheet* pB = pSheets->GetItem(b);
    // Kinds of the "Common" theme sort before those of other themes. If neither sheet is Common,
    // the differing themes are ignored and the class name decides.
    if (pA && pB && pA->m_ThemeIndex != pB->m_ThemeIndex)
    {
        const int Common = CBrickLayout::FindBackgroundTheme("Common");
        if (pA->m_ThemeIndex == Common) return -1;
        if (pB->m_ThemeIndex == Common) return 1;
    }
    // Sorting by class name puts the kinds made from one brick class next to each other. A missing
    // sheet or class counts as an empty name, which strcmp places before other names.
    const CClassInfo* pClassA = pA ? pA->GetBrickClassInfo() : nullptr;
    const CClassInfo* pClassB = pB ? pB->GetBrickClassInfo() : nullptr;
    const int Order = std::strcmp(pClassA ? pClassA->GetName() : "", pClassB ? pClassB->GetName() : "");
    if (Order != 0) return Order;
    // Equal names fall back to the position in the style sheet array. Different sheets thus never
    // compare as equal, and the button order does not depend on how the sort treats ties.
    return a - b;
}

namespace
{
// Adapts the comparison to the untyped signature that Sort takes. The pointers refer to elements
// of m_OfferedStyleSheets, which are int positions in the style sheet array.
int CompareOffered(const void* a, const void* b)
{
    return CompareOfferedStyleSheets(*static_cast<const int*>(a), *static_cast<const int*>(b));
}
} // namespace

// Collects the positions of the style sheets whose theme matches the round's background or is
// Common. Without a round, background 0 is used. The buttons are matched to this list by position,
// so BuildKindButtons has to follow whenever the list is rebuilt.
void CJBrickToolPalette::BuildKindList()
{
    m_OfferedStyleSheets.FreeAll();
    CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    const int Background = pRound ? pRound->m_BackgroundType : 0;
    const int Common = CBrickLayout::FindBackgroundTheme("Common");
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    const int NumSheets = static_cast<int>(pSheets->GetNumItems());
    for (int i = 0; i < NumSheets; ++i)
        if (CBrickStyleSheet* pSheet = pSheets->GetItem(i))
            if (pSheet->m_ThemeIndex == Background || pSheet->m_ThemeIndex == Common) m_OfferedStyleSheets.Add(i);
    m_OfferedStyleSheets.Sort(CompareOffered);
}

// Closes the old buttons and makes one for each offered style sheet, in list order. Button k then
// stands for m_OfferedStyleSheets[k], and m_SelectedKind is a position valid in both. The
// selection goes back to 0 because an old position may mean another kind, or none, in the new
// list.
void CJBrickToolPalette::BuildKindButtons()
{
    for (u32 i = 0; i < m_KindButtons.GetNumItems(); ++i)
        m_KindButtons[i]->Close();
    m_KindButtons.FreeAll();
    m_SelectedKind = 0;
    if (m_OfferedStyleSheets.GetNumItems() == 0)
    {
        // With no kinds on offer there is no button to click or to place text under, so the errors
        // text moves up to the rings text and the palette shrinks to fit.
        PlaceErrorsText();
        return;
    }
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    for (u32 k = 0; k < m_OfferedStyleSheets.GetNumItems(); ++k)
    {
        const int Index = m_OfferedStyleSheets[k];
        CBrickStyleSheet* pSheet = pSheets->GetItem(Index);
        CJString TypeName;
        if (CClassInfo* pClass = pSheet->GetBrickClassInfo())
        {
            // The type name comes from a member function of the brick, so a temporary brick is
            // created just to ask for it. The name goes into TypeName before the object is
            // deleted.
            CObject* pObject = pClass->CreateObject(__FILE__, __LINE__);
            if (CBrickBase* pBrick = DynamicCast<CBrickBase>(pObject))
                if (const char* Name = pBrick->GetBrickTypeName()) TypeName = Name;
            delete pObject;
        }
        const CJString Caption = pSheets->GetItemNameString(Index);
        // Each radio button is given the one before it, and the first gets null. This chain joins
        // them into one group, so the buttons have to be created in order.
        CJRadioButton* pButton = JNEW CJRadioButton(this, Caption, k > 0 ? m_KindButtons[k - 1] : nullptr);
        // The kind's file name, shown as written: a '&' in it marks no access letter.
        pButton->SetTextAsWritten(Caption);
        pButton->SetDoubleClickCommand(JNEW CFunctionLParamCommand<unsigned>(OpenStyleSheetEditor, Index));
        if (CFrame* pPicture = pSheet->GetEditorButtonFrame()) pButton->SetImage(pPicture, 0, 1);
        pButton->SetSize(41, 25);
        // The kind's own name tells the kinds of one class apart (the class's type name is the same for them all).
        CJString Tip = pSheet->m_Name.GetLocalized();
        // The tip falls back step by step: the localized name, the English name, the type name of
        // the brick class, and last the caption, which is the sheet's item name.
        if (Tip.IsEmpty()) Tip = pSheet->m_Name.GetEnglish();
        if (Tip.IsEmpty()) Tip = TypeName.IsNotEmpty() ? TypeName : Caption;
        pButton->SetToolTip(Tip.GetpChars(), 0);
        m_KindButtons.Add(pButton);
        // Lays the buttons out four to a row. Button 0 goes below the rings text, button 4 below
        // button 0 and button 8 below button 4, while button 5 goes to the right of button 4.
        if (k == 0)
            AddChild(pButton, kPlaceBelowReference, m_pRingsText, kDefault, kDefault, 0);
        else if (k % 4 == 0)
            AddChild(pButton, kPlaceBelowReference, m_KindButtons[k - 4], kDefault, kDefault, 0);
        else
            AddChild(pButton, kPlaceRightOfReferenceBottomAligned, m_KindButtons[k - 1], kDefault, kDefault, 0);
    }
    // Clicking the first button makes the group show the same choice as m_SelectedKind, which was
    // reset to 0. The early return above guarantees that a first button exists.
    m_KindButtons[0]->Click();
    PlaceErrorsText();
}

void CJBrickToolPalette::PlaceErrorsText()
{
    // Below the kind buttons: a list of problems that gains or loses a line never moves a button under the pointer.
    const u32 NumButtons = m_KindButtons.GetNumItems();
    // Integer division finds the first button of the last row, so the text lines up with the left
    // column. With 9 buttons, 8 / 4 * 4 gives button 8; with 8 buttons, 7 / 4 * 4 gives button 4.
    CJWindow* pAbove = NumButtons ? m_KindButtons[(NumButtons - 1) / 4 * 4] : static_cast<CJWindow*>(m_pRingsText);
    m_pErrorsText->Place(kPlaceBelowReference, pAbove, kDefault, kDefault, 0);
    // The palette ends below the list, shrinking with it too.
    SetHeight(m_pErrorsText->GetRect().bottom + GetBorderMargin());
}

int CJBrickToolPalette::GetCurrentStyleSheet() const
{
    // Turns the chosen button's position into a style sheet index. The range test also covers an
    // empty list, where m_SelectedKind is 0 but nothing is offered, and the caller gets -1.
    if (m_SelectedKind < 0 || static_cast<u32>(m_SelectedKind) >= m_OfferedStyleSheets.GetNumItems()) return -1;
    return m_OfferedStyleSheets[static_cast<u32>(m_SelectedKind)];
}

bool CJBrickToolPalette::SelectKind(int StyleSheet)
{
    // Takes a style sheet index, not a button position. A sheet that is not offered for the
    // current background is not found, and the function returns false with the choice unchanged.
    const int Position = m_OfferedStyleSheets.Find(StyleSheet);
    if (Position < 0 || static_cast<u32>(Position) >= m_KindButtons.GetNumItems()) return false;
    m_KindButtons[static_cast<u32>(Position)]->Click();
    // Set here as well, so the selected position is right on return whether or not the click has
    // already been reported to OnChildNotify.
    m_SelectedKind = Position;
    return true;
}

void OpenStyleSheetEditor(unsigned Index)
{
    CBrickStyleSheet* pSheet = CBrickStyleSheetArray::Instance()->GetItem(static_cast<int>(Index));
    // The sheet is its own root, so what is edited in it is saved with it.
    if (pSheet) OpenObjectEditorWindow(pSheet, nullptr);
}

// ---- Notifications and update ---------------------------------------------------------------------------------------

bool CJBrickToolPalette::CanGoToNextRound() const
{
    const int Round = GetRoundIndex();
    // The negative test comes first because the cast would turn -1 into a huge number. In a set of
    // 5 rounds, index 4 is the last: 4 + 1 >= 5 refuses, while index 3 passes on to the completion
    // test.
    if (Round < 0 || static_cast<unsigned>(Round) + 1 >= GetNumRounds()) return false;
    CPlayerStatsForRoundSet* pStats = GetStats()->GetCurrentRoundSetStats();
    // The current round must be recorded as completed in the player's statistics before the editor
    // moves on to the next. Missing statistics count as not completed.
    return pStats && pStats->IsRoundCompleted(static_cast<u32>(Round));
}

// Handles what the palette's controls report. The background menu is answered on code 1, and the
// other controls on code 0.
void CJBrickToolPalette::OnChildNotify(CJWindow* pFrom, int Code)
{
    CBrickLayoutEditorWindow* pEditor = Editor();
    if (pFrom == m_pBackgroundMenu && Code == 1)
    {
        const intptr_t Selection = m_pBackgroundMenu->GetSelectedItem();
        CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
        CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
        if (!pRound || Selection < 0 || static_cast<unsigned>(Selection) >= pList->GetNumItems()) return;
        // The new background has to be stored before the rebuild below, because BuildKindList
        // reads it from the round to choose the kinds. The buttons are then made from the fresh
        // list.
        pRound->m_BackgroundType = static_cast<s32>(Selection);
        if (CPlayfield* pPlayfield = GetPlayfield())
            pPlayfield->SetBackground(pList->GetItem(pRound->m_BackgroundType));
        BuildKindList();
        BuildKindButtons();
        return;
    }
    if (Code != 0) return;
    if (pFrom == m_pSnapCheckBox)
        HalWriteIniInt(GetOptionsFile().GetFile(), "Editor", "Snap", m_bSnap);
    else if (pFrom == m_pPolygonCheckBox)
    {
        // Ticking the box makes the polygon editor the active tool, and clearing it sets no tool.
        if (pEditor)
            pEditor->SetActiveTool(m_pPolygonCheckBox->GetState() != 0 ? pEditor->GetPolygonEditor() : nullptr);
    }
    else if (pFrom == m_pPreviousRoundButton)
    {
        // The limits are tested again here and for the next button, so a stale enabled state of an
        // arrow cannot ask for a round outside the set.
        if (GetRoundIndex() > 0) PostOpenLevelEditorAtRound(GetRoundIndex() - 1);
    }
    else if (pFrom == m_pNextRoundButton)
    {
        if (CanGoToNextRound()) PostOpenLevelEditorAtRound(GetRoundIndex() + 1);
    }
    else
    {
        // The sender may be a child that is not a kind button. The cast serves just to look the
        // pointer up in the list, and an unknown sender gives a negative position and changes
        // nothing.
        const int Position = m_KindButtons.Find(static_cast<CJRadioButton*>(pFrom));
        if (Position >= 0) m_SelectedKind = Position;
    }
}

void CJBrickToolPalette::Update(float Seconds)
{
    CJWindow::Update(Seconds);
    CBrickLayoutEditorWindow* pEditor = Editor();
    if (pEditor)
    {
        CEditorTool* pPolygonTool = pEditor->GetPolygonEditor();
        if (pPolygonTool)
        {
            // The tool judges the current selection anew on each update, and the check box copies
            // the result. It must run before IsEnabled is read, or the box would lag one update
            // behind.
            pPolygonTool->UpdateCommandState();
            m_pPolygonCheckBox->SetEnabled(pPolygonTool->IsEnabled());
        }
        // The tool can be switched off without the check box, as when the polygon editor clears it
        // after a selection change. The tick is then removed here.
        if (pEditor->GetActiveTool() != pPolygonTool && m_pPolygonCheckBox->GetState() != 0)
            m_pPolygonCheckBox->SetState(0);
    }
    // Spreads out the round checks: UpdateRoundStatus sets the countdown back to one second, so at
    // 60 updates a second the checks run about once in 60 updates.
    m_RoundStatusCountdown -= Seconds;
    if (m_RoundStatusCountdown < 0.0f) UpdateRoundStatus();
    // The round list moves the edited round when rounds go in or out before it, and changes the count: the number and
    // the arrows follow.
    CJString Number;
    FormatRoundNumber(Number, GetRoundIndex());
    // Both values are needed. A round added after the edited one leaves its number alone but
    // changes the count, and with it possibly the next arrow.
    if (Number.Compare(m_pRoundButton->GetText()) != 0 || GetNumRounds() != m_ShownNumRounds)
    {
        m_pRoundButton->SetText(Number);
        m_ShownNumRounds = GetNumRounds();
        m_pPreviousRoundButton->SetEnabled(GetRoundIndex() > 0);
        m_pNextRoundButton->SetEnabled(CanGoToNextRound());
    }
    // A rename in the round's properties shows at once; compared every update, copied only when it changed.
    static const CJString s_NoName;
    const CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    const CJString& Name = pRound ? pRound->GetDisplayName() : s_NoName;
    if (Name.Compare(m_pRoundNameText->GetText()) != 0) m_pRoundNameText->SetTextNoResize(Name);
}

void CJBrickToolPalette::Draw(CFrameInterface* pFrame)
{
    CJToolPalette::Draw(pFrame);
    // Nothing is marked when there are no kind buttons, since position 0 is then out of range. The
    // ring is drawn after the base class so that it lies on top of the palette.
    if (m_SelectedKind < 0 || static_cast<u32>(m_SelectedKind) >= m_KindButtons.GetNumItems()) return;
    const CRect& Button = m_KindButtons[static_cast<u32>(m_SelectedKind)]->GetRect();
    const CColor Ring(kChosenKindColor[0], kChosenKindColor[1], kChosenKindColor[2], 255);
    // Two pixels wide, just outside the button: the gap between buttons holds it.
    for (int d = 1; d <= 2; ++d)
    {
        // Right and bottom lie one past the button's last pixel, hence the - 1. For a button from
        // 10 to 51, the first pass draws at x = 9 and x = 51, the second at 8 and 52.
        const int l = Button.left - d, t = Button.top - d, r = Button.right + d - 1, b = Button.bottom + d - 1;
        pFrame->DrawLine(l, t, r, t, Ring);
        pFrame->DrawLine(l, b, r, b, Ring);
        pFrame->DrawLine(l, t, l, b, Ring);
        pFrame->DrawLine(r, t, r, b, Ring);
    }
}

void CJBrickToolPalette::SetSelectedCount(unsigned Count)
{
    if (m_pSelectedCountText) m_pSelectedCountText->SetTextFromInt(static_cast<int>(Count));
}

void CJBrickToolPalette::UpdateRoundStatus()
{
    // Reset at the start, so a call from elsewhere also puts the next timed check a full second
    // away.
    m_RoundStatusCountdown = 1.0f;
    CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    const int Width = GetWidth() - 2 * GetBorderMargin();
    CRingCounter Rings;
    // Test has to run before the message and the pass flag are read. The counter stays alive to
    // the end because its result is used again for the list of problems.
    Rings.Test(pRound);
    m_pRingsText->SetText(CJString("Rings:") + Rings.m_Message);
    m_pRingsText->SetWidth(Width);
    CBadBricksCounter BadBricks;
    BadBricks.Test(pRound);
    CJString Problems = BadBricks.m_Message;
    if (!Rings.m_Passed) AppendProblem(Problems, "missing rings");
    // Extra rings count as a problem just in the last round. With 10 rounds that is index 9, where
    // 9 + 1 == 10.
    if (static_cast<unsigned>(GetRoundIndex()) + 1 == GetNumRounds() && Rings.HasExtraRings())
        AppendProblem(Problems, "Last round has extra rings");
    // The list of problems wraps inside the palette, the last thing in it.
    const int OldHeight = m_pErrorsText->GetHeight();
    // The wrap width is set before the text, so the height read afterwards belongs to the wrapped
    // lines. A width of zero or less is not used for wrapping.
    if (Width > 0) m_pErrorsText->SetWordWrap(Width, -1);
    m_pErrorsText->SetText(CJString("Errors:") + (Problems.IsEmpty() ? CJString("none") : Problems));
    m_pErrorsText->SetWidth(Width);
    // The layout is redone when the number of lines has changed the height. Otherwise the palette
    // keeps its size from one check to the next.
    if (m_pErrorsText->GetHeight() != OldHeight) PlaceErrorsText();
}

// ---- Menu commands
// ----------------------------------------------------------------------------------------------------

void CJBrickToolPalette::EditLevelProperties()
{
    // Passes the round's save owner along with the round, unlike OpenStyleSheetEditor, which
    // passes null because a style sheet is saved by itself.
    if (CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound())
        OpenObjectEditorWindow(pRound, pRound->GetSaveOwner());
}

void CJBrickToolPalette::ShowPowerUpWeights()
{
    CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    // The weight window is built for a particular round, so without one the command does nothing.
    if (!pRound) return;
    AddSiblingInFront(JNEW CPowerupWeightEditor(this, pRound), kPlaceCentred);
}

// The browsers are children of the editor window, so they close with it.
void CJBrickToolPalette::OpenAssetDependencyBrowser()
{
    if (CBrickLayoutEditorWindow* pEditor = Editor())
        pEditor->AddChild(JNEW CAssetDependencyBrowserWindow(this), kPlaceKeep, nullptr, kDefault, kDefault, 0);
}

void CJBrickToolPalette::OpenListBrowser()
{
    if (CBrickLayoutEditorWindow* pEditor = Editor())
        pEditor->AddChild(JNEW CListBrowserWindow(this), kPlaceKeep, nullptr, kDefault, kDefault, 0);
}

void CJBrickToolPalette::OpenImageBrowser()
{
    if (CBrickLayoutEditorWindow* pEditor = Editor())
        pEditor->AddChild(JNEW CImageBrowserFrameWindow(this, "Image Browser", true, nullptr, nullptr, &g_SequenceList),
                          kPlaceKeep, nullptr, kDefault, kDefault, 0);
}

// This and the next three functions give the menu commands a member function without arguments to
// bind to. They pass the request on to the root window.
void CJBrickToolPalette::SendCut()
{
    GetRootWindow()->Cut(1);
}

void CJBrickToolPalette::SendCopy()
{
    GetRootWindow()->Copy(1);
}

void CJBrickToolPalette::SendPaste()
{
    GetRootWindow()->Paste(1);
}

void CJBrickToolPalette::SendClear()
{
    GetRootWindow()->Clear(1);
}
