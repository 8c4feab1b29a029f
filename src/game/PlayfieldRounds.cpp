// CPlayfield: the score and its texts, the cheated mark, round completion and the tally of bonus points, the
// completed-game screen, the game-over results and the difficulty suggestions.
#include "game/Playfield.h"
#include "game/SpritesWith.h"
#include "game/TutorialPages.h"

#include "foundation/TextSubstitutionList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/GameHost.h"
#include "game/MegOVision.h"
#include "game/PlayerAI.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/ScreenFrame.h"
#include "shell/SlideShow.h"
#include "shell/windows/ScreenWindow.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <climits>
#include <ctime>

// Scores a playfield's rounds and closes its games. BeginRoundComplete stops the balls, pays the
// first bonuses and starts a countdown. TallyStep then pays for one brick or ball per call,
// resetting the countdown, until it starts the next round or ends the game. Points go through
// AddScore into the current game's statistics, which the end screen and the results sheet read
// back. ShowGameOverResults ranks the finished game, admits it to the high scores, saves and opens
// the sheet.
CLocalizedString g_RoundCompleteText("Round Complete");
CLocalizedString g_NoShipBonusText("No Ship Bonus");
CLocalizedString g_BonusPointsText("Bonus Points");
CLocalizedString g_CheatingText("You are cheating");
CLocalizedString g_PointsText("Points", "means score");

// Scales only the amount AddScore shows on the panel; the stored score stays unmultiplied.
int g_PointsDisplayMultiplier = 1;

namespace
{
CLocalizedString g_NotHighEnoughText("Your score of %s is not high enough to qualify you for the high scores list.");
CLocalizedString g_CheatedResultsText(
    "Your score of %s does not qualify you for the high scores list because you cheated.");
CLocalizedString g_RanksText("Your score of %s ranks number %d in the high scores list");
CLocalizedString g_PersonalBestText(" and is your personal best");
CLocalizedString g_GameNotSavedText("This game was not saved.");

const int kRoundCompleteBonus = 1000;
const int kNoShipBonus = 3000;
const int kOptionalBrickBonus = 500;
const int kPlainBallBonus = 500;
const int kModifiedBallBonus = 1000;
// These delays are written to m_TallyCountdown: the first before the tally starts, the second
// between items, the last after the final ball.
const int kFirstTallyDelay = 120;
const int kTallyStepDelay = 19;
const int kLastTallyDelay = 60;
const float kTextSeconds = 4.0f;
const char* const kWinScreenPattern = "Tavolin Win Screen %02d.jpg";

// Both sentences serve as keys in ShowEndScreen, which replaces them with empty text, so their
// wording has to stay in step with the overlay text that contains them.
const char* const kRingMasterSentence =
    "However, a true master of the Umbervale leaves no ring uncollected. Only when you have collected them all will "
    "you claim the title of RINGMASTER!";
const char* const kMissedRingsSentence =
    "However, you did not collect all of the Power Rings in that Round Pack. Try again and see if you can!";

// Saturates instead of wrapping, so 3,000,000,000 becomes 2,147,483,647 rather than a negative
// number.
int ClampToInt(s64 Value)
{
    if (Value > INT_MAX) return INT_MAX;
    if (Value < INT_MIN) return INT_MIN;
    return static_cast<int>(Value);
}

// The effect of the tally at a cashed-in sprite: "Small Gore", when the content has it.
void SpawnTallyEffect(CPlayfield* pPlayfield, CSprite* pSprite)
{
    const int Index = g_SequenceList.Find("Small Gore", -1);
    if (Index > 0) pPlayfield->SpawnEffectAtSprite(pSprite, g_SequenceList.GetItem(Index));
}
} // namespace

// Adds to the current game unless the play is non-scoring. Amounts up to 99 are added silently;
// from 100 on, the panel also shows the amount followed by the points word.
void CPlayfield::AddScore(unsigned Points)
{
    if (IsNonScoringPlay()) return;
    GetStats()->GetCurrentGame()->m_PointsScored += Points;
    if (Points <= 99) return;
    CJString Amount;
    // The product is formed in 64 bits and clamped afterwards, so a large multiplier cannot
    // overflow it.
    Amount.FormatThousands(ClampToInt(static_cast<s64>(Points) * g_PointsDisplayMultiplier));
    CJString Text(Amount);
    Text += " ";
    Text += g_PointsText;
    if (CMegOVision* pPanel = GetMegOVision())
    {
        pPanel->AddText(Text, 0);
        pPanel->ExtendTime(kTextSeconds);
    }
}

s64 CPlayfield::GetScore() const
{
    return GetStats()->GetCurrentGame()->m_PointsScored;
}

int CPlayfield::GetDifficulty() const
{
    return GetStats()->GetCurrentGame()->m_LevelOfDifficulty;
}

// Wipes the score and sets the cheated mark only while a game is being played and is not over, so
// results already reached stay as they are. The message is independent of that and depends on
// bShowMessage alone.
void CPlayfield::MarkCheated(bool bShowMessage)
{
    if (g_pGame && g_pGame->IsPlaying() && !m_bGameOver)
    {
        CGameStats* pGame = GetStats()->GetCurrentGame();
        pGame->m_PointsScored = 0;
        pGame->m_bCheated = 1;
    }
    if (bShowMessage)
        if (CMegOVision* pPanel = GetMegOVision()) pPanel->SetMessage(g_CheatingText, 1, kTextSeconds, false);
}

// Keeps the last real speed: values of 1 or less, such as that of a ball at rest, and anything
// after round completion are ignored, so the zero velocities set by StopBalls do not replace it.
void CPlayfield::RecordBallSpeed(float PixelsPerSecond)
{
    if (PixelsPerSecond > 1.0f && !m_bRoundComplete) m_BallSpeed = PixelsPerSecond;
}

// Marks the round in the player's records for this round set and notes in m_bFirstCompletion
// whether it was new. TallyStep reads that flag after the last round to decide on the
// completed-game screen, so this has to run before the tally ends. Cheated games mark nothing.
void CPlayfield::RecordRoundCompleted()
{
    if (GetStats()->GetCurrentGame()->m_bCheated) return;
    m_bFirstCompletion = 0;
    CPlayerStatsForRoundSet* pRecords = GetStats()->GetCurrentRoundSetStats();
    if (!pRecords->IsRoundCompleted(m_RoundIndex))
    {
        m_bFirstCompletion = 1;
        pRecords->SetRoundCompleted(m_RoundIndex);
    }
}

// Applies to difficulties 0 and 1 only. The distance counts from the round the game started in:
// starting at 0, round index 22 is enough with three balls left, but with two it takes index 31.
void CPlayfield::SuggestHarderSetting()
{
    const u32 Difficulty = GetStats()->GetLastSelectedDifficulty();
    if (Difficulty != 0 && Difficulty != 1) return;
    const int Rounds = m_RoundIndex - static_cast<int>(GetStats()->GetCurrentGame()->m_StartRound);
    if (Rounds > 30 || (Rounds > 21 && m_BallsLeft > 2)) ShowTutorialByName("Suggest Harder Setting", false);
}

// Counts game overs within the selected checkpoint, a block of ten rounds: checkpoint 2 covers
// indices 20 to 29. Once index 29 is recorded as completed the block no longer counts. The
// suggestion comes from the fourth counted game over on.
void CPlayfield::SuggestEasierSetting()
{
    if (GetStats()->GetLastSelectedDifficulty() == 0) return;
    CPlayerStatsForRoundSet* pRecords = GetStats()->GetCurrentRoundSetStats();
    const u32 CheckPoint = pRecords->m_LastSelectedCheckPoint;
    // The negative test comes first because the cast would turn -1 into a huge round number.
    if (m_RoundIndex < 0 || static_cast<u32>(m_RoundIndex) / 10 != CheckPoint ||
        pRecords->IsRoundCompleted(CheckPoint * 10 + 9))
        return;
    pRecords->m_ConsecutiveGameOversOnSameCheckPoint += 1;
    if (pRecords->m_ConsecutiveGameOversOnSameCheckPoint > 3) ShowTutorialByName("Suggest Easier Setting", false);
}

void CPlayfield::StopBalls()
{
    for (CSprite* pSprite = m_pBalls->pHead; pSprite; pSprite = pSprite->pNext)
    {
        pSprite->m_Velocity = CFPoint(0.0f, 0.0f);
        // The ball and its plug-ins leave no trail once the round is over.
        if (CBallAI* pBallAI = CBallAI::GetBallAI(pSprite)) pBallAI->SetRoundOver(true);
    }
}

void CPlayfield::BeginRoundComplete()
{
    StopBalls();
    CMegOVision* pPanel = GetMegOVision();
    if (pPanel) pPanel->SetMessage(g_RoundCompleteText, 1, kTextSeconds, false);
    AddScore(kRoundCompleteBonus);
    g_SoundList.PlaySound("Level Ending Tune.WAV");
    // A ship that is absent or not visible earns the extra bonus, making 4000 points together with
    // the round bonus.
    CSprite* pShip = m_pShip->pHead;
    if (!pShip || !(pShip->m_Flags & SPRITE_FLAG_VISIBLE))
    {
        if (pPanel) pPanel->AddText(g_NoShipBonusText, 1);
        AddScore(kNoShipBonus);
    }
    // The header is left to the first TallyStep, so the round-complete message is not replaced at
    // once.
    m_bBonusHeaderPending = 1;
    m_TallyCountdown = kFirstTallyDelay;
}

// Pays for at most one brick per call and returns true if it did, which makes TallyStep wait
// before the next. The dead flag set here keeps a brick still in the list from being paid twice.
bool CPlayfield::CashInOptionalBrick()
{
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(m_pBricks))
    {
        if ((pSprite->m_Flags & SPRITE_FLAG_DEAD) || !pBrick->IsCashedInAtRoundEnd()) continue;
        AddScore(kOptionalBrickBonus);
        SpawnTallyEffect(this, pSprite);
        CLayeredSprite::PlaySoundByName("Score.WAV");
        pSprite->m_Flags |= SPRITE_FLAG_DEAD;
        m_TallyCountdown = kTallyStepDelay;
        return true;
    }
    return false;
}

// One step of the tally, in fixed order: bricks, then balls, then waiting for power-ups, then the
// next round or the end of the game. Each paid item returns early, so a later stage starts only
// when the earlier one has nothing left.
void CPlayfield::TallyStep()
{
    if (m_bBonusHeaderPending)
    {
        if (CMegOVision* pPanel = GetMegOVision()) pPanel->SetMessage(g_BonusPointsText, 1, kTextSeconds, false);
        m_bBonusHeaderPending = 0;
    }
    if (CashInOptionalBrick()) return;

    // A ball cashed in earlier in this pass is dead but still listed until the lists update.
    CSprite* pBall = m_pBalls->pHead;
    while (pBall && (pBall->m_Flags & SPRITE_FLAG_DEAD))
        pBall = pBall->pNext;
    if (pBall)
    {
        // A ball the ship still holds is released before it is marked dead, so the player object
        // does not keep holding it.
        if (CSprite* pShip = m_pShip->pHead)
            if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip))
                if (pPlayer->m_pHeldBall == pBall) pPlayer->ReleaseBall(pShip);
        // A small ball or one carrying a plug-in counts as modified.
        const CBallAI* pBallAI = CBallAI::GetBallAI(pBall);
        AddScore(pBallAI && pBallAI->IsModified() ? kModifiedBallBonus : kPlainBallBonus);
        SpawnTallyEffect(this, pBall);
        // Looks past dead balls for another live one to choose the delay. Three balls give 19, 19
        // and then 60, a longer pause after the last.
        CSprite* pNext = pBall->pNext;
        while (pNext && (pNext->m_Flags & SPRITE_FLAG_DEAD))
            pNext = pNext->pNext;
        m_TallyCountdown = pNext ? kTallyStepDelay : kLastTallyDelay;
        CLayeredSprite::PlaySoundByName("Score.WAV");
        pBall->m_Flags |= SPRITE_FLAG_DEAD;
        return;
    }
    if (m_pPowerUps->pHead)
    {
        // Falling power-ups are left to land or be caught first.
        m_TallyCountdown = 1;
        return;
    }
    // Round indices start at 0: with 100 rounds, index 98 leads to round 99, while index 99 gives
    // 100 and ends the game.
    if (static_cast<unsigned>(m_RoundIndex + 1) < GetNumRounds())
    {
        StartNextRound();
        return;
    }
    // The screen comes before EndGame because its texts are built from the current game's figures.
    if (m_bFirstCompletion) ShowCompletedGame();
    EndGame(0);
}

void CPlayfield::StartNextRound()
{
    StartRound(m_RoundIndex + 1, false);
}

// Fills the placeholders of the end screen. The career figures add the running game to the stored
// totals, so they rely on that game not being in the totals yet; otherwise it would count twice.
void CPlayfield::AddEndScreenSubstitutions(CTextSubstitutionList& List)
{
    CStats* pStats = GetStats();
    const CGameStats* pGame = pStats->GetCurrentGame();
    const CPlayerStatsForRoundSet* pRecords = pStats->GetCurrentRoundSetStats();
    const CRoundSet* pSet = GetCurrentRoundSet();
    List.Add("%s[roundPack]", GetRoundSetDisplayName(pSet));
    List.Add("%s[difficulty]", GetDifficultyName(pGame->m_LevelOfDifficulty).GetString());
    List.Add("%s[score]", ClampToInt(pGame->m_PointsScored));
    List.Add("%s[playerName]", pStats->GetCurrentPlayerStats()->m_Name);
    List.Add("%s[Rings]", pRecords->GetTotalRingsFound());
    List.Add("%s[TotalRings]", pSet->GetRingTotal());
    const CGameStats& Totals = pRecords->m_CareerTotals;
    // Each sum is widened to 64 bits before adding and clamped afterwards, so long careers stop at
    // the int limit.
    List.Add("%s[careerScore]", ClampToInt(static_cast<s64>(Totals.m_PointsScored) + pGame->m_PointsScored));
    List.Add("%s[bricksDestroyed]", ClampToInt(static_cast<s64>(Totals.m_BricksDestroyed) + pGame->m_BricksDestroyed));
    List.Add("%s[ballsLost]", ClampToInt(static_cast<s64>(Totals.m_BallsLost) + pGame->m_BallsLost));
    CJString Time;
    // The longest game is the larger of the stored best and the running one: 600 against 750
    // seconds gives 750.
    const float Longest = pRecords->m_CareerBest.m_TimePlayed;
    Time.FormatTime(Longest > pGame->m_TimePlayed ? Longest : pGame->m_TimePlayed);
    List.Add("%s[longestGame]", Time);
    List.Add("%s[totalGames]", ClampToInt(static_cast<s64>(Totals.m_GamesFinished) + 1));
    Time.FormatTime(Totals.m_TimePlayed + pGame->m_TimePlayed);
    List.Add("%s[totalTimePlayed]", Time);
    // A fixed date form: the platform's "%#x" does not exist here.
    char Date[201] = "";
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    // If the local time cannot be determined, Date keeps its empty initial text.
    if (localtime_r(&Now, &Local)) std::strftime(Date, sizeof Date, "%Y-%m-%d", &Local);
    List.Add("%s[currentDate]", CJString(Date));
}

void CPlayfield::ShowCompletedGame()
{
    g_SoundList.PlaySound("Completed Game.wav");
    ShowEndScreen(this, {"Completed Game", "Completed Generic", true});
}

// Shows the trophy picture with its own overlays when the round set awards a trophy, otherwise the
// splash picture with the generic overlays. Without a playfield the game's placeholders are not
// filled. Returns after waiting for the next slide.
void CPlayfield::ShowEndScreen(CPlayfield* pPlayfield, const SEndScreen& Screen)
{
    CSlideShow Show(3000.0f);
    CTextSubstitutionList Substitutions;
    if (pPlayfield) pPlayfield->AddEndScreenSubstitutions(Substitutions);
    // With the ring game completed, both closing remarks about rings are blanked out of the text.
    if (Screen.bBlankRingSentences && HasCompletedRingGame())
    {
        Substitutions.Add(kRingMasterSentence, CJString());
        Substitutions.Add(kMissedRingsSentence, CJString());
    }
    const CRoundSet* pSet = GetCurrentRoundSet();
    const bool bTrophy = pSet && pSet->AwardsTrophy();
    // The pictures are optional content: a missing one shows nothing rather than ending the program.
    CFrame* pFrame = g_FrameList.GetItem(g_FrameList.Find(bTrophy ? Screen.pTrophyPicture : "Splash", -1));
    CFrameOverlayOptions* pOptions = g_FrameOverlayOptionsList.GetItem(
        g_FrameOverlayOptionsList.Find(bTrophy ? Screen.pTrophyPicture : Screen.pGenericOverlays, -1));
    Show.ShowFrame(pFrame, pOptions, &Substitutions);
    if (bTrophy && g_pGame && IsScreenFrameCreated())
    {
        // The screen as the player sees it, read while its pixels are the frame's buffer.
        CScreenFrame* pScreen = GetScreenFrame();
        pScreen->LockSurface();
        g_pGame->SaveScreenshot(kWinScreenPattern, pScreen);
        pScreen->UnlockSurface();
    }
    if (g_pGame) g_pGame->OnScreenModeChanged();
    Show.WaitForNextSlide();
}

// Picks one of three texts and fills in the score. The not-high-enough text needs both ranks to
// miss: 51 overall with 25 personally still gets the ranking text.
void CPlayfield::FormatResultsText(CJString& Out, s64 Score, bool bCheated, int RankAll, int RankOwn)
{
    CJString Amount;
    Amount.FormatThousands(ClampToInt(Score));
    // The texts may come translated from a file: they are filled in, never used as format strings.
    if (bCheated)
        Out = g_CheatedResultsText.GetString();
    else if (RankAll > 50 && RankOwn > 25)
        Out = g_NotHighEnoughText.GetString();
    else
        Out = g_RanksText.GetString();
    Out.SubstituteString(Amount);
    // Only the ranking text has a number to fill and an ending to add. Ranks 3 and 1 give "ranks
    // number 3 in the high scores list and is your personal best."
    if (bCheated || (RankAll > 50 && RankOwn > 25)) return;
    Out.SubstituteInt(RankAll, 0, 0);
    if (RankOwn == 1) Out += g_PersonalBestText;
    Out += ".";
}

void CPlayfield::ShowGameOverResults()
{
    if (!g_pGame) return;
    // A zero score goes straight to the main menu, with nothing recorded, ranked or saved here.
    if (GetScore() == 0)
    {
        g_pGame->ActivateMainMenu();
        return;
    }
    CStats* pStats = GetStats();
    CGameStats* pGame = pStats->GetCurrentGame();
    // The round reached and end time are filled in before the game is recorded, so the record can
    // include them.
    pGame->m_RoundReached = m_RoundIndex;
    pGame->m_EndTime = GetCurrentFileTime();
    pStats->RecordFinishedGame();
    // The game is in no list yet, and equal scores do not count against it.
    const int RankAll =
        1 + ClampToInt(pStats->CountGamesWithHigherScore(pGame->m_PointsScored, pGame->m_LevelOfDifficulty));
    const int RankOwn = 1 + ClampToInt(pStats->GetCurrentRoundSetStats()->CountGamesWithHigherScore(
                                pGame->m_PointsScored, pGame->m_LevelOfDifficulty));
    const bool bCheated = pGame->m_bCheated != 0;
    CJString Text;
    FormatResultsText(Text, pGame->m_PointsScored, bCheated, RankAll, RankOwn);
    // Qualifying for either list is enough. A cheated or unranked game leaves pAdmitted null, so
    // the sheet opens without an admitted entry.
    const bool bRanked = !bCheated && (RankAll <= CStats::kOverallAdmission || RankOwn <= CStats::kPersonalAdmission);
    CGameStats* pAdmitted = bRanked ? pStats->AddCurrentGameToHighScores() : nullptr;
    // Saved once, with the game in the list as well. The rank holds in this run's list: the sheet says too when the
    // game was not written, and why.
    if (!pStats->SaveStats())
    {
        Text += " ";
        Text += g_GameNotSavedText;
        Text += " ";
        Text += pStats->GetSaveFailureText();
    }
    g_pGame->SetIdleState();
    OpenStatsDisplayWindow(g_pGame->GetScreenWindow(), GetDifficulty(), pAdmitted, &Text);
}
