// CSpriteList: the intrusive list that owns its sprites and runs their update, draw and collision passes.
#pragma once

#include "foundation/Types.h"
#include "math/FPoint.h"

class CCollideOutputs;
class CFrameInterface;
class CMoveVector;
class CSprite;

// Results of the callbacks are not used.
typedef void (*SpritePairCallback)(CSprite* pSprite, CSprite* pOther, int Context);
// PassedThrough 1: the mover touched pOther and passes through it; 0: the move ended against pOther.
typedef void (*SpriteCollideCallback)(CSprite* pMoving, CSprite* pOther, int PassedThrough, CCollideOutputs* pOutputs);

enum
{
    MAX_CHECK_COLLIDE_RECURSE = 10
};

// Reflects the part of Vector that heads into the surface (Bounce), damps the part along it (Friction), and drops
// either when it is smaller than its minimum.
void BounceVector(CFPoint* pVector, const CFPoint& Normal, float Bounce, float MinBounce, float Friction,
                  float MinFriction);

// A sprite is in at most one list. Sprites are never deleted during the update pass by anyone but themselves (through
// DeleteSprite); others are marked dead and deleted after the pass. Main thread only.
class CSpriteList
{
public:
    CSpriteList() = default;
    ~CSpriteList() { DeleteAllSprites(); }
    CSpriteList(const CSpriteList&) = delete;
    CSpriteList& operator=(const CSpriteList&) = delete;

    void AddSprite(CSprite* pSprite);
    void AddSpriteAtHead(CSprite* pSprite);
    void ReplaceSprite(CSprite* pSpriteToRemove, CSprite* pSpriteToAdd);
    // Unlinks without deleting; the caller owns the sprite afterwards.
    void RemoveSprite(CSprite* pSprite);
    void DeleteSprite(CSprite* pSprite);
    void DeleteAllSprites();
    int GetNumSprites() const;
    CSprite* GetSprite(int n) const;
    int GetSpriteIndex(const CSprite* pSprite) const;
    int CountVisible() const;
    void ForEachSprite(void (*pFunction)(CSprite* pSprite, void* pContext), void* pContext);
    void AssertEmpty() const;

    // Every sprite's update, then the dead ones are deleted.
    void Update();
    void DrawAll(CFrameInterface* pDest);
    void DrawShadows(CFrameInterface* pDest);
    void DrawCustom(CFrameInterface* pDest);
    void SyncCheck();
    float Checksum() const;

    // Overlap passes: each overlapping pair goes to callback A (this list's sprite first) and callback B.
    bool CollideWithList(SpritePairCallback pCallbackA, int ContextA, CSpriteList* pOther,
                         SpritePairCallback pCallbackB, int ContextB);
    bool CollideWithSprite(SpritePairCallback pCallbackA, int ContextA, CSprite* pSprite, SpritePairCallback pCallbackB,
                           int ContextB);
    // This list's sprites are circles, pRectSpriteList's boxes; each circle meets its nearest touching box.
    bool CollideNearestBox(SpritePairCallback pCallbackA, int ContextA, CSpriteList* pRectSpriteList,
                           SpritePairCallback pCallbackB, int ContextB);

    // Polygon passes. CheckCollide sweeps the moving sprite's polygon from From along Move against this list's
    // solid sprites; the outputs and hit sprite, when given, get the earliest blocking contact.
    bool CheckCollide(SpriteCollideCallback pCallback, const CFPoint& From, const CMoveVector& Move,
                      CCollideOutputs* pCollideOutputs, CSprite** ppHitSprite, CSprite* pMovingSprite);
    // Moves the position along Move, sliding along contacts at most five times; a move that never settles is
    // cancelled.
    bool MoveAndSlide(SpriteCollideCallback pCallback, CFPoint* pPosition, const CMoveVector& Move,
                      CCollideOutputs* pOutputs, CSprite** ppHitSprite, CSprite* pMovingSprite);
    // Replays the sprite's last step from its previous position with collisions.
    bool AutoCollide(SpriteCollideCallback pCallback, CSprite* pMovingSprite, CCollideOutputs* pOutputs);
    // AutoCollide of every visible, live sprite of pMovingList against this list.
    bool SweepSprites(SpriteCollideCallback pCallback, CSpriteList* pMovingList);

    CSprite* pHead = nullptr;
    CSprite* pTail = nullptr;
};
