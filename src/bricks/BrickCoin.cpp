// The coin brick, its style sheet and the ring game's bookkeeping.
#include "bricks/BrickCoin.h"

#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/GameHost.h"
#include "game/MegOVision.h"
#include "game/NumberFlash.h"
#include "game/Playfield.h"
#include "game/PrintPowerUpTextAI.h"
#include "game/TutorialPages.h"
#include "object/Command.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"

// Collects coins, which the messages call rings, and runs the rewards built on them. A hit on the
// brick calls OnCoinCollected on the style sheet, which raises the game and round counts, finishes
// pending count commands and then tests for the round bonus and the extra ball. Bonus rings and
// redeemed rings are counted one at a time by commands in CCommandQueue that call back into the
// style sheet, so it must outlive them. g_RingsBeingRedeemed is shared by all coin style sheets
// and has to stay in step with the queued count-downs.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetCoin, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickCoin, CBrickBase, 1.0f)

namespace
{
// Rings of a count-down that has been started and not yet run: they are still in the total, but already spent on
// a ball, so the extra-ball test leaves them out (otherwise every bonus ring counted up during a count-down would
// buy one more ball).
u32 g_RingsBeingRedeemed = 0;

// A plain text replacement, not printf formatting: the whole placeholder is replaced, so
// "%d[BonusAmount] bonus rings awarded" with 5 reads "5 bonus rings awarded".
CJString Substituted(const CEnglishAndLocalizedString& Text, const char* Placeholder, u32 Value)
{
    CJString Result(Text.GetLocalized());
    Result.ReplaceAllNoCase(Placeholder, static_cast<int>(Value));
    return Result;
}

// Without a panel the message is dropped, and the caller's sounds and awards go ahead regardless.
void ShowMessage(const CJString& Line1, const CJString& Line2)
{
    if (CMegOVision* pPanel = GetMegOVision())
    {
        pPanel->SetMessage(Line1, 1, 4.0f, false);
        pPanel->AddText(Line2, 0);
    }
}

// Having no playfield counts as non-scoring. OnCoinCollected relies on this and uses its playfield
// pointer without another null test.
bool IsNonScoring()
{
    const CPlayfield* pPlayfield = GetPlayfield();
    return !pPlayfield || pPlayfield->IsNonScoringPlay();
}
} // namespace

void CBrickStyleSheetCoin::DeclareProperties()
{
    using C = CBrickStyleSheetCoin;
    auto Choice = [](const char* Name, int Offset, CObjectFileArray* pList) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    };
    // Min and Max stay 0 unless the call names a range, which only the extra-life count does.
    auto Count = [](const char* Name, int Offset, unsigned Default, const char* Units, unsigned Min = 0,
                    unsigned Max = 0) {
        ADD_PROPERTY(C, JNEW CUintProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, Min, Max));
    };
    auto Seconds = [](const char* Name, int Offset, float Max = 0.0f) {
        ADD_PROPERTY(
            C, JNEW CFloatProperty(Name, "Seconds", Offset, 4, 0, EDIT_MODE_EDITABLE, 1.0f, nullptr, 0.0f, Max, 0.0f));
    };
    auto Text = [](const char* Name, int Offset, const char* Default) {
        ADD_PROPERTY(C, CJStringProperty::CreateLocalized(Name, Offset, 0, 0, EDIT_MODE_EDITABLE, Default));
    };
    // Tutorial pages use the plain list property with its own setting for unknown names, not
    // CBrickChoiceProperty, which would write 0 for them.
    auto Tutorial = [](const char* Name, int Offset) {
        CListProperty* pPage =
            JNEW CListProperty(Name, Offset, 4, 0, GetTutorialArray(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
        pPage->SetUnknownGivesDefault(1);
        ADD_PROPERTY(C, pPage);
    };
    Choice("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), &g_SequenceList);
    Choice("Pickup Sound", JMEMBER_OFFSET(C, m_PickupSound), &g_SoundList);
    Choice("Pickup Seq", JMEMBER_OFFSET(C, m_PickupSeq), &g_SequenceList);
    Choice("Pickup Particle Gen", JMEMBER_OFFSET(C, m_PickupParticleGen), &g_ParticleGeneratorInfoList);
    // Compared for equality with the rings of the round, so the bonus comes with the fifth ring by
    // default.
    Count("Got All On Level/Coins Per Level", JMEMBER_OFFSET(C, m_CoinsPerLevel), 5, "Coins");
    Count("Got All On Level/Got All Coins Bonus Coins", JMEMBER_OFFSET(C, m_GotAllCoinsBonusCoins), 5, "Coins");
    Seconds("Got All On Level/Time Between Bonus Coin Count Up", JMEMBER_OFFSET(C, m_TimeBetweenBonusCoinCountUp));
    Choice("Got All On Level/Bonus Count Up Sound", JMEMBER_OFFSET(C, m_BonusCountUpSound), &g_SoundList);
    Count("Got All On Level/Got All Coins Bonus Points", JMEMBER_OFFSET(C, m_GotAllCoinsBonusPoints), 5000, "Points");
    Text("Got All On Level/Got All Coins On Level Message 1", JMEMBER_OFFSET(C, m_GotAllMessage1),
         "All Rings Collected");
    Text("Got All On Level/Got All Coins On Level Message 2", JMEMBER_OFFSET(C, m_GotAllMessage2),
         "%d[BonusAmount] bonus rings awarded");
    Choice("Got All On Level/Got All Coins On Level Sound", JMEMBER_OFFSET(C, m_GotAllCoinsOnLevelSound), &g_SoundList);
    Tutorial("Got All On Level/Got All Coins On Level Tutorial", JMEMBER_OFFSET(C, m_GotAllCoinsOnLevelTutorial));
    // The extra ball comes (needed + 2) count-down steps after it is earned: the two ranges keep that wait within
    // minutes, and a lost last ball waits only seconds for it (CPlayfield::CheckLostBall).
    Count("Extra Life/Coins Needed For Extra Life", JMEMBER_OFFSET(C, m_CoinsNeededForExtraLife), 25, "Coins",
          kMinCoinsForExtraLife, kMaxCoinsForExtraLife);
    Text("Extra Life/Extra Life Message 1", JMEMBER_OFFSET(C, m_ExtraLifeMessage1), "Ion Sphere");
    Text("Extra Life/Extra Life Message 2", JMEMBER_OFFSET(C, m_ExtraLifeMessage2),
         "%d[Quantity] Rings Redeemed for Additional Ion Sphere");
    Choice("Extra Life/Extra Life Sound", JMEMBER_OFFSET(C, m_ExtraLifeSound), &g_SoundList);
    Tutorial("Extra Life/Earned Extra Life Tutorial", JMEMBER_OFFSET(C, m_EarnedExtraLifeTutorial));
    Seconds("Extra Life/Time Between Redeem Coins Count Down", JMEMBER_OFFSET(C, m_TimeBetweenRedeemCoinsCountDown),
            kMaxRedeemStepSeconds);
    Choice("Extra Life/Redeem Coins Count Down Sound", JMEMBER_OFFSET(C, m_RedeemCoinsCountDownSound), &g_SoundList);
    Choice("Extra Life/Received Extra Life Sound", JMEMBER_OFFSET(C, m_ReceivedExtraLifeSound), &g_SoundList);
}

CBrickStyleSheetCoin::CBrickStyleSheetCoin()
{
    InitializeProperties();
}

CBrickStyleSheetCoin::~CBrickStyleSheetCoin()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetCoin::GetBrickClassInfo()
{
    return CBrickCoin::SGetClassInfo();
}

// In non-scoring play it returns before anything is counted, while the brick still plays its
// pick-up sound and effects. The order below matters: both counts go up first, then the queue is
// settled, then the rewards are tested.
void CBrickStyleSheetCoin::OnCoinCollected(CFPoint Position)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (IsNonScoring()) return;
    CGameStats* pGame = GetStats()->GetCurrentGame();
    ++pGame->m_CoinsCollected;
    ++pPlayfield->m_RingsThisRound;
    g_CoinsFlash.Start();
    g_CoinsOnLevelFlash.Start();
    // A game marked as cheated still earns rings and rewards, but it sets no records and cannot
    // complete the ring game.
    if (!pGame->m_bCheated)
    {
        CPlayerStatsForRoundSet* pRecords = GetStats()->GetCurrentRoundSetStats();
        const u32 Rings = pPlayfield->m_RingsThisRound;
        // Only a new best for this round is stored, so the completion test is not repeated when a
        // round is replayed with the same result or a lower one.
        if (Rings > pRecords->GetMostRingsFound(pPlayfield->m_RoundIndex))
        {
            pRecords->RecordRingsFound(pPlayfield->m_RoundIndex, Rings);
            if (Rings <= 5) CheckRingGameCompleted();
        }
    }
    // Whatever is still counting up or down is completed first, so the tests below see the settled total.
    CCommandQueue::Instance().ExecuteAllNow();
    // The count-downs have just been run out, so no ring is held back any more. A value left over
    // here would delay the next extra ball.
    g_RingsBeingRedeemed = 0;
    CheckGotAllCoinsOnLevel(Position);
    CheckExtraLife(Position);
}

// Position is taken by value because the count-up command carries it along after the coin brick
// has gone.
void CBrickStyleSheetCoin::CheckGotAllCoinsOnLevel(CFPoint Position)
{
    CPlayfield* pPlayfield = GetPlayfield();
    // An exact match, and the round count rises by one per coin, so the bonus is given once, and
    // further coins in the round do not repeat it.
    if (!pPlayfield || pPlayfield->m_RingsThisRound != m_CoinsPerLevel) return;
    const CJString Line2 = Substituted(m_GotAllMessage2, "%d[BonusAmount]", m_GotAllCoinsBonusCoins);
    ShowMessage(Substituted(m_GotAllMessage1, "%d[BonusAmount]", m_GotAllCoinsBonusCoins), Line2);
    PlayListedSound(m_GotAllCoinsOnLevelSound);
    if (!IsNonScoring()) ShowTutorial(m_GotAllCoinsOnLevelTutorial, false);
    // With a bonus of 0 nothing is queued, yet the message, the points and the floating text still
    // come. The count is capped at 10000 before the cast, which keeps it within int.
    if (m_GotAllCoinsBonusCoins > 0)
        CCommandQueue::Instance().Add(
            JNEW CObjectCFPointFunctionCommand<CBrickStyleSheetCoin>(this, &CBrickStyleSheetCoin::CountUpBonusRing,
                                                                     Position),
            m_TimeBetweenBonusCoinCountUp,
            static_cast<int>(m_GotAllCoinsBonusCoins > 10000 ? 10000 : m_GotAllCoinsBonusCoins));
    pPlayfield->AddScore(m_GotAllCoinsBonusPoints);
    CPrintPowerUpTextAI::Spawn(&Position, Line2);
}

// Raises the game's total but not the rings of the round, so bonus rings cannot set off the round
// bonus again.
void CBrickStyleSheetCoin::CountUpBonusRing(CFPoint Position)
{
    ++GetStats()->GetCurrentGame()->m_CoinsCollected;
    g_CoinsFlash.Start();
    PlayListedSound(m_BonusCountUpSound);
    // Tested after each ring because a bonus can cross the threshold midway: from 22 rings with 25
    // needed, the third bonus ring earns the ball.
    CheckExtraLife(Position);
}

void CBrickStyleSheetCoin::CheckExtraLife(CFPoint Position)
{
    const u32 Total = static_cast<u32>(GetStats()->GetCurrentGame()->m_CoinsCollected);
    // Rings already promised to a ball are left out. With 30 rings and 25 being redeemed only 5
    // are unspent, and each redeemed ring lowers both numbers, so the difference holds during the
    // count-down. The comparison keeps the unsigned subtraction from wrapping.
    const u32 Unspent = Total > g_RingsBeingRedeemed ? Total - g_RingsBeingRedeemed : 0;
    if (Unspent < m_CoinsNeededForExtraLife) return;
    const u32 Needed = m_CoinsNeededForExtraLife;
    const CJString Line2 = Substituted(m_ExtraLifeMessage2, "%d[Quantity]", Needed);
    ShowMessage(Substituted(m_ExtraLifeMessage1, "%d[Quantity]", Needed), Line2);
    PlayListedSound(m_ExtraLifeSound);
    if (!IsNonScoring()) ShowTutorial(m_EarnedExtraLifeTutorial, false);
    // A file may ask for any number; the count-down's steps are bounded, the threshold still holds.
    const int Steps = static_cast<int>(Needed > 10000 ? 10000 : Needed);
    // Reserved before the commands are queued, by exactly the number of RedeemRing calls, since
    // each call releases one.
    g_RingsBeingRedeemed += static_cast<u32>(Steps);
    CCommandQueue& Queue = CCommandQueue::Instance();
    Queue.Add(JNEW CObjectFunctionCommand<CBrickStyleSheetCoin>(this, &CBrickStyleSheetCoin::RedeemRing),
              m_TimeBetweenRedeemCoinsCountDown, Steps);
    // Timed two steps beyond the count-down: 25 rings at one second each put the ball at 27
    // seconds, after the last ring has gone.
    Queue.Add(JNEW CObjectFunctionCommand<CBrickStyleSheetCoin>(this, &CBrickStyleSheetCoin::AwardExtraBall),
              m_TimeBetweenRedeemCoinsCountDown * static_cast<float>(Needed + 2), 1);
    CPrintPowerUpTextAI::Spawn(&Position, Line2);
}

void CBrickStyleSheetCoin::RedeemRing()
{
    // The reservation is released before the total is looked at, so a total already at zero cannot
    // leave rings reserved.
    if (g_RingsBeingRedeemed > 0) --g_RingsBeingRedeemed;
    CGameStats* pGame = GetStats()->GetCurrentGame();
    // Keeps the total from going negative when there are fewer rings than count-down steps.
    if (pGame->m_CoinsCollected <= 0) return;
    --pGame->m_CoinsCollected;
    g_CoinsFlash.Start();
    PlayListedSound(m_RedeemCoinsCountDownSound);
}

// The sound plays even when there is no playfield left to take the ball.
void CBrickStyleSheetCoin::AwardExtraBall()
{
    PlayListedSound(m_ReceivedExtraLifeSound);
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->AwardExtraBall();
}

// Called only after a new record has been stored, so that the test can take the ring just
// collected into account.
void CBrickStyleSheetCoin::CheckRingGameCompleted()
{
    if (HasCompletedRingGame()) ShowRingGameWinScreen();
}

// Runs inside the pick-up: the game is left paused behind the slide, which stays until a key, a mouse button or
// the quit request ends its wait.
void CBrickStyleSheetCoin::ShowRingGameWinScreen()
{
    if (g_pGame) g_pGame->AddPauseMenu();
    CLayeredSprite::PlaySoundByName("Completed Ring Game.wav");
    CPlayfield::ShowEndScreen(GetPlayfield(), {"Completed Ring Game", "Completed Ring Generic", false});
}

void CBrickCoin::OnAttachedToSprite()
{
    AddPrimarySequenceLayer();
}

// Animates the layer that OnAttachedToSprite added.
void CBrickCoin::PreMotionUpdate()
{
    LoopFirstLayer();
}

// Every path answers Destroy, so a coin goes at the first hit, even without a style sheet or
// sprite, though then nothing is counted.
EBrickHit CBrickCoin::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&)
{
    // A coin hit again after its pick-up answers at once, so it cannot count twice.
    if (m_Collected) return EBrickHit::Destroy;
    auto* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetCoin>();
    CSprite* pSprite = GetSprite();
    CPlayfield* pPlayfield = GetPlayfield();
    if (pStyleSheet && pSprite)
    {
        // The rewards and the effects read the sprite's position, so they come before Destroy
        // below.
        pStyleSheet->OnCoinCollected(pSprite->m_Position);
        PlayListedSound(pStyleSheet->m_PickupSound);
        if (CSequence* pEffect = GetListedSequence(pStyleSheet->m_PickupSeq); pPlayfield && pEffect)
            pPlayfield->SpawnEffectAtSprite(pSprite, pEffect);
        if (CParticleGeneratorInfo* pGen = GetListedParticleGenerator(pStyleSheet->m_PickupParticleGen);
            pPlayfield && pGen)
            pPlayfield->SpawnSparksAtSprite(pSprite, pGen, nullptr);
    }
    // Set before Destroy, so that a hit arriving during the destruction already finds the coin
    // collected.
    m_Collected = 1;
    Destroy(nullptr, 0);
    return EBrickHit::Destroy;
}
