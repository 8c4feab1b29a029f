// The speed-change brick and its style sheet.
#include "bricks/BrickSpeedChange.h"

#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickChoiceProperty.h"
#include "game/Playfield.h"
#include "math/Polygon2D.h"
#include "properties/Polygon2DProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"

#include <algorithm>
#include <cmath>

// Implements a brick that gives a passing ball a timed speed factor and sets or ends its particle
// trail. OnHitByBallOrShot does the work and then starts m_Cooldown, which PreMotionUpdate counts
// down; until it reaches 0, further hits do nothing. The factor, sound and particles come from the
// style sheet, but the boost time belongs to the single brick, so bricks sharing a style can
// differ in it.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetSpeedChange, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickSpeedChange, CBrickBase, 1.0f)

namespace
{
// In updates: 60 seconds at 60 updates each. GetBoostUpdates also uses it as a bound on the
// seconds, which keeps the multiplication by 60 well inside a u32.
const u32 kLongestBoost = 3600;
} // namespace

// ---- The style sheet ----------------------------------------------------------------------------------------------

void CBrickStyleSheetSpeedChange::DeclareProperties()
{
    using C = CBrickStyleSheetSpeedChange;
    // Static because the properties keep only a pointer to their default, so the polygons must
    // outlive this call.
    static const CPolygon2D s_Collision = MakeClosedRectangle(10.875f, -11.0f, 11.0f);
    static const CPolygon2D s_Grid = MakeClosedRectangle(11.0f, -20.0f, 20.0f);
    if (auto* p = dynamic_cast<CPolygon2DProperty*>(
            SGetClassInfo()->FindPropertyByOffset(JMEMBER_OFFSET(C, m_CollisionPoly))))
        p->m_pDefault = &s_Collision;
    if (auto* p =
            dynamic_cast<CPolygon2DProperty*>(SGetClassInfo()->FindPropertyByOffset(JMEMBER_OFFSET(C, m_GridPolygon))))
        p->m_pDefault = &s_Grid;
    auto AddChoice = [](const char* Name, int Offset, CVirtualArray* pList) {
        ADD_PROPERTY(C, JNEW CBrickChoiceProperty(Name, Offset, 4, 0, pList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    };
    AddChoice("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), &g_SequenceList);
    AddChoice("Speed Change/Sound", JMEMBER_OFFSET(C, m_Sound), &g_SoundList);
    ADD_PROPERTY(C, JNEW CFloatProperty("Speed Change/Multiplier", "X", JMEMBER_OFFSET(C, m_Multiplier), 4, 0,
                                        EDIT_MODE_EDITABLE, 1.0f, nullptr, 0.0f, 0.0f, 0.0f));
    AddChoice("Speed Change/Particle Gen To Give To Ball", JMEMBER_OFFSET(C, m_BallParticleGenerator),
              &g_ParticleGeneratorInfoList);
    AddChoice("Particles/Activation Particle Gen", JMEMBER_OFFSET(C, m_ActivationParticleGenerator),
              &g_ParticleGeneratorInfoList);
}

CBrickStyleSheetSpeedChange::CBrickStyleSheetSpeedChange()
{
    InitializeProperties();
    // The base set its own rectangles before this class's defaults were in place.
    SetPropertiesToDefaults();
}

CBrickStyleSheetSpeedChange::~CBrickStyleSheetSpeedChange()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetSpeedChange::GetBrickClassInfo()
{
    return CBrickSpeedChange::SGetClassInfo();
}

// ---- The brick ----------------------------------------------------------------------------------------------------

void CBrickSpeedChange::DeclareProperties()
{
    using C = CBrickSpeedChange;
    ADD_PROPERTY(C, JNEW CFloatProperty("Speed Boost Time", "seconds", JMEMBER_OFFSET(C, m_SpeedBoostTime), 4, 0,
                                        EDIT_MODE_EDITABLE, 2.0f, nullptr, 0.0f, 0.0f, 0.0f));
}

CBrickSpeedChange::CBrickSpeedChange()
{
    InitializeProperties();
}

CBrickSpeedChange::~CBrickSpeedChange()
{
    DestroyProperties();
}

u32 CBrickSpeedChange::GetBoostUpdates(float Seconds)
{
    // A negative time or one no number holds gives the longest boost, never an out-of-range conversion.
    if (!(Seconds >= 0.0f) || !(Seconds < static_cast<float>(kLongestBoost))) return kLongestBoost;
    // Fractions are dropped before the conversion to updates: 2.9 seconds gives 120, not 174.
    // Anything below one second becomes 0 and is raised to 1, and 90 seconds gives 5400, cut to
    // 3600.
    const u32 Updates = static_cast<u32>(std::trunc(Seconds)) * 60u;
    return Updates < 1 ? 1 : (Updates > kLongestBoost ? kLongestBoost : Updates);
}

void CBrickSpeedChange::OnAttachedToSprite()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    // Without a sprite, style sheet or sequence no layer is added, which is why PreMotionUpdate
    // checks the layer count before using layer 0.
    if (pSprite && pStyleSheet)
        if (CSequence* pSequence = pStyleSheet->GetPrimarySequence())
        {
            pSprite->AddLayer(pSequence);
            pSprite->GetLayer(0)->SetRandomFraction();
        }
    // An attached brick is ready for a ball at once, whatever was left of an earlier rest.
    m_Cooldown = 0;
}

void CBrickSpeedChange::PreMotionUpdate()
{
    if (m_Cooldown > 0) --m_Cooldown;
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    if (pSprite && pSprite->GetNumLayers() > 0) pSprite->GetLayer(0)->UpdateLooping();
}

EBrickHit CBrickSpeedChange::OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint&)
{
    CBallAI* pBall = dynamic_cast<CBallAI*>(pHitter);
    // The rest is shared by all balls: a second ball arriving during it gets no boost. Hitters
    // that are not balls leave here too and so do not start it.
    if (m_Cooldown != 0 || !pBall) return EBrickHit::None;
    if (auto* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetSpeedChange>())
    {
        const u32 Updates = GetBoostUpdates(m_SpeedBoostTime);
        // A style sheet may hold any number: not a number changes nothing, and the factor keeps to the range of the
        // gun's ball speed-ups, so a ball neither stops (losing its direction) nor outruns every collision.
        const float Multiplier =
            std::isnan(pStyleSheet->m_Multiplier) ? 1.0f : std::clamp(pStyleSheet->m_Multiplier, 0.1f, 10.0f);
        // The clamp turns 0 or -3 into 0.1 and 50 into 10. The time goes along with the factor, so
        // this brick does not have to end the boost itself.
        pBall->SetSpeedChange(Multiplier, static_cast<int>(Updates));
        // Without a generator of its own, the brick ends any trail the ball still carries.
        const s32 Generator = pStyleSheet->m_BallParticleGenerator;
        // The trail lasts half the boost, 60 updates for the default 2 seconds.
        if (Generator > 0)
            pBall->SetTrail(Generator, static_cast<int>(Updates / 2));
        else
            pBall->SetTrail(0, 0);
        // Sound and sparks need the sprite; the ball's change above does not.
        if (GetSprite())
        {
            PlayListedSound(pStyleSheet->m_Sound);
            CParticleGeneratorInfo* pBurst = GetListedParticleGenerator(pStyleSheet->m_ActivationParticleGenerator);
            if (CPlayfield* pPlayfield = GetPlayfield(); pPlayfield && pBurst)
                pPlayfield->SpawnSparksAtSprite(GetSprite(), pBurst, pStyleSheet);
        }
    }
    // Set even when no matching style sheet was found, so any ball that gets this far starts the
    // rest.
    m_Cooldown = COOLDOWN_UPDATES;
    return EBrickHit::None;
}
