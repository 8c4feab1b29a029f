// The arm brick layer and its arms.
#include "bricks/BrickLayerArms.h"

#include "blit/BlitTrans.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/BrickChoiceProperty.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "math/FastMath.h"
#include "properties/ArrayProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "rounds/BrickLayout.h"
#include "sound/SoundList.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <cmath>

// Lays a round's hidden bricks with a set of independent arms. The machine builds the playfield,
// starts the arms, updates the active ones and, once none is active, reveals the bricks and starts
// the ball. An arm loops through picking the cheapest brick in its column range, moving towards it
// and laying it; its position is two numbers, a height and a frame of the arm animation, whose tip
// coordinates give the reach. A null m_pLayout tells a moving arm that it is going back to park,
// after which it is idle.
IMPLEMENT_CLASS_INFO(CBrickLayerArm, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickLayerArms, CBrickLayer, 1.0f)

namespace
{
// The float just above 2.5, and the share of the animation per update at speed 1 (all of it in 150 updates).
const float kMaxHeightStep = 2.5000002f;
const float kFrameStepShare = 0.0066666673f;
// Compared with a squared distance, so an arm has arrived within 0.1.
const float kArrival = 0.01f;
const float kFrameWeight = 5.0f;
const float kChoiceStart = 9999.0f;
const float kCostStart = 1e10f;
const float kGearPhase = 1000.0f;

float Clamp(float v, float Limit)
{
    return v < -Limit ? -Limit : (v > Limit ? Limit : v);
}

// A brick a layer lays: hidden, not a kind layers pass over, made for laying, not dead.
CBrickBase* GetBrickToLay(CSprite* pSprite)
{
    if (pSprite->m_Flags & (SPRITE_FLAG_VISIBLE | SPRITE_FLAG_DEAD)) return nullptr;
    CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
    if (!pBrick || pBrick->IsSkippedByBrickLayer() || !pBrick->m_bSpawnedByBrickLayer) return nullptr;
    return pBrick;
}

void Blit(CFrameInterface* pFrame, CFrame* pImage, float X, float Y)
{
    if (pImage) pFrame->BlitClipped(pImage, RoundToInt(X), RoundToInt(Y), &GetBlitTrans());
}
} // namespace

// ---- One arm ------------------------------------------------------------------------------------------------------

void CBrickLayerArm::DeclareProperties()
{
    using C = CBrickLayerArm;
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Gear", JMEMBER_OFFSET(C, m_GearSequence), 4, 0, &g_SequenceList,
                                              EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Arm", JMEMBER_OFFSET(C, m_ArmSequence), 4, 0, &g_SequenceList,
                                              EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Left Bounds", JMEMBER_OFFSET(C, m_LeftBounds), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Right Bounds", JMEMBER_OFFSET(C, m_RightBounds), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Y Position When Off Screen", JMEMBER_OFFSET(C, m_ParkedY), 4, 0,
                                      EDIT_MODE_EDITABLE, 720));
    ADD_PROPERTY(C, JNEW CFloatProperty("Initial Position In Arm Sequence", "%", JMEMBER_OFFSET(C, m_InitialPosition),
                                        4, 0, EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 100.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Placed Particle", JMEMBER_OFFSET(C, m_PlacedParticle), 4, 0,
                                              &g_ParticleGeneratorInfoList, EDIT_MODE_EDITABLE, "brick layer", nullptr,
                                              0));
}

CBrickLayerArm::CBrickLayerArm()
{
    InitializeProperties();
}

CBrickLayerArm::~CBrickLayerArm()
{
    DestroyProperties();
}

bool CBrickLayerArm::HasCurrentBrick() const
{
    return m_pCurrentBrick && !m_pCurrentBrick->IsDestroyed();
}

int CBrickLayerArm::GetNumFrames() const
{
    return m_pArm ? static_cast<int>(m_pArm->GetTotalFrames()) : 0;
}

// Index is clamped to the frames the sequence has, and to 0 when it has none. Without a coordinate
// for the frame the tip is (0, HeightOffset).
CFPoint CBrickLayerArm::GetArmTip(int Index, float HeightOffset) const
{
    CFPoint Tip(0.0f, 0.0f);
    const int n = GetNumFrames();
    const int i = Index < 0 ? 0 : (Index > n - 1 ? (n > 0 ? n - 1 : 0) : Index);
    const CSequenceOfCoordinates* pCoordinates = m_pArm ? GetSequenceOfCoordinates(m_pArm) : nullptr;
    // Coordinates are indexed by underlying frame, of which the sequence uses one in
    // GetUseEvery(): frame 12 with a value of 2 reads entry 24. The 64-bit product cannot wrap
    // before the bounds test.
    const u64 k = m_pArm ? static_cast<u64>(i) * m_pArm->GetUseEvery() : 0;
    if (pCoordinates && k < pCoordinates->m_Coordinates.GetNumItems())
    {
        const CPoint& Point = pCoordinates->m_Coordinates[static_cast<u32>(k)];
        Tip = CFPoint(static_cast<float>(Point.x), static_cast<float>(Point.y));
    }
    Tip.y += HeightOffset;
    return Tip;
}

// Finds the coordinate whose x is nearest to the point; y only decides between the two halves. The
// result is a frame index, 0 when there are no coordinates.
int CBrickLayerArm::ChooseFrame(const CFPoint& Point) const
{
    const CSequenceOfCoordinates* pCoordinates = m_pArm ? GetSequenceOfCoordinates(m_pArm) : nullptr;
    if (!pCoordinates || pCoordinates->m_Coordinates.GetNumItems() == 0) return 0;
    const u32 Count = pCoordinates->m_Coordinates.GetNumItems();
    const u32 Half = Count / 2;
    // The first half of the coordinates serves the upper points, the second the lower; between 150 and 450 the one
    // needing the smaller change of height wins, ties to the first half.
    auto Search = [&](u32 From, u32 To, u32* pBest, float* pHeightChange) {
        float BestX = kChoiceStart;
        for (u32 i = From; i < To; ++i)
        {
            const CPoint& Entry = pCoordinates->m_Coordinates[i];
            const float dx = std::fabs(Point.x - static_cast<float>(Entry.x));
            if (dx < BestX)
            {
                BestX = dx;
                *pBest = i;
                *pHeightChange = std::fabs(Point.y - (static_cast<float>(Entry.y) + m_Height));
            }
        }
    };
    u32 A = 0, B = 0;
    float dA = kChoiceStart, dB = kChoiceStart;
    // At y 100 only the first half is searched, at 500 only the second, at 300 both. A half left
    // out keeps 9999 as its height change and so loses to any smaller one.
    if (Point.y < 450.0f) Search(0, Half, &A, &dA);
    if (Point.y > 150.0f) Search(Half, Count, &B, &dB);
    const u32 Index = dB < dA ? B : A;
    // Undoes the scaling in GetArmTip: entry 25 with GetUseEvery() of 2 gives frame 12.
    return static_cast<int>(Index / m_pArm->GetUseEvery());
}

// The cost is the squared distance still to travel, with one frame weighing as much as 5 pixels:
// 10 frames and 30 pixels cost 2500 + 900 = 3400. The sideways miss at the chosen frame does not
// count.
float CBrickLayerArm::GetReachCost(const CFPoint& Point) const
{
    const int Frame = ChooseFrame(Point);
    const CFPoint Tip = GetArmTip(Frame, 0.0f);
    const float df = (static_cast<float>(Frame) - m_Frame) * kFrameWeight;
    const float dh = Point.y - Tip.y - m_Height;
    return df * df + dh * dh;
}

void CBrickLayerArm::Start(CBrickLayout* pLayout)
{
    m_pCurrentBrick.Set(nullptr);
    m_pGear = GetListedSequence(m_GearSequence);
    m_pArm = GetListedSequence(m_ArmSequence);
    m_Height = static_cast<float>(m_ParkedY);
    m_pLayout = pLayout;
    float Percent = m_InitialPosition;
    if (!(Percent >= 0.0f)) Percent = 0.0f;
    if (Percent > 100.0f) Percent = 100.0f;
    const int n = GetNumFrames();
    m_BricksLaid = 0;
    m_VerticalVelocity = m_FrameVelocity = 0.0f;
    m_Speed = 1.0f;
    // 50 percent of 151 frames starts at frame 75. Set before PickNextBrick, whose costs are
    // measured from m_Frame and m_Height.
    m_Frame = Percent * static_cast<float>(n - 1) * 0.01f;
    if (n <= 0) m_Frame = 0.0f;
    PickNextBrick();
    // An arm without frames would never arrive anywhere: it counts as parked from the start.
    if (n <= 0)
    {
        m_pCurrentBrick.Set(nullptr);
        m_pLayout = nullptr;
        m_State = kIdle;
    }
}

void CBrickLayerArm::PickNextBrick()
{
    CBrickBase* pBest = nullptr;
    float Best = kCostStart;
    CPlayfield* pPlayfield = GetPlayfield();
    if (pPlayfield && m_pLayout)
        for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
        {
            CBrickBase* pBrick = GetBrickToLay(pSprite);
            const float x = pSprite->m_Position.x;
            // The right bound is excluded, so arms with adjoining ranges do not both claim a brick
            // on the border.
            if (!pBrick || !(x >= static_cast<float>(m_LeftBounds) && x < static_cast<float>(m_RightBounds))) continue;
            const float Cost = GetReachCost(pSprite->m_Position);
            if (Cost < Best)
            {
                Best = Cost;
                pBest = pBrick;
            }
        }
    m_pCurrentBrick.Set(pBest);
    m_State = kMoving;
    if (pBest)
    {
        const CFPoint Target = pBest->GetSprite()->m_Position;
        const int Frame = ChooseFrame(Target);
        m_TargetFrame = static_cast<float>(Frame);
        // The height at which the tip meets the brick: a brick at y 200 with a tip offset of 150
        // needs height 50.
        m_TargetHeight = Target.y - GetArmTip(Frame, 0.0f).y;
        return;
    }
    // Nothing left to lay: the null layout makes Update end in kIdle instead of kLaying. The
    // return trip runs at a quarter of the speed, but at least 1, so 8 becomes 2 and 2 becomes 1.
    m_pLayout = nullptr;
    m_Speed *= 0.25f;
    if (m_Speed < 1.0f) m_Speed = 1.0f;
    m_TargetHeight = static_cast<float>(m_ParkedY);
    const int n = GetNumFrames();
    // Parks at the nearer end of the animation: with 150 frames, frame 60 goes to 0 and frame 80
    // to 149.
    m_TargetFrame = m_Frame <= static_cast<float>(n / 2) ? 0.0f : static_cast<float>(n - 1);
}

void CBrickLayerArm::Update()
{
    if (m_State == kIdle) return;
    // Speed builds up with the count: 0.04 per update once five bricks are laid, another 0.01 once
    // twenty are, then 0.01 alone from 7 up to about 11.
    if (m_BricksLaid > 4 && m_Speed < 7.0f) m_Speed += 0.04f;
    if (m_BricksLaid > 19 && m_Speed < 11.0f) m_Speed += 0.01f;
    // The brick went on the way (a blast, a countdown): on to the next one from here.
    if (m_pLayout && m_State == kMoving && !HasCurrentBrick()) PickNextBrick();
    if (m_State == kMoving)
    {
        const float dh = m_TargetHeight - m_Height;
        const float df = m_TargetFrame - m_Frame;
        // Both parts move at once, each limited to its own step, and the last step is just the
        // remainder, so neither overshoots. At speed 1, 150 frames give about one frame per
        // update.
        m_FrameVelocity = Clamp(df, static_cast<float>(GetNumFrames()) * m_Speed * kFrameStepShare);
        m_VerticalVelocity = Clamp(dh, kMaxHeightStep * m_Speed);
        m_Height += m_VerticalVelocity;
        m_Frame += m_FrameVelocity;
        // dh and df are from before the step, so arrival is normally noticed on the update after
        // the last step, and the brick is laid on the one after that.
        if (dh * dh + df * df < kArrival) m_State = m_pLayout ? kLaying : kIdle;
        return;
    }
    LayCurrentBrick();
}

void CBrickLayerArm::LayCurrentBrick()
{
    if (HasCurrentBrick())
    {
        CSprite* pSprite = m_pCurrentBrick->GetSprite();
        CPlayfield* pPlayfield = GetPlayfield();
        if (CParticleGeneratorInfo* pGenerator = GetListedParticleGenerator(m_PlacedParticle); pGenerator && pPlayfield)
            pPlayfield->SpawnSparksAtSprite(pSprite, pGenerator, nullptr);
        g_SoundList.PlaySound("Brick Placed.WAV");
        // Has to come before PickNextBrick, which passes over visible bricks; a hidden one could
        // be picked again.
        pSprite->SetVisible(true);
        ++m_BricksLaid;
    }
    m_pCurrentBrick.Set(nullptr);
    PickNextBrick();
}

void CBrickLayerArm::Stop()
{
    m_pCurrentBrick.Set(nullptr);
    m_State = kIdle;
    m_Height = 999.0f;
    m_Frame = 0.0f;
    m_pLayout = nullptr;
}

void CBrickLayerArm::Draw(CFrameInterface* pFrame)
{
    if (m_State == kIdle || !pFrame) return;
    // The gear turns one round per "frames per second" pixels of travel.
    const float Period = m_pGear ? m_pGear->GetFramesPerSecond() : 0.0f;
    if (Period > 0.0f)
    {
        // The phase keeps the dividend positive for heights above -1000, since fmod follows its
        // sign. Height 720 with a period of 30 leaves 10, so g is about 0.67.
        const float g = 1.0f - std::fmod(m_Height + kGearPhase, Period) / Period;
        Blit(pFrame, m_pGear->GetFrameAtFraction(g), 0.0f, m_Height);
    }
    if (m_pArm && m_Frame >= 0.0f) Blit(pFrame, m_pArm->GetFrame(static_cast<u32>(m_Frame)), 0.0f, m_Height);
}

// ---- The machine --------------------------------------------------------------------------------------------------

void CBrickLayerArms::DeclareProperties()
{
    using C = CBrickLayerArms;
    using A = CArrayPOD<CBrickLayerArm*>;
    const int Arms = JMEMBER_OFFSET(C, m_Arms);
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Arms", Arms + JMEMBER_OFFSET(A, m_NumItems), 4, 0,
                        Arms + JMEMBER_OFFSET(A, m_NumAllocatedSlots), 4, 0, Arms + JMEMBER_OFFSET(A, m_pData),
                        sizeof(void*), 0, Arms, JMEMBER_SIZE(C, m_Arms), 0, "m_Arms", 1,
                        JNEW CPObjectProperty("Arm", 0, sizeof(void*), 0, CBrickLayerArm::SGetClassInfo(),
                                              EDIT_MODE_EDITABLE, CBrickLayerArm::SGetClassInfo()),
                        EDIT_MODE_EDITABLE, nullptr));
}

CBrickLayerArms::CBrickLayerArms()
{
    InitializeProperties();
}

CBrickLayerArms::~CBrickLayerArms()
{
    DestroyProperties();
}

void CBrickLayerArms::Start(CBrickLayout* pLayout)
{
    m_bActive = 1;
    // The bricks have to exist before the arms start, since each arm picks its first brick inside
    // Start.
    if (pLayout) pLayout->BuildPlayfield(true);
    for (u32 i = 0; i < m_Arms.GetNumItems(); ++i)
        if (m_Arms[i]) m_Arms[i]->Start(pLayout);
}

void CBrickLayerArms::Update()
{
    if (!m_bActive) return;
    for (u32 i = 0; i < m_Arms.GetNumItems(); ++i)
        if (m_Arms[i] && m_Arms[i]->IsActive()) m_Arms[i]->Update();
    // With no arms at all this finishes on the first update, so the bricks are shown at once.
    if (!IsActive()) Finish();
}

void CBrickLayerArms::Draw(CFrameInterface* pFrame)
{
    for (u32 i = 0; i < m_Arms.GetNumItems(); ++i)
        if (m_Arms[i]) m_Arms[i]->Draw(pFrame);
}

bool CBrickLayerArms::IsActive()
{
    for (u32 i = 0; i < m_Arms.GetNumItems(); ++i)
        if (m_Arms[i] && m_Arms[i]->IsActive()) return true;
    return false;
}

void CBrickLayerArms::Skip()
{
    if (!m_bActive) return;
    for (u32 i = 0; i < m_Arms.GetNumItems(); ++i)
        if (m_Arms[i]) m_Arms[i]->Stop();
    Finish();
}

void CBrickLayerArms::Finish()
{
    RevealLaidBricks();
    // Cleared before the ball starts, so a later Update or Skip does not finish the laying twice.
    m_bActive = 0;
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->StartBallInPlay();
}
