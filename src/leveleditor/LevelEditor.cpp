// The level editor's entry points and hooks, and the editor window's life: construction over a fresh game on the
// round, saving on close, update and draw, the routing of mouse and keys, test play and the menu commands.
#include "leveleditor/LevelEditor.h"

#include "bricks/BrickBase.h"
#include "editors/ObjectEditor.h"
#include "foundation/Debug.h"
#include "frames/Color.h"
#include "frames/FontList.h"
#include "frames/FrameInterface.h"
#include "frames/LevelEditorState.h"
#include "frames/PolygonDraw.h"
#include "frontend/SelectRoundSetMenu.h"
#include "frontend/TavolinPauseMenu.h"
#include "game/Playfield.h"
#include "game/ProductInfo.h"
#include "game/Tavolin.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickPolygonEditor.h"
#include "leveleditor/BrickToolPalette.h"
#include "leveleditor/EditorTool.h"
#include "leveleditor/RoundSetEditorWindow.h"
#include "math/Polygon2D.h"
#include "object/ObjectClipboard.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "rounds/BrickLayout.h"
#include "rounds/Stats.h"
#include "scripting/BrickPlugIn.h"
#include "shell/Cheat.h"
#include "shell/MouseState.h"
#include "shell/windows/JScreenWindow.h"
#include "shell/windows/JWindowClassicTheme.h"
#include "sprites/Background.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteHooks.h"
#include "sprites/SpriteList.h"

CBrickLayoutEditorWindow* g_pBrickLayoutEditorWindow = nullptr;
u32 g_EditorTickCounter = 0;

namespace
{
// Our default is empty: "Editor Documentation" shows only where the distribution's key store names an address.
const char* const kDefaultDocumentationAddress = "";

CJWindow* GetGameRootWindow()
{
    return CScreenWindow::Instance();
}

// The playfield's round index, or 0 when it is outside the set.
int GetShownRoundIndex()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || pPlayfield->m_RoundIndex < 0 ||
        static_cast<unsigned>(pPlayfield->m_RoundIndex) >= pPlayfield->GetNumRounds())
        return 0;
    return pPlayfield->m_RoundIndex;
}

int GetPlayerDifficulty()
{
    return static_cast<int>(GetStats()->GetLastSelectedDifficulty());
}

void CloseEditorWindow()
{
    if (CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow)
    {
        pEditor->EmptySelectionForClose();
        pEditor->Close();
    }
}

bool IsEditorOpenHook()
{
    return g_pBrickLayoutEditorWindow != nullptr;
}

CJWindow* GetObjectEditorParent()
{
    return g_pBrickLayoutEditorWindow;
}

// Work that closes or replaces the editor runs from the game's queue, after the handler that asked has returned.
class CEditorDeferredCommand : public CCommand
{
public:
    enum
    {
        kOpenAtRound,
        kTestPlay,
        kExit
    };
    CEditorDeferredCommand(int What, int Value) : m_What(What), m_Value(Value) {}
    void Execute() override;

private:
    int m_What;
    int m_Value;
};

void CEditorDeferredCommand::Execute()
{
    switch (m_What)
    {
    case kOpenAtRound:
        OpenLevelEditorAtRound(m_Value);
        break;
    case kTestPlay: {
        CloseObjectEditorWindow();
        CloseEditorWindow();
        CPlayfield* pPlayfield = GetPlayfield();
        if (!pPlayfield) return;
        pPlayfield->StartNewGame(GetShownRoundIndex(), GetPlayerDifficulty(), false, true, m_Value, false);
        // A test play never enters the high scores.
        pPlayfield->MarkCheated(false);
        break;
    }
    case kExit:
        CloseObjectEditorWindow();
        CloseEditorWindow();
        if (g_pGame) g_pGame->ActivateMainMenu();
        break;
    }
}
} // namespace

// ---- Entry points and hooks -----------------------------------------------------------------------------------------

void OpenLevelEditor()
{
    if (g_pBrickLayoutEditorWindow) return;
    CJWindow* pRoot = GetGameRootWindow();
    if (!pRoot) return;
    CBrickLayoutEditorWindow* pEditor = JNEW CBrickLayoutEditorWindow;
    pRoot->AddChild(pEditor, 0, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
}

void OpenLevelEditorAtRound(int Round)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || Round < 0 || static_cast<unsigned>(Round) >= pPlayfield->GetNumRounds()) return;
    CloseEditorWindow();
    pPlayfield->m_RoundIndex = Round;
    pPlayfield->m_LayoutIndex = -1;
    OpenLevelEditor();
}

void CloseLevelEditor()
{
    CloseEditorWindow();
}

void InstallLevelEditorHooks()
{
    SetLevelEditorOpenHook(IsEditorOpenHook);
    SetSpriteEditorOverlayHook(DrawSpriteEditorOverlayForGame);
    SetObjectEditorParentHook(GetObjectEditorParent);
}

void DrawSpriteEditorOverlayForGame(CFrameInterface* pDest, CSprite* pSprite)
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    if (!pEditor || !pSprite) return;
    if (CSpriteAI* pAI = pSprite->FindAI(CBrickBase::SGetClassInfo()))
    {
        CBrickBase* pBrick = static_cast<CBrickBase*>(pAI);
        const bool bSelected = pEditor->IsSelected(pBrick);
        CBrickEditorDrawInfo Info;
        Info.m_pDest = pDest;
        Info.m_pSprite = pSprite;
        Info.m_Color = g_EditorTickCounter;
        Info.m_bSelected = bSelected ? 1 : 0;
        Info.m_One = 1;
        Info.m_Brightness = bSelected ? 255 : 0;
        Info.m_FrameCounter = g_EditorTickCounter;
        pBrick->DrawEditorOverlay(&Info);
        return;
    }
    if (CPolygon2D* pPolygon = pSprite->GetCollisionPolygon())
        DrawPolygon(pDest, *pPolygon, pSprite->m_Position.x, pSprite->m_Position.y, CColor(0, 128, 0, 255), nullptr, 0);
}

void DrawEditorBackgroundLayers(CFrameInterface* pDest, int Group)
{
    CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    if (!pRound) return;
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    if (pRound->m_BackgroundType < 0 || static_cast<unsigned>(pRound->m_BackgroundType) >= pList->GetNumItems()) return;
    if (CBackgroundDefinition* pBackground = pList->GetItem(pRound->m_BackgroundType))
        pBackground->DrawGeneratorsForEditor(pDest, static_cast<u32>(Group));
}

// ---- The tool base --------------------------------------------------------------------------------------------------

CEditorTool::CEditorTool()
    : CJWindow(g_pBrickLayoutEditorWindow, "A Level Editor Tool"), m_pEditorWindow(g_pBrickLayoutEditorWindow)
{
    SetPosition(0, 0);
}

// ---- The window's life --------------------------------------------------------------------------------------------

CBrickBase* CBrickLayoutEditorWindow::GetFirstSelectedBrick() const
{
    return m_SelectedBricks.GetNumBricks() > 0 ? m_SelectedBricks.GetBrick(0) : nullptr;
}

CBrickBase* CBrickLayoutEditorWindow::GetSingleSelectedBrick() const
{
    return m_SelectedBricks.GetNumBricks() == 1 ? m_SelectedBricks.GetBrick(0) : nullptr;
}

CBrickLayout* CBrickLayoutEditorWindow::GetRound()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield ? pPlayfield->GetCurrentLayout() : nullptr;
}

CBrickLayoutEditorWindow::CBrickLayoutEditorWindow() : CJWindow(GetGameRootWindow(), "Editor")
{
    g_pBrickLayoutEditorWindow = this;
    // Words typed into the editor's fields must not trigger the game's cheat words.
    CheatList::Instance()->Disable();
    // The tool is built with this window as its parent, so the global must be set first.
    m_pPolygonEditor = JNEW CBrickPolygonEditor;
    SetSkinTheme(CJWindowClassicTheme::GetDefaultTheme());
    // Without the font (content that lacks it) the window keeps the one it inherits.
    const int FontIndex = g_FontList.Find("Med Gold", -1);
    if (FontIndex >= 0)
        if (CFont* pFont = g_FontList.GetItem(FontIndex)) SetFont(pFont);
    SetPositionAndSize(0, 0, 9999, 9999);
    m_SelectedBricks.RemoveAll();

    const int Round = GetShownRoundIndex();
    if (g_pGame)
        g_pGame->StartNewGame(GetPlayerDifficulty(), Round);
    else if (CPlayfield* pPlayfield = GetPlayfield())
        pPlayfield->StartNewGame(Round, GetPlayerDifficulty(), false, false, 0, false);

    m_pPalette = JNEW CJBrickToolPalette(this);
    AddChild(m_pPalette, 0, nullptr, kDefault, kDefault, 0);
    ActivateChild(m_pPalette);

    CBrickLayout* pRound = GetRound();
    m_bRoundEditable = pRound && pRound->CanSaveThroughOwner();
    ShowTutorialByName("Editor", false);

    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->m_pBricks->DeleteAllSprites();
    RebuildBricks(false);
}

CBrickLayoutEditorWindow::~CBrickLayoutEditorWindow()
{
    CheatList::Instance()->Enable();
    SetActiveTool(nullptr);
    delete m_pPolygonEditor;
    m_pPolygonEditor = nullptr;
    CPlayfield* pPlayfield = GetPlayfield();
    if (pPlayfield && pPlayfield->m_RoundIndex >= 0 &&
        static_cast<unsigned>(pPlayfield->m_RoundIndex) < pPlayfield->GetNumRounds())
    {
        if (CBrickLayout* pRound = GetRound())
        {
            pRound->KeepBricksInsidePlayArea();
            // A round that cannot be saved (read-only, or a file that never read) reports it and is left alone.
            pRound->SaveThroughOwner();
        }
    }
    CBrickLayout::RemoveBrickAIs();
    DestroyRemovedBricks();
    g_pBrickLayoutEditorWindow = nullptr;
    // The selection lends the round's bricks: it must be empty here, or destroying it would destroy them.
    JASSERT(m_SelectedBricks.GetNumBricks() == 0);
    m_SelectedBricks.RemoveAll();
}

void CBrickLayoutEditorWindow::Update(float Seconds)
{
    if (Seconds < 1.0f)
        g_EditorTickCounter += 1;
    else
        g_EditorTickCounter += static_cast<u32>(std::min(5, std::max(1, static_cast<int>(Seconds) * 60)));
    CJWindow::Update(Seconds);
    if (m_bShowCannotModify && MouseState::Instance().GetButtons() == 0)
    {
        m_bShowCannotModify = false;
        ShowTutorialByName("Editor Cannot Modify", true);
    }
}

void CBrickLayoutEditorWindow::Draw(CFrameInterface* pFrame)
{
    CJWindow::Draw(pFrame);
    if (m_pActiveTool) m_pActiveTool->Draw(pFrame);
    if (m_RubberBandStart.x != -1 || m_RubberBandStart.y != -1)
    {
        const int Left = std::min(m_RubberBandStart.x, m_RubberBandEnd.x);
        const int Right = std::max(m_RubberBandStart.x, m_RubberBandEnd.x);
        const int Top = std::min(m_RubberBandStart.y, m_RubberBandEnd.y);
        const int Bottom = std::max(m_RubberBandStart.y, m_RubberBandEnd.y);
        if (Right > Left && Bottom > Top) pFrame->DrawRect(Left, Top, Right, Bottom, CColor(255, 255, 255, 255));
    }
    if (CBrickLayout* pRound = GetRound()) pRound->DrawEditorOverlay(pFrame);
}

// ---- Routing ------------------------------------------------------------------------------------------------------

int CBrickLayoutEditorWindow::OnMouseDown(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseDown(Button, Point)) return 1;
    return m_pActiveTool ? m_pActiveTool->OnMouseDown(Button, Point) : 0;
}

int CBrickLayoutEditorWindow::OnMouseUp(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseUp(Button, Point)) return 1;
    return m_pActiveTool ? m_pActiveTool->OnMouseUp(Button, Point) : 0;
}

int CBrickLayoutEditorWindow::OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor)
{
    if (CJWindow::OnMouseMove(Point, pDelta, ppCursor)) return 1;
    return m_pActiveTool ? m_pActiveTool->OnMouseMove(Point, pDelta, ppCursor) : 0;
}

CSequence* CBrickLayoutEditorWindow::GetCursor(const CPoint& Point)
{
    return m_pActiveTool ? m_pActiveTool->GetCursor(Point) : CJWindow::GetCursor(Point);
}

int CBrickLayoutEditorWindow::ShowToolTip(const CPoint& Point)
{
    if (m_pActiveTool && m_pActiveTool->ShowToolTip(Point)) return 1;
    return CJWindow::ShowToolTip(Point);
}

int CBrickLayoutEditorWindow::OnKeyDown(int Key)
{
    // A modal window in front (the round list) takes the keys before the tools and the editor's own.
    if (CJWindow* pFront = GetFrontChild(); pFront && pFront->IsModal()) return CJWindow::OnKeyDown(Key);
    if (m_pActiveTool && m_pActiveTool->OnKeyDown(Key)) return 1;
    if (CJWindow::OnKeyDown(Key)) return 1;
    if (HasSelection())
    {
        switch (Key)
        {
        case 13:
            EditBrickProperties();
            return 1;
        case 11:
        case 12:
        case 6:
        case 10:
            MoveSelection(Key == 11 ? -1 : Key == 12 ? 1 : 0, Key == 6 ? -1 : Key == 10 ? 1 : 0);
            RebuildBricks(true);
            return 1;
        default:
            break;
        }
    }
    switch (Key)
    {
    case 16:
        CreateBrickAtMouse();
        return 0;
    case 8:
    case 17:
        DeleteSelection();
        return 0;
    case 27:
        Exit();
        return 1;
    case 28:
        TestPlayRound(false);
        return 1;
    case 21:
        TestPlayRound(true);
        return 1;
    default:
        return 0;
    }
}

int CBrickLayoutEditorWindow::Cut(int Act)
{
    if (m_pActiveTool && m_pActiveTool->WantsClipboardCommands()) return m_pActiveTool->Cut(Act);
    if (CJWindow::Cut(Act)) return 1;
    if (!Copy(0)) return 0;
    if (Act)
    {
        Copy(1);
        Clear(1);
    }
    return 1;
}

int CBrickLayoutEditorWindow::Copy(int Act)
{
    if (m_pActiveTool && m_pActiveTool->WantsClipboardCommands()) return m_pActiveTool->Copy(Act);
    if (CJWindow::Copy(Act)) return 1;
    if (!HasSelection()) return 0;
    if (Act) CObjectClipboard::Instance()->Copy(&m_SelectedBricks);
    return 1;
}

int CBrickLayoutEditorWindow::Paste(int Act)
{
    if (m_pActiveTool && m_pActiveTool->WantsClipboardCommands()) return m_pActiveTool->Paste(Act);
    if (CJWindow::Paste(Act)) return 1;
    if (!CObjectClipboard::Instance()->CanPaste(CSelectedBricks::SGetClassInfo())) return 0;
    if (Act) PasteBricks();
    return 1;
}

int CBrickLayoutEditorWindow::Clear(int Act)
{
    if (m_pActiveTool && m_pActiveTool->WantsClipboardCommands()) return m_pActiveTool->Clear(Act);
    if (CJWindow::Clear(Act)) return 1;
    if (Act)
    {
        DeleteSelection();
        RebuildBricks(false);
    }
    return 1;
}

void CBrickLayoutEditorWindow::SetActiveTool(CEditorTool* pTool)
{
    if (pTool == m_pActiveTool) return;
    if (m_pActiveTool) m_pActiveTool->SetFocus(false);
    m_pActiveTool = pTool;
    if (m_pActiveTool) m_pActiveTool->SetFocus(true);
}

void CBrickLayoutEditorWindow::BeginPickMode(CJWindow* pPickWindow)
{
    if (m_pPalette) m_pPalette->Show(false, 0);
    SetActiveTool(nullptr);
    m_pPickWindow = pPickWindow;
}

void CBrickLayoutEditorWindow::EndPickMode()
{
    if (m_pPalette) m_pPalette->Show(true, 0);
    m_pPickWindow = nullptr;
}

// ---- Commands -----------------------------------------------------------------------------------------------------

void CBrickLayoutEditorWindow::SelectRoundSet()
{
    if (CBrickLayout* pRound = GetRound()) pRound->SaveThroughOwner();
    // The chosen set opens at its first round once the menu's handler has returned.
    class COpenChosenSetCommand : public CCommand
    {
    public:
        void Execute() override { PostOpenLevelEditorAtRound(0); }
    };
    auto* pMenu = JNEW CSelectRoundSetMenu(GetParent(), true);
    pMenu->SetSelectCommand(JNEW COpenChosenSetCommand);
    AddModalSiblingInFront(pMenu, 6);
}

void CBrickLayoutEditorWindow::EditRoundSet()
{
    if (CBrickLayout* pRound = GetRound()) pRound->SaveThroughOwner();
    CRoundSetEditorWindow* pWindow = JNEW CRoundSetEditorWindow(this);
    pWindow->SetModal(true);
    AddChildInFront(pWindow, 6, nullptr, kDefault, kDefault, 0);
}

void CBrickLayoutEditorWindow::TestPlayRound(bool bWithMarkers)
{
    SelectBrick(nullptr, false);
    PostEditorCommand(JNEW CEditorDeferredCommand(CEditorDeferredCommand::kTestPlay, bWithMarkers ? 1 : 0));
}

void CBrickLayoutEditorWindow::Exit()
{
    SelectBrick(nullptr, false);
    PostEditorCommand(JNEW CEditorDeferredCommand(CEditorDeferredCommand::kExit, 0));
}

void CBrickLayoutEditorWindow::EditBrickProperties()
{
    CloseObjectEditorWindow();
    if (!m_pPrimaryBrick) return;
    CBrickLayout* pRound = GetRound();
    CObjectEditor* pEditor = JNEW CObjectEditor(this, m_pPrimaryBrick, pRound ? pRound->GetSaveOwner() : nullptr, 0);
    AddChild(pEditor, 0, nullptr, kDefault, kDefault, 0);
}

void CBrickLayoutEditorWindow::RefreshObjectEditor()
{
    if (!g_pOpenObjectEditor) return;
    CloseObjectEditorWindow();
    if (CBrickBase* pBrick = GetSingleSelectedBrick())
    {
        CBrickLayout* pRound = GetRound();
        CObjectEditor* pEditor = JNEW CObjectEditor(this, pBrick, pRound ? pRound->GetSaveOwner() : nullptr, 0);
        AddChild(pEditor, 0, nullptr, kDefault, kDefault, 0);
    }
}

void CBrickLayoutEditorWindow::ShowQuickStart()
{
    ShowTutorialByName("Editor", true);
}

void CBrickLayoutEditorWindow::OpenEditorDocumentation()
{
    CJString Address(kDefaultDocumentationAddress);
    GetChannelOptions().ReadString("Level Editor Documentation URL", &Address);
    if (Address.IsNotEmpty()) HalOpenDocument(Address.GetpChars());
}

CJString GetEditorDocumentationAddress()
{
    CJString Address(kDefaultDocumentationAddress);
    GetChannelOptions().ReadString("Level Editor Documentation URL", &Address);
    return Address;
}

void PostOpenLevelEditorAtRound(int Round)
{
    PostEditorCommand(JNEW CEditorDeferredCommand(CEditorDeferredCommand::kOpenAtRound, Round));
}

namespace
{
class COpenLevelEditorCommand : public CCommand
{
public:
    void Execute() override { OpenLevelEditor(); }
};
} // namespace

void PostOpenLevelEditor()
{
    PostEditorCommand(JNEW COpenLevelEditorCommand);
}
