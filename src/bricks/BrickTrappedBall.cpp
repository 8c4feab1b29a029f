// The trapped-ball brick and its style sheet.
#include "bricks/BrickTrappedBall.h"

#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickChoiceProperty.h"
#include "game/BrickInfo.h"
#include "game/Playfield.h"
#include "math/Polygon2D.h"
#include "properties/Polygon2DProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <cmath>

// Holds a ball in place as a brick and turns it into a moving loose ball when play starts. The
// style sheet supplies the shapes and the picture, either from its editable property or from a
// brick record, while each brick carries its own starting angle and speed. OnAttachedToSprite
// shows the picture; OnBallInPlay later builds a new sprite with an inert ball on it, adds it to
// the playfield's bonus balls and marks the brick's sprite dead.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetTrappedBall, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickTrappedBall, CBrickBase, 1.0f)

namespace
{
// The m_BrickType value a record must have for InitFromBrickInfo to accept it.
const s32 kTrappedBallRecord = 19;

CPolygon2D MakeClosedSquare(float Half)
{
    const CFPoint Points[5] = {CFPoint(-Half, -Half), CFPoint(Half, -Half), CFPoint(Half, Half), CFPoint(-Half, Half),
                               CFPoint(-Half, -Half)};
    return CPolygon2D(5, Points);
}
} // namespace

// ---- The style sheet ----------------------------------------------------------------------------------------------

void CBrickStyleSheetTrappedBall::DeclareProperties()
{
    using C = CBrickStyleSheetTrappedBall;
    // Static because the properties store the addresses as defaults. Half sizes of 11 and 12 give
    // a 22 x 22 collision square inside a 24 x 24 grid cell.
    static const CPolygon2D s_Collision = MakeClosedSquare(11.0f);
    static const CPolygon2D s_Grid = MakeClosedSquare(12.0f);
    if (auto* p = dynamic_cast<CPolygon2DProperty*>(
            SGetClassInfo()->FindPropertyByOffset(JMEMBER_OFFSET(C, m_CollisionPoly))))
        p->m_pDefault = &s_Collision;
    if (auto* p =
            dynamic_cast<CPolygon2DProperty*>(SGetClassInfo()->FindPropertyByOffset(JMEMBER_OFFSET(C, m_GridPolygon))))
        p->m_pDefault = &s_Grid;
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Editor Sequence", JMEMBER_OFFSET(C, m_EditorSequence), 4, 0,
                                              &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickStyleSheetTrappedBall::CBrickStyleSheetTrappedBall()
{
    InitializeProperties();
    // The base set its own rectangles before this class's defaults were in place.
    SetPropertiesToDefaults();
}

CBrickStyleSheetTrappedBall::~CBrickStyleSheetTrappedBall()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetTrappedBall::GetBrickClassInfo()
{
    return CBrickTrappedBall::SGetClassInfo();
}

CSequence* CBrickStyleSheetTrappedBall::GetPrimarySequence()
{
    // Answers with the editor's choice, so the picture chosen there is also the one
    // OnAttachedToSprite puts on the brick.
    return GetListedSequence(m_EditorSequence);
}

bool CBrickStyleSheetTrappedBall::InitFromBrickInfo(const CBrickInfo* pInfo)
{
    // Refuses before anything is written, so a rejected record leaves the style sheet as it was.
    if (pInfo->m_BrickType != kTrappedBallRecord || pInfo->GetProblem().IsNotEmpty()) return false;
    // The record's primary sequence has to go into m_EditorSequence, since that is the field
    // GetPrimarySequence reads.
    m_EditorSequence = pInfo->m_PrimarySequence;
    CBrickStyleSheet::InitFromBrickInfo(pInfo);
    return true;
}

// ---- The brick ----------------------------------------------------------------------------------------------------

void CBrickTrappedBall::DeclareProperties()
{
    using C = CBrickTrappedBall;
    // The defaults repeat the member initialisers in the header, and the speed limits of 50 and
    // 520 are repeated in OnBallInPlay; change them together.
    ADD_PROPERTY(C, JNEW CFloatProperty("Starting Angle", "degrees", JMEMBER_OFFSET(C, m_StartingAngle), 4, 0,
                                        EDIT_MODE_EDITABLE, 45.0f, nullptr, 0.0f, 360.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CIntProperty("Starting Speed", "pixels/sec", JMEMBER_OFFSET(C, m_StartingSpeed), 4, 0,
                                      EDIT_MODE_EDITABLE, 200, nullptr, 50, 520));
}

CBrickTrappedBall::CBrickTrappedBall()
{
    InitializeProperties();
}

CBrickTrappedBall::~CBrickTrappedBall()
{
    DestroyProperties();
}

void CBrickTrappedBall::OnAttachedToSprite()
{
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    if (!pSprite || !pStyleSheet) return;
    // Without a listed sequence the brick gets no layer, but OnBallInPlay does not need one and
    // still frees the ball.
    if (CSequence* pSequence = pStyleSheet->GetPrimarySequence())
    {
        pSprite->AddLayer(pSequence);
        pSprite->GetLayer(0)->SetFraction(0.0f);
    }
}

void CBrickTrappedBall::OnBallInPlay()
{
    CPlayfield* pPlayfield = GetPlayfield();
    CSprite* pBrickSprite = GetSprite();
    if (!pPlayfield || !pBrickSprite || IsDestroyed()) return;
    // The loose balls share the live balls' limit.
    if (pPlayfield->m_pBonusBalls->GetNumSprites() + pPlayfield->m_pBalls->GetNumSprites() >= CPlayfield::kMaxBalls)
        return;
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pSprite->SetPosition(pBrickSprite->m_Position);
    // A round file may hold any numbers: the speed keeps to its range and an angle no number holds reads as 0.
    const s32 Speed = m_StartingSpeed < 50 ? 50 : (m_StartingSpeed > 520 ? 520 : m_StartingSpeed);
    const float Angle = std::isfinite(m_StartingAngle) ? m_StartingAngle : 0.0f;
    // Converts pixels per second to pixels per update at 60 updates a second: 200 becomes about
    // 3.33.
    CFPoint Velocity(static_cast<float>(Speed) * 0.016666668f, 0.0f);
    // Degrees to radians: 45 becomes about 0.785, which spreads a speed of 3.33 as about 2.36
    // along each axis.
    Velocity.Rotate(Angle * 0.017453294f);
    CBallAI* pBall = JNEW CBallAI;
    pBall->AttachToSprite(pSprite, nullptr, true);
    pBall->SetInert(true);
    // Set once the ball is attached, so this is the velocity the sprite has when it joins the
    // list.
    pSprite->m_Velocity = Velocity;
    pPlayfield->m_pBonusBalls->AddSprite(pSprite);
    // Marked rather than deleted, because deleting the sprite would delete this brick while its
    // own method is still running.
    pBrickSprite->m_Flags |= SPRITE_FLAG_DEAD;
}
