// The developer words and what each one does to the running game.
#include "game/DeveloperWords.h"

#include "files/LocalizedText.h"
#include "frontend/ScoreboardAdvertisement.h"
#include "game/MegOVision.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/Tavolin.h"
#include "math/FPoint.h"
#include "rounds/BrickLayout.h"
#include "rounds/Stats.h"
#include "shell/Cheat.h"
#include "sound/SoundList.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <cmath>

namespace
{
// Ties a set of words in the cheat list to handlers that act on the running game. Each handler
// asks DeveloperGame for the game first and does nothing when it gets null, then changes play, the
// display or the saved records. The ball pushes, the round skip and the record changes also mark
// the current playfield, if there is one, as cheated. RegisterDeveloperWords connects the
// handlers, which take no arguments and look up the objects they need at each use.
CLocalizedString g_ControlsReversedText("Controls reversed");
CLocalizedString g_CrazyPointsText("Crazy points display");
CLocalizedString g_NormalPointsText("Normal points display");
CLocalizedString g_BallSpeedText("Ball speed display activated");
CLocalizedString g_DirtyRectsText("Direct rect display enabled. Press F3 show show");
CLocalizedString g_AllCheckpointsText("All Checkpoints Unlocked");
CLocalizedString g_LastCheckpointsText("Last Checkpoints Unlocked");
CLocalizedString g_RingsText("All but 2 ring collected");

int g_NumBallSpeedUses = 0;

// The game object, when it is there and a development install; null otherwise, and then no word acts.
CTavolin* DeveloperGame()
{
    // Asked at each use and not at registration, so the words can be registered before the game
    // object exists.
    return g_pGame && g_pGame->IsDevelopmentInstall() ? g_pGame : nullptr;
}

void Say(const CJString& Text)
{
    // Without a message panel the text is dropped and the rest of the word's effect still happens.
    if (CMegOVision* pPanel = GetMegOVision()) pPanel->SetMessage(Text, 1, 4.0f, false);
}

void PlayScore()
{
    g_SoundList.PlaySound("Score.wav");
}

CSprite* FirstBall(CTavolin* pGame)
{
    CPlayfield* pPlayfield = pGame->GetPlayfieldObject();
    // Null means either no playfield or no ball in play, so callers need only one test.
    return pPlayfield ? pPlayfield->m_pBalls->pHead : nullptr;
}

// Saved progress changed by a word: the game that saw it can never count for a record.
CPlayerStatsForRoundSet* CheatedRecords(CTavolin* pGame)
{
    // Passes false, where the words that change play itself (the pushes and the round skip) pass
    // true. With no playfield there is nothing to mark, and the records are still returned.
    if (CPlayfield* pPlayfield = pGame->GetPlayfieldObject()) pPlayfield->MarkCheated(false);
    return GetStats()->GetCurrentRoundSetStats();
}

void OnCheatSwapControls()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    // Flips the flag, so using the word twice leaves the controls as they were.
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI()) pPlayer->m_bControlsReversed = !pPlayer->m_bControlsReversed;
    Say(g_ControlsReversedText);
    PlayScore();
}

void OnCheatNextAdvertisement()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    if (CScoreboardAdvertisement* pPanel = pGame->GetScoreBoardAdvertisement()) pPanel->NextPicture();
    PlayScore();
}

void PushBall(float Direction)
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    if (CPlayfield* pPlayfield = pGame->GetPlayfieldObject()) pPlayfield->MarkCheated(true);
    if (CSprite* pBall = FirstBall(pGame))
    {
        // V refers to the ball's own velocity, so the speed has to be worked out before the
        // assignment below overwrites it.
        const CFPoint& V = pBall->m_Velocity;
        const float Speed = std::sqrt(V.x * V.x + V.y * V.y);
        // Turns the whole speed sideways and leaves a slight vertical part. A velocity of (3, 4)
        // has speed 5 and becomes (5, 0.02) to the right or (-5, 0.02) to the left; a resting ball
        // gets only the 0.02.
        pBall->m_Velocity = CFPoint(Direction * Speed, 0.02f);
    }
    PlayScore();
}

void OnCheatPushBallRight()
{
    PushBall(1.0f);
}

void OnCheatPushBallLeft()
{
    PushBall(-1.0f);
}

void OnCheatTogglePointsDisplay()
{
    if (!DeveloperGame()) return;
    // Holds the state being switched to, which also picks the message. The multiplier goes from 1
    // to 57 and back; a value other than 1 returns to 1.
    const bool bCrazy = g_PointsDisplayMultiplier == 1;
    g_PointsDisplayMultiplier = bCrazy ? 57 : 1;
    Say(bCrazy ? g_CrazyPointsText : g_NormalPointsText);
    PlayScore();
}

void OnCheatToggleFrameRate()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    pGame->SetDisplayFPS(!pGame->GetDisplayFPS());
    // Redraws everything, as switching the display off must also remove what it drew.
    pGame->InvalidateAll();
    PlayScore();
}

void OnCheatToggleBallSpeed()
{
    if (!DeveloperGame()) return;
    // The count is tested before it is raised, so the first and third uses show the message while
    // the second and fourth only play the sound.
    if (g_NumBallSpeedUses++ % 2 == 0) Say(g_BallSpeedText);
    PlayScore();
}

void OnCheatShowDirtyRects()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    pGame->ShowDirtyRects();
    Say(g_DirtyRectsText);
    PlayScore();
}

void OnCheatSkipRound()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    CPlayfield* pPlayfield = pGame->GetPlayfieldObject();
    // The last round has no next one: in a set of 10, index 8 moves on to 9 and index 9 stays. The
    // count is cast to signed so that the comparison is not made in unsigned arithmetic.
    if (pPlayfield && pPlayfield->m_RoundIndex + 1 < static_cast<s32>(GetCurrentRoundSet()->GetNumRounds()))
    {
        pPlayfield->MarkCheated(true);
        pPlayfield->StartNextRound();
    }
    PlayScore();
}

void OnCheatUnlockAllRounds()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    CheatedRecords(pGame)->SetRoundCompleted(999);
    Say(g_AllCheckpointsText);
    PlayScore();
}

void OnCheatUnlockLastRound()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    CPlayerStatsForRoundSet* pRecords = CheatedRecords(pGame);
    // A set of one round has no round before its last: nothing to raise (a negative round would read as the
    // largest one).
    const int Round = static_cast<int>(GetCurrentRoundSet()->GetNumRounds()) - 2;
    if (Round >= 0) pRecords->SetRoundCompleted(static_cast<u32>(Round));
    Say(g_LastCheckpointsText);
    PlayScore();
}

void OnCheatGrantRings()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    CPlayerStatsForRoundSet* pRecords = CheatedRecords(pGame);
    const u32 NumRounds = GetCurrentRoundSet()->GetNumRounds();
    // Rounds 0 and 1 keep the rings they have. A set of 10 rounds fills indexes 2 to 9, and a set
    // of two or fewer fills none.
    for (u32 Round = 2; Round < NumRounds; ++Round)
        pRecords->RecordRingsFound(Round, CPlayerStatsForRoundSet::kRingsPerRound);
    Say(g_RingsText);
    PlayScore();
}

void OnCheatLoseBall()
{
    CTavolin* pGame = DeveloperGame();
    if (!pGame) return;
    CSprite* pBall = FirstBall(pGame);
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI();
    // A ball the player is holding is left where it is. This word gives no message or sound in
    // either case.
    if (!pBall || (pPlayer && pPlayer->m_pHeldBall == pBall)) return;
    // Changes only the position; the velocity stays as it was, and other balls in the list are not
    // touched.
    pBall->SetPosition(CFPoint(320.0f, 600.0f));
}
} // namespace

void RegisterDeveloperWords()
{
    static bool s_bRegistered = false;
    // A repeated call would add each word to the list a second time.
    if (s_bRegistered) return;
    s_bRegistered = true;
    CheatList* pList = CheatList::Instance();
    pList->Add("SwapDirGamma", OnCheatSwapControls);
    pList->Add("turnko", OnCheatNextAdvertisement);
    pList->Add("probeeastx", OnCheatPushBallRight);
    pList->Add("probewest", OnCheatPushBallLeft);
    pList->Add("TrickOmbu", OnCheatTogglePointsDisplay);
    pList->Add("viewTPX", OnCheatToggleFrameRate);
    pList->Add("viewKRZ", OnCheatToggleBallSpeed);
    pList->Add("stalezone", OnCheatShowDirtyRects);
    pList->Enable();
    pList->Add("ProbeJump", OnCheatSkipRound);
    pList->Add("ProbeOpenEvery", OnCheatUnlockAllRounds);
    pList->Add("ProbeOpenFinale", OnCheatUnlockLastRound);
    pList->Add("ProbeTakeHoop", OnCheatGrantRings);
    pList->Add("EndItSoon", OnCheatLoseBall);
}
