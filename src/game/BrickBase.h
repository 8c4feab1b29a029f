// CBrickBase: the behaviour on every brick's sprite and the interface of the brick kinds.
#pragma once

#include "frames/RetainedDrawingFrame.h"
#include "game/BrickPlugInContainers.h"
#include "math/FPoint.h"
#include "sprites/SpriteAI.h"

#include <vector>

class CBallAI;
class CBrickStyleSheet;
class CColor;
class CFrameInterface;
class CPolygon2D;
class CSprite;

// How MoveBy treats what is in its way.
enum class EBrickMove
{
    Soft, // stops at the play-area edge and nudges the bricks in the way
    Hard  // pushes them along and destroys a brick that leaves the play area
};

// A kind's answer to a hit by a ball or a shot.
enum class EBrickHit
{
    None,   // not a hit, though the kind may still act on the hitter
    Hit,    // hit, and the brick stands
    Destroy // destroy the brick: HitByBallOrShot does so
};

// A kind's answer to its destruction.
enum class EBrickDestroyed
{
    GoOn,    // the brick is destroyed
    Handled, // the brick is destroyed and the kind made its own blast: no explosion spreads from it again
    Refuse   // the brick stays
};

// The playfield's answers to look-ups of bricks by name (misses too), in the order they were made. Every brick's
// construction and destruction empties it, so it never holds a brick that is gone or misses one that was added.
class CBrickNameCache
{
public:
    static void Clear();
    static void Add(const CJString& Name, CBrickBase* pBrick);
    // The first entry whose name equals Name ignoring letter case; false when there is none.
    static bool Find(const CJString& Name, CBrickBase** ppBrick);
};

// An acid ball touches a brick: a kind that resists acid sets m_Refuse, and the ball hits it normally instead.
struct SAcidBallHit
{
    CBallAI* m_pBall = nullptr;
    u32 m_Refuse = 0;
};

// A brick of a round: the first behaviour of its sprite in the playfield's brick list. It keeps its style-sheet
// index, its plug-ins, a decaying nudge velocity and a pending destroy countdown; the kinds answer the questions
// below and react to hits, destruction and pushes.
class CBrickBase : public CSpriteAI
{
    DECLARE_CLASS_INFO(CBrickBase)
    static void DeclareProperties();

public:
    CBrickBase();
    ~CBrickBase() override;

    // Start the plug-ins once; while the round is in play update them (a set stop word ends the update: the brick
    // was replaced or removed) and reveal a brick no layer lays; then animate, apply the nudge and count down.
    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override { SyncCheckNext(); }
    // The style sheet's "Collision Poly"; the next behaviour's answer without a style sheet.
    CPolygon2D* GetCollisionPolygon(CSprite* pSprite) override;
    // The editors' change of the collision polygon: into the style sheet (so every brick of the kind changes), its
    // grid polygon grown from it by half a unit; nothing without a style sheet.
    virtual void SetCollisionPolygon(const CPolygon2D& Polygon);

    // Every kind answers for itself; the base is no kind, and the bricks of the tests count by the flag.
    virtual bool CountsForRoundCompletion() { return m_bCountsForCompletion != 0; }
    // True: in place from the start of a round, neither hidden for the brick layer nor laid by it.
    virtual bool IsSkippedByBrickLayer() { return false; }
    // Cashed in for a bonus when the round is won while it still stands (the optional brick).
    virtual bool IsCashedInAtRoundEnd() { return false; }
    // Every brick hears it once the round is laid and the ball is put in play.
    virtual void OnBallInPlay() {}

    // The brick on a sprite: its first behaviour when that is a brick; null otherwise.
    static CBrickBase* GetBrick(CSprite* pSprite);

    int m_bCountsForCompletion = 1;

    // ---- The style sheet ------------------------------------------------------------------------------------------
    // The style-sheet class this kind needs; the base accepts any style sheet.
    virtual CClassInfo* GetStyleSheetClassInfo();
    // Takes the style sheet at Index only when its class is (or derives from) the one the kind needs.
    bool SetStyleSheet(int Index);
    // The style sheet at the stored index; null when there is none.
    CBrickStyleSheet* GetStyleSheet() const;
    // The style sheet when its class is (or derives from) pClass, or T; null when there is none or it is another.
    CBrickStyleSheet* GetStyleSheetOfClass(CClassInfo* pClass) const;
    template <class T> T* GetStyleSheetAs() const { return static_cast<T*>(GetStyleSheetOfClass(T::SGetClassInfo())); }
    // The points the level editor snaps to, relative to the sprite: the style sheet's; null without one or points.
    virtual const CPolygon2D* GetGridPolygon() const;
    int GetStyleSheetIndex() const { return m_StyleSheetIndex; }

    // ---- The plug-in half (scripting) --------------------------------------------------------------------------
    // Kinds may consume a message before the plug-ins hear it.
    virtual void SendMessage(CMessage* pMessage) { m_PlugIns.OnMessage(pMessage); }
    // The level editor's paste and removal: replaces every plug-in of the list.
    void AddPlugIn(CBrickPlugIn* pPlugIn) { m_PlugIns.SetPlugIns(pPlugIn); }
    void Draw(CSprite* pSprite, CFrameInterface* pDest) override;
    // The plug-ins' editor information over the round.
    virtual void DrawEditorOverlay(CBrickEditorDrawInfo* pInfo);
    // An editor overlay arrow: a line from From along Vector with two 5-pixel head strokes at its tip.
    static void DrawArrow(CFrameInterface* pDest, const CFPoint& From, const CFPoint& Vector, const CColor& Colour);
    // Records the sprite and gives the plug-ins their brick.
    void OnAttached(CSprite* pSprite) override;

    // ---- Attachment ---------------------------------------------------------------------------------------------
    // Binds the brick to its sprite: motion cleared, the sprite at the brick's centre, the brick appended to its
    // behaviours, then the kind's OnAttachedToSprite.
    void AttachToSprite(CSprite* pSprite);
    CSprite* GetSprite() const { return m_pSprite; }
    // For a kind whose look is its style sheet's primary sequence: AddPrimarySequenceLayer (from OnAttachedToSprite)
    // makes it the sprite's first layer at a random point of its animation, LoopFirstLayer (from PreMotionUpdate) runs
    // that layer on. Each does nothing without a layered sprite, a style sheet, a sequence or a layer.
    void AddPrimarySequenceLayer();
    void LoopFirstLayer();
    CFPoint GetCenter() const { return CFPoint(m_BrickPosition.x + 34.0f, m_BrickPosition.y + 23.0f); }
    bool IsDestroyed() const;

    // ---- Hits and destruction -----------------------------------------------------------------------------------
    // The plug-ins hear the hit first, then the kind answers; a brick whose kind answers Destroy is destroyed.
    EBrickHit HitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector);
    // 1 when the brick is (or already was) destroyed, 0 when its kind refused. Flags: 1 quiet (no sound, effect or
    // particles). "BrickDestroyed" reaches the plug-ins before the kind may refuse.
    int Destroy(CHitterOfBricks* pDestroyer, u32 Flags);
    // Destroys the brick without scoring it, then (unless its kind answered Handled) every brick within the ellipse of
    // Factor x 40 by Factor x 24 around it. 1 done, 0 refused.
    int DestroyWithExplosion(float Factor, float DelaySeconds);
    // Every live brick of the playfield present when the call starts whose centre lies within the ellipse about
    // pCenter's position: destroyed at once for a delay of 0, else after the delay. Radii of 0 or less catch none.
    static void DestroyBricksInRadius(CSprite* pCenter, float RadiusX, float RadiusY, float DelaySeconds);
    void DestroyBricksAroundMe(float RadiusX, float RadiusY, float DelaySeconds);
    // Destroys the brick after Seconds x 60 updates, 1 to 99; replaces a running countdown. Indestructible kinds
    // ignore it.
    void DestroyAfterDelay(float Seconds);
    u32 GetDestroyCountdown() const { return m_DestroyCountdown; }
    virtual void DestroySelf() { Destroy(nullptr, 0); }
    virtual void OnHitByPlayerShip(CSprite* pShip);

    // ---- Movement -----------------------------------------------------------------------------------------------
    // Moves the sprite by Delta. Unchecked, only the position changes; checked, the play area and the solid bricks
    // in the way hold it back (soft) or are pushed along (hard). *pMoved ends 0 when the brick was held back.
    void MoveBy(const CFPoint& Delta, EBrickMove Mode, int Check, int* pMoved);
    void MoveTo(const CFPoint* pTarget, EBrickMove Mode, int Check, int* pMoved);
    // The stronger push wins along a direction; opposite pushes add.
    void AddNudgeVelocity(const CFPoint& Push);
    const CFPoint& GetNudgeVelocity() const { return m_NudgeVelocity; }

    // ---- What the kinds answer ----------------------------------------------------------------------------------
    virtual bool IsIndestructible() { return false; }
    virtual bool IsDestructible() { return false; }
    virtual bool LetsBallPassThrough() { return false; }
    virtual bool CanBeMovedByPlugIn() { return true; }
    virtual bool ShouldBeDestroyedIfHitByPlayerShip() { return false; }
    virtual bool IsMissileTarget(const CFPoint*) { return CountsForRoundCompletion(); }
    virtual bool IsSolid() { return true; }
    // The base lets the acid dissolve the brick.
    virtual void OnAcidBallHit(SAcidBallHit*) {}
    virtual EBrickHit OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&) { return EBrickHit::Destroy; }
    virtual EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) { return EBrickDestroyed::GoOn; }
    virtual void OnAttachedToSprite() {}
    virtual void PreMotionUpdate() {}
    virtual void OnPushedBy(CBrickBase*, const CFPoint&, EBrickMove) {}
    // Hard: pushes the other brick along by the rest of the move. Soft: keeps 60% of the rest and nudges the other
    // brick by that much.
    virtual void ResolveBlock(CBrickBase* pOther, CFPoint* pRemaining, EBrickMove Mode);
    // A hard move destroys the brick; either way the move is cancelled (true).
    virtual bool OnLeavingPlayfield(EBrickMove Mode);
    // Decays the nudge and moves by what is left.
    virtual void ApplyNudgeVelocity(CFPoint* pVelocity);
    // The kind's display type name; the base has none.
    virtual const char* GetBrickTypeName() { return nullptr; }
    // The level editor names new bricks after this label ("Brick" unless the kind has its own).
    virtual CJString GetEditorLabel() const { return CJString("Brick"); }

    // The brick's share of the layout checksum: position and style-sheet index, big-endian.
    u32 AddToChecksum(u32 Crc) const;

    CJString m_Name;
    int m_bSpawnedByBrickLayer = 1;
    CFPoint m_BrickPosition;
    s32 m_StyleSheetIndex = 0;
    CBrickPlugInSimultaneous m_PlugIns;
    int m_bPlugInsStarted = 0;
    CSprite* m_pSprite = nullptr;

private:
    // What the brick's outlines in the level editor were last drawn from in a kept playfield, and where their calls
    // lie in that picture, so that outlines drawn alike in the next picture are recorded again rather than drawn.
    struct SKeptOutlines
    {
        CKeptStretch Stretch{"a brick's outlines"};
        std::vector<u32> Key;
    };
    SKeptOutlines m_KeptOutlines;
    CFPoint m_NudgeVelocity;
    u32 m_DestroyCountdown = 0;
    int m_bMoving = 0;
    int m_bReportedWrongSprite = 0;
};
