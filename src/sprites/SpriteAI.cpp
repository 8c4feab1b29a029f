// CSpriteAI's chain protocol and the looping and one-shot animation behaviours.
#include "sprites/SpriteAI.h"

#include "foundation/Assert.h"
#include "frames/Sequence.h"
#include "sprites/Sprite.h"
#include "sprites/SyncCheck.h"

#include <climits>
#include <cmath>

// Advances a sprite's frame once per update and carries calls along the chain of behaviours. The
// two animation classes read the sprite's current sequence, write m_CurFrame and m_CurFrameFloat
// together, and finish with UpdateNext, so later behaviours see the new frame. Looping wraps at
// either end, while the one-shot form rewinds to frame 0 and sets the dead flag, which
// CSpriteList::Update acts on after its update pass.
IMPLEMENT_ABSTRACT_CLASS_INFO(CSpriteAI, CObject, 1.0f)

CSpriteAI::CSpriteAI(int Word0, int Word1) : m_ConstructionWord0(Word0), m_ConstructionWord1(Word1)
{
    InitializeProperties();
}

// A behaviour taken out of a chain needs m_pNext cleared before it is deleted, or the behaviours
// after it go too.
CSpriteAI::~CSpriteAI()
{
    delete m_pNext;
    m_pNext = nullptr;
    DestroyProperties();
}

// Without an answer from the chain the result is false, so the contact blocks.
bool CSpriteAI::PassesThrough(CSprite* pThis, CSprite* pOther, const CMoveVector& Move)
{
    return m_pNext ? m_pNext->PassesThrough(pThis, pOther, Move) : false;
}

CPolygon2D* CSpriteAI::GetCollisionPolygon(CSprite* pSprite)
{
    return m_pNext ? m_pNext->GetCollisionPolygon(pSprite) : nullptr;
}

void CSpriteAI::UpdateNext(CSprite* pWhich, int Context)
{
    if (m_pNext) m_pNext->Update(pWhich, Context);
}

void CSpriteAI::SyncCheckNext()
{
    if (m_pNext) m_pNext->SyncCheck();
}

// m_bUnitSpeed is fixed here; changing m_Speed later does not switch between the whole-frame and
// fractional paths.
CSpriteAIPlayAnimation::CSpriteAIPlayAnimation(float Speed)
    : CSpriteAI(1, 1), m_Speed(Speed), m_bUnitSpeed(Speed == 1.0f)
{
}

// Saturates outside the int range; not a number counts as past every end.
static int FloorFrame(float Position)
{
    const float Floor = std::floor(Position);
    // As a float, 2147483647 becomes 2147483648, the first value too large for the cast, hence >=;
    // -2147483648 still fits, hence < below.
    if (Floor >= 2147483647.0f || Floor != Floor) return INT_MAX;
    if (Floor < -2147483648.0f) return INT_MIN;
    return static_cast<int>(Floor);
}

void CSpriteAIPlayAnimation::Update(CSprite* pWhich, int Context)
{
    CSequence* pCurSequence = pWhich->m_pCurSequence;
    JASSERT(pCurSequence);
    const u32 n = pCurSequence->GetTotalFrames();
    // An empty sequence leaves the frame alone, but the rest of the chain still runs.
    if (n)
    {
        if (m_bUnitSpeed)
        {
            // Counts from m_CurFrame and ignores m_CurFrameFloat. With 8 frames, 7 goes to 0, as
            // does an index left over from a longer sequence.
            u32 Frame = pWhich->m_CurFrame + 1;
            if (Frame >= n) Frame = 0;
            pWhich->m_CurFrame = Frame;
            pWhich->m_CurFrameFloat = static_cast<float>(Frame);
        }
        else
        {
            const float Count = static_cast<float>(n);
            float Position = pWhich->m_CurFrameFloat + m_Speed;
            if (!(Position >= 0.0f && Position < Count))
            {
                // One subtraction or addition of the count would bring back only a step shorter than the sequence;
                // the remainder wraps any speed. It is exact, so a single wrap gives what the subtraction gives.
                Position = std::fmod(Position, Count);
                // With 8 frames, frame 0 at speed -0.5 gives -0.5, then 7.5, so frame 7 shows;
                // speed 20 gives 4.
                if (Position < 0.0f) Position += Count;
                // A tiny negative remainder plus the count rounds to the count; not a number starts over.
                if (!(Position >= 0.0f && Position < Count)) Position = 0.0f;
            }
            pWhich->m_CurFrameFloat = Position;
            const int Index = FloorFrame(Position);
            pWhich->m_CurFrame = static_cast<u32>(Index);
        }
        JASSERT(pWhich->GetCurFrameFloat() < pCurSequence->GetTotalFrames());
    }
    UpdateNext(pWhich, Context);
}

void CSpriteAIPlayAnimation::SyncCheck()
{
    SyncCheckFloat(m_Speed);
    SyncCheckNext();
}

CSpriteAIPlayAnimationOnce::CSpriteAIPlayAnimationOnce(float Speed)
    : CSpriteAI(1, 1), m_Speed(Speed), m_bUnitSpeed(Speed == 1.0f)
{
}

void CSpriteAIPlayAnimationOnce::Update(CSprite* pWhich, int Context)
{
    CSequence* pCurSequence = pWhich->m_pCurSequence;
    JASSERT(pCurSequence);
    const u32 n = pCurSequence->GetTotalFrames();
    if (n)
    {
        s64 Index;
        if (m_bUnitSpeed)
        {
            // In 64 bits, so the largest u32 frame plus one counts as past the end instead of
            // wrapping to 0.
            Index = static_cast<s64>(pWhich->m_CurFrame) + 1;
            pWhich->m_CurFrameFloat = static_cast<float>(Index);
        }
        else
        {
            pWhich->m_CurFrameFloat += m_Speed;
            Index = FloorFrame(pWhich->m_CurFrameFloat);
            // Playing backwards ends below frame 0, so a negative speed started at 0 finishes on
            // its first update.
            if (pWhich->m_CurFrameFloat < 0.0f)
            {
                Index = 0;
                pWhich->m_CurFrameFloat = 0.0f;
                pWhich->m_Flags |= SPRITE_FLAG_DEAD;
            }
        }
        // With 8 frames, stepping from 7 gives 8 and ends the run; index 0 keeps the dead sprite's
        // frame in range until it is removed.
        if (Index >= static_cast<s64>(n))
        {
            Index = 0;
            pWhich->m_CurFrameFloat = 0.0f;
            pWhich->m_Flags |= SPRITE_FLAG_DEAD;
        }
        pWhich->m_CurFrame = static_cast<u32>(Index);
        JASSERT(pWhich->GetCurFrameFloat() < pCurSequence->GetTotalFrames());
    }
    UpdateNext(pWhich, Context);
}

void CSpriteAIPlayAnimationOnce::SyncCheck()
{
    SyncCheckFloat(m_Speed);
    SyncCheckNext();
}
