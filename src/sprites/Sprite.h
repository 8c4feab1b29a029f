// CSprite: the drawable, moving object of the game world, with its motion, flags, life, demo draw blocks and
// overlap tests.
#pragma once

#include "foundation/PooledClassBase.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "foundation/Types.h"
#include "math/FPoint.h"

class CBlitType;
class CClassInfo;
class CCollideOutputs;
class CFrame;
class CFrameInterface;
class CMoveVector;
class CNetworkMessageStream;
class CPolygon2D;
class CSequence;
class CSpriteAI;
class CSpriteList;

enum : u32
{
    SPRITE_FLAG_VISIBLE = 0x01,
    SPRITE_FLAG_SOLID = 0x02,
    SPRITE_FLAG_DEAD = 0x04,
    SPRITE_FLAG_NO_MOTION = 0x08,
    SPRITE_FLAG_NOT_RECORDED = 0x10,
    SPRITE_FLAG_NO_SHADOW = 0x20
};

// What a sprite does comes from its chain of behaviours, which it owns. A sprite belongs to at most one sprite list
// (pNext, pPrev), which owns it; it is unlinked before it is deleted. Main thread only.
class CSprite : public CPooledClassBase
{
public:
    CSprite();
    ~CSprite() override;
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    virtual void Draw(CFrameInterface* pDest);
    virtual void DrawShadow(CFrameInterface* pDest);
    virtual void DrawCustom(CFrameInterface* pDest);
    virtual void Update();
    // The move from the previous position to the current one, with the sprite's velocity and bounce response.
    virtual void GetMotion(CMoveVector* pOut);
    virtual void SetVelocityFrom(const CCollideOutputs& Outputs);
    virtual bool PassesThrough(CSprite* pOther, const CMoveVector& Move);
    // The current frame's rectangle in frame coordinates; all zero without a frame.
    virtual void GetFrameRect(CRect* pOut);
    virtual const CFPoint* GetPrevPosition();
    virtual void SetPrevPosition(const CFPoint&) {}
    virtual void SyncCheck();
    virtual bool OverlapsBox(CSprite* pOther);
    virtual bool OverlapsSpritePixels(CSprite* pOther);
    virtual CPolygon2D* GetCollisionPolygon();
    virtual CFrame* GetCurFrame();
    // The layers every overlap test walks: a plain sprite is one layer (its current frame, at offset (0, 0),
    // with the sprite's own flags).
    virtual int GetNumLayers() { return 1; }
    virtual CFrame* GetLayerFrame(int LayerNumber);
    virtual CPoint GetLayerOffset(int LayerNumber);
    virtual bool TestLayerFlags(int LayerNumber, u32 Mask);
    virtual void SetVisible(bool bVisible);
    virtual void SetNoShadow(bool bNoShadow);

    void UseSequence(CSequence* pUseSequence);
    CSequence* GetCurSequence() const { return m_pCurSequence; }
    float GetCurFrameFloat() const { return m_CurFrameFloat; }
    u32 GetTotalFrames() const;
    void AddAI(CSpriteAI* pNewAIToAddAsLastInList);
    // Unlinks the first behaviour of the class without deleting it; its own m_pNext is left for the caller.
    CSpriteAI* RemoveAI(CClassInfo* pAIClassInfoTypeToRemove);
    CSpriteAI* FindAI(CClassInfo* pAIClassInfoTypeToFind);
    void SetAccelerationFromAngle(float Angle, float Magnitude);
    float GetDistanceSquared(const CSprite* pOther) const;
    void SetDuration(u32 Duration);
    void SetDurationAndAdd(CSpriteList* pList, u32 Duration);
    void ResetMotion();
    void GetRandomPoint(CFPoint* pOut);
    void PredictPosition(CFPoint* pOut) const;
    // Sets the position and the drawing position rounded from it.
    void SetPosition(const CFPoint& Position);
    // The drawing position rounded from the float position, halves away from zero.
    void UpdateDrawPosition();
    float Checksum() const;

    // Overlap tests against the sprite's solid layers.
    bool OverlapsRect(const CRect& Rect);
    bool HitTestPoint(int X, int Y);
    bool OverlapsFramePixels(CFrameInterface* pFrame, int X, int Y);
    // Visible and solid and not dead: what the sprite-against-sprite tests need of both sprites.
    bool IsTestable() const
    {
        return (m_Flags & (SPRITE_FLAG_VISIBLE | SPRITE_FLAG_SOLID | SPRITE_FLAG_DEAD)) ==
               (SPRITE_FLAG_VISIBLE | SPRITE_FLAG_SOLID);
    }

    static void SetShadowOffset(const CPoint& Offset);
    static const CPoint& GetShadowOffset();
    // The demo draw block: one frame of a sequence drawn at one place.
    static void WriteDrawBlock(CNetworkMessageStream* pStream, int SequenceIndex, u32 FrameIndex, int X, int Y);
    static void DrawFromStream(CNetworkMessageStream* pStream);
    void WriteDrawToDemo(CNetworkMessageStream* pStream);

    CSpriteAI* m_pAI = nullptr;
    CBlitType* m_pBlitType;
    // Always 0; they take part in the checksum and the determinism check.
    float m_Reserved0 = 0.0f;
    float m_Reserved1 = 0.0f;
    u32 m_Reserved2 = 0;
    CFPoint m_Velocity;
    CFPoint m_Acceleration;
    CSprite* pNext = nullptr;
    CSprite* pPrev = nullptr;
    // The list that holds the sprite, kept by the list: membership is known without walking it.
    CSpriteList* m_pList = nullptr;
    float m_CurFrameFloat = 0.0f;
    u32 m_CurFrame = 0;
    CFPoint m_Position;
    s32 m_DrawX = 0;
    s32 m_DrawY = 0;
    CSequence* m_pCurSequence = nullptr;
    float m_Friction = 0.95f;
    float m_AngleStep = 0.0f;
    u32 m_Flags = SPRITE_FLAG_VISIBLE | SPRITE_FLAG_SOLID;
    u32 m_Duration = 0;
    u32 m_Age = 0;
};

// The sprite whose Update is running; cleared when that sprite is destroyed by its own behaviours.
extern CSprite* g_pSpriteBeingUpdated;
// The radius of a sprite in OverlapsBox.
extern float g_SpriteCircleRadius;

// The pixel comparison of two equally sized rectangles of two frames; both come back as (0, 0, width, height).
bool ComparePixelRects(CFrameInterface* pA, CRect* pRectA, CFrameInterface* pB, CRect* pRectB);

// Halves away from zero, as sprites round their drawing positions. A position from a runaway speed must not make the
// conversion undefined: beyond +-2^30 it saturates there, far off every screen yet far enough from the int limits that
// adding a frame's size or an offset while drawing cannot overflow; not a number gives 0.
inline s32 RoundSpriteCoordinate(float Value)
{
    constexpr float kLimit = 1073741824.0f;
    const float Rounded = Value >= 0.0f ? Value + 0.5f : Value - 0.5f;
    if (Rounded >= kLimit) return 1 << 30;
    if (Rounded <= -kLimit) return -(1 << 30);
    if (Rounded != Rounded) return 0;
    return static_cast<s32>(Rounded);
}
