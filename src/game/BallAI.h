// CBallAI: the behaviour of one ball.
#pragma once

#include "sprites/SpriteAI.h"

class CSprite;

// STAND-IN: ball motion, bounces, speeds and plug-ins are Game 2's. This one keeps the sprite it is attached to,
// its size and the speed change the long pause asks for, and moves the sprite by its velocity scaled by that change.
class CBallAI : public CSpriteAI
{
    DECLARE_CLASS_INFO(CBallAI)
    static void DeclareProperties() {}

public:
    CBallAI() = default;

    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override { SyncCheckNext(); }

    // Attaches this behaviour as the sprite's first (the sprite owns it from then on).
    void AttachToSprite(CSprite* pSprite, void* pPlugIns, bool bSmall);
    void MakeSmall() { m_bSmall = true; }
    bool IsSmall() const { return m_bSmall; }
    CSprite* GetSprite() const { return m_pSprite; }
    // The ball restarts at Factor of its speed and regains it over Updates updates.
    void SetSpeedChange(float Factor, int Updates);
    float GetSpeedFactor() const { return m_SpeedFactor; }
    int GetSpeedChangeUpdates() const { return m_SpeedChangeUpdates; }
    int GetNumSpeedChanges() const { return m_NumSpeedChanges; }

    static CBallAI* GetBallAI(CSprite* pSprite);

private:
    CSprite* m_pSprite = nullptr;
    bool m_bSmall = false;
    float m_SpeedFactor = 1.0f;
    float m_SpeedStep = 0.0f;
    int m_SpeedChangeUpdates = 0;
    int m_NumSpeedChanges = 0;
};
