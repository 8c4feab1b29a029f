// CBrickConcussion: a destructible brick whose destruction pushes the bricks around it away.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetConcussion : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetConcussion)
    static void DeclareProperties();

public:
    CBrickStyleSheetConcussion();
    ~CBrickStyleSheetConcussion() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes "Push Away" records only.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    float m_XRadius = 100.0f;
    float m_YRadius = 100.0f;
    // Pushes in pixels per update, blended from the centre to the rim.
    float m_CenterForce = 33.3f;
    float m_EdgeForce = 0.0f;
    // Only the editor's preview of the wave uses it: in play the whole wave acts at once.
    float m_Delay = 0.0025f;
};

// The wave destroys nothing: the bricks it reaches slide outwards as their nudge decays, blocked bricks taking part
// of the push. Each placed brick scales the strength of its own wave.
class CBrickConcussion : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickConcussion)
    static void DeclareProperties();

public:
    CBrickConcussion();
    ~CBrickConcussion() override;

    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetConcussion::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Concussion Wave Brick"; }
    bool CountsForRoundCompletion() override { return true; }
    // The base overlay, then the wave preview growing at the wave's nominal speed.
    void DrawEditorOverlay(CBrickEditorDrawInfo* pInfo) override;
    // The break effects, then the wave; answers the effects' result so an explosion still adds its blast.
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;
    // Nudges every other live brick within the ellipse away from this one, by CenterForce at the centre down to
    // EdgeForce on the rim. A radius of 0 disables the wave.
    void ApplyConcussionWave(float XRadius, float YRadius, float CenterForce, float EdgeForce);

    float m_ForceMultiplier = 1.0f;
};
