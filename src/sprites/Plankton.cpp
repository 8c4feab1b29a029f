// The plankton behaviour.
#include "sprites/Plankton.h"

#include "frames/Sequence.h"
#include "math/Random.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/Background.h"
#include "sprites/Fish.h"
#include "sprites/LayeredSprite.h"

// Sets a sprite drifting at a random constant velocity and brings it back at the opposite side
// once it has crossed the right or lower edge. OnAttached does the set-up, choosing velocity,
// place and animation phase; Update then plays the layer and tests the edges, leaving the movement
// itself to the sprite's own motion step. Both draw from g_Random2.
IMPLEMENT_CLASS_INFO(CPlanktonAI, CSpriteAIBackground, 1.0f)

namespace
{
constexpr int kAreaHeight = 480;
} // namespace

void CPlanktonAI::DeclareProperties()
{
    using C = CPlanktonAI;
    ADD_PROPERTY(C, JNEW CListProperty("Sequence", JMEMBER_OFFSET(C, m_Sequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    // The speeds are ranged as they are read: a speed from data drives the position.
    ADD_PROPERTY(C, JNEW CFloatProperty("Min Speed", "Pixels Per Second", JMEMBER_OFFSET(C, m_MinSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 0.0f, nullptr, -kMaxSpeed, kMaxSpeed, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Max Speed", "Pixels Per Second", JMEMBER_OFFSET(C, m_MaxSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 5.0f, nullptr, -kMaxSpeed, kMaxSpeed, 0.0f));
}

CPlanktonAI::CPlanktonAI()
{
    InitializeProperties();
}

CPlanktonAI::~CPlanktonAI()
{
    DestroyProperties();
}

void CPlanktonAI::OnAttached(CSprite* pSprite)
{
    pSprite->m_Friction = 1.0f;
    // Speeds are given per second but the sprite adds its velocity once per update, hence the
    // factor: the default maximum of 5 becomes about 0.083 pixels per update on each axis.
    const float Min = m_MinSpeed * (1.0f / 60.0f);
    const float Max = m_MaxSpeed * (1.0f / 60.0f);
    const float VX = g_Random2.GetRandomFloat(Min, Max);
    const float VY = g_Random2.GetRandomFloat(Min, Max);
    pSprite->m_Velocity = CFPoint(VX, VY);
    const int X = g_Random2.GetRandomInRange(0, kScoreBoardPlayArea.right);
    const int Y = g_Random2.GetRandomInRange(0, kAreaHeight);
    pSprite->SetPosition(CFPoint(static_cast<float>(X), static_cast<float>(Y)));
    if (auto* pLayered = dynamic_cast<CLayeredSprite*>(pSprite))
    {
        pLayered->AddLayer(LookUpBackgroundSequence(m_Sequence));
        // A random phase keeps motes attached together from animating in step.
        pLayered->GetLayer(0)->SetRandomFraction();
    }
}

void CPlanktonAI::Update(CSprite* pWhich, int)
{
    if (CSpriteLayer* pLayer = GetAnimatedLayer(pWhich)) pLayer->UpdateLooping();
    // The other coordinate is drawn afresh, so a mote does not retrace its old line. It lands
    // within the height, so the test below does not fire as well.
    if (pWhich->m_Position.x > static_cast<float>(kScoreBoardPlayArea.right))
        pWhich->SetPosition(CFPoint(0.0f, static_cast<float>(g_Random2.GetRandomInRange(0, kAreaHeight))));
    if (pWhich->m_Position.y > static_cast<float>(kAreaHeight))
        pWhich->SetPosition(
            CFPoint(static_cast<float>(g_Random2.GetRandomInRange(0, kScoreBoardPlayArea.right)), 0.0f));
}
