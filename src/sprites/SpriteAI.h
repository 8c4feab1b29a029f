// CSpriteAI: one behaviour in a sprite's chain, and the two ready-made animation behaviours.
#pragma once

#include "object/Object.h"

class CFrameInterface;
class CMoveVector;
class CPolygon2D;
class CSprite;

// A sprite calls only the first behaviour; each behaviour does its work and hands Update and SyncCheck on through
// m_pNext, which it owns. PassesThrough and GetCollisionPolygon ask the next behaviour when a behaviour does not
// answer for itself; the drawing operations are not handed on by the base.
class CSpriteAI : public CObject
{
    DECLARE_CLASS_INFO(CSpriteAI)
    static void DeclareProperties() {}

public:
    CSpriteAI(int Word0 = 1, int Word1 = 1);
    // Deletes the successor first, so deleting the first behaviour deletes the whole chain.
    ~CSpriteAI() override;
    CSpriteAI(const CSpriteAI&) = delete;
    CSpriteAI& operator=(const CSpriteAI&) = delete;

    virtual void OnAttached(CSprite*) {}
    virtual bool PassesThrough(CSprite* pThis, CSprite* pOther, const CMoveVector& Move);
    virtual void Update(CSprite* pWhich, int Context) = 0;
    virtual void Draw(CSprite*, CFrameInterface*) {}
    virtual void DrawShadow(CSprite*, CFrameInterface*) {}
    virtual void DrawCustom(CSprite*, CFrameInterface*) {}
    virtual void SyncCheck() = 0;
    virtual CPolygon2D* GetCollisionPolygon(CSprite* pSprite);

    // Hands Update on to the next behaviour, when there is one.
    void UpdateNext(CSprite* pWhich, int Context);
    void SyncCheckNext();

    CSpriteAI* m_pNext = nullptr;
    int m_ConstructionWord0;
    int m_ConstructionWord1;
};

// Loops the sprite's current sequence at Speed frames per update (negative plays backwards).
class CSpriteAIPlayAnimation : public CSpriteAI
{
public:
    explicit CSpriteAIPlayAnimation(float Speed);
    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override;

    float m_Speed;
    bool m_bUnitSpeed;
};

// Plays the sprite's current sequence once, then marks the sprite dead.
class CSpriteAIPlayAnimationOnce : public CSpriteAI
{
public:
    explicit CSpriteAIPlayAnimationOnce(float Speed);
    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override;

    float m_Speed;
    bool m_bUnitSpeed;
};
