// CPlanktonAI: a background plankton mote drifting in a straight line and wrapping at the right and lower edges.
#pragma once

#include "sprites/BackgroundSprite.h"

class CPlanktonAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CPlanktonAI)
    static void DeclareProperties();

public:
    CPlanktonAI();
    ~CPlanktonAI() override;

    void OnAttached(CSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override {}

    s32 m_Sequence = 0;
    float m_MinSpeed = 0.0f;
    float m_MaxSpeed = 5.0f;
};
