// CPolygonEditor: the level-editor tool that edits one polygon point by point; CPolygon2DHolder, which lends it the
// polygon; CPolygonPoints, the clipboard form of a set of points; CPolyEditFunctionCommand for its context menu.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/List.h"
#include "leveleditor/EditorTool.h"
#include "math/FPoint.h"
#include "math/Polygon2D.h"
#include "object/Command.h"
#include "object/Object.h"

// Lends a polygon to the editor and takes every change back.
class CPolygon2DHolder
{
public:
    virtual ~CPolygon2DHolder() = default;
    virtual CPolygon2D* GetPolygon() = 0;
    // Copies the edited polygon.
    virtual void SetPolygon(const CPolygon2D& Polygon) = 0;
};

// Points on the clipboard: the whole polygon in absolute coordinates, or the selected points relative to the
// selection's centre.
class CPolygonPoints : public CObject
{
    DECLARE_CLASS_INFO(CPolygonPoints)
    static void DeclareProperties();

public:
    CPolygonPoints();
    ~CPolygonPoints() override;

    int m_bIsWhole = 0;
    CArrayPOD<float> m_Xs;
    CArrayPOD<float> m_Ys;
};

// Edits a working copy of the holder's polygon and hands it back after every change; only the selection and the
// flags live here. While a polygon is being drawn (creating) keys and clipboard commands are refused. The derived
// class maps screen points to polygon coordinates.
class CPolygonEditor : public CEditorTool
{
public:
    // Hits are within this many units of a point or an edge.
    static constexpr float kPickDistance = 10.0f;
    static constexpr float kAlignDistance = 16.0f;

    CPolygonEditor();
    ~CPolygonEditor() override;

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor) override;
    int OnKeyDown(int Key) override;
    int Cut(int Act) override;
    int Copy(int Act) override;
    int Paste(int Act) override;
    int Clear(int Act) override;
    CSequence* GetCursor(const CPoint& Point) override;

    // The screen point in polygon coordinates.
    virtual CFPoint ScreenToPolygon(const CPoint& Point) = 0;

    // Null stops editing. Creating and dragging end and the selection empties.
    void SetPolygonHolder(CPolygon2DHolder* pHolder);
    CPolygon2DHolder* GetPolygonHolder() const { return m_pHolder; }
    // Ends a drag, and a polygon being drawn (closed unless a Shift key is held).
    void CommitEdit();
    // Inserts the point after Index and hands the polygon back.
    void AddPointAt(int Index, const CFPoint& Point);

    void SelectAllPoints();
    void SelectNextPoint();
    void SelectPreviousPoint();
    void FlipOrder();
    void FlipHorizontally();
    void FlipVertically();
    // Radians; a held Command key (Meta or Alt) turns the other way.
    void Rotate(float Angle);
    void SmartAlign();
    void MoveSelectedPoints(float dx, float dy);

    const CPolygon2D& GetWorkingPolygon() const { return m_Polygon; }
    const CList<unsigned int>& GetSelectedPoints() const { return m_SelectedPoints; }
    bool IsCreating() const { return m_bCreating; }
    bool IsDragging() const { return m_bDragging; }

protected:
    void OpenContextMenu();
    void PassToHolder();
    // The cycle points' count: every point, but a closed polygon's closing copy of its first one.
    u32 GetNumCyclePoints() const;
    // The index of the point within the pick distance of p, -1 when none; Skip (or -1) is never the answer.
    int FindPointNear(const CFPoint& p, int Skip) const;
    int FindEdgeNear(const CFPoint& p) const;
    bool IsDropTargetNear(const CFPoint& p) const;
    CFPoint GetSelectionCentre() const;
    // Selects the cycle points when nothing is selected; true when it did (the caller empties it again).
    bool SelectAllIfNone();
    void RotateSelection(float Angle);

    CPolygon2D m_Polygon;
    CPolygon2DHolder* m_pHolder = nullptr;
    bool m_bDropOnPoint = false;
    bool m_bCreating = false;
    bool m_bDragging = false;
    CFPoint m_LastClick;
    CFPoint m_DragOffset;
    CList<unsigned int> m_SelectedPoints;
};

// Calls one member function of one polygon editor.
class CPolyEditFunctionCommand : public CCommand
{
public:
    typedef void (CPolygonEditor::*EditFunction)();
    CPolyEditFunctionCommand(CPolygonEditor* pEditor, EditFunction pFunction)
        : m_pEditor(pEditor), m_pFunction(pFunction)
    {
    }
    void Execute() override { (m_pEditor->*m_pFunction)(); }

private:
    CPolygonEditor* m_pEditor;
    EditFunction m_pFunction;
};

// Whether a Command key (Meta or Alt; Ctrl belongs to the clipboard and the selection) is held.
bool IsPolygonCommandKeyDown();
