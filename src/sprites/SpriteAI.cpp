// CSpriteAI's chain protocol and the looping and one-shot animation behaviours.
#include "sprites/SpriteAI.h"

#include "foundation/Assert.h"
#include "frames/Sequence.h"
#include "sprites/Sprite.h"
#include "sprites/SyncCheck.h"

#include <cmath>

IMPLEMENT_ABSTRACT_CLASS_INFO(CSpriteAI, CObject, 1.0f)

CSpriteAI::CSpriteAI(int Word0, int Word1) : m_ConstructionWord0(Word0), m_ConstructionWord1(Word1)
{
    InitializeProperties();
}

CSpriteAI::~CSpriteAI()
{
    delete m_pNext;
    m_pNext = nullptr;
    DestroyProperties();
}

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

CSpriteAIPlayAnimation::CSpriteAIPlayAnimation(float Speed)
    : CSpriteAI(1, 1), m_Speed(Speed), m_bUnitSpeed(Speed == 1.0f)
{
}

static int FloorFrame(float Position)
{
    return static_cast<int>(std::floor(Position));
}

void CSpriteAIPlayAnimation::Update(CSprite* pWhich, int Context)
{
    CSequence* pCurSequence = pWhich->m_pCurSequence;
    JASSERT(pCurSequence);
    const u32 n = pCurSequence->GetTotalFrames();
    if (n)
    {
        if (m_bUnitSpeed)
        {
            u32 Frame = pWhich->m_CurFrame + 1;
            if (Frame >= n) Frame = 0;
            pWhich->m_CurFrame = Frame;
            pWhich->m_CurFrameFloat = static_cast<float>(Frame);
        }
        else
        {
            const float Count = static_cast<float>(n);
            pWhich->m_CurFrameFloat += m_Speed;
            int Index = FloorFrame(pWhich->m_CurFrameFloat);
            if (Index >= static_cast<int>(n))
            {
                pWhich->m_CurFrameFloat -= Count;
                Index = FloorFrame(pWhich->m_CurFrameFloat);
            }
            if (Index < 0)
            {
                pWhich->m_CurFrameFloat += Count;
                Index = FloorFrame(pWhich->m_CurFrameFloat);
            }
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
            Index = static_cast<s64>(pWhich->m_CurFrame) + 1;
            pWhich->m_CurFrameFloat = static_cast<float>(Index);
        }
        else
        {
            pWhich->m_CurFrameFloat += m_Speed;
            Index = FloorFrame(pWhich->m_CurFrameFloat);
            if (pWhich->m_CurFrameFloat < 0.0f)
            {
                Index = 0;
                pWhich->m_CurFrameFloat = 0.0f;
                pWhich->m_Flags |= SPRITE_FLAG_DEAD;
            }
        }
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
