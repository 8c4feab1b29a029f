// The fish behaviour.
#include "sprites/Fish.h"

#include "frames/Sequence.h"
#include "math/Random.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"

// Swims a sprite horizontally across the field with a sequence for each direction. OnAttached
// resolves both sequences and adds the layer, then lets Respawn choose side, height and speed;
// Update loops the animation and calls Respawn again once the fish has left the strip. Respawn
// relies on the sequences and the layer being there, so that order matters. The index lookup at
// the top is shared with the other background behaviours.
IMPLEMENT_CLASS_INFO(CFishAI, CSpriteAIBackground, 1.0f)

namespace
{
// The strip a fish may swim on; leaving it brings the fish back.
constexpr float kStripLeft = -100.0f;
// The right edge of the field, 626, plus the same margin of 100 as on the left.
constexpr float kStripRight = 726.0f;
} // namespace

CSequence* LookUpBackgroundSequence(s32 Index)
{
    // The sign is tested before the cast to unsigned. Index 0 is an ordinary entry here; a caller
    // to whom 0 means none has to test for it first, as the flock's Draw does.
    if (Index < 0 || static_cast<u32>(Index) >= g_SequenceList.GetNumItems()) return nullptr;
    return g_SequenceList.GetItem(Index);
}

void CFishAI::DeclareProperties()
{
    using C = CFishAI;
    ADD_PROPERTY(C, JNEW CListProperty("Left Sequence", JMEMBER_OFFSET(C, m_LeftSequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CListProperty("Right Sequence", JMEMBER_OFFSET(C, m_RightSequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    auto AddFloat = [](const char* Name, const char* Units, int Offset, float Default) {
        ADD_PROPERTY(
            C, JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, 0.0f, 0.0f, 0.0f));
    };
    // The speeds are ranged as they are read: a speed from data drives the position.
    auto AddSpeed = [](const char* Name, int Offset, float Default) {
        ADD_PROPERTY(C, JNEW CFloatProperty(Name, "Pixels Per Second", Offset, 4, 0, EDIT_MODE_EDITABLE, Default,
                                            nullptr, -kMaxSpeed, kMaxSpeed, 0.0f));
    };
    AddSpeed("Minimum Speed", JMEMBER_OFFSET(C, m_MinSpeed), 30.0f);
    AddSpeed("Maximum Speed", JMEMBER_OFFSET(C, m_MaxSpeed), 50.0f);
    AddFloat("Min Distance From Bottom", "Pixels", JMEMBER_OFFSET(C, m_MinDistanceFromBottom), 100.0f);
}

CFishAI::CFishAI()
{
    InitializeProperties();
}

CFishAI::~CFishAI()
{
    DestroyProperties();
}

void CFishAI::OnAttached(CSprite* pSprite)
{
    pSprite->m_Friction = 1.0f;
    m_pLeftSequence = LookUpBackgroundSequence(m_LeftSequence);
    m_pRightSequence = LookUpBackgroundSequence(m_RightSequence);
    auto* pLayered = dynamic_cast<CLayeredSprite*>(pSprite);
    if (pLayered)
    {
        // The right-facing sequence only fills the layer for now; Respawn below replaces it to
        // suit the direction it draws.
        pLayered->AddLayer(m_pRightSequence);
        pLayered->GetLayer(0)->SetRandomFraction();
    }
    Respawn(pSprite, true);
}

void CFishAI::Respawn(CSprite* pSprite, bool bAnywhere)
{
    const float Offset = g_Random2.GetRandomFloat(-160.0f, -30.0f);
    // Bounds the height to 40 down to 500 with the default distance of 100; y grows downwards.
    const float Height = g_Random2.GetRandomFloat(40.0f, 600.0f - m_MinDistanceFromBottom);
    const bool bFromLeft = g_Random2.GetRandom(10) < 5;
    const float Base = bFromLeft ? 0.0f : static_cast<float>(kScoreBoardPlayArea.right);
    const float Direction = bFromLeft ? 1.0f : -1.0f;
    auto* pLayered = dynamic_cast<CLayeredSprite*>(pSprite);
    if (pLayered && pLayered->GetNumLayers() > 0)
        pLayered->GetLayer(0)->SetSequence(bFromLeft ? m_pRightSequence : m_pLeftSequence);
    // Offset is negative, and Direction mirrors it to the outside of either edge: -50 gives X =
    // -50 on the left, and 50 + 626 = 676 on the right.
    float X = Offset * Direction + Base;
    // Only the position changes; the direction and sequence drawn above still hold, so a first
    // fish may start in mid-screen.
    if (bAnywhere) X = g_Random2.GetRandomFloat(kStripLeft, kStripRight);
    const float Speed = g_Random2.GetRandomFloat(m_MinSpeed, m_MaxSpeed);
    // Converts to pixels per update: 30 per second become 0.5. A negative speed would make the
    // fish swim tail first, since the sequence follows Direction and not the sign of the speed.
    pSprite->m_Velocity = CFPoint(Speed * (1.0f / 60.0f) * Direction, 0.0f);
    pSprite->SetPosition(CFPoint(X, Height));
}

void CFishAI::Update(CSprite* pWhich, int)
{
    if (CSpriteLayer* pLayer = GetAnimatedLayer(pWhich)) pLayer->UpdateLooping();
    const float X = pWhich->m_Position.x;
    if (X > kStripRight || X < kStripLeft) Respawn(pWhich, false);
}
