// The exploder brick and its style sheet.
#include "bricks/BrickExploder.h"

#include "frames/Color.h"
#include "frames/FrameInterface.h"
#include "game/BrickInfo.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/Sprite.h"

// Destroying an exploder starts a countdown on the bricks in an ellipse around it, with half-axes
// and delay taken from the style sheet. OnDestroyed plays the base class's break and hands these
// values to DestroyBricksAroundMe. The free functions serve the editor: PreviewFrames turns a
// delay into a growth time, and DrawAreaPreview draws the growing octagon, for this brick and for
// the concussion brick alike.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetExploder, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickExploder, CBrickBasicDestructible, 1.0f)

namespace
{
const s32 kExplodingRecord = 6;
// Shorter delays would destroy the neighbours in the same update as the exploder.
const float kShortestDelay = 0.01f;

// Truncated toward zero; values no pixel can hold are held at a million first.
int TruncPixels(float v)
{
    // The negated comparison also catches NaN, which gives -1000000; casting NaN or a value too
    // large for int would be undefined.
    if (!(v > -1e6f)) return -1000000;
    if (!(v < 1e6f)) return 1000000;
    return static_cast<int>(v);
}
} // namespace

int PreviewFrames(float Seconds)
{
    // 0.1 seconds gives 6 frames and 2 seconds is held at 99. The lower limit of 1 matters because
    // DrawAreaPreview divides by the result.
    const int n = TruncPixels(Seconds * 60.0f);
    return n < 1 ? 1 : (n > 99 ? 99 : n);
}

void DrawAreaPreview(CBrickEditorDrawInfo* pInfo, float X, float Y, float Frames, u8 Red, u8 Green, u8 Blue)
{
    if (!pInfo || !pInfo->m_bSelected || pInfo->m_OutlineAlpha == 0 || !pInfo->m_pDest || !pInfo->m_pSprite) return;
    // With Frames = 6 the cycle is 66 updates long: phase 3 draws at half size, phases 6 to 65 at
    // full size.
    const u32 Phase = pInfo->m_FrameCounter % static_cast<u32>(Frames + 60.0f);
    const float Scale = static_cast<float>(Phase) <= Frames ? static_cast<float>(Phase) / Frames : 1.0f;
    const int cx = TruncPixels(pInfo->m_pSprite->m_Position.x), cy = TruncPixels(pInfo->m_pSprite->m_Position.y);
    const int a = TruncPixels(Scale * X), b = TruncPixels(Scale * Y);
    // 0.707 is about the cosine of 45 degrees, which puts the diagonal corners on the ellipse: a
    // half-axis of 60 gives 42.
    const int a2 = TruncPixels(Scale * X * 0.707f), b2 = TruncPixels(Scale * Y * 0.707f);
    // The ninth point repeats the first, so the eight lines close the outline.
    const int Points[9][2] = {{cx, cy + b},       {cx + a2, cy + b2}, {cx + a, cy},
                              {cx + a2, cy - b2}, {cx, cy - b},       {cx - a2, cy - b2},
                              {cx - a, cy},       {cx - a2, cy + b2}, {cx, cy + b}};
    const CColor Colour(Red, Green, Blue, static_cast<u8>(pInfo->m_OutlineAlpha));
    for (int i = 0; i < 8; ++i)
        pInfo->m_pDest->DrawLine(Points[i][0], Points[i][1], Points[i + 1][0], Points[i + 1][1], Colour);
}

void CBrickStyleSheetExploder::DeclareProperties()
{
    using C = CBrickStyleSheetExploder;
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion X Radius", "pixels", JMEMBER_OFFSET(C, m_ExplosionXRadius), 4, 0,
                                        EDIT_MODE_EDITABLE, 60.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion Y Radius", "pixels", JMEMBER_OFFSET(C, m_ExplosionYRadius), 4, 0,
                                        EDIT_MODE_EDITABLE, 36.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Explosion Delay", "seconds", JMEMBER_OFFSET(C, m_ExplosionDelay), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.1f, nullptr, 0.0f, 500.0f, 0.1f));
}

CBrickStyleSheetExploder::CBrickStyleSheetExploder()
{
    InitializeProperties();
}

CBrickStyleSheetExploder::~CBrickStyleSheetExploder()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetExploder::GetBrickClassInfo()
{
    return CBrickExploder::SGetClassInfo();
}

bool CBrickStyleSheetExploder::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    // Checked before the base class takes anything over, so a refused record leaves the style
    // sheet untouched.
    if (pInfo->m_BrickType != kExplodingRecord || pInfo->GetProblem().IsNotEmpty()) return false;
    CBrickStyleSheetBasicDestructible::InitFromBrickInfo(pInfo);
    return true;
}

void CBrickExploder::DrawEditorOverlay(CBrickEditorDrawInfo* pInfo)
{
    CBrickBasicDestructible::DrawEditorOverlay(pInfo);
    const auto* p = GetStyleSheetAs<CBrickStyleSheetExploder>();
    if (!p) return;
    DrawAreaPreview(pInfo, p->m_ExplosionXRadius, p->m_ExplosionYRadius,
                    static_cast<float>(PreviewFrames(p->m_ExplosionDelay)), 255, 0, 0);
}

void CBrickExploder::OnPushedBy(CBrickBase*, const CFPoint&, EBrickMove Mode)
{
    // Every mode but Soft destroys it within the push itself, with no hitter to credit.
    if (Mode != EBrickMove::Soft) Destroy(nullptr, 0);
}

EBrickDestroyed CBrickExploder::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    // These values stand when the brick has no exploder style sheet.
    float X = 60.0f, Y = 36.0f, Delay = kShortestDelay;
    if (const auto* pExploder = GetStyleSheetAs<CBrickStyleSheetExploder>())
    {
        X = pExploder->m_ExplosionXRadius;
        Y = pExploder->m_ExplosionYRadius;
        Delay = pExploder->m_ExplosionDelay;
    }
    // NaN fails the comparison and takes the shortest delay too.
    if (!(Delay >= kShortestDelay)) Delay = kShortestDelay;
    // The base class's answer is not used: the blast follows and Handled is returned whatever it
    // was.
    CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags);
    DestroyBricksAroundMe(X, Y, Delay);
    return EBrickDestroyed::Handled;
}
