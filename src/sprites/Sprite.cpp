// CSprite: update and motion, drawing and shadows, the behaviour chain, the demo draw block and the checks.
#include "sprites/Sprite.h"

#include "blit/BlitAsShadow.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "foundation/Assert.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "math/Collide.h"
#include "math/FastMath.h"
#include "object/BlockReader.h"
#include "object/NetworkMessageStream.h"
#include "sprites/SpriteAI.h"
#include "sprites/SpriteHooks.h"
#include "sprites/SpriteList.h"
#include "sprites/SyncCheck.h"

#include <optional>

// Moves, draws and records one sprite, handing each step to the first behaviour in its chain. In
// Update the behaviours run first and the motion step follows, ending in whole-number draw
// coordinates; Draw and DrawShadow use those with the current frame, and Draw also writes a block
// to the recording stream if there is one. DrawFromStream reads such blocks back in the same field
// order and draws them without a sprite. g_pSpriteBeingUpdated is set for the length of one
// Update, and the destructor clears it so that Update can notice its sprite has gone.
CSprite* g_pSpriteBeingUpdated = nullptr;
float g_SpriteCircleRadius = 8.0f;

namespace
{
CPoint s_ShadowOffset(10, 10);

// Demo coordinates cover the screen with a margin for sprites partly off it.
constexpr int DEMO_MIN_COORDINATE = -190;
constexpr int DEMO_MAX_COORDINATE = 830;

// Ties the block name to DrawFromStream; WriteDrawBlock begins its blocks with this object.
CBlockReaderFunction s_DrawFromStreamReader("!CSprite::DrawFromStream", 3, &CSprite::DrawFromStream);
} // namespace

CSprite::CSprite() : m_pBlitType(&GetBlitTrans())
{
    ResetMotion();
}

CSprite::~CSprite()
{
    if (g_pSpriteBeingUpdated == this) g_pSpriteBeingUpdated = nullptr;
    delete m_pAI;
    m_pAI = nullptr;
}

void CSprite::Update()
{
    JASSERT(g_pSpriteBeingUpdated == NULL);
    g_pSpriteBeingUpdated = this;
    JASSERT(g_pSpriteBeingUpdated != NULL);

    // A duration of 0 means no limit, and age is then not counted. With 3, three updates run in
    // full and the fourth marks the sprite dead, skipping behaviours and motion; it is not deleted
    // here.
    if (m_Duration != 0)
    {
        ++m_Age;
        if (m_Age > m_Duration)
        {
            m_Flags |= SPRITE_FLAG_DEAD;
            g_pSpriteBeingUpdated = nullptr;
            return;
        }
    }
    if (m_pAI) m_pAI->Update(this, 0);
    // Cleared by the destructor: the behaviours destroyed this sprite.
    if (!g_pSpriteBeingUpdated) return;

    if (!(m_Flags & SPRITE_FLAG_NO_MOTION))
    {
        // Acceleration goes in before friction scales the sum, and the new velocity is what moves
        // the sprite: velocity 2, acceleration 1 and friction 0.5 give a move of 1.5. With no
        // acceleration, friction 1 keeps the velocity constant. PredictPosition repeats this
        // arithmetic and must stay in step with it.
        m_Velocity.x = (m_Velocity.x + m_Acceleration.x) * m_Friction;
        m_Position.x += m_Velocity.x;
        m_Velocity.y = (m_Velocity.y + m_Acceleration.y) * m_Friction;
        m_Position.y += m_Velocity.y;
        UpdateDrawPosition();
    }
    g_pSpriteBeingUpdated = nullptr;
}

// Drawing uses these cached integers, so code that writes m_Position directly has to call this
// too.
void CSprite::UpdateDrawPosition()
{
    m_DrawX = RoundSpriteCoordinate(m_Position.x);
    m_DrawY = RoundSpriteCoordinate(m_Position.y);
}

void CSprite::SetPosition(const CFPoint& Position)
{
    m_Position = Position;
    UpdateDrawPosition();
}

void CSprite::Draw(CFrameInterface* pDest)
{
    CSequence* pCurSequence = m_pCurSequence;
    JASSERT(pCurSequence);
    // An invisible sprite returns before its behaviours' turn as well, while a sequence without
    // frames skips just the sprite's own picture.
    if (!(m_Flags & SPRITE_FLAG_VISIBLE)) return;
    if (pCurSequence->GetTotalFrames())
    {
        JASSERT(m_CurFrame < pCurSequence->GetTotalFrames() && "0");
        if (CFrame* pFrame = pCurSequence->GetFrame(m_CurFrame))
        {
            // The block holds sequence, frame and draw position but not m_pBlitType: playback
            // draws with GetBlitNormal.
            if (!(m_Flags & SPRITE_FLAG_NOT_RECORDED))
                if (CNetworkMessageStream* pStream = GetSpriteRecordingStream()) WriteDrawToDemo(pStream);
            pDest->BlitClipped(pFrame, m_DrawX, m_DrawY, m_pBlitType);
        }
    }
    if (m_pAI) m_pAI->Draw(this, pDest);
}

void CSprite::DrawShadow(CFrameInterface* pDest)
{
    CSequence* pCurSequence = m_pCurSequence;
    JASSERT(pCurSequence);
    if (!(m_Flags & SPRITE_FLAG_VISIBLE) || (m_Flags & SPRITE_FLAG_NO_SHADOW)) return;
    if (pCurSequence->GetTotalFrames())
    {
        JASSERT(m_CurFrame < pCurSequence->GetTotalFrames() && "0");
        if (CFrame* pFrame = pCurSequence->GetFrame(m_CurFrame))
            pDest->BlitClipped(pFrame, m_DrawX + s_ShadowOffset.x, m_DrawY + s_ShadowOffset.y, &GetBlitAsShadow());
    }
    if (m_pAI) m_pAI->DrawShadow(this, pDest);
}

void CSprite::DrawCustom(CFrameInterface* pDest)
{
    if (m_pAI) m_pAI->DrawCustom(this, pDest);
}

// With GetPrevPosition as defined below, both ends are the current position, so the move has no
// length.
void CSprite::GetMotion(CMoveVector* pOut)
{
    pOut->SetFromPoints(*GetPrevPosition(), m_Position);
    pOut->SetPointAndFactors(m_Velocity, 1.0f, 0.1f, 0.0f, 0.1f);
}

void CSprite::SetVelocityFrom(const CCollideOutputs& Outputs)
{
    m_Velocity = Outputs.velocity;
}

// A sprite that is not solid lets everything through and a solid one without behaviours lets
// nothing through; otherwise the first behaviour decides.
bool CSprite::PassesThrough(CSprite* pOther, const CMoveVector& Move)
{
    if (!(m_Flags & SPRITE_FLAG_SOLID)) return true;
    if (!m_pAI) return false;
    return m_pAI->PassesThrough(this, pOther, Move);
}

void CSprite::GetFrameRect(CRect* pOut)
{
    *pOut = CRect(0, 0, 0, 0);
    if (CFrame* pFrame = GetCurFrame()) pFrame->GetRect(pOut);
}

const CFPoint* CSprite::GetPrevPosition()
{
    return &m_Position;
}

void CSprite::SyncCheck()
{
    SyncCheckFloat(m_CurFrameFloat);
    SyncCheckFloat(m_Reserved0);
    SyncCheckFloat(m_Reserved1);
    SyncCheckUInt(m_Reserved2);
    SyncCheckFloat(m_Velocity.x);
    SyncCheckFloat(m_Velocity.y);
    SyncCheckFloat(m_Acceleration.x);
    SyncCheckFloat(m_Acceleration.y);
    SyncCheckFloat(m_Position.x);
    SyncCheckFloat(m_Position.y);
    SyncCheckInt(m_DrawX);
    SyncCheckInt(m_DrawY);
    SyncCheckFloat(m_Friction);
    SyncCheckFloat(m_AngleStep);
    SyncCheckUInt(m_Flags);
    SyncCheckUInt(m_Duration);
    SyncCheckUInt(m_Age);
    if (m_pAI) m_pAI->SyncCheck();
}

CPolygon2D* CSprite::GetCollisionPolygon()
{
    return m_pAI ? m_pAI->GetCollisionPolygon(this) : nullptr;
}

CFrame* CSprite::GetCurFrame()
{
    if (!m_pCurSequence || m_CurFrame >= m_pCurSequence->GetTotalFrames()) return nullptr;
    return m_pCurSequence->GetFrame(m_CurFrame);
}

CFrame* CSprite::GetLayerFrame(int LayerNumber)
{
    JASSERT(LayerNumber == 0);
    return GetCurFrame();
}

CPoint CSprite::GetLayerOffset(int LayerNumber)
{
    JASSERT(LayerNumber == 0);
    return CPoint(0, 0);
}

bool CSprite::TestLayerFlags(int LayerNumber, u32 Mask)
{
    JASSERT(LayerNumber == 0);
    return (m_Flags & Mask) == Mask;
}

void CSprite::SetVisible(bool bVisible)
{
    if (bVisible)
        m_Flags |= SPRITE_FLAG_VISIBLE;
    else
        m_Flags &= ~SPRITE_FLAG_VISIBLE;
}

void CSprite::SetNoShadow(bool bNoShadow)
{
    if (bNoShadow)
        m_Flags |= SPRITE_FLAG_NO_SHADOW;
    else
        m_Flags &= ~SPRITE_FLAG_NO_SHADOW;
}

// The angle step is a full turn divided by the frames: 36 frames give about 0.1745 radians, or 10
// degrees. A sequence without frames would divide by zero. m_CurFrame is kept, so after a change
// to a shorter sequence the caller has to bring it into range before Draw, which asserts it.
void CSprite::UseSequence(CSequence* pUseSequence)
{
    JASSERT(pUseSequence);
    m_pCurSequence = pUseSequence;
    CSequence* pCurSequence = m_pCurSequence;
    JASSERT(pCurSequence->GetTotalFrames() > 0);
    m_AngleStep = 6.2831855f / static_cast<float>(pCurSequence->GetTotalFrames());
}

u32 CSprite::GetTotalFrames() const
{
    JASSERT(m_pCurSequence);
    return m_pCurSequence->GetTotalFrames();
}

void CSprite::AddAI(CSpriteAI* pNewAIToAddAsLastInList)
{
    JASSERT(pNewAIToAddAsLastInList);
    CSpriteAI** ppLink = &m_pAI;
    while (*ppLink)
        ppLink = &(*ppLink)->m_pNext;
    *ppLink = pNewAIToAddAsLastInList;
    // Called after linking, so OnAttached already finds the behaviour in the sprite's chain.
    pNewAIToAddAsLastInList->OnAttached(this);
}

// Unlinks the first behaviour that matches and returns it undeleted, so the caller takes it over;
// the result is null if none matches.
CSpriteAI* CSprite::RemoveAI(CClassInfo* pAIClassInfoTypeToRemove)
{
    JASSERT(pAIClassInfoTypeToRemove);
    for (CSpriteAI** ppLink = &m_pAI; *ppLink; ppLink = &(*ppLink)->m_pNext)
    {
        CSpriteAI* pAI = *ppLink;
        if (pAI->IsA(pAIClassInfoTypeToRemove))
        {
            *ppLink = pAI->m_pNext;
            return pAI;
        }
    }
    return nullptr;
}

CSpriteAI* CSprite::FindAI(CClassInfo* pAIClassInfoTypeToFind)
{
    JASSERT(pAIClassInfoTypeToFind);
    for (CSpriteAI* pAI = m_pAI; pAI; pAI = pAI->m_pNext)
        if (pAI->IsA(pAIClassInfoTypeToFind)) return pAI;
    return nullptr;
}

void CSprite::SetAccelerationFromAngle(float Angle, float Magnitude)
{
    float Sin, Cos;
    FastSinCos(Angle, &Sin, &Cos);
    m_Acceleration = CFPoint(Cos * Magnitude, Sin * Magnitude);
}

float CSprite::GetDistanceSquared(const CSprite* pOther) const
{
    const CFPoint D = m_Position - pOther->m_Position;
    return D.x * D.x + D.y * D.y;
}

// Age is not reset: a sprite of age 4 given a duration of 10 has six full updates left. Zero is
// refused because Update takes it as no limit.
void CSprite::SetDuration(u32 Duration)
{
    JASSERT(Duration);
    m_Duration = Duration;
}

void CSprite::SetDurationAndAdd(CSpriteList* pList, u32 Duration)
{
    SetDuration(Duration);
    if (pList) pList->AddSprite(this);
}

// Friction, flags, age, sequence and behaviours are left as they are.
void CSprite::ResetMotion()
{
    m_Velocity = CFPoint();
    m_Acceleration = CFPoint();
    m_Position = CFPoint();
    m_DrawX = m_DrawY = 0;
    m_CurFrame = 0;
    m_CurFrameFloat = 0.0f;
    m_Reserved0 = m_Reserved1 = 0.0f;
    m_Reserved2 = 0;
}

void CSprite::GetRandomPoint(CFPoint* pOut)
{
    CPoint Point;
    if (CFrame* pFrame = GetCurFrame()) pFrame->RandomOpaquePoint(&Point);
    *pOut = CFPoint(m_Position.x + static_cast<float>(Point.x), m_Position.y + static_cast<float>(Point.y));
}

// Gives where the next motion step would lead if the behaviours changed nothing;
// SPRITE_FLAG_NO_MOTION is not considered.
void CSprite::PredictPosition(CFPoint* pOut) const
{
    *pOut = CFPoint(m_Position.x + (m_Velocity.x + m_Acceleration.x) * m_Friction,
                    m_Position.y + (m_Velocity.y + m_Acceleration.y) * m_Friction);
}

// Sums the sprite's own fields that SyncCheck goes through, with SPRITE_FLAG_NO_MOTION masked out,
// so that flag does not affect the result. Float addition rounds at each step, so changing the
// order of the terms can change the sum.
float CSprite::Checksum() const
{
    float Sum = m_CurFrameFloat;
    Sum += m_Reserved0;
    Sum += m_Reserved1;
    Sum += static_cast<float>(m_Reserved2);
    Sum += m_Velocity.x;
    Sum += m_Velocity.y;
    Sum += m_Acceleration.x;
    Sum += m_Acceleration.y;
    Sum += m_Position.x;
    Sum += m_Position.y;
    Sum += static_cast<float>(m_DrawX);
    Sum += static_cast<float>(m_DrawY);
    Sum += m_Friction;
    Sum += m_AngleStep;
    Sum += static_cast<float>(m_Flags & ~SPRITE_FLAG_NO_MOTION);
    Sum += static_cast<float>(m_Duration);
    Sum += static_cast<float>(m_Age);
    return Sum;
}

void CSprite::SetShadowOffset(const CPoint& Offset)
{
    s_ShadowOffset = Offset;
}

const CPoint& CSprite::GetShadowOffset()
{
    return s_ShadowOffset;
}

void CSprite::WriteDrawBlock(CNetworkMessageStream* pStream, int SequenceIndex, u32 FrameIndex, int X, int Y)
{
    // The stream carries only items of the list; a block for a sequence outside it would draw nothing anyway.
    if (SequenceIndex < 0 || static_cast<u32>(SequenceIndex) >= g_SequenceList.GetNumItems()) return;
    pStream->BeginBlock(&s_DrawFromStreamReader, 2);
    pStream->WriteListItemReference(SequenceIndex, &g_SequenceList);
    CSequence* pSequence = g_SequenceList.GetItem(SequenceIndex);
    pStream->WriteIntAsBits(X, DEMO_MIN_COORDINATE, DEMO_MAX_COORDINATE);
    pStream->WriteIntAsBits(Y, DEMO_MIN_COORDINATE, DEMO_MAX_COORDINATE);
    // A sequence of one frame needs no frame field; with 36 frames the highest index, 35, takes 6
    // bits. DrawFromStream repeats this test and width, and both must change together.
    if (pSequence && pSequence->GetTotalFrames() > 1)
    {
        JASSERT(FrameIndex < pSequence->GetTotalFrames());
        pStream->WriteBits(FrameIndex, GetNumBitsRequired(pSequence->GetTotalFrames() - 1));
    }
}

void CSprite::DrawFromStream(CNetworkMessageStream* pStream)
{
    // A demo is outside input: a reference that cannot be resolved fails the playback, never the process.
    std::optional<CDataReadScope> Scope;
    // Opened only when no outer read is under way; the optional keeps it alive to the end of the
    // function.
    if (!CDataReadScope::IsReading()) Scope.emplace("Demo");

    const int SequenceIndex = pStream->ReadListItemReference(&g_SequenceList);
    // Read before the sequence is tested, so the coordinates are taken from the stream even if
    // nothing is drawn.
    const int X = pStream->ReadIntAsBits(DEMO_MIN_COORDINATE, DEMO_MAX_COORDINATE);
    const int Y = pStream->ReadIntAsBits(DEMO_MIN_COORDINATE, DEMO_MAX_COORDINATE);
    CSequence* pSequence = SequenceIndex >= 0 ? g_SequenceList.GetItem(SequenceIndex) : nullptr;
    if (!pSequence) return;
    u32 FrameIndex = 0;
    if (pSequence->GetTotalFrames() > 1)
        FrameIndex = pStream->ReadBits(GetNumBitsRequired(pSequence->GetTotalFrames() - 1));
    // The frame field may name a frame past the end of a sequence of another size: nothing is drawn then.
    CFrame* pFrame = pSequence->GetFrame(FrameIndex);
    CFrameInterface* pTarget = GetSpriteDemoRecorder()->GetPlaybackTarget();
    if (pFrame && pTarget) pTarget->BlitClipped(pFrame, X, Y, &GetBlitNormal());
}

void CSprite::WriteDrawToDemo(CNetworkMessageStream* pStream)
{
    WriteDrawBlock(pStream, g_SequenceList.FindIndexOfObject(m_pCurSequence), m_CurFrame, m_DrawX, m_DrawY);
}
