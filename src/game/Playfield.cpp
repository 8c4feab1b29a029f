// CPlayfield: games, rounds, serving, lost balls, the long pause, power-up drops and suspended games.
#include "game/Playfield.h"

#include "foundation/Log.h"
#include "frames/Color.h"
#include "frames/LevelEditorState.h"
#include "frames/ProxyFrame.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/BrickLayer.h"
#include "game/ConfigControl.h"
#include "game/GameClock.h"
#include "game/GameHost.h"
#include "game/GeneralObjects.h"
#include "game/MegOVision.h"
#include "game/OnScreenMessage.h"
#include "game/PlayerAI.h"
#include "game/PowerUpBase.h"
#include "game/ScriptTarget.h"
#include "game/SpritesWith.h"
#include "game/UILayout.h"
#include "math/Random.h"
#include "object/Command.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "shell/KeyboardState.h"
#include "shell/windows/ScreenWindow.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <cmath>
#include <cstdio>
#include <memory>

// Update stamps this before any of its early returns, so a frozen or finished game still counts as
// updating. CheckForLongPause thus measures missed updates, not a world at rest.
u32 g_LastPlayfieldUpdateTime = 0;

CLocalizedString g_RoundText("Round", "Means level or stage as in Round 5");
CLocalizedString g_BeginText("Begin");
CLocalizedString g_OutOfBoundsText("Out of bounds penalty");
CLocalizedString g_GameOverText("Game Over");

namespace
{
// A plain pointer that owns nothing; the playfield's destructor clears it if it still points
// there.
CPlayfield* g_pPlayfield = nullptr;

// Play time, round time and the wait for a ball count this fixed step per update, whatever Seconds
// is passed to Update.
const float kStep = 1.0f / 60.0f;
const float kLongPauseSeconds = 2.1f;
const float kFreezeSeconds = 2.5f;
// At 60 updates a second this is 0.75 seconds.
const int kRoundCompleteUpdates = 45;
const int kMaxPowerUpDraws = 20;

void PlaySound(const char* Name)
{
    g_SoundList.PlaySound(Name);
}

CConfigControl* GetPlayerControls()
{
    return g_pGame ? g_pGame->GetControls(0) : nullptr;
}

CJString MakeRoundText(int RoundIndex)
{
    CJString Number;
    FormatRoundNumber(Number, RoundIndex);
    CJString Text(g_RoundText.GetString());
    Text += " ";
    Text += Number;
    return Text;
}

// A null list excludes nothing, so callers may pass null for no restriction.
bool IsInList(const CArrayPOD<int>* pList, int Value)
{
    if (!pList) return false;
    for (u32 i = 0; i < pList->GetNumItems(); ++i)
        if ((*pList)[i] == Value) return true;
    return false;
}

int CountSprites(const CSpriteList* pList)
{
    int Count = 0;
    for (const CSprite* pSprite = pList->pHead; pSprite; pSprite = pSprite->pNext)
        ++Count;
    return Count;
}
} // namespace

CPlayfield* GetPlayfield()
{
    return g_pPlayfield;
}

void SetPlayfield(CPlayfield* pPlayfield)
{
    g_pPlayfield = pPlayfield;
}

CPlayfield::CPlayfield()
    : m_pBalls(JNEW CSpriteList), m_pBonusBalls(JNEW CSpriteList), m_pShots(nullptr), m_pShip(JNEW CSpriteList),
      m_pPowerUps(JNEW CSpriteList), m_pBricks(nullptr), m_pBackgroundSprites(nullptr), m_pEffectsBehind(nullptr),
      m_pForegroundSprites(nullptr), m_PlayArea(kScoreBoardPlayArea)
{
    // Made in the order balls, bonus balls, ship, power-ups, shots, bricks, background sprites, behind effects,
    // foreground.
    m_pShots = JNEW CSpriteList;
    m_pBricks = JNEW CSpriteList;
    m_pBackgroundSprites = JNEW CSpriteList;
    m_pEffectsBehind = JNEW CSpriteList;
    m_pForegroundSprites = JNEW CSpriteList;
}

CPlayfield::~CPlayfield()
{
    // All nine lists are emptied before the first is deleted, so no list is gone while the sprites
    // of another are being destroyed.
    DeleteAllSprites();
    delete m_pBalls;
    delete m_pBonusBalls;
    delete m_pShots;
    delete m_pShip;
    delete m_pPowerUps;
    delete m_pBricks;
    delete m_pBackgroundSprites;
    delete m_pEffectsBehind;
    delete m_pForegroundSprites;
    // Another playfield may have been set in the meantime; that one must stay registered.
    if (g_pPlayfield == this) g_pPlayfield = nullptr;
}

void CPlayfield::DeleteAllSprites()
{
    m_pBalls->DeleteAllSprites();
    m_pBonusBalls->DeleteAllSprites();
    m_pShots->DeleteAllSprites();
    m_pShip->DeleteAllSprites();
    m_pPowerUps->DeleteAllSprites();
    m_pBricks->DeleteAllSprites();
    m_pBackgroundSprites->DeleteAllSprites();
    m_pEffectsBehind->DeleteAllSprites();
    m_pForegroundSprites->DeleteAllSprites();
}

void CPlayfield::StopWorld()
{
    DeleteAllSprites();
    m_bWorldStarted = false;
    m_bGameOver = 0;
    m_FreezeTime = 0.0f;
}

void CPlayfield::FindBrickLayer()
{
    // A miss is remembered as well: m_pBrickLayer then stays null and later games don't search
    // again.
    if (m_bBrickLayerLookedUp) return;
    m_bBrickLayerLookedUp = true;
    m_pBrickLayer = FindGeneralObjectAs<CBrickLayer>("Brick Layer");
}

// Sets up the game's counters and a new ship, then leaves the rest to StartRound. RestartRound and
// ResumeSuspendedGame also come through here, with statistics they have already filled in.
void CPlayfield::StartNewGame(int RoundOrLayout, int Difficulty, bool bKeepStatistics, bool bFromEditor,
                              int EditorTestOption, bool bSingleLayout)
{
    m_bWorldStarted = true;
    m_bStartedFromEditor = bFromEditor ? 1 : 0;
    m_EditorTestOption = EditorTestOption;
    // These are the balls in reserve, besides the one in play. RestartRound and
    // ResumeSuspendedGame put their own count in place of it afterwards.
    SetBallsLeft(2);
    if (Difficulty == 0) SetBallsLeft(4);
    m_bGameOver = 0;
    // With bKeepStatistics the current game was loaded by the caller, and a reset here would wipe
    // the score being continued.
    if (!bKeepStatistics)
    {
        CStats* pStats = GetStats();
        pStats->ResetCurrentGame();
        CGameStats* pGame = pStats->GetCurrentGame();
        pGame->m_PointsScored = 0;
        pGame->m_LevelOfDifficulty = Difficulty;
        pGame->m_StartRound = bSingleLayout ? 0 : RoundOrLayout;
        pGame->m_StartTime = GetCurrentFileTime();
        pGame->m_bCheated = 0;
        pGame->m_TimePlayed = 0.0f;
    }
    // StartRound leaves the ship list alone, so the old ship must go here. The new one must be in
    // the list before StartRound, which hides it or readies it for serving.
    m_pShip->DeleteAllSprites();
    FindBrickLayer();

    CLayeredSprite* pShip = JNEW CLayeredSprite;
    pShip->SetPosition(CFPoint(320.0f, 560.0f));
    pShip->AddAI(JNEW CPlayerAI(pShip, GetPlayerControls(), GetStats()->GetShipChoice()));
    m_pShip->AddSprite(pShip);

    StartRound(RoundOrLayout, bSingleLayout);
}

// Resets the round's state, empties every list but the ship's and puts up the layout. With a brick
// layer the ball comes later, when the laying ends and StartBallInPlay is called.
void CPlayfield::StartRound(int Index, bool bIsLayoutIndex)
{
    m_RoundTime = 0.0f;
    m_FreezeTime = 0.0f;
    m_BallSpeed = 0.0f;
    m_RingsThisRound = 0;
    m_bThumbnailPending = 0;
    m_RoundCompleteCountdown = 0;
    m_TallyCountdown = 0;
    m_bRoundComplete = 0;
    m_bFirstCompletion = 0;
    // One of the two indices is set and the other is -1. GetCurrentLayout, IsNonScoringPlay and
    // RestartRound tell a single layout from a round by m_LayoutIndex >= 0.
    if (bIsLayoutIndex)
    {
        m_LayoutIndex = Index;
        m_RoundIndex = -1;
    }
    else
    {
        m_RoundIndex = Index;
        m_LayoutIndex = -1;
    }
    m_pBalls->DeleteAllSprites();
    m_pBonusBalls->DeleteAllSprites();
    m_pPowerUps->DeleteAllSprites();
    m_pShots->DeleteAllSprites();
    m_pBricks->DeleteAllSprites();
    m_pBackgroundSprites->DeleteAllSprites();
    m_pEffectsBehind->DeleteAllSprites();
    m_pForegroundSprites->DeleteAllSprites();

    // Depends on the indices set above; asked earlier, it would give the layout of the round
    // before.
    CBrickLayout* pLayout = GetCurrentLayout();
    if (m_pBrickLayer)
        m_pBrickLayer->Start(pLayout);
    else if (pLayout)
        pLayout->BuildPlayfield(false);

    const bool bNonScoring = IsNonScoringPlay();
    if (!bNonScoring && !IsLevelEditorOpen()) PlaySound("Start Round.wav");
    if (CSprite* pShip = m_pShip->pHead)
    {
        CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip);
        if (bNonScoring)
            pShip->SetVisible(false);
        else if (pPlayer)
            pPlayer->ResetForServe(pShip, false);
        if (pPlayer) pPlayer->ClearPendingStarFish();
    }
    // A backdrop's internal name is no news for the player.
    CMegOVision* pPanel = bNonScoring ? nullptr : GetMegOVision();
    if (pPanel)
    {
        pPanel->SetMessage(MakeRoundText(m_RoundIndex), 1, 0.0f, false);
        if (pLayout) pPanel->AddText(pLayout->GetDisplayName(), 0);
    }
    if (g_pGame) g_pGame->SetRoundTicker();
    // Taken before any ball of this round can be lost or point scored, since MakeSuspendedGame
    // builds both suspended and restarted games from it.
    RecordRoundStart();
    // Without a brick layer nothing would ever put the ball in play: the bricks are all shown and it starts now.
    if (!m_pBrickLayer) StartBallInPlay();
}

// The reserve is held by the playfield, so it is written in separately after the copy. Whoever
// changes m_BallsLeft after StartRound has to record again, as RestartRound and
// ResumeSuspendedGame do.
void CPlayfield::RecordRoundStart()
{
    CStats* pStats = GetStats();
    pStats->GetRoundStartGame()->CopyFrom(pStats->GetCurrentGame());
    pStats->GetRoundStartGame()->m_BallsLeft = m_BallsLeft;
}

unsigned CPlayfield::GetNumRounds() const
{
    return GetCurrentRoundSet()->GetNumRounds();
}

// A layout index counts in the list of all rounds, a round index in the selected round set. A
// layout index past the end gives null, so callers test the result.
CBrickLayout* CPlayfield::GetCurrentLayout() const
{
    if (m_LayoutIndex >= 0)
    {
        CRoundList* pRounds = GetRoundList();
        if (static_cast<unsigned>(m_LayoutIndex) >= pRounds->GetNumItems()) return nullptr;
        return pRounds->GetItem(m_LayoutIndex);
    }
    return GetCurrentRoundSet()->GetRound(m_RoundIndex);
}

// True for a single layout and for a background that hides the score board. Such play gets no
// served ball, no lost-ball test and no round-complete bonus.
bool CPlayfield::IsNonScoringPlay() const
{
    if (m_LayoutIndex >= 0) return true;
    return m_pBackground && !m_bShowScoreboard;
}

bool CPlayfield::IsBrickLayerActive() const
{
    return m_pBrickLayer && m_pBrickLayer->IsActive();
}

// Serves the ball and announces the round. In non-scoring play the bricks are still told that play
// has begun, but there is no ball and no text.
void CPlayfield::StartBallInPlay()
{
    const bool bScoring = !IsNonScoringPlay();
    if (bScoring)
    {
        ServeBall(false);
        PlaySound("Ball In Play.wav");
        m_bThumbnailPending = 1;
    }
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(m_pBricks))
        pBrick->OnBallInPlay();
    if (!bScoring) return;
    CBrickLayout* pLayout = GetCurrentLayout();
    const CJString Name = pLayout ? pLayout->GetDisplayName() : CJString();
    if (CMegOVision* pPanel = GetMegOVision())
    {
        pPanel->SetMessage(MakeRoundText(m_RoundIndex), 1, 4.0f, false);
        pPanel->AddText(Name, 0);
        pPanel->AddText(g_BeginText, 1);
    }
    // A round set other than the standard one puts its own name on a line above the layout's name.
    CJString Shown;
    if (!IsStandardRoundSetSelected())
    {
        Shown = GetRoundSetDisplayName(GetCurrentRoundSet());
        Shown += "\n";
    }
    Shown += Name;
    GetOnScreenMessage()->Show(Shown, -1.0f, -1);
}

// Replaces the balls in play with one new ball held by the ship. With bLost it first takes a ball
// from the reserve; at a round's start the reserve stays as it is.
void CPlayfield::ServeBall(bool bLost)
{
    if (bLost)
    {
        GetStats()->GetCurrentGame()->m_BallsLost += 1;
        // The count is unsigned: taking 1 from 0 would wrap round to 4294967295 balls.
        SetBallsLeft(m_BallsLeft > 0 ? m_BallsLeft - 1 : 0);
    }
    // Must come before CreateBall, which refuses to make a ball when the list already holds
    // kMaxBalls.
    m_pBalls->DeleteAllSprites();
    CBallAI* pBall = CreateBall();
    CSprite* pShip = m_pShip->pHead;
    if (pShip)
    {
        pShip->SetVisible(true);
        if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip))
        {
            pPlayer->ResetForServe(pShip, false);
            // CreateBall gives the ball no velocity and sets no position, so it is handed to the
            // ship to hold.
            if (pBall) pPlayer->CatchBall(pShip, pBall->GetSprite(), true);
        }
    }
    // Done last, when the ship is visible and reset, because the power-ups are applied to that
    // ship.
    if (CBrickLayout* pLayout = GetCurrentLayout()) pLayout->ActivateAutomaticPowerUps(pShip);
}

CBallAI* CPlayfield::CreateBall()
{
    if (CountSprites(m_pBalls) >= kMaxBalls) return nullptr;
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pSprite->m_Velocity = CFPoint(0.0f, 0.0f);
    CBallAI* pBall = JNEW CBallAI;
    pBall->AttachToSprite(pSprite, nullptr, false);
    if (GetStats()->GetCurrentGame()->m_LevelOfDifficulty == 3) pBall->MakeSmall();
    m_pBalls->AddSprite(pSprite);
    return pBall;
}

void CPlayfield::CheckLostBall()
{
    // Any of these ends a wait in progress, so the next lost ball starts counting from 0.
    if (IsNonScoringPlay() || m_bRoundComplete || IsBrickLayerActive() || m_pBalls->pHead)
    {
        m_BallWaitUpdates = 0;
        return;
    }
    // Commands still waiting (a coin's extra ball, say) may yet give a ball: ask again next update. A style sheet
    // may queue one far off, so the wait is short; then whatever is queued runs at once, and a ball it gives is
    // served rather than lost.
    CCommandQueue& Queue = CCommandQueue::Instance();
    // With balls in reserve there is nothing to wait for. The wait applies when the game would
    // otherwise end: about 180 updates of 1/60 second make up the 3 seconds.
    if (m_BallsLeft == 0 && Queue.HasPendingCommands())
    {
        if (static_cast<float>(++m_BallWaitUpdates) * kStep < kMaxBallWaitSeconds) return;
        Queue.ExecuteAllNow();
    }
    m_BallWaitUpdates = 0;
    // The reserve is read afresh after the queue has run. If a command raised it from 0 to 1,
    // ServeBall takes it back to 0 and play goes on.
    if (m_BallsLeft > 0)
    {
        PlaySound("Lost Ball.WAV");
        ServeBall(true);
        if (CMegOVision* pPanel = GetMegOVision()) pPanel->SetMessage(g_OutOfBoundsText, 1, 4.0f, false);
        return;
    }
    PlaySound("Game Over.WAV");
    if (CMegOVision* pPanel = GetMegOVision()) pPanel->SetMessage(g_GameOverText, 1, 0.0f, true);
    EndGame(1);
    SuggestEasierSetting();
}

// Marks the game as over; the results are shown later by Update, once m_GameOverDelay has run
// down. A game started from the editor calls the reopen hook at once, if one is installed.
void CPlayfield::EndGame(int Reason)
{
    m_bGameOver = 1;
    m_GameOverDelay = Reason == 1 ? 2.0f : 0.0f;
    if (m_bStartedFromEditor && GetPlayfieldEditorHooks().pReopen) GetPlayfieldEditorHooks().pReopen();
}

void CPlayfield::SetBallsLeft(unsigned Count)
{
    m_BallsLeft = Count;
    if (g_pGame) g_pGame->OnBallsLeftChanged();
}

void CPlayfield::AwardExtraBall()
{
    SetBallsLeft(m_BallsLeft + 1);
}

// Each state that holds the world still returns before the lists are updated. In demo playback the
// timers, collisions and rules are all passed over and the sprite lists alone are updated.
void CPlayfield::Update(float Seconds)
{
    g_LastPlayfieldUpdateTime = GetGameMilliseconds();
    // Before the first game or pattern there is no world to run.
    if (!m_bWorldStarted) return;
    const bool bPlayback = IsDemoPlayingBack();
    if (!bPlayback)
    {
        // The world stands still from here on: the delay is counted down first, then the results
        // are shown.
        if (m_bGameOver)
        {
            if (m_GameOverDelay > 0.0f)
                m_GameOverDelay -= Seconds;
            else
                ShowGameOverResults();
            return;
        }
        if (m_FreezeTime > 0.0f)
        {
            m_FreezeTime -= Seconds;
            // Clamped to exactly 0, because CheckForLongPause compares with 0 to see whether the
            // world is frozen.
            if (m_FreezeTime < 0.0f) m_FreezeTime = 0.0f;
            // The ship can still be moved during the freeze, while the balls and everything else
            // wait.
            m_pShip->Update();
            return;
        }
        // Zero means idle, so it is tested before the decrement and the step runs once, on the
        // change from 1 to 0. The countdown is set further down in this method, so a value of 45
        // fires 45 updates later.
        if (m_RoundCompleteCountdown != 0 && --m_RoundCompleteCountdown == 0) BeginRoundComplete();
        if (m_TallyCountdown != 0 && --m_TallyCountdown == 0) TallyStep();
        // Neither the laying of the bricks nor the bonus tally counts as time played.
        if (!m_bRoundComplete && !IsBrickLayerActive())
        {
            GetStats()->GetCurrentGame()->m_TimePlayed += kStep;
            m_RoundTime += kStep;
        }
    }
    m_pBalls->Update();
    m_pBonusBalls->Update();
    m_pShip->Update();
    m_pPowerUps->Update();
    m_pShots->Update();
    m_pBricks->Update();
    m_pBackgroundSprites->Update();
    m_pEffectsBehind->Update();
    m_pForegroundSprites->Update();
    if (bPlayback) return;

    // Comes before the completion test, because this call can end the laying and so change what
    // IsBrickLayerActive answers below.
    if (m_pBrickLayer) m_pBrickLayer->Update();
    RunCollisionPasses();
    // While bricks are being laid the list may hold none that count yet, and the round would seem
    // finished. m_bRoundComplete keeps one round from being recorded twice.
    if (!m_bRoundComplete && !IsBrickLayerActive() && !FindRemainingBrick())
    {
        if (IsNonScoringPlay())
        {
            // A pattern shown as a backdrop has no score or tally; when its bricks are gone the
            // next pattern follows.
            if (g_pGame) g_pGame->PlayNextMainMenuPattern(nullptr);
        }
        else
        {
            RecordRoundCompleted();
            SuggestHarderSetting();
            // From now on the round clock and the lost-ball test rest, so a ball that leaves
            // during the tally costs nothing.
            m_bRoundComplete = 1;
            m_RoundCompleteCountdown = kRoundCompleteUpdates;
            if (m_bStartedFromEditor && GetPlayfieldEditorHooks().pReopen) GetPlayfieldEditorHooks().pReopen();
        }
    }
    // Asked again, since the layer may have finished in this update. A backdrop without score
    // board has its laying skipped without a key.
    if (IsBrickLayerActive())
    {
        CConfigControl* pControls = GetPlayerControls();
        if ((pControls && pControls->m_Held.IsSet(0)) || (m_pBackground && !m_bShowScoreboard))
        {
            KeyboardState::Instance().Reset(true);
            m_pBrickLayer->Skip();
        }
    }
    CheckLostBall();
}

// Gives the first brick in list order that still has to go, or null when the round is done.
CSprite* CPlayfield::FindRemainingBrick() const
{
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(m_pBricks))
    {
        // A brick killed in this update's collision passes is still linked until the next list
        // update. Without the flag test it would hold up completion by one update.
        if (!(pSprite->m_Flags & SPRITE_FLAG_DEAD) && pBrick->CountsForRoundCompletion()) return pSprite;
    }
    return nullptr;
}

// Returns true when the key was used to skip the laying; at other times the key is left for the
// caller.
bool CPlayfield::OnKey(int Key)
{
    if ((Key == 13 || Key == 32) && IsBrickLayerActive())
    {
        m_pBrickLayer->Skip();
        KeyboardState::Instance().Reset(true);
        return true;
    }
    return false;
}

// Slows the moving balls and freezes the world after a gap in the updates. It must run before the
// next Update, which overwrites the time the gap is measured from.
void CPlayfield::CheckForLongPause()
{
    const u32 Now = GetGameMilliseconds();
    const bool bLong = g_LastPlayfieldUpdateTime == 0 ||
                       static_cast<float>(Now - g_LastPlayfieldUpdateTime) * 0.001f >= kLongPauseSeconds;
    if (!bLong) return;
    bool bAnyMoved = false;
    for (CSprite* pSprite = m_pBalls->pHead; pSprite; pSprite = pSprite->pNext)
    {
        const CFPoint& V = pSprite->m_Velocity;
        // A ball at rest needs no help, and if all of them rest there is no freeze.
        if (std::sqrt(V.x * V.x + V.y * V.y) <= 0.01f) continue;
        bAnyMoved = true;
        // A pause noticed again while frozen restarts the freeze without slowing the balls once more.
        if (m_FreezeTime == 0.0f)
            if (CBallAI* pBall = CBallAI::GetBallAI(pSprite)) pBall->SetSpeedChange(0.01f, 75);
    }
    // Set after the loop, so that every ball is tested against the same old value; set inside it,
    // the first moving ball would keep the others from being slowed.
    if (bAnyMoved) m_FreezeTime = kFreezeSeconds;
}

// Both negative values, -2 before the first search and -1 after a miss, lead to another search. A
// found index is kept.
int CPlayfield::FindExtraBallType()
{
    // A miss is asked again: the types may be loaded after the first drop was refused.
    if (m_ExtraBallType < 0) m_ExtraBallType = GetPowerUpTypeArray()->Find("Extra Ball", -1);
    return m_ExtraBallType;
}

// Settles on a type, clones it and attaches the clone to a new sprite in the power-up list. Every
// failure returns before the sprite is made, so nothing is left half built.
void CPlayfield::DropPowerUp(CSprite* pSource, int Type, bool bNoLevelBreakers, const CArrayPOD<int>* pExcluded)
{
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    const int NumTypes = static_cast<int>(pTypes->GetNumItems());
    if (NumTypes == 0)
    {
        LogOnce(ELogLevel::Warning, "No power-up types are loaded: no power-up is dropped.");
        return;
    }
    const int ExtraBall = FindExtraBallType();
    if (ExtraBall < 0)
    {
        LogOnce(ELogLevel::Warning, "The power-up type \"Extra Ball\" is missing: no power-up is dropped.");
        return;
    }
    // Type 0 asks for a draw. A type named by the caller skips the filters below: level breakers,
    // the excluded list and the extra-ball limit.
    if (Type == 0)
    {
        CBrickLayout* pLayout = GetCurrentLayout();
        if (!pLayout)
        {
            LogOnce(ELogLevel::Warning, "No round is being played: no power-up is dropped.");
            return;
        }
        const unsigned Total = pLayout->GetTotalPowerUpWeight();
        // Found once before the draws, as the list does not change while they go on.
        bool bExtraBallFalling = false;
        for (auto [pSprite, pPowerUp] : SpritesWith<CPowerUpBase>(m_pPowerUps))
            bExtraBallFalling |= pPowerUp->m_TypeIndex == ExtraBall;
        // Each continue refuses the type and draws again. After 20 refusals the last type drawn
        // stands, and the range test below decides whether it can be used.
        for (int Draw = 0; Draw < kMaxPowerUpDraws; ++Draw)
        {
            Type = pLayout->PickPowerUpByWeight(g_Random.GetRandom(Total));
            if (Type < 0 || Type >= NumTypes) continue;
            CPowerUpBase* pCandidate = pTypes->GetItem(Type);
            if (bNoLevelBreakers && pCandidate && pCandidate->m_bIsALevelBreaker) continue;
            if (IsInList(pExcluded, Type)) continue;
            // On a layout with an additional chance of an extra ball, the type is refused while
            // more than 2 balls are in reserve or one is already falling. With 2 in reserve and
            // none falling it is accepted.
            if (Type == ExtraBall && pLayout->m_AdditionalChanceOfExtraLife != 0 &&
                (m_BallsLeft > 2 || bExtraBallFalling))
                continue;
            break;
        }
    }
    if (Type < 0 || Type >= NumTypes)
    {
        LogOnce(ELogLevel::Warning, "Power-up type %d does not exist: no power-up is dropped.", Type);
        return;
    }
    CPowerUpBase* pTypeObject = pTypes->GetItem(Type);
    if (!pTypeObject) return;
    // The array's object serves as the pattern for later drops, so each falling power-up gets an
    // object of its own.
    CPowerUpBase* pClone = static_cast<CPowerUpBase*>(pTypeObject->Clone(__FILE__, __LINE__));
    if (!pClone) return;
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    if (pSource) pSprite->SetPosition(pSource->m_Position);
    m_pPowerUps->AddSprite(pSprite);
    // The search for a falling extra ball above compares this index, so a clone must carry the
    // index it was made from.
    pClone->m_TypeIndex = Type;
    pClone->AttachToSprite(pSprite);
}

// Completes the round-start record with the round and the time, then returns a copy that the
// caller owns. The score and counters are those of the round's start, not the present ones.
CSuspendedGameStats* CPlayfield::MakeSuspendedGame()
{
    CSuspendedGameStats* pRoundStart = GetStats()->GetRoundStartGame();
    pRoundStart->m_RoundReached = m_RoundIndex;
    pRoundStart->m_EndTime = GetCurrentFileTime();
    CSuspendedGameStats* pSuspended = JNEW CSuspendedGameStats;
    pSuspended->CopyFrom(pRoundStart);
    const unsigned RecordBalls = pSuspended->m_BallsLeft;
    // The lower count wins. Starting with 3 and having 1 now gives 1; starting with 2 and having 4
    // now gives 2, since a ball won in the round can be won again.
    pSuspended->m_BallsLeft = RecordBalls < m_BallsLeft ? RecordBalls : m_BallsLeft;
    return pSuspended;
}

// The new record has to be in place before SaveStats, which writes it. The earlier one is kept
// until the save has succeeded, so that a failure can put it back.
bool CPlayfield::SuspendGame()
{
    CStats* pStats = GetStats();
    CPlayerStatsForRoundSet* pRecords = pStats->GetCurrentRoundSetStats();
    CSuspendedGameStats* pEarlier = pRecords->m_pSuspendedGame;
    pRecords->m_pSuspendedGame = MakeSuspendedGame();
    if (pStats->SaveStats())
    {
        delete pEarlier;
        return true;
    }
    // The game goes on: a record of it left in memory would be written by a later save, and the game offered for
    // resuming after it had been played on or finished.
    delete pRecords->m_pSuspendedGame;
    pRecords->m_pSuspendedGame = pEarlier;
    return false;
}

void CPlayfield::RestartRound()
{
    CStats* pStats = GetStats();
    CGameStats* pGame = pStats->GetCurrentGame();
    // The round start was recorded before a cheat made in the round, and before a test play was marked as one: the
    // restart must not wash the mark off and let the game into the high scores.
    const s32 bCheated = pGame->m_bCheated;
    // A separate copy is needed: StartNewGame leads to RecordRoundStart, which overwrites the
    // shared round-start record before the ball count is read below.
    std::unique_ptr<CSuspendedGameStats> pRoundStart(MakeSuspendedGame());
    pGame->CopyFrom(pRoundStart.get());
    if (bCheated) pGame->m_bCheated = 1;
    const bool bSingleLayout = m_LayoutIndex >= 0;
    // Statistics are kept (true), as the current game has just been set back to the round's start
    // and a reset would lose its score.
    StartNewGame(bSingleLayout ? m_LayoutIndex : m_RoundIndex, GetDifficulty(), true, m_bStartedFromEditor != 0,
                 m_EditorTestOption, bSingleLayout);
    // StartNewGame has set the reserve for a fresh game, 2 or 4, and recorded it. The real count
    // is put back and the round start recorded again, or the next restart would begin with the
    // wrong number.
    m_BallsLeft = pRoundStart->m_BallsLeft;
    RecordRoundStart();
    if (!pStats->SaveStats()) TellStatsNotSaved(g_StatsNotSavedTitle.GetString(), CJString());
}

// Loads the record into the current game, starts its round and drops the record. Without a
// suspended game it logs a warning and changes nothing.
void CPlayfield::ResumeSuspendedGame()
{
    CStats* pStats = GetStats();
    CPlayerStatsForRoundSet* pRecords = pStats->GetCurrentRoundSetStats();
    CSuspendedGameStats* pSuspended = pRecords->m_pSuspendedGame;
    if (!pSuspended)
    {
        Log(ELogLevel::Warning, "There is no suspended game to resume.");
        return;
    }
    pStats->GetCurrentGame()->CopyFrom(pSuspended);
    // The record comes from a file: its round and difficulty index tables only once they are in range.
    const int NumRounds = static_cast<int>(GetNumRounds());
    int Round = static_cast<int>(pSuspended->m_RoundReached);
    // The upper limit is applied first: with 50 rounds, 70 becomes 49. With no rounds at all this
    // gives -1, which the next line lifts to 0.
    if (Round >= NumRounds) Round = NumRounds - 1;
    if (Round < 0) Round = 0;
    int Difficulty = pSuspended->m_LevelOfDifficulty > 3 ? 3 : static_cast<int>(pSuspended->m_LevelOfDifficulty);
    // The copy above brought in the unchecked difficulty. CreateBall reads it from the current
    // game, so the limited value has to be written back.
    pStats->GetCurrentGame()->m_LevelOfDifficulty = Difficulty;
    const unsigned BallsLeft = pSuspended->m_BallsLeft;
    StartNewGame(Round, Difficulty, true, false, 0, false);
    m_BallsLeft = BallsLeft;
    RecordRoundStart();
    // pSuspended points to this same object, so it is deleted after its last use. The pointer is
    // cleared before SaveStats, which writes the records without it.
    delete pRecords->m_pSuspendedGame;
    pRecords->m_pSuspendedGame = nullptr;
    if (!pStats->SaveStats()) TellStatsNotSaved(g_StatsNotSavedTitle.GetString(), CJString());
}

namespace
{
// Both hooks are null until some are installed, so callers test a hook before calling it.
SPlayfieldEditorHooks s_EditorHooks;
} // namespace

void SetPlayfieldEditorHooks(const SPlayfieldEditorHooks& Hooks)
{
    // The structure is copied, so the caller's own need not outlive the call.
    s_EditorHooks = Hooks;
}

const SPlayfieldEditorHooks& GetPlayfieldEditorHooks()
{
    return s_EditorHooks;
}
