// The rail brick and its style sheet.
#include "bricks/BrickRail.h"

#include "bricks/BrickChoiceProperty.h"
#include "foundation/VirtualArray.h"
#include "frames/Color.h"
#include "frames/Sequence.h"
#include "game/Playfield.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/Sprite.h"

#include <algorithm>
#include <cmath>

// Implements a brick that rests until a hit, a push or an acid ball calls StartMoving, which turns
// the style sheet's direction into a fixed velocity. From then on PreMotionUpdate moves it by that
// velocity on each update, and ResolveBlock decides whether a brick in the way is destroyed or
// handled by the base. m_bMoving links these steps; only attaching to a sprite clears it here, so
// a started brick does not come to rest by itself. The style sheet holds the direction, the
// sequence, sound and particles of the motion, and the choice between shoving and destroying.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetRail, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickRail, CBrickBasicDestructible, 1.0f)

namespace
{
// One brick's width and height in pixels. Speeds and arrow lengths are counted in bricks and
// scaled by these, so the same speed covers more pixels sideways than up or down.
const float kBrickWidth = 39.5f;
const float kBrickHeight = 22.0f;
const float kTwoPi = 6.2831855f;

// The codes must match the MOVE_ values of the style sheet. A new direction also needs a case in
// StartMoving, whose range check ends at MOVE_FACING, and an arrow in DrawEditorOverlay.
const SCodeTableRow kDirections[] = {{0, "Move Left", nullptr},
                                     {1, "Move Right", nullptr},
                                     {2, "Move Up", nullptr},
                                     {3, "Move Down", nullptr},
                                     {4, "Move By Side Hit", nullptr},
                                     {5, "Move By Collision Normal", nullptr},
                                     {6, "Move In Direction Art Is Facing", nullptr},
                                     {7, nullptr, nullptr}};

CVirtualArray* GetDirectionList()
{
    // Built on the first call, so it is ready whenever the properties are declared, and it lives
    // on for the property that keeps using it.
    static CCodeTableList s_List(kDirections);
    return &s_List;
}
} // namespace

// ---- The style sheet ----------------------------------------------------------------------------------------------

void CBrickStyleSheetRail::DeclareProperties()
{
    using C = CBrickStyleSheetRail;
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    };
    AddChoice("Particles/Moving Particle Gen", JMEMBER_OFFSET(C, m_MovingParticleGenerator),
              &g_ParticleGeneratorInfoList);
    AddChoice("Moving Sequence", JMEMBER_OFFSET(C, m_MovingSequence), &g_SequenceList);
    AddChoice("Start Move Sound", JMEMBER_OFFSET(C, m_StartMoveSound), &g_SoundList);
    AddChoice("Move Direction", JMEMBER_OFFSET(C, m_MoveDirection), GetDirectionList());
    ADD_PROPERTY(C, JNEW CBoolProperty("Shove Bricks (Not Destroy)", JMEMBER_OFFSET(C, m_bShoveBricks), 4, 0,
                                       EDIT_MODE_EDITABLE, 0));
}

CBrickStyleSheetRail::CBrickStyleSheetRail()
{
    InitializeProperties();
}

CBrickStyleSheetRail::~CBrickStyleSheetRail()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetRail::GetBrickClassInfo()
{
    return CBrickRail::SGetClassInfo();
}

// ---- The brick ----------------------------------------------------------------------------------------------------

void CBrickRail::DeclareProperties()
{
    using C = CBrickRail;
    ADD_PROPERTY(C, JNEW CFloatProperty("Move Speed", "Bricks per step", JMEMBER_OFFSET(C, m_MoveSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.35f, nullptr, 0.0f, 0.0f, 0.0f));
}

CBrickRail::CBrickRail()
{
    InitializeProperties();
}

CBrickRail::~CBrickRail()
{
    DestroyProperties();
}

// Gives null for a missing style sheet or one of another class, so the cast is made only after IsA
// has agreed. Callers must handle null.
CBrickStyleSheetRail* CBrickRail::GetRailStyleSheet() const
{
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    if (!pStyleSheet || !pStyleSheet->IsA(CBrickStyleSheetRail::SGetClassInfo())) return nullptr;
    return static_cast<CBrickStyleSheetRail*>(pStyleSheet);
}

void CBrickRail::OnAttachedToSprite()
{
    // A brick attached again starts at rest. m_Velocity may keep an old value, since it is read
    // only while m_bMoving is set.
    m_bMoving = 0;
    CBrickBasicDestructible::OnAttachedToSprite();
}

void CBrickRail::DrawEditorOverlay(CBrickEditorDrawInfo* pInfo)
{
    CBrickBase::DrawEditorOverlay(pInfo);
    if (!pInfo || !pInfo->m_pDest || !pInfo->m_pSprite || !pInfo->m_bSelected || !pInfo->m_Brightness) return;
    const CBrickStyleSheetRail* pStyleSheet = GetRailStyleSheet();
    // Zero speed would divide by zero below; the self-comparison is true only for a value that is
    // not a number.
    if (!pStyleSheet || m_MoveSpeed == 0.0f || m_MoveSpeed != m_MoveSpeed) return;
    // The arrows reach four bricks in the updates the brick needs to move that far, then restart every 120.
    const float Steps = std::min(4.0f / std::fabs(m_MoveSpeed) + 1.0f, 1.0e6f);
    // The added 1 keeps n at 1 or more, and the cap keeps the conversion in range for tiny speeds.
    // At 0.35, 4 / 0.35 + 1 is about 12.4, so n is 12: the arrow is two bricks long at t = 6 and
    // stays at four from t = 12.
    const u32 n = static_cast<u32>(Steps);
    const u32 t = pInfo->m_FrameCounter % 120u;
    const float L = t < n ? static_cast<float>(t) * 4.0f / static_cast<float>(n) : 4.0f;
    static const CColor s_Blue(0, 0, 255, 255);
    const CFPoint From = pInfo->m_pSprite->m_Position;
    const s32 Direction = pStyleSheet->m_MoveDirection;
    auto Arrow = [&](float x, float y) { DrawArrow(pInfo->m_pDest, From, CFPoint(x, y), s_Blue); };
    if (Direction == CBrickStyleSheetRail::MOVE_LEFT || Direction == CBrickStyleSheetRail::MOVE_BY_SIDE_HIT)
        Arrow(-L * kBrickWidth, 0.0f);
    if (Direction == CBrickStyleSheetRail::MOVE_RIGHT || Direction == CBrickStyleSheetRail::MOVE_BY_SIDE_HIT)
        Arrow(L * kBrickWidth, 0.0f);
    if (Direction == CBrickStyleSheetRail::MOVE_UP || Direction == CBrickStyleSheetRail::MOVE_BY_SIDE_HIT)
        Arrow(0.0f, -L * kBrickHeight);
    if (Direction == CBrickStyleSheetRail::MOVE_DOWN || Direction == CBrickStyleSheetRail::MOVE_BY_SIDE_HIT)
        Arrow(0.0f, L * kBrickHeight);
    if (Direction == CBrickStyleSheetRail::MOVE_BY_COLLISION_NORMAL || Direction == CBrickStyleSheetRail::MOVE_FACING)
    {
        // These directions are known only at the hit or from the art, so a turning arrow stands
        // for them. It gains 1/60 radian per frame, a full turn in about 377 frames. Scaling after
        // the rotation keeps its length in brick units.
        CFPoint Turning(L, 0.0f);
        Turning.Rotate(static_cast<float>(pInfo->m_FrameCounter) * 2.0f / 120.0f);
        Arrow(Turning.x * kBrickWidth, Turning.y * kBrickHeight);
    }
}

// Works out a direction d, dresses the sprite for motion and stores the velocity. A call while
// already moving replaces the velocity, which is how a later hit turns the brick. Without a style
// sheet the brick still moves, to the left.
void CBrickRail::StartMoving(const CFPoint& h)
{
    CBrickStyleSheetRail* pStyleSheet = GetRailStyleSheet();
    CLayeredSprite* pSprite = GetLayeredSprite();
    // A direction code past the table (from a damaged file) reads as the first, "Move Left".
    s32 Direction = pStyleSheet ? pStyleSheet->m_MoveDirection : CBrickStyleSheetRail::MOVE_LEFT;
    if (Direction < 0 || Direction > CBrickStyleSheetRail::MOVE_FACING) Direction = CBrickStyleSheetRail::MOVE_LEFT;
    CFPoint d(-1.0f, 0.0f);
    switch (Direction)
    {
    case CBrickStyleSheetRail::MOVE_RIGHT:
        d = CFPoint(1.0f, 0.0f);
        break;
    case CBrickStyleSheetRail::MOVE_UP:
        d = CFPoint(0.0f, -1.0f);
        break;
    case CBrickStyleSheetRail::MOVE_DOWN:
        d = CFPoint(0.0f, 1.0f);
        break;
    case CBrickStyleSheetRail::MOVE_BY_SIDE_HIT:
        // The larger component tells which side was hit, and the brick moves away from it: (0.8,
        // -0.6) gives (-1, 0). Equal components count as a vertical hit.
        if (std::fabs(h.x) > std::fabs(h.y))
            d = CFPoint(h.x > 0.0f ? -1.0f : 1.0f, 0.0f);
        else
            d = CFPoint(0.0f, h.y > 0.0f ? -1.0f : 1.0f);
        break;
    case CBrickStyleSheetRail::MOVE_BY_COLLISION_NORMAL:
        // The vector is used at its own length, so one that is not of unit length changes the
        // speed too.
        d = CFPoint(-h.x, -h.y);
        break;
    case CBrickStyleSheetRail::MOVE_FACING: {
        // Must be read before the layer gets a random fraction further down, or the facing would
        // be lost. Fraction 0 makes a full turn and leaves d pointing up.
        const float f = pSprite && pSprite->GetNumLayers() > 0 ? pSprite->GetLayer(0)->m_Fraction : 0.0f;
        d = CFPoint(0.0f, -1.0f);
        d.Rotate(kTwoPi * (1.0f - f));
        break;
    }
    default:
        break;
    }
    if (pStyleSheet && pSprite && pSprite->GetNumLayers() > 0)
    {
        // Index 0 means no sequence, and one past the list is ignored; either way the layer keeps
        // its current sequence.
        if (pStyleSheet->m_MovingSequence > 0 &&
            static_cast<unsigned>(pStyleSheet->m_MovingSequence) < g_SequenceList.GetNumItems())
            pSprite->GetLayer(0)->SetSequence(g_SequenceList.GetItem(pStyleSheet->m_MovingSequence));
        pSprite->GetLayer(0)->SetRandomFraction();
    }
    if (pStyleSheet && pSprite) PlayListedSound(pStyleSheet->m_StartMoveSound);
    m_bMoving = 1;
    // Fixed here, so a later change of m_MoveSpeed has no effect until the next start. At 0.35 a
    // sideways move is 13.825 pixels per update and a vertical one 7.7.
    m_Velocity = CFPoint(d.x * m_MoveSpeed * kBrickWidth, d.y * m_MoveSpeed * kBrickHeight);
}

void CBrickRail::PreMotionUpdate()
{
    if (m_bMoving && !IsDestroyed())
    {
        MoveBy(m_Velocity, BRICK_MOVE_HARD, 1, nullptr);
        CBrickStyleSheetRail* pStyleSheet = GetRailStyleSheet();
        CPlayfield* pPlayfield = GetPlayfield();
        const s32 Burst = pStyleSheet ? pStyleSheet->m_MovingParticleGenerator : 0;
        // Asks IsDestroyed again because the move itself may have ended the brick. A positive
        // Burst also implies that pStyleSheet is not null.
        if (pPlayfield && !IsDestroyed() && Burst > 0 &&
            static_cast<unsigned>(Burst) < g_ParticleGeneratorInfoList.GetNumItems())
            pPlayfield->SpawnSparksAtSprite(GetSprite(), g_ParticleGeneratorInfoList.GetItem(Burst), pStyleSheet);
    }
    CBrickBasicDestructible::PreMotionUpdate();
}

int CBrickRail::OnHitByBallOrShot(CHitterOfBricks*, const CFPoint& HitVector)
{
    StartMoving(HitVector);
    return 0;
}

void CBrickRail::OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, int Mode)
{
    if (Mode == BRICK_MOVE_SOFT) return;
    if (!m_bMoving)
    {
        // The reversed push points back at the pusher, as StartMoving expects. A push of (5, 0)
        // gives (-1, 0), which a side-hit brick answers by moving right, onwards with the push.
        CFPoint h(-Delta.x, -Delta.y);
        h.Normalize();
        StartMoving(h);
    }
    if (pMover) pMover->Destroy(nullptr, 0);
}

void CBrickRail::ResolveBlock(CBrickBase* pOther, CFPoint* pRemaining, int Mode)
{
    CBrickStyleSheetRail* pStyleSheet = GetRailStyleSheet();
    // Smashing needs a moving brick without the shove option; a missing style sheet counts as no
    // shoving. The remaining movement is left as it was.
    if (m_bMoving && !(pStyleSheet && pStyleSheet->m_bShoveBricks))
    {
        pOther->Destroy(nullptr, 0);
        return;
    }
    CBrickBase::ResolveBlock(pOther, pRemaining, Mode);
}

void CBrickRail::DestroySelf()
{
    // Tests only the motion flag, so a brick that has started ignores this call until it is
    // attached again.
    if (!m_bMoving) CBrickBasicDestructible::DestroySelf();
}
