// The ball plug-ins' base and the look-and-trail family.
#include "game/BallPlugIn.h"

#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/GameClock.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "math/FastMath.h"
#include "properties/ChoiceProperty.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"

// Puts the listed looks, overlay and spark trails onto a ball. The fields are plain indices into
// global lists, looked up again at each use, so an index that yields nothing just leaves that
// effect out. Update sends sparks out behind the ball, Draw lays the overlay on the picture, and
// ApplyLook swaps the sequence of the sprite's first layer. All three reach the ball through
// m_pBall and do nothing until SetBall has set it.
IMPLEMENT_ABSTRACT_CLASS_INFO(CBallPlugIn, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CBallPlugInType1, CBallPlugIn, 0.0f)

namespace
{
const float kTwoPi = 6.2831855f;
const float kPi = 3.1415927f;

} // namespace

void CBallPlugInType1::DeclareProperties()
{
    using C = CBallPlugInType1;
    const struct
    {
        const char* Name;
        int Offset;
        CObjectFileArray* pList;
    } Lists[] = {
        {"Bounce Sound", JMEMBER_OFFSET(C, m_BounceSound), &g_SoundList},
        {"Small Bounce Sound", JMEMBER_OFFSET(C, m_SmallBounceSound), &g_SoundList},
        {"Overlay Sequence", JMEMBER_OFFSET(C, m_OverlaySequence), &g_SequenceList},
        {"Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), &g_SequenceList},
        {"Small Primary Sequence", JMEMBER_OFFSET(C, m_SmallPrimarySequence), &g_SequenceList},
        {"Particle Generator", JMEMBER_OFFSET(C, m_ParticleGenerator), &g_ParticleGeneratorInfoList},
        {"Additional Particle Generator", JMEMBER_OFFSET(C, m_AdditionalParticleGenerator),
         &g_ParticleGeneratorInfoList},
        {"Small Particle Generator", JMEMBER_OFFSET(C, m_SmallParticleGenerator), &g_ParticleGeneratorInfoList},
    };
    // Size 4 matches the s32 index fields, so a field of another width can't simply join this
    // table.
    for (const auto& Entry : Lists)
        ADD_PROPERTY(C, JNEW CListProperty(Entry.Name, Entry.Offset, 4, 0, Entry.pList, EDIT_MODE_EDITABLE, nullptr,
                                           nullptr, 0));
}

CBallPlugInType1::CBallPlugInType1()
{
    // Runs before the look-up below, so that setting up the properties can't overwrite the small
    // look chosen there.
    InitializeProperties();
    // The small look defaults to the plain small ball, so a small ball keeps its size when the plug-in names none.
    const int SmallBall = g_SequenceList.Find("Small Ball", -1);
    // Find gives -1 for a missing name and index 0 means none, so both leave the field alone.
    if (SmallBall > 0) m_SmallPrimarySequence = SmallBall;
}

CBallPlugInType1::~CBallPlugInType1()
{
    DestroyProperties();
}

bool CBallPlugInType1::CanCoexistWith(CBallPlugIn* pArriving)
{
    // IsA also accepts derived classes, so an arriving laser plug-in displaces whichever member of
    // the family the ball carries, while plug-ins outside the family leave it in place.
    return !pArriving->IsA(CBallPlugInType1::SGetClassInfo());
}

void CBallPlugInType1::Update(SBallPlugInContext*)
{
    if (!m_pBall || m_pBall->IsRoundOver()) return;
    CLayeredSprite* pSprite = m_pBall->GetSprite();
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pSprite || !pPlayfield) return;
    float Angle = FastAtan2(pSprite->m_Velocity.y, pSprite->m_Velocity.x);
    if (Angle < 0.0f) Angle += kTwoPi;
    // A tiny negative angle plus a full turn can round to exactly kTwoPi, which must become 0.
    if (Angle >= kTwoPi) Angle -= kTwoPi;
    // The trail streams back the way the ball came.
    Angle += kPi;
    // A ball moving along (0, -1) has angle 3/2 pi; half a turn more gives 5/2 pi, brought back
    // here to 1/2 pi, the opposite direction.
    if (Angle >= kTwoPi) Angle -= kTwoPi;
    const int Radius = static_cast<int>(m_pBall->GetRadius() + 0.5f);
    if (CParticleGeneratorInfo* pTrail =
            GetListedParticleGenerator(m_pBall->IsSmall() ? m_SmallParticleGenerator : m_ParticleGenerator))
        pPlayfield->SpawnBallSparks(pSprite, Radius, false, Angle, pTrail);
    // The extra trail ignores the ball's size, unlike the one above.
    if (CParticleGeneratorInfo* pExtra = GetListedParticleGenerator(m_AdditionalParticleGenerator))
        pPlayfield->SpawnBallSparks(pSprite, Radius, false, Angle, pExtra);
}

void CBallPlugInType1::Draw(SBallPlugInDrawContext* pContext)
{
    CSequence* pOverlay = GetListedSequence(m_OverlaySequence);
    if (!pOverlay || !m_pBall || !m_pBall->GetSprite() || !pContext->m_pDest) return;
    // The frame follows the animation clock, with no counter kept per ball.
    CFrame* pFrame = pOverlay->GetFrameForTime(GetAnimationMilliseconds());
    if (!pFrame) return;
    const CLayeredSprite* pSprite = m_pBall->GetSprite();
    pContext->m_pDest->BlitClipped(pFrame, static_cast<int>(pSprite->m_Position.x),
                                   static_cast<int>(pSprite->m_Position.y), pOverlay->GetBlitType());
}

void CBallPlugInType1::ApplyLook(SBallPlugInContext*)
{
    CLayeredSprite* pSprite = m_pBall ? m_pBall->GetSprite() : nullptr;
    if (!pSprite || pSprite->GetNumLayers() == 0) return;
    CSequence* pLook = GetListedSequence(m_pBall->IsSmall() ? m_SmallPrimarySequence : m_PrimarySequence);
    // Without a look of its own the plug-in leaves the one the ball has just set.
    if (!pLook) return;
    CSpriteLayer* pLayer = pSprite->GetLayer(0);
    // Rewound so that the new sequence starts at its beginning, not where the old one stood.
    pLayer->SetFraction(0.0f);
    pLayer->SetSequence(pLook);
}
