// The level editor's work on bricks: selection, hit tests, the mouse (press, drag with snapping, painting, rubber
// band, double click, wheel), the brick clipboard, alignment, drawing order, "select all with ..." and plug-ins.
#include "leveleditor/BrickLayoutEditorWindow.h"

#include "bricks/BrickChangeArea.h"
#include "bricks/BrickStarfish.h"
#include "editors/ObjectEditor.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "game/ScriptTarget.h"
#include "leveleditor/BrickToolPalette.h"
#include "leveleditor/EditorTool.h"
#include "math/FastMath.h"
#include "math/Polygon2D.h"
#include "object/ClassInfo.h"
#include "object/ObjectClipboard.h"
#include "rounds/BrickLayout.h"
#include "scripting/ScriptPosition.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Turns mouse actions and editor commands into changes to the round's bricks. The round's array is
// what gets edited, while the playfield's sprite list is what gets hit, snapped to and searched,
// so an edit that moves, adds or removes bricks is followed by RebuildBricks to bring the sprites
// back in line. Selection changes end in OnSelectionChanged, which informs the palette and then
// either a pick window or the object editor and active tool. Deleted bricks are parked first and
// freed after a rebuild, once neither a sprite nor the selection refers to them.
CSpriteList* GetBrickSprites()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield ? pPlayfield->m_pBricks : nullptr;
}

// Gives the address of the round's own array, so callers change the round directly. Position in
// this array is drawing order, with the last brick in front.
CArrayPOD<CBrickBase*>* GetRoundBricks()
{
    CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    return pRound ? &pRound->m_InitialBrickLayout : nullptr;
}

// Halves away from zero.
int RoundAway(float Value)
{
    return static_cast<int>(std::lround(Value));
}

// Shift suspends snapping for as long as it is held; see IsSnapActive.
bool IsShiftHeld()
{
    return KeyboardState::IsModifierDown(KeyboardState::kModifierLeftShift) ||
           KeyboardState::IsModifierDown(KeyboardState::kModifierRightShift);
}

// Moving with script positions kept in place: the Meta and Alt keys, never Ctrl (which toggles the selection).
bool IsKeepScriptPositionsHeld()
{
    return (SDL_GetModState() & (KMOD_META | KMOD_ALT)) != 0;
}

// Offsets every script position inside the searched tree.
class COffsetScriptPositions : public CPropertyTreeSearchCallBack
{
public:
    explicit COffsetScriptPositions(const CFPoint& Delta) : m_Delta(Delta) {}
    // The search hands out const objects, but the tree belongs to a brick the editor is moving, so
    // the constness is cast away to write to it.
    void FoundObject(const CObject* pObject) override
    {
        if (const CScriptPosition* pPosition = DynamicCast<CScriptPosition>(pObject))
            const_cast<CScriptPosition*>(pPosition)->OffsetBy(&m_Delta);
    }

private:
    CFPoint m_Delta;
};

// The bricks whose scripts refer to the target, each charged to the brick that holds the reference.
class CFindReferencesToBrick : public CPropertyTreeSearchCallBack
{
public:
    explicit CFindReferencesToBrick(const CBrickBase* pTarget) : m_pTarget(pTarget) {}
    // Relies on the search reporting a brick before the objects it holds: the latest brick seen is
    // taken as the owner of each reference that follows.
    void FoundObject(const CObject* pObject) override
    {
        if (const CScriptReferenceToTarget* pReference = DynamicCast<CScriptReferenceToTarget>(pObject))
        {
            // A reference met before the first brick has no owner and is left out, and a brick
            // with several references to the target is listed once.
            if (m_pCurrentBrick && pReference->IsReferenceTo(m_pTarget) && m_Found.Find(m_pCurrentBrick) < 0)
                m_Found.Add(m_pCurrentBrick);
        }
        else if (const CBrickBase* pBrick = DynamicCast<CBrickBase>(pObject))
            m_pCurrentBrick = const_cast<CBrickBase*>(pBrick);
    }
    CArrayPOD<CBrickBase*> m_Found;

private:
    const CBrickBase* m_pTarget;
    CBrickBase* m_pCurrentBrick = nullptr;
};

// Calls a member of the editor for every object found.
class CPropertyTreeSearchCallBackObjectFunction : public CPropertyTreeSearchCallBack
{
public:
    typedef void (CBrickLayoutEditorWindow::*Function)(const CObject*);
    CPropertyTreeSearchCallBackObjectFunction(CBrickLayoutEditorWindow* pEditor, Function pFunction)
        : m_pEditor(pEditor), m_pFunction(pFunction)
    {
    }
    void FoundObject(const CObject* pObject) override { (m_pEditor->*m_pFunction)(pObject); }

private:
    CBrickLayoutEditorWindow* m_pEditor;
    Function m_pFunction;
};

// The sort passes pointers to array elements, and the elements are themselves brick pointers,
// hence the double indirection.
int CompareX(const void* a, const void* b)
{
    return static_cast<int>((*static_cast<CBrickBase* const*>(a))->m_BrickPosition.x -
                            (*static_cast<CBrickBase* const*>(b))->m_BrickPosition.x);
}

int CompareY(const void* a, const void* b)
{
    return static_cast<int>((*static_cast<CBrickBase* const*>(a))->m_BrickPosition.y -
                            (*static_cast<CBrickBase* const*>(b))->m_BrickPosition.y);
}

// The right and bottom edges are outside: in a rectangle from 0 to 10, x = 9 is inside and x = 10
// is not.
bool IsInside(const CRect& Rect, const CPoint& Point)
{
    return Point.x >= Rect.left && Point.x < Rect.right && Point.y >= Rect.top && Point.y < Rect.bottom;
}

// Accepts sheets of the round's own background theme and of the shared "Common" theme. Without a
// sheet or a round the answer is no.
bool IsStyleSheetOfRound(const CBrickStyleSheet* pSheet)
{
    const CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    if (!pSheet || !pRound) return false;
    const int Common = CBrickLayout::FindBackgroundTheme("Common");
    return pSheet->m_ThemeIndex == pRound->m_BackgroundType || pSheet->m_ThemeIndex == Common;
}
} // namespace

// ---- Selection ------------------------------------------------------------------------------------------------------

void CBrickLayoutEditorWindow::SelectBrick(CBrickBase* pBrick, bool bAdd)
{
    // A null brick clears the selection whatever bAdd says, which is how callers deselect
    // everything.
    if (!pBrick || !bAdd) m_SelectedBricks.RemoveAll();
    if (pBrick && !m_SelectedBricks.Contains(pBrick)) m_SelectedBricks.Add(pBrick);
    // The brick named last becomes the primary one, even if it was already selected.
    m_pPrimaryBrick = pBrick;
    OnSelectionChanged();
}

// The primary brick is taken afresh from what is left, so it cannot keep pointing at the brick
// just removed.
void CBrickLayoutEditorWindow::DeselectBrick(CBrickBase* pBrick)
{
    m_SelectedBricks.Remove(pBrick);
    m_pPrimaryBrick = GetFirstSelectedBrick();
    OnSelectionChanged();
}

// Replaces the whole selection with a single notification at the end, where repeated SelectBrick
// calls would send one per brick. The array passed must not be the selection's own, which is
// emptied first.
void CBrickLayoutEditorWindow::SetSelection(const CArrayPOD<CBrickBase*>& Bricks)
{
    m_SelectedBricks.RemoveAll();
    for (u32 i = 0; i < Bricks.GetNumItems(); ++i)
        m_SelectedBricks.Add(Bricks[i]);
    m_pPrimaryBrick = GetFirstSelectedBrick();
    OnSelectionChanged();
}

void CBrickLayoutEditorWindow::OnSelectionChanged()
{
    if (m_pPalette) m_pPalette->SetSelectedCount(m_SelectedBricks.GetNumBricks());
    // While a pick window is open it alone hears of the change, with code 1; the object editor and
    // active tool are left as they are. A double click sends it code 0 instead.
    if (m_pPickWindow)
    {
        m_pPickWindow->OnChildNotify(this, 1);
        return;
    }
    RefreshObjectEditor();
    if (m_pActiveTool) m_pActiveTool->OnSelectionChanged();
}

void CBrickLayoutEditorWindow::RebuildBricks(bool bKeepSelection)
{
    // The previous value is kept and put back, so a rebuild started while the flag is already set
    // does not switch it off for the outer caller.
    const bool bWasAttaching = g_bShowingLayoutInEditor;
    g_bShowingLayoutInEditor = true;
    // Clearing the selection here is also what allows bricks deleted while selected to be freed at
    // the end of this rebuild.
    if (!bKeepSelection) SelectBrick(nullptr, false);
    if (CBrickLayout* pRound = GetRound()) pRound->BuildPlayfieldForEditing(false);
    g_bShowingLayoutInEditor = bWasAttaching;
    // Has to follow the rebuild, because until then sprites may still carry the removed bricks.
    DestroyRemovedBricks();
    if (m_pPalette) m_pPalette->UpdateRoundStatus();
}

void CBrickLayoutEditorWindow::DestroyRemovedBricks()
{
    // Only bricks no sprite carries any more: the rebuild (or the close) has taken every brick off its sprite.
    for (u32 i = 0; i < m_RemovedBricks.GetNumItems(); ++i)
    {
        CBrickBase* pBrick = m_RemovedBricks[i];
        if (pBrick->GetSprite()) continue;
        // A brick that is still selected stays parked and is tried again after a later rebuild.
        if (m_SelectedBricks.Contains(pBrick)) continue;
        // The editor's history must let go of the brick before it is deleted, or it would keep a
        // dangling pointer.
        CObjectEditor::ForgetHistoryObject(pBrick);
        delete pBrick;
        // Stepping back makes the loop visit the brick that slides into this slot. At i = 0 the
        // unsigned value wraps round and the loop's increment brings it back to 0.
        m_RemovedBricks.RemoveAt(i--);
    }
}

// ---- Hit tests ----------------------------------------------------------------------------------------------------

CBrickBase* CBrickLayoutEditorWindow::FindBrickAt(const CPoint& Point) const
{
    // Where several sprites lie under the point, the one whose position is nearest wins, not the
    // one drawn in front. Squared distances are enough to compare, and on a tie the sprite earlier
    // in the list is kept.
    CSpriteList* pList = GetBrickSprites();
    if (!pList) return nullptr;
    CSprite* pNearest = nullptr;
    float Best = 9999999.0f;
    for (CSprite* pSprite = pList->pHead; pSprite; pSprite = pSprite->pNext)
    {
        if (!pSprite->HitTestPoint(Point.x, Point.y)) continue;
        const float dx = pSprite->m_Position.x - static_cast<float>(Point.x);
        const float dy = pSprite->m_Position.y - static_cast<float>(Point.y);
        const float Distance = dx * dx + dy * dy;
        if (Distance < Best)
        {
            Best = Distance;
            pNearest = pSprite;
        }
    }
    return pNearest ? static_cast<CBrickBase*>(pNearest->FindAI(CBrickBase::SGetClassInfo())) : nullptr;
}

// Measures between brick positions, not outlines. With no other brick in the round the starting
// value remains and the result is about 3162, so a lone brick counts as far from everything.
float CBrickLayoutEditorWindow::GetDistanceToNearestBrick(const CBrickBase* pBrick) const
{
    float Best = 9999999.0f;
    if (const CArrayPOD<CBrickBase*>* pBricks = GetRoundBricks())
        for (u32 i = 0; i < pBricks->GetNumItems(); ++i)
        {
            const CBrickBase* pOther = (*pBricks)[i];
            if (!pOther || pOther == pBrick) continue;
            const float dx = pOther->m_BrickPosition.x - pBrick->m_BrickPosition.x;
            const float dy = pOther->m_BrickPosition.y - pBrick->m_BrickPosition.y;
            Best = std::min(Best, dx * dx + dy * dy);
        }
    return FastSqrt(Best);
}

// ---- The mouse ------------------------------------------------------------------------------------------------------

bool CBrickLayoutEditorWindow::IsControlHeld() const
{
    return KeyboardState::IsModifierDown(KeyboardState::kModifierLeftControl) ||
           KeyboardState::IsModifierDown(KeyboardState::kModifierRightControl);
}

int CBrickLayoutEditorWindow::OnMouseDrag(const CPoint& Point, CPoint* pDelta, u32 Buttons, CSequence** ppCursor)
{
    if (CJWindow::OnMouseDrag(Point, pDelta, Buttons, ppCursor)) return 1;
    // An open modal child swallows the drag, so bricks behind it cannot be changed.
    if (HasModalChildInFront()) return 1;
    // Noted before the active tool gets its turn, so the paste point keeps up even while a tool
    // takes the mouse.
    NotePointer(Point);
    if (m_pActiveTool) return m_pActiveTool->OnMouseDrag(Point, pDelta, Buttons, ppCursor);
    // The button is not yet among the captured ones on the first call of a drag, which tells the
    // press from the movement after it.
    const bool bPress = (GetCapturedButtons() & Buttons) == 0;
    if (Buttons == 1)
    {
        if (bPress)
        {
            // Each drag starts without leftover movement from the previous one.
            m_SnapRemainder = CPoint();
            CBrickBase* pBrick = FindBrickAt(Point);
            if (pBrick)
            {
                // The point (-1, -1) means no rubber band. Clearing it makes the calls that follow
                // move the selection.
                m_RubberBandStart = m_RubberBandEnd = CPoint(-1, -1);
                if (IsControlHeld())
                {
                    CloseObjectEditorWindow();
                    // With Ctrl, a band starts on the brick itself. Releasing at once leaves a
                    // one-pixel band that toggles this brick in OnMouseDragEnd.
                    m_RubberBandStart = m_RubberBandEnd = Point;
                }
                else if (!IsSelected(pBrick))
                    SelectBrick(pBrick, false);
            }
            else
            {
                m_RubberBandStart = m_RubberBandEnd = Point;
                // Pressing on empty ground drops the selection, unless Ctrl is held to extend or
                // toggle it with the band.
                if (!IsControlHeld()) SelectBrick(nullptr, false);
            }
            return 1;
        }
        // While a band is open the drag just stretches it and no brick moves.
        if (m_RubberBandStart.x != -1 || m_RubberBandStart.y != -1)
        {
            m_RubberBandEnd = Point;
            return 1;
        }
        CPoint Step;
        // Nothing moves until GetDragDelta reports a step, so a click with a slightly unsteady
        // hand does not shift bricks.
        if (GetDragDelta(Point, *pDelta, &Step, kDragThresholdSquared))
        {
            if (IsSnapActive())
                MoveSelectionWithSnap(Step.x, Step.y, -1);
            else
                MoveSelection(Step.x, Step.y);
            // The sprites must follow at once: the next snap measures from sprite positions, and
            // stale ones would apply the same step twice.
            RebuildBricks(true);
        }
        return 1;
    }
    // Runs on each call while the button is held, so dragging paints a row of bricks.
    if (Buttons == 2)
    {
        PaintAt(Point);
        return 1;
    }
    // Picks up the kind of the brick under the pointer as the palette's current kind.
    if (Buttons == 4)
    {
        CBrickBase* pBrick = FindBrickAt(Point);
        if (pBrick && m_pPalette) m_pPalette->SelectKind(pBrick->GetStyleSheetIndex());
        return 1;
    }
    return 0;
}

void CBrickLayoutEditorWindow::PaintAt(const CPoint& Point)
{
    (void)Point;
    // The refusal is just noted in a flag here; the round is left untouched.
    if (!m_bRoundEditable)
    {
        m_bShowCannotModify = true;
        return;
    }
    const int Kind = m_pPalette ? m_pPalette->GetCurrentStyleSheet() : -1;
    // Without an offered kind there is nothing to paint with.
    if (Kind < 0) return;
    // Reads the live pointer, as CreateBrickAtMouse does, so the hit test and the new brick refer
    // to the same place.
    CBrickBase* pBrick = FindBrickAt(MouseState::Instance().GetPosition());
    if (pBrick)
    {
        // A brick that already has the current kind is left alone, so holding the button over it
        // does not replace it again and again.
        if (pBrick->GetStyleSheetIndex() != Kind) ReplaceBrick(pBrick);
        return;
    }
    CBrickBase* pNew = CreateBrickAtMouse();
    if (!pNew) return;
    // The snap and the possible deletion below both work on the selection, so the new brick has to
    // be the one thing in it.
    SelectBrick(pNew, false);
    if (IsSnapActive())
    {
        m_SnapRemainder = CPoint();
        // A move of (0, 0) changes nothing but the snap. The remainder is cleared before and
        // after, so this placement neither uses nor leaves movement belonging to a drag.
        MoveSelectionWithSnap(0, 0, kPlacedSnapDistance);
        m_SnapRemainder = CPoint();
    }
    // Tested after the snap, since snapping may pull the brick onto a neighbour. A brick that ends
    // up too close is taken out again, which keeps a painting drag from piling bricks up.
    if (GetDistanceToNearestBrick(pNew) < kMinPlacedDistance)
    {
        DeleteSelectedBricks();
        RebuildBricks(false);
    }
    else
        RebuildBricks(true);
}

void CBrickLayoutEditorWindow::ReplaceBrick(CBrickBase* pOld)
{
    // Needs a palette: PaintAt calls this after getting a kind of 0 or more, which it can get from
    // a palette alone.
    const int Kind = m_pPalette->GetCurrentStyleSheet();
    CBrickBase* pNew = CreateBrickAtMouse();
    if (!pNew) return;
    if (pNew->GetClassInfo() == pOld->GetClassInfo())
        pNew->CopyFrom(pOld);
    else
    {
        // A brick of another kind takes what both kinds have: name, position, plug-ins and spawning.
        pNew->m_Name = pOld->m_Name;
        pNew->m_BrickPosition = pOld->m_BrickPosition;
        pNew->m_bSpawnedByBrickLayer = pOld->m_bSpawnedByBrickLayer;
        pNew->m_PlugIns.CopyFrom(&pOld->m_PlugIns);
    }
    // Set after the copy, because copying from a brick of the same class may bring the old kind
    // along.
    pNew->SetStyleSheet(Kind);
    // DeleteSelectedBricks works on the selection, so the old brick is selected just to be
    // removed. The rebuild then clears the selection and lets it be freed.
    SelectBrick(pOld, false);
    DeleteSelectedBricks();
    RebuildBricks(false);
    SelectBrick(pNew, false);
}

void CBrickLayoutEditorWindow::OnMouseDragEnd(const CPoint& Point)
{
    (void)Point;
    if (m_RubberBandStart.x == -1 && m_RubberBandStart.y == -1) return;
    if (HasModalChildInFront())
    {
        // A dialog that opened during the drag cancels the band without touching the selection.
        m_RubberBandStart = m_RubberBandEnd = CPoint(-1, -1);
        return;
    }
    const bool bControl = IsControlHeld();
    // Without Ctrl the selection is empty before the walk, so the toggling below can only add
    // bricks. With Ctrl, bricks already selected are dropped and the others are added.
    if (!bControl) SelectBrick(nullptr, false);
    // The drag may have gone in any direction, so the corners are sorted into left, top, right and
    // bottom.
    CRect Band(std::min(m_RubberBandStart.x, m_RubberBandEnd.x), std::min(m_RubberBandStart.y, m_RubberBandEnd.y),
               std::max(m_RubberBandStart.x, m_RubberBandEnd.x), std::max(m_RubberBandStart.y, m_RubberBandEnd.y));
    // A click leaves a band of zero width and height; widening it gives the overlap test an area
    // to work with.
    if (Band.right - Band.left <= 1) Band.right += 1;
    if (Band.bottom - Band.top <= 1) Band.bottom += 1;
    if (CSpriteList* pList = GetBrickSprites())
        for (CSprite* pSprite = pList->pHead; pSprite; pSprite = pSprite->pNext)
        {
            CBrickBase* pBrick = static_cast<CBrickBase*>(pSprite->FindAI(CBrickBase::SGetClassInfo()));
            if (!pBrick || !pSprite->OverlapsRect(Band)) continue;
            if (IsSelected(pBrick))
                DeselectBrick(pBrick);
            else
                SelectBrick(pBrick, true);
        }
    m_RubberBandStart = m_RubberBandEnd = CPoint(-1, -1);
}

int CBrickLayoutEditorWindow::OnMouseDoubleClick(int Button, const CPoint& Point, int* pPassOn)
{
    if (CJWindow::OnMouseDoubleClick(Button, Point, pPassOn)) return 1;
    if (HasModalChildInFront()) return 1;
    if (m_pActiveTool && m_pActiveTool->OnMouseDoubleClick(Button, Point, pPassOn)) return 1;
    // Reduces a group to its first brick before opening anything, and clears the primary brick if
    // nothing was selected.
    SelectBrick(GetFirstSelectedBrick(), false);
    if (Button != 0 || !m_pPrimaryBrick) return 0;
    if (m_pPickWindow)
        m_pPickWindow->OnChildNotify(this, 0);
    else
        EditBrickProperties();
    return 1;
}

int CBrickLayoutEditorWindow::OnMouseWheel(int Delta, const CPoint& Point)
{
    if (CJWindow::OnMouseWheel(Delta, Point)) return 1;
    if (HasModalChildInFront()) return 1;
    // HasSelection is tested before AreSelectedBricksSameClass, which answers true for an empty
    // selection and would let a null brick through to the next line.
    if (m_pPickWindow || !m_bRoundEditable || !HasSelection() || !AreSelectedBricksSameClass()) return 0;
    // The next kind is worked out from the first brick and given to all, so a mixed group of one
    // class takes on a single kind.
    const int Kind = GetNextStyleSheet(GetFirstSelectedBrick(), Delta > 0 ? 1 : -1);
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
        m_SelectedBricks.GetBrick(i)->SetStyleSheet(Kind);
    RebuildBricks(true);
    return 1;
}

int CBrickLayoutEditorWindow::GetNextStyleSheet(const CBrickBase* pBrick, int Step) const
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    const int Last = static_cast<int>(pSheets->GetNumItems()) - 1;
    const int Start = pBrick->GetStyleSheetIndex();
    // Index 0 is never offered, so with no more than one sheet there is nothing to change to.
    if (Last < 1) return Start;
    int Index = Start;
    // One turn through the indices at most: a start of 0 (never a candidate) is never met again.
    for (int Turn = 0; Turn <= Last; ++Turn)
    {
        Index += Step;
        // Wraps at both ends and passes over 0. With Last = 4, a step of 1 goes from 4 to 1, and a
        // step of -1 from 1 to 4.
        if (Index <= 0) Index = Last;
        if (Index > Last) Index = 1;
        if (Index == Start) return Start;
        CBrickStyleSheet* pSheet = pSheets->GetItem(Index);
        if (!pSheet || !IsStyleSheetOfRound(pSheet)) continue;
        // The sheet must also be of the class this brick uses, or the brick would be given a sheet
        // meant for another sort of brick.
        if (pSheet->IsA(const_cast<CBrickBase*>(pBrick)->GetStyleSheetClassInfo())) return Index;
    }
    return Start;
}

bool CBrickLayoutEditorWindow::AreSelectedBricksSameClass() const
{
    const CBrickBase* pFirst = GetFirstSelectedBrick();
    // Starts at the second brick, so an empty or single selection gives true without touching
    // pFirst.
    for (u32 i = 1; i < m_SelectedBricks.GetNumBricks(); ++i)
        if (m_SelectedBricks.GetBrick(i)->GetClassInfo() != pFirst->GetClassInfo()) return false;
    return true;
}

bool CBrickLayoutEditorWindow::IsSnapActive() const
{
    return m_pPalette && m_pPalette->IsSnapOn() && !IsShiftHeld();
}

int CBrickLayoutEditorWindow::GetSnapDistance() const
{
    return m_pPalette ? m_pPalette->m_SnapDistance : CJBrickToolPalette::kSnapDistance;
}

// ---- Moving ---------------------------------------------------------------------------------------------------------

void CBrickLayoutEditorWindow::MoveSelection(int dx, int dy)
{
    // All movement goes through here, snapped or not, so this one test protects a locked round
    // from each of them.
    if (!m_bRoundEditable)
    {
        m_bShowCannotModify = true;
        return;
    }
    const bool bKeepScripts = IsKeepScriptPositionsHeld();
    const CFPoint Delta(static_cast<float>(dx), static_cast<float>(dy));
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
    {
        CBrickBase* pBrick = m_SelectedBricks.GetBrick(i);
        pBrick->m_BrickPosition = pBrick->m_BrickPosition + Delta;
        if (bKeepScripts)
        {
            // Offsetting by the opposite amount cancels the move for script positions. If the
            // brick goes 10 to the right, a position of (50, 20) held in it becomes (40, 20) and
            // still marks the same spot.
            COffsetScriptPositions Offset(CFPoint(-Delta.x, -Delta.y));
            pBrick->SearchPropertyTree(&Offset);
        }
    }
}

// Looks for a corner of a selected brick lying close to a corner of an unselected one and, if
// found, moves the whole selection so that the two meet. The first pair in range is taken, in list
// and corner order, not the nearest. m_SnapRemainder holds how far the pointer has gone beyond
// what the bricks have actually moved.
void CBrickLayoutEditorWindow::MoveSelectionWithSnap(int dx, int dy, int SnapDistance)
{
    if (SnapDistance < 0) SnapDistance = GetSnapDistance();
    // Squared once, so corner distances can be compared without a square root.
    const int D = SnapDistance * SnapDistance;
    CSpriteList* pList = GetBrickSprites();
    for (u32 i = 0; pList && i < m_SelectedBricks.GetNumBricks(); ++i)
    {
        CBrickBase* pA = m_SelectedBricks.GetBrick(i);
        // Bricks without a grid polygon or a sprite cannot pull the selection into place, though
        // they still move with it.
        const CPolygon2D* pGridA = pA->GetGridPolygon();
        CSprite* pSpriteA = pA->GetSprite();
        if (!pGridA || !pSpriteA) continue;
        for (CSprite* pSpriteB = pList->pHead; pSpriteB; pSpriteB = pSpriteB->pNext)
        {
            const CBrickBase* pB = static_cast<CBrickBase*>(pSpriteB->FindAI(CBrickBase::SGetClassInfo()));
            // Selected bricks move together, so snapping to one of them would be snapping to
            // itself.
            if (!pB || IsSelected(pB)) continue;
            const CPolygon2D* pGridB = pB->GetGridPolygon();
            if (!pGridB) continue;
            for (u32 p = 0; p < pGridA->GetNumPoints(); ++p)
            {
                const CFPoint& P = pGridA->GetPoint(p);
                // Corners are rounded to whole pixels before comparing, so the snap step is a
                // whole number. They come from the sprite, which must therefore be up to date with
                // the brick.
                const CPoint a(RoundAway(pSpriteA->m_Position.x + P.x), RoundAway(pSpriteA->m_Position.y + P.y));
                // The place where the corner would be if it had followed the pointer up to now
                // without snapping.
                const CPoint c(a.x + m_SnapRemainder.x, a.y + m_SnapRemainder.y);
                for (u32 q = 0; q < pGridB->GetNumPoints(); ++q)
                {
                    const CFPoint& Q = pGridB->GetPoint(q);
                    const CPoint b(RoundAway(pSpriteB->m_Position.x + Q.x), RoundAway(pSpriteB->m_Position.y + Q.y));
                    const int ex = c.x - b.x, ey = c.y - b.y;
                    if (ex * ex + ey * ey > D) continue;
                    MoveSelection(b.x - a.x, b.y - a.y);
                    // Keeps the movement the snap held back or ran ahead by. With distance 8, a
                    // corner at 100, a target at 105 and a step of 3, the bricks move 5 and the
                    // remainder becomes -2. Steps of 4 then raise it to 2, 6 and 10 with the
                    // bricks standing still. At 10 the corner is out of range, and the next step
                    // of 4 moves them 14 to 119, exactly where the pointer's 19 leads.
                    m_SnapRemainder.x += dx - (b.x - a.x);
                    m_SnapRemainder.y += dy - (b.y - a.y);
                    return;
                }
            }
        }
    }
    // With no snap in range, the held-back movement is paid out together with this step, so the
    // bricks catch up with the pointer.
    MoveSelection(dx + m_SnapRemainder.x, dy + m_SnapRemainder.y);
    m_SnapRemainder = CPoint();
}

// ---- Creating and deleting ------------------------------------------------------------------------------------------

CBrickBase* CBrickLayoutEditorWindow::CreateBrickAtMouse()
{
    const int Kind = m_pPalette ? m_pPalette->GetCurrentStyleSheet() : -1;
    CBrickStyleSheet* pSheet = Kind >= 0 ? CBrickStyleSheetArray::Instance()->GetItem(Kind) : nullptr;
    CArrayPOD<CBrickBase*>* pBricks = GetRoundBricks();
    // Without a palette, a kind or a round there is nothing to create, and callers have to accept
    // null.
    if (!pSheet || !pBricks) return nullptr;
    CClassInfo* pClass = pSheet->GetBrickClassInfo();
    CObject* pObject = pClass ? pClass->CreateObject(__FILE__, __LINE__) : nullptr;
    CBrickBase* pBrick = DynamicCast<CBrickBase>(pObject);
    if (!pBrick)
    {
        // The sheet's class made something other than a brick; it belongs to nobody yet, so it is
        // deleted here.
        delete pObject;
        return nullptr;
    }
    pBrick->SetPropertiesToDefaults();
    // Follows the defaults, which would otherwise overwrite the style sheet.
    pBrick->SetStyleSheet(Kind);
    const CPoint Mouse = MouseState::Instance().GetPosition();
    // The cell reaches twice the offset from the brick's position, so taking off one offset puts
    // the pointer in its middle.
    pBrick->m_BrickPosition =
        CFPoint(static_cast<float>(Mouse.x - kBrickOffsetX), static_cast<float>(Mouse.y - kBrickOffsetY));
    // A change area without a target style is given one at creation, provided the sheet exists;
    // otherwise the field stays 0.
    if (CBrickChangeArea* pArea = DynamicCast<CBrickChangeArea>(pBrick))
        if (pArea->m_ChangeToStyleSheetIndex == 0)
        {
            const int Yellow = CBrickStyleSheetArray::Instance()->Find("PowerUpYellow", -1);
            if (Yellow > 0) pArea->m_ChangeToStyleSheetIndex = Yellow;
        }
    pBricks->Add(pBrick);
    // Gives the new brick its sprite, which snapping needs. It also clears the selection, so
    // callers select the brick afterwards.
    RebuildBricks(false);
    return pBrick;
}

// Just unlinks the brick: the object lives on and the caller must dispose of it. Gives its former
// index, or -1 if the round did not hold it.
int CBrickLayoutEditorWindow::TakeOutOfRound(CBrickBase* pBrick)
{
    CArrayPOD<CBrickBase*>* pBricks = GetRoundBricks();
    const int Index = pBricks ? pBricks->Find(pBrick) : -1;
    if (Index >= 0) pBricks->RemoveAt(static_cast<u32>(Index));
    return Index;
}

void CBrickLayoutEditorWindow::DeleteSelectedBricks()
{
    if (!m_bRoundEditable) return;
    // Comes first, so the bricks are off their sprites before they leave the round.
    CBrickLayout::RemoveBrickAIs();
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
    {
        CBrickBase* pBrick = m_SelectedBricks.GetBrick(i);
        // Parked, not deleted, since the selection still points at these bricks. One the round no
        // longer held is not parked again, which keeps it from being freed twice. The caller must
        // rebuild without keeping the selection.
        if (TakeOutOfRound(pBrick) >= 0) m_RemovedBricks.Add(pBrick);
    }
}

void CBrickLayoutEditorWindow::DeleteSelection()
{
    DeleteSelectedBricks();
    RebuildBricks(false);
}

void CBrickLayoutEditorWindow::PasteBricks()
{
    if (!m_bRoundEditable) return;
    CArrayPOD<CBrickBase*>* pBricks = GetRoundBricks();
    if (!pBricks) return;
    CObject* pObject = CObjectClipboard::Instance()->Paste(false, CSelectedBricks::SGetClassInfo());
    CSelectedBricks* pPasted = DynamicCast<CSelectedBricks>(pObject);
    // Clipboard text is outside input: anything but a group of bricks of a sane size is refused whole.
    if (!pPasted || !pPasted->IsPastable() ||
        pBricks->GetNumItems() + pPasted->GetNumBricks() > static_cast<u32>(CPlayfield::kMaxBrickSprites))
    {
        delete pObject;
        return;
    }
    if (pPasted->GetNumBricks() > 0) SelectBrick(nullptr, false);
    CArrayPOD<CBrickBase*> Clones;
    CFPoint Offset;
    const CPoint Mouse = GetPastePoint();
    for (u32 i = 0; i < pPasted->GetNumBricks(); ++i)
    {
        // The round gets its own copies, because the pasted group is deleted once the loop is
        // done.
        CBrickBase* pClone = DynamicCast<CBrickBase>(pPasted->GetBrick(i)->Clone(__FILE__, __LINE__));
        if (!pClone) continue;
        // The first copy sets the offset for all, so the group keeps its shape. If bricks at (100,
        // 50) and (140, 50) are to start at (300, 200), the offset is (200, 150) and the second
        // lands at (340, 200).
        if (Clones.GetNumItems() == 0)
            Offset = CFPoint(static_cast<float>(Mouse.x - kBrickOffsetX) - pClone->m_BrickPosition.x,
                             static_cast<float>(Mouse.y - kBrickOffsetY) - pClone->m_BrickPosition.y);
        pClone->m_BrickPosition = pClone->m_BrickPosition + Offset;
        pBricks->Add(pClone);
        Clones.Add(pClone);
    }
    delete pObject;
    // Done before the rebuild, so the sprites are made at the final positions.
    KeepInsideFreePlayArea(Clones);
    RebuildBricks(false);
    // Has to wait until after the rebuild, which clears the selection.
    for (u32 i = 0; i < Clones.GetNumItems(); ++i)
        SelectBrick(Clones[i], true);
    if (IsSnapActive())
    {
        m_SnapRemainder = CPoint();
        MoveSelectionWithSnap(0, 0, kPlacedSnapDistance);
        m_SnapRemainder = CPoint();
        RebuildBricks(true);
    }
}

void CBrickLayoutEditorWindow::KeepInsideFreePlayArea(const CArrayPOD<CBrickBase*>& Bricks)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || Bricks.GetNumItems() == 0) return;
    // The play area left of the palette: bricks under it could be neither seen nor clicked.
    CRect Free = pPlayfield->m_PlayArea;
    // The palette narrows the area just when its left edge falls inside it; one standing elsewhere
    // takes nothing away.
    if (m_pPalette && m_pPalette->IsShown())
    {
        const int PaletteLeft = m_pPalette->GetAbsoluteRect().left;
        if (PaletteLeft > Free.left && PaletteLeft < Free.right) Free.right = PaletteLeft;
    }
    // Measures the box around the brick positions; the extent of the cells is added afterwards.
    float Left = Bricks[0]->m_BrickPosition.x, Top = Bricks[0]->m_BrickPosition.y, Right = Left, Bottom = Top;
    for (u32 i = 1; i < Bricks.GetNumItems(); ++i)
    {
        const CFPoint& At = Bricks[i]->m_BrickPosition;
        Left = std::min(Left, At.x), Right = std::max(Right, At.x);
        Top = std::min(Top, At.y), Bottom = std::max(Bottom, At.y);
    }
    // A brick's cell reaches twice its offset from its position; the group moves as one, its left and top edges
    // winning when it is wider or taller than the free area.
    Right += 2 * kBrickOffsetX;
    Bottom += 2 * kBrickOffsetY;
    CFPoint Shift;
    // The right edge is settled first and the left may overrule it. In an area from 0 to 500, a
    // group from 100 to 700 would first shift by -200, putting its left at -100, so the shift
    // becomes -100 and the group runs from 0 to 600.
    if (Right > static_cast<float>(Free.right)) Shift.x = static_cast<float>(Free.right) - Right;
    if (Left + Shift.x < static_cast<float>(Free.left)) Shift.x = static_cast<float>(Free.left) - Left;
    if (Bottom > static_cast<float>(Free.bottom)) Shift.y = static_cast<float>(Free.bottom) - Bottom;
    if (Top + Shift.y < static_cast<float>(Free.top)) Shift.y = static_cast<float>(Free.top) - Top;
    for (u32 i = 0; i < Bricks.GetNumItems(); ++i)
        Bricks[i]->m_BrickPosition = Bricks[i]->m_BrickPosition + Shift;
}

// Remembers the last pointer position over open play area. Points over child windows are ignored,
// so going to the palette or a menu to paste does not move the target there.
void CBrickLayoutEditorWindow::NotePointer(const CPoint& Point)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || !IsInside(pPlayfield->m_PlayArea, Point) || FindChildAt(Point)) return;
    m_PastePoint = Point;
}

CPoint CBrickLayoutEditorWindow::GetPastePoint()
{
    // The point (-1, -1) means that no position has been noted yet.
    if (m_PastePoint.x != -1 || m_PastePoint.y != -1) return m_PastePoint;
    // No move over the play area yet: the pointer where it is free, else the middle of the play area.
    const CPoint Mouse = MouseState::Instance().GetPosition();
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return Mouse;
    const CRect& Area = pPlayfield->m_PlayArea;
    if (IsInside(Area, Mouse) && !FindChildAt(Mouse)) return Mouse;
    return CPoint((Area.left + Area.right) / 2, (Area.top + Area.bottom) / 2);
}

// ---- Alignment and order --------------------------------------------------------------------------------------------

namespace
{
enum class EAlignTo { kLeast, kMost, kMean };

// Sets one coordinate of every selected brick to the least, the greatest or the mean (rounded) of the selection's.
void AlignCoordinate(CSelectedBricks& Selection, float CFPoint::*Coordinate, EAlignTo To)
{
    // Needs at least one brick: the first is read unconditionally and the mean divides by n.
    // Callers check CanAlign beforehand.
    const u32 n = Selection.GetNumBricks();
    float Value = Selection.GetBrick(0)->m_BrickPosition.*Coordinate;
    float Sum = Value;
    for (u32 i = 1; i < n; ++i)
    {
        const float V = Selection.GetBrick(i)->m_BrickPosition.*Coordinate;
        if (To == EAlignTo::kLeast) Value = std::min(Value, V);
        if (To == EAlignTo::kMost) Value = std::max(Value, V);
        Sum += V;
    }
    // The mean is rounded to a whole pixel: 10, 11 and 14 add up to 35, which gives 11.67 and so
    // 12.
    if (To == EAlignTo::kMean) Value = static_cast<float>(RoundAway(Sum / static_cast<float>(n)));
    for (u32 i = 0; i < n; ++i)
        Selection.GetBrick(i)->m_BrickPosition.*Coordinate = Value;
}
} // namespace

void CBrickLayoutEditorWindow::AlignLeft()
{
    if (!CanAlign()) return;
    AlignCoordinate(m_SelectedBricks, &CFPoint::x, EAlignTo::kLeast);
    RebuildBricks(true);
}

// Lines up brick positions, not right-hand outlines, so bricks of different widths share one x but
// may end at different places.
void CBrickLayoutEditorWindow::AlignRight()
{
    if (!CanAlign()) return;
    AlignCoordinate(m_SelectedBricks, &CFPoint::x, EAlignTo::kMost);
    RebuildBricks(true);
}

void CBrickLayoutEditorWindow::AlignTop()
{
    if (!CanAlign()) return;
    AlignCoordinate(m_SelectedBricks, &CFPoint::y, EAlignTo::kLeast);
    RebuildBricks(true);
}

void CBrickLayoutEditorWindow::AlignBottom()
{
    if (!CanAlign()) return;
    AlignCoordinate(m_SelectedBricks, &CFPoint::y, EAlignTo::kMost);
    RebuildBricks(true);
}

// Gives the bricks a common x, so they end up in a column.
void CBrickLayoutEditorWindow::AlignCenterHorizontally()
{
    if (!CanAlign()) return;
    AlignCoordinate(m_SelectedBricks, &CFPoint::x, EAlignTo::kMean);
    RebuildBricks(true);
}

// Gives the bricks a common y, so they end up in a row.
void CBrickLayoutEditorWindow::AlignCenterVertically()
{
    if (!CanAlign()) return;
    AlignCoordinate(m_SelectedBricks, &CFPoint::y, EAlignTo::kMean);
    RebuildBricks(true);
}

void CBrickLayoutEditorWindow::SpaceEvenly()
{
    if (!CanAlign()) return;
    const u32 n = m_SelectedBricks.GetNumBricks();
    const CBrickBase* pFirst = m_SelectedBricks.GetBrick(0);
    float MinX = pFirst->m_BrickPosition.x, MaxX = MinX, MinY = pFirst->m_BrickPosition.y, MaxY = MinY;
    // The heights of the leftmost and rightmost bricks, kept to tell whether the line between them
    // rises or falls.
    float YLeft = MinY, YRight = MinY;
    for (u32 i = 1; i < n; ++i)
    {
        const CFPoint& P = m_SelectedBricks.GetBrick(i)->m_BrickPosition;
        if (P.x < MinX)
        {
            MinX = P.x;
            YLeft = P.y;
        }
        if (P.x > MaxX)
        {
            MaxX = P.x;
            YRight = P.y;
        }
        MinY = std::min(MinY, P.y);
        MaxY = std::max(MaxY, P.y);
    }
    // n bricks have n - 1 gaps between them, so this needs at least two.
    const float StepX = (MaxX - MinX) / static_cast<float>(n - 1);
    float StepY = (MaxY - MinY) / static_cast<float>(n - 1);
    CFPoint At(MinX, MinY);
    // The leftmost brick is lower than the rightmost, as y grows downwards, so the line starts at
    // the bottom and climbs. Bricks at (0, 60), (40, 10) and (100, 0) get steps of 50 and -30 and
    // land at (0, 60), (50, 30) and (100, 0).
    if (YLeft > YRight)
    {
        At.y = MaxY;
        StepY = -StepY;
    }
    // Sorts the selection's own array along the wider extent, so the loop below hands out places
    // in that order. The first selected brick may be a different one afterwards.
    m_SelectedBricks.m_pSelectedBrickArray.Sort(MaxX - MinX > MaxY - MinY ? CompareX : CompareY);
    for (u32 i = 0; i < n; ++i)
    {
        // Just the stored position is rounded; At keeps its fraction, so errors do not add up. A
        // step of 33.33 gives 0, 33, 67 and 100.
        m_SelectedBricks.GetBrick(i)->m_BrickPosition =
            CFPoint(static_cast<float>(RoundAway(At.x)), static_cast<float>(RoundAway(At.y)));
        At.x += StepX;
        At.y += StepY;
    }
    RebuildBricks(true);
}

void CBrickLayoutEditorWindow::BringToFront()
{
    CArrayPOD<CBrickBase*>* pBricks = GetRoundBricks();
    if (!HasEditableSelection() || !pBricks) return;
    // Each brick goes to the end in turn, so among several moved bricks the one selected later is
    // drawn in front.
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
    {
        CBrickBase* pBrick = m_SelectedBricks.GetBrick(i);
        const int Index = pBricks->Find(pBrick);
        if (Index < 0 || static_cast<u32>(Index) + 1 == pBricks->GetNumItems()) continue;
        pBricks->RemoveAt(static_cast<u32>(Index));
        pBricks->Add(pBrick);
    }
    RebuildBricks(true);
}

void CBrickLayoutEditorWindow::SendToBack()
{
    CArrayPOD<CBrickBase*>* pBricks = GetRoundBricks();
    if (!HasEditableSelection() || !pBricks) return;
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
    {
        CBrickBase* pBrick = m_SelectedBricks.GetBrick(i);
        const int Index = pBricks->Find(pBrick);
        if (Index <= 0) continue;
        pBricks->RemoveAt(static_cast<u32>(Index));
        // InsertAt gives back the new slot, which is filled by the assignment. Each brick goes in
        // at the very back, so one selected later ends up behind those handled before it.
        pBricks->InsertAt(0) = pBrick;
    }
    RebuildBricks(true);
}

void CBrickLayoutEditorWindow::BringForward()
{
    CArrayPOD<CBrickBase*>* pBricks = GetRoundBricks();
    if (!HasEditableSelection() || !pBricks) return;
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
    {
        CBrickBase* pBrick = m_SelectedBricks.GetBrick(i);
        const int Index = pBricks->Find(pBrick);
        const int Last = static_cast<int>(pBricks->GetNumItems()) - 1;
        if (Index < 0 || Index == Last) continue;
        int j = Index + 1;
        // Steps past selected neighbours and stops at the last index at the latest.
        while (j < Last && IsSelected((*pBricks)[static_cast<u32>(j)]))
            ++j;
        pBricks->RemoveAt(static_cast<u32>(Index));
        // Removing the brick moves its neighbour down by one, so inserting at the neighbour's old
        // index lands just in front of it: in A B C, moving B forward gives A C B.
        pBricks->InsertAt(static_cast<u32>(j)) = pBrick;
    }
    RebuildBricks(true);
}

void CBrickLayoutEditorWindow::SendBackward()
{
    CArrayPOD<CBrickBase*>* pBricks = GetRoundBricks();
    if (!HasEditableSelection() || !pBricks) return;
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
    {
        CBrickBase* pBrick = m_SelectedBricks.GetBrick(i);
        const int Index = pBricks->Find(pBrick);
        if (Index <= 0) continue;
        int j = Index - 1;
        while (j != 0 && IsSelected((*pBricks)[static_cast<u32>(j)]))
            --j;
        pBricks->RemoveAt(static_cast<u32>(Index));
        // Entries below the removed brick keep their indexes, so j still names the neighbour and
        // the brick goes in just behind it: in A B C, moving C back gives A C B.
        pBricks->InsertAt(static_cast<u32>(j)) = pBrick;
    }
    RebuildBricks(true);
}

// ---- Select all with ... --------------------------------------------------------------------------------------------

namespace
{
// Compares each brick on the playfield with the first selected one. Matches are gathered in a
// separate array and set in one go, so the selection is not changed during the walk and listeners
// hear of it once.
template <class Match> void SelectMatching(CBrickLayoutEditorWindow* pEditor, Match IsMatch)
{
    const CBrickBase* pFirst = pEditor->GetFirstSelectedBrick();
    CSpriteList* pList = GetBrickSprites();
    if (!pFirst || !pList) return;
    CArrayPOD<CBrickBase*> Found;
    for (CSprite* pSprite = pList->pHead; pSprite; pSprite = pSprite->pNext)
        if (CBrickBase* pBrick = static_cast<CBrickBase*>(pSprite->FindAI(CBrickBase::SGetClassInfo())))
            if (IsMatch(pFirst, pBrick)) Found.Add(pBrick);
    pEditor->SetSelection(Found);
}
} // namespace

// Bricks without a name match each other too, since two empty names compare as equal.
void CBrickLayoutEditorWindow::SelectAllWithSameName()
{
    SelectMatching(this, [](const CBrickBase* a, const CBrickBase* b) { return a->m_Name.Compare(b->m_Name) == 0; });
}

void CBrickLayoutEditorWindow::SelectAllWithSameBrickStyle()
{
    SelectMatching(this, [](const CBrickBase* a, const CBrickBase* b) {
        return a->GetStyleSheetIndex() == b->GetStyleSheetIndex();
    });
}

void CBrickLayoutEditorWindow::SelectAllWithSameBrickType()
{
    SelectMatching(this,
                   [](const CBrickBase* a, const CBrickBase* b) { return a->GetClassInfo() == b->GetClassInfo(); });
}

// Compares what the plug-ins contain, so bricks with separate but equal plug-ins match.
void CBrickLayoutEditorWindow::SelectAllWithSamePlugIns()
{
    SelectMatching(this, [](const CBrickBase* a, const CBrickBase* b) { return a->m_PlugIns.IsEqual(&b->m_PlugIns); });
}

// Searches the round's whole property tree, not the sprites. The target stays selected just if it
// refers to itself, and with no references at all the selection becomes empty.
void CBrickLayoutEditorWindow::SelectAllWithReferencesToThis()
{
    CBrickLayout* pRound = GetRound();
    const CBrickBase* pTarget = GetFirstSelectedBrick();
    if (!pRound || !pTarget) return;
    CFindReferencesToBrick Search(pTarget);
    pRound->SearchPropertyTree(&Search);
    SetSelection(Search.m_Found);
}

void CBrickLayoutEditorWindow::AutoselectStarfishType()
{
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
    {
        // The search reports every kind of object in the brick; the member it calls picks out the
        // starfish plug-ins and ignores the rest.
        CPropertyTreeSearchCallBackObjectFunction Search(this, &CBrickLayoutEditorWindow::SetStarfishTypeFromImage);
        m_SelectedBricks.GetBrick(i)->SearchPropertyTree(&Search);
    }
}

void CBrickLayoutEditorWindow::SetStarfishTypeFromImage(const CObject* pObject)
{
    const CBrickPlugInStarFish* pStarFish = DynamicCast<CBrickPlugInStarFish>(pObject);
    if (!pStarFish) return;
    const char* Name = pStarFish->m_Image > 0 ? g_SequenceList.GetItemName(pStarFish->m_Image) : nullptr;
    bool bStarfish = false;
    // Tries the word at each position of the image name, ignoring case, so "BlueStarfish01"
    // matches at its fifth letter. With no image the name is null, the loop does not run and the
    // type becomes 1.
    for (const char* p = Name; p && *p && !bStarfish; ++p)
        bStarfish = CJString(p).CompareNoCaseN("Starfish", 8) == 0;
    const_cast<CBrickPlugInStarFish*>(pStarFish)->m_Type = bStarfish ? 0 : 1;
}

// ---- Plug-ins -------------------------------------------------------------------------------------------------------

bool CBrickLayoutEditorWindow::CanPasteReplacementPlugIn()
{
    if (!HasEditableSelection()) return false;
    // Looks just at the class on the clipboard, without building the object; whether the content
    // is usable is settled when it is pasted.
    const CClassInfo* pClass = CObjectClipboard::Instance()->GetClipboardClass();
    return pClass && (pClass->IsDerivedFrom(CBrickPlugIn::SGetClassInfo()) ||
                      pClass->IsDerivedFrom(CBrickBase::SGetClassInfo()) ||
                      pClass->IsDerivedFrom(CSelectedBricks::SGetClassInfo()));
}

void CBrickLayoutEditorWindow::PasteReplacementPlugIn()
{
    if (!CanPasteReplacementPlugIn()) return;
    CObject* pObject = CObjectClipboard::Instance()->Paste(false, nullptr);
    CBrickPlugIn* pPlugIn = DynamicCast<CBrickPlugIn>(pObject);
    if (!pPlugIn)
    {
        // The source may be a plug-in, a brick, whose plug-in list is itself a plug-in, or a
        // group, from which the first brick's list is taken.
        if (CBrickBase* pBrick = DynamicCast<CBrickBase>(pObject))
            pPlugIn = &pBrick->m_PlugIns;
        else if (CSelectedBricks* pGroup = DynamicCast<CSelectedBricks>(pObject))
            if (pGroup->IsPastable() && pGroup->GetNumBricks() > 0) pPlugIn = &pGroup->GetBrick(0)->m_PlugIns;
    }
    // Each brick gets a copy of its own. The copies are made before the pasted object is deleted,
    // because pPlugIn can point inside it.
    if (pPlugIn)
        for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
            m_SelectedBricks.GetBrick(i)->AddPlugIn(static_cast<CBrickPlugIn*>(pPlugIn->Clone(__FILE__, __LINE__)));
    delete pObject;
}

void CBrickLayoutEditorWindow::RemoveAllPlugIns()
{
    if (!HasEditableSelection()) return;
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
        m_SelectedBricks.GetBrick(i)->AddPlugIn(nullptr);
}

// Changes just a flag on each brick, so no rebuild follows.
void CBrickLayoutEditorWindow::SetSpawnedByBrickLayer(bool bFlag)
{
    if (!HasEditableSelection()) return;
    for (u32 i = 0; i < m_SelectedBricks.GetNumBricks(); ++i)
        m_SelectedBricks.GetBrick(i)->m_bSpawnedByBrickLayer = bFlag ? 1 : 0;
}

// The round derives the name from the brick's editor label, so uniqueness is judged within this
// round.
void CBrickLayoutEditorWindow::NameBrickUniquely(CBrickBase* pBrick)
{
    CBrickLayout* pRound = GetRound();
    if (!pRound || !pBrick) return;
    pBrick->m_Name = pRound->MakeUniqueBrickName(pBrick->GetEditorLabel());
}
