// CBrickPowerup: a destructible brick that lets a power-up fall when it goes; and its style sheet.
#pragma once

#include "bricks/BrickBasicDestructible.h"
#include "foundation/ArrayPOD.h"

class CBrickStyleSheetPowerup : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetPowerup)
    static void DeclareProperties() {}

public:
    CClassInfo* GetBrickClassInfo() override;
    // Takes power-up records only.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;
};

// The power-up is one of the forced types when there are any, else the round's weighted pick without the disallowed
// types (and level breakers when they are disallowed). Released once: by destruction, quiet or not, or 20 updates
// after an acid ball touched the brick.
class CBrickPowerup : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickPowerup)
    static void DeclareProperties();

public:
    enum
    {
        ACID_DELAY_UPDATES = 20
    };
    CBrickPowerup();
    ~CBrickPowerup() override;

    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetPowerup::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Power-Up"; }
    bool CountsForRoundCompletion() override { return true; }
    void PreMotionUpdate() override;
    // An acid ball arms the release and still dissolves the brick.
    void OnAcidBallHit(SAcidBallHit*) override { StartAcidCountdown(); }
    // The old "Which Power-up" key names one forced type; a name the list does not hold (or none) adds nothing.
    void ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream) override;
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;

    // Lets the power-up fall, once. Forced or disallowed types the list no longer holds (none) are left out.
    void ReleasePowerUp();
    // An acid ball's touch: the release follows in 20 updates; a running countdown is not restarted.
    void StartAcidCountdown();

    CArrayPOD<s32> m_PowerUpWhiteList;
    int m_bDisallowLevelBreakers = 0;
    CArrayPOD<s32> m_PowerUpBlackList;
    int m_PowerUpReleased = 0;
    int m_AcidCountdown = 0;
};
