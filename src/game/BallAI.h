// CBallAI: the behaviour of one ball: speed, walls, bounces, brick, ship and shot contacts, splits and plug-ins.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Types.h"
#include "game/HitterOfBricks.h"
#include "math/FPoint.h"

class CBallPlugIn;
class CClassInfo;
class CLayeredSprite;
class CMessage;

// The ball's walls for its centre (left, top, right) and the line below which it is out of play.
struct SBallBounds
{
    float m_Left = 0.0f;
    float m_Top = 0.0f;
    float m_Right = 0.0f;
    float m_Bottom = 0.0f;
};

// Speeds are in pixels per update (60 a second). The ball lives on a layered sprite of the playfield's live-ball or
// bonus-ball list (an inert bonus ball never affects bricks and turns live when the ship touches it). Bounces off
// walls and bricks may turn it by a random angle (one in ten, from g_Random), steer it out of a near-horizontal run
// (by the game's millisecond clock) and speed it up by the difficulty's step. Main thread only.
class CBallAI : public CHitterOfBricks
{
    DECLARE_CLASS_INFO(CBallAI)
    static void DeclareProperties() {}

public:
    CBallAI();
    ~CBallAI() override;

    bool PassesThrough(CSprite* pThis, CSprite* pOther, const CMoveVector& Move) override;
    // Runs before the sprite's own motion step: plug-ins, speed, walls, out of play, trail.
    void Update(CSprite* pWhich, int Context) override;
    void Draw(CSprite* pSprite, CFrameInterface* pDest) override;
    void SyncCheck() override {}
    // Shared by all balls of a size: an 8-gon of radius 3 (small) or a 12-gon of radius 9.
    CPolygon2D* GetCollisionPolygon(CSprite* pSprite) override;
    // 0.5 for a small ball without a powerful plug-in, else 1.
    float GetHitStrength() override;
    CLayeredSprite* GetSprite() const override { return m_pSprite; }

    // Appends the ball to the sprite's behaviours, takes the difficulty's speed, adds the "Ball" layer and clones
    // the given plug-ins onto it.
    virtual void AttachToSprite(CLayeredSprite* pSprite, const CArrayPOD<CBallPlugIn*>* pPlugIns, bool bSmall);
    // Every plug-in's OnMessage.
    virtual void SendMessage(CMessage* pMessage);

    float GetRadius() const { return m_bSmall ? 3.0f : 8.0f; }
    // The walls with the score board shown, whatever the background.
    void GetBounds(SBallBounds* pBounds) const;
    // The ball restarts at Factor of its speed and regains it linearly over Updates updates; a resting ball (held
    // by the ship) does not count down.
    void SetSpeedChange(float Factor, int Updates);
    // Below 1500 pixels per second multiplies the velocity and the base speed; at or above it does nothing.
    void ScaleSpeed(float Factor);
    void SetTrail(int Generator, int Updates);
    // Count - 1 new balls spread evenly around this one's direction (straight up at 325 pixels per second when it
    // rests), with clones of its plug-ins and its size; the live-ball list never grows past 100. Count 0 acts as 1.
    void Split(int Count, int Generator, int TrailUpdates);
    void MakeSmall();
    // Back to normal size without plug-ins.
    void MakeNormal();
    bool IsSmall() const { return m_bSmall != 0; }
    bool IsModified() const { return m_bSmall || m_PlugIns.GetNumItems() > 0; }
    // Layer 0 back to the start of "Small Ball" or "Ball", then every plug-in's look.
    void RefreshLook();

    // Contacts. PassedThrough 1: the ball went through the brick; 0: it was reflected off it.
    void OnHitBrick(CSprite* pBallSprite, CSprite* pBrickSprite, int PassedThrough, const CFPoint& Normal);
    void OnHitShip(CSprite* pBallSprite, CSprite* pShipSprite);
    // A shot turns the ball without changing its speed.
    void PushByShot(CSprite* pShotSprite);
    // The rule of every bounce: Steer (walls and bricks) adds the random turn and the steering out of horizontal
    // runs; every bounce but an inert ball's speeds it up.
    void OnBounce(bool bSteer);
    // Straight up at the base speed, turned by 45 degrees per 62 pixels off the ship's centre; answers the angle.
    float BounceOffShip(CSprite* pShipSprite);
    float GetShipBounceAngle(CSprite* pShipSprite) const;
    bool HasPowerfulPlugIn() const;

    // The plug-in host. AddPlugIn takes P over: a plug-in of exactly P's class already there hears OnAddedAgain and P
    // is deleted; otherwise those that cannot coexist with P are removed, P is appended, started and the look
    // refreshed.
    void AddPlugIn(CBallPlugIn* pPlugIn);
    // Removes and deletes one of the ball's own plug-ins; anything else is left alone.
    void RemovePlugIn(CBallPlugIn* pPlugIn);
    CBallPlugIn* FindPlugIn(const CClassInfo* pClass) const;
    u32 GetNumPlugIns() const { return m_PlugIns.GetNumItems(); }
    CBallPlugIn* GetPlugIn(u32 Index) const { return m_PlugIns[Index]; }

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float Speed) { m_Speed = Speed; }
    void SetRoundOver(bool bRoundOver) { m_bRoundOver = bRoundOver ? 1 : 0; }
    bool IsRoundOver() const { return m_bRoundOver != 0; }
    bool HasBounced() const { return m_bHasBounced != 0; }
    void ClearHasBounced() { m_bHasBounced = 0; }
    void SetInert(bool bInert) { m_bInert = bInert ? 1 : 0; }
    bool IsInert() const { return m_bInert != 0; }
    float GetSpeedFactor() const { return m_SpeedChangeFactor; }
    int GetSpeedChangeUpdates() const { return m_SpeedChangeLeft; }
    int GetNumSpeedChanges() const { return m_NumSpeedChanges; }
    int GetTrailUpdates() const { return m_TrailUpdates; }

    // The ball on a sprite: its first behaviour when that is a ball; null otherwise.
    static CBallAI* GetBallAI(CSprite* pSprite);
    // The speed a ball starts with and the step a bounce adds, by difficulty (0 to 3; others are clamped).
    static float GetStartSpeed(int Difficulty);
    static float GetBounceSpeedUp(int Difficulty);

private:
    // 3 for a small ball, 11 for a normal one: how far the centre keeps from the walls.
    float GetWallMargin() const { return m_bSmall ? 3.0f : 11.0f; }
    void UpdatePlugIns();
    void RegulateSpeed();
    // Sound and sparks of a wall bounce, at Angle.
    void WallFeedback(float Angle);
    void SparksAtEdge(const char* Name, const char* SmallName, float Radius, float Angle);
    void MoveBackToPrevious();

    CLayeredSprite* m_pSprite = nullptr;
    float m_Speed = 0.0f;
    int m_bSmall = 0;
    int m_bRoundOver = 0;
    int m_bHasBounced = 0;
    int m_bInert = 0;
    u32 m_HorizontalSince = 0;
    s32 m_SpeedChangeLeft = 0;
    s32 m_SpeedChangeTotal = 0;
    float m_SpeedChangeFactor = 1.0f;
    s32 m_TrailUpdates = 0;
    s32 m_TrailGenerator = 0;
    CArrayPOD<CBallPlugIn*> m_PlugIns;
    int m_NumSpeedChanges = 0;
};
