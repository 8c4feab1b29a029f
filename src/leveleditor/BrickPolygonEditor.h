// CBrickPolygonEditor: the polygon tool behind the palette's "Ed.Poly", editing the collision polygon of the one
// selected brick; CBrickPolygonHolder, which lends it that brick's polygon.
#pragma once

#include "leveleditor/PolygonEditor.h"

class CBrickBase;

// Lends a brick's collision polygon: the style sheet's for most kinds (shared by every brick of the kind), the
// brick's own for a path polygon.
class CBrickPolygonHolder : public CPolygon2DHolder
{
public:
    CPolygon2D* GetPolygon() override;
    void SetPolygon(const CPolygon2D& Polygon) override;

    CBrickBase* m_pBrick = nullptr;
};

// Edits in coordinates relative to the brick's sprite (its centre). Switched off, it commits what is being drawn
// and saves the style sheet, so the changed polygon reaches the kind's file.
class CBrickPolygonEditor : public CPolygonEditor
{
public:
    CBrickPolygonEditor() = default;
    ~CBrickPolygonEditor() override = default;

    void SetFocus(bool Focus) override;
    // Enabled for exactly one selected brick whose polygon can be stored: a path polygon, or a kind whose style
    // sheet can be saved.
    void UpdateCommandState() override;
    // Stays on only while the edited brick is still the one selected and still lends the same polygon.
    void OnSelectionChanged() override;
    bool WantsClipboardCommands() override { return true; }
    CFPoint ScreenToPolygon(const CPoint& Point) override;

    CBrickBase* GetEditedBrick() const { return m_pEditedBrick; }

private:
    CBrickBase* m_pEditedBrick = nullptr;
    CBrickBase* m_pStyleSheetBrick = nullptr;
    CBrickPolygonHolder m_PolygonHolder;
    // The polygon lent when the tool was switched on: a brick whose kind changed lends another one.
    CPolygon2D* m_pLentPolygon = nullptr;
};
