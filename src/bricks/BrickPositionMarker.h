// CBrickPositionMarker: an invisible point of a round that scripts refer to and plug-ins move; and its style sheet.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

// Gives the marker its editor picture; its collision and grid polygons are empty.
class CBrickStyleSheetPositionMarker : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetPositionMarker)
    static void DeclareProperties();

public:
    CBrickStyleSheetPositionMarker();
    ~CBrickStyleSheetPositionMarker() override;
    CClassInfo* GetBrickClassInfo() override;
};

// Draws nothing in play, collides with nothing, refuses every destruction and never holds up the round's end.
// Acid balls do not dissolve it.
class CBrickPositionMarker : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickPositionMarker)
    static void DeclareProperties() {}

public:
    const char* GetBrickTypeName() override { return "Position Marker"; }
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    CJString GetEditorLabel() const override { return CJString("Marker"); }
    bool IsSkippedByBrickLayer() override { return true; }
    bool LetsBallPassThrough() override { return true; }
    bool CountsForRoundCompletion() override { return false; }
    bool IsSolid() override { return false; }
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override { return EBrickDestroyed::Refuse; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetPositionMarker::SGetClassInfo(); }
    // The picture only while the round is shown for editing.
    void OnAttachedToSprite() override;
};
