// The star fish: the hand-over, the brick and ball plug-ins, and the goal brick with its style sheet.
#include "bricks/BrickStarfish.h"

#include "foundation/Log.h"
#include "foundation/Message.h"
#include "foundation/VirtualArray.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickChoiceProperty.h"
#include "game/GameClock.h"
#include "game/ListedItems.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/SpritesWith.h"
#include "game/TutorialPages.h"
#include "math/Random.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <cstdio>

// Moves a token from bricks to balls and from balls to a goal. A brick's plug-in answers the
// brick's destruction message by calling PassOnStarfish, which gives the nearest free ball a ball
// plug-in or, failing that, leaves a pending star fish with the ship. The ball plug-in draws the
// token over its ball and calls PassOnStarfish again when the ball goes out of play. The goal
// looks for that plug-in on the ball that hits it, removes it and lets itself be destroyed. In
// this code, a ball carries a star fish exactly when it has that plug-in.
IMPLEMENT_CLASS_INFO(CBrickPlugInStarFish, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBallPlugInStarFish, CBallPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickStyleSheetStarfishGoal, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickStarfishGoal, CBrickBasicDestructible, 1.0f)

namespace
{
// The codes are the values of the brick plug-in's type enum, which its OnMessage compares m_Type
// with.
const SCodeTableRow kTypes[] = {
    {0, "Actual Starfish", nullptr}, {1, "No Starfish - Just Play An Effect", nullptr}, {2, nullptr, nullptr}};

// The ball's own message when it falls out of play; registering a name again answers the same type.
unsigned BallOutOfPlayType()
{
    static const unsigned s_Type = CMessage::RegisterMessageType("BallOutOfPlay");
    return s_Type;
}

CVirtualArray* GetTypeList()
{
    // Static, so the pointer handed to the property stays valid after this call.
    static CCodeTableList s_List(kTypes);
    return &s_List;
}

void BlitSequenceFrame(CFrameInterface* pDest, CSequence* pSequence, CFrame* pFrame, const CFPoint& At)
{
    // The null tests here let both Draw methods pass on the frame they looked up without checking
    // it.
    if (!pDest || !pSequence || !pFrame) return;
    pDest->BlitClipped(pFrame, static_cast<int>(At.x), static_cast<int>(At.y), pSequence->GetBlitType());
}
} // namespace

// ---- The hand-over ------------------------------------------------------------------------------------------------

bool GiveStarfishToNearestBall(const CFPoint* pPoint)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || !pPlayfield->m_pBalls) return false;
    CBallAI* pChosen = nullptr;
    // Compared with squared distances, so this start value admits balls closer than 10,000,000
    // units.
    double Best = 1e14;
    for (auto [pSprite, pBall] : SpritesWith<CBallAI>(pPlayfield->m_pBalls))
    {
        // Passing over balls that already carry one keeps this function from giving a ball a
        // second star fish.
        if ((pSprite->m_Flags & SPRITE_FLAG_DEAD) || pBall->FindPlugIn(CBallPlugInStarFish::SGetClassInfo())) continue;
        if (!pPoint)
        {
            pChosen = pBall;
            continue;
        }
        // Squared distances order the balls just as real ones do, without taking a root. Offsets
        // (3, 4) and (5, 0) both give 25; the test is strict, so the earlier ball stays chosen.
        const double dx = pSprite->m_Position.x - pPoint->x, dy = pSprite->m_Position.y - pPoint->y;
        if (dx * dx + dy * dy < Best)
        {
            Best = dx * dx + dy * dy;
            pChosen = pBall;
        }
    }
    if (!pChosen) return false;
    CBallPlugInStarFish* pStarFish = JNEW CBallPlugInStarFish;
    pStarFish->SetPropertiesToDefaults();
    pChosen->AddPlugIn(pStarFish);
    return true;
}

namespace
{
// The ship hands on the star fish it holds through this.
const bool s_bShipHandsOnStarfish = (SetStarfishGiver(GiveStarfishToNearestBall), true);
} // namespace

void PassOnStarfish(const CFPoint& Point)
{
    if (GiveStarfishToNearestBall(&Point)) return;
    CPlayfield* pPlayfield = GetPlayfield();
    // The first sprite in the ship list is taken as the ship; an empty list counts as no ship.
    CSprite* pShip = pPlayfield && pPlayfield->m_pShip ? pPlayfield->m_pShip->pHead : nullptr;
    if (CPlayerAI* pPlayer = pShip ? CPlayerAI::GetPlayerAI(pShip) : nullptr)
        pPlayer->AddPendingStarFish();
    else
        LogOnce(ELogLevel::Warning, "A star fish found no ball and no ship: it is dropped.");
}

// ---- The brick plug-in --------------------------------------------------------------------------------------------

void CBrickPlugInStarFish::DeclareProperties()
{
    using C = CBrickPlugInStarFish;
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Image", JMEMBER_OFFSET(C, m_Image), 4, 0, &g_SequenceList,
                                              EDIT_MODE_EDITABLE, "Starfish1", nullptr, 0));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Type", JMEMBER_OFFSET(C, m_Type), 4, 0, GetTypeList(),
                                              EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickPlugInStarFish::CBrickPlugInStarFish()
{
    InitializeProperties();
}

CBrickPlugInStarFish::~CBrickPlugInStarFish()
{
    DestroyProperties();
}

void CBrickPlugInStarFish::OnMessage(CMessage* pMessage)
{
    if (m_bDone || !pMessage || pMessage->GetType() != GetBrickDestroyedMessageType()) return;
    // Set before the type is looked at and before the hand-over: a second message about the same
    // brick does nothing, and a star fish that is only an effect stops being drawn as well.
    m_bDone = 1;
    if (m_Type != TYPE_ACTUAL_STARFISH) return;
    const CPlayfield* pPlayfield = GetPlayfield();
    if (pPlayfield && !pPlayfield->IsNonScoringPlay()) ShowTutorialByName("Starfish", false);
    CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr;
    if (pSprite) PassOnStarfish(pSprite->m_Position);
}

void CBrickPlugInStarFish::Draw(CBrickPlugInDrawContext* pContext)
{
    CLayeredSprite* pSprite = m_pBrick ? dynamic_cast<CLayeredSprite*>(m_pBrick->GetSprite()) : nullptr;
    CSequence* pImage = GetListedSequence(m_Image);
    // An image without frames is turned away here, since the clamp below needs a last frame to
    // fall back on.
    if (m_bDone || !pContext || !pSprite || !pImage || pImage->GetTotalFrames() == 0) return;
    const float Fraction = pSprite->GetNumLayers() > 0 ? pSprite->GetLayer(0)->m_Fraction : 0.0f;
    // In step with the brick's own animation.
    const float Position = static_cast<float>(pImage->GetTotalFrames()) * Fraction;
    // With 8 frames, fraction 0.5 gives frame 4, while 1.0 gives 8 and is clamped to 7. Zero and
    // negative positions become frame 0, as a float of -1 or below has no defined unsigned value.
    u32 Frame = Position > 0.0f ? static_cast<u32>(Position) : 0;
    if (Frame >= pImage->GetTotalFrames()) Frame = pImage->GetTotalFrames() - 1;
    BlitSequenceFrame(pContext->m_pDest, pImage, pImage->GetFrame(Frame), pSprite->m_Position);
}

// ---- The ball plug-in ---------------------------------------------------------------------------------------------

void CBallPlugInStarFish::DeclareProperties()
{
    using C = CBallPlugInStarFish;
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Image", JMEMBER_OFFSET(C, m_Image), 4, 0, &g_SequenceList,
                                              EDIT_MODE_EDITABLE, "Starfish Ball Overlay", nullptr, 0));
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Small Image", JMEMBER_OFFSET(C, m_SmallImage), 4, 0, &g_SequenceList,
                                              EDIT_MODE_EDITABLE, "Starfish overlay small", nullptr, 0));
}

CBallPlugInStarFish::CBallPlugInStarFish()
{
    InitializeProperties();
}

CBallPlugInStarFish::~CBallPlugInStarFish()
{
    DestroyProperties();
}

void CBallPlugInStarFish::OnMessage(CMessage* pMessage)
{
    // The star fish stays on the departing ball, which is therefore no candidate itself.
    if (!pMessage || pMessage->GetType() != BallOutOfPlayType() || !m_pBall || !m_pBall->GetSprite()) return;
    PassOnStarfish(m_pBall->GetSprite()->m_Position);
}

void CBallPlugInStarFish::Draw(SBallPlugInDrawContext* pContext)
{
    if (!pContext || !m_pBall || !m_pBall->GetSprite()) return;
    CSequence* pImage = GetListedSequence(m_pBall->IsSmall() ? m_SmallImage : m_Image);
    if (!pImage) return;
    // The frame comes from the animation clock, not from a counter in the plug-in, which therefore
    // needs no update of its own.
    BlitSequenceFrame(pContext->m_pDest, pImage, pImage->GetFrameForTime(GetAnimationMilliseconds()), m_pBall->GetSprite()->m_Position);
}

// ---- The goal -----------------------------------------------------------------------------------------------------

void CBrickStyleSheetStarfishGoal::DeclareProperties()
{
    using C = CBrickStyleSheetStarfishGoal;
    // Held in a variable so that the second name can be set before the property is added.
    CBrickChoiceProperty* pSound =
        JNEW CBrickChoiceProperty("Indestructible Sound", JMEMBER_OFFSET(C, m_IndestructibleSound), 4, 0, &g_SoundList,
                                  EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    // Older style sheets call it "Damaged Sound".
    pSound->SetAlternativeName("Damaged Sound");
    ADD_PROPERTY(C, pSound);
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Completed Sound", JMEMBER_OFFSET(C, m_CompletedSound), 4, 0,
                                              &g_SoundList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickStyleSheetStarfishGoal::CBrickStyleSheetStarfishGoal()
{
    InitializeProperties();
}

CBrickStyleSheetStarfishGoal::~CBrickStyleSheetStarfishGoal()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetStarfishGoal::GetBrickClassInfo()
{
    return CBrickStarfishGoal::SGetClassInfo();
}

void CBrickStarfishGoal::OnAttachedToSprite()
{
    // Each attachment starts the goal afresh, with no hits and not completed.
    m_HitCount = 0;
    m_bCompleted = 0;
    CBrickBasicDestructible::OnAttachedToSprite();
}

EBrickHit CBrickStarfishGoal::OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint&)
{
    const auto* pStyleSheet = GetStyleSheetAs<CBrickStyleSheetStarfishGoal>();
    CBallAI* pBall = dynamic_cast<CBallAI*>(pHitter);
    // A hitter that is not a ball gives a null pBall and so no star fish: its hit falls through to
    // the count below.
    if (CBallPlugIn* pStarFish = pBall ? pBall->FindPlugIn(CBallPlugInStarFish::SGetClassInfo()) : nullptr)
    {
        // Must be set before Destroy is returned, since OnDestroyed refuses while it is 0.
        m_bCompleted = 1;
        if (pStyleSheet && GetSprite()) PlayListedSound(pStyleSheet->m_CompletedSound);
        pBall->RemovePlugIn(pStarFish);
        return EBrickHit::Destroy;
    }
    ++m_HitCount;
    // The count goes up first: hit 24 still sounds and returns None, hit 25 returns Destroy
    // without the sound, and so does each later one until the brick is attached again.
    if (m_HitCount >= 25) return EBrickHit::Destroy;
    if (pStyleSheet && GetSprite()) PlayListedSound(pStyleSheet->m_IndestructibleSound);
    return EBrickHit::None;
}

EBrickDestroyed CBrickStarfishGoal::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    // Neither the destroyer nor the flags are looked at: only a completed goal reaches the base
    // class.
    if (!m_bCompleted) return EBrickDestroyed::Refuse;
    return CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags);
}
