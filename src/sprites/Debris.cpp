// Random debris and interval animations.
#include "sprites/Debris.h"

#include "foundation/Rect.h"
#include "frames/Sequence.h"
#include "math/Polygon2D.h"
#include "math/Random.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/Formula.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/Background.h"
#include "sprites/Fish.h"
#include "sprites/LayeredSprite.h"

// Drives two kinds of scenery sprite. Debris gets a random place and velocity when attached, and
// its update sends it back in at the opposite edge with a new velocity once it has left the area.
// The interval animation stands at a fixed point and alternates between counting down and playing
// its sequence through once. Both add layer 0 in OnAttached and fetch it again through
// GetAnimatedLayer on each update, so OnAttached has to come first; both draw their random numbers
// from g_Random2.
IMPLEMENT_CLASS_INFO(CRandomDebrisAI, CSpriteAIBackground, 1.0f)
IMPLEMENT_CLASS_INFO(CAnimateAtInterval, CSpriteAIBackground, 1.0f)

namespace
{
// Read only while debris is being attached, so a hook set later does not move debris that is
// already placed. While it is null, the path reference is ignored.
BackgroundBrickFinder g_pBrickFinder = nullptr;

void PlaceAt(CSprite* pSprite, int X, int Y)
{
    pSprite->SetPosition(CFPoint(static_cast<float>(X), static_cast<float>(Y)));
}

} // namespace

void SetBackgroundBrickFinderHook(BackgroundBrickFinder pHook)
{
    g_pBrickFinder = pHook;
}

void CRandomDebrisAI::DeclareProperties()
{
    using C = CRandomDebrisAI;
    ADD_PROPERTY(C, JNEW CListProperty("Sequence", JMEMBER_OFFSET(C, m_Sequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CPObjectProperty("Path To Confine To", JMEMBER_OFFSET(C, m_pPathToConfineTo), sizeof(void*), 0,
                                          CObject::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    // Range 0 is none; the speeds are ranged as they are read: a speed from data drives the position.
    auto AddFloat = [](const char* Name, const char* Units, int Offset, float Default, bool bDegrees, float Range) {
        CFloatProperty* p =
            JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, -Range, Range, 0.0f);
        ADD_PROPERTY(C, p);
        // The formula shows and edits the angle in degrees, while the field and the default above
        // stay in radians: 6.2831860 appears as 360.
        if (bDegrees) p->SetFormula(&g_RadiansToDegreesFormula, "Deg");
    };
    AddFloat("Min Speed", "Pixels Per Second", JMEMBER_OFFSET(C, m_MinSpeed), 0.0f, false, kMaxSpeed);
    AddFloat("Max Speed", "Pixels Per Second", JMEMBER_OFFSET(C, m_MaxSpeed), 5.0f, false, kMaxSpeed);
    AddFloat("Min Angle", nullptr, JMEMBER_OFFSET(C, m_MinAngle), 0.0f, true, 0.0f);
    AddFloat("Max Angle", nullptr, JMEMBER_OFFSET(C, m_MaxAngle), 6.2831860f, true, 0.0f);
}

CRandomDebrisAI::CRandomDebrisAI()
{
    InitializeProperties();
}

CRandomDebrisAI::~CRandomDebrisAI()
{
    DestroyProperties();
}

// Speeds are stored per second but the velocity is per update, hence the division by 60: 30 pixels
// per second become 0.5 per update. The vector starts out pointing right and is then rotated by
// the random angle, so a negative speed moves against that angle.
void CRandomDebrisAI::PickVelocity(CSprite* pSprite) const
{
    const float Speed = g_Random2.GetRandomFloat(m_MinSpeed * (1.0f / 60.0f), m_MaxSpeed * (1.0f / 60.0f));
    const float Angle = g_Random2.GetRandomFloat(m_MinAngle, m_MaxAngle);
    CFPoint Velocity(Speed, 0.0f);
    Velocity.Rotate(Angle);
    pSprite->m_Velocity = Velocity;
}

void CRandomDebrisAI::OnAttached(CSprite* pSprite)
{
    pSprite->m_Friction = 1.0f;
    PickVelocity(pSprite);
    // These stay as they are when the finder is unset or finds nothing, and the sprite then starts
    // anywhere in the field.
    CPolygon2D* pPolygon = nullptr;
    CPoint Center;
    if (g_pBrickFinder && g_pBrickFinder(m_pPathToConfineTo, &pPolygon, &Center) && pPolygon)
    {
        // The rectangle is in screen coordinates because the centre is passed in, whereas
        // IsPointInside below wants coordinates relative to the centre, so the centre is
        // subtracted again there.
        const CRect Rect =
            pPolygon->GetBoundingRect(CFPoint(static_cast<float>(Center.x), static_cast<float>(Center.y)));
        int X = 0;
        int Y = 0;
        // Rejection sampling: up to 100 random points are tested against the polygon. The 101st is
        // taken untested, so a very thin or empty polygon cannot hang the loop; the sprite then
        // merely lies somewhere in the bounding rectangle.
        for (int Try = 0; Try <= 100; ++Try)
        {
            X = g_Random2.GetRandomInRange(Rect.left, Rect.right);
            Y = g_Random2.GetRandomInRange(Rect.top, Rect.bottom);
            if (Try < 100 &&
                pPolygon->IsPointInside(static_cast<float>(X - Center.x), static_cast<float>(Y - Center.y)))
                break;
        }
        PlaceAt(pSprite, X, Y);
    }
    else
    {
        const int X = g_Random2.GetRandomInRange(0, kScoreBoardPlayArea.right);
        const int Y = g_Random2.GetRandomInRange(0, 480);
        PlaceAt(pSprite, X, Y);
    }
    if (auto* pLayered = dynamic_cast<CLayeredSprite*>(pSprite))
    {
        pLayered->AddLayer(LookUpBackgroundSequence(m_Sequence));
        pLayered->GetLayer(0)->SetRandomFraction();
    }
}

void CRandomDebrisAI::Update(CSprite* pWhich, int)
{
    if (CSpriteLayer* pLayer = GetAnimatedLayer(pWhich)) pLayer->UpdateLooping();
    // The limits lie 100 pixels outside the field (626 + 100 = 726 on the right), so a sprite is
    // moved while out of view. The comparisons are strict, so one placed exactly at -100 or 726
    // does not trip the opposite test at once. The new velocity may point outwards again, which
    // sends the sprite across on a later update.
    if (pWhich->m_Position.x > 726.0f)
    {
        PickVelocity(pWhich);
        PlaceAt(pWhich, -100, g_Random2.GetRandomInRange(0, 480));
    }
    if (pWhich->m_Position.x < -100.0f)
    {
        PickVelocity(pWhich);
        PlaceAt(pWhich, 726, g_Random2.GetRandomInRange(0, 480));
    }
    if (pWhich->m_Position.y > 580.0f)
    {
        PickVelocity(pWhich);
        PlaceAt(pWhich, g_Random2.GetRandomInRange(0, kScoreBoardPlayArea.right), -100);
    }
    if (pWhich->m_Position.y < -100.0f)
    {
        PickVelocity(pWhich);
        PlaceAt(pWhich, g_Random2.GetRandomInRange(0, kScoreBoardPlayArea.right), 580);
    }
}

void CAnimateAtInterval::DeclareProperties()
{
    using C = CAnimateAtInterval;
    ADD_PROPERTY(C, JNEW CListProperty("Sequence", JMEMBER_OFFSET(C, m_Sequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(
        C, JNEW CPointProperty("Position", JMEMBER_OFFSET(C, m_Position), sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 0, 0));
    // The lower range of 0 keeps the wait from being negative by itself; only the variation can
    // make it so.
    ADD_PROPERTY(C, JNEW CFloatProperty("Time Between Animations", "Second", JMEMBER_OFFSET(C, m_TimeBetweenAnimations),
                                        4, 0, EDIT_MODE_EDITABLE, 5.0f, nullptr, 0.0f, 100000000.0f, 0.5f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Time Variation", "Second", JMEMBER_OFFSET(C, m_TimeVariation), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 9999999.0f, 0.5f));
    ADD_PROPERTY(C,
                 JNEW CFloatProperty("Time Until Next Animation", nullptr, JMEMBER_OFFSET(C, m_TimeUntilNextAnimation),
                                     4, 0, EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 0.0f, 0.0f));
}

CAnimateAtInterval::CAnimateAtInterval()
{
    InitializeProperties();
}

CAnimateAtInterval::~CAnimateAtInterval()
{
    DestroyProperties();
}

void CAnimateAtInterval::OnAttached(CSprite* pSprite)
{
    pSprite->m_Friction = 1.0f;
    PlaceAt(pSprite, m_Position.x, m_Position.y);
    if (auto* pLayered = dynamic_cast<CLayeredSprite*>(pSprite))
    {
        pLayered->AddLayer(LookUpBackgroundSequence(m_Sequence));
        pLayered->GetLayer(0)->SetFraction(0.0f);
    }
    // The first wait leaves out m_TimeBetweenAnimations, so that the first play comes early. With
    // a variation of 2 it lies between -2 and 2 seconds, and a negative result starts playing on
    // the first update.
    m_TimeUntilNextAnimation = g_Random2.GetRandomFloat(-m_TimeVariation, m_TimeVariation);
}

// The sign of the timer is the whole state: from 0 up it is waiting, below 0 it is playing. The
// countdown leaves it just under 0, and it stays there until the animation has finished and a new
// wait is set.
void CAnimateAtInterval::Update(CSprite* pWhich, int)
{
    if (m_TimeUntilNextAnimation >= 0.0f)
    {
        m_TimeUntilNextAnimation -= 1.0f / 60.0f;
        return;
    }
    CSpriteLayer* pLayer = GetAnimatedLayer(pWhich);
    // Without an animated layer there is nothing to finish, so the timer is simply set again.
    if (!pLayer || pLayer->UpdateOnce())
    {
        if (pLayer) pLayer->SetFraction(0.0f);
        // With 5 seconds and a variation of 1 the wait is 4 to 6 seconds. A variation larger than
        // the base time can give a negative wait, and the animation then repeats without a pause.
        m_TimeUntilNextAnimation =
            m_TimeBetweenAnimations + g_Random2.GetRandomFloat(-m_TimeVariation, m_TimeVariation);
    }
}
