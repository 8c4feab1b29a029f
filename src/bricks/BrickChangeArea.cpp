// The change-area brick and its style sheet.
#include "bricks/BrickChangeArea.h"

#include "blit/BlitType.h"
#include "bricks/ChangeSelfPlugIn.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/BrickInfo.h"
#include "game/GameClock.h"
#include "game/Playfield.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "sprites/SpriteOutline.h"

#include <cmath>

// A brick that, when destroyed, schedules a change for the destructible bricks in an ellipse
// around it. The style sheet holds the area, the delay and the decorations, while the style to
// change to is stored on each brick. GetTarget turns that index into a style sheet, and the
// picture, the collision and grid polygons and the scheduled change all depend on it. OnDestroyed
// plays the family's effects and then calls ChangeBricksInArea, which measures from the sprite's
// position and so needs the sprite still attached. Nearby bricks are only given a delayed action
// there, with a delay that grows with distance.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetChangeArea, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickChangeArea, CBrickBasicDestructible, 1.0f)

namespace
{
// The only m_BrickType value that InitFromBrickInfo of this style sheet accepts.
const s32 kExplodingRecord = 6;
} // namespace

void CBrickStyleSheetChangeArea::DeclareProperties()
{
    using C = CBrickStyleSheetChangeArea;
    auto AddFloat = [](const char* Name, const char* Units, int Offset, float Default) {
        ADD_PROPERTY(
            C, JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, 0.0f, 0.0f, 0.0f));
    };
    // The defaults of these three repeat the initialisers in the class, so change both together.
    AddFloat("Delay", "Seconds", JMEMBER_OFFSET(C, m_Delay), 0.25f);
    AddFloat("Change X Radius", "pixels", JMEMBER_OFFSET(C, m_ChangeXRadius), 60.0f);
    AddFloat("Change Y Radius", "pixels", JMEMBER_OFFSET(C, m_ChangeYRadius), 60.0f);
    ADD_PROPERTY(C,
                 JNEW CBrickChoiceProperty("Idle Particle Generator", JMEMBER_OFFSET(C, m_IdleParticleGenerator), 4, 0,
                                           &g_ParticleGeneratorInfoList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Overlay Sequence", JMEMBER_OFFSET(C, m_OverlaySequence), 4, 0,
                                              &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickStyleSheetChangeArea::CBrickStyleSheetChangeArea()
{
    InitializeProperties();
}

CBrickStyleSheetChangeArea::~CBrickStyleSheetChangeArea()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetChangeArea::GetBrickClassInfo()
{
    return CBrickChangeArea::SGetClassInfo();
}

// Only the family's fields come from the record. The delay, the radii, the idle generator and the
// overlay keep the values they had before the call.
bool CBrickStyleSheetChangeArea::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    if (pInfo->m_BrickType != kExplodingRecord || pInfo->GetProblem().IsNotEmpty()) return false;
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    return true;
}

void CBrickChangeArea::DeclareProperties()
{
    using C = CBrickChangeArea;
    // Declared on the brick and not on its style sheet, so two bricks sharing one style sheet can
    // change their surroundings into different styles. With no default named, a new brick has no
    // target.
    CBrickChoiceProperty* p =
        JNEW CBrickChoiceProperty("Change To Brick Style", JMEMBER_OFFSET(C, m_ChangeToStyleSheetIndex), 4, 0,
                                  CBrickStyleSheetArray::Instance(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    p->SetAlwaysWrite(0);
    ADD_PROPERTY(C, p);
}

CBrickChangeArea::CBrickChangeArea()
{
    InitializeProperties();
}

CBrickChangeArea::~CBrickChangeArea()
{
    DestroyProperties();
}

// Looks the index up on every call, so a changed array or index takes effect at once. Index 0
// stands for none and is never returned: with 12 items, 1 to 11 are valid and 12 gives null. The
// test for <= 0 comes first, so a negative index never reaches the unsigned cast.
CBrickStyleSheet* CBrickChangeArea::GetTarget() const
{
    CBrickStyleSheetArray* pArray = CBrickStyleSheetArray::Instance();
    if (m_ChangeToStyleSheetIndex <= 0 || static_cast<unsigned>(m_ChangeToStyleSheetIndex) >= pArray->GetNumItems())
        return nullptr;
    return pArray->GetItem(m_ChangeToStyleSheetIndex);
}

// The polygon returned belongs to the target style sheet and is shared by every brick using it, so
// a caller must neither free it nor alter it for one brick. A target without points falls back to
// the family's polygon.
CPolygon2D* CBrickChangeArea::GetCollisionPolygon(CSprite* pSprite)
{
    CBrickStyleSheet* pTarget = GetTarget();
    if (pTarget && pTarget->m_CollisionPoly.GetNumPoints() > 0) return &pTarget->m_CollisionPoly;
    return CBrickBasicDestructible::GetCollisionPolygon(pSprite);
}

void CBrickChangeArea::OnAttachedToSprite()
{
    CBrickBasicDestructible::OnAttachedToSprite();
    CBrickStyleSheet* pTarget = GetTarget();
    CLayeredSprite* pSprite = GetLayeredSprite();
    // While the editor shows the layout the brick keeps its own picture, and DrawEditorOverlay
    // blends the target's picture over it.
    if (g_bShowingLayoutInEditor || !pTarget || !pSprite) return;
    if (CSequence* pLook = pTarget->GetPrimarySequence())
    {
        // The family adds no layer when this brick's own style sheet has no sequence. Adding one
        // here makes sure that layer 0 exists for the calls below.
        if (pSprite->GetNumLayers() == 0) pSprite->AddLayer(pLook);
        pSprite->GetLayer(0)->SetSequence(pLook);
        pSprite->GetLayer(0)->SetRandomFraction();
    }
    const CBrickStyleSheetChangeArea* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetChangeArea>();
    // The overlay is layer 1: without a look of its own underneath there is no overlay either.
    CSequence* pOverlay = pStyleSheet ? GetListedSequence(pStyleSheet->m_OverlaySequence) : nullptr;
    if (pOverlay && pSprite->GetNumLayers() == 1) pSprite->AddLayer(pOverlay);
}

void CBrickChangeArea::Update(CSprite* pWhich, int Context)
{
    CLayeredSprite* pSprite = GetLayeredSprite();
    // The sprite passed in must be the brick's own, otherwise the overlay would advance and the
    // sparks would spawn on behalf of another sprite.
    if (pWhich == GetSprite() && pSprite)
    {
        // Layer 1 is the overlay. Layer 0 is advanced by PreMotionUpdate, so looping it here too
        // would run it at double speed.
        if (pSprite->GetNumLayers() > 1) pSprite->GetLayer(1)->UpdateLooping();
        const CBrickStyleSheetChangeArea* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetChangeArea>();
        CPlayfield* pPlayfield = GetPlayfield();
        // Without a generator named there is no burst.
        CParticleGeneratorInfo* pGenerator =
            pStyleSheet ? GetListedParticleGenerator(pStyleSheet->m_IdleParticleGenerator) : nullptr;
        if (pGenerator && pPlayfield && (pSprite->m_Flags & SPRITE_FLAG_VISIBLE))
            pPlayfield->SpawnSparksAtSprite(pSprite, pGenerator, nullptr);
    }
    // The base cycle runs last and nothing of the brick is used after it, which matters because a
    // plug-in run there can end with the brick gone.
    CBrickBasicDestructible::Update(pWhich, Context);
}

void CBrickChangeArea::DrawEditorOverlay(CBrickEditorDrawInfo* pInfo)
{
    CBrickBasicDestructible::DrawEditorOverlay(pInfo);
    const CBrickStyleSheetChangeArea* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetChangeArea>();
    if (!pInfo || !pInfo->m_pDest || !pInfo->m_pSprite) return;
    if (pStyleSheet && pInfo->m_bSelected && pInfo->m_OutlineAlpha != 0)
    {
        const u32 kGrowth = 6;
        // The phase runs from 0 to 65. The circle grows over the first 6 counts and then stays
        // full: phase 3 gives a scale of 0.5, so a radius of 60 is drawn as 30.
        const u32 Phase = pInfo->m_FrameCounter % (kGrowth + 60);
        const float Scale = Phase <= kGrowth ? static_cast<float>(Phase) / kGrowth : 1.0f;
        DrawCircle(pInfo->m_pDest, pInfo->m_pSprite->m_Position, Scale * pStyleSheet->m_ChangeXRadius,
                   CColor(0, 255, 0, static_cast<u8>(pInfo->m_OutlineAlpha)));
    }
    CBrickStyleSheet* pTarget = GetTarget();
    CSequence* pLook = pTarget ? pTarget->GetPrimarySequence() : nullptr;
    CFrame* pFrame = pLook ? pLook->GetFrame(0) : nullptr;
    CBlitType* pBlit = pLook ? pLook->GetBlitType() : nullptr;
    // Leaves before the blend level is touched, so no path can return with it altered.
    if (!pFrame || !pBlit) return;
    // The blit type comes from the target's sequence, not from this brick, so its level is put
    // back after drawing. Otherwise the fade would show on other users of the sequence and
    // multiply up from call to call.
    const float Saved = pBlit->GetBlendLevel();
    // Runs from 0 to just under 2 every two seconds and is capped at 1 below: 500 ms gives 0.5,
    // and 1500 ms gives 1.5, which becomes 1. Multiplying by the saved level keeps that level as
    // the maximum.
    const float Fade = static_cast<float>(GetAnimationMilliseconds() % 2000) * 0.001f;
    pBlit->SetBlendLevel(Saved * (Fade > 1.0f ? 1.0f : Fade));
    pInfo->m_pDest->BlitClipped(pFrame, pInfo->m_pSprite->m_DrawX, pInfo->m_pSprite->m_DrawY, pBlit);
    pBlit->SetBlendLevel(Saved);
}

// Clears only bit 0 and passes the other flags through, so Flags of 3 arrive at the family as 2.
EBrickDestroyed CBrickChangeArea::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    // The change is always seen and heard, even when the destruction asked to be quiet.
    CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags & ~1u);
    ChangeBricksInArea();
    return EBrickDestroyed::GoOn;
}

void CBrickChangeArea::ChangeBricksInArea()
{
    const CBrickStyleSheetChangeArea* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetChangeArea>();
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pStyleSheet || !pPlayfield || !GetSprite()) return;
    const float X = pStyleSheet->m_ChangeXRadius;
    const float Y = pStyleSheet->m_ChangeYRadius;
    // An area with no extent changes nothing (and a radius of 0 is never divided by).
    if (!(X > 0.0f) || !(Y > 0.0f)) return;
    const CFPoint Center = GetSprite()->m_Position;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite;)
    {
        // Read before the brick is handled, so the walk does not depend on the current sprite
        // staying in the list.
        CSprite* pNext = pSprite->pNext;
        CBrickBase* pBrick = GetBrick(pSprite);
        pSprite = pNext;
        if (!pBrick || pBrick == this || pBrick->IsDestroyed()) continue;
        const CFPoint d = pBrick->GetSprite()->m_Position - Center;
        // Stretches y so that the ellipse becomes a circle of radius X. With radii of 60 and 30, a
        // brick 30 pixels straight below gives e.y = 60, which is exactly on the rim and still
        // counts as inside.
        const CFPoint e(d.x, d.y * X / Y);
        const float Distance2 = e.x * e.x + e.y * e.y;
        if (Distance2 > X * X || !CanChangeBrick(pBrick) || !pBrick->IsDestructible()) continue;
        // The delay is the fraction of the way to the rim times m_Delay: with the defaults, a
        // brick 30 pixels to the side waits 0.125 s and one at 60 pixels the full 0.25 s.
        ScheduleChange(pBrick, pStyleSheet->m_Delay * (std::sqrt(Distance2) / X));
    }
}

// Uses AddPlugIn of the container, which is not the brick's own AddPlugIn: that one goes through
// SetPlugIns and would replace the plug-ins already there.
void CBrickChangeArea::ScheduleChange(CBrickBase* pBrick, float Seconds)
{
    if (GetTarget())
        pBrick->m_PlugIns.AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(Seconds, m_ChangeToStyleSheetIndex));
    else
        pBrick->DestroyAfterDelay(Seconds);
}

// Same rule as GetCollisionPolygon: the target's polygon when it has points, else the family's,
// and the pointer stays owned by the style sheet.
const CPolygon2D* CBrickChangeArea::GetGridPolygon() const
{
    const CBrickStyleSheet* pTarget = GetTarget();
    if (pTarget && pTarget->m_GridPolygon.GetNumPoints() > 0) return &pTarget->m_GridPolygon;
    return CBrickBasicDestructible::GetGridPolygon();
}
