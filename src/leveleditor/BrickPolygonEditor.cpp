// CBrickPolygonEditor: switching on and off (with the style sheet's save), the enable test, the selection check and
// the mapping of screen points to the brick's own coordinates.
#include "leveleditor/BrickPolygonEditor.h"

#include "bricks/BrickPathPolygon.h"
#include "foundation/Log.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "object/Translator.h"
#include "sprites/Sprite.h"

// Ties the polygon tool to the collision polygon of the single selected brick. Switching on
// records the brick, points the holder at it and hands that holder to the base editor. Switching
// off commits the drawing, saves the style sheet if the polygon came from one, and then takes the
// holder away. The selection check compares brick and polygon with those recorded at switch-on and
// clears the active tool when they differ.
CPolygon2D* CBrickPolygonHolder::GetPolygon()
{
    return m_pBrick ? m_pBrick->GetCollisionPolygon(m_pBrick->GetSprite()) : nullptr;
}

void CBrickPolygonHolder::SetPolygon(const CPolygon2D& Polygon)
{
    if (m_pBrick) m_pBrick->SetCollisionPolygon(Polygon);
}

void CBrickPolygonEditor::SetFocus(bool Focus)
{
    CPolygonEditor::SetFocus(Focus);
    if (Focus)
    {
        m_pEditedBrick = m_pEditorWindow ? m_pEditorWindow->GetSingleSelectedBrick() : nullptr;
        // A path polygon brick owns its polygon, so this stays null for it and switching off saves
        // no style sheet.
        m_pStyleSheetBrick =
            m_pEditedBrick && !m_pEditedBrick->IsA(CBrickPathPolygon::SGetClassInfo()) ? m_pEditedBrick : nullptr;
        m_PolygonHolder.m_pBrick = m_pEditedBrick;
        SetPolygonHolder(m_pEditedBrick ? &m_PolygonHolder : nullptr);
        m_pLentPolygon = m_PolygonHolder.GetPolygon();
        return;
    }
    // Must come before the save and before the holder is dropped, or the last edit would miss the
    // file.
    CommitEdit();
    if (m_pStyleSheetBrick)
        if (CBrickStyleSheet* pStyleSheet = m_pStyleSheetBrick->GetStyleSheet())
            // The tool is only switched on when the style sheet can be saved; a save that fails still says so.
            if (CanSaveObject(pStyleSheet) && !SaveObject(pStyleSheet))
                Log(ELogLevel::Error, "The brick kind's changed polygon could not be saved.");
    m_pStyleSheetBrick = nullptr;
    m_pLentPolygon = nullptr;
    SetPolygonHolder(nullptr);
}

void CBrickPolygonEditor::UpdateCommandState()
{
    CBrickBase* pBrick = m_pEditorWindow ? m_pEditorWindow->GetSingleSelectedBrick() : nullptr;
    bool bEnabled = false;
    if (pBrick)
    {
        if (pBrick->IsA(CBrickPathPolygon::SGetClassInfo()))
            bEnabled = true;
        else if (CBrickStyleSheet* pStyleSheet = pBrick->GetStyleSheet())
            bEnabled = CanSaveObject(pStyleSheet);
    }
    SetEnabled(bEnabled);
}

void CBrickPolygonEditor::OnSelectionChanged()
{
    CBrickBase* pSelected = m_pEditorWindow ? m_pEditorWindow->GetSingleSelectedBrick() : nullptr;
    const bool bStillEdited = pSelected && pSelected == m_pEditedBrick && GetPolygonHolder() &&
                              pSelected->GetCollisionPolygon(pSelected->GetSprite()) == m_pLentPolygon;
    if (!bStillEdited && m_pEditorWindow) m_pEditorWindow->ClearActiveTool();
}

CFPoint CBrickPolygonEditor::ScreenToPolygon(const CPoint& Point)
{
    // With the sprite at (100, 50), screen point (110, 45) becomes (10, -5). Without a brick or
    // sprite the screen point comes back unchanged.
    CFPoint Result(static_cast<float>(Point.x), static_cast<float>(Point.y));
    if (m_pEditedBrick && m_pEditedBrick->GetSprite()) Result -= m_pEditedBrick->GetSprite()->m_Position;
    return Result;
}
