// CSpriteList: list maintenance, the two-pass update, the draw passes, the overlap passes and the polygon passes.
#include "sprites/SpriteList.h"

#include "foundation/Assert.h"
#include "foundation/PerformanceMonitor.h"
#include "math/Collide.h"
#include "math/Polygon2D.h"
#include "sprites/Sprite.h"
#include "sprites/SyncCheck.h"

namespace
{
// Keeps sprites in a doubly linked list and runs the update, drawing, checksum, overlap and swept
// collision passes over it. The head, the tail, the sprites' links and m_pList must change
// together, because removal decides membership by m_pList alone. SweepSprites hands moving sprites
// to AutoCollide, which replays the last move through MoveAndSlide; that calls CheckCollide for
// each stretch and BounceVector after each contact. Sprites must have moved before the sweep,
// since it works from the previous position to the current one. s_RecurseDepth is shared by all
// lists and counts nested CheckCollide calls.
u32 s_RecurseDepth = 0;
CPerformanceMonitor s_CheckCollideMonitor("PolygonCheckCollide", 0);
CPerformanceMonitor s_AutoCollideMonitor("AutoCollidePolygons", 1);

// The previous position of a sprite that has never moved.
bool IsUnsetPosition(const CFPoint& P)
{
    return P.x == -9999.0f && P.y == -9999.0f;
}
} // namespace

// Appends at the tail, so the sprite is updated and drawn after those already here.
void CSpriteList::AddSprite(CSprite* pSprite)
{
    // The sprite knows its list, so upkeep never walks the list: adding many sprites stays linear.
    JASSERT(pSprite->m_pList != this);
    JASSERT(!pSprite->m_pList);
    if (!pTail)
    {
        JASSERT(!pHead);
        pHead = pTail = pSprite;
        pSprite->pNext = pSprite->pPrev = nullptr;
        pSprite->m_pList = this;
        return;
    }
    JASSERT(pHead);
    JASSERT(!pTail->pNext);
    JASSERT(!pSprite->pPrev);
    pSprite->pPrev = pTail;
    pSprite->pNext = nullptr;
    pTail->pNext = pSprite;
    pTail = pSprite;
    pSprite->m_pList = this;
}

// Puts the sprite first, to be updated and drawn before the others. Added during the update pass,
// it is not updated until the next one, though the removal pass already sees it.
void CSpriteList::AddSpriteAtHead(CSprite* pSprite)
{
    JASSERT(pSprite->m_pList != this);
    JASSERT(!pSprite->m_pList);
    if (!pHead)
    {
        JASSERT(!pTail);
        pHead = pTail = pSprite;
        pSprite->pNext = pSprite->pPrev = nullptr;
        pSprite->m_pList = this;
        return;
    }
    JASSERT(pTail);
    JASSERT(!pHead->pPrev);
    JASSERT(!pSprite->pNext);
    pSprite->pNext = pHead;
    pSprite->pPrev = nullptr;
    pHead->pPrev = pSprite;
    pHead = pSprite;
    pSprite->m_pList = this;
}

// The new sprite takes the old one's exact place, so update and draw order hold. It must come
// unlinked, as its own links are overwritten; the old sprite is not deleted and passes to the
// caller.
void CSpriteList::ReplaceSprite(CSprite* pSpriteToRemove, CSprite* pSpriteToAdd)
{
    JASSERT(pSpriteToRemove->m_pList == this);
    JASSERT(pSpriteToAdd->m_pList != this);
    pSpriteToAdd->pNext = pSpriteToRemove->pNext;
    pSpriteToAdd->pPrev = pSpriteToRemove->pPrev;
    // A missing neighbour means the old sprite was at that end, so the head or tail moves to the
    // new one.
    if (pSpriteToAdd->pPrev)
        pSpriteToAdd->pPrev->pNext = pSpriteToAdd;
    else
        pHead = pSpriteToAdd;
    if (pSpriteToAdd->pNext)
        pSpriteToAdd->pNext->pPrev = pSpriteToAdd;
    else
        pTail = pSpriteToAdd;
    pSpriteToAdd->m_pList = this;
    // The old sprite keeps its own links but is in no list.
    pSpriteToRemove->m_pList = nullptr;
}

void CSpriteList::RemoveSprite(CSprite* pSprite)
{
    // Nothing when the sprite is in another list or none.
    if (pSprite->m_pList != this) return;
    JASSERT(pSprite != pSprite->pNext);
    // The sprite's links tell its place: both set is the middle, only pNext the head, only pPrev
    // the tail, neither the sole sprite. This relies on the outer links of head and tail being
    // null.
    if (pSprite->pPrev && pSprite->pNext)
    {
        JASSERT(pSprite != pHead && pSprite != pTail);
        pSprite->pPrev->pNext = pSprite->pNext;
        pSprite->pNext->pPrev = pSprite->pPrev;
    }
    else if (pSprite->pNext)
    {
        JASSERT(pSprite == pHead);
        pHead = pSprite->pNext;
        pHead->pPrev = nullptr;
    }
    else if (pSprite->pPrev)
    {
        JASSERT(pSprite == pTail);
        pTail = pSprite->pPrev;
        pTail->pNext = nullptr;
    }
    else
    {
        JASSERT(pTail == pSprite && pHead == pSprite);
        pHead = pTail = nullptr;
    }
    // Its own links are left as they were; whoever adds it to a list again sets them.
    pSprite->m_pList = nullptr;
}

// A sprite of another list, or of none, is neither unlinked nor deleted.
void CSpriteList::DeleteSprite(CSprite* pSprite)
{
    if (pSprite->m_pList != this) return;
    RemoveSprite(pSprite);
    delete pSprite;
}

// Takes the head afresh each round, so a sprite added by a destructor is deleted as well.
void CSpriteList::DeleteAllSprites()
{
    while (CSprite* pSprite = pHead)
    {
        RemoveSprite(pSprite);
        delete pSprite;
    }
}

int CSpriteList::GetNumSprites() const
{
    int n = 0;
    for (CSprite* pCurSprite = pHead; pCurSprite; pCurSprite = pCurSprite->pNext)
        ++n;
    return n;
}

// Counts n down from the head, in linear time; an index past the end, or a negative one, gives
// null.
CSprite* CSpriteList::GetSprite(int n) const
{
    for (CSprite* pCurSprite = pHead; pCurSprite; pCurSprite = pCurSprite->pNext, --n)
        if (n == 0) return pCurSprite;
    return nullptr;
}

int CSpriteList::GetSpriteIndex(const CSprite* pSprite) const
{
    int n = 0;
    for (CSprite* pCurSprite = pHead; pCurSprite; pCurSprite = pCurSprite->pNext, ++n)
        if (pCurSprite == pSprite) return n;
    return -1;
}

int CSpriteList::CountVisible() const
{
    int n = 0;
    for (CSprite* pCurSprite = pHead; pCurSprite; pCurSprite = pCurSprite->pNext)
        if (pCurSprite->m_Flags & SPRITE_FLAG_VISIBLE) ++n;
    return n;
}

// The next sprite is fetched before the call, so the function may unlink or delete the sprite it
// is given, but must not delete the one after it.
void CSpriteList::ForEachSprite(void (*pFunction)(CSprite*, void*), void* pContext)
{
    for (CSprite* pCurSprite = pHead; pCurSprite;)
    {
        CSprite* pNextSprite = pCurSprite->pNext;
        pFunction(pCurSprite, pContext);
        pCurSprite = pNextSprite;
    }
}

void CSpriteList::AssertEmpty() const
{
    if (pHead) JASSERT(0);
}

void CSpriteList::Update()
{
    for (CSprite* pCurSprite = pHead; pCurSprite;)
    {
        CSprite* pNextSprite = pCurSprite->pNext;
        pCurSprite->Update();
        // A sprite appended by the last sprite's update is not updated in this pass.
        pCurSprite = pNextSprite;
    }
    // Dead sprites go only after all updates have run, so a sprite killed during the first pass
    // can still be reached by the others until that pass ends.
    for (CSprite* pCurSprite = pHead; pCurSprite;)
    {
        CSprite* pNextSprite = pCurSprite->pNext;
        if (pCurSprite->m_Flags & SPRITE_FLAG_DEAD)
        {
            RemoveSprite(pCurSprite);
            delete pCurSprite;
        }
        pCurSprite = pNextSprite;
    }
}

// Draws from head to tail, so sprites nearer the tail land on top.
void CSpriteList::DrawAll(CFrameInterface* pDest)
{
    for (CSprite* pCurSprite = pHead; pCurSprite;)
    {
        CSprite* pNextSprite = pCurSprite->pNext;
        pCurSprite->Draw(pDest);
        pCurSprite = pNextSprite;
    }
}

void CSpriteList::DrawShadows(CFrameInterface* pDest)
{
    for (CSprite* pCurSprite = pHead; pCurSprite;)
    {
        CSprite* pNextSprite = pCurSprite->pNext;
        pCurSprite->DrawShadow(pDest);
        pCurSprite = pNextSprite;
    }
}

void CSpriteList::DrawCustom(CFrameInterface* pDest)
{
    for (CSprite* pCurSprite = pHead; pCurSprite;)
    {
        CSprite* pNextSprite = pCurSprite->pNext;
        pCurSprite->DrawCustom(pDest);
        pCurSprite = pNextSprite;
    }
}

// The count goes in before the sprites, and the sprites follow in list order, so both must match
// between runs.
void CSpriteList::SyncCheck()
{
    SyncCheckUInt(static_cast<u32>(GetNumSprites()));
    for (CSprite* pCurSprite = pHead; pCurSprite; pCurSprite = pCurSprite->pNext)
        pCurSprite->SyncCheck();
}

// Starting from the count makes an empty list differ from one whose sprites all sum to 0. Float
// addition rounds, so the order of the sprites can affect the result.
float CSpriteList::Checksum() const
{
    float Sum = static_cast<float>(GetNumSprites());
    for (CSprite* pCurSprite = pHead; pCurSprite; pCurSprite = pCurSprite->pNext)
        Sum += pCurSprite->Checksum();
    return Sum;
}

// Calls both callbacks for each overlapping pair, each with its own side's sprite first. The loops
// read pNext after the callbacks, so these must not delete either sprite; setting the dead flag
// leaves the deletion to Update.
bool CSpriteList::CollideWithList(SpritePairCallback pCallbackA, int ContextA, CSpriteList* pOther,
                                  SpritePairCallback pCallbackB, int ContextB)
{
    bool bResult = false;
    for (CSprite* pA = pHead; pA; pA = pA->pNext)
    {
        if (!(pA->m_Flags & SPRITE_FLAG_VISIBLE)) continue;
        // Within one list each unordered pair is tested once.
        for (CSprite* pB = pOther == this ? pA->pNext : pOther->pHead; pB; pB = pB->pNext)
        {
            if (pB == pA || !pA->OverlapsSpritePixels(pB)) continue;
            bResult = true;
            if (pCallbackA) pCallbackA(pA, pB, ContextA);
            if (pCallbackB) pCallbackB(pB, pA, ContextB);
        }
    }
    return bResult;
}

// The callbacks must not delete the list's sprite, whose pNext is read afterwards. The given
// sprite may itself be in this list and is then skipped.
bool CSpriteList::CollideWithSprite(SpritePairCallback pCallbackA, int ContextA, CSprite* pSprite,
                                    SpritePairCallback pCallbackB, int ContextB)
{
    bool bResult = false;
    for (CSprite* pA = pHead; pA; pA = pA->pNext)
    {
        if (!(pA->m_Flags & SPRITE_FLAG_VISIBLE) || pA == pSprite || !pA->OverlapsSpritePixels(pSprite)) continue;
        bResult = true;
        if (pCallbackA) pCallbackA(pA, pSprite, ContextA);
        if (pCallbackB) pCallbackB(pSprite, pA, ContextB);
    }
    return bResult;
}

// Reports at most one pair for each visible sprite of this list: the overlapping sprite of the
// other list whose drawing position is nearest. One box can be nearest to several sprites and is
// then reported for each.
bool CSpriteList::CollideNearestBox(SpritePairCallback pCallbackA, int ContextA, CSpriteList* pRectSpriteList,
                                    SpritePairCallback pCallbackB, int ContextB)
{
    bool bResult = false;
    for (CSprite* pCircleSprite = pHead; pCircleSprite; pCircleSprite = pCircleSprite->pNext)
    {
        if (!(pCircleSprite->m_Flags & SPRITE_FLAG_VISIBLE)) continue;
        JASSERT(pRectSpriteList != this);
        CSprite* pNearest = nullptr;
        s64 NearestDistance = 0;
        for (CSprite* pRectSprite = pRectSpriteList->pHead; pRectSprite; pRectSprite = pRectSprite->pNext)
        {
            JASSERT(pCircleSprite != pRectSprite);
            if (!pCircleSprite->OverlapsBox(pRectSprite)) continue;
            // Squared in 64 bits: 50000 pixels apart already gives 2500000000, too much for a
            // 32-bit int.
            const s64 dx = static_cast<s64>(pRectSprite->m_DrawX) - pCircleSprite->m_DrawX;
            const s64 dy = static_cast<s64>(pRectSprite->m_DrawY) - pCircleSprite->m_DrawY;
            const s64 Distance = dx * dx + dy * dy;
            // A strict comparison, so of two equally near boxes the one earlier in the list wins.
            if (!pNearest || Distance < NearestDistance)
            {
                pNearest = pRectSprite;
                NearestDistance = Distance;
            }
        }
        if (!pNearest) continue;
        bResult = true;
        if (pCallbackA) pCallbackA(pCircleSprite, pNearest, ContextA);
        if (pCallbackB) pCallbackB(pNearest, pCircleSprite, ContextB);
    }
    return bResult;
}

// Tests one straight move against the visible, solid, living sprites of this list and moves
// nothing itself. The caller's outputs and *ppHitSprite are written only for a blocking contact,
// so they keep their old values when the result is false. A moving sprite without a polygon hits
// nothing.
bool CSpriteList::CheckCollide(SpriteCollideCallback pCallback, const CFPoint& From, const CMoveVector& Move,
                               CCollideOutputs* pCollideOutputs, CSprite** ppHitSprite, CSprite* pMovingSprite)
{
    CPolygon2D* pMovingPolygon = pMovingSprite->GetCollisionPolygon();
    CPerformanceMonitorScope Monitor(s_CheckCollideMonitor);
    JASSERT(s_RecurseDepth < MAX_CHECK_COLLIDE_RECURSE);
    // PassesThrough and the callback can lead back here, so the depth is counted. Leave the loop
    // by break, not return, or the count stays raised.
    ++s_RecurseDepth;
    // Checked again on the new depth: nine nested calls are the most that work.
    JASSERT(s_RecurseDepth < MAX_CHECK_COLLIDE_RECURSE);
    if (!pCollideOutputs) JASSERT(!ppHitSprite);

    CCollideOutputs ProcessingCollideOutputs;
    if (pCollideOutputs)
    {
        // The caller's outputs are an input too: they seed the first trial and must already be
        // valid.
        ProcessingCollideOutputs = *pCollideOutputs;
        JASSERT(ProcessingCollideOutputs.Validate());
    }
    bool bResult = false;
    for (CSprite* pSprite = pHead; pSprite; pSprite = pSprite->pNext)
    {
        const u32 Flags = pSprite->m_Flags;
        if (!(Flags & SPRITE_FLAG_VISIBLE) || (Flags & SPRITE_FLAG_DEAD) || pSprite == pMovingSprite ||
            !(Flags & SPRITE_FLAG_SOLID))
            continue;
        const CFPoint P = *pSprite->GetPrevPosition();
        CPolygon2D* pPolygon = pSprite->GetCollisionPolygon();
        // Each obstacle works on a copy, so a miss or a contact that is passed through leaves the
        // accepted contact untouched.
        CCollideOutputs Trial = ProcessingCollideOutputs;
        // The moving object against itself or its twin at the same place.
        if (pPolygon == pMovingPolygon && P == From) continue;
        if (IsUnsetPosition(P) || IsUnsetPosition(From)) continue;
        JASSERT(!pCollideOutputs || pCollideOutputs->Validate());
        if (!pPolygon || !pMovingPolygon) continue;
        // An obstacle that jumped 400 pixels or more was teleported, not moved.
        const CFPoint D = pSprite->m_Position - P;
        if (D.x * D.x + D.y * D.y >= 160000.0f) continue;
        // Seen from the obstacle, which is then at rest: a move of (10, 0) against an obstacle
        // that moved (4, 0) is tested as (6, 0). When both moved alike, their gap did not change
        // and there is nothing to test.
        const CFPoint Relative = Move.vector - D;
        if (Relative.x == 0.0f && Relative.y == 0.0f) continue;
        CMoveVector RelativeMove = Move;
        RelativeMove.Set(Relative);
        if (!pMovingPolygon->Collide(From, *pPolygon, P, RelativeMove, &Trial)) continue;

        if (Trial.fraction < 0.0f) Trial.fraction = 0.0f;
        if (Trial.fraction > 1.0f) Trial.fraction = 1.0f;
        // The fraction is a share of the step both sprites took, so it scales the full move and
        // not the relative one: 0.5 of a (10, 0) move is (5, 0).
        Trial.offset = Move.vector * Trial.fraction;
        Trial.point = pMovingSprite->m_Position + Trial.offset;
        // The velocity is carried over from the accepted contact; MoveAndSlide works out the
        // bounced one.
        Trial.velocity = ProcessingCollideOutputs.velocity;

        // Asked only after a real contact. The callback's third argument is 1 here and 0 for the
        // blocking hit that AutoCollide reports.
        if (pMovingSprite->PassesThrough(pSprite, Move))
        {
            if (pCallback && pCollideOutputs) pCallback(pMovingSprite, pSprite, 1, pCollideOutputs);
            continue;
        }
        bResult = true;
        // From now on this contact seeds the trials of the remaining obstacles.
        ProcessingCollideOutputs = Trial;
        if (ppHitSprite) *ppHitSprite = pSprite;
        // Without outputs the first blocking contact answers the question.
        if (!ppHitSprite && !pCollideOutputs) break;
    }
    if (bResult && pCollideOutputs) *pCollideOutputs = ProcessingCollideOutputs;
    JASSERT(s_RecurseDepth > 0);
    --s_RecurseDepth;
    return bResult;
}

// Splits the vector along a unit-length normal, slows the part along the surface and turns back
// the part going into it. For (3, -4), normal (0, 1), friction 0.5 and bounce 0.5, with both
// minimums 0, the result is (1.5, 2).
void BounceVector(CFPoint* pVector, const CFPoint& Normal, float Bounce, float MinBounce, float Friction,
                  float MinFriction)
{
    const float d = pVector->x * Normal.x + pVector->y * Normal.y;
    // A vector that already points away from the surface, or runs along it, stays unchanged.
    if (d >= 0.0f) return;
    JASSERT(Friction >= 0.f && MinFriction >= 0.f);
    const CFPoint N = Normal * d;
    CFPoint Vector = (*pVector - N) * (1.0f - Friction);
    // MinFriction is a length: a slide left shorter than this stops dead instead of creeping on.
    if (Vector.x * Vector.x + Vector.y * Vector.y < MinFriction * MinFriction) Vector = CFPoint();
    JASSERT(Bounce < 1.1f);
    JASSERT(Bounce >= 0.f);
    JASSERT(MinBounce >= 0.f);
    const CFPoint B = N * Bounce;
    // N points into the surface, so subtracting it pushes outwards. A rebound no longer than
    // MinBounce is dropped, which lets an object come to rest.
    if (B.x * B.x + B.y * B.y > MinBounce * MinBounce) Vector -= B;
    *pVector = Vector;
}

// Moves up to a contact, bends what is left of the move along the surface and tries again, until
// the way is free or nothing remains. The velocity is bent in the same way. pOutputs must not be
// null, as its velocity is written even without a hit; the other fields then keep their values.
bool CSpriteList::MoveAndSlide(SpriteCollideCallback pCallback, CFPoint* pPosition, const CMoveVector& Move,
                               CCollideOutputs* pOutputs, CSprite** ppHitSprite, CSprite* pMovingSprite)
{
    JASSERT(ppHitSprite);
    CMoveVector M = Move;
    const CFPoint Start = *pPosition;
    // The move carries the sprite's velocity in its point field.
    CFPoint Velocity = Move.point;
    bool bHit = false;
    int Slides = 0;
    for (;;)
    {
        CCollideOutputs O;
        if (!CheckCollide(pCallback, *pPosition, M, &O, ppHitSprite, pMovingSprite))
        {
            *pPosition += M.vector;
            break;
        }
        // Written as a negation so that not a number also becomes 0.
        if (!(O.fraction > 0.0f)) O.fraction = 0.0f;
        *pPosition += O.offset;
        // What is left of this stretch: a (10, 0) move stopped after (4, 0) leaves (6, 0) to be
        // bent and tried next.
        CFPoint Remaining = M.vector - O.offset;
        BounceVector(&Remaining, O.normal, Move.bounce, Move.minBounce, Move.friction, Move.minFriction);
        BounceVector(&Velocity, O.normal, Move.bounce, Move.minBounce, Move.friction, Move.minFriction);
        M.Set(Remaining);
        bHit = true;
        *pOutputs = O;
        // The negated test also ends the loop when the remainder is not a number.
        if (!(Remaining.x * Remaining.x + Remaining.y * Remaining.y > 0.0f)) break;
        // The fifth contact that still leaves movement gives up, which bounds the work when a
        // sprite is wedged between surfaces.
        if (++Slides > 4) break;
    }
    pOutputs->velocity = Velocity;
    if (Slides >= 5)
    {
        // The movement never settled: it is cancelled, keeping the bounced velocity.
        pOutputs->fraction = 0.0f;
        pOutputs->offset = CFPoint();
        pOutputs->point = Start;
        *pPosition = Start;
    }
    return bHit;
}

// Replays the sprite's last move against this list and corrects position and velocity after a hit.
// Without a hit the sprite stays where its update put it. A callback is required as soon as
// something is hit.
bool CSpriteList::AutoCollide(SpriteCollideCallback pCallback, CSprite* pMovingSprite, CCollideOutputs* pOutputs)
{
    CPerformanceMonitorScope Monitor(s_AutoCollideMonitor);
    CMoveVector M;
    pMovingSprite->GetMotion(&M);
    // Starts from the previous position, since the sprite already stands at the end of its move.
    CFPoint Position = *pMovingSprite->GetPrevPosition();
    CSprite* pHitSprite = nullptr;
    const bool bHit = MoveAndSlide(pCallback, &Position, M, pOutputs, &pHitSprite, pMovingSprite);
    if (bHit)
    {
        pMovingSprite->SetVelocityFrom(*pOutputs);
        pMovingSprite->SetPosition(Position);
        JASSERT(pCallback);
        // Called once, after the sprite has been corrected, with the last sprite hit, even if the
        // slide touched several.
        pCallback(pMovingSprite, pHitSprite, 0, pOutputs);
    }
    return bHit;
}

// Sweeps the visible, living sprites of the moving list against the obstacles in this one. A
// moving sprite need not be solid; only obstacles must be.
bool CSpriteList::SweepSprites(SpriteCollideCallback pCallback, CSpriteList* pMovingList)
{
    bool bAnyHit = false;
    for (CSprite* pSprite = pMovingList->pHead; pSprite;)
    {
        // Fetched first because the callback may unlink or delete the moving sprite; it must not
        // delete the one that follows.
        CSprite* pNextSprite = pSprite->pNext;
        if ((pSprite->m_Flags & SPRITE_FLAG_VISIBLE) && !(pSprite->m_Flags & SPRITE_FLAG_DEAD))
        {
            CCollideOutputs Outputs;
            if (AutoCollide(pCallback, pSprite, &Outputs)) bAnyHit = true;
        }
        pSprite = pNextSprite;
    }
    return bAnyHit;
}
