// CBrickExploder: a destructible brick whose destruction destroys the bricks around it after a short delay.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetExploder : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetExploder)
    static void DeclareProperties();

public:
    CBrickStyleSheetExploder();
    ~CBrickStyleSheetExploder() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes "Exploding" records only.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    // Half-axes of the blast ellipse around the brick, and the delay of each link of a chain.
    float m_ExplosionXRadius = 60.0f;
    float m_ExplosionYRadius = 36.0f;
    float m_ExplosionDelay = 0.1f;
};

// The editor's preview of a blast or wave for the selected brick: an octagon around the sprite of half-axes X and Y
// that grows from the centre over Frames frames, stays whole for 60 and starts again.
void DrawAreaPreview(CBrickEditorDrawInfo* pInfo, float X, float Y, float Frames, u8 Red, u8 Green, u8 Blue);
// Frames of a preview's growth: Seconds x 60, truncated, 1 to 99.
int PreviewFrames(float Seconds);

// Exploders inside a blast explode in turn, one delay later, so rows of them burn down as a chain.
class CBrickExploder : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickExploder)
    static void DeclareProperties() {}

public:
    // Acid does not dissolve it: the acid ball hits it like any ball.
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetExploder::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Exploder"; }
    bool CountsForRoundCompletion() override { return true; }
    // The base overlay, then the blast preview.
    void DrawEditorOverlay(CBrickEditorDrawInfo* pInfo) override;
    // A hard push sets it off at once.
    void OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, EBrickMove Mode) override;
    // The break effects, then every live brick within the ellipse counts down to its destruction. Answers 1: an
    // explosion that destroys the exploder adds no blast of its own.
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;
};
