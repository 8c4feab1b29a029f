// CFishAI: a background fish that swims across the screen facing its way and comes back from a random side.
#pragma once

#include "sprites/BackgroundSprite.h"

class CSequence;

class CFishAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CFishAI)
    static void DeclareProperties();

public:
    CFishAI();
    ~CFishAI() override;

    void OnAttached(CSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override {}
    // Places the fish on a random side (anywhere on the visible strip when bAnywhere) with a random speed.
    virtual void Respawn(CSprite* pSprite, bool bAnywhere);

    CSequence* m_pLeftSequence = nullptr;
    CSequence* m_pRightSequence = nullptr;
    s32 m_LeftSequence = 0;
    s32 m_RightSequence = 0;
    float m_MinSpeed = 30.0f;
    float m_MaxSpeed = 50.0f;
    float m_MinDistanceFromBottom = 100.0f;
};

// The sequence of a list index read from data; null for an index outside the list.
CSequence* LookUpBackgroundSequence(s32 Index);
