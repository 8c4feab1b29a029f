// CPlayfield: the world of one game: nine sprite lists, the play area, the round, the balls left, game over.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Rect.h"
#include "foundation/Types.h"

class CBackgroundDefinition;
class CBallAI;
class CBrickBase;
class CBrickLayer;
class CBrickLayout;
class CBrickStyleSheet;
class CClippedProxyFrame;
class CCollideOutputs;
class CFrame;
class CFrameInterface;
class CFPoint;
class CNetworkMessageStream;
class CObject;
class CParticleGeneratorInfo;
class CPoint;
class CPolygon2D;
class CSequence;
class CSprite;
class CSuspendedGameStats;
class CScriptReferenceToTarget;
class CSpriteList;
class CTextSubstitutionList;

// One update (Update) runs, in order: the timers (game-over delay, freeze, round-complete and tally countdowns,
// round time), the nine lists in the order balls, bonus balls, ship, power-ups, shots, bricks, background sprites,
// behind effects, foreground, then the brick layer, the collision passes, the round-completion test and the
// lost-ball test. A sprite added during a list's update takes part from the next update; one that dies is skipped
// by the rest of the pass and deleted by its list afterwards. Main thread only.
class CPlayfield
{
public:
    enum
    {
        kMaxBalls = 100,
        kMaxBrickSprites = 2000
    };

    CPlayfield();
    ~CPlayfield();
    CPlayfield(const CPlayfield&) = delete;
    CPlayfield& operator=(const CPlayfield&) = delete;

    void StartNewGame(int RoundOrLayout, int Difficulty, bool bKeepStatistics, bool bFromEditor, int EditorTestOption,
                      bool bSingleLayout);
    void StartRound(int Index, bool bIsLayoutIndex);
    // The brick layer calls it when the laying is finished or skipped.
    void StartBallInPlay();
    void ServeBall(bool bLost);
    // Null when the ball list is full.
    CBallAI* CreateBall();
    // Serves the next ball, or ends the game, once no ball is left in play. A ball still on its way (a queued
    // command) is waited for at most kMaxBallWaitSeconds of updates; then the queue runs out at once.
    void CheckLostBall();
    static constexpr float kMaxBallWaitSeconds = 3.0f;
    // Reason 1: the last ball was lost (the results follow 2 s later); 0: the last round ended.
    void EndGame(int Reason);
    void SetBallsLeft(unsigned Count);
    void AwardExtraBall();

    void Update(float Seconds);
    // After 2.1 s without an update (a menu over the game, the program in the background), moving balls restart
    // slowly and the world freezes for 2.5 s.
    void CheckForLongPause();
    bool OnKey(int Key);

    CBrickLayout* GetCurrentLayout() const;
    unsigned GetNumRounds() const;
    bool IsNonScoringPlay() const;
    // A test play with markers from the level editor: kinds invisible in play show their editor picture.
    bool IsShowingEditorBricks() const { return m_bStartedFromEditor && m_EditorTestOption != 0; }
    bool IsBrickLayerActive() const;
    CSprite* FindRemainingBrick() const;
    // A falling power-up at Source's place: of Type, or (Type 0) drawn by the layout's weights, at most 20 draws.
    void DropPowerUp(CSprite* pSource, int Type, bool bNoLevelBreakers, const CArrayPOD<int>* pExcluded);
    // Puts the game aside in the current record as it stood at this round's start (the balls it has now, when fewer)
    // and saves the records. False when they could not be written: the record is then as it was, and the game goes on.
    bool SuspendGame();
    // Starts the round in play again as it stood when it began: the score, rings and counters of then, and the balls
    // of then, or fewer when some were lost since. The game stays what it was: a test play from the level editor
    // stays one, with its markers, and hands back to the editor when it ends; a single layout restarts that layout; a
    // cheated game stays cheated. The player's suspended game is not touched. Saves the records (the current game is
    // part of them); a failed save is told in a box over the play.
    void RestartRound();
    // Continues the game put aside and saves the records without it; a failed save is told in a box over the play.
    void ResumeSuspendedGame();
    void DeleteAllSprites();
    // Empties the world; updates do nothing until the next game or pattern starts.
    void StopWorld();
    bool IsWorldStarted() const { return m_bWorldStarted; }
    void RecordRoundStart();

    // Bricks by name for scripts, in brick-list order; an empty name finds nothing. FindBrick remembers its answers,
    // misses too, by name until a brick is made or destroyed (CBrickNameCache).
    CBrickBase* FindBrick(const CScriptReferenceToTarget* pReference) const;
    void FindBricksByReference(const CScriptReferenceToTarget* pReference, CArrayPOD<CBrickBase*>& Bricks) const;
    void FindBricksByName(const CJString& Name, CArrayPOD<CBrickBase*>& Bricks) const;

    // The ten collision passes of one update, in this order: (1, 2) the balls, then the bonus balls, swept along
    // their motion against the bricks; overlaps of (3, 4) balls and bonus balls with the ship, (5) bricks with the
    // ship, (6) power-ups with the ship, (7, 8) power-ups with balls and bonus balls, (9) shots with bricks and
    // (10) shots with balls. So a ball's brick contact is settled before its ship contact, and shots never meet
    // bonus balls. The lists change during the passes (splits and ball factories add balls, bricks die): a sprite
    // added during them takes part from the next update; one that dies (flag dead) is skipped by the rest of them;
    // nothing is unlinked or deleted before the next list update, so no pass reads a deleted sprite. Later bricks
    // rely on this. None run during demo playback.
    void RunCollisionPasses();
    static void OnBallHitBrick(CSprite* pBall, CSprite* pBrick, int PassedThrough, CCollideOutputs* pOutputs);
    static void OnBallHitShip(CSprite* pBall, CSprite* pShip, int Context);
    static void OnBrickHitShip(CSprite* pBrick, CSprite* pShip, int Context);
    static void OnPowerUpHitShip(CSprite* pPowerUp, CSprite* pShip, int Context);
    static void OnPowerUpHitBall(CSprite* pPowerUp, CSprite* pBall, int Context);
    static void OnShotHitBrick(CSprite* pShot, CSprite* pBrick, int Context);
    static void OnShotHitBall(CSprite* pShot, CSprite* pBall, int Context);

    // Scoring, round completion and texts. A cheated game never records a round or enters a high-score list.
    // Amounts of 100 and more are shown on the message panel, times g_PointsDisplayMultiplier.
    void AddScore(unsigned Points);
    s64 GetScore() const;
    int GetDifficulty() const;
    void MarkCheated(bool bShowMessage);
    void RecordBallSpeed(float PixelsPerSecond);
    void RecordRoundCompleted();
    void SuggestHarderSetting();
    void SuggestEasierSetting();
    // 45 updates after the last counting brick went: the balls stop, 1000 points (3000 more without a ship), and
    // the tally starts 120 updates later.
    void BeginRoundComplete();
    // One step of the tally: an optional brick (500), else a ball (500, or 1000 when small or modified), else a
    // wait while power-ups fall, else the next round or the end of the game.
    void TallyStep();
    void StartNextRound();
    void ShowCompletedGame();
    void AddEndScreenSubstitutions(CTextSubstitutionList& List);
    // What one end screen shows: its own picture under its own overlay options when the round set awards a trophy
    // (the screen is then kept as a win picture), else the splash picture under its generic options; and whether a
    // finished ring game blanks the sentences that urge the player to collect every ring.
    struct SEndScreen
    {
        const char* pTrophyPicture;
        const char* pGenericOverlays;
        bool bBlankRingSentences;
    };
    // Blocks until a key, a button or the quit request ends the picture's hold; the game's figures are filled in
    // from pPlayfield when there is one. The caller plays the screen's sound first.
    static void ShowEndScreen(CPlayfield* pPlayfield, const SEndScreen& Screen);
    void ShowGameOverResults();
    // The results text of a finished game ("ranks number ..." or why it does not).
    static void FormatResultsText(CJString& Out, s64 Score, bool bCheated, int RankAll, int RankOwn);

    // Drawing (PlayfieldDraw.cpp). Draw: the background sprites, the mid layer, shadows, the sprite lists in the
    // order behind effects, ship, bricks, balls, bonus balls, power-ups, shots, foreground, clipped to the play area;
    // then the foreground images and, unclipped, "Game Over". With no background the lists go over the static layer.
    void Draw(CFrameInterface* pFrame);
    // The brick layer, the thumbnail capture and the count-down over frozen balls.
    void DrawBallCountDown(CFrameInterface* pFrame);
    void SetBackground(CBackgroundDefinition* pBackground);
    // The plain backdrop the static layer shows without a background image: a deep blue that lightens towards the
    // bottom.
    static void GetPlainBackgroundColor(int X, int Y, int Height, u8* pRed, u8* pGreen, u8* pBlue);
    void DrawStaticLayers(CFrameInterface* pFrame);
    void DrawSpriteList(CSpriteList* pList, CFrameInterface* pFrame);
    // Clips the view to the play area (or back to the whole frame); recorded, so that a replay clips alike.
    void AdjustClippingRect(CClippedProxyFrame* pClipped, bool bOn);
    void DrawMidLayer(CFrameInterface* pFrame);
    void DrawShadows(CFrameInterface* pFrame);
    // Index 0 to 8 of one of the nine lists (0 for any other); null above 8.
    int GetSpriteListIndex(const CSpriteList* pList) const;
    CSpriteList* GetSpriteListByIndex(int Index) const;

    // Effects. List null means the foreground list; Rate 0 leaves the sprite on its first frame for good.
    CSprite* SpawnAnimatedEffectSprite(bool bNoRecord, CSequence* pSequence, const CFPoint* pPosition,
                                       CSpriteList* pList, const CFPoint* pVelocity, const CFPoint* pAcceleration,
                                       float Rate);
    void SpawnEffectAtSprite(CSprite* pAt, CSequence* pSequence);
    // Mode 0 spreads the burst over ExtentX by ExtentY around the centre, mode 1 over a disc of radius ExtentX. The
    // style sheet's break particle types replace the generator's when given.
    void SpawnSparks(const CFPoint* pCentre, int Mode, float ExtentX, float ExtentY, float Angle,
                     CParticleGeneratorInfo* pGenerator, CBrickStyleSheet* pStyleSheet, CSpriteList* pList);
    void SpawnSparksAtSprite(CSprite* pAt, CParticleGeneratorInfo* pGenerator, CBrickStyleSheet* pStyleSheet);
    void SpawnBallSparks(CSprite* pBall, int Radius, bool bAtEdge, float Angle, CParticleGeneratorInfo* pGenerator);
    void SpawnSparksInList(const CFPoint* pCentre, float ExtentX, float ExtentY, float Angle,
                           CParticleGeneratorInfo* pGenerator, CSpriteList* pList);
    // The spark block of a burst: the small form for a disc of one extent without a style sheet, else the full one.
    void WriteSparksBlock(CNetworkMessageStream* pStream, const CFPoint* pCentre, int Mode, float ExtentX,
                          float ExtentY, float Angle, CParticleGeneratorInfo* pGenerator, CBrickStyleSheet* pStyleSheet,
                          CSpriteList* pList);

    CSpriteList* m_pBalls;
    CSpriteList* m_pBonusBalls;
    CSpriteList* m_pShots;
    CSpriteList* m_pShip;
    CSpriteList* m_pPowerUps;
    CSpriteList* m_pBricks;
    CSpriteList* m_pBackgroundSprites;
    CSpriteList* m_pEffectsBehind;
    CSpriteList* m_pForegroundSprites;
    CFrame* m_pForegroundImage = nullptr;
    CSequence* m_pMidgroundSequence = nullptr;
    CFrame* m_pBackgroundImage = nullptr;
    int m_bShowScoreboard = 1;
    CBackgroundDefinition* m_pBackground = nullptr;
    s32 m_RoundIndex = 0;
    s32 m_LayoutIndex = -1;
    CBrickLayer* m_pBrickLayer = nullptr;
    u32 m_BallsLeft = 0;
    int m_bGameOver = 0;
    float m_GameOverDelay = 0.0f;
    // Updates the lost last ball has waited for queued commands.
    int m_BallWaitUpdates = 0;
    float m_RoundTime = 0.0f;
    u32 m_RingsThisRound = 0;
    s32 m_RoundCompleteCountdown = 0;
    s32 m_TallyCountdown = 0;
    int m_bBonusHeaderPending = 0;
    int m_bRoundComplete = 0;
    int m_bFirstCompletion = 0;
    float m_BallSpeed = 0.0f;
    // kScoreBoardPlayArea, or kFullScreenPlayArea where the background hides the score board (sprites/Background.h).
    CRect m_PlayArea;
    float m_FreezeTime = 0.0f;
    int m_bStartedFromEditor = 0;
    int m_EditorTestOption = 0;
    int m_bThumbnailPending = 0;

private:
    void StopBalls();
    bool CashInOptionalBrick();
    // A record of the game as it stood at this round's start, for the current round set's record to hold.
    CSuspendedGameStats* MakeSuspendedGame();

    // The general object "Brick Layer", looked up when the first game starts; null when it is missing or of
    // another class (then rounds start with every brick shown and the ball served at once).
    void FindBrickLayer();
    int FindExtraBallType();

    bool m_bWorldStarted = false;
    bool m_bBrickLayerLookedUp = false;
    int m_ExtraBallType = -2; // -2: not looked up yet
};

// The millisecond clock at the start of the last playfield update; 0 until the first.
extern u32 g_LastPlayfieldUpdateTime;

// The background debris' brick finder: the brick that Reference (a CScriptReferenceToTarget) names in the
// playfield, its collision polygon and its centre. False when there is no such brick.
bool FindBackgroundBrick(CObject* pReference, CPolygon2D** ppPolygon, CPoint* pCenter);

// The game object's playfield; null before the game object exists.
CPlayfield* GetPlayfield();
// Set by the game object (tests set their own).
void SetPlayfield(CPlayfield* pPlayfield);

extern CLocalizedString g_RoundText;
extern CLocalizedString g_BeginText;
extern CLocalizedString g_OutOfBoundsText;
extern CLocalizedString g_GameOverText;
extern CLocalizedString g_RoundCompleteText;
extern CLocalizedString g_NoShipBonusText;
extern CLocalizedString g_BonusPointsText;
extern CLocalizedString g_CheatingText;
extern CLocalizedString g_PointsText;

// 1, or 57 while the "Crazy points display" is on: scales the amounts the message panel shows, never the score.
extern int g_PointsDisplayMultiplier;

// What the level editor lends play (InstallLevelEditorHooks installs it): its background layers, drawn while it is
// open under the mid layer (group 1) and over the sprites (group 0), and its reopening after a test play it started.
struct SPlayfieldEditorHooks
{
    void (*pDrawBackgroundLayers)(CFrameInterface* pDest, int Group) = nullptr;
    void (*pReopen)() = nullptr;
};
void SetPlayfieldEditorHooks(const SPlayfieldEditorHooks& Hooks);
const SPlayfieldEditorHooks& GetPlayfieldEditorHooks();
