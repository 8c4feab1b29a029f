// CBrickChangeArea: a destructible brick whose destruction restyles (or destroys) the bricks around it.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetChangeArea : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetChangeArea)
    static void DeclareProperties();

public:
    CBrickStyleSheetChangeArea();
    ~CBrickStyleSheetChangeArea() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes "Exploding" records only, as the exploder does.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    // The time the change takes to reach the rim of the area.
    float m_Delay = 0.25f;
    float m_ChangeXRadius = 60.0f;
    float m_ChangeYRadius = 60.0f;
    s32 m_IdleParticleGenerator = 0;
    s32 m_OverlaySequence = 0;
};

// Until it goes it wears the look of the style sheet it changes to, with an overlay animation and idle particles.
// Its destruction (always with its effects) schedules every destructible brick within the ellipse, from the centre
// outwards, to become a brick of the target style sheet, or to be destroyed when there is no target.
class CBrickChangeArea : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickChangeArea)
    static void DeclareProperties();

public:
    // Acid does not dissolve it: the acid ball hits it like any ball.
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    CBrickChangeArea();
    ~CBrickChangeArea() override;

    // The overlay and the idle particles, then the base cycle.
    void Update(CSprite* pWhich, int Context) override;
    // The target's "Collision Poly" when it has points.
    CPolygon2D* GetCollisionPolygon(CSprite* pSprite) override;
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetChangeArea::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Change Area"; }
    bool CountsForRoundCompletion() override { return true; }
    void OnAttachedToSprite() override;
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;
    // The base overlay; the area as a growing circle of the X radius for the selected brick; and on every change
    // area with a target the target's picture fading in over a second and staying for one.
    void DrawEditorOverlay(CBrickEditorDrawInfo* pInfo) override;

    void ChangeBricksInArea();
    bool CanChangeBrick(CBrickBase*) { return true; }
    void ScheduleChange(CBrickBase* pBrick, float Seconds);
    // The style sheet to change to; null without one.
    CBrickStyleSheet* GetTarget() const;
    // It snaps as the brick it turns into: the target's grid, else its own.
    const CPolygon2D* GetGridPolygon() const override;

    s32 m_ChangeToStyleSheetIndex = 0;
};
