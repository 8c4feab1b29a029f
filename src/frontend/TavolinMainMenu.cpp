// The main menu.
#include "frontend/TavolinMainMenu.h"

#include "bricks/BrickTeleporter.h"
#include "files/LocalizedText.h"
#include "frontend/PlayMenus.h"
#include "frontend/PlayerSelectWindow.h"
#include "frontend/TavolinOptionsMenu.h"
#include "game/BallAI.h"
#include "game/GameHost.h"
#include "game/MainMenuOptions.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "game/ProductInfo.h"
#include "object/Command.h"
#include "platform/HalRegistry.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "records/Stats.h"
#include "shell/MouseState.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JWindowAnimator.h"
#include "sound/Jukebox.h"
#include "sound/MusicMixer.h"
#include "sprites/LayeredSprite.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

CTavolinMainMenu* g_pMainMenu = nullptr;

namespace
{
const CLocalizedString s_LevelEditorText("Level Editor");

// The speed a ball launched from the backdrop's teleporter flies at, in pixels per update.
constexpr float kLaunchSpeed = 5.4166670f;
// The backdrop keeps at most this many balls: the oldest makes way for a new one.
constexpr int kMaxBackdropBalls = 7;
// How long the pointer rests on a button before the backdrop changes.
constexpr float kHoverDelay = 0.1f;

// How long the menu rests (the pointer still, no key, no click) before the attract mode starts.
constexpr float kAttractIdleSeconds = 60.0f;

// Runs after the menu's click has returned: the game's editor switch starts a game for the current player on the
// set's first round and opens the level editor over it.
class CStartEditorCommand : public CCommand
{
public:
    void Execute() override
    {
        if (g_pGame) g_pGame->SwitchToEditor();
    }
};

// Runs after the menu's update has returned: the commercial closes the menu, which comes back when it ends.
class CStartCommercialCommand : public CCommand
{
public:
    void Execute() override
    {
        if (g_pGame && g_pGame->IsInMainMenu()) g_pGame->StartAttractMode();
    }
};

class CPowerUpHotSpotCommand : public CCommand
{
public:
    CPowerUpHotSpotCommand(CTavolinMainMenu* pMenu, CMainMenuPowerupButton* pRecord)
        : m_pMenu(pMenu), m_pRecord(pRecord)
    {
    }
    void Execute() override { m_pMenu->OnPowerupButton(m_pRecord); }

private:
    CTavolinMainMenu* m_pMenu;
    CMainMenuPowerupButton* m_pRecord;
};

bool Contains(const CRect& Rect, int x, int y)
{
    return x >= Rect.left && x < Rect.right && y >= Rect.top && y < Rect.bottom;
}

void AddBelow(CJWindow* pMenu, CJButton* pButton, char Key)
{
    pMenu->AddChild(pButton, CJWindow::kPlaceBelowPrevious, nullptr, 0, 1, 0);
    pButton->SetShortcutKey(Key);
}

} // namespace

CJString FormatHighScores()
{
    CJString Text;
    const CArrayPOD<CGameStats*>& Scores = GetStats()->GetCurrentRoundSetStats()->m_AllGamesPlayed;
    for (u32 i = 0; i < Scores.GetNumItems() && i < 10; ++i)
    {
        CJString Score;
        CGameHost::FormatScore(Score, Scores[i]->m_PointsScored);
        CJString Line;
        Line.Format("%u. ", i + 1);
        Line += Score;
        Text.AppendWithSeparator("\n", Line);
    }
    return Text;
}

CInvisableButton::CInvisableButton(CJWindow* pParent) : CJButton(pParent)
{
    SetTabStop(false);
}

CJString ReadOtherGamesAddress(CJString* pCaption)
{
    COptionsFile& Channel = GetChannelOptions();
    if (pCaption) Channel.ReadString("Other Games Button Text", pCaption);
    CJString Address;
    Channel.ReadString("Other Games URL", &Address);
    CJString Key, Name;
    Channel.ReadString("Other Games URL RegKey", &Key);
    Channel.ReadString("Other Games URL Value Name", &Name);
    if (!Key.IsEmpty() && !Name.IsEmpty()) Address = RegistryReadString(Key.GetpChars(), Name.GetpChars(), nullptr);
    CJString EnabledKey, EnabledName;
    Channel.ReadString("Other Games Enabled RegKey", &EnabledKey);
    Channel.ReadString("Other Games Enabled Value Name", &EnabledName);
    if (!EnabledKey.IsEmpty() && !EnabledName.IsEmpty() &&
        RegistryReadInt(EnabledKey.GetpChars(), EnabledName.GetpChars(), nullptr) == 0)
        Address.Empty();
    // Only an address the desktop's opener would take counts: anything else would leave a button that does nothing.
    if (!HalIsWebAddress(Address.GetpChars())) Address.Empty();
    return Address;
}

CTavolinMainMenu::CTavolinMainMenu(CJWindow* pParent) : CBlankMenuWindow(pParent)
{
    g_pMainMenu = this;
    SetSize(800, 600);
    m_Movable = false;
    CMainMenuOptions* pOptions = GetMainMenuOptions();

    m_pPlayGame = JNEW CJButton(this, pOptions->m_PlayGame.GetLocalized(), nullptr);
    AddChild(m_pPlayGame, kPlaceTopLeft, nullptr, pOptions->m_FirstButtonPosition.x, pOptions->m_FirstButtonPosition.y,
             kFlagPixels);
    m_pPlayGame->SetShortcutKey('P');
    m_pHighScores = JNEW CJButton(this, pOptions->m_HighScores.GetLocalized(), nullptr);
    AddBelow(this, m_pHighScores, 'S');

    CJString Caption = pOptions->m_OtherGames.GetLocalized();
    m_OtherGamesAddress = ReadOtherGamesAddress(&Caption);
    if (!m_OtherGamesAddress.IsEmpty())
    {
        m_pOtherGames = JNEW CJButton(this, Caption, nullptr);
        AddBelow(this, m_pOtherGames, 'G');
    }
    else
    {
        m_pLevelEditor = JNEW CJButton(this, s_LevelEditorText.GetString(), nullptr);
        AddBelow(this, m_pLevelEditor, 'E');
    }
    m_pOptions = JNEW CJButton(this, pOptions->m_Options.GetLocalized(), nullptr);
    AddBelow(this, m_pOptions, 'O');
    m_pExit = JNEW CJButton(this, pOptions->m_Exit.GetLocalized(), nullptr);
    AddBelow(this, m_pExit, 'X');

    if (pOptions->m_bStretchAllButtons) EqualizeWidths(m_pPlayGame, m_pExit, 0);
    CJButton* Column[5];
    const int Count = GetColumn(Column);
    for (int i = 0; i < Count; ++i)
        Column[i]->SetX(pOptions->m_FirstButtonPosition.x - Column[i]->GetWidth() / 2);

    m_pLogoHotSpot = JNEW CInvisableButton(this);
    m_pLogoHotSpot->SetSize(76, 26);
    AddChild(m_pLogoHotSpot, kPlaceTopLeft, nullptr, 37, 544, kFlagPixels);
    for (u32 i = 0; i < pOptions->m_PowerupButtons.GetNumItems(); ++i)
    {
        CMainMenuPowerupButton* pRecord = pOptions->m_PowerupButtons[i];
        if (!pRecord) continue;
        CInvisableButton* pHotSpot = JNEW CInvisableButton(this);
        pHotSpot->SetSize(pRecord->m_Size.x, pRecord->m_Size.y);
        AddChild(pHotSpot, kPlaceTopLeft, nullptr, pRecord->m_Position.x, pRecord->m_Position.y, kFlagPixels);
        pHotSpot->SetCommand(JNEW CPowerUpHotSpotCommand(this, pRecord));
        m_PowerupHotSpots.Add(pHotSpot);
    }

    // The tests' game has no sound engine; the program's plays the theme on the ambient track.
    if (g_pGame && g_pGame->HasEngine())
    {
        CJukeBox::Instance();
        CMusicMixer* pMixer = CMusicMixer::Instance();
        pMixer->SetTrackSong(2, g_MusicPlayList.FindNoFail("Theme.ogg", -1));
        pMixer->SwitchToTrack(2);
    }

    ActivateChild(m_pPlayGame);
    SetDefaultButton(m_pPlayGame);
}

CTavolinMainMenu::~CTavolinMainMenu()
{
    if (g_pMainMenu == this) g_pMainMenu = nullptr;
}

int CTavolinMainMenu::GetColumn(CJButton** ppOut)
{
    int Count = 0;
    for (CJButton* pButton : {m_pPlayGame, m_pHighScores, m_pOtherGames, m_pLevelEditor, m_pOptions, m_pExit})
        if (pButton) ppOut[Count++] = pButton;
    return Count;
}

const char* CTavolinMainMenu::GetPatternWord(CJWindow* pChild) const
{
    if (pChild == m_pPlayGame) return "Start";
    if (pChild == m_pHighScores) return "Score";
    if (pChild == m_pOtherGames || pChild == m_pLevelEditor) return "Other Games";
    if (pChild == m_pOptions) return "Options";
    if (pChild == m_pExit) return "Exit";
    if (pChild == m_pLogoHotSpot) return "Quorvane";
    return nullptr;
}

void CTavolinMainMenu::Update(float Seconds)
{
    // Without the focus (a window in front) the menu rests; a close asked meanwhile still happens.
    if (!HasFocus())
    {
        if (IsCloseRequested()) CBlankMenuWindow::Update(Seconds);
        return;
    }
    int x = 0, y = 0;
    MouseState::Instance().GetPosition(x, y);
    // Resting in front with the pointer still: the attract mode plays, once there is a commercial to play.
    if (x != m_IdlePointer.x || y != m_IdlePointer.y)
    {
        m_IdlePointer = CPoint(x, y);
        m_IdleTime = 0.0f;
    }
    else if ((m_IdleTime += Seconds) >= kAttractIdleSeconds)
    {
        m_IdleTime = 0.0f;
        if (g_pGame && g_pGame->HasAttractMode() && !IsCloseRequested())
            g_pGame->PostCommand(JNEW CStartCommercialCommand);
    }
    CJWindow* pChild = nullptr;
    for (CJWindow* p = GetFrontChild(); p && !pChild; p = p->GetNextSibling())
        if (p->IsShown() && Contains(p->GetAbsoluteRect(), x, y)) pChild = p;

    if (m_HoverStartDelay > 0.0f)
    {
        // The button under the pointer as the menu opens is taken as already hovered.
        m_HoverStartDelay -= Seconds;
        m_pHovered = pChild;
        m_HoverTime = 1.1f;
    }
    else if (pChild != m_pHovered)
    {
        m_pHovered = pChild;
        m_HoverTime = 0.0f;
    }
    else if (pChild && m_HoverTime < kHoverDelay)
    {
        m_HoverTime += Seconds;
        if (m_HoverTime >= kHoverDelay)
            if (const char* Word = GetPatternWord(pChild))
                if (g_pGame) g_pGame->PlayNextMainMenuPattern(Word);
    }
    CBlankMenuWindow::Update(Seconds);
}

int CTavolinMainMenu::OnKeyDown(int Key)
{
    m_IdleTime = 0.0f;
    return CBlankMenuWindow::OnKeyDown(Key);
}

int CTavolinMainMenu::OnMouseDown(int Button, const CPoint& Point)
{
    m_IdleTime = 0.0f;
    if (CJWindow::OnMouseDown(Button, Point)) return 1;
    if (Button != 0) return 0;
    LaunchBall(Point);
    return 1;
}

void CTavolinMainMenu::LaunchBall(const CPoint& Point)
{
    CPlayfield* pPlayfield = GetPlayfield();
    CBrickTeleporter* pExit = CBrickTeleporter::PickRandomExit();
    if (!pPlayfield || !pExit || !pExit->GetSprite()) return;
    if (pPlayfield->m_pBalls->GetNumSprites() > kMaxBackdropBalls)
        pPlayfield->m_pBalls->pHead->m_Flags |= SPRITE_FLAG_DEAD;
    CBallAI* pBall = pPlayfield->CreateBall();
    if (!pBall) return;
    CSprite* pSprite = pBall->GetSprite();
    const CFPoint From = pExit->GetSprite()->m_Position;
    pSprite->SetPosition(From);
    // A click on the teleporter itself leaves the direction (0, 0): normalising keeps a zero vector as it is.
    CFPoint Direction(static_cast<float>(Point.x) - From.x, static_cast<float>(Point.y) - From.y);
    Direction.Normalize();
    pBall->SetSpeed(kLaunchSpeed);
    pSprite->m_Velocity = CFPoint(Direction.x * kLaunchSpeed, Direction.y * kLaunchSpeed);
    CBrickTeleporter::PlayFireAnimation(pExit);
}

void CTavolinMainMenu::OnPowerupButton(CMainMenuPowerupButton* pRecord)
{
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    if (!pRecord || pRecord->m_PowerUp < 0 || static_cast<unsigned>(pRecord->m_PowerUp) >= pTypes->GetNumItems())
        return;
    CPlayfield* pPlayfield = GetPlayfield();
    CSprite* pShip = pPlayfield ? pPlayfield->m_pShip->pHead : nullptr;
    CPowerUpBase* pType = pTypes->GetItem(pRecord->m_PowerUp);
    if (!pShip || !pType) return;
    CPowerUpActivateInfo Info;
    Info.m_pShipSprite = pShip;
    pType->Activate(Info);
}

void CTavolinMainMenu::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code != 0 || !pFrom)
    {
        CBlankMenuWindow::OnChildNotify(pFrom, Code);
        return;
    }
    CGameBase* pGame = GetCurrentGame();
    if (pFrom == m_pPlayGame)
    {
        OpenSubMenu(JNEW CPlayerSelectWindow(nullptr), true);
    }
    else if (pFrom == m_pHighScores)
    {
        // The statistics window opens in front on its players page; the menu stays.
        OpenStatsDisplayWindow(GetScreenWindow(), -1, nullptr, nullptr);
    }
    else if (pFrom == m_pOtherGames)
        HalOpenDocument(m_OtherGamesAddress.GetpChars());
    else if (pFrom == m_pLevelEditor)
    {
        ClearMenuHistory();
        RequestClose();
        if (pGame) pGame->PostCommand(JNEW CStartEditorCommand);
    }
    else if (pFrom == m_pOptions)
        OpenSubMenu(JNEW CTavolinOptionsMenu(this), true);
    else if (pFrom == m_pExit)
    {
        // The menu stays until the program ends: a quit refused or cancelled (the records cannot be written and the
        // player is asked) leaves the player at this menu, as before Exit.
        HalRequestQuit();
    }
    else
        CBlankMenuWindow::OnChildNotify(pFrom, Code);
}

CTavolinMainMenu* CreateMainMenu()
{
    CMainMenuOptions* pOptions = GetMainMenuOptions();
    // Built under a carrier of the chosen theme; the menu and its buttons keep it once the carrier is gone.
    CThemeSpecifier Theme(pOptions->m_SkinTheme);
    return JNEW CTavolinMainMenu(&Theme);
}

void CloseMainMenu()
{
    if (g_pMainMenu) g_pMainMenu->RequestClose();
}
