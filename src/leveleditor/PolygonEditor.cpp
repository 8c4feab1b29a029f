// CPolygonEditor: hit tests, the mouse (select, drag, insert, draw new), the keys, the point operations, the
// clipboard, the cursor, the drawing and the context menu; CPolygonPoints' properties.
#include "leveleditor/PolygonEditor.h"

#include "foundation/GamePlugIn.h"
#include "foundation/Message.h"
#include "frames/Color.h"
#include "frames/FrameInterface.h"
#include "frames/Sequence.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "object/ObjectClipboard.h"
#include "properties/ArrayProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/windows/JMenu.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The class info registered here is what Paste hands to the clipboard and what DynamicCast checks,
// so pasted data that is not a CPolygonPoints can be told apart.
IMPLEMENT_CLASS_INFO(CPolygonPoints, CObject, 1.0f)

namespace
{
// One full turn in radians. Callers divide it by the wanted fraction, so kTurn / 6.0f is 60
// degrees.
constexpr float kTurn = 6.28318530717958647692f;
constexpr int kPlaceAtPointer = 22;
// The toolkit's cursors: the plain arrow and the one over something that can be moved.
constexpr int kPlainCursor = 0;
constexpr int kMoveCursor = 6;

// Describes a CArrayPOD<float> member to the property system by raw offsets. Offset is where the
// array sits in its owner, and the places of its item count, slot count and data pointer are added
// to it. The two counts are declared 4 bytes wide, so this must change together with the array's
// layout.
CPropertyArrayProperty* MakeFloatArray(const char* Name, const char* ElementName, int Offset, const char* Source)
{
    using A = CArrayPOD<float>;
    return JNEW CPropertyArrayProperty(
        Name, Offset + JMEMBER_OFFSET(A, m_NumItems), 4, 0, Offset + JMEMBER_OFFSET(A, m_NumAllocatedSlots), 4, 0,
        Offset + JMEMBER_OFFSET(A, m_pData), sizeof(void*), 0, Offset, sizeof(A), 0, Source, 1,
        JNEW CFloatProperty(ElementName, 0, 4, 0, EDIT_MODE_EDITABLE, 0.0f), EDIT_MODE_EDITABLE, nullptr);
}

bool IsShiftDown()
{
    return KeyboardState::IsModifierDown(KeyboardState::kModifierLeftShift) ||
           KeyboardState::IsModifierDown(KeyboardState::kModifierRightShift);
}

bool IsControlDown()
{
    return KeyboardState::IsModifierDown(KeyboardState::kModifierLeftControl) ||
           KeyboardState::IsModifierDown(KeyboardState::kModifierRightControl);
}

void PlayRefusalSound()
{
    CPlaySoundMessage Message("Player Error.wav");
    CGamePlugIn::GetPlugInList().SendMessage(&Message);
}

// Rounds halves away from zero.
float RoundHalfAway(float Value)
{
    return std::round(Value);
}
} // namespace

// Either modifier is enough. Rotate reads this at the moment it runs and turns the other way while
// one is held.
bool IsPolygonCommandKeyDown()
{
    return (SDL_GetModState() & (KMOD_META | KMOD_ALT)) != 0;
}

// ---- The clipboard form ---------------------------------------------------------------------------------------------

void CPolygonPoints::DeclareProperties()
{
    using C = CPolygonPoints;
    // Xs and Ys are parallel arrays: entry i of both together makes one point. Paste has to cope
    // with arrays of different length, since they are stored apart.
    ADD_PROPERTY(C, MakeFloatArray("Xs", "X", JMEMBER_OFFSET(C, m_Xs), "m_Xs"));
    ADD_PROPERTY(C, MakeFloatArray("Ys", "Y", JMEMBER_OFFSET(C, m_Ys), "m_Ys"));
    // The flag is declared 4 bytes wide, so the member must keep that size. It decides whether
    // Paste reads the numbers as positions or as offsets from a centre.
    ADD_PROPERTY(C, JNEW CBoolProperty("IsWhole", JMEMBER_OFFSET(C, m_bIsWhole), 4, 0, EDIT_MODE_EDITABLE, 0));
}

CPolygonPoints::CPolygonPoints()
{
    InitializeProperties();
}

CPolygonPoints::~CPolygonPoints()
{
    DestroyProperties();
}

// ---- Holder, selection and hit tests --------------------------------------------------------------------------------

CPolygonEditor::CPolygonEditor() = default;

CPolygonEditor::~CPolygonEditor() = default;

// The editor works on its own copy of the holder's polygon, and changes go back only through
// PassToHolder. With no holder, or a holder without a polygon, the copy is empty. Selection, drag
// and creation are dropped because they refer to the points of the previous polygon; a half-drawn
// polygon is not closed first.
void CPolygonEditor::SetPolygonHolder(CPolygon2DHolder* pHolder)
{
    m_pHolder = pHolder;
    const CPolygon2D* pPolygon = pHolder ? pHolder->GetPolygon() : nullptr;
    if (pPolygon)
        m_Polygon.CopyFrom(*pPolygon);
    else
        m_Polygon.Clear();
    m_bCreating = false;
    m_bDragging = false;
    m_bDropOnPoint = false;
    m_SelectedPoints.Clear();
}

void CPolygonEditor::PassToHolder()
{
    if (m_pHolder) m_pHolder->SetPolygon(m_Polygon);
}

// Ends a drag in any case, then finishes a polygon that is being drawn. Without Shift the path is
// closed and passed on. With Shift it stays open, and nothing needs passing because AddPointAt
// already gave the holder each point as it was placed.
void CPolygonEditor::CommitEdit()
{
    m_bDragging = false;
    m_bDropOnPoint = false;
    if (!m_bCreating) return;
    if (!IsShiftDown())
    {
        m_Polygon.Close();
        PassToHolder();
    }
    m_bCreating = false;
}

// Index names the point after which the new one goes, so the new point ends up at Index + 1; -1
// appends. InsertPoint may refuse the point, so a caller that needs to know compares the point
// count before and after.
void CPolygonEditor::AddPointAt(int Index, const CFPoint& Point)
{
    m_Polygon.InsertPoint(Point.x, Point.y, Index);
    PassToHolder();
}

u32 CPolygonEditor::GetNumCyclePoints() const
{
    // A closed polygon's last point is its first one again; an open path's last point is a point of its own.
    const u32 Count = m_Polygon.GetNumPoints();
    // A closed square is stored as 5 points and gives 4 here, so loops and wrap-around visit its
    // shared corner once.
    return Count > 2 && m_Polygon.IsClosed() ? Count - 1 : Count;
}

// Returns the index of the nearest point within kPickDistance, or -1. Skip is a point to leave out
// of the search, with -1 for none. Both sides of the comparison are squared, which spares a square
// root, and a point at exactly kPickDistance still counts.
int CPolygonEditor::FindPointNear(const CFPoint& p, int Skip) const
{
    if (!m_pHolder || m_Polygon.GetNumPoints() == 0) return -1;
    float DistanceSquared = 0.0f;
    const int Index = m_Polygon.FindNearestPoint(p, &DistanceSquared, Skip);
    return Index >= 0 && DistanceSquared <= kPickDistance * kPickDistance ? Index : -1;
}

int CPolygonEditor::FindEdgeNear(const CFPoint& p) const
{
    // An edge needs two points, so a lone point can be picked but has no edge to insert on.
    if (!m_pHolder || m_Polygon.GetNumPoints() < 2) return -1;
    float Distance = 0.0f, Along = 0.0f;
    return m_Polygon.FindNearestEdgeHit(p, kPickDistance, &Distance, -1, &Along);
}

// Tells whether letting go now would delete the dragged point by dropping it on another one. This
// works only for a single selected point. That point is skipped in the search, or it would find
// itself under the pointer.
bool CPolygonEditor::IsDropTargetNear(const CFPoint& p) const
{
    if (!m_bDragging || m_SelectedPoints.GetNumItems() != 1) return false;
    return FindPointNear(p, static_cast<int>(m_SelectedPoints[0])) >= 0;
}

// The centre is the middle of the selection's bounding box, not the average of its points, so a
// cluster of points on one side does not pull it over. It is rounded to whole units, which keeps
// whole coordinates whole when the flips mirror them: x from 0 to 5 gives 2.5, rounded to 3. An
// empty selection gives (0, 0).
CFPoint CPolygonEditor::GetSelectionCentre() const
{
    if (m_SelectedPoints.GetNumItems() == 0) return CFPoint(0.0f, 0.0f);
    float MinX = 0.0f, MinY = 0.0f, MaxX = 0.0f, MaxY = 0.0f;
    for (u32 i = 0; i < m_SelectedPoints.GetNumItems(); ++i)
    {
        const CFPoint& Point = m_Polygon.GetPoint(m_SelectedPoints[i]);
        if (i == 0 || Point.x < MinX) MinX = Point.x;
        if (i == 0 || Point.x > MaxX) MaxX = Point.x;
        if (i == 0 || Point.y < MinY) MinY = Point.y;
        if (i == 0 || Point.y > MaxY) MaxY = Point.y;
    }
    return CFPoint(RoundHalfAway((MinX + MaxX) / 2.0f), RoundHalfAway((MinY + MaxY) / 2.0f));
}

void CPolygonEditor::SelectAllPoints()
{
    m_SelectedPoints.Clear();
    for (u32 i = 0; i < GetNumCyclePoints(); ++i)
        m_SelectedPoints.Add(i);
}

// Steps on from the first selected point and reduces the selection to one. On a closed square,
// point 3 is followed by (3 + 1) % 4 = 0. With nothing selected the start counts as point 0, so
// point 1 is chosen.
void CPolygonEditor::SelectNextPoint()
{
    if (m_Polygon.GetNumPoints() <= 1) return;
    const u32 Current = m_SelectedPoints.GetNumItems() > 0 ? m_SelectedPoints[0] : 0;
    const u32 Next = (Current + 1) % GetNumCyclePoints();
    m_SelectedPoints.Clear();
    m_SelectedPoints.Add(Next);
}

void CPolygonEditor::SelectPreviousPoint()
{
    if (m_Polygon.GetNumPoints() <= 1) return;
    const u32 Current = m_SelectedPoints.GetNumItems() > 0 ? m_SelectedPoints[0] : 0;
    const u32 Previous = Current == 0 ? m_Polygon.GetNumPoints() - 1 : Current - 1;
    m_SelectedPoints.Clear();
    m_SelectedPoints.Add(Previous);
}

// Lets the flips and the rotation work on the whole polygon when nothing is selected. A true
// result tells the caller that the selection is temporary and must be cleared again afterwards.
bool CPolygonEditor::SelectAllIfNone()
{
    if (m_SelectedPoints.GetNumItems() > 0) return false;
    SelectAllPoints();
    return true;
}

// ---- Point operations -----------------------------------------------------------------------------------------------

void CPolygonEditor::MoveSelectedPoints(float dx, float dy)
{
    if (m_SelectedPoints.GetNumItems() == 0)
    {
        // On a closed polygon the last stored point is the first corner again, so it is left out
        // and this loop does not shift that corner twice.
        const u32 Count = m_Polygon.IsClosed() ? m_Polygon.GetNumPoints() - 1 : m_Polygon.GetNumPoints();
        for (u32 i = 0; i < Count; ++i)
        {
            const CFPoint Point = m_Polygon.GetPoint(i);
            m_Polygon.SetPoint(static_cast<int>(i), Point.x + dx, Point.y + dy);
        }
    }
    else
        for (u32 i = 0; i < m_SelectedPoints.GetNumItems(); ++i)
        {
            const CFPoint Point = m_Polygon.GetPoint(m_SelectedPoints[i]);
            m_Polygon.SetPoint(static_cast<int>(m_SelectedPoints[i]), Point.x + dx, Point.y + dy);
        }
    PassToHolder();
}

// Reverses the order by swapping positions between the two ends of the selection, working inwards:
// four selected points swap first with fourth and second with third, and with an odd count the
// middle one stays. The pairs follow the order in which points were selected, which Ctrl-clicks
// can make different from their order in the polygon.
void CPolygonEditor::FlipOrder()
{
    const bool bTemporary = SelectAllIfNone();
    const u32 Size = m_SelectedPoints.GetNumItems();
    for (u32 k = 0; k < Size / 2; ++k)
    {
        const int A = static_cast<int>(m_SelectedPoints[k]);
        const int B = static_cast<int>(m_SelectedPoints[Size - 1 - k]);
        // Both positions are copied before either is written, because the first SetPoint would
        // otherwise overwrite the value the second one needs.
        const CFPoint PointA = m_Polygon.GetPoint(static_cast<u32>(A));
        const CFPoint PointB = m_Polygon.GetPoint(static_cast<u32>(B));
        m_Polygon.SetPoint(A, PointB.x, PointB.y);
        m_Polygon.SetPoint(B, PointA.x, PointA.y);
    }
    if (bTemporary) m_SelectedPoints.Clear();
    PassToHolder();
}

void CPolygonEditor::FlipHorizontally()
{
    const bool bTemporary = SelectAllIfNone();
    // The centre is taken once before the loop. Each SetPoint changes the bounding box, so
    // computing it again inside would mirror later points about a different axis.
    const CFPoint Centre = GetSelectionCentre();
    for (u32 i = 0; i < m_SelectedPoints.GetNumItems(); ++i)
    {
        const CFPoint Point = m_Polygon.GetPoint(m_SelectedPoints[i]);
        // Mirrors x about the centre: with points at 10 and 20 the centre is 15, so 10 becomes 30
        // - 10 = 20 and 20 becomes 10.
        m_Polygon.SetPoint(static_cast<int>(m_SelectedPoints[i]), 2.0f * Centre.x - Point.x, Point.y);
    }
    if (bTemporary) m_SelectedPoints.Clear();
    PassToHolder();
}

void CPolygonEditor::FlipVertically()
{
    const bool bTemporary = SelectAllIfNone();
    const CFPoint Centre = GetSelectionCentre();
    for (u32 i = 0; i < m_SelectedPoints.GetNumItems(); ++i)
    {
        const CFPoint Point = m_Polygon.GetPoint(m_SelectedPoints[i]);
        m_Polygon.SetPoint(static_cast<int>(m_SelectedPoints[i]), Point.x, 2.0f * Centre.y - Point.y);
    }
    if (bTemporary) m_SelectedPoints.Clear();
    PassToHolder();
}

// Entry point for the keys and the menu. The direction depends on the modifier held when the
// command runs, not when the menu was opened.
void CPolygonEditor::Rotate(float Angle)
{
    RotateSelection(IsPolygonCommandKeyDown() ? -Angle : Angle);
}

void CPolygonEditor::RotateSelection(float Angle)
{
    const bool bTemporary = SelectAllIfNone();
    const CFPoint Centre = GetSelectionCentre();
    for (u32 i = 0; i < m_SelectedPoints.GetNumItems(); ++i)
    {
        // Point.Rotate turns about the origin, so the point is first made relative to the centre
        // and moved back after the turn.
        CFPoint Point = m_Polygon.GetPoint(m_SelectedPoints[i]) - Centre;
        Point.Rotate(Angle);
        Point += Centre;
        m_Polygon.SetPoint(static_cast<int>(m_SelectedPoints[i]), Point.x, Point.y);
    }
    if (bTemporary) m_SelectedPoints.Clear();
    PassToHolder();
}

// Pulls points that nearly share an x or a y onto their common average, each axis by itself. If
// kAlignDistance were 5, x values of 10, 12 and 30 would become 11, 11 and 30. Fewer than two
// selected points means the whole polygon. The selection is empty afterwards, even if the user
// made it.
void CPolygonEditor::SmartAlign()
{
    if (m_SelectedPoints.GetNumItems() <= 1) SelectAllPoints();
    const u32 Size = m_SelectedPoints.GetNumItems();
    for (u32 i = 0; i < Size; ++i)
    {
        // Own is a copy, so it keeps its value when the inner loop below moves this very point.
        // Each pass reads the polygon as earlier passes left it, so the result can depend on the
        // order of the points.
        const CFPoint Own = m_Polygon.GetPoint(m_SelectedPoints[i]);
        float SumX = 0.0f, SumY = 0.0f;
        u32 NearX = 0, NearY = 0;
        for (u32 j = 0; j < Size; ++j)
        {
            const CFPoint Other = m_Polygon.GetPoint(m_SelectedPoints[j]);
            if (std::fabs(Other.x - Own.x) <= kAlignDistance)
            {
                SumX += Other.x;
                ++NearX;
            }
            if (std::fabs(Other.y - Own.y) <= kAlignDistance)
            {
                SumY += Other.y;
                ++NearY;
            }
        }
        // Each point counts itself, so both counts are at least 1 and the divisions below cannot
        // be by zero. A count of 1 on both axes means there is no neighbour to align with. If only
        // one axis has neighbours, the other average is simply the point's own coordinate.
        if (NearX <= 1 && NearY <= 1) continue;
        const float AverageX = SumX / static_cast<float>(NearX);
        const float AverageY = SumY / static_cast<float>(NearY);
        for (u32 j = 0; j < Size; ++j)
        {
            const int Index = static_cast<int>(m_SelectedPoints[j]);
            CFPoint Other = m_Polygon.GetPoint(static_cast<u32>(Index));
            if (std::fabs(Other.x - Own.x) <= kAlignDistance) Other.x = AverageX;
            if (std::fabs(Other.y - Own.y) <= kAlignDistance) Other.y = AverageY;
            m_Polygon.SetPoint(Index, Other.x, Other.y);
        }
    }
    m_SelectedPoints.Clear();
    PassToHolder();
}

// ---- The mouse ------------------------------------------------------------------------------------------------------

int CPolygonEditor::OnMouseDown(int Button, const CPoint& Point)
{
    // The tool edits only while a holder lends it a polygon.
    if (!m_pHolder || (Button != 0 && Button != 1)) return 0;
    const CFPoint p = ScreenToPolygon(Point);
    if (Button == 1)
    {
        if (m_bCreating)
            CommitEdit();
        else
            OpenContextMenu();
        return 1;
    }
    // A polygon that already has points is edited here: a point hit comes first, then an edge hit.
    // Drawing a new one starts only from an empty polygon, so an existing polygon has to be
    // cleared before another can be drawn.
    if (!m_bCreating && m_Polygon.GetNumPoints() > 0)
    {
        const int Hit = FindPointNear(p, -1);
        if (Hit >= 0)
        {
            const int Position = m_SelectedPoints.Find(static_cast<unsigned>(Hit));
            if (IsControlDown())
            {
                if (Position >= 0)
                    m_SelectedPoints.RemoveAt(static_cast<u32>(Position));
                else
                    m_SelectedPoints.Add(static_cast<unsigned>(Hit));
            }
            else if (Position < 0)
            {
                // A selected point keeps the whole selection, so several points drag together.
                m_SelectedPoints.Clear();
                m_SelectedPoints.Add(static_cast<unsigned>(Hit));
            }
            m_bDragging = true;
            m_bDropOnPoint = false;
            return 1;
        }
        // A Ctrl-click that misses every point keeps the selection, so a slip while picking
        // several points does not lose them, and it does not insert a point either.
        if (IsControlDown()) return 1;
        m_SelectedPoints.Clear();
        const int Edge = FindEdgeNear(p);
        if (Edge < 0 || m_Polygon.GetNumPoints() >= CPolygon2D::MAX_POINTS) return 0;
        const u32 Before = m_Polygon.GetNumPoints();
        AddPointAt(Edge, p);
        // The insertion can be refused. Without this check the code would select and drag the
        // point that already stood at Edge + 1.
        if (m_Polygon.GetNumPoints() == Before) return 1;
        // The new point lies right after the start of the edge that was hit. Selecting it and
        // starting a drag lets the same press place it and move it.
        m_SelectedPoints.Add(static_cast<unsigned>(Edge + 1));
        m_bDragging = true;
        m_bDropOnPoint = false;
        return 1;
    }
    // These two fields anchor the preview line in Draw: it starts at the last click, and
    // OnMouseMove adds up the pointer's way since then.
    m_LastClick = p;
    m_DragOffset = CFPoint(0.0f, 0.0f);
    if (!m_bCreating)
    {
        m_bCreating = true;
        m_Polygon.Clear();
        m_SelectedPoints.Clear();
    }
    // The polygon itself refuses a 301st point and a point equal to the one before.
    AddPointAt(-1, p);
    return 1;
}

int CPolygonEditor::OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence**)
{
    const CPoint Delta = pDelta ? *pDelta : CPoint();
    const CFPoint Here = ScreenToPolygon(Point);
    // Motion is the difference of two mapped positions, so a fixed offset between screen and
    // polygon cancels out and only the movement remains. Without pDelta it is zero.
    const CFPoint Motion = ScreenToPolygon(CPoint(Point.x + Delta.x, Point.y + Delta.y)) - Here;
    m_DragOffset += Motion;
    if (!m_bDragging) return m_bCreating ? 1 : 0;
    // Points move and reach the holder during the drag, not at its end, so OnMouseUp has no
    // position left to write.
    MoveSelectedPoints(Motion.x, Motion.y);
    m_bDropOnPoint = IsDropTargetNear(Here);
    return 1;
}

int CPolygonEditor::OnMouseUp(int Button, const CPoint&)
{
    if (Button != 0 || !m_bDragging) return 0;
    // The drop flag is set only while exactly one point is selected, so entry 0 is the dragged
    // point. The selection is cleared after the removal because the indices of later points move
    // down by one.
    if (m_bDropOnPoint && m_SelectedPoints.GetNumItems() > 0)
    {
        m_Polygon.RemovePoint(static_cast<int>(m_SelectedPoints[0]));
        m_SelectedPoints.Clear();
        PassToHolder();
    }
    m_bDragging = false;
    m_bDropOnPoint = false;
    return 1;
}

// ---- Keys -----------------------------------------------------------------------------------------------------------

int CPolygonEditor::OnKeyDown(int Key)
{
    // While a polygon is being drawn no key is taken here, so none of the point operations can run
    // on the unfinished path.
    if (m_bCreating) return 0;
    // With Ctrl or Command held a letter belongs to the clipboard and the menus, never to the tool's own letters.
    const bool bLetter = (Key >= 'a' && Key <= 'z') || (Key >= 'A' && Key <= 'Z');
    if (bLetter && (KeyboardState::IsModifierDown(KeyboardState::kModifierLeftCommand) ||
                    KeyboardState::IsModifierDown(KeyboardState::kModifierRightCommand)))
        return 0;
    switch (Key)
    {
    case 9:
        if (IsShiftDown())
            SelectPreviousPoint();
        else
            SelectNextPoint();
        return 1;
    case 18:
        OpenContextMenu();
        return 1;
    case 27:
        // Only a running drag is ended here; otherwise the key is left unhandled. The points stay
        // where the drag has brought them, since each move was already applied.
        if (!m_bDragging) return 0;
        if (m_pEditorWindow) m_pEditorWindow->ReleaseCapture();
        m_bDragging = false;
        m_bDropOnPoint = false;
        return 1;
    case 'F':
    case 'f':
        FlipOrder();
        return 1;
    case 'H':
    case 'h':
        FlipHorizontally();
        return 1;
    case 'V':
    case 'v':
        FlipVertically();
        return 1;
    case 'A':
    case 'a':
        SelectAllPoints();
        return 1;
    case 'L':
    case 'l':
        SmartAlign();
        return 1;
    case 6:
        MoveSelectedPoints(0.0f, -1.0f);
        return 1;
    case 10:
        MoveSelectedPoints(0.0f, 1.0f);
        return 1;
    case 11:
        MoveSelectedPoints(-1.0f, 0.0f);
        return 1;
    case 12:
        MoveSelectedPoints(1.0f, 0.0f);
        return 1;
    case 17:
        Clear(1);
        return 1;
    case 'R':
    case 'r':
        Rotate(kTurn / 8.0f);
        return 1;
    default:
        break;
    }
    // A digit is the divisor of the turn: '3' turns by a third, 120 degrees, and '9' by a ninth,
    // 40 degrees.
    if (Key >= '3' && Key <= '9')
    {
        Rotate(kTurn / static_cast<float>(Key - '0'));
        return 1;
    }
    // The remaining digits carry on from ten: '0' gives a tenth of a turn, '1' an eleventh and '2'
    // a twelfth, 30 degrees.
    if (Key >= '0' && Key <= '2')
    {
        Rotate(kTurn / static_cast<float>(Key - '0' + 10));
        return 1;
    }
    return 0;
}

// ---- The clipboard --------------------------------------------------------------------------------------------------

int CPolygonEditor::Copy(int Act)
{
    if (m_bCreating) return 0;
    if (!Act) return 1;
    CPolygonPoints* pPoints = JNEW CPolygonPoints;
    if (m_SelectedPoints.GetNumItems() == 0)
    {
        pPoints->m_bIsWhole = 1;
        for (u32 i = 0; i < m_Polygon.GetNumPoints(); ++i)
        {
            pPoints->m_Xs.Add(m_Polygon.GetPoint(i).x);
            pPoints->m_Ys.Add(m_Polygon.GetPoint(i).y);
        }
    }
    else
    {
        const CFPoint Centre = GetSelectionCentre();
        for (u32 i = 0; i < m_SelectedPoints.GetNumItems(); ++i)
        {
            const CFPoint Point = m_Polygon.GetPoint(m_SelectedPoints[i]) - Centre;
            pPoints->m_Xs.Add(Point.x);
            pPoints->m_Ys.Add(Point.y);
        }
    }
    CObjectClipboard::Instance()->Copy(pPoints);
    // The object stays this method's own after the clipboard call and is released here.
    delete pPoints;
    return 1;
}

// With Act zero this only reports whether suitable data is there. A whole polygon replaces the
// current one. Selected points instead overwrite the same number of selected points, matched in
// selection order; with a different number nothing changes.
int CPolygonEditor::Paste(int Act)
{
    if (m_bCreating) return 0;
    CObjectClipboard* pClipboard = CObjectClipboard::Instance();
    if (!pClipboard->CanPaste(CPolygonPoints::SGetClassInfo())) return 0;
    if (!Act) return 1;
    CObject* pObject = pClipboard->Paste(false, CPolygonPoints::SGetClassInfo());
    CPolygonPoints* pPoints = DynamicCast<CPolygonPoints>(pObject);
    // Clipboard text is outside input: only our own points, no more than a polygon can hold.
    if (!pPoints || pPoints->m_Xs.GetNumItems() > CPolygon2D::MAX_POINTS ||
        pPoints->m_Ys.GetNumItems() > CPolygon2D::MAX_POINTS)
    {
        delete pObject;
        PlayRefusalSound();
        return 1;
    }
    // The shorter array sets the count, so an x without a y is dropped and neither array is read
    // past its end.
    const u32 Count = std::min(pPoints->m_Xs.GetNumItems(), pPoints->m_Ys.GetNumItems());
    if (pPoints->m_bIsWhole)
    {
        m_Polygon.Clear();
        m_SelectedPoints.Clear();
        for (u32 i = 0; i < Count; ++i)
            m_Polygon.InsertPoint(pPoints->m_Xs[i], pPoints->m_Ys[i], -1);
        PassToHolder();
    }
    else if (pPoints->m_Xs.GetNumItems() == m_SelectedPoints.GetNumItems() &&
             pPoints->m_Ys.GetNumItems() == m_SelectedPoints.GetNumItems())
    {
        // The offsets are laid around the centre of the current selection, taken before any point
        // moves. Points (10, 10) and (20, 10) are copied as (-5, 0) and (5, 0); pasted on a
        // selection centred at (100, 50) they become (95, 50) and (105, 50).
        const CFPoint Centre = GetSelectionCentre();
        for (u32 i = 0; i < Count; ++i)
            m_Polygon.SetPoint(static_cast<int>(m_SelectedPoints[i]), Centre.x + pPoints->m_Xs[i],
                               Centre.y + pPoints->m_Ys[i]);
        PassToHolder();
    }
    delete pObject;
    return 1;
}

// Empties the whole polygon, whatever is selected, and drops the selection because its indices no
// longer name any point.
int CPolygonEditor::Clear(int Act)
{
    if (m_bCreating) return 0;
    if (!Act) return 1;
    m_Polygon.Clear();
    PassToHolder();
    m_SelectedPoints.Clear();
    return 1;
}

int CPolygonEditor::Cut(int Act)
{
    // Copy is asked first with the same Act, so a refusal leaves the polygon untouched and a mere
    // query changes nothing.
    if (!Copy(Act)) return 0;
    if (Act) Clear(1);
    return 1;
}

// ---- Cursor, drawing, context menu --------------------------------------------------------------------------------

CSequence* CPolygonEditor::GetCursor(const CPoint& Point)
{
    const CFPoint p = ScreenToPolygon(Point);
    if (m_bCreating) return g_SequenceList.GetItemByName("Add Point");
    if (m_bDragging) return IsDropTargetNear(p) ? g_SequenceList.GetItemByName("Delete") : GetCursorImage(kMoveCursor);
    if (FindPointNear(p, -1) >= 0) return GetCursorImage(kMoveCursor);
    if (!IsControlDown() && FindEdgeNear(p) >= 0)
        return m_Polygon.GetNumPoints() < CPolygon2D::MAX_POINTS ? g_SequenceList.GetItemByName("Add Point")
                                                                 : GetCursorImage(kPlainCursor);
    return m_Polygon.GetNumPoints() == 0 ? g_SequenceList.GetItemByName("New Polygon") : GetCursorImage(kPlainCursor);
}

void CPolygonEditor::Draw(CFrameInterface* pFrame)
{
    // Turns polygon coordinates back into drawing coordinates with a plain shift, which holds as
    // long as ScreenToPolygon only shifts. If (0, 0) maps to (-100, -50), Origin is (100, 50) and
    // polygon point (10, 10) is drawn at (110, 60).
    const CFPoint Origin = -ScreenToPolygon(CPoint(0, 0));
    const CColor White(255, 255, 255, 255);
    if (m_bCreating)
    {
        const CFPoint From = m_LastClick + Origin;
        const CFPoint To = m_LastClick + m_DragOffset + Origin;
        pFrame->DrawLineF(From.x, From.y, To.x, To.y, CColor(200, 200, 200, 255), 1.0f);
    }
    for (u32 i = 0; i < m_Polygon.GetNumPoints(); ++i)
    {
        const CFPoint Point = m_Polygon.GetPoint(i) + Origin;
        const int x = static_cast<int>(Point.x);
        const int y = static_cast<int>(Point.y);
        // A selected point gets a rectangle. Others get a block of 2 by 2 pixels: the low bit of
        // Pixel picks the column and the next bit the row.
        if (m_SelectedPoints.Find(i) >= 0)
            pFrame->DrawRect(x - 2, y - 2, x + 4, y + 4, White);
        else
            for (int Pixel = 0; Pixel < 4; ++Pixel)
                pFrame->SetPixel(x + (Pixel & 1), y + (Pixel >> 1), White);
    }
}

// Does nothing unless the brick layout editor window exists and has a root window to carry the
// menu. The commands keep a pointer to this editor, so it has to outlive the open menu.
void CPolygonEditor::OpenContextMenu()
{
    CJWindow* pEditor = g_pBrickLayoutEditorWindow;
    CJWindow* pRoot = pEditor ? pEditor->GetRootWindow() : nullptr;
    if (!pRoot) return;
    using CRotateCommand = CObjectFunctionLParamCommand<CPolygonEditor, float>;
    CJPullDownMenu* pMenu = JNEW CJPullDownMenu(pEditor);
    auto Add = [pMenu](const char* Caption, CCommand* pCommand) {
        pMenu->AddItem(JNEW CJTextMenuItem(pMenu, Caption, pCommand, 0));
    };
    Add("Select &All Points", JNEW CPolyEditFunctionCommand(this, &CPolygonEditor::SelectAllPoints));
    Add("Select Next Point  &Tab&", JNEW CPolyEditFunctionCommand(this, &CPolygonEditor::SelectNextPoint));
    pMenu->AddSeparator();
    Add("&Flip Order/Normal", JNEW CPolyEditFunctionCommand(this, &CPolygonEditor::FlipOrder));
    Add("Flip &Horizontally", JNEW CPolyEditFunctionCommand(this, &CPolygonEditor::FlipHorizontally));
    Add("Flip &Vertically", JNEW CPolyEditFunctionCommand(this, &CPolygonEditor::FlipVertically));
    pMenu->AddSeparator();
    // The angle is fixed in the command, but it goes through Rotate, so the modifier held when the
    // item is chosen still reverses the turn.
    Add("Rotate 1/&6th Turn", JNEW CRotateCommand(this, &CPolygonEditor::Rotate, kTurn / 6.0f));
    Add("Rotate 1/&8th Turn", JNEW CRotateCommand(this, &CPolygonEditor::Rotate, kTurn / 8.0f));
    Add("Rotate 1/&12th Turn", JNEW CRotateCommand(this, &CPolygonEditor::Rotate, kTurn / 12.0f));
    Add("Smart A&lign", JNEW CPolyEditFunctionCommand(this, &CPolygonEditor::SmartAlign));
    pRoot->AddChildInFront(pMenu, kPlaceAtPointer, nullptr, 0, 0, 0);
}
