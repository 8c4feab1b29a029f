// CBrickCoin and CBrickStyleSheetCoin: the ring a ball or shot picks up in passing, and the ring game it feeds.
#pragma once

#include "files/LocalizedText.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

// The ring game: rings per round with a bonus for all of them, extra balls bought with the ring total, the best
// count of every round in the player's records. Sound, sequence and generator indexes; 0 is none.
class CBrickStyleSheetCoin : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetCoin)
    static void DeclareProperties();

public:
    // The ranges of "Coins Needed For Extra Life" and "Time Between Redeem Coins Count Down".
    static constexpr unsigned kMinCoinsForExtraLife = 1;
    static constexpr unsigned kMaxCoinsForExtraLife = 1000;
    static constexpr float kMaxRedeemStepSeconds = 2.0f;

    CBrickStyleSheetCoin();
    ~CBrickStyleSheetCoin() override;
    CClassInfo* GetBrickClassInfo() override;

    // The bookkeeping of one pick-up at Position; nothing is counted in non-scoring play.
    void OnCoinCollected(CFPoint Position);
    void CheckGotAllCoinsOnLevel(CFPoint Position);
    void CheckExtraLife(CFPoint Position);
    // The steps the deferred command queue runs later.
    virtual void CountUpBonusRing(CFPoint Position);
    void RedeemRing();
    void AwardExtraBall();
    void CheckRingGameCompleted();
    void ShowRingGameWinScreen();

    s32 m_PickupSound = 0;
    s32 m_PickupSeq = 0;
    s32 m_PickupParticleGen = 0;
    u32 m_CoinsPerLevel = 5;
    u32 m_GotAllCoinsBonusCoins = 5;
    float m_TimeBetweenBonusCoinCountUp = 1.0f;
    s32 m_BonusCountUpSound = 0;
    u32 m_GotAllCoinsBonusPoints = 5000;
    CEnglishAndLocalizedString m_GotAllMessage1;
    CEnglishAndLocalizedString m_GotAllMessage2;
    s32 m_GotAllCoinsOnLevelSound = 0;
    s32 m_GotAllCoinsOnLevelTutorial = 0;
    u32 m_CoinsNeededForExtraLife = 25;
    CEnglishAndLocalizedString m_ExtraLifeMessage1;
    CEnglishAndLocalizedString m_ExtraLifeMessage2;
    s32 m_ExtraLifeSound = 0;
    s32 m_EarnedExtraLifeTutorial = 0;
    float m_TimeBetweenRedeemCoinsCountDown = 1.0f;
    s32 m_RedeemCoinsCountDownSound = 0;
    s32 m_ReceivedExtraLifeSound = 0;
};

// Not solid and never needed for completion: balls and shots fly through and pick it up. Every destruction but the
// pick-up is refused, so blasts, plug-ins and hard moves leave it in place.
class CBrickCoin : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickCoin)
    static void DeclareProperties() {}

public:
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    const char* GetBrickTypeName() override { return "Coin"; }
    bool LetsBallPassThrough() override { return true; }
    bool CountsForRoundCompletion() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetCoin::SGetClassInfo(); }
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    bool IsSolid() override { return false; }
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override
    {
        return m_Collected ? EBrickDestroyed::GoOn : EBrickDestroyed::Refuse;
    }

    u32 m_Collected = 0;
};
