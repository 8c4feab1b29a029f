// The position-marker brick and its style sheet.
#include "bricks/BrickPositionMarker.h"

#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/Playfield.h"
#include "math/Polygon2D.h"
#include "properties/Polygon2DProperty.h"
#include "sprites/LayeredSprite.h"

IMPLEMENT_CLASS_INFO(CBrickStyleSheetPositionMarker, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPositionMarker, CBrickBase, 1.0f)

namespace
{
const CPolygon2D& EmptyPolygon()
{
    static const CPolygon2D s_Empty;
    return s_Empty;
}
} // namespace

void CBrickStyleSheetPositionMarker::DeclareProperties()
{
    using C = CBrickStyleSheetPositionMarker;
    // A marker has no shape of its own.
    for (int Offset : {JMEMBER_OFFSET(C, m_CollisionPoly), JMEMBER_OFFSET(C, m_GridPolygon)})
        if (auto* pPolygon = dynamic_cast<CPolygon2DProperty*>(SGetClassInfo()->FindPropertyByOffset(Offset)))
            pPolygon->m_pDefault = &EmptyPolygon();
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), 4, 0,
                                              &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickStyleSheetPositionMarker::CBrickStyleSheetPositionMarker()
{
    InitializeProperties();
    // The base set its own rectangles before this class's defaults were in place.
    SetPropertiesToDefaults();
}

CBrickStyleSheetPositionMarker::~CBrickStyleSheetPositionMarker()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetPositionMarker::GetBrickClassInfo()
{
    return CBrickPositionMarker::SGetClassInfo();
}

void CBrickPositionMarker::OnAttachedToSprite()
{
    // The marker shows its picture while the editor lays a round out and during a test play with markers.
    CLayeredSprite* pSprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    const CPlayfield* pPlayfield = GetPlayfield();
    const bool bShow = g_bShowingLayoutInEditor || (pPlayfield && pPlayfield->IsShowingEditorBricks());
    if (!bShow || !pSprite || !pStyleSheet) return;
    if (CSequence* pSequence = pStyleSheet->GetPrimarySequence())
    {
        pSprite->AddLayer(pSequence);
        pSprite->GetLayer(0)->SetRandomFraction();
    }
}
