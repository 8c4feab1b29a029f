// CBrickTeleporter: entrances that carry balls to a random exit of their group; and its style sheet.
#pragma once

#include "foundation/JString.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

class CBrickStyleSheetTeleporter : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetTeleporter)
    static void DeclareProperties();

public:
    enum
    {
        TYPE_ENTRANCE = 0,
        TYPE_EXIT = 1
    };
    CBrickStyleSheetTeleporter();
    ~CBrickStyleSheetTeleporter() override;
    CClassInfo* GetBrickClassInfo() override;

    s32 m_Type = TYPE_ENTRANCE;
    // Entrances lead to exits of the same group, letter case aside.
    CJString m_GroupName;
    // Indexes into the sequence, sound and particle-generator lists; 0 is none.
    s32 m_ActivatedSequence = 0;
    s32 m_TeleportSound = 0;
    s32 m_TeleportParticleGenerator = 0;
};

// Indestructible, lets everything through and never holds up the round's end. A ball touching an entrance keeps its
// velocity and its offset from the entrance's centre, which becomes its offset from the chosen exit's; shots pass
// without a hit and are never carried.
// Acid balls do not dissolve it.
class CBrickTeleporter : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickTeleporter)
    static void DeclareProperties() {}

public:
    const char* GetBrickTypeName() override { return "Teleporter"; }
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    bool LetsBallPassThrough() override { return true; }
    bool CountsForRoundCompletion() override { return false; }
    bool IsSolid() override { return false; }
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override { return EBrickDestroyed::Refuse; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetTeleporter::SGetClassInfo(); }
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;

    // An exit by its style sheet's "Type"; a teleporter placed without a style sheet (the main menu's backdrop) by
    // m_bExit.
    bool IsExit() const;
    // A random exit of this brick's group (compared ignoring case), drawn from the game's generator over the
    // candidates in list order; null when there is none.
    CSprite* PickRandomExitInGroup() const;
    // A random exit among the teleporters of the playfield's brick list, whatever its group; null when there is none.
    static CBrickTeleporter* PickRandomExit();
    // Plays the exit's activated animation once from its start.
    void Activate();
    // The main menu's launch from an exit: the animation, counted.
    static void PlayFireAnimation(CBrickTeleporter* pBrick);

    int m_bExit = 1;
    int m_bActivated = 0;
    int m_NumFirings = 0;
};
