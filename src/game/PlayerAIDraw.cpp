// The ship's lightning: the catch field, the arcs joining body and shield, the bolts and their demo block.
#include "game/PlayerAI.h"

#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/GameClock.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "game/PowerUpBombBall.h"
#include "game/SpritesWith.h"
#include "math/FastMath.h"
#include "math/Random.h"
#include "object/BlockReader.h"
#include "object/NetworkMessageStream.h"
#include "sound/Sound.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteHooks.h"
#include "sprites/SpriteList.h"

#include <cmath>

namespace
{
// Both angles serve DrawElectricity, which keeps a direction within one full turn and then adds a
// quarter turn to get the normal.
const float kTwoPi = 6.2831855f;
const float kHalfPi = 1.5707964f;
// Kept as a square (8100) so that Draw can compare it with GetDistanceSquared and needs no square
// root per ball.
const float kCatchFieldRadiusSquared = 90.0f * 90.0f;
// A recorded bolt: 1 to 5 bolts between two points whose coordinates lie in -110..910.
const int kMinBolts = 1;
const int kMaxBolts = 5;
const int kMinCoordinate = -110;
const int kMaxCoordinate = 910;

// DrawElectricity hands this same object to BeginBlock, which ties the writer to its reader. The
// fields must stay in one order in both: colour, count, From, To.
CBlockReaderFunction s_ElectricityReader("!DrawElecticityFromStream", 3, &CPlayerAI::DrawElecticityFromStream);

// Draw calls this each frame, so a sound that is already playing is left alone instead of being
// started over. A null sound is ignored.
void StartSound(CSound* pSound)
{
    if (pSound && !pSound->GetPlaying()) pSound->Play(0);
}

void StopSound(CSound* pSound)
{
    if (pSound && pSound->GetPlaying()) pSound->Stop();
}

int RoundHalfAway(float Value)
{
    return static_cast<int>(Value >= 0.0f ? Value + 0.5f : Value - 0.5f);
}

// Both ends belong to the range. A NaN fails both comparisons and so counts as outside.
bool InRange(float Value, int Min, int Max)
{
    return Value >= static_cast<float>(Min) && Value <= static_cast<float>(Max);
}
} // namespace

// Besides drawing, this starts and stops the two catch sounds, so they follow the state seen at
// the last drawn frame. The bolts start from two poles, w to either side of the shield centre and
// 16 above it.
void CPlayerAI::Draw(CSprite* pWhich, CFrameInterface* pDest)
{
    static const CColor s_Colour(140, 140, 255, 255);
    const CFPoint Position = pWhich->m_Position;
    const CFPoint Shield = GetShieldCentre();
    const float w = GetPoleHalfWidth();
    const CFPoint LeftPole(Shield.x - w, Shield.y - 16.0f);
    const CFPoint RightPole(Shield.x + w, Shield.y - 16.0f);

    CPlayfield* pPlayfield = GetPlayfield();
    if (m_bCanCatch)
    {
        bool bBallNear = false;
        if (pPlayfield)
            for (CSprite* pBall = pPlayfield->m_pBalls->pHead; pBall; pBall = pBall->pNext)
            {
                if (pBall->GetDistanceSquared(pWhich) >= kCatchFieldRadiusSquared) continue;
                bBallNear = true;
                DrawElectricity(pDest, LeftPole, pBall->m_Position, s_Colour, 2);
                DrawElectricity(pDest, RightPole, pBall->m_Position, s_Colour, 2);
            }
        // The two sounds exclude each other: one plays while a ball is within 90 of the ship, the
        // other while the field is waiting.
        if (bBallNear)
        {
            StopSound(m_pCanCatchSound);
            StartSound(m_pHoldSound);
        }
        else
        {
            StartSound(m_pCanCatchSound);
            StopSound(m_pHoldSound);
            DrawElectricity(pDest, RightPole, LeftPole, s_Colour, 4);
        }
    }
    else
    {
        // Catching can end while either sound is playing, so both are stopped here; a sound
        // started in an earlier frame would otherwise be left running.
        StopSound(m_pCanCatchSound);
        StopSound(m_pHoldSound);
    }

    // The index is checked at both ends before it is used, a negative one meaning no charger. The
    // array holds other power-up classes too, so IsA must come before the cast.
    if (m_BombCharger >= 0 && static_cast<u32>(m_BombCharger) < GetPowerUpTypeArray()->GetNumItems())
    {
        CPowerUpBase* pType = GetPowerUpTypeArray()->GetItem(m_BombCharger);
        if (pType && pType->IsA(CPowerUpBombBall::SGetClassInfo()))
            DrawBombCharger(static_cast<CPowerUpBombBall*>(pType), pWhich, pDest);
    }

    // Side takes the values -1 and 1, both exact in a float, so the loop runs once for each side
    // of the ship.
    for (float Side = -1.0f; Side <= 1.0f; Side += 2.0f)
        DrawElectricity(pDest, CFPoint(Position.x + 12.0f * Side, Position.y - 10.0f),
                        CFPoint(Shield.x + Side * w, Shield.y - 16.0f), s_Colour, 1);
}

// Draws the charger's overlay at P, then lines from P to each uncharged bomb ball within
// m_ChargingEffectLength of the ship. P moves with the shield layer when the sprite has one.
void CPlayerAI::DrawBombCharger(CPowerUpBombBall* pCharger, CSprite* pShip, CFrameInterface* pDest)
{
    const CSpriteLayer* pShield = m_pSprite && m_pSprite->GetNumLayers() > kLayerShield ? Layer(kLayerShield) : nullptr;
    const CFPoint ShieldOffset = pShield ? pShield->m_FloatOffset : CFPoint();
    const CFPoint P(pShip->m_Position.x + static_cast<float>(pCharger->m_ShipOverlayPosition.x) + ShieldOffset.x,
                    pShip->m_Position.y + static_cast<float>(pCharger->m_ShipOverlayPosition.y) + ShieldOffset.y);
    if (CSequence* pSequence = GetListedSequence(pCharger->m_ChargerOverlayForShip))
        if (CFrame* pFrame = pSequence->GetFrameForTime(GetAnimationMilliseconds()))
            pDest->BlitClipped(pFrame, RoundHalfAway(P.x), RoundHalfAway(P.y), pSequence->GetBlitType());
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    const float Length = pCharger->m_ChargingEffectLength;
    // The cap comes before the cast. The lines are drawn for each ball in reach, and every line
    // splits into many segments.
    const int Lines = static_cast<int>(pCharger->m_ChargingEffectLines > 64 ? 64 : pCharger->m_ChargingEffectLines);
    for (auto [pBall, pBallAI] : SpritesWith<CBallAI>(pPlayfield->m_pBalls))
    {
        auto* pBomb = static_cast<CBallPlugInBombBall*>(pBallAI->FindPlugIn(CBallPlugInBombBall::SGetClassInfo()));
        if (!pBomb || pBomb->m_bCharged || pBall->GetDistanceSquared(pShip) >= Length * Length) continue;
        DrawElectricity(pDest, P, pBall->m_Position, pCharger->m_ChargingEffectColor, Lines);
    }
}

void CPlayerAI::DrawElectricity(CFrameInterface* pFrame, const CFPoint& From, const CFPoint& To, const CColor& Colour,
                                int Count)
{
    // The end points are recorded, not the jagged shape. A replay calls this method again and
    // draws its own random path between the same points.
    if (CNetworkMessageStream* pStream = GetSpriteRecordingStream())
    {
        pStream->BeginBlock(&s_ElectricityReader, 4);
        pStream->WriteBits(Colour.m_Color16, 16);
        pStream->WriteIntAsBits(Count, kMinBolts, kMaxBolts);
        pStream->WriteFPointAsBits(&From, kMinCoordinate, kMaxCoordinate, 0, 0);
        pStream->WriteFPointAsBits(&To, kMinCoordinate, kMaxCoordinate, 0, 0);
    }
    const CFPoint d = To - From;
    const float L = FastSqrt(d.x * d.x + d.y * d.y);
    // Brings the angle into one turn, adds the quarter turn and wraps again. For d = (1, -1) it
    // goes from -45 degrees to 315, then 405, then 45, which is at right angles to d.
    float Angle = FastAtan2(d.y, d.x);
    if (Angle < 0.0f) Angle += kTwoPi;
    Angle += kHalfPi;
    if (Angle > kTwoPi) Angle -= kTwoPi;
    const CFPoint Normal(FastCos(Angle), FastSin(Angle));
    for (int i = 0; i < Count; ++i)
    {
        const float t = static_cast<float>(g_Random2.GetRandom(5) + 5);
        if (L < t)
        {
            pFrame->DrawLineF(From.x, From.y, To.x, To.y, Colour, 1.0f);
            continue;
        }
        // L is at least t here, and t at least 5, so the rounded limit passed to GetRandom is not
        // zero.
        const float r = static_cast<float>(g_Random2.GetRandom(static_cast<u32>(std::round(L))));
        // Shifts the middle sideways by up to about half the length. With L = 100 and r = 30 the
        // shift is 50 - 30 = 20 along the normal; with r = 80 it is 30 the other way.
        const CFPoint Middle = From + d * 0.5f + Normal * (L * 0.5f - r);
        DrawBolt(pFrame, From, Middle, Normal, L * 0.5f, Colour);
        DrawBolt(pFrame, Middle, To, Normal, L * 0.5f, Colour);
    }
}

// Splits the line at a shifted middle and calls itself for both halves. The Normal of the whole
// bolt is used at every depth, and S is a halved scale, not the measured distance from A to B, so
// the depth does not depend on the random shifts. S = 50 goes to 25, 12.5, 6.25 and 3.125, where
// it must stop.
void CPlayerAI::DrawBolt(CFrameInterface* pFrame, const CFPoint& A, const CFPoint& B, const CFPoint& Normal, float S,
                         const CColor& Colour)
{
    // S halves at each level and the recursion stops below 5, so a bolt breaks into L/10 to L/5 segments.
    const float t = static_cast<float>(g_Random2.GetRandom(5) + 5);
    if (S < t)
    {
        pFrame->DrawLineF(A.x, A.y, B.x, B.y, Colour, 1.0f);
        return;
    }
    const float r = static_cast<float>(g_Random2.GetRandom(static_cast<u32>(std::round(S))));
    const CFPoint Middle = A + (B - A) * 0.5f + Normal * (S * 0.5f - r);
    DrawBolt(pFrame, A, Middle, Normal, S * 0.5f, Colour);
    DrawBolt(pFrame, Middle, B, Normal, S * 0.5f, Colour);
}

void CPlayerAI::DrawElecticityFromStream(CNetworkMessageStream* pStream)
{
    // A demo is outside input: the block ends where the stream does, and a field out of its range draws nothing.
    // The smallest block: the colour, a count in 2 bits and four coordinates in 9 bits each.
    if (pStream->GetNumBitsLeft() < 16 + 2 + 4 * 9) return;
    const u32 Colour565 = pStream->ReadBits(16);
    const int Count = pStream->ReadIntAsBits(kMinBolts, kMaxBolts);
    if (pStream->GetNumBitsLeft() < 4 * 9) return;
    CFPoint From, To;
    pStream->ReadFPointAsBits(&From, kMinCoordinate, kMaxCoordinate, 0, 0);
    pStream->ReadFPointAsBits(&To, kMinCoordinate, kMaxCoordinate, 0, 0);
    if (Count < kMinBolts || Count > kMaxBolts) return;
    // Bounded coordinates also bound the work: the longest line is about 1442, so DrawBolt starts
    // with at most 721 and is below 5 after eight more halvings.
    if (!InRange(From.x, kMinCoordinate, kMaxCoordinate) || !InRange(From.y, kMinCoordinate, kMaxCoordinate) ||
        !InRange(To.x, kMinCoordinate, kMaxCoordinate) || !InRange(To.y, kMinCoordinate, kMaxCoordinate))
        return;
    CFrameInterface* pTarget = GetSpriteDemoRecorder()->GetPlaybackTarget();
    if (!pTarget) return;
    // A 565 value has no alpha, so the colour starts out opaque before the recorded value is put
    // in.
    CColor Colour(0, 0, 0, 255);
    Colour.SetFrom565(Colour565);
    DrawElectricity(pTarget, From, To, Colour, Count);
}
