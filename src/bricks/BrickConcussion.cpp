// The concussion-wave brick and its style sheet.
#include "bricks/BrickConcussion.h"

#include "bricks/BrickExploder.h"
#include "game/BrickInfo.h"
#include "game/Playfield.h"
#include "game/SpritesWith.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <cmath>

// Breaking a concussion brick gives the bricks around it one outward nudge, whose strength blends
// linearly from the centre of an ellipse to its rim. The style sheet holds the radii and both
// strengths, and each placed brick scales the strengths by its own multiplier. OnDestroyed lets
// the base class break the brick first, then ApplyConcussionWave walks the playfield's bricks and
// adds a nudge velocity to those in range.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetConcussion, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickConcussion, CBrickBasicDestructible, 1.0f)

namespace
{
const s32 kPushAwayRecord = 13;
} // namespace

void CBrickStyleSheetConcussion::DeclareProperties()
{
    using C = CBrickStyleSheetConcussion;
    auto Add = [](const char* Name, const char* Units, int Offset, float Default) {
        ADD_PROPERTY(
            C, JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, 0.0f, 0.0f, 0.0f));
    };
    Add("Concussion X Radius", "pixels", JMEMBER_OFFSET(C, m_XRadius), 100.0f);
    Add("Concussion Y Radius", "pixels", JMEMBER_OFFSET(C, m_YRadius), 100.0f);
    Add("Force at Wave Center", "pixels/sec", JMEMBER_OFFSET(C, m_CenterForce), 33.3f);
    Add("Force at Wave Edge", "pixels/sec", JMEMBER_OFFSET(C, m_EdgeForce), 0.0f);
    Add("Concussion Delay", "sec/pixel", JMEMBER_OFFSET(C, m_Delay), 0.0025f);
}

CBrickStyleSheetConcussion::CBrickStyleSheetConcussion()
{
    InitializeProperties();
}

CBrickStyleSheetConcussion::~CBrickStyleSheetConcussion()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetConcussion::GetBrickClassInfo()
{
    return CBrickConcussion::SGetClassInfo();
}

bool CBrickStyleSheetConcussion::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    // Tested before the base class reads the record, so a refused record changes nothing in the
    // style sheet.
    if (pInfo->m_BrickType != kPushAwayRecord || pInfo->GetProblem().IsNotEmpty()) return false;
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    return true;
}

void CBrickConcussion::DeclareProperties()
{
    using C = CBrickConcussion;
    CFloatProperty* p = JNEW CFloatProperty("Force Multiplier", nullptr, JMEMBER_OFFSET(C, m_ForceMultiplier), 4, 0,
                                            EDIT_MODE_EDITABLE, 1.0f, nullptr, 0.0f, 10.0f, 0.0f);
    p->SetAlwaysWrite(0);
    ADD_PROPERTY(C, p);
}

CBrickConcussion::CBrickConcussion()
{
    InitializeProperties();
}

CBrickConcussion::~CBrickConcussion()
{
    DestroyProperties();
}

void CBrickConcussion::DrawEditorOverlay(CBrickEditorDrawInfo* pInfo)
{
    CBrickBasicDestructible::DrawEditorOverlay(pInfo);
    const auto* p = GetStyleSheetAs<CBrickStyleSheetConcussion>();
    if (!p) return;
    // The delay is per pixel, so the X radius alone sets the growth time: 0.0025 x 100 pixels is
    // 0.25 seconds, or 15 frames.
    DrawAreaPreview(pInfo, p->m_XRadius, p->m_YRadius, static_cast<float>(PreviewFrames(p->m_Delay * p->m_XRadius)), 0,
                    0, 255);
}

EBrickDestroyed CBrickConcussion::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    const EBrickDestroyed Result = CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags);
    // A destruction that was refused or fully handled by the base class sends no wave.
    if (Result != EBrickDestroyed::GoOn) return Result;
    if (const auto* p = GetStyleSheetAs<CBrickStyleSheetConcussion>())
    {
        ApplyConcussionWave(p->m_XRadius, p->m_YRadius, p->m_CenterForce * m_ForceMultiplier,
                            p->m_EdgeForce * m_ForceMultiplier);
    }
    return EBrickDestroyed::GoOn;
}

void CBrickConcussion::ApplyConcussionWave(float XRadius, float YRadius, float CenterForce, float EdgeForce)
{
    CPlayfield* pPlayfield = GetPlayfield();
    // Both radii are divisors below, so a zero has to leave here.
    if (XRadius == 0.0f || YRadius == 0.0f || !pPlayfield || !GetSprite()) return;
    const CFPoint Center = GetSprite()->m_Position;
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(pPlayfield->m_pBricks))
    {
        if (pBrick == this || pBrick->IsDestroyed()) continue;
        const CFPoint d = pSprite->m_Position - Center;
        // Stretches y so that the ellipse becomes a circle of radius XRadius. With radii 100 and
        // 50, a brick 40 pixels below gets e.y = 80, so t is 0.8 and, with forces 33.3 and 0, the
        // push is about 6.7.
        const CFPoint e(d.x, d.y * XRadius / YRadius);
        const float Distance2 = e.x * e.x + e.y * e.y;
        // Only the sprite's position counts: a brick that merely overlaps the rim is not pushed.
        if (Distance2 > XRadius * XRadius) continue;
        const float t = std::sqrt(Distance2) / XRadius;
        const float Force = (1.0f - t) * CenterForce + t * EdgeForce;
        // The direction comes from the unstretched offset, so the push points straight away from
        // this brick.
        const float Length = std::sqrt(d.x * d.x + d.y * d.y);
        // A brick at the very same place has no direction to go.
        const CFPoint Push = Length > 0.0f ? CFPoint(d.x / Length * Force, d.y / Length * Force) : CFPoint(0.0f, 0.0f);
        pBrick->AddNudgeVelocity(Push);
    }
}
