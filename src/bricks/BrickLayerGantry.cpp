// The plotter machine.
#include "bricks/BrickLayerGantry.h"

#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/Playfield.h"
#include "math/FastMath.h"
#include "rounds/BrickLayout.h"
#include "sound/SoundList.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <cmath>

// Lays a round's hidden bricks one by one with a carriage that travels over the playfield. Start
// builds the playfield and picks the first target; Update then moves the carriage, plays the
// setting animation and calls LayCurrentBrick, which shows the brick and picks the next. When no
// brick is left, PickNextBrick clears m_pLayout, and that null tells Update that the target is the
// parking place and that arriving there means Finish. Finish and Skip both end in kIdle with the
// ball started.
IMPLEMENT_CLASS_INFO(CBrickLayerGantryPloter, CBrickLayer, 1.0f)

namespace
{
const CFPoint kStartPosition(34.0f, 620.0f);
const CFPoint kFirstReference(318.0f, 400.0f);
const CFPoint kParkPosition(34.0f, 500.0f);
// The float values just above 5/3, 10/3 and 2.5: the machine's travel is tuned to them.
const float kVerticalWeight = 1.6666667f;
const float kMaxStepX = 3.3333335f;
const float kMaxStepY = 2.5000002f;
const float kSearchStart = 1e10f;
const float kArrival = 0.01f;
const float kGantryX = 320.0f;

float ClampStep(float Value, float Limit)
{
    return Value < -Limit ? -Limit : (Value > Limit ? Limit : Value);
}

// A brick the machine lays: hidden, not a kind layers pass over, and made for laying.
bool IsToBeLaid(CSprite* pSprite, CBrickBase** ppBrick)
{
    if (pSprite->m_Flags & (SPRITE_FLAG_VISIBLE | SPRITE_FLAG_DEAD)) return false;
    CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
    if (!pBrick || pBrick->IsSkippedByBrickLayer() || !pBrick->m_bSpawnedByBrickLayer) return false;
    *ppBrick = pBrick;
    return true;
}

CSequence* FindSequence(const char* Name)
{
    return g_SequenceList.GetItem(g_SequenceList.Find(Name, -1));
}

void DrawAtFraction(CFrameInterface* pFrame, CSequence* pSequence, float Fraction, float X, float Y)
{
    if (!pSequence) return;
    CFrame* pImage = pSequence->GetFrameAtFraction(Fraction);
    if (!pImage) return;
    pFrame->BlitClipped(pImage, RoundToInt(X), RoundToInt(Y), &GetBlitTrans());
}
} // namespace

CBrickLayerGantryPloter::CBrickLayerGantryPloter()
{
    m_pLeftGears = FindSequence("Brick Layer/Left Gears");
    m_pRightGears = FindSequence("Brick Layer/Right Gears");
    m_pBar = FindSequence("Brick Layer/Bar");
    m_pCarriage = FindSequence("Brick Layer/Carriage");
    // Setting a brick takes the carriage sequence's own duration. Without a usable sequence it takes one update:
    // a step of 0 would never set the brick and never finish.
    if (m_pCarriage && m_pCarriage->GetTotalFrames() > 0)
    {
        // Share of the animation played per update at speed 1, with 60 updates a second: 30 frames
        // at 30 per second give 30 / (30 * 60) = 1/60, so setting a brick takes about 60 updates.
        const float Step =
            m_pCarriage->GetFramesPerSecond() / (static_cast<float>(m_pCarriage->GetTotalFrames()) * 60.0f);
        if (std::isfinite(Step) && Step > 0.0f) m_CarriageStep = Step;
    }
}

bool CBrickLayerGantryPloter::HasCurrentBrick() const
{
    // Both tests are needed: the pointer empties once the brick is gone, but a brick still there
    // may have a sprite already marked dead.
    if (!m_pCurrentBrick) return false;
    CSprite* pSprite = m_pCurrentBrick->GetSprite();
    return pSprite && !(pSprite->m_Flags & SPRITE_FLAG_DEAD);
}

void CBrickLayerGantryPloter::Start(CBrickLayout* pLayout)
{
    m_pCurrentBrick.Set(nullptr);
    m_pLayout = pLayout;
    if (pLayout) pLayout->BuildPlayfield(true);
    m_BricksLaid = 0;
    m_Velocity = CFPoint(0.0f, 0.0f);
    m_Position = kStartPosition;
    m_Speed = 1.0f;
    PickNextBrick();
}

void CBrickLayerGantryPloter::PickNextBrick()
{
    // Until a brick has been laid, nearness is measured from a fixed point and not from the
    // carriage, which starts at the lower left.
    const CFPoint Reference = m_BricksLaid == 0 ? kFirstReference : m_Position;
    CBrickBase* pNearest = nullptr;
    float Best = kSearchStart;
    if (CPlayfield* pPlayfield = GetPlayfield())
    {
        for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        {
            CBrickBase* pBrick = nullptr;
            if (!IsToBeLaid(pSprite, &pBrick)) continue;
            const float dx = pSprite->m_Position.x - Reference.x;
            // Height counts for more than width: a brick 30 pixels above scores like one 50 pixels
            // to the side. On equal scores the strict comparison below keeps the brick found first
            // in the list.
            const float dy = (pSprite->m_Position.y - Reference.y) * kVerticalWeight;
            const float Distance = dx * dx + dy * dy;
            if (Distance < Best)
            {
                Best = Distance;
                pNearest = pBrick;
            }
        }
    }
    m_pCurrentBrick.Set(pNearest);
    if (pNearest)
        m_Target = pNearest->GetSprite()->m_Position;
    else
    {
        m_Target = kParkPosition;
        m_pLayout = nullptr;
        m_Speed = 2.0f;
    }
    m_State = kMoving;
}

void CBrickLayerGantryPloter::Update()
{
    if (m_State == kIdle) return;
    // From the second laid brick on, 0.05 an update takes the speed from 1 to about 7 in some 120
    // updates; from the twentieth on, 0.01 an update takes it further, towards 11.
    if (m_BricksLaid > 1 && m_Speed < 7.0f) m_Speed += 0.05f;
    if (m_BricksLaid > 19 && m_Speed < 11.0f) m_Speed += 0.01f;
    // The brick went on the way (a blast, a countdown): on to the next one from here.
    if (m_pLayout && !HasCurrentBrick()) PickNextBrick();

    if (m_State == kMoving)
    {
        if (m_CarriageFraction > 0.0f)
        {
            m_CarriageFraction -= m_CarriageStep * m_Speed;
            if (m_CarriageFraction < 0.0f) m_CarriageFraction = 0.0f;
        }
        const float dx = m_Target.x - m_Position.x;
        const float dy = m_Target.y - m_Position.y;
        m_Velocity.x = ClampStep(dx, kMaxStepX * m_Speed);
        m_Velocity.y = ClampStep(dy, kMaxStepY * m_Speed);
        m_Position.x += m_Velocity.x;
        m_Position.y += m_Velocity.y;
        // dx and dy were taken before this update's move, so arrival is seen one update after the
        // carriage lands: 5 pixels sideways at speed 1 take 3.33, then 1.67, and the third update
        // switches to kSetting. kArrival is a squared distance, so it stands for 0.1 pixels.
        if (dx * dx + dy * dy < kArrival)
        {
            if (!m_pLayout)
            {
                Finish();
                return;
            }
            m_CarriageFraction = 0.0f;
            m_State = kSetting;
        }
        return;
    }

    m_CarriageFraction += m_CarriageStep * m_Speed;
    if (m_CarriageFraction >= 1.0f)
    {
        m_CarriageFraction = 1.0f;
        LayCurrentBrick();
    }
}

void CBrickLayerGantryPloter::LayCurrentBrick()
{
    g_SoundList.PlaySound("Brick Placed.WAV");
    // The brick must be visible before PickNextBrick runs, since IsToBeLaid passes over visible
    // sprites; otherwise the same brick would be chosen again. The count also goes up first, so
    // that the next search starts from the carriage.
    if (HasCurrentBrick()) m_pCurrentBrick->GetSprite()->SetVisible(true);
    ++m_BricksLaid;
    m_pCurrentBrick.Set(nullptr);
    PickNextBrick();
}

void CBrickLayerGantryPloter::Skip()
{
    // Without this test a skip after the end would start the ball a second time.
    if (m_State == kIdle) return;
    m_pLayout = nullptr;
    Finish();
}

void CBrickLayerGantryPloter::Finish()
{
    m_pCurrentBrick.Set(nullptr);
    RevealLaidBricks();
    m_State = kIdle;
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->StartBallInPlay();
}

void CBrickLayerGantryPloter::Draw(CFrameInterface* pFrame)
{
    if (m_State == kIdle || !pFrame) return;
    // The gears turn as the bar travels: one turn per "frames per second" pixels.
    float Gears = 0.0f;
    const float Period = m_pLeftGears ? m_pLeftGears->GetFramesPerSecond() : 0.0f;
    // With a period of 30, a height of 620 leaves 20 and gives 1 - 20/30 = 0.33; moving up raises
    // the fraction. The test keeps a period of 0 out of the division.
    if (Period > 0.0f) Gears = 1.0f - std::fmod(m_Position.y, Period) / Period;
    DrawAtFraction(pFrame, m_pLeftGears, Gears, kGantryX, m_Position.y);
    DrawAtFraction(pFrame, m_pRightGears, Gears, kGantryX, m_Position.y);
    DrawAtFraction(pFrame, m_pBar, m_BarFraction, kGantryX, m_Position.y);
    DrawAtFraction(pFrame, m_pCarriage, m_CarriageFraction, m_Position.x, m_Position.y);
}
